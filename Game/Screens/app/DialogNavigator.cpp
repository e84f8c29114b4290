#include "Game/Screens/app/DialogNavigator.h"

#include <cassert>
#include <cmath>
#include <memory>

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Graphics.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/LevelConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/dialogs/CommonDialog.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "Game/Screens/options/OptionsDialog.h"
#include "Game/Screens/profiles/ProfilesDialog.h"
#include "Game/Screens/shop/UpgradeDialog.h"

namespace {

DialogNavigator* gNavigator = nullptr;

widget::FrameManager* Manager() { return game::gFrameManager; }

}  // namespace

DialogNavigator::DialogNavigator() = default;

DialogNavigator::~DialogNavigator() {
    // Before the instance goes: a dialog may look for it as it is deleted.
    mPending.reset();
    mWaiting.clear();
    if (gNavigator == this) SetInstance(nullptr);
}

DialogNavigator* DialogNavigator::Instance() { return gNavigator; }

void DialogNavigator::SetInstance(DialogNavigator* navigator) {
    gNavigator = navigator;
    game::gDialogRoutes = navigator;
    game::gDialogKeeper = navigator;
}

QNResultEnum DialogNavigator::Open(std::unique_ptr<ZorvekDialog> dialog, widget::Dialog* from) {
    // Every opener makes its dialog first.
    assert(dialog);
    if (from) {
        // The new dialog is made ready once the old one has gone.
        mReplaced = from;
        mPending.reset();
        mPending = std::move(dialog);
        return from->Close(true);
    }
    ShowBackdrop();
    if (mReplaced) {
        // A replacement under way keeps its dialog; this one opens above it
        // once it is shown.
        mWaiting.push_back(std::move(dialog));
        return QN_OK;
    }
    return Show(std::move(dialog));
}

QNResultEnum DialogNavigator::Show(std::unique_ptr<ZorvekDialog> dialog) {
    widget::FrameManager* manager = Manager();
    QNResultEnum r = static_cast<widget::Dialog*>(dialog.get())->Init();
    if (r == QN_OK) r = manager ? manager->AddModalFrame(dialog.get(), true) : QN_FAIL;
    if (r == QN_OK) {
        // The frame manager owns it now.
        static_cast<void>(dialog.release());
        ++mOpenCount;
        return QN_OK;
    }
    QN_LOG_ERROR(L"Dialog \"%s\" could not be opened\n") % base::ToWide(dialog->GetName(), base::ENCODING_UTF8);
    dialog.reset();
    if (mOpenCount == 0) AfterLastClosed();
    return r;
}

void DialogNavigator::ShowBackdrop() {
    if (!mBackdrop) {
        auto backdrop = std::make_unique<FadeFrame>();
        backdrop->SetHitRect(game::gBoardRect);
        widget::FrameManager* manager = Manager();
        if (manager && manager->AddFrame(backdrop.get(), true, false, true) == QN_OK) mBackdrop = backdrop.release();
    }
    if (mBackdrop) mBackdrop->SetShowing(true);
    if (mMainMenu) mMainMenu->SetMenuActive(false);
}

QNResultEnum DialogNavigator::OnDialogRemoved(widget::Dialog* dialog) {
    if (!dialog || dialog != mReplaced) return QN_OK;
    std::unique_ptr<ZorvekDialog> next = std::move(mPending);
    mReplaced = nullptr;
    QNResultEnum first = QN_OK;
    if (next) {
        // The old dialog is deleted at the next update, after the new one
        // has read its pictures: hidden, it shows nothing, so its own go
        // now and the two dialogs' pictures are never held at once.
        if (dialog->IsDestroyOnHide()) dialog->GetLayer()->ReleasePictures();
        // The old dialog's place in the count goes to the new one.
        --mOpenCount;
        first = Show(std::move(next));
    }
    std::vector<std::unique_ptr<ZorvekDialog>> waiting;
    waiting.swap(mWaiting);
    for (std::unique_ptr<ZorvekDialog>& opened : waiting) {
        // A failed replacement may have let the backdrop go.
        ShowBackdrop();
        const QNResultEnum r = Show(std::move(opened));
        if (first == QN_OK) first = r;
    }
    return first;
}

QNResultEnum DialogNavigator::OnDialogClosing(widget::Dialog* dialog) {
    if (dialog && dialog == mReplaced) return QN_OK;
    if (mOpenCount > 0) --mOpenCount;
    if (mOpenCount == 0) AfterLastClosed();
    return QN_OK;
}

void DialogNavigator::AfterLastClosed() {
    if (mBackdrop) mBackdrop->SetShowing(false);
    if (mMainMenu) mMainMenu->SetMenuActive(true);
}

void DialogNavigator::OnBackdropDestroyed(FadeFrame* backdrop) {
    if (!backdrop || backdrop != mBackdrop) return;
    mBackdrop = nullptr;
    widget::FrameManager* manager = Manager();
    // At shutdown the frames go one by one; nothing is hovered then.
    if (manager && !manager->IsRemovingAll()) static_cast<void>(manager->RefreshHover());
}

QNResultEnum DialogNavigator::OpenOptions(widget::Dialog* from) {
    return Open(std::make_unique<OptionsDialog>(), from);
}
QNResultEnum DialogNavigator::OpenFirstProfile(widget::Dialog* from) {
    return Open(std::make_unique<ProfilesDialog>(ProfilesDialog::MODE_FIRST_PROFILE), from);
}
QNResultEnum DialogNavigator::OpenProfiles(widget::Dialog* from) {
    return Open(std::make_unique<ProfilesDialog>(ProfilesDialog::MODE_EDIT), from);
}
QNResultEnum DialogNavigator::OpenLevelSelect(widget::Dialog* from) {
    return Open(std::make_unique<LevelSelectDialog>(), from);
}
QNResultEnum DialogNavigator::OpenUpgrades(widget::Dialog* from) {
    return Open(std::make_unique<UpgradeDialog>(), from);
}

QNResultEnum DialogNavigator::OpenUpgradesForLevel(int level, widget::Dialog* from) {
    auto dialog = std::make_unique<UpgradeDialog>();
    dialog->SetReturnLevel(level);
    return Open(std::move(dialog), from);
}

QNResultEnum DialogNavigator::OpenUpgradesAfterFirstLevel(widget::Dialog* from) {
    // After the first level the shop leads on to the second.
    auto dialog = std::make_unique<UpgradeDialog>();
    dialog->SetReturnLevel(1);
    return Open(std::move(dialog), from);
}

QNResultEnum DialogNavigator::OpenLevelStart(int level, widget::Dialog* from) {
    // A level the table lacks is never offered, whoever asks: the map, the
    // summary, the shop and the play road all come through here.
    if (!game::gConfig || !game::gConfig->FindLevel(level)) {
        QN_LOG_ERROR(L"Level %s is not in the level table\n") % LevelConfig::Number(level);
        return QN_FAIL;
    }
    return Open(std::make_unique<LevelStartDialog>(level), from);
}

QNResultEnum DialogNavigator::OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener,
                                               widget::Dialog* from) {
    // The field hands over the result it keeps.
    assert(result);
    auto dialog = std::make_unique<LevelSummaryDialog>(level, result);
    dialog->SetListener(listener);
    return Open(std::move(dialog), from);
}

QNResultEnum DialogNavigator::OpenIngameMenu(IngameDialogListener* listener, widget::Dialog* from) {
    auto dialog = std::make_unique<IngameDialog>();
    dialog->SetIngameListener(listener);
    return Open(std::move(dialog), from);
}

QNResultEnum DialogNavigator::OpenExitConfirmation(widget::Dialog* from) {
    auto dialog = std::make_unique<CommonDialog>(L"ExitTitle", L"ExitText", true, false, true);
    dialog->SetNextDelegate(&DialogNavigator::RequestQuit);
    dialog->SetMenuDelegate(&DialogNavigator::CloseCommonDialog);
    dialog->SetName("Exit");
    if (QNResultEnum r = Open(std::move(dialog), from)) return r;
    // Asked over a level, the question leaves the main menu behind it,
    // inactive until the question has gone: "no" comes back to the menu.
    if (game::gMainMenuCurrent) return QN_OK;
    // The question is up and answers either way; only the menu is missing.
    if (!game::gScreenRoutes) {
        static_cast<void>(game::Unrouted(L"put the main menu behind the exit question"));
        return QN_OK;
    }
    return game::gScreenRoutes->ShowMainMenu(false, false);
}

QNResultEnum DialogNavigator::RequestQuit(CommonDialog*) {
    if (app::Application* application = app::Application::Peek()) application->FinishAll();
    return QN_OK;
}

QNResultEnum DialogNavigator::CloseCommonDialog(CommonDialog* dialog) { return dialog ? dialog->Close(true) : QN_OK; }
