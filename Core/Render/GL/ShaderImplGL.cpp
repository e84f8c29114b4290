/*
 * Holds the GLSL texts for three program pairs (plain colour, texture times colour, and texture
 * tinted toward colour) and turns a vertex and pixel text into a linked GL program, logging any
 * compile or link errors and warnings. A ShaderImplGL owns at most one program name. Create links
 * it, ties its QnTarget block to the renderer's binding point and points its sampler at unit 0.
 * The variable factories look up uniform locations by name. Because glUniform calls act on
 * whichever program is current, ReadVariables makes this program current while the base class
 * reads values, then restores the renderer's program.
 */
#include "Core/Render/GL/ShaderImplGL.h"

#include <epoxy/gl.h>

#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Math/Matrix4.h"
#include "Core/Render/GL/GLCheck.h"
#include "Core/Render/GL/TextureGL.h"

namespace render {

// Each vertex text ends with the same two steps: the y flip that puts row 0
// of every target at the design top, then half a device pixel right and down
// (the original device sampled pixel centres at whole coordinates, GL does
// at halves). "Proj" multiplies the position as a row vector: the matrix is
// uploaded untransposed, so GL reads it transposed.
#define QN_TARGET_BLOCK                                             \
    "layout(std140) uniform QnTarget {\n"                           \
    "    vec4 qnTarget; // 1 / width, 1 / height, y flip, unused\n" \
    "};\n"

// qnTarget holds (1/width, 1/height, flip, unused). On an 800-pixel-wide target x moves by
// p.w/800, which is half a pixel once divided by w, because NDC spans 2 across the width. The y
// term is -flip/height, so on both the window (flip 1) and a target (flip -1) the shift is
// downward on screen.
#define QN_TO_TARGET                                                  \
    "    p.y *= qnTarget.z;\n"                                        \
    "    p.xy += vec2(qnTarget.x, -qnTarget.z * qnTarget.y) * p.w;\n" \
    "    gl_Position = p;\n"

// Position arrives as vec3 with w forced to 1; the colour is at location 1.
const char* const ShaderImplGL::kVertexShaderGeomText =
    "//gVertexShaderGeomText\n"
    "#version 330 core\n" QN_TARGET_BLOCK
    "uniform mat4 Proj;\n"
    "layout(location = 0) in vec3 inPosition;\n"
    "layout(location = 1) in vec4 inColor;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "    vec4 p = Proj * vec4(inPosition, 1.0);\n" QN_TO_TARGET
    "    vColor = inColor;\n"
    "}\n";

// Writes the interpolated vertex colour unchanged, alpha included.
const char* const ShaderImplGL::kPixelShaderGeomText =
    "//gPixelShaderGeomText\n"
    "#version 330 core\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vColor;\n"
    "}\n";

// Unlike the plain-colour text, the position is a full vec4 taken as given; texture coordinates
// use location 3, leaving 2 for the specular colour of the tint variant.
const char* const ShaderImplGL::kVertexShaderTexturedMultText =
    "//gVertexShaderTexturedMultText\n"
    "#version 330 core\n" QN_TARGET_BLOCK
    "uniform mat4 Proj;\n"
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec4 inColor;\n"
    "layout(location = 3) in vec2 inTexCoord;\n"
    "out vec4 vColor;\n"
    "out vec2 vTexCoord;\n"
    "void main() {\n"
    "    vec4 p = Proj * inPosition;\n" QN_TO_TARGET
    "    vColor = inColor;\n"
    "    vTexCoord = inTexCoord;\n"
    "}\n";

// Sample and colour are multiplied per channel, so a white opaque vertex colour shows the texture
// as it is.
const char* const ShaderImplGL::kPixelShaderTexturedMultText =
    "//gPixelShaderTexturedMultText\n"
    "#version 330 core\n"
    "uniform sampler2D TextureSampler;\n"
    "in vec4 vColor;\n"
    "in vec2 vTexCoord;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vColor * texture(TextureSampler, vTexCoord);\n"
    "}\n";

// The tint rides in the specular colour: green is the colour's share t,
// blue the sample's share 1 - t.
const char* const ShaderImplGL::kVertexShaderTexturedTintText =
    "//gVertexShaderTexturedTintText\n"
    "#version 330 core\n" QN_TARGET_BLOCK
    "uniform mat4 Proj;\n"
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec4 inColor;\n"
    "layout(location = 2) in vec4 inSpecular;\n"
    "layout(location = 3) in vec2 inTexCoord;\n"
    "out vec4 vColor;\n"
    "out vec2 vTexCoord;\n"
    "out vec2 vTint;\n"
    "void main() {\n"
    "    vec4 p = Proj * inPosition;\n" QN_TO_TARGET
    "    vColor = inColor;\n"
    "    vTexCoord = inTexCoord;\n"
    "    vTint = inSpecular.gb;\n"
    "}\n";

// With green t = 0.25 and blue 0.75, rgb = 0.75 * sample + 0.25 * colour, while alpha is always
// the product of both alphas.
const char* const ShaderImplGL::kPixelShaderTexturedTintText =
    "//gPixelShaderTexturedTintText\n"
    "#version 330 core\n"
    "uniform sampler2D TextureSampler;\n"
    "in vec4 vColor;\n"
    "in vec2 vTexCoord;\n"
    "in vec2 vTint;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    vec4 s = texture(TextureSampler, vTexCoord);\n"
    "    outColor = vec4(s.rgb * vTint.y + vColor.rgb * vTint.x, s.a * vColor.a);\n"
    "}\n";

#undef QN_TARGET_BLOCK
#undef QN_TO_TARGET

namespace {

// The block's binding point, shared with the renderer's uniform buffer.
constexpr GLuint kTargetBlockBinding = 0;

// The reported length counts the terminating null, so 0 or 1 means an empty log; the buffer is
// sized to hold that null.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

// An empty log writes nothing, so a compile or link without warnings stays silent.
void LogInfo(const std::string& text) {
    if (text.empty()) return;
    QN_LOG(L"%s\n").SetStyle(base::LogStyle::Default()) % base::ToWide(text, base::ENCODING_UTF8);
}

// 0 when the text does not compile.
GLuint Compile(GLenum stage, const std::string& source) {
    // On a failed compile the shader is deleted before returning 0, so nothing is left behind; on
    // success any warnings in the log are still written.
    GLuint shader = 0;
    QN_GL(shader = glCreateShader(stage));
    if (!shader) return 0;
    const char* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    QN_GL(glShaderSource(shader, 1, &text, &length));
    QN_GL(glCompileShader(shader));
    GLint ok = GL_FALSE;
    QN_GL(glGetShaderiv(shader, GL_COMPILE_STATUS, &ok));
    if (!ok) {
        // Any stage other than vertex is labelled Pixel.
        QN_LOG_ERROR(L"%s shader does not compile: %s\n") % (stage == GL_VERTEX_SHADER ? L"Vertex" : L"Pixel") %
            base::ToWide(ShaderLog(shader), base::ENCODING_UTF8);
        QN_GL(glDeleteShader(shader));
        return 0;
    }
    LogInfo(ShaderLog(shader));
    return shader;
}

// Serves every scalar setter, not only matrices. Each write lands in the program that is current
// at the time of the call. SetVector3 pads w with 1, and SetVector2 pads z with 0 and w with 1.
class MatrixUniformGL : public ShaderScalarVariableImpl {
public:
    explicit MatrixUniformGL(GLint location) : mLocation(location) {}

    QNResultEnum SetMatrix(const math::Matrix4* value) override {
        if (!value) return QN_FAIL;
        QN_GL(glUniformMatrix4fv(mLocation, 1, GL_FALSE, value->m));
        return QN_OK;
    }
    QNResultEnum SetVector4(float x, float y, float z, float w) override {
        QN_GL(glUniform4f(mLocation, x, y, z, w));
        return QN_OK;
    }
    QNResultEnum SetVector3(float x, float y, float z) override { return SetVector4(x, y, z, 1.0f); }
    QNResultEnum SetVector2(float x, float y) override { return SetVector4(x, y, 0.0f, 1.0f); }
    QNResultEnum SetFloat(float value) override {
        QN_GL(glUniform1f(mLocation, value));
        return QN_OK;
    }

private:
    GLint mLocation;
};

// The sampler reads unit 0, set once at link; setting a texture binds it
// there.
class SamplerUniformGL : public ShaderTextureVariableImpl {
public:
    // A null texture leaves unit 0's binding as it was. The bind goes to the active unit, which
    // SetDefaultStates keeps at unit 0.
    QNResultEnum SetTexture(Texture* texture) override {
        if (!texture) return QN_OK;
        QN_GL(glBindTexture(GL_TEXTURE_2D, static_cast<TextureGL*>(texture)->GetName()));
        return QN_OK;
    }
};

}  // namespace

ShaderImplGL::ShaderImplGL(RenderGL* render) : ShaderImpl(render) {}

ShaderImplGL::~ShaderImplGL() { ReleaseGLNames(); }

bool ShaderImplGL::HasContext() const {
    RenderGL* gl = GetRenderGL();
    return gl && gl->HasContext();
}

// The renderer is told first, so a program it has current is switched to 0 before deletion.
// Without a context the name is only forgotten.
void ShaderImplGL::ReleaseGLNames() {
    if (mProgram && HasContext()) {
        GetRenderGL()->OnProgramDeleted(mProgram);
        QN_GL(glDeleteProgram(mProgram));
    }
    mProgram = 0;
}

// The shaders are deleted right after linking; GL keeps them while attached, and they go with the
// program. Any failure returns 0 with both shaders already released.
unsigned int LinkGLProgram(const std::string& vertexSource, const std::string& pixelSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return 0;
    const GLuint pixel = Compile(GL_FRAGMENT_SHADER, pixelSource);
    if (!pixel) {
        QN_GL(glDeleteShader(vertex));
        return 0;
    }
    GLuint program = 0;
    QN_GL(program = glCreateProgram());
    QN_GL(glAttachShader(program, vertex));
    QN_GL(glAttachShader(program, pixel));
    QN_GL(glLinkProgram(program));
    QN_GL(glDeleteShader(vertex));
    QN_GL(glDeleteShader(pixel));
    GLint ok = GL_FALSE;
    QN_GL(glGetProgramiv(program, GL_LINK_STATUS, &ok));
    if (!ok) {
        QN_LOG_ERROR(L"Shader program does not link: %s\n") % base::ToWide(ProgramLog(program), base::ENCODING_UTF8);
        QN_GL(glDeleteProgram(program));
        return 0;
    }
    LogInfo(ProgramLog(program));
    return program;
}

// One program per object: a second Create fails rather than replacing the first.
QNResultEnum ShaderImplGL::Create(const std::string& vertexSource, const std::string& pixelSource) {
    if (!HasContext() || mProgram) return QN_FAIL;
    const GLuint program = LinkGLProgram(vertexSource, pixelSource);
    if (!program) return QN_FAIL;
    mProgram = program;

    // Texts without the block yield GL_INVALID_INDEX and get no binding. The binding is program
    // state, so it is set once here.
    GLuint block = GL_INVALID_INDEX;
    QN_GL(block = glGetUniformBlockIndex(program, "QnTarget"));
    if (block != GL_INVALID_INDEX) QN_GL(glUniformBlockBinding(program, block, kTargetBlockBinding));
    GLint sampler = -1;
    QN_GL(sampler = glGetUniformLocation(program, "TextureSampler"));
    // Setting the sampler needs the program current. Putting the previous one back keeps the
    // renderer's recorded program true to GL.
    if (sampler >= 0) {
        RenderGL* gl = GetRenderGL();
        const GLuint previous = gl->GetCurrentProgram();
        QN_GL(glUseProgram(program));
        QN_GL(glUniform1i(sampler, 0));
        QN_GL(glUseProgram(previous));
    }
    return QN_OK;
}

// Only stages 0 and 1 are accepted. The lookup is by name across the whole program, so the stage
// selects nothing further. A name the linker dropped gives -1 and no variable.
ShaderScalarVariableImpl* ShaderImplGL::CreateScalarVariableImpl(const std::string& name, int stage) {
    if (!mProgram || (stage != 0 && stage != 1)) return nullptr;
    GLint location = -1;
    QN_GL(location = glGetUniformLocation(mProgram, name.c_str()));
    return location >= 0 ? new MatrixUniformGL(location) : nullptr;
}

// The location is only checked for existence; the unit was fixed at link, so the variable needs
// none.
ShaderTextureVariableImpl* ShaderImplGL::CreateTextureVariableImpl(const std::string& name) {
    if (!mProgram) return nullptr;
    GLint location = -1;
    QN_GL(location = glGetUniformLocation(mProgram, name.c_str()));
    return location >= 0 ? new SamplerUniformGL() : nullptr;
}

// If this program is already current, or there is no context, the base reads directly. Otherwise
// the previous program is restored whatever the result.
QNResultEnum ShaderImplGL::ReadVariables(base::Stream& stream) {
    RenderGL* gl = GetRenderGL();
    if (!mProgram || !gl || !gl->HasContext()) return ShaderImpl::ReadVariables(stream);
    const GLuint previous = gl->GetCurrentProgram();
    if (previous == mProgram) return ShaderImpl::ReadVariables(stream);
    QN_GL(glUseProgram(mProgram));
    const QNResultEnum result = ShaderImpl::ReadVariables(stream);
    QN_GL(glUseProgram(previous));
    return result;
}

}  // namespace render
