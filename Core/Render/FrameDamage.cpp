#include "Core/Render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Core/Render/Buffer.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderVariable.h"
#include "Core/Render/Signature.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

// Boxes closer than this are drawn as one: a few pixels more to fill cost
// less than another pass over the frame's draws.
constexpr int32_t kNearGap = 8;
// The unmatched middle of two frames is matched draw by draw in a table of
// this many cells at most (half a megabyte); beyond it the frame is drawn
// whole.
constexpr std::size_t kMaxMatchCells = 1u << 18;

PixelBox Grown(const PixelBox& b, int32_t by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// Far past any screen, and inside int32_t.
int32_t ToPixel(float v) { return static_cast<int32_t>(std::max(-1.0e6f, std::min(1.0e6f, v))); }

}  // namespace

PixelBox PixelBox::Union(const PixelBox& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::Intersection(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelBox PixelBox::Around(float x0, float y0, float x1, float y1, int32_t margin) {
    return {ToPixel(std::floor(x0)) - margin, ToPixel(std::floor(y0)) - margin, ToPixel(std::ceil(x1)) + margin,
            ToPixel(std::ceil(y1)) + margin};
}

bool FrameDamage::TiledBox(const float x[6], const float y[6], PixelBox& cover) {
    const float x0 = *std::min_element(x, x + 6), x1 = *std::max_element(x, x + 6);
    const float y0 = *std::min_element(y, y + 6), y1 = *std::max_element(y, y + 6);
    if (!(x0 < x1) || !(y0 < y1)) return false;
    // Corners are numbered by their sides: bit 0 right, bit 1 bottom.
    int missing[2] = {0, 0};
    for (int triangle = 0; triangle < 2; ++triangle) {
        int seen = 0;
        for (int i = triangle * 3; i < triangle * 3 + 3; ++i) {
            if ((x[i] != x0 && x[i] != x1) || (y[i] != y0 && y[i] != y1)) return false;
            const int bit = 1 << ((x[i] == x1 ? 1 : 0) | (y[i] == y1 ? 2 : 0));
            if (seen & bit) return false;
            seen |= bit;
        }
        // The one corner of the four this triangle leaves out.
        const int left = 15 & ~seen;
        missing[triangle] = left == 1 ? 0 : left == 2 ? 1 : left == 4 ? 2 : 3;
    }
    if ((missing[0] ^ missing[1]) != 3) return false;
    cover = {ToPixel(std::ceil(x0)) + 1, ToPixel(std::ceil(y0)) + 1, ToPixel(std::floor(x1)) - 1,
             ToPixel(std::floor(y1)) - 1};
    return !cover.IsEmpty();
}

void FrameDamage::Begin() {
    mCurrent.known = true;
    mCurrent.marks.clear();
    mCurrent.pieces.clear();
    mCurrent.covers.clear();
    mStreamMarks.clear();
    mTargetSignature = 0;
    mTargetMarks = 0;
}

void FrameDamage::AddMark(uint64_t signature, const std::vector<PixelBox>& pieces,
                          const std::vector<PixelBox>& covers) {
    Mark mark;
    mark.signature = signature;
    mark.firstPiece = static_cast<uint32_t>(mCurrent.pieces.size());
    for (const PixelBox& piece : pieces)
        if (!piece.IsEmpty()) mCurrent.pieces.push_back(piece);
    mark.pieceCount = static_cast<uint32_t>(mCurrent.pieces.size()) - mark.firstPiece;
    mark.firstCover = static_cast<uint32_t>(mCurrent.covers.size());
    for (const PixelBox& cover : covers)
        if (!cover.IsEmpty()) mCurrent.covers.push_back(cover);
    mark.coverCount = static_cast<uint32_t>(mCurrent.covers.size()) - mark.firstCover;
    mCurrent.marks.push_back(mark);
}

void FrameDamage::Subtract(const PixelBox& box, const PixelBox& cover, std::vector<PixelBox>& out) {
    if (!box.Intersects(cover)) {
        out.push_back(box);
        return;
    }
    const PixelBox in = box.Intersection(cover);
    // Above and below the cover across the box, then left and right of it
    // between those.
    const PixelBox parts[4] = {{box.x0, box.y0, box.x1, in.y0},
                               {box.x0, in.y1, box.x1, box.y1},
                               {box.x0, in.y0, in.x0, in.y1},
                               {in.x1, in.y0, box.x1, in.y1}};
    for (const PixelBox& part : parts)
        if (!part.IsEmpty()) out.push_back(part);
}

void FrameDamage::AddUncovered(const Frame& frame, std::size_t offset, const std::vector<bool>& matched,
                               std::vector<PixelBox>& damage) {
    // A matched draw's cover hides whatever came before it in both frames:
    // on those pixels both end with the same opaque fill and the same draws
    // after it.
    std::vector<PixelBox> left, next;
    for (std::size_t i = 0; i < matched.size(); ++i) {
        if (matched[i]) continue;
        const Mark& mark = frame.marks[offset + i];
        left.assign(frame.pieces.begin() + mark.firstPiece, frame.pieces.begin() + mark.firstPiece + mark.pieceCount);
        for (std::size_t j = offset + i + 1; j < frame.marks.size() && !left.empty(); ++j) {
            const std::size_t k = j - offset;
            if (k < matched.size() && !matched[k]) continue;
            const Mark& later = frame.marks[j];
            for (uint32_t c = 0; c < later.coverCount && !left.empty(); ++c) {
                next.clear();
                for (const PixelBox& piece : left) Subtract(piece, frame.covers[later.firstCover + c], next);
                left.swap(next);
            }
        }
        damage.insert(damage.end(), left.begin(), left.end());
    }
}

bool FrameDamage::Compare(std::size_t maxBoxes, std::vector<PixelBox>& damage) const {
    damage.clear();
    if (!mCurrent.known || !mLast.known) return false;
    const std::vector<Mark>& a = mLast.marks;
    const std::vector<Mark>& b = mCurrent.marks;
    // Most draws of a frame are the last frame's: the common head and tail
    // match as they stand, and only the middle needs the table.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].signature == b[head].signature) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].signature == b[b.size() - 1 - tail].signature)
        ++tail;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    std::vector<bool> matchedA(n, false), matchedB(m, false);
    if (n && m) {
        if ((n + 1) * (m + 1) > kMaxMatchCells) return false;
        // The longest common run of signatures, in order.
        // Runs are shorter than either side, which the cell limit keeps
        // under 2^16.
        std::vector<uint16_t>& table = mTable;
        table.assign((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> uint16_t& { return table[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = a[head + i].signature == b[head + j].signature ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                                                                          : std::max(at(i + 1, j), at(i, j + 1));
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (a[head + i].signature == b[head + j].signature) {
                matchedA[i++] = true;
                matchedB[j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    AddUncovered(mLast, head, matchedA, damage);
    AddUncovered(mCurrent, head, matchedB, damage);
    MergeBoxes(damage, maxBoxes);
    return true;
}

void FrameDamage::Remember() {
    std::swap(mLast, mCurrent);
    mLastTargetSignature = mTargetSignature;
}

void FrameDamage::Forget() { mLast.known = false; }

void FrameDamage::MergeBoxes(std::vector<PixelBox>& boxes, std::size_t maxBoxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.IsEmpty(); }), boxes.end());
    // Boxes that overlap or nearly touch become one, until none do.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (Grown(boxes[i], kNearGap).Intersects(boxes[j])) {
                    boxes[i] = boxes[i].Union(boxes[j]);
                    boxes[j] = boxes.back();
                    boxes.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
    if (maxBoxes == 0) maxBoxes = 1;
    while (boxes.size() > maxBoxes) {
        std::size_t bestI = 0, bestJ = 1;
        int64_t bestWaste = std::numeric_limits<int64_t>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const int64_t waste = boxes[i].Union(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        boxes[bestI] = boxes[bestI].Union(boxes[bestJ]);
        boxes[bestJ] = boxes.back();
        boxes.pop_back();
        // A merged box may now overlap another: keep them apart, or the
        // overlap would be drawn twice and blended twice.
        for (bool again = true; again;) {
            again = false;
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                if (j == bestI || !boxes[bestI].Intersects(boxes[j])) continue;
                boxes[bestI] = boxes[bestI].Union(boxes[j]);
                boxes[j] = boxes.back();
                boxes.pop_back();
                if (bestI == boxes.size()) bestI = j;
                again = true;
                break;
            }
        }
    }
}

// The renderer's marks: what each draw and clear it records puts on the back
// buffer, and the boxes a frame is drawn in when only those differ.

namespace {

// The elements (vertex or index positions of the draw) of primitive p.
int PrimitiveCorners(uint32_t type, uint32_t p, uint64_t corner[3]) {
    const uint64_t n = p;
    switch (type) {
        case PRIMITIVE_POINT_LIST:
            corner[0] = n;
            return 1;
        case PRIMITIVE_LINE_LIST:
            corner[0] = 2 * n;
            corner[1] = 2 * n + 1;
            return 2;
        case PRIMITIVE_LINE_STRIP:
            corner[0] = n;
            corner[1] = n + 1;
            return 2;
        case PRIMITIVE_TRIANGLE_STRIP:
            corner[0] = n;
            corner[1] = n + 1;
            corner[2] = n + 2;
            return 3;
        case PRIMITIVE_TRIANGLE_FAN:
            corner[0] = 0;
            corner[1] = n + 1;
            corner[2] = n + 2;
            return 3;
        default:
            corner[0] = 3 * n;
            corner[1] = 3 * n + 1;
            corner[2] = 3 * n + 2;
            return 3;
    }
}

// Partial frames draw in at most this many boxes, and only while they cover
// at most this share of the back buffer: past it one whole pass costs less.
constexpr std::size_t kMaxDamageBoxes = 10;
constexpr double kMaxDamageShare = 0.6;
// Pixels around a primitive's box: the half-pixel shift of the replay and
// rounding.
constexpr int32_t kPrimitiveMargin = 2;

}  // namespace

void FrameDamage::ChainTargetMark(const Render& render, uint64_t signature) {
    Signature chained(mTargetSignature);
    chained.Value(render.GetTargetInStream());
    chained.Value(signature);
    mTargetSignature = chained.Get();
    ++mTargetMarks;
}

void FrameDamage::MarkClear(const Render& render, uint32_t flags, const math::Color& color, float depth,
                            uint32_t stencil) {
    Signature signature;
    signature.Value(OPCODE_CLEAR);
    signature.Value(flags);
    signature.Value(color);
    signature.Value(depth);
    signature.Value(stencil);
    StreamMark mark;
    mark.back = render.GetTargetInStream() == nullptr;
    int width = 0, height = 0;
    if (!mark.back) {
        ChainTargetMark(render, signature.Get());
    } else if (render.KeepsBackBuffer(width, height)) {
        mark.box = PixelBox{0, 0, width, height};
        mPieces.assign(1, mark.box);
        AddMark(signature.Get(), mPieces);
    } else {
        MarkUnknown();
    }
    mStreamMarks.push_back(mark);
}

void FrameDamage::MarkDraw(const Render& render) {
    const PendingBatch& batch = render.GetPendingBatch();
    const RenderState& last = render.GetLastRecordedState();
    mStreamMarks.push_back(StreamMark{render.GetTargetInStream() == nullptr, PixelBox{}});
    Signature signature;
    signature.Value(batch.type);
    signature.Value(batch.indexed);
    signature.Value(batch.count);
    signature.Value(last.shaderImpl);
    const auto constants = mConstantSignatures.find(last.shaderImpl);
    signature.Value(constants == mConstantSignatures.end() ? uint64_t{0} : constants->second);
    signature.Value(last.blendMode);
    signature.Value(last.scissorEnabled);
    if (last.scissorEnabled) {
        const math::Rect& r = last.scissorRect;
        const float rect[4] = {r.x * last.scaleX + last.offsetX, r.y * last.scaleY + last.offsetY,
                               r.width * last.scaleX, r.height * last.scaleY};
        signature.Value(rect);
    }
    // A depth test lets a draw's pixels depend on draws far from it.
    if (last.depthEnabled) MarkUnknown();

    // The vertices the draw reads, from the blocks still locked for this
    // frame; a buffer written in an earlier frame cannot be read here.
    const VertexBufferImpl* vertexBuffer = last.vertexBuffer;
    const IndexBufferImpl* indexBuffer = batch.indexed ? last.indexBuffer : nullptr;
    const VertexFormat* format = vertexBuffer ? GetVertexFormat(vertexBuffer->GetFormatIndex()) : nullptr;
    const uint8_t* vertices = vertexBuffer ? static_cast<const Buffer*>(vertexBuffer)->mData : nullptr;
    const uint8_t* indices = indexBuffer ? static_cast<const Buffer*>(indexBuffer)->mData : nullptr;
    const uint32_t indexSize = indexBuffer ? static_cast<uint32_t>(indexBuffer->GetIndexSize()) : 0;
    const uint64_t elements = PrimitiveElementCount(batch.type, batch.count);
    const uint64_t firstVertex = batch.indexed ? batch.lowestVertex : batch.start;
    const uint64_t vertexCount = batch.indexed ? batch.vertexCount : elements;
    const bool readable = format && vertices && format->positionComponents >= 3 &&
                          firstVertex + vertexCount <= static_cast<uint64_t>(vertexBuffer->GetUsed()) &&
                          (!batch.indexed || (indices && (indexSize == 2 || indexSize == 4) &&
                                              batch.start + elements <= static_cast<uint64_t>(indexBuffer->GetUsed())));
    if (!readable) {
        MarkUnknown();
        return;
    }
    const auto stride = static_cast<std::size_t>(format->stride);
    // The vertex index of the draw's element k.
    auto indexAt = [&](uint64_t k) -> uint64_t {
        if (!batch.indexed) return batch.start + k;
        const uint8_t* at = indices + (batch.start + k) * indexSize;
        if (indexSize == 2) {
            uint16_t half = 0;
            std::memcpy(&half, at, 2);
            return half;
        }
        uint32_t word = 0;
        std::memcpy(&word, at, 4);
        return word;
    };
    signature.Value(vertexBuffer->GetFormatIndex());
    signature.Bytes(vertices + firstVertex * stride, vertexCount * stride);
    // Relative to the draw's first vertex: the same sprites at another place
    // in the buffer are the same draw.
    if (batch.indexed)
        for (uint64_t k = 0; k < elements; ++k) signature.Value(indexAt(k) - firstVertex);
    if (!mStreamMarks.back().back) {
        ChainTargetMark(render, signature.Get());
        return;
    }
    int width = 0, height = 0;
    if (!render.KeepsBackBuffer(width, height)) {
        MarkUnknown();
        return;
    }

    // A vertex's place in device pixels, through the screen's projection
    // (positions are multiplied as row vectors, as the shaders do).
    const float* m = render.GetProjection().m;
    auto pixelOf = [&](uint64_t index, float& px, float& py) {
        if (index < firstVertex || index >= firstVertex + vertexCount) return false;
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(p, vertices + index * stride + static_cast<std::size_t>(format->positionOffset),
                    sizeof(float) * static_cast<std::size_t>(std::min(format->positionComponents, 4)));
        const float cx = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + p[3] * m[12];
        const float cy = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + p[3] * m[13];
        const float cw = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + p[3] * m[15];
        if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
        px = (cx / cw + 1.0f) * 0.5f * static_cast<float>(width);
        py = (1.0f - cy / cw) * 0.5f * static_cast<float>(height);
        return true;
    };

    // Each primitive's box; primitives that touch share a piece, so a sprite
    // is one piece and scattered particles are many. In an opaque triangle
    // list each pair of triangles that tiles a rectangle hides what earlier
    // draws put there.
    const PixelBox screen{0, 0, width, height};
    const bool findsCovers = last.blendMode == BLEND_OPAQUE && batch.type == PRIMITIVE_TRIANGLE_LIST;
    mPieces.clear();
    mCovers.clear();
    PixelBox drawBox;
    float x[6], y[6];  // the corners of this triangle and the one before
    for (uint32_t primitive = 0; primitive < batch.count; ++primitive) {
        uint64_t corner[3];
        const int corners = PrimitiveCorners(batch.type, primitive, corner);
        float* px = x + (primitive % 2) * 3;
        float* py = y + (primitive % 2) * 3;
        for (int i = 0; i < corners; ++i) {
            if (corner[i] >= elements || !pixelOf(indexAt(corner[i]), px[i], py[i])) {
                MarkUnknown();
                return;
            }
        }
        const PixelBox box =
            PixelBox::Around(*std::min_element(px, px + corners), *std::min_element(py, py + corners),
                             *std::max_element(px, px + corners), *std::max_element(py, py + corners), kPrimitiveMargin)
                .Intersection(screen);
        if (!box.IsEmpty()) {
            if (!mPieces.empty() && mPieces.back().Intersects(box))
                mPieces.back() = mPieces.back().Union(box);
            else
                mPieces.push_back(box);
            drawBox = drawBox.Union(box);
        }
        PixelBox cover;
        if (findsCovers && primitive % 2 == 1 && FrameDamage::TiledBox(x, y, cover) &&
            !cover.Intersection(screen).IsEmpty())
            mCovers.push_back(cover.Intersection(screen));
    }
    mStreamMarks.back().box = drawBox;
    AddMark(signature.Get(), mPieces, mCovers);
}

bool FrameDamage::SignConstants(const ShaderImpl& impl) {
    bool ok = true;
    mConstantValues.Seek(0, 0);
    for (const ShaderVariable* variable : impl.GetVariables())
        ok = variable->WriteValue(mConstantValues) == QN_OK && ok;
    Signature signature;
    signature.Bytes(mConstantValues.GetData(), mConstantValues.GetPosition());
    mConstantSignatures[&impl] = signature.Get();
    return ok;
}

bool FrameDamage::FindDamage(const Render& render, std::vector<PixelBox>& boxes) {
    boxes.clear();
    int width = 0, height = 0;
    if (!render.KeepsBackBuffer(width, height) || mTargetSignature != mLastTargetSignature) return false;
    if (!Compare(kMaxDamageBoxes, boxes)) return false;
    // Nothing differs but draws on targets, which only a whole frame
    // replays as they were.
    if (boxes.empty() && mTargetMarks != 0) return false;
    int64_t area = 0;
    for (const PixelBox& box : boxes) area += box.Area();
    return static_cast<double>(area) <= kMaxDamageShare * static_cast<double>(width) * height;
}

}  // namespace render
