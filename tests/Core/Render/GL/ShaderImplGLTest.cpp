/*
 * Checks the GL shader programs on a live context through the RenderGLTest fixture. Each test
 * calls Start first, then either draws quads inside Frame and reads the pixels back, or builds a
 * program from vertex text and inspects what it bound. The tests cover the tint and multiply pixel
 * formulas, a program whose projection uniform the compiler removed, the log line written when
 * vertex text fails to compile, and the variables the built-in shaders expose.
 */
#include "Core/Render/GL/ShaderImplGL.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "RenderGLFixture.h"

namespace {

using gltest::Channel;
using gltest::Near;
using gltest::RenderGLTest;

// rgb = sample x (1 - t) + colour x t, with t the specular green and 1 - t
// its blue; alpha = sample alpha x colour alpha.
TEST_F(RenderGLTest, TheTintShaderMixesSampleAndColourByTheSpecularTint) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Sample and colour differ in every channel, so each expected channel shows which term of the
    // mix it came from.
    const uint32_t sample = 0xFF204080u;
    const uint32_t colour = 0x80E0C0A0u;
    auto image = MakeImage(2, 2, std::vector<uint32_t>(4, sample));
    render::Shader* tint = render.GetShaderTexturedTint().Get();
    // No tint, about half, and full tint: at 0 the rgb is exactly the sample, at 255 exactly the
    // colour.
    const int tints[] = {0, 128, 255};
    ASSERT_NO_FATAL_FAILURE(Frame(0xFF000000u, [&] {
        for (int i = 0; i < 3; ++i) {
            const uint32_t t = static_cast<uint32_t>(tints[i]);
            // The specular carries t in green and 255 - t in blue; for t = 128 that is 0xFF00807F.
            // The quads start at x 0, 4 and 8 and are 2 pixels wide, so they never touch.
            DrawQuad(tint, image.get(), static_cast<float>(i * 4), 0, 2, 2, colour, 0xFF000000u | t << 8 | (255 - t),
                     render::BLEND_OPAQUE);
        }
    }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tints[i]);
        const double t = tints[i] / 255.0;
        // Alpha is the product of the two alphas scaled back by 255, whatever the tint.
        uint32_t expected = static_cast<uint32_t>(std::lround(Channel(sample, 24) * Channel(colour, 24) / 255.0)) << 24;
        // Walks the blue, green and red channels (shifts 0, 8, 16) and mixes each one linearly by
        // t.
        for (int shift = 0; shift < 24; shift += 8)
            expected |=
                static_cast<uint32_t>(std::lround(Channel(sample, shift) * (1.0 - t) + Channel(colour, shift) * t))
                << shift;
        // A tolerance of 1 leaves room for the GPU rounding the mix either way; one pixel inside
        // each quad is enough.
        EXPECT_TRUE(Near(Read(i * 4, 0, 1, 1)[0], OnBackBuffer(expected), 1));
    }
}

TEST_F(RenderGLTest, TheMultiplyShaderModulatesTheSampleByTheVertexColour) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto image = MakeImage(2, 2, std::vector<uint32_t>(4, 0xFFFF8040u));
    ASSERT_NO_FATAL_FAILURE(Frame(0xFF000000u, [&] {
        DrawQuad(render.GetShaderTexturedMult().Get(), image.get(), 0, 0, 2, 2, 0x80808080u, 0, render::BLEND_OPAQUE);
    }));
    // Each channel is the sample times 0x80 / 255: 0xFF becomes 0x80, 0x80 becomes about 0x40 and
    // 0x40 about 0x20, which gives 0x80804020.
    EXPECT_TRUE(Near(Read(0, 0, 1, 1)[0], OnBackBuffer(0x80804020u), 1));
}

TEST_F(RenderGLTest, AProgramWithoutTheProjectionUniformLacksTheVariableAndStillDraws) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // A vertex text that never reads "Proj": the compiler drops it.
    const std::string vertex =
        "#version 330 core\n"
        "uniform mat4 Proj;\n"
        "layout(location = 0) in vec3 inPosition;\n"
        "void main() { gl_Position = vec4(inPosition * 0.0, 1.0); }\n";
    // Filled in by CreateShaderImpl only when the program builds.
    render::ShaderImpl* impl = nullptr;
    ASSERT_EQ(render.CreateShaderImpl(vertex, render::ShaderImplGL::kPixelShaderGeomText, impl), QN_OK);
    render::Shader shader(impl, &render);
    // BindVariables reports failure because the linked program has no Proj, and the projection
    // variable stays null.
    EXPECT_EQ(shader.BindVariables(), QN_FAIL);
    EXPECT_EQ(shader.GetProjectionVariable(), nullptr);
    // Setting a projection on a shader without the variable must still be accepted.
    shader.SetProjection(&render.GetProjection());

    // Drawn with the projection never set: no crash, no GL error.
    auto image = MakeImage(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    // The fixture's painter draws with this custom shader in place of its default.
    painter->shader = &shader;
    ASSERT_NO_FATAL_FAILURE(Frame(0xFF000000u, [&] { EXPECT_EQ(painter->DrawImage(image.get(), 0, 0), QN_OK); }));
}

TEST_F(RenderGLTest, AShaderThatDoesNotCompileSaysWhyInTheLog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string vertex = "#version 330 core\nvoid main() { gl_Position = undeclared; }\n";
    render::ShaderImpl* impl = nullptr;
    // The pixel text is the built-in geometry one, so only the vertex text can fail.
    EXPECT_EQ(render.CreateShaderImpl(vertex, render::ShaderImplGL::kPixelShaderGeomText, impl), QN_FAIL);
    // On failure no impl is handed back.
    EXPECT_EQ(impl, nullptr);
    const auto said = std::count_if(log->begin(), log->end(), [](const std::wstring& line) {
        // rfind at position 0 matches only at the start of the line, so this is a starts-with
        // test.
        return line.rfind(L"Vertex shader does not compile: ", 0) == 0 &&
               line.find(L"undeclared") != std::wstring::npos;
    });
    // Exactly one line carries both the prefix and the undeclared name.
    EXPECT_EQ(said, 1) << "the compiler's own words, naming the fault";
}

TEST_F(RenderGLTest, TheBuiltInShadersCarryTheirNamedVariables) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The geometry shader needs only the projection; the two textured shaders must also carry a
    // texture variable.
    EXPECT_NE(render.GetShaderGeom()->GetProjectionVariable(), nullptr);
    for (render::ShaderTextured* shader :
         {render.GetShaderTexturedMult().Get(), render.GetShaderTexturedTint().Get()}) {
        EXPECT_NE(shader->GetProjectionVariable(), nullptr);
        EXPECT_NE(shader->GetTextureVariable(), nullptr);
    }
}

}  // namespace
