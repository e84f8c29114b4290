/*
 * Plays out a collected path of cells on a ZorvekBoard. Start reserves each path cell and
 * deselects its chip, and for paths of two or more cells it builds a lightning strip that becomes
 * a child of the board. Update then takes one chip per ZorvekBoard::kChipInterval: it lights the
 * matching strip pieces, collects the chip (sound, effects, and a BonusExecutor for bonus chips)
 * and opens the gap through StartFalling. Gaps become ZorvekFallingChips columns that cells point
 * at through fallingColumn; columns grow, merge, refill from row 0 and, once landed, hand their
 * chips back to the cells. PathArrows separately draws an arrow between consecutive path points,
 * and the arrows pulse once the path has three points.
 */
#include "Game/Play/PathExecution.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Game/Play/BonusExecutor.h"
#include "Game/Play/FallingChips.h"
#include "Game/Play/GameShared.h"
#include "Game/Play/SoundSink.h"
#include "Game/Play/ZorvekBoard.h"
#include "Game/Play/ZorvekChip.h"

namespace {

// Used only to turn a corner piece a quarter turn for the other direction of turn.
constexpr float kPi = 3.14159265358979f;
// The delay before the second piece of a middle cell lights, so that a cell's two pieces flash one
// after the other.
constexpr float kLightningDelay = 0.02f;
constexpr float kHoldWait = 0.14f;
// The alpha and strength change per second: at 10, a rise from 0 to 1 takes 0.1 s.
constexpr float kFlashRate = 10.0f;

// This is a plain static_cast: every chip passed in is taken to be a ZorvekChip, and no check is
// made.
ZorvekChip* AsChip(match3::Chip* chip) { return static_cast<ZorvekChip*>(chip); }

// The picture's quarter (or eighth) drawn centred on (x, y), scaled, then
// turned by angle.
void DrawPiece(render::Graphics* graphics, render::Image* picture, const LightningPiece& piece) {
    auto request = graphics->DrawImageRect(picture, piece.left, piece.top, piece.width, piece.height);
    request->horizontalAnchor = render::IMAGE_ANCHOR_CENTER;
    request->verticalAnchor = render::IMAGE_ANCHOR_CENTER;
    auto placed = request.Scale(piece.scaleX, piece.scaleY);
    placed.GetTransform().Rotate(piece.angle);
    placed.GetTransform().Translate(piece.x, piece.y);
}

}  // namespace

// ---------------------------------------------------------------------------
// The lightning strip

PathExecutionLightning::~PathExecutionLightning() {
    // The strip owns its picture and both releases and deletes it.
    if (mPicture) {
        mPicture->Release();
        delete mPicture;
    }
}

// Turns the path into pieces of one picture, in path order: one piece for each end cell and two
// for each middle cell. ActivateNext walks the pieces in this same order.
QNResultEnum PathExecutionLightning::Build(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count) {
    render::Render* render = game::gRender;
    if (!render) return QN_FAIL;
    // A non-zero result means failure. The pointer is cleared so that neither DrawContent nor the
    // destructor touches it.
    if (QNResultEnum r = render->CreateImage(L"data/fx/lightning", nullptr, mPicture, nullptr)) {
        mPicture = nullptr;
        QN_LOG_ERROR(L"No picture \"data/fx/lightning\"\n");
        return r;
    }
    const float w = static_cast<float>(mPicture->GetWidth());
    const float h = static_cast<float>(mPicture->GetHeight());
    // The picture's full width is made to span two cells. With 64-pixel cells and a 256-pixel
    // picture the scale is 0.5, so a half-width piece covers one cell and a quarter-width piece
    // covers half a cell. A picture of zero width keeps a scale of 1.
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
    // A rebuild discards earlier pieces and restarts activation at the first piece.
    mPieces.clear();
    mCursor = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const math::Vector3 p = board->GetCell(cells[i]).position;
        // An end cell uses the top-left quarter, turned towards its only neighbour. A one-cell
        // path produces no pieces at all.
        if (i == 0 || i + 1 == count) {
            if (count < 2) break;
            const math::Vector3 n = board->GetCell(cells[i == 0 ? 1 : i - 1]).position;
            piece(p, math::Atan2(p.y - n.y, n.x - p.x), 0.0f, 0.0f, w / 2.0f, h / 2.0f);
            continue;
        }
        const math::Vector3 a = board->GetCell(cells[i - 1]).position;
        const math::Vector3 b = board->GetCell(cells[i + 1]).position;
        // When both neighbours share x or y, the path runs straight through this cell.
        const bool straight = (a.x == b.x) || (a.y == b.y);
        if (straight) {
            const float angle = math::Atan2(p.y - b.y, b.x - p.x);
            // A straight cell takes the two eighths of the top-right quarter. Each is centred a
            // quarter of the way towards one neighbour: with p at (100,100) and a at (36,100), the
            // first sits at (84,100).
            piece(math::Vector3{p.x + (a.x - p.x) / 4.0f, p.y + (a.y - p.y) / 4.0f, 0.0f}, angle, w / 2.0f, 0.0f,
                  w / 4.0f, h / 2.0f);
            piece(math::Vector3{p.x + (b.x - p.x) / 4.0f, p.y + (b.y - p.y) / 4.0f, 0.0f}, angle, 3.0f * w / 4.0f,
                  0.0f, w / 4.0f, h / 2.0f);
        } else {
            // A corner uses the two bottom quarters, both centred on the cell. The sign of the
            // cross product tells which way the path turns, and for one of the two turns the angle
            // drops by a quarter turn.
            float angle = math::Atan2(a.x - p.x, a.y - p.y);
            if ((b.y - p.y) * (p.x - a.x) - (p.y - a.y) * (b.x - p.x) < 0.0f) angle -= kPi / 2.0f;
            piece(p, angle, w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f);
            piece(p, angle, 0.0f, h / 2.0f, w / 2.0f, h / 2.0f);
        }
    }
    return QN_OK;
}

// Lights the pieces of the next path cell: one for an end cell, or two for a middle cell with the
// second held back by delay. Stepping one or two keeps the cursor on cell boundaries as laid out
// by Build. Past the last piece this does nothing.
void PathExecutionLightning::ActivateNext(bool first, bool last, float delay) {
    if (mCursor >= mPieces.size()) return;
    mPieces[mCursor].active = true;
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
            // Because of the &&, alpha rises only after the delay has run out. Once alpha reaches
            // 1, the piece switches to fading and falls back to 0, so each piece flashes once.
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
    if (mPieces.empty() || !mPicture) return QN_OK;
    // The blend mode and colour are saved here and restored after the draw scope closes, so the
    // additive blending and tint do not carry into later drawing.
    const uint32_t blend = graphics->GetBlendMode();
    const math::Color colour = graphics->GetColor();
    {
        layer::ContentDrawScope scope(graphics, this, true);
        graphics->SetBlendMode(render::BLEND_ADDITIVE);
        const float opacity = GetEffectiveOpacity();
        for (const LightningPiece& piece : mPieces) {
            if (piece.alpha <= 0.0f) continue;
            // Each piece's alpha is scaled by the layer's effective opacity.
            graphics->SetColor(math::Color{1.0f, 1.0f, 1.0f, piece.alpha * opacity});
            DrawPiece(graphics, mPicture, piece);
        }
    }
    graphics->SetColor(colour);
    graphics->SetBlendMode(blend);
    return QN_OK;
}

// ---------------------------------------------------------------------------
// The arrows

PathArrows::~PathArrows() {
    if (mArrow) {
        mArrow->Release();
        delete mArrow;
    }
}

// Takes ownership of arrow. A different earlier picture is freed, while passing the same picture
// again keeps it. The points are reset, with room for capacity plus one.
void PathArrows::Init(render::Image* arrow, uint32_t capacity) {
    if (mArrow && mArrow != arrow) {
        mArrow->Release();
        delete mArrow;
    }
    mArrow = arrow;
    mPoints.assign(static_cast<std::size_t>(capacity) + 1, math::Vector3{0.0f, 0.0f, 0.0f});
    mCount = 0;
}

void PathArrows::AddPoint(const math::Vector3& position) {
    // Points beyond the reserved room are dropped silently.
    if (mCount >= mPoints.size()) return;
    mPoints[mCount++] = position;
}

void PathArrows::RemoveLastPoint() {
    if (mCount > 0) --mCount;
}

void PathArrows::Update(float dt) {
    // Below three points, the pulse clock resets and the strength fades out. From three points on,
    // the clock runs and the strength rises at kFlashRate.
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
    // Draws one arrow per consecutive pair of points, centred midway and turned from the earlier
    // point towards the later one.
    for (uint32_t i = 1; i < mCount; ++i) {
        const math::Vector3 d{mPoints[i - 1].x - mPoints[i].x, mPoints[i - 1].y - mPoints[i].y, 0.0f};
        const float angle = math::Atan2(-d.x, -d.y);
        float x = (mPoints[i - 1].x + mPoints[i].x) / 2.0f;
        float y = (mPoints[i - 1].y + mPoints[i].y) / 2.0f;
        if (mStrength > 0.0f) {
            // The pulse shifts each arrow along its segment by up to 3% of the segment's length
            // times strength. The 0.5 phase step per arrow makes the shift travel along the path.
            // On a 64-pixel segment at full strength, an arrow moves at most about 1.9 pixels.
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

// ---------------------------------------------------------------------------
// The execution

PathExecution::PathExecution() = default;

PathExecution::~PathExecution() {
    if (mLightning) {
        // A strip whose picture failed was never added: nothing to remove.
        layer::Layer::RemoveFromParent(mLightning);
        delete mLightning;
    }
    // Executors still running are cleared before mExecutors destroys them.
    for (auto& executor : mExecutors) executor->Clear();
    // Cells must not point at a column that is going away.
    if (mBoard) {
        for (auto& column : mColumns)
            PointCells(column->GetColumn(), column->GetTopRow(), column->GetBottomRow(), nullptr);
    }
}

QNResultEnum PathExecution::Start(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count) {
    mBoard = board;
    // The path is copied, so the caller's array need not outlive the call.
    mCells.assign(cells, cells + count);
    for (const match3::CellCoord& cell : mCells) {
        match3::Cell& c = board->GetCell(cell);
        // StartFalling skips a reserved cell, and a reserved cell also stops the scans from
        // neighbouring gaps, so no column moves a path chip before its turn.
        c.reserved = true;
        if (ZorvekChip* chip = AsChip(c.chip)) {
            if (chip->IsBonus()) chip->ClearTargetHighlights();
            // Only its look changes; a chip that refuses is collected all the same.
            static_cast<void>(chip->Deselect());
        }
    }
    // A single-cell path gets no lightning strip.
    if (count <= 1) return QN_OK;
    mLightning = new PathExecutionLightning();
    if (QNResultEnum r = mLightning->Build(board, cells, count)) return r;
    // The board, as a layer, becomes the strip's parent.
    static_cast<layer::Layer*>(board)->AddChild(mLightning);
    return QN_OK;
}

void PathExecution::Update(float dt) {
    const uint32_t count = static_cast<uint32_t>(mCells.size());
    // 1. The path's chips, one every interval; a long frame takes several.
    mTimer += dt;
    // The first chip waits a full interval. For example, with a 0.05 interval and a 0.12 frame,
    // two chips are taken and 0.02 carries over to the next frame.
    if (mTimer >= ZorvekBoard::kChipInterval) {
        while (mNext < count) {
            const match3::CellCoord cell = mCells[mNext];
            if (mLightning) mLightning->ActivateNext(mNext == 0, mNext + 1 == count, kLightningDelay);
            match3::Cell& c = mBoard->GetCell(cell);
            ZorvekChip* chip = AsChip(c.chip);
            // The cell is unreserved before collecting because StartFalling returns at once on a
            // reserved cell.
            c.reserved = false;
            // The shape manager is told only for paths of two or more cells.
            if (count != 1) mBoard->GetShapeManager().OnChipTaken();
            if (chip) {
                // A chip assigned to become a bonus stays in its cell to turn in place; any other
                // chip leaves the cell empty.
                if (!chip->IsBonusAssigned()) c.chip = nullptr;
                CollectChip(cell, chip, true, false);
            } else {
                // A path cell without a chip still opens a gap for the chips above it.
                StartFalling(cell);
            }
            ++mNext;
            mTimer -= ZorvekBoard::kChipInterval;
            if (mTimer < ZorvekBoard::kChipInterval) break;
        }
    }

    // 2. The bonuses fired so far; one may fire another, so by index.
    for (std::size_t i = 0; i < mExecutors.size(); ++i) mExecutors[i]->Update(dt);
    // Finished executors are removed only after all of them have updated. Each is cleared before
    // it is destroyed.
    for (std::size_t i = 0; i < mExecutors.size();) {
        if (mExecutors[i]->IsDone()) {
            mExecutors[i]->Clear();
            mExecutors.erase(mExecutors.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // 3. The falling columns; a landed one gives its chips to the cells.
    bool done = true;
    for (std::size_t i = 0; i < mColumns.size();) {
        ZorvekFallingChips* column = mColumns[i].get();
        column->Update(dt);
        // A landed column gives its chips to the cells and is destroyed by the erase. Any column
        // still falling keeps the path from finishing.
        if (column->AllLanded()) {
            Land(column);
            mColumns.erase(mColumns.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            done = false;
            ++i;
        }
    }

    // 4. The strip.
    if (mLightning) mLightning->Update(dt);

    // 5. and 6. Settled, and no chip still turning into its bonus.
    done = done && mNext >= count && mExecutors.empty() && mColumns.empty();
    if (done) {
        // This walk over every chip on the board runs only once everything else has settled.
        for (const auto& chip : mBoard->GetChips()) {
            const ZorvekChip* z = AsChip(chip.get());
            if (z->IsTransitionStarted() && z->IsBonusImagePending()) {
                done = false;
                break;
            }
        }
    }
    mDone = done;
}

// With a null chip, this looks for a falling chip passing through the cell and collects it
// instead. The nested calls pass startFalling as false because the column already covers the cell.
// With hold set, the chip above gets a short wait.
void PathExecution::CollectChip(const match3::CellCoord& cell, ZorvekChip* chip, bool startFalling, bool hold) {
    if (!chip) {
        ZorvekFallingChips* column = static_cast<ZorvekFallingChips*>(mBoard->GetCell(cell).fallingColumn);
        if (!column) return;
        ZorvekChip* passing = column->ChipAt(mBoard->GetCellRect(cell));
        if (!passing) return;
        if (passing->IsCollected()) return;
        // A chip turning into a bonus stays in its column.
        if (passing->IsBonusAssigned()) {
            CollectChip(cell, passing, false, false);
            return;
        }
        // Looked up before the chip leaves the column, which forgets it.
        ZorvekChip* above = column->ChipAbove(passing);
        column->Remove(passing);
        CollectChip(cell, passing, false, false);
        // The column refills from above, and every chip gets a new target so the hole closes.
        RefillAndRetarget(column);
        if (hold && above) above->SetWait(kHoldWait);
        return;
    }

    if (chip->IsCollected()) {
        // A second blast, or the path reaching a cell an earlier blast took,
        // counts nothing again; a gap below still fills.
        if (startFalling) StartFalling(cell);
        return;
    }
    if (SoundSink* sounds = mBoard->GetSounds()) sounds->PlayThrottled(L"game_chip_collect", 0.1f);
    mBoard->PlayCollectEffects(chip);
    chip->StartTransition();
    // A bonus chip gets its own executor, which mExecutors owns and Update runs until it is done.
    if (chip->IsBonus()) {
        auto executor = std::make_unique<BonusExecutor>();
        executor->SetOwner(this, mBoard);
        chip->PrepareBonusExecution(cell, executor.get());
        mExecutors.push_back(std::move(executor));
    }
    // The chip directly above, whether standing or falling through that cell, waits kHoldWait. Row
    // 0 has nothing above it.
    if (hold && cell.row > 0) {
        const match3::CellCoord aboveCell{cell.col, cell.row - 1};
        const match3::Cell& a = mBoard->GetCell(aboveCell);
        ZorvekChip* above = AsChip(a.chip);
        if (!above && a.fallingColumn)
            above = static_cast<ZorvekFallingChips*>(a.fallingColumn)->ChipAt(mBoard->GetCellRect(aboveCell));
        if (above) above->SetWait(kHoldWait);
    }
    if (startFalling) StartFalling(cell);
}

// Collects whatever stands at cell and empties the cell, unless the chip turns into a bonus in
// place. A cell with no standing chip falls back to any falling chip passing through it.
void PathExecution::CollectAt(const match3::CellCoord& cell, bool hold) {
    match3::Cell& c = mBoard->GetCell(cell);
    ZorvekChip* chip = AsChip(c.chip);
    if (chip && !chip->IsBonusAssigned()) c.chip = nullptr;
    CollectChip(cell, chip, true, hold);
}

// Pushes the chip at cell away from source by a fifth of a cell width, whatever the distance. With
// 64-pixel cells and a chip 128 pixels away, push is 0.1 and the offset is 12.8 pixels.
void PathExecution::NudgeFrom(const match3::CellCoord& source, const match3::CellCoord& cell) {
    match3::CellCoord lookup = cell;
    const bool inside = mBoard->IsInside(cell);
    if (!inside) {
        // Above the grid only the falling chips of its columns can be there.
        if (cell.row >= 0 || cell.col < 0 || cell.col >= static_cast<int32_t>(mBoard->GetCols())) return;
        // The falling column of row 0 can reach above the grid, so it is asked using the original
        // cell's rect.
        lookup.row = 0;
    }
    const match3::Cell& c = mBoard->GetCell(lookup);
    ZorvekChip* chip = inside ? AsChip(c.chip) : nullptr;
    if (!chip && c.fallingColumn)
        chip = static_cast<ZorvekFallingChips*>(c.fallingColumn)->ChipAt(mBoard->GetCellRect(cell));
    if (!chip) return;
    const math::Vector3 from = mBoard->GetCellPosition(source);
    const math::Vector3& at = chip->GetPosition();
    const math::Vector3 v{at.x - from.x, at.y - from.y, 0.0f};
    const float length = math::Sqrt(v.x * v.x + v.y * v.y);
    // A near-zero distance gives no direction and would mean dividing by almost zero.
    if (length < 0.0002f) return;
    const float push = mBoard->GetCellWidth() * 0.2f / length;
    chip->StartNudge(math::Vector3{v.x * push, v.y * push, 0.0f});
}

math::Vector3 PathExecution::GetCellPosition(const match3::CellCoord& cell) const {
    return mBoard->GetCell(cell).position;
}

void PathExecution::PointCells(int32_t col, int32_t from, int32_t to, ZorvekFallingChips* column) {
    // Rows above the grid and past its bottom are skipped, so a column's span may start above row
    // 0.
    for (int32_t row = std::max(from, 0); row <= to && row < static_cast<int32_t>(mBoard->GetRows()); ++row)
        mBoard->GetCell(match3::CellCoord{col, row}).fallingColumn = column;
}

// The column is owned by mColumns; the returned pointer stays valid until the column is erased
// there.
ZorvekFallingChips* PathExecution::NewColumn(int32_t col, int32_t top, int32_t bottom) {
    auto column = std::make_unique<ZorvekFallingChips>();
    column->SetBoard(mBoard);
    column->SetColumn(col);
    column->SetTopRow(top);
    column->SetBottomRow(bottom);
    mColumns.push_back(std::move(column));
    return mColumns.back().get();
}

void PathExecution::StartFalling(const match3::CellCoord& cell) {
    const int32_t col = cell.col;
    const int32_t row = cell.row;
    const match3::Cell& here = mBoard->GetCell(cell);
    // A reserved cell is handled when its own chip is taken.
    if (here.reserved) return;

    int32_t top = row;
    ZorvekFallingChips* upper = nullptr;
    // Going up, top climbs over the unbroken run of standing chips. A reserved cell ends the run.
    // An empty cell also ends it, and that cell's falling column, if any, becomes the column
    // above.
    for (int32_t r = row - 1; r >= 0; --r) {
        const match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.reserved) break;
        if (!c.chip) {
            upper = static_cast<ZorvekFallingChips*>(c.fallingColumn);
            break;
        }
        top = r;
    }
    int32_t bottom = row;
    ZorvekFallingChips* lower = nullptr;
    // Going down, bottom spreads over empty cells that no column claims. It stops at a reserved or
    // filled cell, or at a falling column, which becomes the column below.
    for (int32_t r = row + 1; r < static_cast<int32_t>(mBoard->GetRows()); ++r) {
        const match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.reserved || c.chip) break;
        if (c.fallingColumn) {
            lower = static_cast<ZorvekFallingChips*>(c.fallingColumn);
            break;
        }
        bottom = r;
    }

    // A chip that stayed in its cell (it turns into a bonus in place) falls
    // only when there is a gap below it; otherwise it would "land" where it
    // stands.
    if (here.chip && bottom == row && !lower) return;

    // The standing chips that now lose their support, top first.
    std::vector<match3::Chip*> moving;
    auto takeStanding = [&] {
        // Takes rows top to row inclusive, so a bonus chip left in the collected cell leaves with
        // the others. The chips are listed top first, which is the order columns keep.
        for (int32_t r = top; r <= row; ++r) {
            match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
            if (c.chip) moving.push_back(c.chip);
            c.chip = nullptr;
        }
    };

    ZorvekFallingChips* column = nullptr;
    // For example, collecting row 5 with chips at rows 3 and 4, a column above at row 2, rows 6
    // and 7 empty and a chip at row 8 gives top 3 and bottom 7. Only an upper column exists, so it
    // appends the chips of rows 3 and 4 and extends to row 7.
    if (upper && lower) {
        // With columns on both sides, MergeInto gathers the standing chips itself.
        MergeInto(upper, lower);
        column = lower;
    } else if (lower) {
        takeStanding();
        auto& chips = lower->GetChips();
        // The standing chips sit above the lower column's chips, so they go in front and the
        // column's top row moves up.
        chips.insert(chips.begin(), moving.begin(), moving.end());
        lower->SetTopRow(top);
        column = lower;
    } else if (upper) {
        takeStanding();
        auto& chips = upper->GetChips();
        // These chips fall below the upper column's chips, so they are appended and the span
        // reaches down to bottom.
        chips.insert(chips.end(), moving.begin(), moving.end());
        upper->SetBottomRow(bottom);
        column = upper;
    } else {
        takeStanding();
        column = NewColumn(col, top, bottom);
        column->GetChips() = moving;
    }
    // Every cell the column now spans points at it.
    PointCells(col, column->GetTopRow(), column->GetBottomRow(), column);
    RefillAndRetarget(column);
}

// Folds upper, the standing chips between the two columns, and lower into lower, in top-to-bottom
// order. It then destroys upper through mColumns, so callers must drop any pointer to upper.
void PathExecution::MergeInto(ZorvekFallingChips* upper, ZorvekFallingChips* lower) {
    const int32_t col = lower->GetColumn();
    const int32_t top = upper->GetTopRow();
    std::vector<match3::Chip*> chips = upper->GetChips();
    for (int32_t r = top; r <= lower->GetBottomRow(); ++r) {
        match3::Cell& c = mBoard->GetCell(match3::CellCoord{col, r});
        if (c.chip) chips.push_back(c.chip);
        c.chip = nullptr;
    }
    chips.insert(chips.end(), lower->GetChips().begin(), lower->GetChips().end());
    lower->GetChips() = std::move(chips);
    lower->SetTopRow(top);
    // The whole span, the upper column's own cells too: the upper column
    // is deleted next and no cell may keep pointing at it.
    PointCells(col, top, lower->GetBottomRow(), lower);
    RefillAndRetarget(lower);
    for (auto it = mColumns.begin(); it != mColumns.end(); ++it) {
        if (it->get() == upper) {
            mColumns.erase(it);
            break;
        }
    }
}

void PathExecution::Refill(ZorvekFallingChips* column) {
    // Only a column reaching row 0 gets new chips. The number missing is the rows spanned minus
    // the chips held, so a bottom row of 4 with 3 chips gives 2.
    if (column->GetTopRow() != 0) return;
    auto& chips = column->GetChips();
    const int32_t missing = column->GetBottomRow() - static_cast<int32_t>(chips.size()) + 1;
    if (missing <= 0) return;
    math::Vector3 start = mBoard->GetCellPosition(match3::CellCoord{column->GetColumn(), 0});
    // If the top chip has already risen above row 0, the new chips start from its height.
    if (!chips.empty()) start.y = std::min(start.y, AsChip(chips.front())->GetPosition().y);
    std::vector<match3::Chip*> fresh;
    // New chip k sits (missing - k) cells above the start, so with 2 missing they stand two cells
    // and one cell up. Creation stops at the first failure.
    for (int32_t k = 0; k < missing; ++k) {
        ZorvekChip* chip = nullptr;
        if (mBoard->CreateRandomChip(&chip) != QN_OK || !chip) break;
        chip->SetPosition(math::Vector3{start.x, start.y + mBoard->GetCellHeight() * static_cast<float>(k - missing),
                                        start.z});
        fresh.push_back(chip);
    }
    chips.insert(chips.begin(), fresh.begin(), fresh.end());
}

// Targets are assigned from the bottom: the last chip gets the bottom row, and each chip above it
// gets the next row up. The second argument grows by 0.04 for each chip below. With three chips
// and bottom row 6, they get rows 4, 5 and 6 with 0.18, 0.14 and 0.1.
void PathExecution::Retarget(ZorvekFallingChips* column) {
    const auto& chips = column->GetChips();
    const int32_t n = static_cast<int32_t>(chips.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t below = n - 1 - i;
        const int32_t row = column->GetBottomRow() - below;
        AsChip(chips[static_cast<std::size_t>(i)])
            ->StartFall(mBoard->GetCellPosition(match3::CellCoord{column->GetColumn(), row}),
                        0.1f + 0.04f * static_cast<float>(below));
    }
}

void PathExecution::RefillAndRetarget(ZorvekFallingChips* column) {
    Refill(column);
    Retarget(column);
}

// Unlinks the span's cells, then hands out the chips from the bottom row upwards. Chips that would
// go above row 0 are not placed.
void PathExecution::Land(ZorvekFallingChips* column) {
    const int32_t col = column->GetColumn();
    PointCells(col, column->GetTopRow(), column->GetBottomRow(), nullptr);
    const auto& chips = column->GetChips();
    int32_t row = column->GetBottomRow();
    for (auto it = chips.rbegin(); it != chips.rend() && row >= 0; ++it, --row)
        mBoard->GetCell(match3::CellCoord{col, row}).chip = *it;
}
