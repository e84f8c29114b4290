/*
 * Draws arrows along a path of points kept in a buffer of fixed size. Each arrow sits at the
 * midpoint of two consecutive points and is rotated along their direction. A strength value rises
 * toward 1 while the path has three or more points and falls toward 0 otherwise. That strength
 * scales a sine pulse that shifts each arrow along its segment, with a phase lag per arrow. Init
 * must run before AddPoint, since an empty buffer drops every point.
 */
#include "Game/Play/field/PathArrows.h"

#include <cmath>

#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"

namespace {

// How fast the arrows' pulse comes and goes, in full strength a second.
constexpr float kFlashRate = 10.0f;

}  // namespace

PathArrows::~PathArrows() {
    if (mArrow) {
        mArrow->Release();
        delete mArrow;
    }
}

void PathArrows::Init(render::Image* arrow, uint32_t capacity) {
    if (mArrow && mArrow != arrow) {
        mArrow->Release();
        delete mArrow;
    }
    mArrow = arrow;
    // One slot more than capacity; the count restarts at zero, so any earlier path is discarded.
    mPoints.assign(static_cast<std::size_t>(capacity) + 1, math::Vector3{0.0f, 0.0f, 0.0f});
    mCount = 0;
}

void PathArrows::AddPoint(const math::Vector3& position) {
    if (mCount >= mPoints.size()) return;
    mPoints[mCount++] = position;
}

void PathArrows::RemoveLastPoint() {
    if (mCount > 0) --mCount;
}

void PathArrows::Update(float dt) {
    // Below three points the phase resets and the strength eases to 0 at kFlashRate per second. At
    // that rate, full strength fades out in 0.1 s.
    if (mCount < 3) {
        mTime = 0.0f;
        math::StepTowards(mStrength, kFlashRate * dt, 0.0f);
    } else {
        mTime += dt;
        math::StepTowards(mStrength, kFlashRate * dt, 1.0f);
    }
}

QNResultEnum PathArrows::DrawContent(render::Graphics* graphics) {
    if (!mArrow || mCount < 2) return QN_OK;
    layer::ContentDrawScope scope(graphics, this, true);
    for (uint32_t i = 1; i < mCount; ++i) {
        // d points from this point back to the previous one, so -d is the direction of travel that
        // gives the arrow's angle.
        const math::Vector3 d{mPoints[i - 1].x - mPoints[i].x, mPoints[i - 1].y - mPoints[i].y, 0.0f};
        const float angle = math::Atan2(-d.x, -d.y);
        float x = (mPoints[i - 1].x + mPoints[i].x) / 2.0f;
        float y = (mPoints[i - 1].y + mPoints[i].y) / 2.0f;
        if (mStrength > 0.0f) {
            // The offset is sin(10·time + 0.5·i)·strength·0.03 of the segment vector. For a
            // segment 80 units long at full strength, the arrow moves up to 2.4 units either way.
            // The 0.5 rad lag per arrow makes the wave run along the path.
            const float pulse =
                static_cast<float>(std::sin(static_cast<double>(mTime * 10.0f + static_cast<float>(i) * 0.5f))) *
                mStrength * 0.03f;
            x += d.x * pulse;
            y += d.y * pulse;
        }
        auto request = graphics->DrawImage(mArrow);
        request->horizontalAnchor = render::IMAGE_ANCHOR_CENTER;
        request->verticalAnchor = render::IMAGE_ANCHOR_CENTER;
        auto placed = request.Rotate(angle);
        placed.GetTransform().Translate(x, y);
    }
    return QN_OK;
}
