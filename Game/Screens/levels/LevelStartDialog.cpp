/*
 * Runs the dialog shown before a level starts. The constructor opens the picture and copies the
 * level's quests. Init lays out the title, description, quest heading and the menu, start and
 * upgrade buttons, then MakeCells builds one quest cell per entrance with its own layer and
 * counter animators. Those animators are enabled in OnShown and run in OnUpdate; once every one is
 * idle, the sparkle on the start button plays. Clicks return to the map or the main menu, start
 * the level or open the upgrade shop.
 */
#include "Game/Screens/levels/LevelStartDialog.h"

#include <cassert>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/Tweens.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/dialogs/EffectLayers.h"
#include "Game/Screens/dialogs/PictureLayers.h"

namespace {

using Place = CellPositions::Place;
// Short names for the places in the quest well that the choreography moves cells between.
constexpr Place E = CellPositions::kEnd, M = CellPositions::kMiddle, T1 = CellPositions::kThird,
                Q1 = CellPositions::kQuarter, T2 = CellPositions::kTwoThirds, Q3 = CellPositions::kThreeQuarters;

}  // namespace

LevelStartDialog::LevelStartDialog(int level) : mLevel(level) {
    SetName("LevelStartDialog");
    // A missing picture is logged there; each piece Init asks of it is then logged missing.
    static_cast<void>(OpenPsd(L"data/gui/start_end", this, nullptr, nullptr, true));
    // A level with no row keeps an empty quest list and so gets no cells.
    if (const LevelConfig* row = game::gConfig ? game::gConfig->FindLevel(level) : nullptr) mQuests = row->quests;
    mStartEffect = screens::MakeEffect("btn_ef_0", 1);
}

LevelStartDialog::~LevelStartDialog() {
    // The animators and counters were made on the cells' layers, so they are released before the
    // cells.
    mCounters.clear();
    mAnimators.clear();
    mCells.clear();
    mStartEffect.reset();
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
}

std::wstring LevelStartDialog::DescriptionKey(int level) {
    // Both numbers count from 1: with 20 levels a cluster, level 23 gives Level_2_4_Description.
    return L"Level_" + std::to_wstring(level / GameProfile::kClusterSize + 1) + L"_" +
           std::to_wstring(level % GameProfile::kClusterSize + 1) + L"_Description";
}

const CellChoreography& LevelStartDialog::Choreography() {
    // clang-format off
    static const CellChoreography kTable = {
        // One quest.
        {{{{"phase_1", E, M, 0.0f}}, 0.0f, 0.3f}},
        // Two quests.
        {{{{"phase_1", E, M, 0.0f}, {"phase_2", M, T1, 0.8f}}, 0.0f, 0.3f},
         {{{"phase_1", E, T2, 1.0f}}, 1.0f, 1.5f}},
        // Three quests.
        {{{{"phase_1", E, M, 0.0f}, {"phase_2", M, T1, 0.8f}, {"phase_2", T1, Q1, 0.8f}}, 0.0f, 0.3f},
         {{{"phase_1", E, T2, 0.8f}, {"phase_2", T2, M, 0.8f}}, 0.8f, 1.5f},
         {{{"phase_1", E, Q3, 1.8f}}, 1.8f, 1.9f}},
    };
    // clang-format on
    return kTable;
}

QNResultEnum LevelStartDialog::Init() {
    screens::PictureLayers images(this);
    images.Add(L"back");
    layer::Layer* title = images.Add(L"title");
    layer::Layer* tale = images.Add(L"start/tale");
    layer::Layer* quests = images.Add(L"start/quests");

    // Each text at the middle of its image.
    const math::Vector3 titleMiddle = images.CentreWithin(L"title", L"title");
    mTitleText = images.CenteredText(title, GetGuiText(L"LevelTitle") + L" " + LevelConfig::Label(mLevel),
                                     game::FONT_LARGE, titleMiddle.x, titleMiddle.y, 0.0f);
    const math::Vector3 taleMiddle = images.CentreWithin(L"start/tale", L"start/tale");
    mDescriptionText = images.CenteredText(tale, GetGuiText(DescriptionKey(mLevel)), game::FONT_MEDIUM, taleMiddle.x,
                                           taleMiddle.y, static_cast<float>(images.RectOf(L"start/level_txt").width));
    const math::IntRect questsRect = images.RectOf(L"start/quests");
    const math::Vector3 heading = images.CentreWithin(L"start/level_quest", L"start/quests");
    mQuestsHeading = images.CenteredText(quests, GetGuiText(L"LevelQuests"), game::FONT_MEDIUM, heading.x, heading.y,
                                         static_cast<float>(questsRect.width));

    mMenu = images.Button(L"start/menu/in", L"start/menu/ac", L"start/menu/sh", this);
    mStart = images.Button(L"start/done/in", L"start/done/ac", L"start/done/sh", this);
    // The shop has nothing to offer before the first level is won.
    if (game::gProfile && game::gProfile->GetLevelCount() > 0) {
        mUpgrades = images.Button(L"start/upgrades/in", L"start/upgrades/ac", L"start/upgrades/sh", this);
        if (mUpgrades) {
            // The caption is the button's child, so its point is the upgrades place's centre taken
            // against the button's own position.
            const math::Vector3 at = images.CentreOf(L"start/upgrades") - mUpgrades->gui::GameControl::GetPosition();
            mUpgradesCaption =
                images.CenteredText(mUpgrades, GetGuiText(L"LevelSelectUpgrades"), game::FONT_MEDIUM, at.x, at.y, 0.0f);
        }
    }

    // The sparkle plays at the start button's centre.
    if (mStartEffect && mStart) mStart->gui::GameControl::AddChild(mStartEffect.get());

    MakeCells();
    return QN_OK;
}

void LevelStartDialog::MakeCells() {
    file::ImageContainer* picture = GetPicture();
    const base::ImageInfo* well = picture ? picture->GetImageInfo(L"start/quests") : nullptr;
    const base::ImageInfo* cell = picture ? picture->GetImageInfo(L"start/cell") : nullptr;
    // Without both entries, mPositions keeps its earlier value.
    if (well && cell) mPositions = CellPositions::FromWell(well->rect.x, well->rect.width, cell->rect.width);
    // One entrance per cell; cell i shows quest i, and the three vectors stay aligned by index.
    const std::vector<CellEntrance>& entrances = EntrancesFor(Choreography(), mQuests.size());
    for (std::size_t i = 0; i < entrances.size(); ++i) {
        const LevelQuest& quest = mQuests[i];
        auto made = std::make_unique<QuestCell>(GetLayer(), quest.kind, quest.required);
        auto animator = std::make_unique<LayerAnimator>(made->GetCellLayer().layer);
        auto counter = std::make_unique<CounterAnimator>(made->GetCountText().layer);
        // The quest's required amount is passed in for the counter.
        StageEntrance(entrances[i], mPositions, static_cast<float>(quest.required), *animator, *counter);
        mCells.push_back(std::move(made));
        mAnimators.push_back(std::move(animator));
        mCounters.push_back(std::move(counter));
    }
}

QNResultEnum LevelStartDialog::OnShown() {
    // The base's result is returned, but the animators start even when it failed.
    const QNResultEnum r = ZorvekDialog::OnShown();
    for (auto& animator : mAnimators) animator->Enable();
    for (auto& counter : mCounters) counter->Enable();
    return r;
}

bool LevelStartDialog::IsStartEffectPlaying() const { return screens::IsEffectPlaying(mStartEffect.get()); }

QNResultEnum LevelStartDialog::OnUpdate(float dt) {
    bool settled = true;
    for (auto& animator : mAnimators) {
        animator->Update(dt);
        // Any animator still busy keeps settled false. With no quests every check passes, and the
        // sparkle starts on the first update.
        settled = settled && animator->IsIdle();
    }
    for (auto& counter : mCounters) {
        counter->Update(dt);
        settled = settled && counter->IsIdle();
    }
    if (settled) screens::PlayEffect(mStartEffect.get());
    // The effect advances on every update, whether or not it was just started.
    screens::AdvanceEffect(mStartEffect.get(), dt);
    return QN_OK;
}

QNResultEnum LevelStartDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    DialogRoutes* routes = game::gDialogRoutes;
    if (button == static_cast<widget::Button*>(mMenu)) {
        // Over the menu the level map takes this dialog's place; over a
        // level the menu comes back once this dialog has gone.
        if (game::gMainMenuCurrent)
            return routes ? routes->OpenLevelSelect(this) : game::Unrouted(L"open the level map");
        mBackToMenu = true;
        return Close(true);
    }
    if (button == static_cast<widget::Button*>(mStart)) {
        // Closing comes first; if it fails, the level is not started.
        if (QNResultEnum r = Close(true)) return r;
        ScreenRoutes* moves = game::gScreenRoutes;
        return moves ? moves->StartLevel(mLevel) : game::Unrouted(L"start a level");
    }
    // mUpgrades is null before the first win, so it is tested before the comparison.
    if (mUpgrades && button == static_cast<widget::Button*>(mUpgrades)) {
        return routes ? routes->OpenUpgradesForLevel(mLevel, this) : game::Unrouted(L"open the upgrade shop");
    }
    return QN_OK;
}

QNResultEnum LevelStartDialog::OnHidden() {
    if (QNResultEnum r = ZorvekDialog::OnHidden()) return r;
    // Set only by the menu button when no main menu was current; cleared so the move happens once.
    if (!mBackToMenu) return QN_OK;
    mBackToMenu = false;
    // The menu runs the play road at once, which opens the level map.
    ScreenRoutes* moves = game::gScreenRoutes;
    return moves ? moves->ShowMainMenu(true, true) : game::Unrouted(L"show the main menu");
}
