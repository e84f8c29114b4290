#include "tools/databuild/Surface.h"

#include <cstring>
#include <utility>

namespace tools::draw {

Surface::Surface(int width, int height)
    : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), mWidth(width), mHeight(height) {}

Surface::~Surface() {
    if (mSurface) cairo_surface_destroy(mSurface);
}

Surface::Surface(Surface&& other) noexcept
    : mSurface(std::exchange(other.mSurface, nullptr)),
      mWidth(std::exchange(other.mWidth, 0)),
      mHeight(std::exchange(other.mHeight, 0)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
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
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return result;
    }
    // Always hand out ARGB32 so pixel access has one layout.
    result = Surface(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded));
    Canvas canvas(result);
    cairo_set_source_surface(canvas, loaded, 0, 0);
    cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas);
    cairo_surface_destroy(loaded);
    return result;
}

int Surface::Stride() const { return mSurface ? cairo_image_surface_get_stride(mSurface) : 0; }

unsigned char* Surface::Data() const {
    if (!mSurface) return nullptr;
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
    return static_cast<int>(pixel >> 24);
}

void Surface::OpaqueBounds(int& x, int& y, int& width, int& height) const {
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

}  // namespace tools::draw
