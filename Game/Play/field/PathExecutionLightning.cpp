/*
 * Builds and animates the lightning strip drawn along an executed path. Build cuts each path
 * cell's sprites from one strip picture. ActivateNext then lights them in path order through a
 * cursor. Update raises each lit piece's alpha to full after its delay and fades it back out, and
 * DrawContent draws every visible piece additively. Build must run first: until then there are no
 * pieces, and the other calls do nothing.
 */
#include "Game/Play/field/PathExecutionLightning.h"

#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/ui/GameShared.h"

namespace {

// How fast a piece lights up and fades, in full alpha a second.
constexpr float kFlashRate = 10.0f;

// The picture's quarter (or eighth) drawn centred on (x, y), scaled, then
// turned by angle.
void DrawPiece(render::Graphics* graphics, render::Image* picture, const LightningPiece& piece) {
    // The source rectangle is one part of the picture. Anchoring it at its centre puts the piece's
    // middle on the point it is moved to, so turning it does not shift it off (x, y).
    auto request = graphics->DrawImageRect(picture, piece.left, piece.top, piece.width, piece.height);
    request->horizontalAnchor = render::IMAGE_ANCHOR_CENTER;
    request->verticalAnchor = render::IMAGE_ANCHOR_CENTER;
    auto placed = request.Scale(piece.scaleX, piece.scaleY);
    placed.GetTransform().Rotate(piece.angle);
    placed.GetTransform().Translate(piece.x, piece.y);
}

}  // namespace

PathExecutionLightning::~PathExecutionLightning() {
    if (mPicture) {
        mPicture->Release();
        delete mPicture;
    }
}

QNResultEnum PathExecutionLightning::Build(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count) {
    render::Render* render = game::gRender;
    if (!render) return QN_FAIL;
    if (QNResultEnum r = render->CreateImage(L"data/fx/lightning", nullptr, mPicture, nullptr)) {
        mPicture = nullptr;
        QN_LOG_ERROR(L"No picture \"data/fx/lightning\"\n");
        return r;
    }
    const float w = static_cast<float>(mPicture->GetWidth());
    const float h = static_cast<float>(mPicture->GetHeight());
    // Scales the picture to two cells across, so a half-width piece spans a cell and a
    // quarter-width piece half a cell. With cells 60 wide and a picture 240 wide, scale is 0.5 and
    // a quarter is 60 × 0.5 = 30. A zero-width picture keeps scale 1.
    const float scale = w > 0.0f ? 2.0f * board->GetCellWidth() / w : 1.0f;
    auto piece = [&](const math::Vector3& at, float angle, float left, float top, float width, float height) {
        LightningPiece p;
        p.x = at.x;
        p.y = at.y;
        p.scaleX = scale;
        p.scaleY = scale;
        p.left = left;
        p.top = top;
        p.width = width;
        p.height = height;
        p.angle = angle;
        mPieces.push_back(p);
    };
    // Rebuilding starts over, and the cursor goes back so ActivateNext lights from the first
    // piece.
    mPieces.clear();
    mCursor = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const math::Vector3 p = board->GetCell(cells[i]).position;
        // Each end gets one piece and each middle cell two, so a path of count cells has 2 × count
        // − 2 pieces, matching ActivateNext's steps of one and two. A single-cell path gets none.
        if (i == 0 || i + 1 == count) {
            if (count < 2) break;
            const math::Vector3 n = board->GetCell(cells[i == 0 ? 1 : i - 1]).position;
            // The picture's top-left quarter points at the neighbour. The y difference is taken
            // the other way round, so a neighbour to the right gives angle 0 and one directly
            // above (smaller y) gives π/2.
            piece(p, math::Atan2(p.y - n.y, n.x - p.x), 0.0f, 0.0f, w / 2.0f, h / 2.0f);
            continue;
        }
        const math::Vector3 a = board->GetCell(cells[i - 1]).position;
        const math::Vector3 b = board->GetCell(cells[i + 1]).position;
        // Neighbours on one line mean the strip runs straight through. Two quarter-width slices of
        // the top-right quarter sit a quarter of the way towards each neighbour, both turned
        // towards b.
        const bool straight = (a.x == b.x) || (a.y == b.y);
        if (straight) {
            const float angle = math::Atan2(p.y - b.y, b.x - p.x);
            piece(math::Vector3{p.x + (a.x - p.x) / 4.0f, p.y + (a.y - p.y) / 4.0f, 0.0f}, angle, w / 2.0f, 0.0f,
                  w / 4.0f, h / 2.0f);
            piece(math::Vector3{p.x + (b.x - p.x) / 4.0f, p.y + (b.y - p.y) / 4.0f, 0.0f}, angle, 3.0f * w / 4.0f, 0.0f,
                  w / 4.0f, h / 2.0f);
        } else {
            float angle = math::Atan2(a.x - p.x, a.y - p.y);
            // A corner: the sign of this cross product tells which way the path turns at p. One
            // direction turns the sprites a further quarter turn. Both bottom quarters are drawn
            // on the cell itself.
            if ((b.y - p.y) * (p.x - a.x) - (p.y - a.y) * (b.x - p.x) < 0.0f) angle -= math::HalfPi;
            piece(p, angle, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f);
            piece(p, angle, 0.0f, h / 2.0f, w / 2.0f, h / 2.0f);
        }
    }
    return QN_OK;
}

void PathExecutionLightning::ActivateNext(bool first, bool last, float delay) {
    if (mCursor >= mPieces.size()) return;
    mPieces[mCursor].active = true;
    // An end has one piece; a middle cell's second piece waits delay seconds before it starts to
    // light.
    if (first || last) {
        mCursor += 1;
        return;
    }
    if (mCursor + 1 < mPieces.size()) {
        mPieces[mCursor + 1].active = true;
        mPieces[mCursor + 1].delay = delay;
    }
    mCursor += 2;
}

void PathExecutionLightning::Update(float dt) {
    for (LightningPiece& piece : mPieces) {
        if (piece.active) {
            // Alpha only starts rising once the delay has run out, at kFlashRate, so a flash takes
            // 0.1 s to reach full and 0.1 s to fade.
            if (math::StepTowards(piece.delay, dt, 0.0f) && math::StepTowards(piece.alpha, kFlashRate * dt, 1.0f)) {
                piece.active = false;
                piece.fading = true;
            }
        } else if (piece.fading) {
            if (math::StepTowards(piece.alpha, kFlashRate * dt, 0.0f)) piece.fading = false;
        }
    }
}

QNResultEnum PathExecutionLightning::DrawContent(render::Graphics* graphics) {
    // Blend mode and colour are saved and restored after the scope ends, so drawing after this
    // layer does not inherit the additive white.
    if (mPieces.empty() || !mPicture) return QN_OK;
    const uint32_t blend = graphics->GetBlendMode();
    const math::Color colour = graphics->GetColor();
    {
        layer::ContentDrawScope scope(graphics, this, true);
        graphics->SetBlendMode(render::BLEND_ADDITIVE);
        const float opacity = GetEffectiveOpacity();
        for (const LightningPiece& piece : mPieces) {
            if (piece.alpha <= 0.0f) continue;
            // The piece's alpha is multiplied by the layer's effective opacity, so fading the
            // layer fades the whole strip.
            graphics->SetColor(math::Color{1.0f, 1.0f, 1.0f, piece.alpha * opacity});
            DrawPiece(graphics, mPicture, piece);
        }
    }
    graphics->SetColor(colour);
    graphics->SetBlendMode(blend);
    return QN_OK;
}
