#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Render/Font.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/TextLayout.h"

namespace render {

class Image;
class Render;

// A sequence that keeps its first N elements in place and spills the rest
// into a growable store, so ordinary texts lay out without touching the heap.
template <class T, std::size_t N>
class SpillArray {
public:
    void PushBack(const T& value) {
        if (mCount < N)
            mLocal[mCount] = value;
        else
            mSpill.push_back(value);
        ++mCount;
    }
    T& operator[](std::size_t i) { return i < N ? mLocal[i] : mSpill[i - N]; }
    const T& operator[](std::size_t i) const { return i < N ? mLocal[i] : mSpill[i - N]; }
    T& Back() { return (*this)[mCount - 1]; }
    std::size_t Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }
    void Clear() {
        mCount = 0;
        mSpill.clear();
    }

private:
    std::array<T, N> mLocal;
    std::vector<T> mSpill;
    std::size_t mCount = 0;
};

using TextLines = SpillArray<TextLine, 1024>;

// A bitmap font: glyph rectangles on page images and kerning pairs, read
// from an XML description (the resource name + ".fnt") whose pages are
// images beside it. Its name is set by the resource manager; the renderer
// and the vertical offset are set by whoever loads it.
class BMFont : public Font, public GraphicsFriend {
public:
    struct Glyph {
        // The rectangle on its page, in page pixels times the layout scale.
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float xOffset = 0.0f;
        float yOffset = 0.0f;
        float xAdvance = 0.0f;
        uint32_t page = 0;
        uint32_t channel = 0;
        // Previous character -> amount added before this one, in line widths
        // and where the pen puts it.
        std::map<uint16_t, float> kerning;
    };

    // A run of consecutive drawn characters on one page: one draw.
    struct PageRun {
        int count;
        uint32_t page;
    };
    using PageRuns = SpillArray<PageRun, 256>;

    BMFont() = default;
    ~BMFont() override;

    QNResultEnum Release() override;
    // Reads the description and loads every page; any failure leaves nothing
    // loaded. Missing required parts give 1, a number that does not parse
    // the XML reader's nonzero error.
    QNResultEnum LoadImpl() override;
    // Releases the page images; the glyphs stay.
    QNResultEnum UnLoadImpl() override;

    QNResultEnum DrawText(Graphics* graphics, VertexHook* hook, const std::wstring& text, const TextLayout& layout,
                          float* width, float* height) override;
    bool HasGlyph(uint32_t code) const override;

    // Breaks the text into lines within the layout's width limit.
    void LayOut(const std::wstring& text, const TextLayout& layout, TextLines& lines) const;
    // The glyph drawn for the character: its own, else the layout's
    // substitute, else null (the character is skipped).
    const Glyph* FindGlyph(wchar_t c, const TextLayout& layout) const;
    const Glyph* FindGlyph(uint32_t code) const;
    // What the glyph of text[i] stores for the character before it.
    static float KerningBefore(const Glyph& glyph, const std::wstring& text, int i);

    void SetRender(Render* render) { mRender = render; }
    // Where the pen's y starts: moves every text of the font up or down.
    void SetVerticalOffset(float offset) { mVerticalOffset = offset; }

    const std::string& GetFace() const { return mFace; }
    const std::string& GetCharset() const { return mCharset; }
    float GetLineHeight() const { return mLineHeight; }
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    Image* GetPage(int i) const;
    std::size_t GetGlyphCount() const { return mGlyphs.size(); }

private:
    class GlyphBatch;

    QNResultEnum Parse(const std::string& text);
    void ReleasePages();

    Render* mRender = nullptr;
    std::string mFace;
    bool mBold = false;
    bool mItalic = false;
    std::string mCharset;
    float mStretch = 0.0f;
    bool mSmooth = false;
    uint32_t mAntialiasing = 0;
    std::array<int, 4> mPadding{};  // up, right, down, left
    float mSpacingH = 0.0f;
    float mSpacingV = 0.0f;
    uint32_t mOutline = 0;
    float mLineHeight = 0.0f;
    float mScaleWidth = 0.0f;
    float mScaleHeight = 0.0f;
    std::map<uint16_t, Glyph> mGlyphs;
    std::vector<Image*> mPages;  // owned, by page id
    float mVerticalOffset = 0.0f;
    float mLayoutScale = 1.0f;
    float mFontScale = 1.0f;
};

}  // namespace render
