#pragma once

#include <cairo.h>

#include <string>

#include "Core/Base/Result.h"

namespace tools::draw {

// An ARGB picture (premultiplied, as cairo keeps it) that owns its cairo
// surface. Fresh surfaces are fully transparent.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Reads a PNG file; an empty surface when it cannot be read.
    static Surface FromPng(const std::string& path);
    // Reads an uncompressed 32-bit DDS file as the game does; an empty
    // surface when it cannot be read.
    static Surface FromDds(const std::string& path);
    // Reads path + ".dds" where there is one, else path + ".png": the
    // picture the game's look-up finds for a name without an extension.
    static Surface FromPicture(const std::string& path);
    // Reads a PNG or DDS file by its extension.
    static Surface FromFile(const std::string& path);

    cairo_surface_t* Get() const { return mSurface; }
    bool Empty() const { return mSurface == nullptr; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const;
    // Pixel rows for direct access; call MarkDirty after writing through it.
    unsigned char* Data() const;
    void MarkDirty() const;

    // Alpha of one pixel, 0 outside the surface.
    int AlphaAt(int x, int y) const;

    // The smallest rectangle holding every pixel whose alpha is not 0; a
    // width of 0 when the surface is fully transparent.
    void OpaqueBounds(int& x, int& y, int& width, int& height) const;
    // A copy of a rectangle of this surface.
    Surface Crop(int x, int y, int width, int height) const;

    // Writes the picture as a PNG file (straight alpha). The bytes depend
    // only on the pixels.
    QNResultEnum WritePng(const std::string& path, std::string& error) const;
    // Writes the picture as an uncompressed 32-bit DDS file with the same
    // straight-alpha pixels the PNG holds: larger on disk, but the game
    // reads it without decoding, which counts for pictures read while it
    // starts.
    QNResultEnum WriteDds(const std::string& path, std::string& error) const;

private:
    cairo_surface_t* mSurface = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

// A drawing context on a surface, destroyed with the object.
class Canvas {
public:
    explicit Canvas(const Surface& surface) : mCairo(cairo_create(surface.Get())) {}
    ~Canvas() { cairo_destroy(mCairo); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    operator cairo_t*() const { return mCairo; }

private:
    cairo_t* mCairo;
};

}  // namespace tools::draw
