/*
 * Checks the dialog shown at the end of a level: the crystals it pays for stars beyond the saved
 * best, the single save it makes on opening, the three stars it fills from the quests' shares, the
 * quest cells, the score count and where its buttons lead. Each test builds a LevelResult with
 * Result or ResultWithStars and opens the dialog through the fixture's Show. It then advances the
 * dialog with Run and reads the dialog's getters, the profile, the stored file and the recorded
 * routes. Table-driven tests end every case with CloseAll, so the next case opens over an empty
 * frame stack. The second namespace cuts the shared picture down to one entry and walks both level
 * dialogs through it.
 */
#include "Game/Screens/levels/LevelSummaryDialog.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Play/ui/DialogListeners.h"
#include "Game/Play/ui/ProgressLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "LevelDialogsFixture.h"

namespace {

using screenstest::LevelDialogsFixture;

// Resting x positions of the quest cells once they have slid in, chosen by how many cells there
// are: one cell rests at kMiddle, two at kThird and kTwoThirds, three at kQuarter, kMiddle and
// kThreeQuarters.
constexpr float kMiddle = 472, kThird = 375, kQuarter = 327, kTwoThirds = 568, kThreeQuarters = 617;

// One quest's target and progress; done may be below, equal to or above required.
struct Quest {
    unsigned required, done;
};

// A result of red-chip quests.
LevelResult Result(const std::vector<Quest>& quests, int score = 1000) {
    LevelResult result(score);
    // Quests are added in the vector's order, so the dialog's cell i answers to quests[i]; an
    // empty vector gives a result with no quests at all.
    for (const Quest& q : quests) result.AddQuest(1, q.required, q.done);
    return result;
}

// A result of the given stars, from one quest of three chips.
LevelResult ResultWithStars(int stars) { return Result({{3, static_cast<unsigned>(stars)}}); }

// A summary listener that only counts restarts, so a test can tell whether, and how often, the
// dialog reached its level.
class RecordingLevel : public LevelSummaryDialogListener {
public:
    QNResultEnum OnRestart() override {
        ++restarts;
        // Success, so the dialog's button path sees no error from the listener.
        return QN_OK;
    }
    void OnAwarded() override {}
    int restarts = 0;
};

class LevelSummaryDialogTest : public LevelDialogsFixture {
protected:
    // The result is a by-value parameter whose address is handed to the constructor, and it lives
    // only until this call returns.
    LevelSummaryDialog* OpenSummary(int level, LevelResult result, LevelSummaryDialogListener* listener = nullptr) {
        auto* dialog = new LevelSummaryDialog(level, &result);
        // A null listener is allowed; the restart tests use it for a level that cannot be told.
        dialog->SetListener(listener);
        // Callers assert that the returned dialog is not null before using it.
        return Show(dialog);
    }
    // Drops every frame between table cases; the return value is not needed here.
    void CloseAll() { static_cast<void>(manager.RemoveAllFrames(true, true)); }
};

TEST_F(LevelSummaryDialogTest, NewStarsArePaidOnceAndBecomeTheBest) {
    // Columns: saved best before, stars of this result, crystals expected to be paid, best
    // expected afterwards. The numbers price the first, second and third star at 5, 10 and 15:
    // going from 0 to 2 pays 5 + 10 = 15, from 1 to 3 pays 10 + 15 = 25, and a result at or below
    // the best, such as 3 then 2, pays 0 and keeps the best.
    const struct {
        int best, now, earned, storedBest;
    } cases[] = {{0, 1, 5, 1},  {0, 2, 15, 2}, {0, 3, 30, 3}, {1, 2, 10, 2}, {1, 3, 25, 3},
                 {2, 3, 15, 3}, {2, 2, 0, 2},  {3, 2, 0, 3},  {0, 0, 0, 0}};
    for (const auto& c : cases) {
        // Starts each case from an empty profile, so an earlier case's best stars cannot lower the
        // payment.
        profile->Reset();
        // A best of 0 is left as no entry at all rather than stored.
        if (c.best > 0) profile->SetLevelStars(7, c.best);
        // A known balance, so the payment is the difference from 100.
        profile->SetCrystals(100);
        LevelSummaryDialog* dialog = OpenSummary(7, ResultWithStars(c.now));
        ASSERT_NE(dialog, nullptr);
        // Guards the helper: a quest of 3 with done = stars must give exactly that many stars, or
        // the payment columns would not apply.
        ASSERT_EQ(dialog->GetResult().GetStars(), c.now);
        // A fraction of an update is enough for the payment and the crystals text to be in place.
        Run(0.05f);
        EXPECT_EQ(profile->GetCrystals(), 100 + c.earned) << c.best << " -> " << c.now;
        EXPECT_EQ(profile->GetLevelStars(7), c.storedBest) << c.best << " -> " << c.now;
        ASSERT_NE(dialog->GetCrystalsText(), nullptr);
        // The text shows the amount paid for this result, not the new balance.
        EXPECT_EQ(dialog->GetCrystalsText()->GetText(), std::to_wstring(c.earned));
        // Many updates later, still paid once, and still shown.
        Run(3.0f);
        EXPECT_EQ(profile->GetCrystals(), 100 + c.earned) << c.best << " -> " << c.now;
        EXPECT_EQ(dialog->GetCrystalsText()->GetText(), std::to_wstring(c.earned));
        CloseAll();
    }
}

// What the saved record holds for a level: its stars (-1 without an entry)
// and the crystals.
struct Saved {
    // -1 stands for an absent attribute or entry, distinct from a stored 0.
    int stars = -1;
    int crystals = -1;
    bool operator==(const Saved& o) const { return stars == o.stars && crystals == o.crystals; }
};

// googletest finds this overload by argument-dependent lookup and uses it to print a Saved in
// failure messages.
void PrintTo(const Saved& saved, std::ostream* out) {
    *out << "stars " << saved.stars << ", crystals " << saved.crystals;
}

// Parses the profile file text and takes one level's stars and the crystals from the first
// Profile's GameProfile record.
Saved SavedFor(const std::string& file, int level) {
    Saved saved;
    tinyxml2::XMLDocument document;
    // Unparsable text yields both fields at -1.
    if (document.Parse(file.c_str()) != tinyxml2::XML_SUCCESS) return saved;
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* player = root ? root->FirstChildElement("Profile") : nullptr;
    const tinyxml2::XMLElement* record = player ? player->FirstChildElement("GameProfile") : nullptr;
    // A file with no GameProfile record, such as a fresh one, also yields -1 for both.
    if (!record) return saved;
    saved.crystals = record->IntAttribute("crystals", -1);
    for (const tinyxml2::XMLElement* entry = record->FirstChildElement("Level"); entry;
         entry = entry->NextSiblingElement("Level"))
        if (entry->IntAttribute("num", -1) == level) saved.stars = entry->IntAttribute("stars", -1);
    return saved;
}

// The level's stars and crystals reach the file when the summary opens,
// before it has drawn a frame, so a game closed at once keeps them; and in
// one save, so a failed save never leaves one without the other.
TEST_F(LevelSummaryDialogTest, TheStarsAndTheirCrystalsAreSavedTogetherWhenTheSummaryOpens) {
    using Fault = support::FaultyProfiles::Fault;
    // Columns: label, fault to arm, saves still allowed after the summary opens, and the record
    // expected on disk. With no fault the file gets 2 stars and 100 + 15 crystals. If the first
    // save fails, the file keeps no level entry and the 100 written before opening. Allowing one
    // save and failing the second still gives the full record, which shows both values go out in
    // one save.
    const struct {
        const char* name;
        Fault fault;
        int faultAfter;  // saves that still succeed from the summary's opening on
        Saved saved;
    } cases[] = {{"saved", Fault::None, 0, {2, 115}},
                 {"the first save fails", Fault::NoFile, 0, {-1, 100}},
                 {"a second save would fail", Fault::NoFile, 1, {2, 115}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Disarms any fault left by the previous case, so the setup below can write.
        store.profiles->fault = Fault::None;
        // A fresh file with the player Ann and no game record yet.
        store.WriteFile("<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile->Load(), QN_OK);
        // This balance reaches the file before the fault is armed, which is why the failing case
        // expects 100 on disk.
        profile->SetCrystals(100);
        store.profiles->fault = c.fault;
        // The limit is counted from the current save count, so faultAfter is relative to the
        // summary's opening.
        store.profiles->faultAfter = store.profiles->saves + c.faultAfter;

        LevelResult result = ResultWithStars(2);
        ASSERT_NE(Show(new LevelSummaryDialog(7, &result)), nullptr);
        // The in-memory profile holds the new best and balance even when the save failed.
        EXPECT_EQ(profile->GetLevelStars(7), 2);
        EXPECT_EQ(profile->GetCrystals(), 115);
        // Checked right after Show, with no update run, so the save must happen on opening.
        EXPECT_EQ(SavedFor(store.ReadFile(), 7), c.saved) << "before the first frame";

        auto* dialog = Top<LevelSummaryDialog>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetCrystalsText(), nullptr);
        EXPECT_EQ(dialog->GetCrystalsText()->GetText(), L"15") << "the summary still shows what it paid";
        // A second of updates must neither add nor retry a save.
        Run(1.0f);
        EXPECT_EQ(SavedFor(store.ReadFile(), 7), c.saved) << "and nothing more later";
        EXPECT_EQ(profile->GetCrystals(), 115) << "paid once";
        CloseAll();
    }
    // Leaves the store without a fault after the last case.
    store.profiles->fault = Fault::None;
}

TEST_F(LevelSummaryDialogTest, TheStarsFillOneAfterAnotherFromTheQuestsShares) {
    // Each star's fill runs from 0 to 7, and the stars fill in turn from the summed shares, where
    // a quest's share is 3 * done / required divided by the number of quests. The partial star
    // shows its part times 7, truncated: 0.5 gives 3; 1.5 gives 7 then 3; 2.99 gives 7, 7, then 6
    // from 6.93; 2.25 gives a last fill of 1. Only a full star sparkles.
    const struct {
        const char* name;
        std::vector<Quest> quests;
        unsigned fills[3];
        bool sparkling[3];
    } cases[] = {{"shares 0.5", {{6, 1}}, {3, 0, 0}, {false, false, false}},
                 {"shares 1.5", {{2, 1}}, {7, 3, 0}, {true, false, false}},
                 {"shares 2.99", {{300, 299}}, {7, 7, 6}, {true, true, false}},
                 {"shares 3.0", {{1, 1}}, {7, 7, 7}, {true, true, true}},
                 {"two quests, 1.5 + 0.75", {{4, 4}, {4, 2}}, {7, 7, 1}, {true, true, false}},
                 // Two stars exactly, which the float sum of the shares misses.
                 {"7/10 + 9/10 + 4/10", {{10, 7}, {10, 9}, {10, 4}}, {7, 7, 0}, {true, true, false}},
                 {"1/2 + 5/12 + 1/12", {{2, 1}, {12, 5}, {12, 1}}, {7, 0, 0}, {true, false, false}},
                 // Paid for three stars, but nothing was counted.
                 {"no quests", {}, {0, 0, 0}, {false, false, false}}};
    for (const auto& c : cases) {
        LevelSummaryDialog* dialog = OpenSummary(3, Result(c.quests));
        ASSERT_NE(dialog, nullptr) << c.name;
        // One cell per quest, and none for an empty result.
        EXPECT_EQ(dialog->GetCells().size(), c.quests.size());
        // Three seconds lets every fill finish.
        Run(3.0f);
        for (int i = 0; i < 3; ++i) {
            SummaryStar* star = dialog->GetStar(i);
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->GetFill()->GetValue(), c.fills[i]) << c.name << ", star " << i + 1;
            EXPECT_EQ(star->IsSparkling(), c.sparkling[i]) << c.name << ", star " << i + 1;
        }
        CloseAll();
    }
}

TEST_F(LevelSummaryDialogTest, AFullStarsOneShotSparkleIsNotStartedAgain) {
    // One fully done quest gives three full stars, so the first star sparkles.
    LevelSummaryDialog* dialog = OpenSummary(3, Result({{1, 1}}));
    ASSERT_NE(dialog, nullptr);
    Run(1.0f);
    SummaryStar* star = dialog->GetStar(0);
    ASSERT_TRUE(star->IsSparkling());
    ASSERT_NE(star->GetEffect(0), nullptr);
    ASSERT_NE(star->GetEffect(1), nullptr);
    EXPECT_NE(star->GetEffect(0)->GetEmitter()->GetState(), render::PARTICLE_STOPPED) << "btn_over_2 plays";
    // Three seconds in all, long enough for the one-shot effect to end while the loop goes on.
    Run(2.0f);
    // "btn_over_2" is authored to play once; "star" loops.
    EXPECT_EQ(star->GetEffect(0)->GetEmitter()->GetState(), render::PARTICLE_STOPPED);
    EXPECT_EQ(star->GetEffect(1)->GetEmitter()->GetState(), render::PARTICLE_PLAYING);
    // Both at the star's centre, over its fill.
    float x = 0, y = 0;
    star->GetEffect(1)->GetEmitter()->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 40.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);
    EXPECT_EQ(star->GetEffect(1)->GetParent(), static_cast<layer::Layer*>(star->GetFill()));
}

TEST_F(LevelSummaryDialogTest, TwoSummariesAtOnceEachFindTheirThreeStars) {
    // One const result is shared by both dialogs, which must not interfere with each other.
    const LevelResult result = ResultWithStars(2);
    LevelSummaryDialog first(1, &result), second(2, &result);
    // Init is called directly, without the manager, so the stars exist before any update has run.
    ASSERT_EQ(first.Init(), QN_OK);
    ASSERT_EQ(second.Init(), QN_OK);
    for (LevelSummaryDialog* dialog : {&first, &second}) {
        for (int i = 0; i < 3; ++i) {
            // Expected x for stars 1, 2 and 3: (300 + 100) / 2 = 200, then (300 + 200) / 2 = 250,
            // then 300, the same in both dialogs.
            ProgressLayer* fill = dialog->GetStar(i)->GetFill();
            ASSERT_NE(fill, nullptr);
            ASSERT_NE(fill->GetImage(), nullptr) << "star " << i + 1 << " has its picture";
            // The fill draws at twice its position: half of the entry's.
            EXPECT_FLOAT_EQ(fill->GetPosition().x, (300.0f + 100.0f * static_cast<float>(i + 1)) / 2.0f);
        }
    }
}

TEST_F(LevelSummaryDialogTest, CellsCountWhatWasDoneAndSignTheCompleteOnes) {
    const struct {
        std::vector<Quest> quests;
        std::vector<float> rest;
    } cases[] = {{{{5, 5}}, {kMiddle}},
                 {{{5, 5}, {4, 2}}, {kThird, kTwoThirds}},
                 {{{5, 5}, {4, 2}, {9, 0}}, {kQuarter, kMiddle, kThreeQuarters}}};
    for (const auto& c : cases) {
        LevelSummaryDialog* dialog = OpenSummary(8, Result(c.quests));
        ASSERT_NE(dialog, nullptr);
        // Enough time for each cell to slide to its rest and fade fully in.
        Run(3.0f);
        ASSERT_EQ(dialog->GetCells().size(), c.quests.size());
        for (std::size_t i = 0; i < c.quests.size(); ++i) {
            const SummaryQuestCell& cell = *dialog->GetCells()[i];
            EXPECT_FLOAT_EQ(cell.GetCellLayer().layer->GetPosition().x, c.rest[i]) << c.quests.size() << ", " << i;
            EXPECT_FLOAT_EQ(cell.GetCellLayer().layer->GetOpacity(), 1.0f);
            // The count shows done, not required; the {9, 0} quest shows 0.
            EXPECT_EQ(cell.GetCountText().layer->GetText(), std::to_wstring(c.quests[i].done));
            // Complete means done has reached required; {4, 2} and {9, 0} are not complete.
            const bool complete = c.quests[i].done >= c.quests[i].required;
            EXPECT_EQ(cell.IsComplete(), complete);
            // Only complete cells carry a sign; the assertion stops before a missing one is
            // dereferenced.
            ASSERT_EQ(cell.GetCompleteSign() != nullptr, complete) << i;
            if (!complete) continue;
            // In the 80 x 140 tile's lower right corner.
            EXPECT_EQ(cell.GetCompleteSign()->GetParent(), cell.GetCellLayer().layer);
            // 52 = 80 - 28 and 112 = 140 - 28, so the sign sits the same distance from the tile's
            // right and bottom edges.
            EXPECT_FLOAT_EQ(cell.GetCompleteSign()->GetPosition().x, 52.0f);
            EXPECT_FLOAT_EQ(cell.GetCompleteSign()->GetPosition().y, 112.0f);
        }
        CloseAll();
    }
}

TEST_F(LevelSummaryDialogTest, TheScoreCountsUpAfterTheCells) {
    LevelSummaryDialog* dialog = OpenSummary(8, Result({{5, 5}}, 12450));
    ASSERT_NE(dialog, nullptr);
    // At 1.9 s the score has not begun to count and still reads 0.
    Run(1.9f);
    ASSERT_NE(dialog->GetScoreText(), nullptr);
    EXPECT_EQ(dialog->GetScoreText()->GetText(), L"0");
    Run(1.3f);
    // By 3.2 s in all, the count has ended on the exact score.
    EXPECT_EQ(dialog->GetScoreText()->GetText(), L"12450");
}

TEST_F(LevelSummaryDialogTest, ALostLevelOffersNoNextLevelAndPaysNothing) {
    // Columns: stars of the result, expected title text, and whether a Next button exists. Zero
    // stars loses; one or more wins.
    const struct {
        int stars;
        const wchar_t* title;
        bool next;
    } cases[] = {{0, L"[LoserTitle]", false}, {1, L"[WinnerTitle]", true}, {3, L"[WinnerTitle]", true}};
    for (const auto& c : cases) {
        // A saved best of 1 and 50 crystals, so a lost level visibly pays nothing and does not
        // lower the best.
        profile->SetLevelStars(4, 1);
        profile->SetCrystals(50);
        LevelSummaryDialog* dialog = OpenSummary(4, ResultWithStars(c.stars));
        ASSERT_NE(dialog, nullptr);
        Run(0.1f);
        EXPECT_EQ(dialog->GetTitleText()->GetText(), c.title) << c.stars;
        EXPECT_EQ(dialog->GetNextButton() != nullptr, c.next) << c.stars;
        EXPECT_NE(dialog->GetMenuButton(), nullptr);
        EXPECT_NE(dialog->GetRestartButton(), nullptr);
        // Only the loss is checked for payment; 1 star equals the best and would pay nothing
        // either way.
        if (c.stars == 0) {
            EXPECT_EQ(dialog->GetCrystalsText()->GetText(), L"0");
            EXPECT_EQ(profile->GetCrystals(), 50);
            EXPECT_EQ(profile->GetLevelStars(4), 1) << "the best stays";
        }
        CloseAll();
    }
}

TEST_F(LevelSummaryDialogTest, NextGoesToTheNextLevelOrToTheMapAtTheEndOfACluster) {
    // Columns: level finished, size of the level table, expected screen moves, expected stored
    // last cluster, and expected dialog calls. Level 0 leads to the shop and then level 1's start,
    // and level 5 of 160 starts level 6. Level 19 closes the first cluster, so the stored cluster
    // becomes 1; after level 159 there is no later cluster and it becomes 7. Level 5 of a 6-level
    // table is the table's end, and the stored cluster stays 3.
    const struct {
        const char* name;
        int level;
        std::size_t tableSize;
        std::vector<std::string> moves;
        int lastCluster;  // stored afterwards; 3 before
        // The dialog that takes this one's place.
        std::vector<std::string> dialogs;
    } cases[] = {// The upgrade shop follows the first level; this dialog goes no further.
                 {"first level", 0, 160, {}, 3, {"shop then start 1 from summary"}},
                 {"within a cluster", 5, 160, {}, 3, {"start 6 from summary"}},
                 {"end of the first cluster", 19, 160, {"menu play active"}, 1, {}},
                 // The map has no cluster after the last.
                 {"the last level", 159, 160, {"menu play active"}, 7, {}},
                 {"end of a short table", 5, 6, {"menu play active"}, 3, {}}};
    for (const auto& c : cases) {
        // Builds tableSize levels, each with a single quest of {0, 10}, so only the table's length
        // varies between cases.
        SetLevels(std::vector<std::vector<LevelQuest>>(c.tableSize, std::vector<LevelQuest>{{0, 10}}));
        routes.moves.clear();
        dialogRoutes.calls.clear();
        // A known cluster before the click, so a case can tell whether the dialog changed it.
        profile->SetLastCluster(3);
        // Two stars is a win, so the Next button exists.
        LevelSummaryDialog* dialog = OpenSummary(c.level, ResultWithStars(2));
        ASSERT_NE(dialog, nullptr) << c.name;
        Run(0.1f);
        ASSERT_NE(dialog->GetNextButton(), nullptr);
        static_cast<void>(dialog->GetNextButton()->Click());
        // The move happens once the dialog has closed, so an update must run before checking.
        Run(0.1f);
        EXPECT_EQ(routes.moves, c.moves) << c.name;
        EXPECT_EQ(profile->GetLastCluster(), c.lastCluster) << c.name;
        EXPECT_EQ(dialogRoutes.calls, c.dialogs) << c.name;
        CloseAll();
    }
}

TEST_F(LevelSummaryDialogTest, RestartAndMenuActOnceTheDialogHasGone) {
    // Columns: which button, whether a listener is set, expected screen moves, and expected
    // restart count. Restart tells the listener and moves nowhere, without a listener it only
    // closes, and Menu records the move menu play active.
    const struct {
        const char* name;
        bool restart;
        bool withListener;
        std::vector<std::string> moves;
        int restarts;
    } cases[] = {{"restart", true, true, {}, 1},
                 {"restart without a level", true, false, {}, 0},
                 {"menu", false, true, {"menu play active"}, 0}};
    for (const auto& c : cases) {
        routes.moves.clear();
        RecordingLevel level;
        // Zero stars, so only Menu and Restart are offered.
        LevelSummaryDialog* dialog = OpenSummary(2, ResultWithStars(0), c.withListener ? &level : nullptr);
        ASSERT_NE(dialog, nullptr);
        Run(0.1f);
        ZorvekButton* button = c.restart ? dialog->GetRestartButton() : dialog->GetMenuButton();
        ASSERT_EQ(button->Click(), QN_OK) << c.name;
        Run(0.1f);
        // After the click and one update, the dialog is no longer on top of the stack.
        EXPECT_EQ(Top<LevelSummaryDialog>(), nullptr) << c.name << ": closed";
        EXPECT_EQ(routes.moves, c.moves) << c.name;
        EXPECT_EQ(level.restarts, c.restarts) << c.name;
        CloseAll();
    }
}

// The level is deleted with its screen while its summary is still up: the
// summary's restart tells nobody.
TEST_F(LevelSummaryDialogTest, ARestartAfterItsLevelHasGoneTellsNobody) {
    // Held on the heap so it can be destroyed while the dialog still holds its address.
    auto level = std::make_unique<RecordingLevel>();
    LevelSummaryDialog* dialog = OpenSummary(2, ResultWithStars(0), level.get());
    ASSERT_NE(dialog, nullptr);
    Run(0.1f);
    // The listener dies here, as it would with its screen; the restart below must not reach it.
    level.reset();
    ASSERT_EQ(dialog->GetRestartButton()->Click(), QN_OK);
    Run(0.1f);
    EXPECT_EQ(Top<LevelSummaryDialog>(), nullptr) << "closed";
    // No move either: a restart without its level leaves the screens as they are.
    EXPECT_TRUE(routes.moves.empty());
}

TEST_F(LevelSummaryDialogTest, WithoutItsEffectsTheStarsStillFill) {
    // Without a particle system the stars cannot make their effects.
    base::SetSingletonInstance<render::ParticleSystem>(nullptr);
    LevelSummaryDialog* dialog = OpenSummary(3, Result({{1, 1}}));
    ASSERT_NE(dialog, nullptr);
    Run(3.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog->GetStar(i)->GetEffect(0), nullptr);
        // Still filled to 7 and marked sparkling, so the star's state does not depend on its
        // effects.
        EXPECT_EQ(dialog->GetStar(i)->GetFill()->GetValue(), 7u);
        EXPECT_TRUE(dialog->GetStar(i)->IsSparkling());
    }
    // Restores the fixture's particle system for later tests.
    base::SetSingletonInstance(particles);
}

}  // namespace

namespace {

class LevelDialogsWithoutPictureTest : public screenstest::LevelDialogsFixture {};

// A picture that has lost its entries leaves layers and buttons without
// images; both dialogs still open, play through and route.
TEST_F(LevelDialogsWithoutPictureTest, BothDialogsStillOpenAndPlayThrough) {
    // Rewrites the shared picture with only a back entry, so every other image the dialogs ask for
    // is missing.
    screenstest::WritePicture(folder.Path(), "data/gui/start_end", {{"back", 182, 130, 660, 510}});
    // Level 0 has three quests and level 1 has one.
    SetLevels({{{1, 25}, {7, 3}, {11, 2}}, {{1, 5}}});
    auto* start = Show(new LevelStartDialog(0));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetCells().size(), 3u);
    Run(3.0f);
    ASSERT_NE(start->GetStartButton(), nullptr);
    EXPECT_EQ(start->GetStartButton()->Click(), QN_OK);
    // The start button still routes, with the level number in the move.
    EXPECT_EQ(routes.moves, std::vector<std::string>{"start 0"});
    Run(0.1f);

    // Shares 1.5 + 0.75 = 2.25, which is two stars from a fresh best of 0.
    LevelResult result = Result({{5, 5}, {4, 2}});
    auto* summary = Show(new LevelSummaryDialog(0, &result));
    ASSERT_NE(summary, nullptr);
    Run(3.5f);
    // 5 + 10 = 15 crystals for the first two stars.
    EXPECT_EQ(summary->GetEarned(), 15);
    ASSERT_NE(summary->GetMenuButton(), nullptr);
    EXPECT_EQ(summary->GetMenuButton()->Click(), QN_OK);
    Run(0.1f);
    // back() is used because the start move recorded earlier is still in the list.
    EXPECT_EQ(routes.moves.back(), "menu play active");
}

}  // namespace
