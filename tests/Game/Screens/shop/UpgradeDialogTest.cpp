/*
 * Drives the upgrade shop dialog through the shared fixture. The tests check that the selected
 * kind fills the title, description, price, price label, icon, level dots and plus button from the
 * profile's level and crystals, and that the carousel's middle kind becomes the selection. They
 * also check that buying takes crystals, plays a sound and saves once, and that Done picks the
 * next screen from the return level. Each test sets the profile first, then selects or drags, then
 * reads the dialog's layers.
 */
#include "Game/Screens/shop/UpgradeDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Layer/TextLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/dialogs/TutorialDialog.h"
#include "UpgradeDialogFixture.h"

namespace {

using screenstest::kDone;
using screenstest::kPlus;
using screenstest::kTutorialNext;
using screenstest::PlainDialog;
using UpgradeDialogTest = screenstest::UpgradeDialogFixture;

TEST_F(UpgradeDialogTest, TheSelectedUpgradeShowsItsTextsPriceAndLevel) {
    // Bomb prices are 13, 23, 33, 43, 53 for levels 1..5; luck's 16, 26...
    struct Case {
        const char* title;
        int kind;
        int level;
        int crystals;
        std::wstring heading;
        std::wstring description;
        std::wstring price;
        std::wstring label;
        bool icon;
        int dots;
        bool plus;
    };
    // The price shown is the next level's: kind 3 at level 2 shows 33, the level-3 price. The plus
    // appears only when crystals reach that price, so 32 hides it and 33 shows it. At level 5 the
    // price goes blank, the label switches to the full text, the icon hides and the plus stays
    // hidden.
    const Case cases[] = {
        {"the price of level 3", 3, 2, 100, L"LevelSelectBonusTitle3", L"LevelSelectBonus3_2", L"33", L"BonusPriceText",
         true, 2, true},
        {"one crystal short", 3, 2, 32, L"LevelSelectBonusTitle3", L"LevelSelectBonus3_2", L"33", L"BonusPriceText",
         true, 2, false},
        {"just enough", 3, 2, 33, L"LevelSelectBonusTitle3", L"LevelSelectBonus3_2", L"33", L"BonusPriceText", true, 2,
         true},
        {"nothing bought yet", 6, 0, 16, L"LevelSelectBonusTitle6", L"LevelSelectBonus6_0", L"16", L"BonusPriceText",
         true, 0, true},
        {"at the top", 0, 5, 1000, L"LevelSelectBonusTitle0", L"LevelSelectBonus0_5", L"", L"FullBonusPriceText", false,
         5, false},
    };
    // One open shop serves every case, so each case sets level and crystals again before
    // selecting, and the dialog must refresh on every SelectUpgrade call.
    UpgradeDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        profile->SetUpgradeLevel(c.kind, c.level);
        profile->SetCrystals(c.crystals);
        shop->SelectUpgrade(c.kind);
        EXPECT_EQ(shop->GetSelected(), c.kind);
        EXPECT_EQ(shop->GetTitleText()->GetText(), c.heading);
        EXPECT_EQ(shop->GetDescriptionText()->GetText(), c.description);
        EXPECT_EQ(shop->GetPriceText()->GetText(), c.price);
        EXPECT_EQ(shop->GetPriceLabel()->GetText(), c.label);
        EXPECT_EQ(shop->GetPriceIcon()->IsVisible(), c.icon);
        EXPECT_EQ(VisibleDots(*shop), c.dots);
        EXPECT_EQ(PlusShown(*shop), c.plus);
        EXPECT_EQ(shop->GetCrystalsText()->GetText(), std::to_wstring(c.crystals));
    }

    // No kind in the middle: the three texts go blank, the rest stays.
    profile->SetUpgradeLevel(3, 2);
    profile->SetCrystals(100);
    shop->SelectUpgrade(3);
    // Selecting no kind after kind 3 blanks only the three texts; the label, icon, dots and plus
    // keep kind 3's state.
    shop->SelectUpgrade(kNoUpgradeSelected);
    EXPECT_EQ(shop->GetTitleText()->GetText(), L"");
    EXPECT_EQ(shop->GetDescriptionText()->GetText(), L"");
    EXPECT_EQ(shop->GetPriceText()->GetText(), L"");
    EXPECT_EQ(shop->GetPriceLabel()->GetText(), L"BonusPriceText");
    EXPECT_TRUE(shop->GetPriceIcon()->IsVisible());
    EXPECT_EQ(VisibleDots(*shop), 2);
    EXPECT_TRUE(PlusShown(*shop));
}

// Only kind 0's level is set, at 1, so the opening selection shows kind 0 with its level-2 price
// of 20.
TEST_F(UpgradeDialogTest, TheCarouselTellsTheShopItsMiddleKindEveryFrame) {
    profile->SetUpgradeLevel(0, 1);
    UpgradeDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetSelected(), 0);
    EXPECT_EQ(shop->GetTitleText()->GetText(), L"LevelSelectBonusTitle0");
    EXPECT_EQ(shop->GetDescriptionText()->GetText(), L"LevelSelectBonus0_1");
    EXPECT_EQ(shop->GetPriceText()->GetText(), L"20");
    // Dragged two places on: kind 2.
    ASSERT_EQ(manager.OnMouseDown(input::Point{512, 255}, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseDrag(input::Point{0, 255}), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(input::Point{0, 255}, 1), QN_OK);
    // Several frames let the release settle; the rest scroll for kind 2 is 512 minus 2 times 256,
    // which is 0.
    Run(4);
    EXPECT_EQ(shop->GetCarousel()->GetScroll(), 0);
    EXPECT_EQ(shop->GetSelected(), 2);
    EXPECT_EQ(shop->GetTitleText()->GetText(), L"LevelSelectBonusTitle2");
}

TEST_F(UpgradeDialogTest, BuyingTakesTheCrystalsOnlyWhenThePlayerHasThemAndTheTopIsNotReached) {
    struct Case {
        const char* title;
        int kind;
        int level;
        int crystals;
        int levelAfter;
        int crystalsAfter;
    };
    // Worked case: kind 1 at level 0 with 50 crystals costs 11, leaving 39 at level 1. Too few
    // crystals or level 5 leave both values, the sound count and the save count untouched.
    const Case cases[] = {
        {"exactly the price", 3, 2, 33, 3, 0},
        {"more than the price", 1, 0, 50, 1, 39},
        {"too few", 3, 2, 32, 2, 32},
        {"at the top", 3, 5, 1000, 5, 1000},
    };
    UpgradeDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        sounds.calls.clear();
        profile->SetUpgradeLevel(c.kind, c.level);
        profile->SetCrystals(c.crystals);
        shop->SelectUpgrade(c.kind);
        // Through the plus button, where the player sees it.
        const int saves = store.profiles->saves;
        Click(kPlus);
        EXPECT_EQ(profile->GetUpgradeLevel(c.kind), c.levelAfter);
        EXPECT_EQ(profile->GetCrystals(), c.crystalsAfter);
        // A purchase is recognised by the level changing; it must then come with exactly one
        // purchase sound and exactly one profile save.
        const bool bought = c.levelAfter != c.level;
        EXPECT_EQ(sounds.Count(L"upgrade_increase"), bought ? 1u : 0u);
        EXPECT_EQ(store.profiles->saves - saves, bought ? 1 : 0) << "the level and its price in one save";
        // The plus hides once the next level costs more than is left.
        const int next = c.levelAfter < 5 ? config.upgrades.Get(c.kind).GetNextPrice(c.levelAfter) : 0;
        // The plus stays only below level 5 with enough crystals left for the next price, which is
        // read from the config's price table for this kind.
        EXPECT_EQ(PlusShown(*shop), c.levelAfter < 5 && c.crystalsAfter >= next);
        EXPECT_EQ(VisibleDots(*shop), c.levelAfter);
        // The count follows at the next frame.
        Run(1);
        // The crystals text is refreshed on the next frame rather than during the click, hence the
        // single Run above.
        EXPECT_EQ(shop->GetCrystalsText()->GetText(), std::to_wstring(c.crystalsAfter));
        // What the player has is saved at once.
        const std::string saved = store.ReadFile();
        const std::string upgrade =
            "num=\"" + std::to_string(c.kind) + "\" upgrade=\"" + std::to_string(c.levelAfter) + "\"";
        EXPECT_NE(saved.find(upgrade), std::string::npos) << saved;
        EXPECT_NE(saved.find("crystals=\"" + std::to_string(c.crystalsAfter) + "\""), std::string::npos) << saved;
    }
}

TEST_F(UpgradeDialogTest, ThePurchaseSoundGoesThroughTheSoundTableAtTheSoundVolume) {
    UpgradeDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    profile->SetCrystals(100);
    shop->SelectUpgrade(0);
    sounds.calls.clear();
    // Buy called directly, not through the plus, still plays exactly one sound, and that sound is
    // not throttled.
    shop->Buy();
    ASSERT_EQ(sounds.calls.size(), 1u);
    EXPECT_EQ(sounds.calls[0].name, L"upgrade_increase");
    EXPECT_FALSE(sounds.calls[0].throttled);
}

TEST_F(UpgradeDialogTest, NothingIsBoughtWithoutASelectionOrPastTheTopOfACorruptedRecord) {
    // An edited record: bomb at level 9, which the table does not have.
    store.WriteFile(
        "<Profiles currentProfile=\"Bob\">\n"
        "  <Profile name=\"Bob\">\n"
        "    <GameProfile crystals=\"500\">\n"
        "      <BonusUpgrade num=\"3\" upgrade=\"9\"/>\n"
        "      <Tutorial level=\"0\" complete=\"true\"/>\n"
        "    </GameProfile>\n"
        "  </Profile>\n"
        "</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(profile->Load(), QN_OK);
    UpgradeDialog* shop = OpenShop(false);
    ASSERT_NE(shop, nullptr);
    shop->SelectUpgrade(3);
    // The record's level 9 for kind 3 is read back as level 5, so the shop shows the full state
    // and Buy neither raises the level nor takes any of the 500 crystals.
    EXPECT_EQ(shop->GetPriceLabel()->GetText(), L"FullBonusPriceText");
    EXPECT_EQ(shop->GetDescriptionText()->GetText(), L"LevelSelectBonus3_5");
    EXPECT_EQ(VisibleDots(*shop), 5);
    EXPECT_FALSE(PlusShown(*shop));
    shop->Buy();
    EXPECT_EQ(profile->GetUpgradeLevel(3), 5);
    EXPECT_EQ(profile->GetCrystals(), 500);

    // With no kind selected, Buy changes no kind's level and keeps all crystals.
    shop->SelectUpgrade(kNoUpgradeSelected);
    shop->Buy();
    for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(profile->GetUpgradeLevel(kind), kind == 3 ? 5 : 0) << kind;
    EXPECT_EQ(profile->GetCrystals(), 500);
}

TEST_F(UpgradeDialogTest, ThePageDotsShowWhichThirdOfTheStripIsInView) {
    UpgradeDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    PageIndicator& pages = *shop->GetPageIndicator();
    ASSERT_EQ(pages.GetEmpty().size(), 3u);
    ASSERT_EQ(pages.GetFull().size(), 3u);
    // Twice the empty dot's width apart, both rows.
    EXPECT_FLOAT_EQ(pages.GetEmpty()[0].layer->GetPosition().x, 462.0f);
    EXPECT_FLOAT_EQ(pages.GetEmpty()[2].layer->GetPosition().x, 542.0f);
    EXPECT_FLOAT_EQ(pages.GetFull()[2].layer->GetPosition().x, 542.0f);
    struct Case {
        int kind;
        int lit;
    };
    // Kinds 0 to 2 light dot 0, kinds 3 to 5 light dot 1, and kind 6 lights dot 2. The
    // out-of-range kinds -1 and 7 leave the lit dot as it was, which is why 7 gives 2 after 6 but
    // 0 after 1.
    const Case cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 2}, {-1, 2}, {1, 0}, {7, 0}};
    for (const Case& c : cases) {
        pages.SetPage(c.kind);
        for (int dot = 0; dot < 3; ++dot) {
            EXPECT_EQ(pages.GetFull()[static_cast<std::size_t>(dot)].layer->IsVisible(), dot == c.lit)
                << "kind " << c.kind << ", dot " << dot;
            // Every empty dot stays visible in every case; only the full dots change.
            EXPECT_TRUE(pages.GetEmpty()[static_cast<std::size_t>(dot)].layer->IsVisible());
        }
    }
}

TEST_F(UpgradeDialogTest, DoneLeadsToTheLevelStartAfterAReturnLevelElseToTheMap) {
    struct Case {
        const char* title;
        int returnLevel;  // -1: none given
        std::string to;
        int level;
    };
    const Case cases[] = {
        {"no return level", -1, "level map", -1},
        {"back to level 5", 4, "level start", 4},
        {"on to the second level", 1, "level start", 1},
        {"back to the first level", 0, "level start", 0},
    };
    // Marked once before the loop, so every freshly opened dialog starts with the upgrade tutorial
    // already complete.
    profile->SetTutorialComplete(kUpgradeTutorial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        links.calls.clear();
        auto* opened = new UpgradeDialog();
        // A return level of 0 counts as given; only the -1 case leaves SetReturnLevel uncalled and
        // so leads to the level map.
        if (c.returnLevel >= 0) opened->SetReturnLevel(c.returnLevel);
        ASSERT_NE(AddDialog(opened), nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectDoneLeadsTo(c.to, c.level));
    }
}

}  // namespace
