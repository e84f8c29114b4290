/*
 * Creates and edits GL textures of three kinds: image textures whose levels go up as S3TC blocks
 * or as decoded 32-bit pixels, render targets with a framebuffer attached, and dynamic textures
 * backed by the CPU block mBlock. Every creation path starts with Begin, which checks the size,
 * releases any old names and generates a new texture name. The texture is then bound on unit 1 for
 * its uploads. Dynamic textures go through Lock then Unlock, and Unlock re-uploads the whole
 * block. DXT data the context cannot take is expanded on the CPU by DecodeDXT, using the block
 * helpers above it.
 */
#include "Core/Render/GL/TextureGL.h"

#include <epoxy/gl.h>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/ImageDataDDS.h"
#include "Core/Math/Color.h"
#include "Core/Render/GL/GLCheck.h"

namespace render {

namespace {

// Textures are made and edited on a unit the replay never samples from, so
// the texture bound on unit 0 stays the one the stream last set.
void BindForEdit(GLuint texture) {
    QN_GL(glActiveTexture(GL_TEXTURE1));
    QN_GL(glBindTexture(GL_TEXTURE_2D, texture));
}

// Unbinds unit 1 and makes unit 0 active again, so later binds land on the unit the replay
// samples.
void EndEdit() {
    QN_GL(glBindTexture(GL_TEXTURE_2D, 0));
    QN_GL(glActiveTexture(GL_TEXTURE0));
}

// Maps a DXT format to its S3TC internal format; ARGB, having no compressed form, gives 0.
GLenum CompressedFormat(ImageData::Format format) {
    switch (format) {
        case ImageData::kFormatDXT1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case ImageData::kFormatDXT3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case ImageData::kFormatDXT5:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        case ImageData::kFormatARGB:
            break;
    }
    return 0;
}

// Whether the context's caps offer S3TC for this format; ARGB always gives false.
bool HasCompressed(const RenderCaps& caps, ImageData::Format format) {
    switch (format) {
        case ImageData::kFormatDXT1:
            return caps.dxt1;
        case ImageData::kFormatDXT3:
            return caps.dxt3;
        case ImageData::kFormatDXT5:
            return caps.dxt5;
        case ImageData::kFormatARGB:
            break;
    }
    return false;
}

// Widens 5:6:5 to 0x00RRGGBB by repeating each field's top bits in its low bits, so full fields
// reach 255: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
uint32_t Expand565(uint32_t c) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Weighted average of each of the three low bytes, truncated, with a zero top byte: channels 255
// and 0 with weights 2 and 1 give 510 / 3 = 170, and with weights 1 and 1 give 127.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / (wa + wb)) << shift;
    }
    return out;
}

// The four RGB colours of a colour block; threeColour gives the DXT1 mode
// whose fourth entry is transparent black.
void BlockColours(const uint8_t* block, bool& threeColour, uint32_t colours[4], bool allowThreeColour) {
    const uint32_t c0 = base::LoadU16(block);
    const uint32_t c1 = base::LoadU16(block + 2);
    colours[0] = Expand565(c0);
    colours[1] = Expand565(c1);
    // Only DXT1 blocks may switch mode, and only when the first 5:6:5 value is not greater than
    // the second; DXT3 and DXT5 always get four colours.
    threeColour = allowThreeColour && c0 <= c1;
    if (threeColour) {
        colours[2] = Mix(colours[0], colours[1], 1, 1);
        colours[3] = 0;
    } else {
        colours[2] = Mix(colours[0], colours[1], 2, 1);
        colours[3] = Mix(colours[0], colours[1], 1, 2);
    }
}

}  // namespace

TextureGL::TextureGL(RenderGL* render) : Texture(render) {}

TextureGL::~TextureGL() { ReleaseGLNames(); }

// Names are deleted only while a context exists, but the fields are zeroed either way, so a later
// call or the destructor deletes nothing twice.
void TextureGL::ReleaseGLNames() {
    RenderGL* gl = GetRenderGL();
    if (gl && gl->HasContext()) {
        if (mFramebuffer) {
            gl->OnFramebufferDeleted(mFramebuffer);
            QN_GL(glDeleteFramebuffers(1, &mFramebuffer));
        }
        if (mName) QN_GL(glDeleteTextures(1, &mName));
    }
    mFramebuffer = 0;
    mName = 0;
}

// Fails without a context or for a non-positive or over-large size, before the old names are
// touched. With maxTextureWidth 4096, a width of 4097 logs and fails. On success the lock is
// cleared, the CPU block's memory is returned and a fresh empty name is held.
QNResultEnum TextureGL::Begin(int width, int height) {
    RenderGL* gl = GetRenderGL();
    if (!gl || !gl->HasContext() || width <= 0 || height <= 0) return QN_FAIL;
    const RenderCaps& caps = gl->GetCaps();
    if (static_cast<uint32_t>(width) > caps.maxTextureWidth || static_cast<uint32_t>(height) > caps.maxTextureHeight) {
        QN_LOG_ERROR(L"Texture of %d x %d is larger than the device's %d x %d\n") % width % height %
            caps.maxTextureWidth % caps.maxTextureHeight;
        return QN_FAIL;
    }
    // Old names go before glGenTextures so re-creating a texture replaces the previous texture and
    // framebuffer.
    ReleaseGLNames();
    mLocked = false;
    mBlock.clear();
    mBlock.shrink_to_fit();
    mStoredCompressed = false;
    QN_GL(glGenTextures(1, &mName));
    return mName ? QN_OK : QN_FAIL;
}

// Takes the decoder's single 32-bit level (width x height x 4 bytes) in place when ViewImage
// offers it, or otherwise the level copies ReadImage makes; the decoded data is released in both
// cases.
QNResultEnum TextureGL::CreateFromImage(ImageData* data) {
    if (!data) return QN_FAIL;
    if (const uint8_t* pixels = ViewImage(data)) {
        // Uploaded from where the decoder holds it, and let go of after.
        const std::size_t size = static_cast<std::size_t>(data->GetWidth()) * data->GetHeight() * 4;
        const QNResultEnum r = Upload(data, {{pixels, size}});
        data->ReleaseDecoded();
        return r;
    }
    std::vector<std::vector<uint8_t>> levels;
    // A nonzero result from ReadImage is returned as the failure; nothing has been uploaded then.
    if (QNResultEnum r = ReadImage(data, levels)) return r;
    // levels own copies of the bytes, so the decoder's data can go before the upload.
    data->ReleaseDecoded();
    std::vector<LevelBytes> views;
    views.reserve(levels.size());
    for (const std::vector<uint8_t>& bytes : levels) views.push_back({bytes.data(), bytes.size()});
    return Upload(data, views);
}

QNResultEnum TextureGL::Upload(ImageData* data, const std::vector<LevelBytes>& levels) {
    if (QNResultEnum r = Begin(data->GetWidth(), data->GetHeight())) return r;
    SetKind(false, false);

    const ImageData::Format format = data->GetFormat();
    // The storage is chosen per texture: a DXT5 image on a context without dxt5 takes the decode
    // path below for every level.
    mStoredCompressed = format != ImageData::kFormatARGB && HasCompressed(GetRenderGL()->GetCaps(), format);
    mLevelCount = static_cast<int>(levels.size());
    BindForEdit(mName);
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    // The maximum level is the last level present: three levels give 2.
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mLevelCount - 1));
    std::vector<uint32_t> decoded;
    for (int level = 0; level < mLevelCount; ++level) {
        const LevelBytes& bytes = levels[static_cast<std::size_t>(level)];
        const int w = data->GetLevelWidth(level);
        const int h = data->GetLevelHeight(level);
        if (format == ImageData::kFormatARGB) {
            // ARGB and decoded levels are both 0xAARRGGBB words; BGRA with 8_8_8_8_REV takes blue
            // from the low byte and alpha from the high one, so they upload unchanged.
            QN_GL(glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                               bytes.bytes));
        } else if (mStoredCompressed) {
            QN_GL(glCompressedTexImage2D(GL_TEXTURE_2D, level, CompressedFormat(format), w, h, 0,
                                         static_cast<GLsizei>(bytes.size), bytes.bytes));
        } else {
            // decoded is reused across levels and resized to each level's pixel count: 64 x 32
            // gives 2048 words, then 32 x 16 gives 512.
            decoded.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            DecodeDXT(format, w, h, bytes.bytes, decoded.data());
            QN_GL(glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                               decoded.data()));
        }
    }
    EndEdit();
    return QN_OK;
}

bool TextureGL::ReleasePixels() {
    // Only image textures with a name give up their pixels here; render targets, dynamic textures
    // and unnamed textures return false and keep what they have.
    if (IsRenderTarget() || IsDynamic() || !mName) return false;
    ReleaseGLNames();
    MarkPixelsReleased();
    return true;
}

QNResultEnum TextureGL::CreateRenderTarget(int width, int height) {
    if (QNResultEnum r = Begin(width, height)) return r;
    DropHitMask();
    SetSize(width, height);
    SetKind(true, false);
    mLevelCount = 1;
    BindForEdit(mName);
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
    EndEdit();

    // The caller's draw and read framebuffers are saved because binding GL_FRAMEBUFFER below
    // replaces both, and they are restored whether or not the target is complete.
    GLint draw = 0, read = 0;
    QN_GL(glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw));
    QN_GL(glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read));
    QN_GL(glGenFramebuffers(1, &mFramebuffer));
    // Binding to GL_FRAMEBUFFER sets both draw and read, so the clear below writes into this
    // target.
    QN_GL(glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer));
    QN_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0));
    GLenum status = 0;
    QN_GL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // A new target starts transparent black; cleared by the device
        // rather than from a screen-sized block of zeros in memory.
        GetRenderGL()->ClearWhole(GL_COLOR_BUFFER_BIT, math::Color{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0);
    }
    QN_GL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw)));
    QN_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read)));
    // An incomplete target keeps no names: its texture and framebuffer are deleted once the
    // bindings are back.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        QN_LOG_ERROR(L"Render target of %d x %d is incomplete (framebuffer status 0x%x)\n") % width % height %
            static_cast<uint32_t>(status);
        ReleaseGLNames();
        return QN_FAIL;
    }
    return QN_OK;
}

QNResultEnum TextureGL::CreateDynamic(int width, int height) {
    if (QNResultEnum r = Begin(width, height)) return r;
    DropHitMask();
    SetSize(width, height);
    SetKind(false, true);
    mLevelCount = 1;
    // The block starts as width x height zero words and is uploaded as the first contents, so GL
    // and mBlock agree from the start.
    mBlock.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    BindForEdit(mName);
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    QN_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
    QN_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                       mBlock.data()));
    EndEdit();
    return QN_OK;
}

// Hands out the CPU block itself, with nothing read back from GL; a second Lock before Unlock
// fails. A width of 10 gives a pitch of 40 bytes and a pixelCount of 10 x height.
QNResultEnum TextureGL::Lock(int& pixelCount, int& pitch, uint32_t*& bits) {
    if (!IsDynamic() || !mName || mLocked) return QN_FAIL;
    mLocked = true;
    pitch = GetWidth() * 4;
    pixelCount = pitch * GetHeight() / 4;
    bits = mBlock.data();
    return QN_OK;
}

QNResultEnum TextureGL::Unlock() {
    if (!IsDynamic() || !mLocked) return QN_FAIL;
    mLocked = false;
    // The lock ends and the change is marked before the context check, so without a context the
    // edits stay only in mBlock and the result is failure.
    MarkChanged();
    RenderGL* gl = GetRenderGL();
    if (!mName || !gl || !gl->HasContext()) return QN_FAIL;
    BindForEdit(mName);
    QN_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GetWidth(), GetHeight(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                          mBlock.data()));
    EndEdit();
    return QN_OK;
}

// Each 4x4 block holds alpha (in DXT3 and DXT5, the 8 bytes before the colours), two 5:6:5 colours
// and four bytes of 2-bit indices, one byte per row.
void TextureGL::DecodeDXT(ImageData::Format format, int width, int height, const uint8_t* blocks, uint32_t* argb) {
    if (format == ImageData::kFormatARGB || width <= 0 || height <= 0) return;
    const int blockBytes = format == ImageData::kFormatDXT1 ? 8 : 16;
    // DXT3 and DXT5 keep their alpha before the colour block, which always
    // has four colours.
    const int colourAt = format == ImageData::kFormatDXT1 ? 0 : 8;
    // Partial blocks round up: a width of 5 gives 2 blocks across, and in the second block only
    // its first column (pixel 4) is written.
    const int across = (width + 3) / 4;
    const int down = (height + 3) / 4;
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            // Blocks run row by row: with 2 across, DXT5 block (1, 1) starts at (1 x 2 + 1) x 16 =
            // 48 bytes.
            const uint8_t* block = blocks + (static_cast<std::size_t>(by) * across + bx) * blockBytes;
            uint8_t alpha[16];
            ImageDataDDS::DecodeBlockAlpha(format, block, alpha);
            bool threeColour = false;
            uint32_t colours[4];
            BlockColours(block + colourAt, threeColour, colours, format == ImageData::kFormatDXT1);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                // Row y's byte comes after the two 16-bit colours, 4 bytes into the colour block.
                const uint8_t bits = block[colourAt + 4 + y];
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    // Pixel x's index is in bits 2x and 2x + 1: a row byte 0xE4 gives indices 0,
                    // 1, 2, 3 across.
                    const int index = (bits >> (x * 2)) & 3;
                    argb[static_cast<std::size_t>(by * 4 + y) * width + bx * 4 + x] =
                        uint32_t(alpha[y * 4 + x]) << 24 | colours[index];
                }
            }
        }
    }
}

}  // namespace render
