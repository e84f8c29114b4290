/*
 * Tests the HUD panels against picture containers that SetUp writes to a test folder and opens
 * through the file manager. SetUp also points the global renderer at the fixture's null renderer
 * and publishes the test font under every game font; TearDown clears these before releasing the
 * pictures. The quest panel is checked for which events each quest kind counts, clamping, ticks,
 * luck and its result. LevelResult is checked for stars, ScorePanel for digit grouping and box
 * lookup, and TimeLine for the time and moves bars, pausing, time-outs and the effect strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/LayerFixture.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/Random.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/ui/GameShared.h"
#include "support/ImageFiles.h"
#include "support/PictureFolder.h"
#include "support/RecordingEffectsSink.h"
#include "support/RecordingSoundSink.h"

namespace {

using Entry = support::PictureEntry;
using support::WritePicture;

// A small "interface" with the HUD's entries and a "quest_icons" with every
// icon, under a null renderer with the test font as every game font.
class HudTest : public layertest::LayerFixture {
protected:
    // Entries are a name, then x, y, width and height. The quest slots' tick ("galka") and counter
    // box ("90_90") entries exist for three slots only, so a panel cannot place a fourth quest.
    void SetUp() override {
        LayerFixture::SetUp();
        std::vector<Entry> hud = {{"quests/quests_back", 0, 0, 300, 100},    {"time_score/score_back", 400, 0, 200, 60},
                                  {"time_score/score", 420, 10, 161, 40},    {"timer/timer_back", 900, 100, 40, 400},
                                  {"timer/timer_effect", 905, 100, 30, 400}, {"timer/timer_count", 895, 100, 50, 40},
                                  {"frame/frame__up", 890, 90, 60, 20}};
        for (int i = 1; i <= 3; ++i) {
            const std::string prefix = "quests/quest" + std::to_string(i) + "/";
            // For slot 1 this gives a tick at (20, 20) and a counter box at (10, 60), the numbers
            // the icon placement test relies on.
            hud.push_back({prefix + "galka", 100 * i - 80, 20, 20, 20});
            hud.push_back({prefix + "90_90", 100 * i - 90, 60, 90, 31});
        }
        WritePicture(folder.Path(), "data/gui/interface", hud);
        std::vector<Entry> icons;
        for (const char* name : {"any_chips", "red_chip", "blue_chip", "green_chip", "yellow_chip", "any_figures",
                                 "g_figure", "line_figure", "z_figure", "bomb_figure", "any_bonus", "bomb", "lightning",
                                 "chain_bomb", "chain_light", "scores", "slot"}) {
            icons.push_back({std::string("quest_icon/") + name, 5, 5, 40, 40});
        }
        WritePicture(folder.Path(), "data/gui/quest_icons", icons);
        // The pictures must be written before they are opened; the unique pointers take ownership
        // of what OpenImageContainer returns.
        interfacePicture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        iconPicture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/quest_icons"));
        ASSERT_TRUE(interfacePicture && iconPicture);
        game::gRender = &render;
        font = LoadFont();
        // Every font slot shares one resource, so any text layer the panels build gets a font.
        for (int i = 0; i < game::FONT_COUNT; ++i) game::PublishedFont(static_cast<game::GameFont>(i)) = font;
    }
    void TearDown() override {
        // Published fonts are cleared before the fixture's own reference is dropped.
        game::ClearPublished();
        font = resource::ResourcePtr<render::Font>();
        interfacePicture.reset();
        iconPicture.reset();
        LayerFixture::TearDown();
    }

    // Each quest is given as kind and required count; Init must succeed for the panel to be
    // usable.
    std::unique_ptr<QuestPanel> Panel(const std::vector<LevelQuest>& quests) {
        auto panel = std::make_unique<QuestPanel>(&sounds);
        EXPECT_EQ(panel->Init(interfacePicture.get(), iconPicture.get(), quests), QN_OK);
        return panel;
    }

    std::unique_ptr<file::ImageContainer> interfacePicture;
    std::unique_ptr<file::ImageContainer> iconPicture;
    resource::ResourcePtr<render::Font> font;
    support::RecordingSoundSink sounds;
};

TEST_F(HudTest, QuestsCountOnlyTheEventsOfTheirKind) {
    enum Event { Chip, Figure, Bonus, Score, Slot };
    struct Case {
        int kind;
        Event event;
        int value;
        unsigned counted;
    };
    // Each row is quest kind, event, event value and the count afterwards. In the table, kind 0
    // counts chips of colour 1 to 5 but not 0, while kind 2 counts only colour 2. Kinds 5 and 10
    // count any figure or bonus, while 7 and 13 count one value. Kind 15 adds the score itself (40
    // for 40) and kind 16 counts slot wins.
    const Case cases[] = {
        {0, Chip, 1, 1},     {0, Chip, 4, 1},   {0, Chip, 5, 1},   {0, Chip, 0, 0},   {2, Chip, 2, 1},
        {2, Chip, 3, 0},     {2, Chip, 0, 0},   {5, Figure, 1, 1}, {5, Figure, 4, 1}, {7, Figure, 2, 1},
        {7, Figure, 3, 0},   {10, Bonus, 3, 1}, {13, Bonus, 3, 1}, {13, Bonus, 4, 0}, {0, Bonus, 1, 0},
        {15, Score, 40, 40}, {15, Chip, 1, 0},  {16, Slot, 0, 1},  {16, Chip, 1, 0},  {5, Bonus, 1, 0},
    };
    for (const Case& c : cases) {
        auto panel = Panel({{c.kind, 100}});
        switch (c.event) {
            case Chip:
                // The return values are discarded on purpose; only the quest count is checked.
                static_cast<void>(panel->OnChipCollected(c.value));
                break;
            case Figure:
                panel->OnFigureCollected(c.value);
                break;
            case Bonus:
                static_cast<void>(panel->OnBonusCollected(c.value));
                break;
            case Score:
                static_cast<void>(panel->AddScore(c.value));
                break;
            case Slot:
                panel->OnSlotWin();
                break;
        }
        EXPECT_EQ(panel->GetDone(0), c.counted) << "kind " << c.kind << ", event " << c.event << " " << c.value;
    }
}

TEST_F(HudTest, ADoneQuestIsClampedTickedAndSoundsAgainOnMoreEvents) {
    auto panel = Panel({{15, 1000}, {1, 2}});
    static_cast<void>(panel->AddScore(600));
    EXPECT_EQ(panel->GetCounter(0)->GetText(), L"600/1000");
    // 600 plus 460 is 1060, clamped to the required 1000 once the quest is done.
    static_cast<void>(panel->AddScore(460));
    EXPECT_EQ(panel->GetCounter(0)->GetText(), L"1000/1000") << "never above what is required";
    EXPECT_TRUE(panel->GetTick(0)->IsVisible());
    EXPECT_EQ(sounds.Count(L"game_quest_done"), 1u);
    static_cast<void>(panel->AddScore(10));
    EXPECT_EQ(panel->GetDone(0), 1000u);
    EXPECT_EQ(sounds.Count(L"game_quest_done"), 2u) << "each further event on a done quest plays it again";
    // The chip quest is still at 0 of 2, so neither all quests nor only the score quest are
    // settled.
    EXPECT_FALSE(panel->AreAllDone());
    EXPECT_FALSE(panel->IsOnlyScoreLeft());

    // The tick fades in, the counter out; the pulse goes back to 1.
    for (int i = 0; i < 10; ++i) panel->Update(0.1f);
    EXPECT_FLOAT_EQ(panel->GetTick(0)->GetOpacity(), 1.0f);
    EXPECT_FALSE(panel->GetCounter(0)->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetCounter(1)->GetScale().x, 1.0f);

    // Two chips of colour 1 fill the 0/2 quest; with both quests full the result holds two quests
    // and three stars.
    static_cast<void>(panel->OnChipCollected(1));
    static_cast<void>(panel->OnChipCollected(1));
    EXPECT_TRUE(panel->AreAllDone());
    LevelResult result(1234);
    panel->FillResult(&result);
    ASSERT_EQ(result.GetQuests().size(), 2u);
    EXPECT_EQ(result.GetStars(), 3);
}

TEST_F(HudTest, TheIconSitsOnTheTickEntryAndTheTickOnItsCorner) {
    auto panel = Panel({{3, 10}});
    // Tick entry (20, 20) 20 x 20, icon 40 x 40: icon at ceil(30 - 20) = 10,
    // tick at ceil(10 + 40 - 10) = 40.
    EXPECT_FLOAT_EQ(panel->GetIcon(0)->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(panel->GetIcon(0)->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(panel->GetTick(0)->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(panel->GetTick(0)->GetPosition().y, 40.0f);
    EXPECT_FALSE(panel->GetTick(0)->IsVisible());
    EXPECT_EQ(panel->GetCounter(0)->GetText(), L"0/10");
}

TEST_F(HudTest, MoreThanThreeQuestsAreCutAndAMissingCounterBoxFails) {
    auto panel = Panel({{1, 5}, {2, 5}, {3, 5}, {4, 5}});
    // Only three slots exist in the picture, so the fourth quest is dropped.
    EXPECT_EQ(panel->GetCount(), 3);

    // The broken picture has quest 1's tick but no counter box, so Init must fail.
    WritePicture(folder.Path(), "data/gui/broken",
                 {{"quests/quests_back", 0, 0, 300, 100}, {"quests/quest1/galka", 20, 20, 20, 20}});
    std::unique_ptr<file::ImageContainer> broken(file::FileManager::Instance()->OpenImageContainer(L"data/gui/broken"));
    QuestPanel failing(&sounds);
    EXPECT_NE(failing.Init(broken.get(), iconPicture.get(), {{1, 5}}), QN_OK);

    QuestPanel none(&sounds);
    // With no quests nothing is left to do, and the result gives full stars.
    ASSERT_EQ(none.Init(interfacePicture.get(), iconPicture.get(), {}), QN_OK);
    EXPECT_TRUE(none.AreAllDone());
    LevelResult result(0);
    none.FillResult(&result);
    EXPECT_EQ(result.GetStars(), 3);
}

TEST_F(HudTest, LuckNeverAdvancesAScoreQuest) {
    auto panel = Panel({{15, 1000}, {1, 5}});
    // Each unit of luck goes to the open chip quest, never the score quest: four calls make 4 of
    // 5, the fifth completes it.
    for (int i = 0; i < 4; ++i) panel->AddLuck(1);
    EXPECT_EQ(panel->GetDone(0), 0u);
    EXPECT_EQ(panel->GetDone(1), 4u);
    panel->AddLuck(1);
    EXPECT_EQ(panel->GetDone(1), 5u);
    EXPECT_TRUE(panel->IsOnlyScoreLeft());
    // An unchanged random seed after AddLuck shows no random number was drawn when only the score
    // quest remained.
    const uint32_t seed = math::RandomSeed();
    panel->AddLuck(3);
    EXPECT_EQ(panel->GetDone(0), 0u) << "nothing when only the score is left";
    EXPECT_EQ(math::RandomSeed(), seed) << "and no draw";
}

TEST(LevelResultTest, StarsFollowTheSharesOfTheQuests) {
    struct Quest {
        unsigned required, done;
    };
    struct Case {
        const char* name;
        std::vector<Quest> quests;
        int stars;
    };
    // Every expected count equals three times the mean share, rounded down. For example, shares 1
    // and 0.5 give 3 × 0.75 = 2.25, so 2 stars. A quest that requires nothing counts as a full
    // share, so "nothing required" gives 3 × 0.5 = 1.5, so 1 star.
    const Case cases[] = {
        {"no quests", {}, 3},
        {"one done", {{10, 10}}, 3},
        {"one half done", {{10, 5}}, 1},
        {"one done, one half", {{10, 10}, {10, 5}}, 2},
        {"three nearly done", {{10, 9}, {10, 9}, {10, 9}}, 2},
        {"nothing done", {{10, 0}, {10, 0}}, 0},
        {"over-counted is clamped", {{10, 30}, {10, 0}}, 1},
        {"nothing required", {{0, 0}, {10, 0}}, 1},
        // Shares that sum to a whole number exactly, which a float sum
        // lands just below.
        {"7/10, 9/10 and 4/10 make two", {{10, 7}, {10, 9}, {10, 4}}, 2},
        {"1/1, 5/6 and 1/6 make two", {{1, 1}, {6, 5}, {6, 1}}, 2},
        {"1/2, 5/12 and 1/12 make one", {{2, 1}, {12, 5}, {12, 1}}, 1},
        {"huge counts stay exact", {{4000000000u, 2000000000u}, {4294967295u, 2147483648u}, {7, 7}}, 2},
    };
    for (const Case& c : cases) {
        LevelResult result(100);
        for (const Quest& q : c.quests) result.AddQuest(1, q.required, q.done);
        EXPECT_EQ(result.GetStars(), c.stars) << c.name;
        // A level is won with at least one star, and every stored share is a number with done
        // clamped to required, even for a quest that requires nothing.
        EXPECT_EQ(result.IsWon(), c.stars >= 1) << c.name;
        for (const auto& q : result.GetQuests()) {
            EXPECT_FALSE(std::isnan(q.share)) << c.name;
            EXPECT_LE(q.done, q.required) << c.name;
        }
    }
}

TEST(ScorePanelTest, DigitsAreGroupedByThree) {
    struct Case {
        unsigned number;
        const wchar_t* text;
    };
    // Groups of three digits are split by a space from the right, up to the largest 32-bit value.
    const Case cases[] = {{0, L"0"},
                          {7, L"7"},
                          {999, L"999"},
                          {1000, L"1 000"},
                          {1001, L"1 001"},
                          {1234567, L"1 234 567"},
                          {1000000, L"1 000 000"},
                          {4294967295u, L"4 294 967 295"}};
    for (const Case& c : cases) EXPECT_EQ(ScorePanel::Grouped(c.number), c.text) << c.number;
}

TEST_F(HudTest, TheScorePanelCentresItsTextInTheScoreBox) {
    ScorePanel panel;
    // The score text is laid out in the "time_score/score" entry; the broken picture below has
    // only the back, so Init fails.
    ASSERT_EQ(panel.Init(interfacePicture.get()), QN_OK);
    panel.AddPoints(1200);
    EXPECT_EQ(panel.GetText()->GetText(), L"1 200");
    EXPECT_EQ(panel.GetScore(), 1200u);

    WritePicture(folder.Path(), "data/gui/broken", {{"time_score/score_back", 0, 0, 20, 20}});
    std::unique_ptr<file::ImageContainer> broken(file::FileManager::Instance()->OpenImageContainer(L"data/gui/broken"));
    ScorePanel failing;
    EXPECT_NE(failing.Init(broken.get()), QN_OK) << "no score box";
}

TEST_F(HudTest, TheTimeBarRunsDownPulsesAndReportsTheTimeOutOnce) {
    support::RecordingEffectsSink effects;
    TimeLine bar;
    bar.SetEffects(&effects);
    int timeOuts = 0;
    bar.SetTimeOutListener([&] { ++timeOuts; });
    ASSERT_EQ(bar.InitTime(interfacePicture.get(), 60.0f), QN_OK);
    EXPECT_EQ(bar.GetCounter()->GetText(), L"60");
    // The bar is 400 long, the plate 40: from 100 down to 460.
    EXPECT_FLOAT_EQ(bar.TargetFor(1.0f), 100.0f);
    // The plate travels 400 - 40 = 360 px, so half the time left puts it at 100 + 180 = 280.
    EXPECT_FLOAT_EQ(bar.TargetFor(0.5f), 280.0f);
    EXPECT_FLOAT_EQ(bar.TargetFor(0.0f), 460.0f);
    ASSERT_EQ(bar.StartEffect(), QN_OK);
    bar.Update(0.1f);
    // 59.9 s left shows as 59, so the counter drops the fraction.
    EXPECT_EQ(bar.GetCounter()->GetText(), L"59");

    bar.Update(49.9f);
    // After 50 s in all, 10 s remain and the bar pulses with a tinted counter; adding 6 s lifts it
    // to 16 s and stops both.
    EXPECT_TRUE(bar.IsPulsing());
    EXPECT_TRUE(bar.GetCounter()->IsTintMode());
    bar.AddTime(6.0f);
    EXPECT_FALSE(bar.IsPulsing()) << "above ten seconds again";
    EXPECT_FALSE(bar.GetCounter()->IsTintMode());
    EXPECT_FLOAT_EQ(bar.GetCounter()->GetColor().g, 0.0f) << "the red stays";

    bar.SetPaused(true);
    const float left = bar.GetTimeLeft();
    // Ten seconds of paused updates leave the time untouched.
    for (int i = 0; i < 100; ++i) bar.Update(0.1f);
    EXPECT_FLOAT_EQ(bar.GetTimeLeft(), left) << "paused, the time keeps";
    EXPECT_FLOAT_EQ(bar.GetPlateY(), bar.GetPlateTargetY()) << "but the plate finishes its slide";
    bar.SetPaused(false);

    // Twenty seconds run out the 16 s left, and the listener fires once, not on every later frame.
    for (int i = 0; i < 200; ++i) bar.Update(0.1f);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(bar.GetEffect(), kNoEffect) << "the strip's effect winds down at the end";
    // 70 s exceeds the old 60 s maximum, so the maximum rises and the plate returns to the top.
    // The next 80 s run it out again for a second time-out.
    bar.AddTime(70.0f);
    EXPECT_FLOAT_EQ(bar.GetTimeMax(), 70.0f) << "more than the maximum raises it";
    EXPECT_FLOAT_EQ(bar.GetPlateTargetY(), 100.0f) << "so the plate goes back to the top";
    for (int i = 0; i < 800; ++i) bar.Update(0.1f);
    EXPECT_EQ(timeOuts, 2) << "again only after time was added";

    bar.CountMove();
    EXPECT_FLOAT_EQ(bar.GetTimeLeft(), 0.0f) << "a time bar ignores moves";
}

TEST_F(HudTest, TheMovesBarCountsDownAndAnEmptyLimitIsUsedUp) {
    TimeLine bar;
    ASSERT_EQ(bar.InitMoves(interfacePicture.get(), 2), QN_OK);
    EXPECT_EQ(bar.GetCounter()->GetText(), L"2");
    bar.CountMove();
    // One of two moves used puts the plate halfway, at 280, the same as half the time.
    EXPECT_FLOAT_EQ(bar.GetPlateTargetY(), 280.0f);
    bar.CountMove();
    EXPECT_TRUE(bar.IsOutOfMoves());
    bar.CountMove();
    EXPECT_EQ(bar.GetMovesLeft(), 0u) << "nothing below zero";
    bar.AddTime(5.0f);
    EXPECT_EQ(bar.GetMovesLeft(), 0u) << "a moves bar ignores time";
    // Three moves are added to a used-up bar, and the counter and maximum both read 3.
    bar.AddMoves(3);
    EXPECT_EQ(bar.GetMovesMax(), 3u);
    EXPECT_EQ(bar.GetCounter()->GetText(), L"3");

    // A time limit of nothing: used up, never a NaN plate.
    TimeLine empty;
    // A zero limit would make the plate's share a division by zero; the bar instead counts as used
    // up, with its plate at the bottom, 460.
    ASSERT_EQ(empty.InitTime(interfacePicture.get(), 0.0f), QN_OK);
    empty.Update(0.1f);
    EXPECT_FALSE(std::isnan(empty.GetPlateY()));
    EXPECT_FLOAT_EQ(empty.GetPlateTargetY(), 460.0f);
}

TEST_F(HudTest, TheStripCoversTheBarFromThePlateCentreDown) {
    TimeLine bar;
    ASSERT_EQ(bar.InitMoves(interfacePicture.get(), 4), QN_OK);
    struct Case {
        int moves;
        float offset, length;
    };
    // Strip 400 high; plate 40; bar top 100. o = plate y - 100 - 20.
    const Case cases[] = {{0, 0.0f, 400.0f}, {2, 160.0f, 240.0f}, {4, 340.0f, 60.0f}};
    TimeLine::EffectLayer strip(&bar);
    for (const Case& c : cases) {
        while (bar.GetMovesMax() - bar.GetMovesLeft() < static_cast<unsigned>(c.moves)) bar.CountMove();
        for (int i = 0; i < 100; ++i) bar.Update(0.1f);
        float offset = 0.0f;
        float length = 0.0f;
        // With 0 moves the plate is at 100, so o would be -20; the offset stays at 0 and the
        // length at 400. With 2 moves the plate is at 280, so o is 160 and the length is 400 - 160
        // = 240.
        strip.SourceSpan(offset, length);
        EXPECT_FLOAT_EQ(offset, c.offset) << c.moves;
        EXPECT_FLOAT_EQ(length, c.length) << c.moves;
    }
}

}  // namespace
