/*
 * Checks the level map dialog through a RecordingMap that the fixture's manager shows. It covers
 * which cluster the map opens on, how the locks, stars, labels and counts follow the profile, and
 * where the buttons are placed. It also covers clicks on open and locked levels, paging with the
 * arrows, the chapter and veil fades, and the upgrades button. Each test first sets up the profile
 * with Reset, Complete, SetLevelStars or SetLastCluster, then opens the map, runs updates and
 * clicks at button centres, and finally reads the map's state. Tests with case tables call
 * CloseAll after each case, so every case starts from a fresh map.
 */
#include "Game/Screens/levels/LevelSelectDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/levels/ClusterLock.h"
#include "LevelMapFixture.h"

namespace {

using screenstest::RecordingMap;

// The star images drawn over a button's plate.
int EarnedStars(LevelButton* button, const LevelButtonImages& images) {
    int count = 0;
    for (layer::Layer* child : button->gui::GameControl::GetChildren()) {
        auto* image = dynamic_cast<layer::ImageLayer*>(child);
        if (!image) continue;
        // Every image child is compared with all three star pieces, so a button that shows two
        // stars gives 2, and a text or other non-image child adds nothing.
        for (auto piece : {LevelButtonImages::STAR1, LevelButtonImages::STAR2, LevelButtonImages::STAR3})
            count += image->GetImage() == images.Get(piece).GetImage() ? 1 : 0;
    }
    return count;
}

// Counts only direct children whose type is LevelButton or derived from it. During a page turn
// this is 40, the new page plus the outgoing one, and it is 20 once the old page is dropped.
int LevelButtonsAmong(const widget::Widget& dialog) {
    int count = 0;
    for (widget::Widget* child : dialog.GetChildren())
        count += child->GetTypeId().IsKindOf(LevelButton::ClassTypeId()) ? 1 : 0;
    return count;
}

// The click point used by every test, so a button is always pressed at its own position.
math::Vector3 CentreOf(ZorvekButton* button) { return button->gui::GameControl::GetPosition(); }
math::Vector3 CentreOf(LevelButton* button) { return button->gui::GameControl::GetPosition(); }

class LevelSelectDialogTest : public screenstest::LevelMapFixture {
protected:
    // AddDialog returns null when the map cannot be built. The failure is recorded without
    // stopping the test, so each caller can assert with its own case name.
    RecordingMap* OpenMap() {
        // A map that cannot be built is deleted.
        RecordingMap* map = AddDialog(new RecordingMap());
        if (!map) {
            ADD_FAILURE() << "the map did not open";
            return nullptr;
        }
        // One run of the manager, so the page is built before any check reads it.
        Run(1);
        return map;
    }
    // Clears every frame so that the next case opens its own map. The result is deliberately
    // dropped.
    void CloseAll() { static_cast<void>(manager.RemoveAllFrames(true, true)); }
};

TEST_F(LevelSelectDialogTest, TheMapOpensOnTheLastClusterHeldInRangeAndSteppedDownToAnOpenOne) {
    struct Case {
        const char* name;
        int completeClusters;  // at three stars a level
        int last;
        int expected;
    };
    // Completing n clusters at three stars opens clusters 0 to n. For "far beyond", 8 complete
    // clusters make everything open, and a last cluster of 9 is held as 7. For "little progress",
    // 9 is held as 7, and because only clusters 0 and 1 are open it steps down to 1.
    const Case cases[] = {
        {"a new player", 0, 0, 0},
        {"the last cluster is open", 3, 3, 3},
        {"the last cluster is locked, the two below open", 2, 3, 2},
        {"far beyond the last cluster, everything open", 8, 9, 7},
        {"beyond the last cluster, little progress", 1, 9, 1},
        {"below the first cluster", 8, -1, 0},
    };
    for (const Case& c : cases) {
        profile->Reset();
        Complete(c.completeClusters, 3);
        // The record holds a cluster of the map (0 to 7) whatever it is given.
        profile->SetLastCluster(c.last);
        const int held = profile->GetLastCluster();
        EXPECT_EQ(LevelSelectDialog::OpeningCluster(*profile, config), c.expected) << c.name;
        RecordingMap* map = OpenMap();
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(map->GetShownCluster(), c.expected) << c.name;
        // A page starts at level 20 times the cluster, for example 60 for cluster 3.
        EXPECT_EQ(map->GetPage().front()->GetLevel(), 20 * c.expected) << c.name;
        EXPECT_EQ(profile->GetLastCluster(), held) << c.name << ": opening writes nothing";
        CloseAll();
    }
}

TEST_F(LevelSelectDialogTest, LocksStarsAndCountsFollowThePlayersProgress) {
    struct Case {
        const char* name;
        std::vector<int> stars;  // by level
        int last;
        int cluster;
        int open;  // the levels of the page before this one are open
        std::wstring count;
        bool previousShown, nextShown;
    };
    // 15 levels at two stars and 5 at one: 35, just enough for the second
    // cluster.
    std::vector<int> thirtyFive(20, 2);
    // 15 × 2 + 5 × 1 = 35 stars over the first twenty levels.
    std::fill(thirtyFive.begin() + 15, thirtyFive.end(), 1);
    std::vector<int> thirtyFour = thirtyFive;
    // Taking the star off level 19 leaves 34, one short of opening cluster 1.
    thirtyFour[19] = 0;
    const std::vector<int> everything(160, 3);
    // The count is per cluster, out of 20 × 3 = 60. In "35 stars, the second cluster" the page
    // starts at level 20, which has no stars, so only its first button is open and the count is
    // 0/60. With 34 stars the asked-for cluster 1 is shut, so the map steps down to cluster 0.
    const Case cases[] = {
        {"a new player", {}, 0, 0, 1, L"0/60", false, true},
        {"35 stars, the first cluster", thirtyFive, 0, 0, 20, L"35/60", false, true},
        {"35 stars, the second cluster", thirtyFive, 1, 1, 1, L"0/60", true, true},
        {"34 stars keep the second cluster shut", thirtyFour, 1, 0, 20, L"34/60", false, true},
        {"every level at three stars", everything, 7, 7, 20, L"60/60", true, false},
    };
    for (const Case& c : cases) {
        profile->Reset();
        for (std::size_t level = 0; level < c.stars.size(); ++level)
            profile->SetLevelStars(static_cast<int>(level), c.stars[level]);
        profile->SetLastCluster(c.last);
        RecordingMap* map = OpenMap();
        ASSERT_NE(map, nullptr) << c.name;
        ASSERT_EQ(map->GetShownCluster(), c.cluster) << c.name;
        ASSERT_EQ(map->GetPage().size(), 20u);
        for (int k = 0; k < 20; ++k) {
            LevelButton* button = map->GetPage()[static_cast<std::size_t>(k)];
            const int level = 20 * c.cluster + k;
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetLevel(), level) << c.name;
            EXPECT_EQ(button->IsLocked(), k >= c.open) << c.name << ", level " << level;
            // Stars are expected only on open buttons whose level lies inside the case's vector.
            // Level 20 in the 35-star case lies past the vector's 20 entries, so it expects 0.
            const int earned =
                k < c.open && level < static_cast<int>(c.stars.size()) ? c.stars[static_cast<std::size_t>(level)] : 0;
            EXPECT_EQ(EarnedStars(button, map->GetButtonImages()), earned) << c.name << ", level " << level;
            // The same twenty labels in every cluster.
            EXPECT_EQ(button->GetNumber()->GetText(), L"L" + std::to_wstring(k + 1)) << c.name;
        }
        // The title is one-based: cluster 0 reads CHAPTER 1.
        EXPECT_EQ(map->GetChapterTitle()->GetText(), L"CHAPTER " + std::to_wstring(c.cluster + 1)) << c.name;
        EXPECT_EQ(map->GetStarCount()->GetText(), c.count) << c.name;
        // A shown arrow is also enabled. Previous is hidden only on cluster 0, and next only on
        // cluster 7.
        EXPECT_EQ(!map->GetPreviousArrow()->IsHidden(), c.previousShown) << c.name;
        EXPECT_EQ(map->GetPreviousArrow()->IsDisabled(), !c.previousShown) << c.name;
        EXPECT_EQ(!map->GetNextArrow()->IsHidden(), c.nextShown) << c.name;
        EXPECT_EQ(map->GetNextArrow()->IsDisabled(), !c.nextShown) << c.name;
        EXPECT_FALSE(map->GetLock()->GetImage()->IsVisible()) << c.name << ": an open cluster shows no veil";
        CloseAll();
    }
}

TEST_F(LevelSelectDialogTest, LevelsOpenUpToTheFirstWithoutStarsAndNeverBeyondTheLevelTable) {
    struct Case {
        const char* name;
        int withStars;  // levels 0.. at two stars
        int tableSize;
        int last;
        int cluster;
        int open;
    };
    // Levels are open up to and including the first level without stars, and never past the
    // table's end. Five played levels open levels 0 to 5, which is six. With a 25-level table,
    // cluster 1 holds only levels 20 to 24, so five are open. Ten levels with three played open
    // four.
    const Case cases[] = {
        {"five levels played", 5, 160, 0, 0, 6},
        {"the whole first cluster played", 20, 160, 0, 0, 20},
        {"a table that ends inside the second cluster", 25, 25, 1, 1, 5},
        {"a table that ends inside the first cluster", 3, 10, 0, 0, 4},
        {"a table of nine levels, all played", 9, 9, 0, 0, 9},
    };
    for (const Case& c : cases) {
        profile->Reset();
        // The table belongs to config, not to the profile, so every case sizes it anew after the
        // profile reset.
        config.levels.resize(static_cast<std::size_t>(c.tableSize));
        for (int level = 0; level < c.withStars; ++level) profile->SetLevelStars(level, 2);
        profile->SetLastCluster(c.last);
        RecordingMap* map = OpenMap();
        ASSERT_NE(map, nullptr) << c.name;
        ASSERT_EQ(map->GetShownCluster(), c.cluster) << c.name;
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(map->GetPage()[static_cast<std::size_t>(k)]->IsLocked(), k >= c.open) << c.name << ", " << k;
        CloseAll();
    }
}

TEST_F(LevelSelectDialogTest, SevenColumnsAndThreeRowsSpanTheVeilWithEqualMargins) {
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // The fixture's steps are 110.5 and 126.5: each place is rounded up from
    // the running sum.
    const float columns[] = {170, 281, 391, 502, 612, 723, 833};
    const float rows[] = {306, 433, 559};
    // Twenty buttons fill rows of 7, 7 and 6. For example, k = 9 falls in column 2 and row 1, at
    // (391, 433).
    for (int k = 0; k < 20; ++k) {
        const math::Vector3 at = CentreOf(map->GetPage()[static_cast<std::size_t>(k)]);
        EXPECT_FLOAT_EQ(at.x, columns[k % 7]) << k;
        EXPECT_FLOAT_EQ(at.y, rows[k / 7]) << k;
    }
    // The pieces stand against the sample's centre.
    const LevelButtonImages& images = map->GetButtonImages();
    EXPECT_FLOAT_EQ(images.GetCentre().x, 170.0f);
    EXPECT_FLOAT_EQ(images.GetCentre().y, 306.0f);
    EXPECT_FLOAT_EQ(images.Get(LevelButtonImages::IN).GetOffset().x, -40.0f);
    EXPECT_FLOAT_EQ(images.Get(LevelButtonImages::STAR_BACK).GetOffset().y, 28.0f);
    EXPECT_FLOAT_EQ(images.Get(LevelButtonImages::STAR3).GetOffset().x, 7.0f);
}

TEST_F(LevelSelectDialogTest, AnOpenLevelOpensItsStartDialogAndALockedOneNothing) {
    // Cluster 0 at three stars opens cluster 1. Level 20 then holds one star and level 21 none, so
    // levels 20 and 21 are open and 22 is locked.
    Complete(1, 3);
    profile->SetLevelStars(20, 1);
    profile->SetLastCluster(1);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetShownCluster(), 1);

    // Level 22 is the first without stars in this cluster: locked.
    Click(CentreOf(map->GetPage()[2]));
    EXPECT_TRUE(map->starts.empty());
    EXPECT_EQ(sounds.Count(L"button_click"), 0u);

    Click(CentreOf(map->GetPage()[1]));
    // starts records levels in click order, and each accepted click plays one click sound.
    EXPECT_EQ(map->starts, (std::vector<int>{21}));
    EXPECT_EQ(sounds.Count(L"button_click"), 1u);
    Click(CentreOf(map->GetPage()[0]));
    EXPECT_EQ(map->starts, (std::vector<int>{21, 20}));
    EXPECT_EQ(sounds.Count(L"button_click"), 2u);
}

TEST_F(LevelSelectDialogTest, ALockedClusterTakesNoLevelClicksButTheArrowsStillPage) {
    // Only clusters 0 and 1 open. The two next clicks, with runs between them to finish each turn,
    // reach cluster 2, which is locked.
    Complete(1, 3);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    Click(CentreOf(map->GetNextArrow()));
    Run(10);
    Click(CentreOf(map->GetNextArrow()));
    Run(20);
    ASSERT_EQ(map->GetShownCluster(), 2);
    ClusterLock* lock = map->GetLock();
    EXPECT_TRUE(lock->IsLocked());
    EXPECT_TRUE(lock->GetImage()->IsVisible());
    // After Run(20) the veil has fully faded in.
    EXPECT_FLOAT_EQ(lock->GetImage()->GetOpacity(), 1.0f);
    EXPECT_EQ(lock->GetText()->GetText(), L"LOCKED");
    EXPECT_EQ(map->GetStarCount()->GetText(), L"0/60");
    for (LevelButton* button : map->GetPage()) {
        EXPECT_TRUE(button->IsLocked()) << button->GetLevel();
        EXPECT_EQ(EarnedStars(button, map->GetButtonImages()), 0);
        EXPECT_FALSE(button->IsShowAnimationRunning());
    }

    const std::size_t before = sounds.calls.size();
    // The first, seventh and last buttons of the locked page.
    for (std::size_t k : {0u, 6u, 19u}) Click(CentreOf(map->GetPage()[k]));
    EXPECT_TRUE(map->starts.empty());
    EXPECT_EQ(sounds.calls.size(), before) << "no click sound either";

    // The arrows still page past the locked cluster. The selected cluster changes at the click
    // itself: 2 to 3, then back through 2 to 1.
    Click(CentreOf(map->GetNextArrow()));
    EXPECT_EQ(map->GetSelectedCluster(), 3);
    Click(CentreOf(map->GetPreviousArrow()));
    Click(CentreOf(map->GetPreviousArrow()));
    EXPECT_EQ(map->GetSelectedCluster(), 1);
}

TEST_F(LevelSelectDialogTest, TwoQuickPagesEndTwoClustersOnWritingOnlyTheLastAndDropTheOldButtonsAtOnce) {
    // The first cluster at two stars a level opens the second; the third
    // stays locked.
    Complete(1, 2);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetShownCluster(), 0);
    const float dt = 1.0f / 16.0f;  // a quarter of the chapter fade

    // The selection moves at the click, while the shown cluster waits for the chapter fade.
    Click(CentreOf(map->GetNextArrow()));
    EXPECT_EQ(map->GetSelectedCluster(), 1);
    EXPECT_EQ(map->GetShownCluster(), 0) << "the chapter follows at the middle of its fade";
    EXPECT_EQ(map->GetPage().front()->GetLevel(), 20) << "the buttons change at once";
    EXPECT_EQ(LevelButtonsAmong(*map), 40) << "the old page waits for the next update";
    for (LevelButton* button : map->GetPage()) EXPECT_TRUE(button->IsDisabled()) << "until it has slid in";
    // One update drops the old page and takes a quarter off the chapter fade.
    ASSERT_EQ(manager.Update(dt), QN_OK);
    EXPECT_EQ(LevelButtonsAmong(*map), 20);
    EXPECT_FLOAT_EQ(map->GetChapterFade(), 0.75f);
    // Cluster 1 is open, so it gets no veil.
    EXPECT_FALSE(map->GetLock()->GetImage()->IsVisible());

    // A second page turn before the first one has finished.
    Click(CentreOf(map->GetNextArrow()));
    EXPECT_EQ(map->GetSelectedCluster(), 2);
    EXPECT_EQ(map->GetPage().front()->GetLevel(), 40);
    EXPECT_TRUE(map->GetLock()->GetImage()->IsVisible()) << "the veil comes at once";
    EXPECT_TRUE(map->GetLock()->IsFadingIn());

    std::vector<int> written;
    std::vector<float> veil;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(manager.Update(dt), QN_OK);
        written.push_back(profile->GetLastCluster());
        veil.push_back(map->GetLock()->GetImage()->GetOpacity());
    }
    // The record is written only when the shown chapter switches. Cluster 1 was passed before its
    // switch, so it never reaches the profile.
    EXPECT_EQ(written, (std::vector<int>{0, 0, 2, 2, 2, 2, 2, 2})) << "the skipped cluster is never written";
    // Each 1/16 s update adds 0.25 to the veil, so it is opaque after four updates and stays
    // there.
    EXPECT_EQ(veil, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}))
        << "the veil fades in from nothing";
    EXPECT_EQ(map->GetShownCluster(), 2);
    EXPECT_FLOAT_EQ(map->GetChapterFade(), 1.0f);
    EXPECT_FLOAT_EQ(map->GetChapterPicture()->GetOpacity(), 1.0f);
    EXPECT_EQ(map->GetChapterTitle()->GetText(), L"CHAPTER 3");
    EXPECT_EQ(map->GetLock()->GetText()->GetText(), L"LOCKED");
    EXPECT_FLOAT_EQ(map->GetLock()->GetText()->GetOpacity(), 1.0f);
    EXPECT_EQ(LevelButtonsAmong(*map), 20);
    for (LevelButton* button : map->GetPage()) EXPECT_TRUE(button->IsLocked());

    // Back to the open cluster: the veil fades out and goes.
    Click(CentreOf(map->GetPreviousArrow()));
    EXPECT_TRUE(map->GetLock()->IsFadingOut());
    // Eight updates finish both the veil's fade-out and the chapter change, which writes cluster
    // 1.
    Run(8, dt);
    EXPECT_FALSE(map->GetLock()->GetImage()->IsVisible());
    EXPECT_EQ(map->GetLock()->GetText()->GetText(), L"");
    EXPECT_EQ(profile->GetLastCluster(), 1);
}

TEST_F(LevelSelectDialogTest, TheChapterFadesOutAndBackInAroundItsChange) {
    Complete(1, 3);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    const float dt = 1.0f / 16.0f;
    Click(CentreOf(map->GetNextArrow()));
    std::vector<std::wstring> titles;
    std::vector<float> opacities;
    // The star count and the chapter picture are checked against the title's opacity on every
    // update, so all three fade together.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(manager.Update(dt), QN_OK);
        titles.push_back(map->GetChapterTitle()->GetText());
        opacities.push_back(map->GetChapterTitle()->GetOpacity());
        EXPECT_FLOAT_EQ(map->GetStarCount()->GetOpacity(), opacities.back());
        EXPECT_FLOAT_EQ(map->GetChapterPicture()->GetOpacity(), opacities.back());
    }
    // The title changes on the fourth update, the moment its opacity reaches 0. It then fades back
    // in and is fully shown on the eighth.
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"CHAPTER 1", L"CHAPTER 1", L"CHAPTER 1", L"CHAPTER 2", L"CHAPTER 2",
                                                 L"CHAPTER 2", L"CHAPTER 2", L"CHAPTER 2"}));
    EXPECT_FLOAT_EQ(opacities[3], 0.0f) << "the change is unseen";
    EXPECT_GT(opacities[0], opacities[1]);
    EXPECT_GT(opacities[1], opacities[2]);
    EXPECT_LT(opacities[3], opacities[4]);
    EXPECT_LT(opacities[5], opacities[6]);
    EXPECT_FLOAT_EQ(opacities[7], 1.0f);
    // The count is now for cluster 1, where no level has stars yet.
    EXPECT_EQ(map->GetStarCount()->GetText(), L"0/60");
}

TEST_F(LevelSelectDialogTest, PagedButtonsSlideInColumnByColumnFromTheSideTurnedTo) {
    // Clusters 0 to 2 are open. Starting on 1, forward goes to 2 and back returns to 1, so both
    // turns land on open pages.
    Complete(2, 3);
    profile->SetLastCluster(1);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* name;
        bool forward;
        std::size_t first, last;  // the columns that start first and last
    };
    // Forward starts with column 0 and ends with column 6; back runs in the reverse order.
    const Case cases[] = {{"forward", true, 0, 6}, {"back", false, 6, 0}};
    for (const Case& c : cases) {
        Click(CentreOf(c.forward ? map->GetNextArrow() : map->GetPreviousArrow()));
        LevelButton* first = map->GetPage()[c.first];
        LevelButton* last = map->GetPage()[c.last];
        const float firstX = CentreOf(first).x;
        ASSERT_EQ(manager.Update(0.02f), QN_OK);
        EXPECT_GT(first->gui::GameControl::GetOpacity(), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(last->gui::GameControl::GetOpacity(), 0.0f) << c.name;
        // The x after a 0.02 s update minus the x at the click. A negative shift means the button
        // moves left, so it entered from the right.
        const float shift = CentreOf(first).x - firstX;
        EXPECT_TRUE(c.forward ? shift < 0.0f : shift > 0.0f) << c.name << ": slides in from " << shift;
        // Run(20) lets every column finish sliding, fading in and becoming enabled.
        Run(20);
        EXPECT_FLOAT_EQ(CentreOf(first).x, firstX) << c.name;
        EXPECT_FLOAT_EQ(last->gui::GameControl::GetOpacity(), 1.0f) << c.name;
        EXPECT_FALSE(last->IsDisabled()) << c.name;
    }
    // Paged once more and closed at once: the flagged buttons go with the
    // map.
    Click(CentreOf(map->GetNextArrow()));
    EXPECT_EQ(LevelButtonsAmong(*map), 40);
}

TEST_F(LevelSelectDialogTest, TheArrowsHideAtTheFirstAndTheLastCluster) {
    // Every cluster is open, so both arrows are live on cluster 6.
    Complete(8, 3);
    profile->SetLastCluster(6);
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ButtonWithHide* previous = map->GetPreviousArrow();
    ButtonWithHide* next = map->GetNextArrow();
    EXPECT_FALSE(previous->IsHidden());
    EXPECT_FALSE(next->IsHidden());

    Click(CentreOf(next));
    EXPECT_EQ(map->GetSelectedCluster(), 7);
    EXPECT_TRUE(next->IsHidden());
    EXPECT_TRUE(next->IsDisabled()) << "at once, before its fade";
    // Lets the arrow's fade finish, after which the arrow is no longer visible.
    Run(20);
    EXPECT_FALSE(next->gui::GameControl::IsVisible());
    Click(CentreOf(next));
    EXPECT_EQ(map->GetSelectedCluster(), 7) << "a hidden arrow takes no click";

    // Steps back one cluster per click with a run of 12 between clicks. Previous hides only on
    // reaching cluster 0, and next stays shown throughout.
    for (int cluster = 6; cluster >= 0; --cluster) {
        Click(CentreOf(previous));
        Run(12);
        EXPECT_EQ(map->GetSelectedCluster(), cluster);
        EXPECT_FALSE(next->IsHidden());
        EXPECT_EQ(previous->IsHidden(), cluster == 0) << cluster;
    }
    EXPECT_FALSE(previous->gui::GameControl::IsVisible());
    EXPECT_FALSE(next->IsDisabled());
}

TEST_F(LevelSelectDialogTest, TheUpgradesButtonAsksForTheShop) {
    RecordingMap* map = OpenMap();
    ASSERT_NE(map, nullptr);
    Click(CentreOf(map->GetUpgradesButton()));
    // The request lands on the map's upgrades record, with no screen route and no level start.
    EXPECT_EQ(map->upgrades, 1);
    EXPECT_TRUE(routes.moves.empty());
    EXPECT_TRUE(map->starts.empty());
}

}  // namespace
