/*
 * Tests the tutorial dialog: the pages each tutorial id gives, paging with the Next and Back
 * buttons, which level indices bring up a tutorial, and that completion is stored per player in
 * the profile file. It also checks that the dialog takes clicks across the board. The fixture
 * finds the dialog among the manager's frames, and presses land at fixed design-space points.
 * Completion and the dialog's removal are therefore checked only after Run has advanced the
 * manager.
 */
#include "Game/Screens/dialogs/TutorialDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "ShopFixture.h"

namespace {

// Design-space points where the fixture's Click lands on the Back and Next buttons. The tests rely
// on the dialog placing its buttons there.
constexpr input::Point kBack{320.0f, 645.0f};
constexpr input::Point kNext{704.0f, 645.0f};

class TutorialDialogTest : public screenstest::ShopFixture {
protected:
    // The one tutorial up, or null.
    TutorialDialog* Up() {
        // More than one tutorial frame at once fails the test. The first one is still returned.
        std::vector<TutorialDialog*> up = FramesOf<TutorialDialog>();
        EXPECT_LE(up.size(), 1u);
        return up.empty() ? nullptr : up[0];
    }
    static bool BackShown(const TutorialDialog& dialog) {
        // The qualified call reads gui::GameControl's IsVisible without virtual dispatch, whatever
        // the button class overrides.
        return dialog.GetBackButton()->gui::GameControl::IsVisible();
    }
    // The page pictures under the title image.
    static int PicturesShown(const TutorialDialog& dialog) {
        int count = 0;
        // Counts how often the current picture appears among the title image's children. Exactly
        // one means a page change replaces the picture rather than adding another.
        for (layer::Layer* child : dialog.GetTitleImage()->GetChildren()) count += child == dialog.GetPicture() ? 1 : 0;
        return count;
    }
};

TEST_F(TutorialDialogTest, EachTutorialHasItsPagesPicturesTextsAndStep) {
    struct Page {
        const wchar_t* picture;
        const wchar_t* description;
        int step;
        bool back;
    };
    struct Case {
        int id;
        std::vector<Page> pages;
    };
    // The step counter runs 1 to 6 over tutorials 1, 2, 5, 6, 15 and 16. Id 0 and any other id
    // give the shop's single page, with step 0.
    const Case cases[] = {
        {1,
         {{L"tutor/tutor_pics/pic1", L"TutorialDescription_1_1", 1, false},
          {L"tutor/tutor_pics/pic2", L"TutorialDescription_1_2", 1, true}}},
        {2, {{L"tutor/tutor_pics/pic3", L"TutorialDescription_2", 2, false}}},
        {5, {{L"tutor/tutor_pics/pic4", L"TutorialDescription_5", 3, false}}},
        {6,
         {{L"tutor/tutor_pics/pic5", L"TutorialDescription_6_1", 4, false},
          {L"tutor/tutor_pics/pic6", L"TutorialDescription_6_2", 4, true}}},
        {15,
         {{L"tutor/tutor_pics/pic7", L"TutorialDescription_15_1", 5, false},
          {L"tutor/tutor_pics/pic8", L"TutorialDescription_15_2", 5, true}}},
        {16, {{L"tutor/tutor_pics/pic9", L"TutorialDescription_16", 6, false}}},
        {0, {{L"tutor/tutor_pics/pic10", L"TutorialDescription_bonus", 0, false}}},
        // Any other id is the shop's.
        {3, {{L"tutor/tutor_pics/pic10", L"TutorialDescription_bonus", 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<TutorialPage> pages = TutorialPages(c.id);
        ASSERT_EQ(pages.size(), c.pages.size());
        TutorialDialog dialog(c.id);
        ASSERT_EQ(dialog.Init(), QN_OK);
        EXPECT_EQ(dialog.GetName(), "TutorialDialog");
        EXPECT_EQ(dialog.GetTitleText()->GetText(), L"TutorialTitle");
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pages[i].picture, c.pages[i].picture);
            EXPECT_EQ(pages[i].description, c.pages[i].description);
            EXPECT_EQ(pages[i].step, c.pages[i].step);
            EXPECT_EQ(pages[i].back, c.pages[i].back);
            // The dialog shows the page so.
            EXPECT_EQ(dialog.GetPage(), static_cast<int>(i));
            EXPECT_EQ(dialog.GetPictureEntry(), c.pages[i].picture);
            EXPECT_EQ(dialog.GetDescriptionText()->GetText(), c.pages[i].description);
            // Step 0 gives empty text. Otherwise, for example, tutorial 6 shows "TutorialSteps
            // 4/6".
            const std::wstring step =
                c.pages[i].step ? L"TutorialSteps " + std::to_wstring(c.pages[i].step) + L"/6" : std::wstring();
            EXPECT_EQ(dialog.GetStepText()->GetText(), step);
            EXPECT_EQ(BackShown(dialog), c.pages[i].back);
            EXPECT_TRUE(dialog.GetNextButton()->gui::GameControl::IsVisible());
            // NextPage is called only between pages, so the last page is never left here.
            if (i + 1 < pages.size()) {
                ASSERT_EQ(dialog.NextPage(), QN_OK);
            }
        }
    }
}

TEST_F(TutorialDialogTest, TheFirstLevelsTutorialPagesOnAndBackAndIsDoneOnItsLastPage) {
    // The argument is a 0-based level index; level 0 brings up tutorial id 1.
    ShowLevelTutorial(0);
    Run(1);
    TutorialDialog* dialog = Up();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetId(), 1);
    // The tutorial must be the topmost frame.
    EXPECT_EQ(manager.GetFrames().back().frame, dialog);
    EXPECT_FALSE(BackShown(*dialog));
    EXPECT_EQ(dialog->GetPictureEntry(), L"tutor/tutor_pics/pic1");

    Click(kNext);
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_TRUE(BackShown(*dialog));
    EXPECT_EQ(dialog->GetPictureEntry(), L"tutor/tutor_pics/pic2");
    EXPECT_EQ(PicturesShown(*dialog), 1);
    EXPECT_EQ(dialog->GetTitleImage()->GetChildren().size(), 5u) << "the plate, three texts and one picture";
    EXPECT_FALSE(profile->IsTutorialComplete(1)) << "not done before its last page is left";

    Click(kBack);
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_FALSE(BackShown(*dialog));
    EXPECT_EQ(dialog->GetPictureEntry(), L"tutor/tutor_pics/pic1");
    Click(kBack);
    EXPECT_EQ(dialog->GetPage(), 0) << "nothing before the first page";

    // The first Next goes to page 1. The second leaves the last page, which marks tutorial 1
    // complete and writes it into the profile file.
    Click(kNext);
    Click(kNext);
    EXPECT_TRUE(profile->IsTutorialComplete(1));
    EXPECT_NE(store.ReadFile().find("<Tutorial level=\"1\" complete=\"1\"/>"), std::string::npos) << store.ReadFile();
    // A second press while it goes changes nothing.
    Click(kNext);
    Run(2);
    EXPECT_EQ(Up(), nullptr);

    // The stored completion keeps the same player from seeing the tutorial again.
    ShowLevelTutorial(0);
    Run(2);
    EXPECT_EQ(Up(), nullptr) << "never again for this player";
}

TEST_F(TutorialDialogTest, OnlyTheLevelsWithNewElementsHaveATutorial) {
    struct Case {
        int level;  // 0-based
        std::optional<int> id;
        std::size_t pages;
    };
    // Level indices 0, 1, 4, 5, 14 and 15 bring up tutorial id level + 1. Every other index,
    // including 159 and the negative -1, brings up none.
    const Case cases[] = {{0, 1, 2},
                          {1, 2, 1},
                          {2, std::nullopt, 0},
                          {3, std::nullopt, 0},
                          {4, 5, 1},
                          {5, 6, 2},
                          {14, 15, 2},
                          {15, 16, 1},
                          {16, std::nullopt, 0},
                          {159, std::nullopt, 0},
                          {-1, std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ShowLevelTutorial(c.level);
        Run(1);
        TutorialDialog* dialog = Up();
        EXPECT_EQ(LevelHasTutorial(c.level), c.id.has_value());
        if (!c.id) {
            EXPECT_EQ(dialog, nullptr);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetId(), *c.id);
        EXPECT_EQ(dialog->GetPages().size(), c.pages);
        EXPECT_FALSE(BackShown(*dialog)) << "the first page has no back";
        // The dialog is removed so the next case's Up finds only that case's tutorial.
        ASSERT_EQ(manager.RemoveFrame(dialog, true, false), QN_OK);
    }
}

TEST_F(TutorialDialogTest, ATutorialDoneByOnePlayerIsStillShownToAnother) {
    ShowLevelTutorial(1);
    Run(1);
    ASSERT_NE(Up(), nullptr);
    Click(kNext);
    Run(2);
    ASSERT_EQ(Up(), nullptr);
    ASSERT_TRUE(profile->IsTutorialComplete(2));

    // Tutorial 2 was completed above by the starting player. Ann is expected to still see it, and
    // the test expects Bob not to, so Bob's record must already hold it as complete.
    ASSERT_EQ(profile->SwitchTo(L"Ann"), QN_OK);
    ShowLevelTutorial(1);
    Run(1);
    TutorialDialog* dialog = Up();
    ASSERT_NE(dialog, nullptr) << "Ann has not seen it";
    ASSERT_EQ(manager.RemoveFrame(dialog, true, false), QN_OK);

    ASSERT_EQ(profile->SwitchTo(L"Bob"), QN_OK);
    ShowLevelTutorial(1);
    Run(1);
    EXPECT_EQ(Up(), nullptr) << "Bob has";
}

TEST_F(TutorialDialogTest, TheTutorialTakesEveryClickWhileItIsUp) {
    ShowUpgradeTutorial();
    Run(1);
    TutorialDialog* dialog = Up();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetStepText()->GetText(), L"") << "the shop's page has no step counter";
    // Anywhere on the board, even beside the picture.
    EXPECT_EQ(dialog->GetHitRect().x, game::gBoardRect.x);
    EXPECT_EQ(dialog->GetHitRect().width, game::gBoardRect.width);
    // The shop's tutorial has one page, so one Next completes kUpgradeTutorial. Level tutorial 1
    // stays incomplete.
    Click(kNext);
    EXPECT_TRUE(profile->IsTutorialComplete(kUpgradeTutorial));
    EXPECT_FALSE(profile->IsTutorialComplete(1));
}

}  // namespace
