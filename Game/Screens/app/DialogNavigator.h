#pragma once

#include <memory>
#include <vector>

#include "Core/Base/Result.h"
#include "Game/Screens/dialogs/DialogKeeper.h"
#include "Game/Screens/dialogs/DialogRoutes.h"
#include "Game/Screens/dialogs/FadeFrame.h"

class CommonDialog;
class IngameDialogListener;
class LevelResult;
class LevelSummaryDialogListener;
class ZorvekDialog;

namespace widget {
class Dialog;
}

// What the navigator needs of the main menu: it is made inactive while
// dialogs are open over it.
class MainMenuLink {
public:
    virtual ~MainMenuLink() = default;
    virtual void SetMenuActive(bool active) = 0;
};

// Opens every dialog of the game: over the backdrop, which stays while at
// least one dialog is open, or in place of the dialog that asked, so that
// one dialog hands over to the next without the backdrop fading. A dialog
// that cannot be set up is deleted here and never leaves the screen
// unusable. The dialogs know it only as their routes and their keeper.
class DialogNavigator : public DialogRoutes, public DialogKeeper {
public:
    // Out of line: the dialogs it holds are declared only here.
    DialogNavigator();
    ~DialogNavigator() override;
    DialogNavigator(const DialogNavigator&) = delete;
    DialogNavigator& operator=(const DialogNavigator&) = delete;

    // The game's navigator; null before the game exists. Setting it also
    // publishes it as the dialogs' routes and keeper (game::gDialogRoutes,
    // game::gDialogKeeper).
    static DialogNavigator* Instance();
    static void SetInstance(DialogNavigator* navigator);

    // Takes the dialog: shown over the backdrop (no from-dialog) or after
    // the from-dialog has hidden. A dialog opened over the backdrop while a
    // replacement is under way waits for the replacement to be shown.
    QNResultEnum Open(std::unique_ptr<ZorvekDialog> dialog, widget::Dialog* from);
    void ShowBackdrop();
    QNResultEnum OnDialogRemoved(widget::Dialog* dialog) override;
    QNResultEnum OnDialogClosing(widget::Dialog* dialog) override;
    void OnBackdropDestroyed(FadeFrame* backdrop) override;

    // The game's dialogs. One that cannot be set up is refused (logged, 1)
    // and the caller carries on.
    QNResultEnum OpenOptions(widget::Dialog* from);
    QNResultEnum OpenFirstProfile(widget::Dialog* from);
    QNResultEnum OpenProfiles(widget::Dialog* from);
    QNResultEnum OpenLevelSelect(widget::Dialog* from) override;
    QNResultEnum OpenUpgrades(widget::Dialog* from) override;
    QNResultEnum OpenUpgradesForLevel(int level, widget::Dialog* from) override;
    QNResultEnum OpenUpgradesAfterFirstLevel(widget::Dialog* from) override;
    QNResultEnum OpenLevelStart(int level, widget::Dialog* from) override;
    QNResultEnum OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener,
                                  widget::Dialog* from);
    QNResultEnum OpenIngameMenu(IngameDialogListener* listener, widget::Dialog* from);
    // Asks whether to quit: "next" ends the program, "menu" goes back.
    QNResultEnum OpenExitConfirmation(widget::Dialog* from);

    // The exit confirmation's buttons.
    static QNResultEnum RequestQuit(CommonDialog* dialog);
    static QNResultEnum CloseCommonDialog(CommonDialog* dialog);

    void SetMainMenu(MainMenuLink* menu) { mMainMenu = menu; }
    MainMenuLink* GetMainMenu() const { return mMainMenu; }
    FadeFrame* GetBackdrop() const { return mBackdrop; }
    int GetOpenCount() const { return mOpenCount; }
    ZorvekDialog* GetPending() const { return mPending.get(); }
    widget::Dialog* GetReplaced() const { return mReplaced; }

private:
    // Initialises and adds a dialog; on failure deletes it and, when nothing
    // else is open, lets the backdrop go and the menu come back.
    QNResultEnum Show(std::unique_ptr<ZorvekDialog> dialog);
    void AfterLastClosed();

    MainMenuLink* mMainMenu = nullptr;
    FadeFrame* mBackdrop = nullptr;
    int mOpenCount = 0;
    std::unique_ptr<ZorvekDialog> mPending;
    widget::Dialog* mReplaced = nullptr;
    // Opened over the backdrop during a replacement; owned until shown.
    std::vector<std::unique_ptr<ZorvekDialog>> mWaiting;
};
