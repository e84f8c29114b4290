/*
 * Builds the players dialog from the profile picture and hands its boxes to one of two modes:
 * FirstProfileImpl with a single box for the first player, or EditProfilesImpl with four. The
 * dialog loads its title, menu and next buttons before the mode builds, then forwards the boxes'
 * reports (selection, typing, current player) and its own shown, hidden and attach events to the
 * mode. Both buttons close the dialog; what follows depends on the mode's OnHidden.
 */
#include "Game/Screens/profiles/ProfilesDialog.h"

#include <cassert>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/profiles/ProfileBox.h"

FirstProfileImpl::~FirstProfileImpl() = default;

void FirstProfileImpl::Build() {
    // The box starts as a player's box named with the guest text; OnAttachManager then turns it
    // into typing, and both buttons stay hidden until a player exists.
    mBox = std::make_unique<ProfileBox>(mDialog, GetGuiText(L"Guest"), kBoxOffset);
    ShowButton(mDialog->GetNextButton(), false);
    ShowButton(mDialog->GetMenuButton(), false);
}

bool FirstProfileImpl::IsBuilt() const { return mBox && mBox->IsBuilt(); }

void FirstProfileImpl::OnBoxEditing(ProfileBox* box) {
    // Null comes only when typing ends; in this mode only CreateProfile ends it, because box
    // selection does nothing here.
    if (!box) ShowButton(mDialog->GetNextButton(), true);
}

void FirstProfileImpl::OnCurrentChanged() {
    if (mBox) mBox->ShowCurrent();
}

QNResultEnum FirstProfileImpl::OnHidden() {
    // The dialog has gone either way; nothing to play on is only logged.
    if (!game::gScreenRoutes) {
        static_cast<void>(game::Unrouted(L"play on after the first player"));
        return QN_OK;
    }
    return game::gScreenRoutes->Play();
}

QNResultEnum FirstProfileImpl::OnAttachManager() {
    // The name is typed at once.
    if (mBox) mBox->EnterCreateState();
    return QN_OK;
}

EditProfilesImpl::~EditProfilesImpl() = default;

void EditProfilesImpl::Build() {
    const std::vector<std::wstring> players =
        game::gProfile ? game::gProfile->GetPlayerNames() : std::vector<std::wstring>();
    for (int k = 0; k < kBoxCount; ++k) {
        const std::size_t index = static_cast<std::size_t>(k);
        // Players past the fourth get no box; two players fill boxes 0 and 1 at offsets 0 and 120,
        // and boxes 2 and 3 become empty slots at 240 and 360.
        const std::wstring name = index < players.size() ? players[index] : std::wstring();
        mBoxes[index] = std::make_unique<ProfileBox>(mDialog, name, kBoxSpacing * k);
    }
}

bool EditProfilesImpl::IsBuilt() const {
    for (const auto& each : mBoxes)
        if (!each || !each->IsBuilt()) return false;
    return true;
}

void EditProfilesImpl::OnBoxSelected(ProfileBox* box) {
    for (const auto& each : mBoxes)
        if (each) each->Select(each.get() == box);
}

void EditProfilesImpl::OnBoxEditing(ProfileBox* box) {
    for (const auto& each : mBoxes) {
        // The typing box is left alone; null enables every box again.
        if (each && each.get() != box) each->SetEnabled(box == nullptr);
    }
}

void EditProfilesImpl::OnCurrentChanged() {
    for (const auto& each : mBoxes)
        if (each) each->ShowCurrent();
}

ProfilesDialog::ProfilesDialog(int mode) : mMode(mode) { SetName("ProfilesDialog"); }

// Teardown: the children go whatever a listener answers.
ProfilesDialog::~ProfilesDialog() { static_cast<void>(RemoveAllChildren(true, true)); }

QNResultEnum ProfilesDialog::RemoveAllChildren(bool destroy, bool recursive, int unused) {
    // The boxes own their widgets; the frame manager's shutdown would
    // delete them under the boxes.
    if (destroy) mImplementation.reset();
    const QNResultEnum r = ZorvekDialog::RemoveAllChildren(destroy, recursive, unused);
    // The base has deleted these buttons, so the pointers are cleared.
    if (destroy) mMenu = mNext = nullptr;
    return r;
}

QNResultEnum ProfilesDialog::LoadButton(const std::wstring& name, ZorvekButton** out) {
    auto button = std::make_unique<ZorvekButton>();
    const std::wstring base = L"buttons/" + name;
    // Any nonzero result fails the load, and the unique pointer frees the button.
    if (QNResultEnum r = button->Load(GetPicture(), base + L"/in", base + L"/ac", base + L"/sh")) return r;
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum ProfilesDialog::Init() {
    // Opened first: the title, the buttons and the boxes all read their entries from this picture.
    if (QNResultEnum r = OpenPsd(L"data/gui/profile", this, nullptr, nullptr, true)) return r;
    layer::ImageLayer* title = nullptr;
    if (QNResultEnum r = CreateImageLayer(L"title", gui::HIT_MODE_NONE, nullptr, &title)) return r;
    if (QNResultEnum r = LoadButton(L"menu", &mMenu)) return r;
    if (QNResultEnum r = LoadButton(L"next", &mNext)) return r;
    if (QNResultEnum r = AddGuiText(L"profile_title", L"ProfilesTitle", game::PublishedFont(game::FONT_LARGE)))
        return r;
    // The mode is made after the buttons load, since the first-player mode hides next and menu
    // while it builds.
    if (mMode == MODE_FIRST_PROFILE) {
        mImplementation = std::make_unique<FirstProfileImpl>(this);
    } else {
        mImplementation = std::make_unique<EditProfilesImpl>(this);
    }
    mImplementation->Build();
    // A box without its picture's parts would show holes and take no clicks.
    return mImplementation->IsBuilt() ? QN_OK : QN_FAIL;
}

QNResultEnum ProfilesDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    // Both buttons close the dialog; the mode's OnHidden decides what comes next.
    if (button == static_cast<widget::Button*>(mMenu) || button == static_cast<widget::Button*>(mNext))
        return Close(true);
    return QN_OK;
}

QNResultEnum ProfilesDialog::OnShown() {
    // A failing base call skips the mode's handler and returns the base's result.
    if (QNResultEnum r = ZorvekDialog::OnShown()) return r;
    return mImplementation ? mImplementation->OnShown() : QN_OK;
}

QNResultEnum ProfilesDialog::OnHidden() {
    if (QNResultEnum r = ZorvekDialog::OnHidden()) return r;
    return mImplementation ? mImplementation->OnHidden() : QN_OK;
}

QNResultEnum ProfilesDialog::OnAttachManager() {
    if (QNResultEnum r = widget::Dialog::OnAttachManager()) return r;
    return mImplementation ? mImplementation->OnAttachManager() : QN_OK;
}

void ProfilesDialog::OnBoxSelected(ProfileBox* box) {
    if (mImplementation) mImplementation->OnBoxSelected(box);
}

void ProfilesDialog::OnBoxEditing(ProfileBox* box) {
    if (mImplementation) mImplementation->OnBoxEditing(box);
}

void ProfilesDialog::OnCurrentChanged() {
    if (mImplementation) mImplementation->OnCurrentChanged();
}
