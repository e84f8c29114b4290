/*
 * Shows the paged tutorials. A table ties each level tutorial id to its step and up to two pages,
 * and any other id gets the single bonus page. ShowTutorial opens a TutorialDialog as a modal
 * frame unless the player has finished it already. The dialog loads its own picture and builds a
 * title layer that holds the plate, texts and picture; ShowPage then fills these for the current
 * page. Back and next move between pages, and next on the last page records the tutorial as done
 * and closes the dialog.
 */
#include "Game/Screens/dialogs/TutorialDialog.h"

#include <cassert>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/TextLayout.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"

namespace {

const wchar_t* const kPicture = L"data/gui/tutorial";

// The level tutorials: id, step, and each page's picture number and
// description key suffix.
struct LevelTutorial {
    int id;
    int step;
    int pictures[2];
    const wchar_t* suffixes[2];
};
// Level ids are 1-based. A one-page tutorial has a null second suffix, and its picture number 0 is
// never read. For id 6 the pages are pic5 with TutorialDescription_6_1 and pic6 with
// TutorialDescription_6_2, both at step 4.
const LevelTutorial kLevelTutorials[] = {
    {1, 1, {1, 2}, {L"1_1", L"1_2"}}, {2, 2, {3, 0}, {L"2", nullptr}},     {5, 3, {4, 0}, {L"5", nullptr}},
    {6, 4, {5, 6}, {L"6_1", L"6_2"}}, {15, 5, {7, 8}, {L"15_1", L"15_2"}}, {16, 6, {9, 0}, {L"16", nullptr}},
};

std::wstring PictureEntry(int number) { return L"tutor/tutor_pics/pic" + std::to_wstring(number); }

const LevelTutorial* FindLevelTutorial(int id) {
    // A linear search: the first entry with the id wins, and null means there is no level
    // tutorial.
    for (const LevelTutorial& tutorial : kLevelTutorials)
        if (tutorial.id == id) return &tutorial;
    return nullptr;
}

// Shows the tutorial over everything unless the current player has done it.
void ShowTutorial(int id) {
    widget::FrameManager* manager = game::gFrameManager;
    GameProfile* profile = game::gProfile;
    // Without a player record the tutorial could never be marked done.
    if (!manager || !profile || profile->IsTutorialComplete(id)) return;
    auto dialog = std::make_unique<TutorialDialog>(id);
    // A dialog that fails Init is logged and deleted with the pointer.
    if (dialog->Init() != QN_OK) {
        QN_LOG_ERROR(L"The tutorial %d could not be shown\n") % id;
        return;
    }
    // Taken, the manager owns it; refused, it goes with the pointer.
    if (manager->AddModalFrame(dialog.get(), true) == QN_OK) static_cast<void>(dialog.release());
}

}  // namespace

std::vector<TutorialPage> TutorialPages(int id) {
    std::vector<TutorialPage> pages;
    const LevelTutorial* tutorial = FindLevelTutorial(id);
    if (!tutorial) {
        // Ids not in the table get one bonus page, picture 10, with step 0 and no back button.
        pages.push_back(TutorialPage{PictureEntry(10), L"TutorialDescription_bonus", 0, false});
        return pages;
    }
    // The loop stops at the first null suffix; only the second page shows back.
    for (int i = 0; i < 2 && tutorial->suffixes[i]; ++i) {
        pages.push_back(TutorialPage{PictureEntry(tutorial->pictures[i]),
                                     std::wstring(L"TutorialDescription_") + tutorial->suffixes[i], tutorial->step,
                                     i > 0});
    }
    return pages;
}

// Levels are 0-based and ids 1-based: level 4 looks up id 5, a one-page tutorial at step 3.
bool LevelHasTutorial(int level) { return FindLevelTutorial(level + 1) != nullptr; }

void ShowLevelTutorial(int level) {
    if (LevelHasTutorial(level)) ShowTutorial(level + 1);
}

void ShowUpgradeTutorial() { ShowTutorial(kUpgradeTutorial); }

// ---------------------------------------------------------------------------
// The dialog

TutorialDialog::TutorialDialog(int id) : mId(id), mPages(TutorialPages(id)) { SetName("TutorialDialog"); }

TutorialDialog::~TutorialDialog() {
    // Teardown: the children go whatever a listener answers.
    static_cast<void>(RemoveAllChildren(true, true));
    // The buttons were children removed above, so their pointers are cleared.
    mBack = nullptr;
    mNext = nullptr;
    for (BuiltLayer<layer::TextLayer>* text : {&mTitleText, &mStepText, &mDescription}) DestroyLayerPair(*text);
    DestroyLayerPair(mPicture);
    DestroyLayerPair(mPlate);
    // The title goes last, because the texts, picture and plate were all made under its layer.
    DestroyLayerPair(mTitle);
}

QNResultEnum TutorialDialog::Init() {
    // The dialog keeps its own picture for all its layers and buttons; without it, Init fails
    // before anything is built.
    mFolder.reset(file::FileManager::Instance()->OpenImageContainer(kPicture));
    if (!mFolder) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % kPicture;
        return QN_FAIL;
    }
    // Nothing under the tutorial takes a click while it is up.
    SetHitRect(game::gBoardRect);
    mStepsWord = GetGuiText(L"TutorialSteps");
    // The title is made first, because every other layer is its child and UnderTitle reads its
    // rectangle.
    mTitle = CreateImageLayer(mFolder.get(), L"title", GetLayer());
    mTitle.layer->SetHitTestable(false);
    mPlate = CreateImageLayer(mFolder.get(), L"tutor/levels_back", mTitle.layer);
    UnderTitle(mPlate.layer);
    if (QNResultEnum r = BuildTexts()) return r;
    if (QNResultEnum r = BuildButtons()) return r;
    mPage = 0;
    ShowPage();
    return QN_OK;
}

void TutorialDialog::UnderTitle(layer::Layer* layer) {
    if (!layer || !mTitle.info) return;
    const math::Vector3& at = layer->GetPosition();
    // The position is shifted back by the title's picture corner: a title at (300, 100) and a
    // layer at (320, 180) give (20, 80). Without title info, nothing moves.
    layer->SetX(at.x - static_cast<float>(mTitle.info->rect.x));
    layer->SetY(at.y - static_cast<float>(mTitle.info->rect.y));
    layer->SetHitTestable(false);
}

QNResultEnum TutorialDialog::AddText(const wchar_t* entry, const std::wstring& text, int font, bool wrap,
                                     BuiltLayer<layer::TextLayer>& out) {
    out = ::CreateTextLayer(mFolder.get(), entry, text, mTitle.layer);
    const layer::TextLayer::FontPtr& face = game::PublishedFont(static_cast<game::GameFont>(font));
    // A missing entry or font fails here, which stops BuildTexts and so Init.
    if (!out.layer || !face) return QN_FAIL;
    out.layer->SetFont(face);
    const math::IntRect& box = out.info->rect;
    render::TextLayout& layout = out.layer->GetLayout();
    layout.alignment = render::TEXT_ALIGN_CENTER;
    if (wrap) layout.widthLimit = static_cast<float>(box.width);
    out.layer->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
    out.layer->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
    // The text is centred in its entry box: a box of (40, 200, 300, 50) puts it at (190, 225). An
    // odd width rounds down through integer division.
    out.layer->SetX(static_cast<float>(box.x + box.width / 2));
    out.layer->SetY(static_cast<float>(box.y + box.height / 2));
    UnderTitle(out.layer);
    out.layer->InvalidateContentBounds();
    return QN_OK;
}

QNResultEnum TutorialDialog::BuildTexts() {
    if (QNResultEnum r =
            AddText(L"tutor/tutor_title", GetGuiText(L"TutorialTitle"), game::FONT_LARGE, false, mTitleText))
        return r;
    // The step and description texts start empty and are filled by ShowPage.
    if (QNResultEnum r = AddText(L"tutor/step_1_10", std::wstring(), game::FONT_MEDIUM, false, mStepText)) return r;
    return AddText(L"tutor/tutor_txt", std::wstring(), game::FONT_MEDIUM, true, mDescription);
}

QNResultEnum TutorialDialog::LoadButton(const std::wstring& name, ZorvekButton** out) {
    auto button = std::make_unique<ZorvekButton>();
    const std::wstring base = L"buttons/" + name;
    // Here the third face is the shadow entry. A failed load or AddChild deletes the button and
    // leaves *out unset.
    if (QNResultEnum r = button->Load(mFolder.get(), base + L"/in", base + L"/ac", base + L"/sh")) return r;
    button->SetButtonListener(this);
    if (QNResultEnum r = AddChild(button.get())) return r;
    *out = button.release();
    return QN_OK;
}

QNResultEnum TutorialDialog::BuildButtons() {
    if (QNResultEnum r = LoadButton(L"back", &mBack)) return r;
    return LoadButton(L"next", &mNext);
}

void TutorialDialog::ShowPicture(const std::wstring& entry) {
    // The previous page's picture is destroyed before the new one is made.
    DestroyLayerPair(mPicture);
    mPicture = CreateImageLayer(mFolder.get(), entry, mTitle.layer);
    UnderTitle(mPicture.layer);
    mPictureEntry = entry;
}

void TutorialDialog::ShowPage() {
    // Any out-of-range page is ignored.
    if (mPage < 0 || mPage >= static_cast<int>(mPages.size())) return;
    const TutorialPage& page = mPages[static_cast<std::size_t>(mPage)];
    // Back shows only on a page marked for it; next shows on every page.
    if (mBack) mBack->gui::GameControl::SetVisible(page.back);
    if (mNext) mNext->gui::GameControl::SetVisible(true);
    // A step of 0, as on the bonus page, leaves the step text as it was.
    if (page.step > 0 && mStepText.layer) {
        mStepText.layer->SetText(mStepsWord + L" " + std::to_wstring(page.step) + L"/" +
                                 std::to_wstring(kTutorialSteps));
    }
    if (mDescription.layer) mDescription.layer->SetText(GetGuiText(page.description));
    ShowPicture(page.picture);
    QN_LOG(L"Tutorial %d page %d of %d shown\n").SetStyle(base::LogStyle::Default()) % mId % (mPage + 1) %
        static_cast<int>(mPages.size());
}

QNResultEnum TutorialDialog::OnClick(widget::Button* button) {
    // A button reports its clicks with itself.
    assert(button);
    if (button == static_cast<widget::Button*>(mBack)) {
        // Going back cannot fail, so the click answers QN_OK.
        PreviousPage();
        return QN_OK;
    }
    if (button == static_cast<widget::Button*>(mNext)) return NextPage();
    return QN_OK;
}

void TutorialDialog::PreviousPage() {
    // Nothing happens on the first page or once the tutorial is finished.
    if (mFinished || mPage <= 0) return;
    --mPage;
    ShowPage();
}

QNResultEnum TutorialDialog::NextPage() {
    // Once the tutorial is finished, further clicks are ignored, so the record and Close run only
    // once.
    if (mFinished) return QN_OK;
    if (mPage + 1 < static_cast<int>(mPages.size())) {
        ++mPage;
        ShowPage();
        return QN_OK;
    }
    // The last page: done for this player, whichever way the dialog goes.
    mFinished = true;
    // A level tutorial is recorded under its own id, and any other under kUpgradeTutorial.
    const int record = FindLevelTutorial(mId) ? mId : kUpgradeTutorial;
    if (game::gProfile) game::gProfile->SetTutorialComplete(record);
    QN_LOG(L"Tutorial %d done\n").SetStyle(base::LogStyle::Default()) % mId;
    // The dialog is disabled before it closes; a failure there returns without closing.
    if (QNResultEnum r = SetDisabled(true)) return r;
    return Close(true);
}
