/*
 * Reads a bitmap font description in XML through tinyxml2 into metrics, one image per page and a
 * glyph map keyed by 16-bit code, then lays text out into wrapped lines and draws it as textured
 * quads. LoadImpl reads the .fnt text and the two scales before Parse, and on any failure drops
 * pages and glyphs. DrawText measures the lines from LayOut, groups the drawn characters into page
 * runs capped at kQuadsPerOverflowDraw, and feeds every glyph to a GlyphBatch, which reserves
 * buffer space per run and issues one indexed draw per run. Texture rectangles are stored times
 * the layout and font scales; the batch divides them back out.
 */
#include "Core/Render/BMFont.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

namespace {

using tinyxml2::XMLElement;

// The XML reader's own result for a required number: 1 when it is missing,
// its type error when it does not parse.
QNResultEnum ReadFloat(const XMLElement* e, const char* name, float& out) {
    // The tinyxml2 code passes through unchanged, so success is zero and every caller treats any
    // nonzero result as the failure to return.
    return static_cast<QNResultEnum>(e->QueryFloatAttribute(name, &out));
}

// Optional values keep their default when absent but still fail when they
// are present and do not parse.
QNResultEnum ReadOptional(const XMLElement* e, const char* name, uint32_t& out, uint32_t fallback) {
    // Set before the query so a missing attribute leaves the fallback in out.
    out = fallback;
    const tinyxml2::XMLError r = e->QueryUnsignedAttribute(name, &out);
    // Only a missing attribute becomes success; a present value that does not parse returns the
    // reader's error.
    return r == tinyxml2::XML_NO_ATTRIBUTE ? QN_OK : static_cast<QNResultEnum>(r);
}

QNResultEnum ReadOptional(const XMLElement* e, const char* name, bool& out, bool fallback) {
    out = fallback;
    const tinyxml2::XMLError r = e->QueryBoolAttribute(name, &out);
    return r == tinyxml2::XML_NO_ATTRIBUTE ? QN_OK : static_cast<QNResultEnum>(r);
}

// Exactly count comma-separated numbers.
template <class T>
QNResultEnum ReadList(const XMLElement* e, const char* name, T* out, int count) {
    const char* text = e->Attribute(name);
    if (!text) return QN_FAIL;
    base::Tokenizer tokens(text, ',', false);
    std::string piece;
    int n = 0;
    while (tokens.Next(&piece)) {
        // A piece past count fails before it is written, so out never takes more than count
        // values; "1,2,3" with count 2 fails at the third.
        if (n == count) return QN_FAIL;
        bool parsed = false;
        // int lists use the integer parser and every other element type the float parser, chosen
        // at compile time.
        if constexpr (std::is_same_v<T, int>)
            parsed = tinyxml2::XMLUtil::ToInt(piece.c_str(), &out[n]);
        else
            parsed = tinyxml2::XMLUtil::ToFloat(piece.c_str(), &out[n]);
        if (!parsed) return QN_FAIL;
        ++n;
    }
    // Too few pieces fail as well, though out may already hold the pieces read.
    return n == count ? QN_OK : QN_FAIL;
}

// Only space and tab count as spaces for breaking and drawing; other whitespace with a glyph is
// measured and drawn as a character.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// The folder part of a resource name, separator included.
std::wstring FolderOf(const std::wstring& name) {
    // For example "fonts/ui/main" gives "fonts/ui/" and a name with no separator gives an empty
    // folder, so pages resolve beside the description.
    const std::wstring::size_type at = name.find_last_of(L"/\\");
    return at == std::wstring::npos ? std::wstring() : name.substr(0, at + 1);
}

}  // namespace

BMFont::~BMFont() { ReleasePages(); }

QNResultEnum BMFont::Release() { return resource::ResourceManager::Instance()->Release<BMFont>(this); }

void BMFont::ReleasePages() {
    for (Image*& page : mPages) {
        if (page) page->Release();
        delete page;
        page = nullptr;
    }
    mPages.clear();
}

QNResultEnum BMFont::LoadImpl() {
    // State from an earlier load goes first, so a reload never mixes old pages or glyphs with new
    // ones.
    ReleasePages();
    mGlyphs.clear();
    const std::string text = file::LoadTextFile(GetName() + L".fnt");
    if (text.empty()) {
        QN_LOG_ERROR(L"Font %s.fnt is missing or empty\n") % GetName();
        return QN_FAIL;
    }
    app::Application* application = app::Application::Peek();
    mFontScale = application ? application->GetFontScale() : 1.0f;
    mLayoutScale = file::FileManager::Instance()->GetFontLayoutScale();
    const QNResultEnum r = Parse(text);
    // Only pages and glyphs are cleared; scalar fields keep what Parse had read before it failed.
    if (r) {
        // A page image that failed has said which; this names the font.
        QN_LOG_ERROR(L"Font %s.fnt is not a complete font description (%d)\n") % GetName() % static_cast<int>(r);
        ReleasePages();
        mGlyphs.clear();
    }
    return r;
}

QNResultEnum BMFont::Parse(const std::string& text) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return QN_FAIL;
    const XMLElement* root = document.FirstChildElement("font");
    if (!root) return QN_FAIL;
    const XMLElement* info = root->FirstChildElement("info");
    const XMLElement* common = root->FirstChildElement("common");
    const XMLElement* pages = root->FirstChildElement("pages");
    const XMLElement* chars = root->FirstChildElement("chars");
    // All four sections are required; kernings are optional further down.
    if (!info || !common || !pages || !chars) return QN_FAIL;

    QNResultEnum r = QN_OK;
    const char* face = info->Attribute("face");
    if (!face) return QN_FAIL;
    mFace = face;
    // Each read returns its own code, so the load result tells a missing attribute from one that
    // does not parse.
    if ((r = ReadFloat(info, "size", mSize))) return r;
    mSize *= mFontScale;
    if ((r = ReadOptional(info, "bold", mBold, false))) return r;
    if ((r = ReadOptional(info, "italic", mItalic, false))) return r;
    // Some tools misspell the attribute.
    const char* charset = info->Attribute("charset");
    if (!charset) charset = info->Attribute("chasrset");
    if (!charset) return QN_FAIL;
    mCharset = charset;
    if ((r = ReadFloat(info, "stretchH", mStretch))) return r;
    if ((r = ReadOptional(info, "smooth", mSmooth, false))) return r;
    if ((r = ReadOptional(info, "aa", mAntialiasing, 0))) return r;
    if ((r = ReadList(info, "padding", mPadding.data(), 4))) return r;
    float spacing[2] = {0.0f, 0.0f};
    if ((r = ReadList(info, "spacing", spacing, 2))) return r;
    mSpacingH = spacing[0];
    mSpacingV = spacing[1];
    if ((r = ReadOptional(info, "outline", mOutline, 0))) return r;

    if ((r = ReadFloat(common, "lineHeight", mLineHeight))) return r;
    mLineHeight *= mFontScale;
    if ((r = ReadFloat(common, "base", mBase))) return r;
    mBase *= mFontScale;
    if ((r = ReadFloat(common, "scaleW", mScaleWidth))) return r;
    if ((r = ReadFloat(common, "scaleH", mScaleHeight))) return r;
    uint32_t pageCount = 0;
    // With no pages attribute the count is 0, and then any page element fails the id check below.
    if ((r = ReadOptional(common, "pages", pageCount, 0))) return r;
    // A count no font needs is a broken file, not a reason to allocate.
    if (pageCount > 4096) return QN_FAIL;
    // Every slot starts null; a declared page with no page element stays null, and a glyph on it
    // fails below.
    mPages.assign(pageCount, nullptr);

    if (!mRender) return QN_FAIL;
    const std::wstring folder = FolderOf(GetName());
    // The description names its pages.
    base::NameRecorder::Pause pause;
    for (const XMLElement* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement("page")) {
        uint32_t id = 0;
        if ((r = ReadOptional(page, "id", id, 0))) return r;
        // Ids must be below the declared count: pages="2" allows ids 0 and 1 only.
        if (id >= pageCount) return QN_FAIL;
        const char* file = page->Attribute("file");
        if (!file) return QN_FAIL;
        Image* image = nullptr;
        // Page files are named relative to the description's folder and decoded from UTF-8.
        if ((r = mRender->CreateImage(folder + base::ToWide(file, base::ENCODING_UTF8), nullptr, image, nullptr)))
            return r;
        if (!image) return QN_FAIL;
        Image*& slot = mPages[id];
        // A repeated id replaces the earlier image, which is released and deleted first.
        if (slot) {
            slot->Release();
            delete slot;
        }
        slot = image;
    }

    // Texture rectangles take both scales, offsets and advances only the font scale; GlyphBatch
    // divides the extra factors back out.
    const float rectScale = mLayoutScale * mFontScale;
    for (const XMLElement* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
        uint32_t id = 0;
        if ((r = ReadOptional(c, "id", id, 0))) return r;
        Glyph glyph;
        // The || chain stops at the first failing read and leaves that read's code in r.
        if ((r = ReadFloat(c, "x", glyph.x)) || (r = ReadFloat(c, "y", glyph.y)) ||
            (r = ReadFloat(c, "width", glyph.width)) || (r = ReadFloat(c, "height", glyph.height)) ||
            (r = ReadFloat(c, "xoffset", glyph.xOffset)) || (r = ReadFloat(c, "yoffset", glyph.yOffset)) ||
            (r = ReadFloat(c, "xadvance", glyph.xAdvance)))
            return r;
        if ((r = ReadOptional(c, "page", glyph.page, 0)) || (r = ReadOptional(c, "chnl", glyph.channel, 0))) return r;
        // Drawing samples the glyph's page: it must be one the file loaded.
        if (glyph.page >= mPages.size() || !mPages[glyph.page]) return QN_FAIL;
        glyph.x *= rectScale;
        glyph.y *= rectScale;
        glyph.width *= rectScale;
        glyph.height *= rectScale;
        glyph.xOffset *= mFontScale;
        glyph.yOffset *= mFontScale;
        glyph.xAdvance *= mFontScale;
        // Ids keep their low 16 bits, so 0x1F600 is stored as 0xF600, and a repeated id overwrites
        // the earlier glyph.
        mGlyphs[static_cast<uint16_t>(id & 0xFFFFu)] = glyph;
    }

    if (const XMLElement* kernings = root->FirstChildElement("kernings")) {
        for (const XMLElement* k = kernings->FirstChildElement("kerning"); k; k = k->NextSiblingElement("kerning")) {
            uint32_t first = 0;
            uint32_t second = 0;
            float amount = 0.0f;
            if ((r = ReadOptional(k, "first", first, 0)) || (r = ReadOptional(k, "second", second, 0)) ||
                (r = ReadFloat(k, "amount", amount)))
                return r;
            // Kerning is stored on the second character, keyed by the first, so layout finds it on
            // reaching the second; pairs whose second character has no glyph are dropped.
            auto glyph = mGlyphs.find(static_cast<uint16_t>(second & 0xFFFFu));
            if (glyph != mGlyphs.end())
                glyph->second.kerning[static_cast<uint16_t>(first & 0xFFFFu)] = amount * mFontScale;
        }
    }
    return QN_OK;
}

QNResultEnum BMFont::UnLoadImpl() {
    // Frees the pages but keeps glyphs and metrics.
    ReleasePages();
    return QN_OK;
}

bool BMFont::HasGlyph(uint32_t code) const { return FindGlyph(code) != nullptr; }

const BMFont::Glyph* BMFont::FindGlyph(uint32_t code) const {
    // Codes are 16-bit; a character beyond that has no glyph rather than
    // the glyph of its low bits.
    if (code > 0xFFFFu) return nullptr;
    auto found = mGlyphs.find(static_cast<uint16_t>(code));
    return found == mGlyphs.end() ? nullptr : &found->second;
}

const BMFont::Glyph* BMFont::FindGlyph(wchar_t c, const TextLayout& layout) const {
    if (const Glyph* glyph = FindGlyph(static_cast<uint32_t>(c))) return glyph;
    // The substitute is tried only when the character has no glyph, and a zero substitute means
    // none.
    return layout.substitute ? FindGlyph(static_cast<uint32_t>(layout.substitute)) : nullptr;
}

Image* BMFont::GetPage(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < mPages.size() ? mPages[static_cast<std::size_t>(i)] : nullptr;
}

float BMFont::KerningBefore(const Glyph& glyph, const std::wstring& text, int i) {
    if (i <= 0) return 0.0f;
    const auto previous = static_cast<uint32_t>(text[static_cast<std::size_t>(i - 1)]);
    if (previous > 0xFFFFu) return 0.0f;
    auto k = glyph.kerning.find(static_cast<uint16_t>(previous));
    return k != glyph.kerning.end() ? k->second : 0.0f;
}

void BMFont::LayOut(const std::wstring& text, const TextLayout& layout, TextLines& lines) const {
    lines.Clear();
    const int n = static_cast<int>(text.size());
    const float indent = layout.firstLineIndent;
    // b: the line up to the end of its last completed word; q: the current
    // run of spaces; r: the current word. s: where that run of spaces began
    // (the break point); f: where the current word began; d: the line's
    // first character.
    float b = indent;
    float q = 0.0f;
    float r = 0.0f;
    int s = 0;
    int f = 0;
    int d = 0;
    int spaces = 0;     // on the current line
    int runSpaces = 0;  // in the current run
    bool inSpaces = false;
    bool firstLine = true;
    float wordKerning = 0.0f;  // the kerning of the current word's first character
    auto record = [&lines](float width, int first, int end, int inner, float lineIndent, bool wrapped) {
        lines.PushBack(TextLine{width, first, end - first, inner, lineIndent, wrapped});
    };

    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[static_cast<std::size_t>(i)];
        // The break character belongs to neither line; trailing spaces before it leave the width
        // and the inner-space count.
        if (c == layout.lineBreak) {
            const float lineIndent = firstLine ? indent : 0.0f;
            if (inSpaces)
                record(b + r, d, s, spaces - runSpaces, lineIndent, false);
            else
                record(b + q + r, d, i, spaces, lineIndent, false);
            // Each explicit break starts a new paragraph, so the first-line indent applies again.
            d = f = s = i + 1;
            b = indent;
            q = 0.0f;
            r = 0.0f;
            spaces = 0;
            runSpaces = 0;
            inSpaces = false;
            firstLine = true;
            continue;
        }
        const Glyph* glyph = FindGlyph(c, layout);
        // A character with neither a glyph nor a substitute takes no width and leaves the break
        // points where they were.
        if (!glyph) continue;
        if (IsSpace(c)) {
            // The first space of a run closes the word: the word and the spaces before it move
            // into b, and s marks the break point.
            if (!inSpaces) {
                s = i;
                b += q + r;
                q = 0.0f;
                r = 0.0f;
                runSpaces = 0;
            }
            // Spaces take their advance and letter spacing but no kerning.
            q += glyph->xAdvance + layout.letterSpacing;
            ++spaces;
            ++runSpaces;
            inSpaces = true;
            // Spaces hang past the limit: only a character that does not fit
            // breaks the line, at the spaces before its word.
            continue;
        }
        if (inSpaces) {
            f = i;
            inSpaces = false;
        }
        // Kerning pairs two characters of one line: a line's first character
        // has none, so the widths match where the pen puts the glyphs.
        const float kerning = i > d ? KerningBefore(*glyph, text, i) : 0.0f;
        // Kept so it can be taken back if this word moves to the start of a new line.
        if (i == f) wordKerning = kerning;
        const float advance = glyph->xAdvance + layout.letterSpacing;
        r += advance + kerning;
        // A line's first character always stays on it, however wide.
        if (layout.widthLimit <= 0.0f || b + q + r <= layout.widthLimit || i == d) continue;

        const float lineIndent = firstLine ? indent : 0.0f;
        // With a break point the line ends before its spaces and the word moves down: with 10-wide
        // letters, 5-wide spaces, no kerning and a limit of 50, "aaa bbb" overflows at the second
        // b, records "aaa" of width 30, and the next line goes on from "bb" with r 20; the space
        // belongs to neither line.
        if (s != d) {
            record(b, d, s, spaces - runSpaces, lineIndent, true);
            d = s = f;
            b = 0.0f;
            q = 0.0f;
            r -= wordKerning;  // the word now starts the line
            wordKerning = 0.0f;
        } else {
            // No break point: the word breaks before this character, which
            // starts the next line with its own advance.
            const float width = b + q + r - (advance + kerning);
            // When the overflow is at the line's second character, the line is recorded unindented
            // and not wrapped, so justification leaves it alone.
            if (i == d + 1)
                record(width, d, i, 0, 0.0f, false);
            else
                record(width, d, i, 0, lineIndent, true);
            d = s = f = i;
            b = 0.0f;
            q = 0.0f;
            // Its kerning is dropped since it now starts the line, and later lines start at 0
            // without the indent.
            r = advance;
            wordKerning = 0.0f;
        }
        // Any wrap ends the paragraph's first line, so lines after it get no indent.
        firstLine = false;
        spaces = 0;
        runSpaces = 0;
    }

    // The last line is kept only if it has width, so text ending in a break adds no empty line
    // unless there is a first-line indent.
    if (b + r > 0.0f) {
        const float lineIndent = firstLine ? indent : 0.0f;
        if (inSpaces)
            record(b + r, d, s, spaces - runSpaces, lineIndent, false);
        else
            record(b + q + r, d, n, spaces, lineIndent, false);
    }
}

// The quads of a text's page runs, one run at a time: each run is written
// into the buffer caches whole and drawn as one draw call.
class BMFont::GlyphBatch {
public:
    GlyphBatch(BMFont& font, const PageRuns& runs, Shader& shader, VertexHook* hook, Render& render,
               VertexBufferCache<SVertex2D>& vertexCache, IndexBufferCache& indexCache, uint32_t diffuse,
               uint32_t specular)
        : mFont(font),
          mRuns(runs),
          mShader(shader),
          mHook(hook),
          mRender(render),
          mVertexCache(vertexCache),
          mIndexCache(indexCache),
          mDiffuse(diffuse),
          mSpecular(specular) {}

    // The glyph's quad, placed from the pen at (x, y). When the run is
    // full it is drawn first and the next run begins.
    QNResultEnum Add(const Glyph& glyph, float x, float y);
    // Draws the quads written since the run began; none draws nothing.
    QNResultEnum Draw();

private:
    BMFont& mFont;
    const PageRuns& mRuns;
    Shader& mShader;
    // May be null, in which case vertices go straight to snapping.
    VertexHook* mHook;
    Render& mRender;
    VertexBufferCache<SVertex2D>& mVertexCache;
    IndexBufferCache& mIndexCache;
    const uint32_t mDiffuse;
    const uint32_t mSpecular;

    // The run being written: the next run's index, the quads left and
    // written, where they go, and its page with the page's size that
    // divides the texture coordinates.
    std::size_t mRun = 0;
    int mRemaining = 0;
    int mWritten = 0;
    SVertex2D* mVertices = nullptr;
    unsigned short* mIndices = nullptr;
    // The allocation's buffer and first element locate the run in the shared caches.
    BufferAllocation<VertexBuffer<SVertex2D>> mVertexAllocation;
    BufferAllocation<IndexBuffer<unsigned short>> mIndexAllocation;
    Image* mPage = nullptr;
    float mDivisorW = 1.0f;
    float mDivisorH = 1.0f;
};

QNResultEnum BMFont::GlyphBatch::Add(const Glyph& glyph, float x, float y) {
    // Add must be called once per glyph counted in the runs, in the same order, so each run ends
    // exactly where the next begins; the finished run is drawn before the next one's space is
    // taken.
    if (mRemaining == 0) {
        if (QNResultEnum r = Draw()) return r;
        const PageRun& next = mRuns[mRun++];
        mPage = next.page < mFont.mPages.size() ? mFont.mPages[next.page] : nullptr;
        if (!mPage) return QN_FAIL;  // pages unloaded since the glyphs were read
        // The whole run is reserved at once: four vertices and six indices per quad.
        QNResultEnum r = mVertexCache.Allocate(next.count * 4, mVertices, mVertexAllocation);
        if (!r) r = mIndexCache.Allocate(next.count * 6, mIndices, mIndexAllocation);
        if (r) {
            // A failed reservation logs the dropped sizes and stops the text; earlier runs have
            // already been drawn.
            LogDroppedDraw(L"Text", next.count * 4, next.count * 6);
            return r;
        }
        mRemaining = next.count;
        mWritten = 0;
        // The font scale cancels: u = x read times layout scale over page width, so x 64 with
        // layout scale 2 on a 512-wide page gives 0.25; a zero-sized page divides by 1.
        mDivisorW = mPage->GetWidth() > 0 ? static_cast<float>(mPage->GetWidth()) * mFont.mFontScale : 1.0f;
        mDivisorH = mPage->GetHeight() > 0 ? static_cast<float>(mPage->GetHeight()) * mFont.mFontScale : 1.0f;
    }
    const float x0 = x + glyph.xOffset;
    const float y0 = y + glyph.yOffset;
    // Dividing out the layout scale leaves the quad at the read size times the font scale.
    const float x1 = x0 + glyph.width / mFont.mLayoutScale;
    const float y1 = y0 + glyph.height / mFont.mLayoutScale;
    const float u0 = glyph.x / mDivisorW;
    const float u1 = (glyph.x + glyph.width) / mDivisorW;
    const float v0 = glyph.y / mDivisorH;
    const float v1 = (glyph.y + glyph.height) / mDivisorH;
    SVertex2D* quad = mVertices + mWritten * 4;
    quad[0] = SVertex2D{x0, y0, 0.0f, 1.0f, mDiffuse, mSpecular, u0, v0};
    quad[1] = SVertex2D{x1, y0, 0.0f, 1.0f, mDiffuse, mSpecular, u1, v0};
    quad[2] = SVertex2D{x1, y1, 0.0f, 1.0f, mDiffuse, mSpecular, u1, v1};
    quad[3] = SVertex2D{x0, y1, 0.0f, 1.0f, mDiffuse, mSpecular, u0, v1};
    // Indices are offset by the run's first vertex in the shared buffer plus this quad's four,
    // kept to 16 bits.
    WriteQuadIndices(mIndices + mWritten * 6, static_cast<unsigned short>(mVertexAllocation.first + mWritten * 4));
    ++mWritten;
    --mRemaining;
    return QN_OK;
}

QNResultEnum BMFont::GlyphBatch::Draw() {
    // With nothing written there is no draw, which makes the first Add harmless; mWritten is reset
    // only when the next run begins.
    if (mWritten == 0) return QN_OK;
    const VertexFormat& format = GetVertexFormatOf<SVertex2D>();
    const int vertexCount = mWritten * 4;
    QNResultEnum r = QN_OK;
    // The hook sees the positions before snapping, and its failure skips the draw.
    if (mHook && (r = mHook->TransformVertices(mVertices, format, vertexCount))) return r;
    mFont.SnapVertices(mVertices, format, vertexCount);
    mShader.SetTexture(mPage);
    mFont.SetVertexBuffer(mVertexAllocation.buffer->GetImpl());
    mFont.SetIndexBuffer(mIndexAllocation.buffer->GetImpl());
    if ((r = mFont.CommitState())) return r;
    // Two triangles per quad, starting at the run's first index and vertex.
    return mRender.DrawIndexedPrimitive(
        PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(mIndexAllocation.first), static_cast<uint32_t>(mWritten * 2),
        static_cast<uint32_t>(mVertexAllocation.first), static_cast<uint32_t>(vertexCount));
}

QNResultEnum BMFont::DrawText(Graphics* graphics, VertexHook* hook, const std::wstring& text, const TextLayout& layout,
                              float* width, float* height) {
    TextLines lines;
    LayOut(text, layout, lines);
    float blockWidth = 0.0f;
    for (std::size_t l = 0; l < lines.Size(); ++l) blockWidth = std::max(blockWidth, lines[l].width);
    // With a width limit and no natural width, every line aligns inside the limit rather than
    // inside the widest line.
    if (!layout.naturalWidth && layout.widthLimit > 0.0f) blockWidth = layout.widthLimit;
    const float lineStep = GetLineSpacing() + layout.extraLineSpacing;
    float blockHeight = GetSize();
    // Font size plus one step per further line: three lines at size 20 with a step of 24 give 68.
    if (lines.Size() > 1) blockHeight += static_cast<float>(lines.Size() - 1) * lineStep;
    if (width) *width = blockWidth;
    if (height) *height = blockHeight;
    // Sizes are reported even when nothing is drawn, so a null graphics only measures.
    if (!graphics || lines.Empty()) return QN_OK;

    // The runs of the characters the lines draw, so every run is drawn whole.
    PageRuns runs;
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        const TextLine& line = lines[l];
        for (int k = line.first; k < line.first + line.count; ++k) {
            const wchar_t c = text[static_cast<std::size_t>(k)];
            const Glyph* glyph = FindGlyph(c, layout);
            // These skips must match the drawing loop below, which calls Add for exactly the
            // glyphs counted here.
            if (!glyph || IsSpace(c)) continue;
            // A run longer than an overflow buffer would be dropped once the
            // frame has filled the main buffers.
            if (runs.Empty() || runs.Back().page != glyph->page || runs.Back().count == kQuadsPerOverflowDraw)
                runs.PushBack(PageRun{1, glyph->page});
            else
                ++runs.Back().count;
        }
    }
    if (runs.Empty()) return QN_OK;

    // Declared before Bind so the binding is cleared on every return path below.
    struct Unbind {
        GraphicsFriend* binding;
        ~Unbind() { binding->Bind(nullptr); }
    } unbind{this};
    Bind(graphics);
    Shader* shader = graphics->GetShader();
    Render* render = GetRender();
    VertexBufferCache<SVertex2D>* vertexCache = render ? GetVertexCache<SVertex2D>(*render) : nullptr;
    IndexBufferCache* indexCache = render ? GetIndexCache(*render) : nullptr;
    if (!shader || !vertexCache || !indexCache) return QN_FAIL;
    SetShaderImpl(shader->GetImpl());
    BindProjection(shader);

    GlyphBatch batch(*this, runs, *shader, hook, *render, *vertexCache, *indexCache, graphics->GetPackedColor(),
                     graphics->GetTintSpecular());
    float y = mVerticalOffset;
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        const TextLine& line = lines[l];
        float x = line.indent;
        float spaceSlack = 0.0f;
        float letterSlack = 0.0f;
        const float slack = blockWidth - line.width;
        // Left keeps the indent, right ignores it, centre rounds half the slack up; justify
        // spreads slack over wrapped lines only, inner spaces first, so 12 over 3 spaces widens
        // each by 4.
        switch (layout.alignment) {
            case TEXT_ALIGN_RIGHT:
                x = slack;
                break;
            case TEXT_ALIGN_CENTER:
                x = std::ceil(slack * 0.5f) + line.indent;
                break;
            case TEXT_ALIGN_JUSTIFY:
                if (!line.wrapped) break;
                if (line.innerSpaces > 0)
                    spaceSlack = slack / static_cast<float>(line.innerSpaces);
                else if (layout.justifyByLetters && line.count > 1)
                    letterSlack = slack / static_cast<float>(line.count - 1);
                break;
            default:
                break;
        }
        for (int k = line.first; k < line.first + line.count; ++k) {
            const wchar_t c = text[static_cast<std::size_t>(k)];
            const Glyph* glyph = FindGlyph(c, layout);
            if (!glyph) continue;
            if (IsSpace(c)) {
                x += glyph->xAdvance + layout.letterSpacing + spaceSlack;
                continue;
            }
            // Kerning only within a line, matching the widths LayOut measured.
            if (k > line.first) x += KerningBefore(*glyph, text, k);
            if (QNResultEnum r = batch.Add(*glyph, x, y)) return r;
            x += glyph->xAdvance + layout.letterSpacing + letterSlack;
        }
        y += lineStep;
    }
    // Draws the last run; earlier runs were drawn as Add moved past them.
    return batch.Draw();
}

}  // namespace render
