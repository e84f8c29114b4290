/*
 * Checks the level start dialog opened through LevelDialogsFixture. It covers the level's title
 * and description, the arithmetic of the cell places, how the quest cells enter and settle, the
 * quest icons, the timing of the start sparkle and how the dialog behaves without it, when the
 * upgrades button appears, and the routing of the start and menu buttons. Tests set quests with
 * SetLevels, open a dialog with OpenStart, advance time in seconds with Run, and close everything
 * between cases. Some tests swap process-wide state, such as gScreenRoutes, gMainMenuCurrent or
 * the particle singleton, and set it back afterwards.
 */
#include "Game/Screens/levels/LevelStartDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "LevelDialogsFixture.h"

namespace {

using screenstest::LevelDialogsFixture;
using Place = CellPositions::Place;

// Where the cells rest in the fixture's picture: the well from x 222, 580
// wide, cells 80 wide.
constexpr float kEnd = 722, kMiddle = 472, kThird = 375, kQuarter = 327, kTwoThirds = 568, kThreeQuarters = 617;

class LevelStartDialogTest : public LevelDialogsFixture {
protected:
    // Returns the shown dialog, or null if it could not be shown.
    LevelStartDialog* OpenStart(int level) { return Show(new LevelStartDialog(level)); }
    void CloseAll() { static_cast<void>(manager.RemoveAllFrames(true, true)); }
    // The image layer of cell i. The caller must keep i below the cell count.
    static layer::ImageLayer* CellOf(LevelStartDialog* dialog, std::size_t i) {
        return dialog->GetCells()[i]->GetCellLayer().layer;
    }
};

TEST_F(LevelStartDialogTest, TheTitleAndDescriptionNameTheLevelByClusterAndNumber) {
    const struct {
        int level;
        const wchar_t* title;
        const wchar_t* description;
    } cases[] = {{0, L"Level 1-1", L"[Level_1_1_Description]"},
                 {25, L"Level 2-6", L"[Level_2_6_Description]"},
                 {159, L"Level 8-20", L"[Level_8_20_Description]"}};
    // The cluster is level / 20 + 1 and the number is level % 20 + 1. For example, 25 gives 2-6
    // and 159 gives 8-20. The same pair names the description.
    for (const auto& c : cases) {
        LevelStartDialog* dialog = OpenStart(c.level);
        ASSERT_NE(dialog, nullptr) << c.level;
        ASSERT_NE(dialog->GetTitleText(), nullptr);
        EXPECT_EQ(dialog->GetTitleText()->GetText(), c.title) << c.level;
        ASSERT_NE(dialog->GetDescriptionText(), nullptr);
        EXPECT_EQ(dialog->GetDescriptionText()->GetText(), c.description) << c.level;
        // Wrapped at the description's place, within the plate.
        EXPECT_FLOAT_EQ(dialog->GetDescriptionText()->GetLayout().widthLimit, 540.0f);
        CloseAll();
    }
}

TEST_F(LevelStartDialogTest, CellPlacesAreTruncatedToWholeUnits) {
    const struct {
        int wellX, wellWidth, cellWidth;
        float expected[CellPositions::kPlaceCount];
    } cases[] = {{222, 580, 80, {722, 472, 375, 327, 568, 617}},
                 // Every division leaves a remainder here.
                 {10, 101, 31, {80, 45, 28, 20, 62, 70}}};
    // In the second case, the quarter place is 10 + 101/4 − 31/2 with each quotient truncated: 10
    // + 25 − 15 = 20, where exact division would give 19.75. The end place is 10 + 101 − 31 = 80.
    for (const auto& c : cases) {
        const CellPositions positions = CellPositions::FromWell(c.wellX, c.wellWidth, c.cellWidth);
        for (int p = 0; p < CellPositions::kPlaceCount; ++p)
            EXPECT_EQ(positions.At(static_cast<Place>(p)), c.expected[p]) << c.wellWidth << " place " << p;
    }
}

TEST_F(LevelStartDialogTest, CellsEnterFromTheRightInvisibleAndRestAtTheirPlaces) {
    const struct {
        std::vector<LevelQuest> quests;
        std::vector<float> rest;
    } cases[] = {{{{1, 25}}, {kMiddle}},
                 {{{1, 25}, {7, 3}}, {kThird, kTwoThirds}},
                 {{{1, 25}, {7, 3}, {11, 2}}, {kQuarter, kMiddle, kThreeQuarters}}};
    // One cell rests at the middle. Two rest at a third and two thirds. Three rest at a quarter,
    // the middle and three quarters.
    for (const auto& c : cases) {
        SetLevels({c.quests});
        LevelStartDialog* dialog = OpenStart(0);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetCells().size(), c.quests.size());
        // A short run, early in the entry, while the last cell has not yet started moving.
        Run(0.05f);
        // The last cell waits at the right end, unseen, unless it is the
        // only one.
        if (c.quests.size() > 1) {
            EXPECT_FLOAT_EQ(CellOf(dialog, c.quests.size() - 1)->GetPosition().x, kEnd);
            EXPECT_FLOAT_EQ(CellOf(dialog, c.quests.size() - 1)->GetOpacity(), 0.0f);
        }
        // Long enough for every cell to settle, in all three cases.
        Run(3.0f);
        for (std::size_t i = 0; i < c.quests.size(); ++i) {
            EXPECT_FLOAT_EQ(CellOf(dialog, i)->GetPosition().x, c.rest[i]) << c.quests.size() << " quests, cell " << i;
            EXPECT_FLOAT_EQ(CellOf(dialog, i)->GetOpacity(), 1.0f);
            // Each cell's count shows its quest's required number.
            EXPECT_EQ(dialog->GetCells()[i]->GetCountText().layer->GetText(), std::to_wstring(c.quests[i].required));
        }
        CloseAll();
    }
}

TEST_F(LevelStartDialogTest, EveryQuestKindShowsItsIconInItsCell) {
    // Every kind from 0 to 17, with one to three cells each. Kind 17 has no icon in the fixture.
    for (int kind = 0; kind <= 17; ++kind) {
        for (std::size_t count = 1; count <= 3; ++count) {
            SetLevels({std::vector<LevelQuest>(count, LevelQuest{kind, 4})});
            LevelStartDialog* dialog = OpenStart(0);
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->GetCells().size(), count);
            for (const auto& cell : dialog->GetCells()) {
                layer::ImageLayer* icon = cell->GetIcon().layer;
                if (kind == 17) {
                    EXPECT_EQ(icon, nullptr) << "a kind without icon";
                    continue;
                }
                ASSERT_NE(icon, nullptr) << kind;
                // At its place in the icons' picture, within the cell.
                EXPECT_EQ(icon->GetParent(), cell->GetCellLayer().layer) << kind;
                // In the fixture's icon picture, kind k sits at (k, 2k) and is 20 + k wide, so a
                // wrong kind lookup changes these numbers.
                EXPECT_FLOAT_EQ(icon->GetPosition().x, static_cast<float>(kind)) << kind;
                EXPECT_FLOAT_EQ(icon->GetPosition().y, static_cast<float>(2 * kind)) << kind;
                EXPECT_EQ(cell->GetIcon().info->rect.width, 20 + kind) << kind;
                // The count stands in the lower part of the 80 x 120 tile.
                EXPECT_FLOAT_EQ(cell->GetCountText().layer->GetPosition().x, 40.0f);
                EXPECT_FLOAT_EQ(cell->GetCountText().layer->GetPosition().y, 90.0f);
            }
            CloseAll();
        }
    }
}

TEST_F(LevelStartDialogTest, TheStartSparkleWaitsUntilEveryCellHasSettled) {
    const struct {
        std::vector<LevelQuest> quests;
        float stillAt;    // not playing yet (none: playing from the first update)
        float playingBy;  // seconds
    } cases[] = {{{}, -1.0f, 0.05f}, {{{1, 25}}, 0.65f, 0.9f}, {{{1, 25}, {7, 3}, {11, 2}}, 2.35f, 2.7f}};
    for (const auto& c : cases) {
        SetLevels({c.quests});
        LevelStartDialog* dialog = OpenStart(0);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetStartEffect(), nullptr);
        // At the start button's centre.
        EXPECT_EQ(dialog->GetStartEffect()->GetParent(), static_cast<layer::Layer*>(dialog->GetStartButton()));
        if (c.stillAt >= 0.0f) {
            Run(c.stillAt);
            EXPECT_FALSE(dialog->IsStartEffectPlaying()) << c.quests.size() << " quests at " << c.stillAt;
        }
        // Runs only the remaining time, so the total elapsed equals playingBy.
        Run(c.playingBy - std::max(c.stillAt, 0.0f));
        EXPECT_TRUE(dialog->IsStartEffectPlaying()) << c.quests.size() << " quests by " << c.playingBy;
        CloseAll();
    }
}

TEST_F(LevelStartDialogTest, WithoutItsEffectTheDialogStillPlaysThrough) {
    // Deleted by the fixture's registry.
    auto* empty = new render::ParticleSystem(registry);
    const struct {
        const char* name;
        render::ParticleSystem* system;
    } cases[] = {{"no particle system", nullptr}, {"a particle file without the effect", empty}};
    for (const auto& c : cases) {
        base::SetSingletonInstance(c.system);
        SetLevels({{{1, 25}, {7, 3}}});
        LevelStartDialog* dialog = OpenStart(0);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->GetStartEffect(), nullptr) << c.name;
        Run(3.0f);
        EXPECT_FALSE(dialog->IsStartEffectPlaying());
        // Even without the sparkle, start still routes to the level.
        ASSERT_EQ(dialog->GetStartButton()->Click(), QN_OK) << c.name;
        EXPECT_EQ(routes.moves.back(), "start 0") << c.name;
        CloseAll();
    }
    base::SetSingletonInstance(particles);
}

TEST_F(LevelStartDialogTest, TheShopIsOfferedOnceThePlayerHasStars) {
    LevelStartDialog* dialog = OpenStart(3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetUpgradesButton(), nullptr) << "no stars yet";
    CloseAll();

    profile->SetLevelStars(0, 1);
    dialog = OpenStart(3);
    ASSERT_NE(dialog, nullptr);
    ZorvekButton* upgrades = dialog->GetUpgradesButton();
    ASSERT_NE(upgrades, nullptr);
    layer::TextLayer* caption = dialog->GetUpgradesCaption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), L"[LevelSelectUpgrades]");
    // On the button, at the centre of the caption's place (725, 630); the
    // button stands at the centre of its faces (724, 640).
    EXPECT_EQ(caption->GetParent(), static_cast<layer::Layer*>(upgrades));
    EXPECT_EQ(upgrades->gui::GameControl::GetChildren().back(), caption) << "drawn over the faces";
    EXPECT_FLOAT_EQ(caption->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(caption->GetPosition().y, -10.0f);
    EXPECT_FALSE(caption->IsHitTestable());
}

TEST_F(LevelStartDialogTest, StartClosesTheDialogBeforeTheLevelBegins) {
    LevelStartDialog* dialog = OpenStart(25);
    ASSERT_NE(dialog, nullptr);
    Run(0.1f);
    bool closedFirst = false;
    // Records whether the dialog is already disabled at the moment the level start is asked for,
    // then passes the call on to the recording routes.
    struct Watch : support::RecordingScreenRoutes {
        std::function<void()> onStart;
        QNResultEnum StartLevel(int level) override {
            onStart();
            return RecordingScreenRoutes::StartLevel(level);
        }
    } watch;
    watch.onStart = [&] { closedFirst = dialog->IsOwnDisabled(); };
    game::gScreenRoutes = &watch;
    ASSERT_EQ(dialog->GetStartButton()->Click(), QN_OK);
    EXPECT_EQ(watch.moves, std::vector<std::string>{"start 25"});
    EXPECT_TRUE(closedFirst);
    Run(0.1f);
    EXPECT_EQ(Top<LevelStartDialog>(), nullptr) << "gone";
    game::gScreenRoutes = &routes;
}

TEST_F(LevelStartDialogTest, TheMenuButtonGoesBackToTheMenuOnlyFromALevel) {
    const struct {
        const char* name;
        bool menuCurrent;
        std::vector<std::string> moves;
    } cases[] = {{"over a level", false, {"menu play active"}},
                 // The level map takes the dialog's place instead.
                 {"over the main menu", true, {}}};
    for (const auto& c : cases) {
        routes.moves.clear();
        game::gMainMenuCurrent = c.menuCurrent;
        LevelStartDialog* dialog = OpenStart(4);
        ASSERT_NE(dialog, nullptr);
        static_cast<void>(dialog->GetMenuButton()->Click());
        Run(0.1f);
        EXPECT_EQ(routes.moves, c.moves) << c.name;
        CloseAll();
    }
}

TEST_F(LevelStartDialogTest, WithoutRoutesStartIsRefusedAndNothingBreaks) {
    // With no routes at all, the start click must return an error. The following run checks that
    // updates still go through.
    game::gScreenRoutes = nullptr;
    LevelStartDialog* dialog = OpenStart(2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->GetStartButton()->Click(), QN_OK);
    Run(0.1f);
}

}  // namespace
