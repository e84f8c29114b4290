/*
 * Runs the game board on top of match3::Board. Load reads the chip and bonus pictures, the cell
 * size and the beam scenes, and Fill and CreateRandomChip make chips. A press on the hit area
 * starts a path, drags extend it and refresh the shape manager's figure preview. A release of a
 * long enough path awards figure bonuses and starts a PathExecution. Presses during an execution
 * or while blocked are held in mPendingPress and may resume once the last execution ends. OnUpdate
 * steps the arrows, executions, chips, shapes, glints, appear wave and shuffle wave in that order.
 */
#include "Game/Play/field/ZorvekBoard.h"

#include <algorithm>
#include <string>

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/MouseCapture.h"
#include "Game/Play/board/BoardHost.h"
#include "Game/Play/field/PathArrows.h"
#include "Game/Play/field/PathExecution.h"
#include "Game/Play/field/ZorvekChip.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

// Seconds of appear delay per diagonal: the chip at (2, 3) starts after 5 × 0.07 = 0.35 s.
constexpr float kDropInStep = 0.07f;

}  // namespace

// ---------------------------------------------------------------------------
// The board

ZorvekBoard::ZorvekBoard(SoundSink* sounds, EffectsSink* effects) : match3::Board(sounds), mEffects(effects) {
    // The hit area is a child of the board and reports its mouse events to the board as its
    // listener.
    layer::Layer::AddChild(&mHitArea);
    mHitArea.SetListener(static_cast<widget::WidgetHitTestListener*>(this));
    mShuffle.SetBoard(this);
}

ZorvekBoard::~ZorvekBoard() {
    for (layer::Layer* child : {static_cast<layer::Layer*>(&mChipsLayer), static_cast<layer::Layer*>(&mHitArea),
                                static_cast<layer::Layer*>(mArrows), static_cast<layer::Layer*>(&mShapeManager)}) {
        // Each child leaves its parent before anything is deleted; mArrows is null if Load never
        // created it, hence the check.
        if (child && child->GetParent()) child->GetParent()->RemoveChild(child);
    }
    delete mArrows;
    mArrows = nullptr;
    for (render::Image*& image : mColourImages) {
        if (image) image->Release();
        delete image;
        image = nullptr;
    }
    for (render::Image*& image : mBonusImages) {
        if (image) image->Release();
        delete image;
        image = nullptr;
    }
    mExecutions.clear();
    for (auto& scene : mBeamScenes) scene = resource::ResourcePtr<animation::AnimData>();
    // The chips' layers hang under the chips layer, which goes before the
    // base class would delete the chips.
    for (auto& chip : mChips) layer::Layer::RemoveFromParent(AsChip(chip.get()));
    mChips.clear();
}

QNResultEnum ZorvekBoard::LoadChipImage(file::ImageContainer* picture, const wchar_t* name, const wchar_t* centre,
                                        render::Image*& image, math::Vector3& offset) {
    if (!game::gRender) return QN_FAIL;
    if (!picture->GetImageInfo(name)) {
        QN_LOG_ERROR(L"No picture entry \"%s\"\n") % name;
        return QN_FAIL;
    }
    base::ImageInfo info;
    if (QNResultEnum r = game::gRender->CreateImage(name, picture, image, &info)) {
        image = nullptr;
        QN_LOG_ERROR(L"The board cannot make the picture \"%s\"\n") % name;
        return r;
    }
    const base::ImageInfo* marker = picture->GetImageInfo(centre);
    if (!marker) {
        QN_LOG_ERROR(L"No picture entry \"%s\"\n") % centre;
        return QN_FAIL;
    }
    const base::ImageInfo* entry = picture->GetImageInfo(name);
    const math::IntRect& rect = entry ? entry->rect : info.rect;
    // The offset is the picture's corner measured from its centre marker's corner: a chip at (100,
    // 50) with its marker at (130, 80) gives (−30, −30).
    offset =
        math::Vector3{static_cast<float>(rect.x - marker->rect.x), static_cast<float>(rect.y - marker->rect.y), 0.0f};
    return QN_OK;
}

QNResultEnum ZorvekBoard::Load(BoardHost* field, uint32_t cols, uint32_t rows, const std::vector<int32_t>& levelColours,
                               file::ImageContainer* interfacePicture) {
    mField = field;
    mGlintDelay = math::RandomRange(1.0f, 2.0f);
    mLevelColours = levelColours;
    if (mLevelColours.empty()) {
        QN_LOG_ERROR(L"The level has no chip colours\n");
        return QN_FAIL;
    }
    // Colours index the picture arrays at 1 to 4, so any other value is rejected here.
    for (int32_t colour : mLevelColours) {
        if (colour < 1 || colour > 4) {
            // As text: %d would print a negative colour as its 32-bit pattern.
            QN_LOG_ERROR(L"The level has a chip colour the board has no picture for: %s\n") % std::to_wstring(colour);
            return QN_FAIL;
        }
    }
    if (!interfacePicture) {
        QN_LOG_ERROR(L"The board has no interface picture\n");
        return QN_FAIL;
    }
    // Cell size divides by cols − 1 and rows − 1, so fewer than two of either would divide by
    // zero.
    if (cols < 2 || rows < 2) {
        QN_LOG_ERROR(L"The board needs at least two columns and two rows\n");
        return QN_FAIL;
    }

    static const wchar_t* const kColourNames[4][2] = {{L"field/chips/red_chip", L"field/chips/red_c"},
                                                      {L"field/chips/blue_chip", L"field/chips/blue_c"},
                                                      {L"field/chips/green_chip", L"field/chips/green_c"},
                                                      {L"field/chips/yellow_chip", L"field/chips/yellow_c"}};
    static const wchar_t* const kBonusNames[4][2] = {{L"field/bomb", L"field/bomb_c"},
                                                     {L"field/lightning", L"field/lightning_c"},
                                                     {L"field/chain_bomb", L"field/chain_bomb_c"},
                                                     {L"field/chain_light", L"field/chain_light_c"}};
    // Index 0 of the colour and bonus arrays is never loaded; colours and bonus types are indices
    // 1 to 4.
    for (int i = 0; i < 4; ++i) {
        if (QNResultEnum r = LoadChipImage(interfacePicture, kColourNames[i][0], kColourNames[i][1],
                                           mColourImages[i + 1], mColourOffsets[i + 1]))
            return r;
    }
    for (int i = 0; i < 4; ++i) {
        if (QNResultEnum r = LoadChipImage(interfacePicture, kBonusNames[i][0], kBonusNames[i][1], mBonusImages[i + 1],
                                           mBonusOffsets[i + 1]))
            return r;
    }

    const base::ImageInfo* first = interfacePicture->GetImageInfo(L"field/chips/l_t");
    const base::ImageInfo* last = interfacePicture->GetImageInfo(L"field/chips/r_b");
    if (!first || !last) {
        QN_LOG_ERROR(L"No picture entry \"%s\"\n") % (first ? L"field/chips/r_b" : L"field/chips/l_t");
        return QN_FAIL;
    }
    const math::Vector3 origin{static_cast<float>(first->rect.x), static_cast<float>(first->rect.y), 0.0f};
    // The markers stand for the first and last cell: markers 400 apart over 9 columns give cells
    // 400 / 8 = 50 wide.
    mCellWidth = static_cast<float>(last->rect.x - first->rect.x) / static_cast<float>(cols - 1);
    mCellHeight = static_cast<float>(last->rect.y - first->rect.y) / static_cast<float>(rows - 1);
    if (mCellWidth <= 0.0f || mCellHeight <= 0.0f) {
        QN_LOG_ERROR(
            L"The board's corner markers \"field/chips/l_t\" and \"field/chips/r_b\" are not top-left and "
            L"bottom-right\n");
        return QN_FAIL;
    }

    // The hit area starts one and a half cells before the first cell and spans cols + 2 by rows +
    // 2 cells. It thus covers the board plus a ring one cell wide, which PointToCell reports as −1
    // or cols and rows.
    mHitArea.SetPosition(math::Vector3{origin.x - 1.5f * mCellWidth, origin.y - 1.5f * mCellHeight, 0.0f});
    mHitArea.SetRect(
        math::Rect{0.0f, 0.0f, static_cast<float>(cols + 2) * mCellWidth, static_cast<float>(rows + 2) * mCellHeight});
    layer::Layer::AddChild(&mShapeManager);
    layer::Layer::AddChild(&mChipsLayer);

    if (QNResultEnum r = match3::Board::Init(cols, rows, origin, math::Vector3{mCellWidth, mCellHeight, 0.0f}))
        return r;
    mBonusArea.Init(this, field);
    if (QNResultEnum r = mShapeManager.Load(this, interfacePicture)) return r;

    render::Image* arrow = nullptr;
    if (!interfacePicture->GetImageInfo(L"field/arrow/arrow")) {
        QN_LOG_ERROR(L"No picture entry \"field/arrow/arrow\"\n");
        return QN_FAIL;
    }
    if (QNResultEnum r = game::gRender->CreateImage(L"field/arrow/arrow", interfacePicture, arrow, nullptr)) {
        QN_LOG_ERROR(L"The board cannot make the picture \"field/arrow/arrow\"\n");
        return r;
    }
    mArrows = new PathArrows();
    // cols × rows − 1 is the number of steps in a path that visits every cell.
    mArrows->Init(arrow, cols * rows - 1);
    layer::Layer::AddChild(mArrows);

    // Scenes 2 to 7 are stored at k − 2; GetBeamScene maps back the same way.
    for (int k = 2; k <= 7; ++k) {
        resource::ResourcePtr<animation::AnimData> scene;
        if (QNResultEnum r = LoadScene(L"data/scene/" + std::to_wstring(k) + L"_la.scn", scene)) return r;
        mBeamScenes[k - 2] = scene;
    }
    mShuffle.Reserve(static_cast<std::size_t>(cols) * rows);
    return QN_OK;
}

QNResultEnum ZorvekBoard::Fill() {
    for (int32_t col = 0; col < static_cast<int32_t>(GetCols()); ++col) {
        for (int32_t row = 0; row < static_cast<int32_t>(GetRows()); ++row) {
            ZorvekChip* chip = nullptr;
            if (QNResultEnum r = CreateRandomChip(&chip)) return r;
            match3::Cell& cell = GetCell(match3::CellCoord{col, row});
            chip->SetPosition(cell.position);
            // Every chip starts transparent at its cell's position.
            chip->SetOpacity(0.0f);
            cell.chip = chip;
        }
    }
    return QN_OK;
}

QNResultEnum ZorvekBoard::CreateRandomChip(ZorvekChip** out) {
    if (mLevelColours.empty()) return QN_FAIL;
    // Picks uniformly from the level's list, so a repeated colour is likelier: {1, 1, 2} gives
    // colour 1 two times in three.
    const int32_t colour = mLevelColours[math::RandomInt(static_cast<uint32_t>(mLevelColours.size()))];
    auto chip = std::make_unique<ZorvekChip>();
    if (QNResultEnum r = chip->InitColour(this, GetColourImage(colour), GetColourOffset(colour), colour)) return r;
    // The chip joins the chips layer, and its pointer is taken before ownership moves to the
    // board.
    mChipsLayer.AddChild(chip.get());
    ZorvekChip* made = chip.get();
    AdoptChip(std::move(chip));
    if (out) *out = made;
    return QN_OK;
}

void ZorvekBoard::OnPathCellAdded(int32_t col, int32_t row) {
    if (mArrows) mArrows->AddPoint(GetCell(match3::CellCoord{col, row}).position);
}

void ZorvekBoard::OnPathCellRemoved() {
    if (mArrows) mArrows->RemoveLastPoint();
}

render::Image* ZorvekBoard::GetColourImage(int32_t colour) const {
    return colour >= 1 && colour <= 4 ? mColourImages[colour] : nullptr;
}

math::Vector3 ZorvekBoard::GetColourOffset(int32_t colour) const {
    return colour >= 1 && colour <= 4 ? mColourOffsets[colour] : math::Vector3{0.0f, 0.0f, 0.0f};
}

const resource::ResourcePtr<animation::AnimData>& ZorvekBoard::GetBeamScene(int32_t scene) const {
    static const resource::ResourcePtr<animation::AnimData> none;
    // Outside 2 to 7 an empty handle is returned; it is static so the returned reference stays
    // valid.
    return scene >= 2 && scene <= 7 ? mBeamScenes[scene - 2] : none;
}

ZorvekChip* ZorvekBoard::ChipAt(const match3::CellCoord& cell) const {
    return IsInside(cell) ? AsChip(GetCell(cell).chip) : nullptr;
}

void ZorvekBoard::CollectBonusTargets(int32_t bonusType, const match3::CellCoord& cell, bool highlight,
                                      BonusTargets& targets) {
    mBonusArea.CollectTargets(bonusType, cell, targets);
    if (!highlight) return;
    const match3::Cell* source = &GetCell(cell);
    for (const BonusBlast& blast : targets.blasts) {
        for (const match3::CellCoord& target : blast.cells) {
            // Each target chip is marked with the source cell's address as key, the key
            // ClearBonusTargets removes by.
            if (ZorvekChip* chip = ChipAt(target)) chip->AddTargeter(GetCell(target).position, source);
        }
    }
}

void ZorvekBoard::ClearBonusTargets(const BonusTargets& targets) {
    if (targets.blasts.empty() || targets.blasts[0].cells.empty()) return;
    // The key removed is the address of the first blast's first cell; with no blast or an empty
    // first blast nothing is removed.
    const match3::Cell* source = &GetCell(targets.blasts[0].cells[0]);
    for (const BonusBlast& blast : targets.blasts) {
        for (const match3::CellCoord& target : blast.cells) {
            if (ZorvekChip* chip = ChipAt(target)) chip->RemoveTargeter(source);
        }
    }
}

bool ZorvekBoard::HasGroupOfThree() const {
    for (const auto& group : GetGroups())
        if (group->GetMembers().size() >= 3) return true;
    return false;
}

void ZorvekBoard::PlaceBonus(const match3::CellCoord& cell, int32_t bonusType, bool startNow) {
    ZorvekChip* chip = ChipAt(cell);
    // Empty cells and bonus types outside 1 to 4 are ignored.
    if (!chip || bonusType < 1 || bonusType > 4) return;
    chip->SetBonusAssigned(true);
    chip->SetTransitionStarted(false);
    chip->SetPendingBonus(mBonusImages[bonusType], mBonusOffsets[bonusType], bonusType);
    if (startNow) chip->StartTransition();
}

void ZorvekBoard::TriggerBonus(const match3::CellCoord& cell) {
    ZorvekChip* chip = ChipAt(cell);
    if (!chip) return;
    // Marks the bonus's targets; a chip that refuses is collected unmarked.
    static_cast<void>(chip->SetCollectable(cell));
    // A bonus set off on its own runs as a one-cell execution next to any others.
    auto execution = std::make_unique<PathExecution>();
    // Without its strip picture the bonus still goes off, undecorated.
    static_cast<void>(execution->Start(this, &cell, 1));
    mExecutions.push_back(std::move(execution));
}

void ZorvekBoard::PrepareShuffle() { mShuffle.Prepare(); }

void ZorvekBoard::DiscardPath() {
    // The chips lose their collectable state too, so a bonus on the dropped
    // path lets go of its targets.
    GetPath().Clear(true);
    // While a move runs the figure queue is that move's, whose figures leave
    // as its chips are taken; only the preview of a path being drawn goes.
    if (mExecutions.empty()) mShapeManager.ClearPreview();
    if (mArrows) mArrows->Clear();
}

void ZorvekBoard::SetBlocked(bool blocked) {
    mBlocked = blocked;
    // Blocking drops the current path with its arrows and, when no move runs, its preview.
    if (blocked) DiscardPath();
}

void ZorvekBoard::StartAppearWave() {
    // mAppearing stays set until OnUpdate finds no chip still appearing.
    mAppearing = true;
    for (int32_t col = 0; col < static_cast<int32_t>(GetCols()); ++col)
        for (int32_t row = 0; row < static_cast<int32_t>(GetRows()); ++row)
            if (ZorvekChip* chip = ChipAt(match3::CellCoord{col, row}))
                chip->StartAppear(static_cast<float>(col + row) * kDropInStep);
}

void ZorvekBoard::StopChipEffects() {
    for (auto& chip : mChips) AsChip(chip.get())->StopBonusEffect();
}

void ZorvekBoard::PlayCollectEffects(ZorvekChip* chip) {
    // A bonus chip only reports its type to the field. A coloured chip spawns its two crust
    // effects, the upper one in random mode. It then reports its colour, even one outside 1 to 4.
    if (chip->IsBonus()) {
        if (mField) mField->OnBonusCollected(chip->GetBonusType());
        return;
    }
    static const char* const kCrust[4][2] = {{"red_crust_a", "red_crust_b"},
                                             {"blue_crust_a", "blue_crust_b"},
                                             {"green_crust_a", "green_crust_b"},
                                             {"yellow_crust_a", "yellow_crust_b"}};
    const int32_t colour = chip->GetColour();
    if (colour >= 1 && colour <= 4 && mEffects) {
        // Effects are decoration: a missing one is a missing flourish.
        static_cast<void>(
            mEffects->Spawn(kCrust[colour - 1][0], EffectLayer::Lower, chip->GetPosition(), EffectOptions(), nullptr));
        EffectOptions random;
        random.randomMode = true;
        static_cast<void>(
            mEffects->Spawn(kCrust[colour - 1][1], EffectLayer::Upper, chip->GetPosition(), random, nullptr));
    }
    if (mField) mField->OnChipCollected(colour);
}

match3::CellCoord ZorvekBoard::PointToCell(const math::Vector3& point) const {
    // Before Load has sized the cells, every point maps off the board.
    if (mCellWidth <= 0.0f || mCellHeight <= 0.0f) return match3::CellCoord{-2, -2};
    // Truncated toward zero, so a point just left of or above the ring still
    // counts as the ring.
    auto index = [](float v, float size) {
        const float cells = v / size;
        // NaN fails both comparisons, so it and huge values map far off the board instead of
        // overflowing the integer cast.
        if (!(cells > -1.0e6f && cells < 1.0e6f)) return -1000000;
        // Subtracting one makes the first cell-width the ring, −1, and the next one column 0: with
        // cells 50 wide, v = 120 gives 2 − 1 = 1.
        return static_cast<int32_t>(cells) - 1;
    };
    return match3::CellCoord{index(point.x, mCellWidth), index(point.y, mCellHeight)};
}

QNResultEnum ZorvekBoard::OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) {
    // The press is captured only over a board cell, not over the ring.
    SetCaptureOnPress(IsInside(PointToCell(point)));
    return widget::WidgetHitTestListener::OnMouseDown(point, event);
}

QNResultEnum ZorvekBoard::GetMouseCapture(const math::Vector3& point, widget::MouseCapture* out) {
    if (out) out->Set(this, &mHitArea, point, false);
    return QN_OK;
}

QNResultEnum ZorvekBoard::OnWidgetMouseDown(const math::Vector3& point, int) {
    const match3::CellCoord cell = PointToCell(point);
    mPressedCell = cell;
    mCurrentCell = cell;
    // While a move runs or the board is blocked, the press is only remembered. UpdateExecutions
    // may resume it when the last execution ends.
    if (!mExecutions.empty() || mBlocked) {
        mPendingPress = true;
        return QN_OK;
    }
    if (IsInside(cell)) {
        // A path left over from a release that never came is dropped with
        // its notifications, so nothing keeps showing it.
        if (GetPathLength() > 0) DiscardPath();
        GetPath().Start(cell.col, cell.row);
    }
    return QN_OK;
}

QNResultEnum ZorvekBoard::OnWidgetMouseMove(const math::Vector3& point) {
    // Tracked even without a path, so a held press can resume towards where the pointer is now.
    mCurrentCell = PointToCell(point);
    return QN_OK;
}

QNResultEnum ZorvekBoard::OnCapturedMouseDrag(const widget::MouseCapture&, const math::Vector3& point) {
    const match3::CellCoord cell = PointToCell(point);
    // Ring cells pass this check and go on to DragTo; moves within the same cell do nothing.
    if (mBlocked || !IsInsideOrBorder(cell) || cell == mCurrentCell) return QN_OK;
    mCurrentCell = cell;
    // During a move only the current cell is tracked, for a held press to resume to.
    if (mExecutions.empty() && !mBlocked) {
        GetPath().DragTo(cell.col, cell.row);
        mShapeManager.DetectFigures(GetPathCells(), GetPathLength());
    }
    return QN_OK;
}

QNResultEnum ZorvekBoard::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                            int button) {
    if (QNResultEnum r = widget::WidgetListener::OnCapturedMouseUp(capture, point, button)) return r;
    mPendingPress = false;
    mSweepTimer = 0.0f;
    if (mBlocked) {
        // Nothing can come of a path on a blocked board: let go of it.
        if (GetPathLength() > 0) DiscardPath();
        return QN_OK;
    }
    // A release during a move changes nothing more; the held press was already cancelled above.
    if (!mExecutions.empty()) return QN_OK;
    const uint32_t length = GetPathLength();
    const bool valid = length >= match3::Path::kCollectableLength;
    if (valid) {
        // Bonuses are placed before the execution starts, from the queue DetectFigures built. That
        // queue is kept so OnChipTaken can launch its figures.
        mShapeManager.AwardBonuses(GetPathCells(), length);
        auto execution = std::make_unique<PathExecution>();
        // Without its strip picture the move still runs, undecorated.
        static_cast<void>(execution->Start(this, GetPathCells(), length));
        mExecutions.push_back(std::move(execution));
        if (mField) mField->OnMoveMade();
    }
    // A collected path's chips keep their collectable look until taken.
    GetPath().Clear(!valid);
    // Only an invalid path's preview shapes are deleted here.
    if (!valid) mShapeManager.ClearPreview();
    return QN_OK;
}

QNResultEnum ZorvekBoard::UpdateExecutions(float dt) {
    if (mExecutions.empty()) return QN_OK;
    // The sweep timer is held at zero through a move, so the idle sweep counts from the move's
    // end.
    mSweepTimer = 0.0f;
    // Indexing re-reads the size each pass. An execution appended during the loop, as TriggerBonus
    // appends one, is reached without invalid iterators.
    for (std::size_t i = 0; i < mExecutions.size(); ++i) mExecutions[i]->Update(dt);
    mExecutions.erase(std::remove_if(mExecutions.begin(), mExecutions.end(),
                                     [](const std::unique_ptr<PathExecution>& e) { return e->IsDone(); }),
                      mExecutions.end());
    if (!mExecutions.empty()) return QN_OK;

    // Once the last execution is gone, every chip's bonus-assigned and transition flags are
    // cleared and groups are rebuilt. The field then decides through mBlocked whether play goes
    // on.
    for (auto& chip : mChips) {
        AsChip(chip.get())->SetBonusAssigned(false);
        AsChip(chip.get())->SetTransitionStarted(false);
    }
    RebuildGroups();
    if (mField) {
        if (QNResultEnum r = mField->OnMoveFinished(&mBlocked)) return r;
    }
    if (mBlocked) {
        // The field stopped play (quests done, out of moves, a shuffle): a
        // held press is not resumed.
        mPendingPress = false;
        DiscardPath();
        return QN_OK;
    }
    // A held press resumes as a fresh path from the pressed cell, dragged straight to the
    // pointer's current cell, with its figure preview.
    if (mPendingPress && IsInside(mPressedCell)) {
        mPendingPress = false;
        if (GetPathLength() > 0) DiscardPath();
        GetPath().Start(mPressedCell.col, mPressedCell.row);
        if (mCurrentCell != mPressedCell) {
            GetPath().DragTo(mCurrentCell.col, mCurrentCell.row);
            mShapeManager.DetectFigures(GetPathCells(), GetPathLength());
        }
    }
    return QN_OK;
}

void ZorvekBoard::DeleteChip(std::size_t index) {
    auto* chip = AsChip(mChips[index].get());
    // The chip's layer leaves the chips layer before the board's entry for it is erased.
    layer::Layer::RemoveFromParent(chip);
    mChips.erase(mChips.begin() + static_cast<std::ptrdiff_t>(index));
}

QNResultEnum ZorvekBoard::UpdateChips(float dt) {
    for (std::size_t i = 0; i < mChips.size();) {
        ZorvekChip* chip = AsChip(mChips[i].get());
        if (QNResultEnum r = chip->Update(dt)) return r;
        // A chip finished collecting is erased, and i stays put because the next chip shifts into
        // it. A failing chip update stops the remaining updates for this frame.
        if (chip->IsCollectFinished())
            DeleteChip(i);
        else
            ++i;
    }
    return QN_OK;
}

void ZorvekBoard::UpdateGlints(float dt) {
    // Glints only play while the board is idle.
    if (!mExecutions.empty() || mPaused || !mShuffle.IsFinished() || mAppearing) return;
    const int32_t cols = static_cast<int32_t>(GetCols());
    const int32_t rows = static_cast<int32_t>(GetRows());
    // A random cell glints every 1 to 2 seconds.
    if (math::StepTowards(mGlintDelay, dt, 0.0f)) {
        mGlintDelay = math::RandomRange(1.0f, 2.0f);
        const int32_t col = static_cast<int32_t>(math::RandomInt(static_cast<uint32_t>(cols)));
        const int32_t row = static_cast<int32_t>(math::RandomInt(static_cast<uint32_t>(rows)));
        if (ZorvekChip* chip = ChipAt(match3::CellCoord{col, row})) chip->PlayGlintAfter(0.0f, false);
    }
    // The sweep waits while the pointer is captured, and its timer keeps its count until then.
    if (IsCaptured()) return;
    mSweepTimer += dt;
    if (mSweepTimer <= mSweepThreshold) return;
    mSweepTimer = 0.0f;
    mSweepThreshold = math::RandomRange(5.0f, 10.0f);
    // The low two bits pick one of four sweep patterns.
    const uint32_t pattern = math::RandomHash(++math::RandomSeed()) & 3u;
    for (int32_t col = 0; col < cols; ++col) {
        for (int32_t row = 0; row < rows; ++row) {
            int32_t d = 0;
            // d is the diagonal distance from the pattern's corner, at 0.1 s per step. Pattern 0
            // starts at (0, 0), 1 at (cols − 1, 0), 2 at (0, rows − 1) and 3 at (cols − 1, rows −
            // 1). On an 8 × 8 board, pattern 3 gives cell (0, 0) d = 14, a 1.4 s delay.
            switch (pattern) {
                case 0:
                    d = col + row;
                    break;
                case 1:
                    d = cols - col - 1 + row;
                    break;
                case 2:
                    d = rows - row - 1 + col;
                    break;
                default:
                    d = rows - row - col - 2 + cols;
                    break;
            }
            if (ZorvekChip* chip = ChipAt(match3::CellCoord{col, row}))
                chip->PlayGlintAfter(0.1f * static_cast<float>(d), true);
        }
    }
}

QNResultEnum ZorvekBoard::OnUpdate(float dt) {
    // A frozen board does not advance at all.
    if (mFrozen) return QN_OK;
    if (mArrows) mArrows->Update(dt);
    // Executions update before the chips, and the figure shapes and glints after them.
    if (QNResultEnum r = UpdateExecutions(dt)) return r;
    if (QNResultEnum r = UpdateChips(dt)) return r;
    mShapeManager.Update(dt);
    UpdateGlints(dt);
    if (mAppearing) {
        bool running = false;
        for (const auto& chip : mChips) running = running || AsChip(chip.get())->IsAppearing();
        // The start text shows once, when the last chip finishes appearing.
        if (!running) {
            mAppearing = false;
            if (mField) mField->ShowStartText();
        }
    }
    if (!mShuffle.IsFinished()) {
        mShuffle.Step(dt);
        if (mShuffle.IsFinished()) {
            // The field looks for a path on the new colours.
            RebuildGroups();
            if (mField) mField->OnShuffleDone();
        }
    }
    return QN_OK;
}
