#pragma once

#include <array>
#include <memory>

#include "Core/Widget/ButtonListener.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"

class ProfileBox;
class ProfilesDialog;
class ZorvekButton;

// What one mode of the players dialog does with its boxes.
class ProfileDialogImplementation {
public:
    explicit ProfileDialogImplementation(ProfilesDialog* dialog) : mDialog(dialog) {}
    virtual ~ProfileDialogImplementation() = default;
    ProfileDialogImplementation(const ProfileDialogImplementation&) = delete;
    ProfileDialogImplementation& operator=(const ProfileDialogImplementation&) = delete;

    virtual void Build() = 0;
    // Every box found its picture's parts.
    virtual bool IsBuilt() const = 0;
    virtual void OnBoxSelected(ProfileBox* box) = 0;
    // A box began typing a name, or (null) typing ended.
    virtual void OnBoxEditing(ProfileBox* box) = 0;
    // The current player may have changed under the boxes.
    virtual void OnCurrentChanged() = 0;
    virtual QNResultEnum OnShown() = 0;
    virtual QNResultEnum OnHidden() = 0;
    virtual QNResultEnum OnAttachManager() = 0;

protected:
    ProfilesDialog* mDialog;
};

// The first player: one box in which a name is typed at once; "next"
// appears once the player is made, and the game plays on when the dialog
// has gone.
class FirstProfileImpl : public ProfileDialogImplementation {
public:
    static constexpr int kBoxOffset = 215;

    using ProfileDialogImplementation::ProfileDialogImplementation;
    ~FirstProfileImpl() override;

    void Build() override;
    bool IsBuilt() const override;
    void OnBoxSelected(ProfileBox*) override {}
    void OnBoxEditing(ProfileBox* box) override;
    void OnCurrentChanged() override;
    QNResultEnum OnShown() override { return QN_OK; }
    QNResultEnum OnHidden() override;
    QNResultEnum OnAttachManager() override;

    ProfileBox* GetBox() const { return mBox.get(); }

private:
    std::unique_ptr<ProfileBox> mBox;
};

// The players: four boxes, the first four players in file order and empty
// slots after them. Choosing a box makes its player current; an empty one
// takes a new name while the other empty ones wait.
class EditProfilesImpl : public ProfileDialogImplementation {
public:
    static constexpr int kBoxCount = 4;
    static constexpr int kBoxSpacing = 120;

    using ProfileDialogImplementation::ProfileDialogImplementation;
    ~EditProfilesImpl() override;

    void Build() override;
    bool IsBuilt() const override;
    void OnBoxSelected(ProfileBox* box) override;
    void OnBoxEditing(ProfileBox* box) override;
    void OnCurrentChanged() override;
    QNResultEnum OnShown() override { return QN_OK; }
    QNResultEnum OnHidden() override { return QN_OK; }
    QNResultEnum OnAttachManager() override { return QN_OK; }

    ProfileBox* GetBox(int index) const { return mBoxes[static_cast<std::size_t>(index)].get(); }

private:
    std::array<std::unique_ptr<ProfileBox>, kBoxCount> mBoxes;
};

// The players dialog of "data/gui/profile": the title, the menu and next
// buttons (both close it) and the boxes of its mode.
class ProfilesDialog : public ZorvekDialog, public widget::ButtonListener {
public:
    enum Mode { MODE_FIRST_PROFILE = 0, MODE_EDIT = 1 };

    explicit ProfilesDialog(int mode);
    ~ProfilesDialog() override;

    QNResultEnum Init() override;
    QNResultEnum OnClick(widget::Button* button) override;
    QNResultEnum OnShown() override;
    QNResultEnum OnHidden() override;
    QNResultEnum OnAttachManager() override;
    // The boxes take their own widgets out first; the rest go as the
    // container's do.
    QNResultEnum RemoveAllChildren(bool destroy, bool recursive, int unused = 0) override;

    // From the boxes.
    void OnBoxSelected(ProfileBox* box);
    void OnBoxEditing(ProfileBox* box);
    void OnCurrentChanged();

    ZorvekButton* GetMenuButton() const { return mMenu; }
    ZorvekButton* GetNextButton() const { return mNext; }
    ProfileDialogImplementation* GetImplementation() const { return mImplementation.get(); }

private:
    QNResultEnum LoadButton(const std::wstring& name, ZorvekButton** out);

    int mMode;
    // Children of the dialog, which the widget tree deletes.
    ZorvekButton* mMenu = nullptr;
    ZorvekButton* mNext = nullptr;
    std::unique_ptr<ProfileDialogImplementation> mImplementation;
};
