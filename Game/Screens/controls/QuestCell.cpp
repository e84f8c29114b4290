/*
 * Builds the quest tiles of the start and summary dialogs and plans how they enter. A cell opens
 * its own "data/gui/start_end" picture, makes the tile under the parent, hangs the kind's icon and
 * a centred count text on it, and starts it transparent. The icons come from one picture held in a
 * global, opened on first use and freed by ReleaseQuestIcons. FromWell turns the well into resting
 * x places, EntrancesFor picks the plan for a cell count, and StageEntrance queues that plan on
 * the animators a dialog updates.
 */
#include "Game/Screens/controls/QuestCell.h"
#include "Game/Play/ui/DestroyLayerPairs.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DrawTextParam.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/controls/Tweens.h"

namespace {

const wchar_t* const kIconsPicture = L"data/gui/quest_icons";
const wchar_t* const kCellPicture = L"data/gui/start_end";

constexpr float kMoveTime = 0.3f;
constexpr float kFadeTime = 0.3f;
constexpr float kCountTime = 0.5f;

// Kept as a plain pointer: at exit it may outlive the file system it came
// from, and is then simply not closed.
file::ImageContainer* gQuestIcons = nullptr;

// A failed open leaves the global null, so every later call tries again and logs again.
file::ImageContainer* QuestIcons() {
    if (!gQuestIcons) {
        gQuestIcons = file::FileManager::Instance()->OpenImageContainer(kIconsPicture);
        if (!gQuestIcons) QN_LOG_ERROR(L"No picture \"%s\"\n") % kIconsPicture;
    }
    return gQuestIcons;
}

}  // namespace

// A kind without an entry, or a missing picture, gives an empty pair; the null parent leaves the
// icon added nowhere.
BuiltLayer<layer::ImageLayer> GetQuestIcon(int kind) {
    const wchar_t* entry = QuestIconEntry(kind);
    if (!entry) return {};
    file::ImageContainer* icons = QuestIcons();
    if (!icons) return {};
    return CreateImageLayer(icons, entry, nullptr);
}

void ReleaseQuestIcons() {
    // Nulled so that the next QuestIcons call opens the picture afresh.
    delete gQuestIcons;
    gQuestIcons = nullptr;
}

QuestCell::QuestCell(layer::Layer* parent, int kind, int count) : QuestCell(parent, L"start/cell", kind, count) {}

QuestCell::QuestCell(layer::Layer* parent, const std::wstring& entry, int kind, int count)
    : mPicture(file::FileManager::Instance()->OpenImageContainer(kCellPicture)),
      mParent(parent),
      mEntry(entry),
      mTarget(count) {
    if (!mPicture) QN_LOG_ERROR(L"No picture \"%s\"\n") % kCellPicture;
    mCell = CreateImageLayer(mPicture.get(), mEntry, mParent);
    mCell.layer->SetHitTestable(false);

    mIcon = GetQuestIcon(kind);
    if (mIcon.layer) {
        mIcon.layer->SetHitTestable(false);
        mCell.layer->AddChild(mIcon.layer);
    }

    // The count stands in the lower part of the tile; made even without a
    // font, so the counter always has somewhere to write.
    mCount.layer = new layer::TextLayer(game::PublishedFont(game::FONT_MEDIUM), L"");
    // The count carries a copy of the tile's description.
    mCount.info = std::make_unique<base::ImageInfo>(*mCell.info);
    mCount.layer->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    mCount.layer->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    mCount.layer->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    mCount.layer->SetHitTestable(false);
    const math::IntRect& rect = mCell.info->rect;
    // For an 80 by 64 tile the count centres at (40, 48) within it.
    mCount.layer->SetX(static_cast<float>(rect.width) / 2.0f);
    mCount.layer->SetY(static_cast<float>(rect.height) * 3.0f / 4.0f);
    mCell.layer->AddChild(mCount.layer);

    // The dialog fades it in.
    mCell.layer->SetOpacity(0.0f);
}

// Children go before the tile they hang on.
QuestCell::~QuestCell() {
    DestroyLayer(mCount.layer);
    DestroyLayer(mIcon.layer);
    DestroyLayer(mCell.layer);
}

// Integer steps come before the float conversion: with well x 100, width 300 and cell 60, end is
// 340, middle 220, third 170, quarter 145, two thirds 270 and three quarters 295; all but end and
// middle are left edges of a cell centred at that fraction.
CellPositions CellPositions::FromWell(int wellX, int wellWidth, int cellWidth) {
    CellPositions positions;
    const int qx = wellX, qw = wellWidth, cw = cellWidth;
    positions.x[kEnd] = static_cast<float>(qx + qw - cw);
    positions.x[kMiddle] = static_cast<float>(qx + (qw - cw) / 2);
    positions.x[kThird] = static_cast<float>(qx + qw / 3 - cw / 2);
    positions.x[kQuarter] = static_cast<float>(qx + qw / 4 - cw / 2);
    positions.x[kTwoThirds] = static_cast<float>(qx + 2 * qw / 3 - cw / 2);
    positions.x[kThreeQuarters] = static_cast<float>(qx + 3 * qw / 4 - cw / 2);
    return positions;
}

const std::vector<CellEntrance>& EntrancesFor(const CellChoreography& choreography, std::size_t count) {
    static const std::vector<CellEntrance> kNone;
    // Count n takes entry n - 1; a count out of range gets a static empty list, so the reference
    // stays valid.
    if (count == 0 || count > choreography.size()) return kNone;
    return choreography[count - 1];
}

void StageEntrance(const CellEntrance& entrance, const CellPositions& positions, float target, LayerAnimator& animator,
                   CounterAnimator& counter) {
    // Only the front of the x queue steps, so the moves play in turn and each delay counts from
    // the end of the move before.
    for (const CellEntrance::Move& move : entrance.moves) {
        animator.PushX(
            new Animation(move.curve, positions.At(move.from), positions.At(move.to), kMoveTime, move.delay));
    }
    // The fade has its own queue and runs alongside the moves.
    animator.PushOpacity(new Animation("phase_2", 0.0f, 1.0f, kFadeTime, entrance.fadeDelay));
    counter.SetAnimation(new Animation("phase_2", 0.0f, target, kCountTime, entrance.countDelay));
}
