#include "Game/Screens/app/FieldDialogLinks.h"

#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/dialogs/TutorialDialog.h"

QNResultEnum FieldDialogLinks::OpenIngameMenu(IngameDialogListener* listener) {
    DialogNavigator* navigator = DialogNavigator::Instance();
    return navigator ? navigator->OpenIngameMenu(listener, nullptr) : QN_FAIL;
}

QNResultEnum FieldDialogLinks::OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) {
    DialogNavigator* navigator = DialogNavigator::Instance();
    return navigator ? navigator->OpenLevelSummary(level, result, listener, nullptr) : QN_FAIL;
}

void FieldDialogLinks::ShowLevelTutorial(int level) { ::ShowLevelTutorial(level); }

void FieldDialogLinks::ShowMainMenu() {
    // The menu comes up running the play road, which opens the level map; a
    // refused move is logged by the routes.
    if (ScreenRoutes* moves = game::gScreenRoutes)
        static_cast<void>(moves->ShowMainMenu(true, true));
    else
        static_cast<void>(game::Unrouted(L"show the main menu"));
}
