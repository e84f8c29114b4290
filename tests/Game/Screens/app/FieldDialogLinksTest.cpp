/*
 * Checks that the game field's dialog links show a level's tutorial as exactly one TutorialDialog,
 * and that with no player record neither that hook nor the upgrade tutorial shows anything.
 */
#include "Game/Screens/app/FieldDialogLinks.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/Screens/dialogs/TutorialDialog.h"
#include "ShopFixture.h"

namespace {

class FieldDialogLinksTest : public screenstest::ShopFixture {
protected:
    // The one tutorial up, or null.
    TutorialDialog* Up() {
        std::vector<TutorialDialog*> up = FramesOf<TutorialDialog>();
        // Two tutorials up at once fail this expectation, though the first is still returned.
        EXPECT_LE(up.size(), 1u);
        return up.empty() ? nullptr : up[0];
    }
};

TEST_F(FieldDialogLinksTest, TheLevelsHookShowsTheTutorialAndNothingWithoutAPlayerRecord) {
    // The game field's own links show the level's tutorial.
    FieldDialogLinks links;
    links.ShowLevelTutorial(5);
    Run(1);
    TutorialDialog* dialog = Up();
    ASSERT_NE(dialog, nullptr);
    // Level 5 shows the tutorial whose id is 6.
    EXPECT_EQ(dialog->GetId(), 6);
    ASSERT_EQ(manager.RemoveFrame(dialog, true, false), QN_OK);

    // With the global profile cleared, both hooks must open nothing.
    game::gProfile = nullptr;
    links.ShowLevelTutorial(5);
    ShowUpgradeTutorial();
    Run(1);
    EXPECT_EQ(Up(), nullptr);
}

}  // namespace
