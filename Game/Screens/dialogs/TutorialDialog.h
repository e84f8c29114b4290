#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Dialog.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace file {
class ImageContainer;
}

class ZorvekButton;

// One page of a tutorial: its picture, the language key of its text, its
// step number (0: the page has no step counter) and whether the back button
// shows.
struct TutorialPage {
    std::wstring picture;
    std::wstring description;
    int step = 0;
    bool back = false;
};

// The tutorial ids are the 0-based level + 1; the upgrade shop's is 0.
constexpr int kUpgradeTutorial = 0;
// The step counter counts the level tutorials out of this many.
constexpr int kTutorialSteps = 6;

// The pages of a tutorial; any id without a level tutorial gets the shop's
// single page.
std::vector<TutorialPage> TutorialPages(int id);
// Whether the 0-based level has a tutorial.
bool LevelHasTutorial(int level);

// Explains a game element the first time a player meets it: one or two
// pages, each a picture, a step counter and a text, with back and next.
// Next on the last page records the tutorial as done for the current player
// and closes the dialog. It is added over everything straight to the frame
// manager, not through the navigator: it can come up during a level.
class TutorialDialog : public widget::Dialog, public widget::ButtonListener {
public:
    explicit TutorialDialog(int id = kUpgradeTutorial);
    ~TutorialDialog() override;

    // 1 when the picture cannot be opened, a text cannot be made or a
    // button cannot be loaded. Shows the first page.
    QNResultEnum Init() override;
    QNResultEnum OnClick(widget::Button* button) override;

    // The page before, when there is one.
    void PreviousPage();
    // The page after; on the last page the tutorial is done.
    QNResultEnum NextPage();

    int GetId() const { return mId; }
    int GetPage() const { return mPage; }
    const std::vector<TutorialPage>& GetPages() const { return mPages; }
    ZorvekButton* GetBackButton() const { return mBack; }
    ZorvekButton* GetNextButton() const { return mNext; }
    layer::ImageLayer* GetTitleImage() const { return mTitle.layer; }
    layer::ImageLayer* GetPicture() const { return mPicture.layer; }
    const std::wstring& GetPictureEntry() const { return mPictureEntry; }
    layer::TextLayer* GetTitleText() const { return mTitleText.layer; }
    layer::TextLayer* GetStepText() const { return mStepText.layer; }
    layer::TextLayer* GetDescriptionText() const { return mDescription.layer; }

private:
    QNResultEnum BuildTexts();
    QNResultEnum BuildButtons();
    QNResultEnum AddText(const wchar_t* entry, const std::wstring& text, int font, bool wrap,
                         BuiltLayer<layer::TextLayer>& out);
    QNResultEnum LoadButton(const std::wstring& name, ZorvekButton** out);
    void ShowPage();
    void ShowPicture(const std::wstring& entry);
    // Puts a layer made at its entry's position under the title image.
    void UnderTitle(layer::Layer* layer);

    int mId;
    std::unique_ptr<file::ImageContainer> mFolder;
    std::vector<TutorialPage> mPages;
    int mPage = 0;
    bool mFinished = false;
    std::wstring mStepsWord;
    BuiltLayer<layer::ImageLayer> mTitle;
    BuiltLayer<layer::ImageLayer> mPlate;
    BuiltLayer<layer::ImageLayer> mPicture;
    std::wstring mPictureEntry;
    BuiltLayer<layer::TextLayer> mTitleText;
    BuiltLayer<layer::TextLayer> mStepText;
    BuiltLayer<layer::TextLayer> mDescription;
    ZorvekButton* mBack = nullptr;
    ZorvekButton* mNext = nullptr;
};

// The 0-based level's tutorial over everything, unless the current player
// has finished it; levels without one, or a game without a player record,
// show nothing.
void ShowLevelTutorial(int level);
// The upgrade shop's tutorial, likewise.
void ShowUpgradeTutorial();
