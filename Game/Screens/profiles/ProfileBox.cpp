/*
 * Draws and runs one slot of the players dialog as a small state machine. ProfileBox builds its
 * layers and buttons from the profile picture once, and each BoxState subclass decides which of
 * them show and how clicks, button presses and the dialog's selection calls are answered. Every
 * change of state goes through Enter, which has the old state hide everything before the new one
 * shows its parts. Changes to players go through the game's record, and the box reports back to
 * its dialog through OnBoxSelected, OnBoxEditing and OnCurrentChanged so the other boxes can
 * follow.
 */
#include "Game/Screens/profiles/ProfileBox.h"

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/profiles/ProfilesDialog.h"

namespace {

const wchar_t* const kPicture = L"data/gui/profile";

// Parts are null when the picture lacked their entry, so every show and text call goes through
// these guards.
void Show(layer::Layer* layer, bool shown) {
    if (layer) layer->SetVisible(shown);
}

void SetText(layer::TextLayer* text, const std::wstring& value) {
    if (text) text->SetText(value);
}

// The record every change of player goes through; null only in a game
// that failed to load it, where the boxes show but change nothing.
GameProfile* Record() {
    // Logged on each call, so every change refused for want of a record leaves a trace.
    if (!game::gProfile) QN_LOG_ERROR(L"No player record for the players dialog\n");
    return game::gProfile;
}

// With no record the list is empty, so any non-empty name counts as new and DefaultProfileName
// offers the plain guest text.
std::vector<std::wstring> PlayerNames() {
    return game::gProfile ? game::gProfile->GetPlayerNames() : std::vector<std::wstring>();
}

// An empty slot: a click on it starts typing a new name there.
class EmptyProfileState : public BoxState {
public:
    using BoxState::BoxState;
    void Enter() override { mBox->ShowEmpty(); }
    void Select(bool) override {}
    void SetEnabled(bool enabled) override { mBox->SetClickable(enabled); }
    void OnClick() override {
        // Selecting first tells the other boxes they lost the choice; only then are the other
        // empty slots closed to clicks, and the state change comes last because it frees this
        // object.
        ProfilesDialog* dialog = mBox->GetDialog();
        if (dialog) {
            dialog->OnBoxSelected(mBox);
            dialog->OnBoxEditing(mBox);
        }
        mBox->EnterCreateState();
    }
    void OnButton(ZorvekButton*) override {}
};

// Typing a name: the field holds the dialog's keys from Enter to Leave, and OK makes the player.
class CreateProfileState : public BoxState {
public:
    using BoxState::BoxState;
    void Enter() override {
        mBox->ShowTyping();
        mBox->BeginEditing();
    }
    void Leave() override {
        // Base Leave hides every part and disables the field before the keys go back to the
        // dialog.
        BoxState::Leave();
        mBox->EndEditing();
    }
    void Select(bool selected) override {
        // Another box was chosen, so the half-typed name is dropped and the slot empties again.
        if (!selected) mBox->AbandonTyping();
    }
    void SetEnabled(bool) override {}
    void OnClick() override {}
    void OnButton(ZorvekButton* button) override {
        if (button == mBox->GetOkButton()) mBox->CreateProfile();
    }
};

// A player's box; its delete button does not remove at once but asks first through the remove
// state.
class ProfileState : public BoxState {
public:
    using BoxState::BoxState;
    void Enter() override { mBox->ShowProfile(); }
    void Select(bool selected) override {
        // Deselection only unlights the box; the record is switched only when this box is the
        // chosen one.
        mBox->SetHighlight(selected);
        if (!selected) return;
        // Read afresh for the chosen player: nothing of the one before stays.
        if (GameProfile* record = Record()) static_cast<void>(record->SwitchTo(mBox->GetName()));
    }
    void SetEnabled(bool) override {}
    void OnClick() override {
        if (ProfilesDialog* dialog = mBox->GetDialog()) dialog->OnBoxSelected(mBox);
    }
    void OnButton(ZorvekButton* button) override {
        if (button == mBox->GetDeleteButton()) mBox->EnterRemoveState();
    }
};

// The yes or no question; no returns to the player's box with nothing changed.
class RemoveProfileState : public BoxState {
public:
    using BoxState::BoxState;
    void Enter() override { mBox->ShowQuestion(); }
    void Select(bool) override {}
    void SetEnabled(bool) override {}
    void OnClick() override {}
    void OnButton(ZorvekButton* button) override {
        if (button == mBox->GetYesButton()) {
            mBox->RemoveProfile();
        } else if (button == mBox->GetNoButton()) {
            mBox->EnterProfileState();
        }
    }
};

}  // namespace

// Sets the visibility on both bases, so what shows and what takes clicks stay together.
void ShowButton(ZorvekButton* button, bool shown) {
    if (!button) return;
    button->gui::GameControl::SetVisible(shown);
    button->widget::Button::SetVisible(shown);
}

std::wstring DefaultProfileName(const std::vector<std::wstring>& players, const std::wstring& guest) {
    // A name shorter than the guest text compares unequal, so it is never counted.
    const auto begins = [&](const std::wstring& name) { return name.compare(0, guest.size(), guest) == 0; };
    const auto taken = [&](const std::wstring& name) {
        return std::find(players.begin(), players.end(), name) != players.end();
    };
    // With guest text "Guest", players {"Ann", "Guest"} give count 1 and the offer "Guest1";
    // {"Guest", "Guest2"} give count 2, "Guest2" is taken, so the loop moves on to "Guest3".
    std::size_t count = static_cast<std::size_t>(std::count_if(players.begin(), players.end(), begins));
    std::wstring name = count == 0 ? guest : guest + std::to_wstring(count);
    // "Guest" and "Guest2" would offer "Guest2" again, which OK refuses.
    while (taken(name)) name = guest + std::to_wstring(++count);
    return name;
}

std::wstring DefaultProfileName() { return DefaultProfileName(PlayerNames(), GetGuiText(L"Guest")); }

// Each state's Leave hides all parts, so the next state starts from a blank box.
void BoxState::Leave() { mBox->HideAll(); }

ProfileBox::ProfileBox(ProfilesDialog* dialog, const std::wstring& name, int yOffset)
    : mDialog(dialog), mName(name), mOffset(yOffset) {
    if (game::gRender) mHelper.SetRender(game::gRender);
    // Built where the picture puts the box, then moved down as a whole.
    mRoot = new layer::Layer();
    // Hits must reach the click area and the buttons placed under the root.
    mRoot->SetDescendantsHitTestable(true);
    mHelper.AddLayer(mRoot, gui::HIT_MODE_NORMAL, dialog ? dialog->GetLayer() : nullptr);
    // When the picture fails to open, every part stays null; the box still enters its state but
    // shows nothing, and IsBuilt reports false.
    if (mHelper.OpenPsd(kPicture, dialog, nullptr, mRoot, true) == QN_OK) {
        auto* area = new layer::RectHitLayer();
        // The click area covers the same rectangle as the empty slot's background card.
        area->SetRect(RectOf(L"profiles/profile2"));
        area->SetListener(this);
        mHelper.AddLayer(area, gui::HIT_MODE_NORMAL, mRoot);
        mClickArea = area;
        mBack = AddImage(L"profiles/profile2");
        mHighlight = AddImage(L"profiles/profile_ac");
        mFrame = AddImage(L"profiles/profile1");
        mStar = AddImage(L"profiles/stars");
        // The entry: a second card with a second name text on it, under the
        // prompt.
        layer::ImageLayer* entryFrame = AddImage(L"profiles/profile1");
        layer::TextLayer* entryText = AddText(L"profiles/player_name", L"");
        mEdit = std::make_unique<LineEdit>(dialog, mRoot, this, entryFrame, RectOf(L"profiles/profile1"), entryText,
                                           RectOf(L"profiles/player_name"));
        mNameText = AddText(L"profiles/player_name", mName);
        mEmptyText = AddText(L"profiles/empty", GetGuiText(L"EmptyProfile"));
        mPromptText = AddText(L"profiles/type_name", GetGuiText(L"TypeName"));
        mQuestionText = AddText(L"profiles/delete_profile", GetGuiText(L"RemoveProfile"));
        mStarsText = AddText(L"profiles/123_160", L"");
        mOk = AddButton(L"profiles/done", false);
        mDelete = AddButton(L"profiles/del", false);
        // Yes reuses the done faces, moved to the delete_but place; no and delete share the del
        // faces at the picture's own place.
        mYes = AddButton(L"profiles/done", true);
        mNo = AddButton(L"profiles/del", false);
    }
    // The offset moves every part at once; an offset of 120 puts the whole box 120 below the
    // picture's place.
    mRoot->SetPosition(math::Vector3{0.0f, static_cast<float>(mOffset), 0.0f});
    // The first Enter has no old state to hide anything, so everything starts hidden here and the
    // state shows only its own parts.
    HideAll();
    if (mName.empty()) {
        EnterEmptyState();
    } else {
        EnterProfileState();
    }
}

ProfileBox::~ProfileBox() {
    // Leave hides the parts and, while typing, hands the keys back before the field is taken out.
    if (mState) mState->Leave();
    mState.reset();
    // The box's buttons and its field are taken out of the dialog's children while the dialog
    // pointer is still held.
    for (ZorvekButton* button : {mOk.get(), mDelete.get(), mYes.get(), mNo.get()}) {
        // Teardown: the children go whatever a listener answers.
        if (button && mDialog) static_cast<void>(mDialog->RemoveChild(button, true));
    }
    // Teardown: the children go whatever a listener answers.
    if (mEdit && mDialog) static_cast<void>(mDialog->RemoveChild(mEdit.get(), true));
}

bool ProfileBox::IsBuilt() const {
    // Checks every part plus the entry's frame, so a picture missing any one entry fails the whole
    // box.
    return mClickArea && mBack && mHighlight && mFrame && mStar && mNameText && mEmptyText && mPromptText &&
           mQuestionText && mStarsText && mEdit && mEdit->GetFrameLayer() && mOk && mDelete && mYes && mNo;
}

math::Rect ProfileBox::RectOf(const std::wstring& entry) const {
    file::ImageContainer* picture = mHelper.GetPicture();
    const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
    if (!info) {
        QN_LOG_ERROR(L"No entry \"%s\" in \"%s\"\n") % entry % kPicture;
        // A missing entry yields an all-zero rectangle: AddText then refuses it, and a button
        // moved there would sit at the origin.
        return math::Rect{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return math::Rect{static_cast<float>(info->rect.x), static_cast<float>(info->rect.y),
                      static_cast<float>(info->rect.width), static_cast<float>(info->rect.height)};
}

layer::ImageLayer* ProfileBox::AddImage(const std::wstring& entry) {
    layer::ImageLayer* image = nullptr;
    // A failed image leaves the part null for IsBuilt to catch.
    if (mHelper.CreateImageLayer(entry, gui::HIT_MODE_NONE, nullptr, &image) != QN_OK) return nullptr;
    return image;
}

layer::TextLayer* ProfileBox::AddText(const std::wstring& entry, const std::wstring& text) {
    const math::Rect rect = RectOf(entry);
    layer::TextLayer* created = nullptr;
    // A zero width, as from a missing entry, makes no text at all.
    if (rect.width <= 0.0f || mHelper.CreateTextLayer(game::PublishedFont(game::FONT_SMALL), text, gui::HIT_MODE_NONE,
                                                      nullptr, &created) != QN_OK)
        return nullptr;
    created->GetLayout().letterSpacing = 2.0f;
    // Whole halves, so that an odd rectangle does not blur the text.
    const int x = static_cast<int>(rect.x) + static_cast<int>(rect.width) / 2;
    // Both values truncate before halving: a rectangle at y 20.5 with height 31 gives 20 + 15 =
    // 35.
    const int y = static_cast<int>(rect.y) + static_cast<int>(rect.height) / 2;
    created->SetPosition(math::Vector3{static_cast<float>(x), static_cast<float>(y), 0.0f});
    created->SnapToPixel();
    return created;
}

std::unique_ptr<ZorvekButton> ProfileBox::AddButton(const std::wstring& faces, bool atYesPlace) {
    auto button = std::make_unique<ZorvekButton>();
    // Each button needs three faces under its entry, in, ac and sh; a missing one returns null and
    // frees the button.
    if (button->Load(mHelper.GetPicture(), faces + L"/in", faces + L"/ac", faces + L"/sh") != QN_OK) return nullptr;
    if (atYesPlace) {
        // Only the yes button is moved, to the center of delete_but; a rectangle at x 300 with
        // width 80 puts it at 340.
        const math::Rect place = RectOf(L"profiles/done/delete_but");
        button->gui::GameControl::SetPosition(
            math::Vector3{place.x + place.width / 2.0f, place.y + place.height / 2.0f, 0.0f});
    }
    button->SetButtonListener(this);
    if (mDialog && mDialog->AddChild(button.get(), mRoot) != QN_OK) return nullptr;
    // Buttons start hidden; each state shows the ones it uses.
    ShowButton(button.get(), false);
    return button;
}

template <class State>
void ProfileBox::Enter(StateKind kind) {
    // The old state hides its parts, then the assignment frees it, so a caller running inside the
    // old state must touch nothing of it afterwards.
    if (mState) mState->Leave();
    mState = std::make_unique<State>(this);
    // Set before Enter, because the player state's ShowProfile calls ShowCurrent, which acts only
    // when the kind is already STATE_PROFILE.
    mKind = kind;
    mState->Enter();
}

void ProfileBox::EnterEmptyState() { Enter<EmptyProfileState>(STATE_EMPTY); }
void ProfileBox::EnterCreateState() { Enter<CreateProfileState>(STATE_CREATE); }
void ProfileBox::EnterProfileState() { Enter<ProfileState>(STATE_PROFILE); }
void ProfileBox::EnterRemoveState() { Enter<RemoveProfileState>(STATE_REMOVE); }

void ProfileBox::Select(bool selected) {
    // Only the typing and player states act on this; the others ignore it.
    if (mState) mState->Select(selected);
}

void ProfileBox::SetEnabled(bool enabled) {
    // Only an empty slot reacts, by opening or closing its click area.
    if (mState) mState->SetEnabled(enabled);
}

void ProfileBox::ShowCurrent() {
    if (mKind != STATE_PROFILE) return;
    // An empty name never lights, even if the record's current name were empty too.
    SetHighlight(game::gProfile && !mName.empty() && game::gProfile->GetPlayerName() == mName);
}

bool ProfileBox::IsHighlighted() const { return mHighlight && mHighlight->IsVisible(); }

QNResultEnum ProfileBox::OnClick(widget::Button* button) {
    if (!mState || !button) return QN_OK;
    // A button that is not one of these four is ignored; the first match goes to the state.
    for (ZorvekButton* own : {mOk.get(), mDelete.get(), mYes.get(), mNo.get()}) {
        if (own && static_cast<widget::Button*>(own) == button) {
            mState->OnButton(own);
            break;
        }
    }
    return QN_OK;
}

QNResultEnum ProfileBox::OnMouseDown(const math::Vector3&, const layer::OnMouseDown&) {
    // A press only arms the click; the release completes it.
    mPressed = true;
    return QN_OK;
}

QNResultEnum ProfileBox::OnMouseUp(const math::Vector3&, const layer::OnMouseUp&) {
    // A release with no press seen since the last HideAll does nothing, so a press made before a
    // change of state cannot click the next state.
    if (!mPressed) return QN_OK;
    mPressed = false;
    if (mState) mState->OnClick();
    return QN_OK;
}

bool ProfileBox::IsNewName(const std::wstring& name) const {
    // Empty and already used names are refused; the match is exact, so a name that differs only in
    // case counts as new.
    if (name.empty()) return false;
    const std::vector<std::wstring> players = PlayerNames();
    return std::find(players.begin(), players.end(), name) == players.end();
}

void ProfileBox::OnTextChanged(const std::wstring& text) {
    // Only while typing; in other states the OK button stays as the state left it.
    if (mKind == STATE_CREATE) ShowButton(mOk.get(), IsNewName(text));
}

void ProfileBox::HideAll() {
    if (mClickArea) {
        mClickArea->SetVisible(false);
        // Also made not hit-testable, so a hidden box takes no clicks.
        mClickArea->SetHitTestable(false);
    }
    for (layer::Layer* layer :
         {static_cast<layer::Layer*>(mBack), static_cast<layer::Layer*>(mHighlight), static_cast<layer::Layer*>(mFrame),
          static_cast<layer::Layer*>(mStar), static_cast<layer::Layer*>(mNameText),
          static_cast<layer::Layer*>(mEmptyText), static_cast<layer::Layer*>(mPromptText),
          static_cast<layer::Layer*>(mQuestionText), static_cast<layer::Layer*>(mStarsText)})
        Show(layer, false);
    for (ZorvekButton* button : {mOk.get(), mDelete.get(), mYes.get(), mNo.get()}) ShowButton(button, false);
    // A field that refuses is hidden all the same.
    if (mEdit) static_cast<void>(mEdit->SetEditDisabled(true));
    // Clears a half-done press so that a release after the change does nothing.
    mPressed = false;
}

void ProfileBox::SetClickable(bool clickable) {
    if (!mClickArea) return;
    // The area stays visible either way; only hit testing follows the flag.
    mClickArea->SetVisible(true);
    mClickArea->SetHitTestable(clickable);
}

void ProfileBox::ShowEmpty() {
    Show(mBack, true);
    Show(mEmptyText, true);
    SetClickable(true);
}

void ProfileBox::ShowTyping() {
    Show(mPromptText, true);
    if (mEdit) {
        // A field that refuses leaves the prompt showing; the buttons still answer.
        static_cast<void>(mEdit->SetEditDisabled(false));
        // Each new typing starts from the offered default name, such as "Guest1".
        mEdit->SetText(DefaultProfileName());
    }
    // OK shows at once; OnTextChanged then hides it while the text is not a new name.
    ShowButton(mOk.get(), true);
}

void ProfileBox::ShowProfile() {
    Show(mFrame, true);
    Show(mStar, true);
    SetClickable(true);
    SetText(mNameText, mName);
    Show(mNameText, true);
    // No record gives -1, and any negative count shows an empty text; 57 stars show as "57/480".
    const int stars = game::gProfile ? game::gProfile->GetStoredStars(mName) : -1;
    SetText(mStarsText, stars < 0 ? std::wstring() : std::to_wstring(stars) + L"/" + std::to_wstring(kMaxStars));
    Show(mStarsText, true);
    ShowButton(mDelete.get(), true);
    // Last, so that when lit the highlight replaces the frame shown above.
    ShowCurrent();
}

void ProfileBox::ShowQuestion() {
    Show(mFrame, true);
    Show(mStar, true);
    // The question replaces the name; the card, star and count stay.
    Show(mQuestionText, true);
    Show(mStarsText, true);
    ShowButton(mYes.get(), true);
    ShowButton(mNo.get(), true);
}

void ProfileBox::SetHighlight(bool on) {
    // The highlight card takes the frame's place; only one of the two shows.
    Show(mHighlight, on);
    Show(mFrame, !on);
    if (!mNameText) return;
    // The current player's name stands out in the larger font.
    mNameText->SetFont(game::PublishedFont(on ? game::FONT_MEDIUM : game::FONT_SMALL));
    // The new font changes the text's size, so its bounds are worked out again.
    mNameText->InvalidateContentBounds();
}

void ProfileBox::CreateProfile() {
    const std::wstring name = mEdit ? mEdit->GetText() : std::wstring();
    // The button follows the text only at the next update.
    if (!IsNewName(name)) return;
    GameProfile* record = Record();
    if (!record) return;
    // The name is set before the switch and the state change, so ShowProfile shows and lights the
    // new name.
    mName = name;
    // The new player starts from nothing: SwitchTo reads the empty record
    // and Save writes it under the new name.
    static_cast<void>(record->SwitchTo(mName));
    // A store that cannot write has logged it; the player plays on from memory.
    static_cast<void>(record->Save());
    // Leaving the typing state hands the keys back; the box then shows the player, lit as current.
    EnterProfileState();
    // Null tells the dialog typing has ended, so the other empty slots take clicks again.
    if (mDialog) mDialog->OnBoxEditing(nullptr);
}

void ProfileBox::AbandonTyping() {
    EnterEmptyState();
    // The other empty slots were waiting for the typing to end.
    if (mDialog) mDialog->OnBoxEditing(nullptr);
}

void ProfileBox::RemoveProfile() {
    GameProfile* record = Record();
    // Without a record the player stays and the box does not change.
    if (!record) return;
    // A store that cannot write has logged it; the list shows what it holds.
    static_cast<void>(record->Remove(mName));
    // The store may have fallen back on the placeholder; a player left goes
    // first.
    static_cast<void>(record->LeavePlaceholder());
    // Clearing the name and the field leaves a plain empty slot.
    mName.clear();
    if (mEdit) mEdit->SetText(L"");
    EnterEmptyState();
    if (mDialog) mDialog->OnCurrentChanged();
}

void ProfileBox::BeginEditing() {
    // The field takes the dialog's keys while the name is typed.
    if (mDialog && mEdit) mDialog->SetKeyTarget(mEdit.get());
}

void ProfileBox::EndEditing() {
    // Keys go back to the dialog only while the field still holds them, so a target set elsewhere
    // meanwhile is kept.
    if (mDialog && mEdit && mDialog->GetKeyTarget() == mEdit.get()) mDialog->SetKeyTarget(mDialog);
}
