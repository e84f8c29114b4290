/*
 * Declares the common message dialog and the listener its buttons report to. The dialog listens to
 * its own buttons and is its own CommonDialogListener, turning each click into a call of a shared
 * delegate set by its owner.
 */
#pragma once

#include <string>

#include "Core/Base/Delegate.h"
#include "Core/Base/SharedPtr.h"
#include "Core/Widget/ButtonListener.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class CommonDialog;
class ZorvekButton;

// Hears the three buttons of a common dialog.
class CommonDialogListener {
public:
    virtual ~CommonDialogListener() = default;
    // The defaults do nothing and answer QN_OK, so a listener overrides only the buttons it
    // handles.
    virtual QNResultEnum OnMenuButton(CommonDialog* dialog);
    virtual QNResultEnum OnBackButton(CommonDialog* dialog);
    virtual QNResultEnum OnNextButton(CommonDialog* dialog);
};

// A message box from "data/gui/dialog": a title, a text and up to three
// buttons (menu, back, next). It does not close itself; what each button
// does is up to its delegate.
class CommonDialog : public ZorvekDialog, public CommonDialogListener, public widget::ButtonListener {
public:
    using Delegate = base::Delegate1<CommonDialog*, QNResultEnum>;
    using DelegatePtr = base::SharedPtr<Delegate>;
    using Function = QNResultEnum (*)(CommonDialog*);

    // The two strings go to the title and body texts at Init; the flags choose which buttons Init
    // makes.
    CommonDialog(const std::wstring& titleKey, const std::wstring& textKey, bool showMenu, bool showBack,
                 bool showNext);
    ~CommonDialog() override;

    QNResultEnum Init() override;
    QNResultEnum OnClick(widget::Button* button) override;

    QNResultEnum OnMenuButton(CommonDialog* dialog) override;
    QNResultEnum OnBackButton(CommonDialog* dialog) override;
    QNResultEnum OnNextButton(CommonDialog* dialog) override;

    void SetMenuDelegate(const DelegatePtr& delegate) { mMenuDelegate = delegate; }
    void SetNextDelegate(const DelegatePtr& delegate) { mNextDelegate = delegate; }
    // These overloads wrap a plain function; the ones above share an existing delegate.
    void SetMenuDelegate(Function function);
    void SetNextDelegate(Function function);

    // Null for buttons not asked for, and for every button before Init.
    ZorvekButton* GetMenuButton() const { return mMenu; }
    ZorvekButton* GetBackButton() const { return mBack; }
    ZorvekButton* GetNextButton() const { return mNext; }

private:
    QNResultEnum LoadButton(const std::wstring& name, ZorvekButton** out);
    static QNResultEnum Run(const DelegatePtr& delegate, CommonDialog* dialog);

    // Set to the dialog itself by the constructor.
    CommonDialogListener* mListener;
    ZorvekButton* mMenu = nullptr;
    ZorvekButton* mBack = nullptr;
    ZorvekButton* mNext = nullptr;
    std::wstring mTitleKey;
    std::wstring mTextKey;
    bool mShowMenu;
    bool mShowBack;
    bool mShowNext;
    DelegatePtr mMenuDelegate;
    DelegatePtr mBackDelegate;
    DelegatePtr mNextDelegate;
};
