/*
 * Owns a cairo ARGB32 image surface, whose pixels are premultiplied, and moves it between owners
 * without copying. Pictures come in either through cairo's PNG reader or through the game's DDS
 * reader; DDS pixels are premultiplied here with the same rounding the PNG path gives. Callers
 * reach the raw rows through Data and must call MarkDirty after writing through them. OpaqueBounds
 * and Crop trim pictures, and WritePng and WriteDds write them back out with straight alpha so
 * that both files hold the same pixels.
 */
#include "tools/databuild/Surface.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataDDS.h"
#include "tools/scenewriter/SaveBytes.h"

namespace tools::draw {

Surface::Surface(int width, int height)
    : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), mWidth(width), mHeight(height) {}

Surface::~Surface() {
    // Moved-from and default surfaces hold null, so only an owned surface is destroyed.
    if (mSurface) cairo_surface_destroy(mSurface);
}

Surface::Surface(Surface&& other) noexcept
    : mSurface(std::exchange(other.mSurface, nullptr)),
      mWidth(std::exchange(other.mWidth, 0)),
      mHeight(std::exchange(other.mHeight, 0)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this check a self-move would destroy the surface before taking it back.
    if (this != &other) {
        if (mSurface) cairo_surface_destroy(mSurface);
        mSurface = std::exchange(other.mSurface, nullptr);
        mWidth = std::exchange(other.mWidth, 0);
        mHeight = std::exchange(other.mHeight, 0);
    }
    return *this;
}

Surface Surface::FromPng(const std::string& path) {
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    Surface result;
    // cairo reports a failed read through an error-status surface rather than null. That surface
    // must still be destroyed, and result stays empty.
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return result;
    }
    // Always hand out ARGB32 so pixel access has one layout.
    result = Surface(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded));
    Canvas canvas(result);
    cairo_set_source_surface(canvas, loaded, 0, 0);
    // SOURCE copies the loaded pixels, alpha included, instead of blending them over the
    // destination.
    cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas);
    cairo_surface_destroy(loaded);
    return result;
}

Surface Surface::FromDds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The game's own reader, so that the tools see what the game sees.
    base::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    render::ImageDataDDS image;
    Surface result;
    // A missing file yields no bytes. That case, a nonzero result from Load or CopyPixels, or a
    // compressed image all give an empty surface.
    if (bytes.empty() || image.Load(&stream, L".dds") || image.IsCompressed()) return result;
    std::vector<uint8_t> pixels(image.GetLevelSize(0));
    render::BitArray mask;
    if (image.CopyPixels(image.GetLevelRowBytes(0), pixels.data(), mask)) return result;
    result = Surface(image.GetWidth(), image.GetHeight());
    unsigned char* data = result.Data();
    // The decoded rows are packed at width·4 bytes, while the destination rows follow cairo's
    // stride, which may be wider.
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * 4;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, pixels.data() + y * rowBytes + static_cast<size_t>(x) * 4, 4);
            // cairo keeps its colours multiplied by alpha, rounded as its
            // PNG reader rounds them.
            const uint32_t alpha = pixel >> 24;
            const auto times = [alpha](uint32_t channel) {
                // This computes channel·alpha/255 rounded. For example, channel 200 at alpha 255
                // gives t=51128; then (51128+199)>>8 = 200.
                const uint32_t t = channel * alpha + 0x80u;
                return (t + (t >> 8)) >> 8;
            };
            const uint32_t stored =
                alpha << 24 | times(pixel >> 16 & 0xFFu) << 16 | times(pixel >> 8 & 0xFFu) << 8 | times(pixel & 0xFFu);
            std::memcpy(data + y * result.Stride() + x * 4, &stored, 4);
        }
    }
    // cairo must be told that its pixels changed behind its back.
    result.MarkDirty();
    return result;
}

Surface Surface::FromPicture(const std::string& path) {
    std::ifstream dds(path + ".dds", std::ios::binary);
    // DDS wins whenever the .dds file can be opened, even if a .png exists too.
    return dds ? FromDds(path + ".dds") : FromPng(path + ".png");
}

Surface Surface::FromFile(const std::string& path) {
    // The extension test is case-sensitive, so ".DDS" goes to the PNG reader.
    const bool dds = path.size() >= 4 && path.compare(path.size() - 4, 4, ".dds") == 0;
    return dds ? FromDds(path) : FromPng(path);
}

int Surface::Stride() const { return mSurface ? cairo_image_surface_get_stride(mSurface) : 0; }

unsigned char* Surface::Data() const {
    if (!mSurface) return nullptr;
    // Flushing first makes any pending cairo drawing land in memory before the raw pointer is
    // used.
    cairo_surface_flush(mSurface);
    return cairo_image_surface_get_data(mSurface);
}

void Surface::MarkDirty() const {
    if (mSurface) cairo_surface_mark_dirty(mSurface);
}

int Surface::AlphaAt(int x, int y) const {
    if (!mSurface || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
    uint32_t pixel;
    std::memcpy(&pixel, Data() + y * Stride() + x * 4, 4);
    // cairo stores each ARGB32 pixel as one native 32-bit word, so alpha is the top byte.
    return static_cast<int>(pixel >> 24);
}

void Surface::OpaqueBounds(int& x, int& y, int& width, int& height) const {
    // Starting left and top past the far edge and right at −1 lets right<0 after the scan mean
    // that no pixel was visible. An empty surface never enters the loop.
    int left = mWidth, top = mHeight, right = -1, bottom = -1;
    const unsigned char* data = Data();
    const int stride = Stride();
    for (int row = 0; row < mHeight; ++row) {
        const unsigned char* line = data + row * stride;
        for (int col = 0; col < mWidth; ++col) {
            uint32_t pixel;
            std::memcpy(&pixel, line + col * 4, 4);
            if ((pixel >> 24) == 0) continue;
            if (col < left) left = col;
            if (col > right) right = col;
            if (row < top) top = row;
            // Rows are scanned top to bottom, so the last row holding a visible pixel is the
            // bottom.
            bottom = row;
        }
    }
    if (right < 0) {
        x = y = width = height = 0;
        return;
    }
    x = left;
    y = top;
    width = right - left + 1;
    height = bottom - top + 1;
}

Surface Surface::Crop(int x, int y, int width, int height) const {
    Surface result(width, height);
    Canvas canvas(result);
    // The negative offset places source pixel (x, y) at the new origin. Parts of the rectangle
    // beyond the source stay transparent.
    cairo_set_source_surface(canvas, mSurface, -x, -y);
    cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas);
    return result;
}

QNResultEnum Surface::WritePng(const std::string& path, std::string& error) const {
    if (!mSurface) {
        error = "no picture for " + path;
        return QN_FAIL;
    }
    const cairo_status_t status = cairo_surface_write_to_png(mSurface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return QN_FAIL;
    }
    return QN_OK;
}

QNResultEnum Surface::WriteDds(const std::string& path, std::string& error) const {
    if (!mSurface) {
        error = "no picture for " + path;
        return QN_FAIL;
    }
    // The header of an uncompressed 32-bit DDS: B, G, R, A bytes, one level.
    uint8_t header[128] = {'D', 'D', 'S', ' '};
    const auto put = [&header](int offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) header[4 + offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Each put offset counts from just after the four magic bytes, so the whole header fills 4 +
    // 124 = 128 bytes.
    put(0, 124);                             // header size
    put(4, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put(8, static_cast<uint32_t>(mHeight));
    put(12, static_cast<uint32_t>(mWidth));
    put(16, static_cast<uint32_t>(mWidth) * 4);
    put(72, 32);            // pixel format size
    put(76, 0x40 | 0x1);    // RGB with alpha
    put(84, 32);            // bits a pixel
    put(88, 0x00FF0000u);   // red
    put(92, 0x0000FF00u);   // green
    put(96, 0x000000FFu);   // blue
    put(100, 0xFF000000u);  // alpha
    put(104, 0x1000);       // a texture

    base::MemoryStream bytes;
    // Pixels follow the header tightly packed: a 2×2 picture gives 128 + 16 = 144 bytes.
    bytes.Resize(sizeof header + static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight) * 4, false);
    std::memcpy(bytes.GetData(), header, sizeof header);
    uint8_t* out = bytes.GetData() + sizeof header;
    const unsigned char* data = Data();
    for (int y = 0; y < mHeight; ++y) {
        for (int x = 0; x < mWidth; ++x, out += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, data + y * Stride() + x * 4, 4);
            // Straight alpha, rounded as cairo's PNG writer rounds it, so
            // that both files hold the same pixels.
            const uint32_t alpha = pixel >> 24;
            const auto straight = [alpha](uint32_t channel) {
                // This undoes premultiplication with rounding; fully transparent pixels become 0.
                // For example, channel 128 at alpha 128 gives (32640+64)/128 = 255.
                return alpha == 0 ? 0u : (channel * 255 + alpha / 2) / alpha;
            };
            const uint32_t word = alpha << 24 | straight(pixel >> 16 & 0xFFu) << 16 |
                                  straight(pixel >> 8 & 0xFFu) << 8 | straight(pixel & 0xFFu);
            std::memcpy(out, &word, 4);
        }
    }
    return SaveBytes(bytes, path, error);
}

}  // namespace tools::draw
