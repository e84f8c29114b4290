#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/HitTestListener.h"
#include "Core/Math/Rect.h"
#include "Core/Widget/ButtonListener.h"
#include "Framework/GameControlHelper.h"
#include "Game/Screens/controls/LineEdit.h"

class ProfileBox;
class ProfilesDialog;
class ZorvekButton;

namespace layer {
class ImageLayer;
class Layer;
class RectHitLayer;
class TextLayer;
}  // namespace layer

// Shows or hides a game button, its look and its clicks together.
void ShowButton(ZorvekButton* button, bool shown);

// The name a new player is offered: the "Guest" text when no player's name
// begins with it, else that text followed by how many do (raised while that
// name is taken too).
std::wstring DefaultProfileName(const std::vector<std::wstring>& players, const std::wstring& guest);
// The same for the players of the current record and the language's text.
std::wstring DefaultProfileName();

// One look of a profile box and how it answers the dialog, the mouse and
// its buttons. Each state shows what it needs; every Leave hides it all.
class BoxState {
public:
    explicit BoxState(ProfileBox* box) : mBox(box) {}
    virtual ~BoxState() = default;
    BoxState(const BoxState&) = delete;
    BoxState& operator=(const BoxState&) = delete;

    virtual void Enter() = 0;
    virtual void Leave();
    virtual void Select(bool selected) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // A click on the box's area. A handler that changes the state does so
    // last: the state is gone afterwards.
    virtual void OnClick() = 0;
    virtual void OnButton(ZorvekButton* button) = 0;

protected:
    ProfileBox* mBox;
};

// One slot of the players dialog, drawn from "data/gui/profile" moved down
// by its offset: a player (name, stars of 480, a delete button, lit when
// current), an empty slot, a name being typed (prompt, entry, OK) or the
// question whether to remove the player (yes, no). Every change of the
// current player goes through the game's record.
class ProfileBox : public widget::ButtonListener, public layer::HitTestListener, public LineEditListener {
public:
    enum StateKind { STATE_EMPTY, STATE_CREATE, STATE_PROFILE, STATE_REMOVE };
    // 160 levels of three stars.
    static constexpr int kMaxStars = 480;

    // An empty name makes an empty slot, any other a player's box.
    ProfileBox(ProfilesDialog* dialog, const std::wstring& name, int yOffset);
    ~ProfileBox() override;
    ProfileBox(const ProfileBox&) = delete;
    ProfileBox& operator=(const ProfileBox&) = delete;

    // From the dialog: this box was chosen (true) or another one was.
    void Select(bool selected);
    // From the dialog: whether an empty slot takes clicks.
    void SetEnabled(bool enabled);
    // Lights the box when its player is the current one, after the current
    // player changed under it.
    void ShowCurrent();

    void EnterEmptyState();
    void EnterCreateState();
    void EnterProfileState();
    void EnterRemoveState();

    QNResultEnum OnClick(widget::Button* button) override;
    QNResultEnum OnMouseDown(const math::Vector3& point, const layer::OnMouseDown& event) override;
    QNResultEnum OnMouseUp(const math::Vector3& point, const layer::OnMouseUp& event) override;
    // The OK button shows while the typed name is one a new player can have.
    void OnTextChanged(const std::wstring& text) override;

    // Every part of the picture was found and made.
    bool IsBuilt() const;
    StateKind GetStateKind() const { return mKind; }
    const std::wstring& GetName() const { return mName; }
    int GetOffset() const { return mOffset; }
    bool IsHighlighted() const;
    ProfilesDialog* GetDialog() const { return mDialog; }
    LineEdit* GetLineEdit() const { return mEdit.get(); }
    ZorvekButton* GetOkButton() const { return mOk.get(); }
    ZorvekButton* GetDeleteButton() const { return mDelete.get(); }
    ZorvekButton* GetYesButton() const { return mYes.get(); }
    ZorvekButton* GetNoButton() const { return mNo.get(); }
    layer::RectHitLayer* GetClickArea() const { return mClickArea; }
    layer::TextLayer* GetNameText() const { return mNameText; }
    layer::TextLayer* GetStarsText() const { return mStarsText; }
    layer::TextLayer* GetEmptyText() const { return mEmptyText; }
    layer::TextLayer* GetPromptText() const { return mPromptText; }
    layer::TextLayer* GetQuestionText() const { return mQuestionText; }

    // For the states.
    void HideAll();
    void ShowEmpty();
    void ShowTyping();
    void ShowProfile();
    void ShowQuestion();
    void SetHighlight(bool on);
    void SetClickable(bool clickable);
    // The typed name becomes a new player, current with a fresh saved
    // record; a name that cannot be taken (typed after the last check) is
    // ignored.
    void CreateProfile();
    // Typing ends without a new player.
    void AbandonTyping();
    // The player goes; when it was current, the next player becomes current
    // with its own record.
    void RemoveProfile();
    void BeginEditing();
    void EndEditing();

private:
    template <class State>
    void Enter(StateKind kind);
    layer::ImageLayer* AddImage(const std::wstring& entry);
    layer::TextLayer* AddText(const std::wstring& entry, const std::wstring& text);
    std::unique_ptr<ZorvekButton> AddButton(const std::wstring& faces, bool atYesPlace);
    math::Rect RectOf(const std::wstring& entry) const;
    bool IsNewName(const std::wstring& name) const;

    ProfilesDialog* mDialog;
    std::wstring mName;
    int mOffset;
    bool mPressed = false;
    StateKind mKind = STATE_EMPTY;
    std::unique_ptr<BoxState> mState;

    gui::GameControlHelper mHelper;
    layer::Layer* mRoot = nullptr;
    layer::RectHitLayer* mClickArea = nullptr;
    layer::ImageLayer* mBack = nullptr;
    layer::ImageLayer* mHighlight = nullptr;
    layer::ImageLayer* mFrame = nullptr;
    layer::ImageLayer* mStar = nullptr;
    layer::TextLayer* mNameText = nullptr;
    layer::TextLayer* mEmptyText = nullptr;
    layer::TextLayer* mPromptText = nullptr;
    layer::TextLayer* mQuestionText = nullptr;
    layer::TextLayer* mStarsText = nullptr;
    std::unique_ptr<LineEdit> mEdit;
    std::unique_ptr<ZorvekButton> mOk;
    std::unique_ptr<ZorvekButton> mDelete;
    std::unique_ptr<ZorvekButton> mYes;
    std::unique_ptr<ZorvekButton> mNo;
};
