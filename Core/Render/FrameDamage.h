#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Render/CommandBuffer.h"

namespace render {

class Render;
class ShaderImpl;

// A rectangle of device pixels, row 0 at the top: x0 and y0 inside, x1 and y1
// just past it.
struct PixelBox {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return IsEmpty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    bool Intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // The smallest box holding both; an empty box adds nothing.
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersection(const PixelBox& o) const;
    // The whole pixels that points from (x0, y0) to (x1, y1) touch, and
    // margin more on each side.
    static PixelBox Around(float x0, float y0, float x1, float y1, int32_t margin);
    bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// What a frame drew into the back buffer, draw by draw, so that the next
// frame can be drawn only where the two differ. Each draw (or clear) is a
// mark: a signature of everything that decides its pixels (state, shader
// values, vertices) and the boxes its primitives cover. A draw of the new
// frame that the last one made too, in the same order relative to the other
// matched draws, puts the same pixels where it did; so outside the boxes of
// the unmatched draws of both frames, the two frames are the same picture.
//
// The renderer hands it each draw and clear as it writes them to its stream
// (while the unchanged-frame skip is on); the marks read the renderer's
// recorded state, which they never change.
class FrameDamage {
public:
    // Per draw or clear of the renderer's stream, in order: whether it is on
    // the back buffer, and the box that holds what it covers. A partial
    // frame's replay passes over the draws outside its box.
    struct StreamMark {
        bool back = false;
        PixelBox box;
    };

    // Starts the marks of a new frame, the stream's and the targets' too.
    void Begin();
    // A draw into the back buffer, covering these boxes (already clipped to
    // the back buffer; none when it covers nothing). Covers are boxes the
    // draw fills whole with pixels that do not depend on what lay under them
    // (an opaque rectangle): what an earlier draw did there cannot show.
    void AddMark(uint64_t signature, const std::vector<PixelBox>& pieces, const std::vector<PixelBox>& covers = {});
    // The frame's marks cannot be told (vertices that cannot be read, a
    // depth test): it cannot be compared with another.
    void MarkUnknown() { mCurrent.known = false; }

    // The boxes, at most maxBoxes, that cover every piece of every draw of
    // either frame that the other frame does not match, merged where they
    // meet. False when the frames cannot be compared (either is unknown, or
    // they hold too many draws to match).
    bool Compare(std::size_t maxBoxes, std::vector<PixelBox>& damage) const;
    // The current frame becomes the one the next is compared with.
    void Remember();
    // No frame to compare with: the next one is drawn whole.
    void Forget();

    // The draw the renderer just wrote to its stream (its pending batch,
    // under its last recorded state), or the clear: its signature and the
    // boxes it covers on the back buffer, or its part of the targets'
    // signature.
    void MarkDraw(const Render& render);
    void MarkClear(const Render& render, uint32_t flags, const math::Color& color, float depth, uint32_t stencil);
    // The shader's constants as just written to the stream: every value it
    // holds, written ones and kept ones, as one signature that its draws
    // carry. False when a value could not be written.
    [[nodiscard]] bool SignConstants(const ShaderImpl& impl);
    // The device's state started again: no shader's constants are known.
    void ForgetConstants() { mConstantSignatures.clear(); }
    // Whether the renderer's recorded frame can be drawn only inside damage
    // boxes, and which; an empty list means it draws what the last frame
    // drew. Draws on targets must be the last frame's, as they are replayed
    // only whole.
    bool FindDamage(const Render& render, std::vector<PixelBox>& boxes);
    const std::vector<StreamMark>& GetStreamMarks() const { return mStreamMarks; }

    // Merges boxes that overlap or nearly touch, then the pairs that waste
    // the least area, until at most maxBoxes remain.
    static void MergeBoxes(std::vector<PixelBox>& boxes, std::size_t maxBoxes);
    // Two triangles, corners 0-2 and 3-5 in device pixels, that tile an
    // axis-aligned rectangle: each is three corners of it and the corners
    // they leave out are opposite. The cover is the rectangle a pixel in
    // from each side (the replay's half-pixel shift).
    static bool TiledBox(const float x[6], const float y[6], PixelBox& cover);
    // What is left of the box outside the cover: up to four boxes.
    static void Subtract(const PixelBox& box, const PixelBox& cover, std::vector<PixelBox>& out);

private:
    struct Mark {
        uint64_t signature = 0;
        uint32_t firstPiece = 0;
        uint32_t pieceCount = 0;
        uint32_t firstCover = 0;
        uint32_t coverCount = 0;
    };
    struct Frame {
        bool known = false;
        std::vector<Mark> marks;
        std::vector<PixelBox> pieces;
        std::vector<PixelBox> covers;
    };
    // The pieces of the frame's unmatched marks, less what a later matched
    // mark covers.
    static void AddUncovered(const Frame& frame, std::size_t offset, const std::vector<bool>& matched,
                             std::vector<PixelBox>& damage);

    // A draw or clear on a target joins the targets' signature.
    void ChainTargetMark(const Render& render, uint64_t signature);

    Frame mCurrent;
    Frame mLast;
    // The matching table, kept from frame to frame.
    mutable std::vector<uint16_t> mTable;

    std::vector<StreamMark> mStreamMarks;
    // Draws and clears on targets, chained in order, and how many.
    uint64_t mTargetSignature = 0;
    uint64_t mLastTargetSignature = 0;
    uint32_t mTargetMarks = 0;
    // Each shader's constants as last written to the stream.
    std::unordered_map<const ShaderImpl*, uint64_t> mConstantSignatures;
    CommandBuffer mConstantValues;
    // A draw's pieces and covers, kept to spare the allocations.
    std::vector<PixelBox> mPieces;
    std::vector<PixelBox> mCovers;
};

}  // namespace render
