/*
 * Builds, updates and tears down the level's HUD inside two panel layers given at construction.
 * The menu button is made once and attached to the screen widget. StartFigurePanel and StartPanels
 * each destroy what they built before, then add fresh panels under the right or left panel, so
 * they can run again for every level. Update forwards the frame to whichever panels exist, and the
 * setters and getters allow for panels not yet built. Destroy, also run by the destructor,
 * detaches and deletes the button and then the panels.
 */
#include "Game/Play/hud/FieldHud.h"

#include <utility>

#include "Core/Layer/TextLayer.h"
#include "Core/Widget/Widget.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/ShapePanel.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"

FieldHud::FieldHud(layer::Layer* leftPanel, layer::Layer* rightPanel, EffectsSink* effects, SoundSink* sounds)
    : mLeftPanel(leftPanel), mRightPanel(rightPanel), mEffects(effects), mSounds(sounds) {}

FieldHud::~FieldHud() { Destroy(); }

void FieldHud::Destroy() {
    // The pointer is nulled after the delete, so a later Destroy (the destructor after an explicit
    // call) skips the button.
    if (mMenuButton) {
        // The button goes whatever the screen answers: it is deleted next.
        if (mScreenWidget) static_cast<void>(mScreenWidget->RemoveChild(mMenuButton, true));
        delete mMenuButton;
        mMenuButton = nullptr;
    }
    // The quest, score and limit panels go first, then the figure panel.
    DestroyPanels();
    DestroyLayer(mFigures);
}

void FieldHud::DestroyPanels() {
    DestroyLayer(mQuests);
    DestroyLayer(mScore);
    DestroyLayer(mLimit);
}

QNResultEnum FieldHud::CreateMenuButton(file::ImageContainer* picture, widget::Widget* screenWidget,
                                        widget::ButtonListener* listener) {
    // This is stored first, so Destroy can detach the button even if a later step fails.
    mScreenWidget = screenWidget;
    // Any failure below returns with the button still held in mMenuButton, so Destroy deletes it.
    mMenuButton = new ZorvekButton();
    if (QNResultEnum r = mMenuButton->Load(picture, L"menu/in", L"menu/ac", L"menu/sh")) return r;
    mMenuButton->SetButtonListener(listener);
    layer::TextLayer* text = nullptr;
    if (QNResultEnum r = mMenuButton->CreateTextLayer(game::PublishedFont(game::FONT_MEDIUM), GetGuiText(L"InGameMenu"),
                                                      1, nullptr, &text))
        return r;
    // A wider letter spacing changes the text's size, so its content bounds are recomputed before
    // it is snapped to whole pixels.
    text->GetLayout().letterSpacing = 2.0f;
    text->InvalidateContentBounds();
    text->SnapToPixel();
    if (QNResultEnum r = screenWidget->AddChild(mMenuButton, mLeftPanel)) return r;
    // The button starts disabled; SetMenuEnabled turns it on once a level is playing.
    SetMenuEnabled(false);
    return QN_OK;
}

QNResultEnum FieldHud::StartFigurePanel(file::ImageContainer* picture, const std::vector<int32_t>& figureKinds) {
    DestroyLayer(mFigures);
    mFigures = new ShapePanel();
    // The panel is attached and held before Init, so a failing Init still leaves it for the next
    // Destroy.
    mRightPanel->AddChild(mFigures);
    return mFigures->Init(picture, figureKinds, mEffects);
}

QNResultEnum FieldHud::StartPanels(file::ImageContainer* picture, file::ImageContainer* questIcons,
                                   const std::vector<LevelQuest>& quests, bool timeMode, float seconds, int moves,
                                   std::function<void()> onTimeOut) {
    // The limit bar, quest panel and score panel are built in that order. A failure returns with
    // the earlier panels attached and held, to be freed by Destroy.
    DestroyPanels();
    mLimit = new TimeLine();
    mLimit->SetEffects(mEffects);
    mLimit->SetTimeOutListener(std::move(onTimeOut));
    mRightPanel->AddChild(mLimit);
    // Only one of seconds or moves is used, as timeMode chooses.
    if (QNResultEnum r = timeMode ? mLimit->InitTime(picture, seconds) : mLimit->InitMoves(picture, moves)) return r;

    mQuests = new QuestPanel(mSounds);
    mLeftPanel->AddChild(mQuests);
    if (QNResultEnum r = mQuests->Init(picture, questIcons, quests)) return r;
    mScore = new ScorePanel();
    mLeftPanel->AddChild(mScore);
    return mScore->Init(picture);
}

void FieldHud::Update(float dt) {
    if (mFigures) mFigures->UpdateMeters(dt);
    if (mLimit) mLimit->Update(dt);
    if (mQuests) mQuests->Update(dt);
}

void FieldHud::SetMenuEnabled(bool enabled) {
    // The button's own state is set; only its children's look could fail.
    if (mMenuButton) static_cast<void>(mMenuButton->SetDisabled(!enabled));
}

void FieldHud::SetMenuListener(widget::ButtonListener* listener) {
    if (mMenuButton) mMenuButton->SetButtonListener(listener);
}

void FieldHud::SetLimitPaused(bool paused) {
    if (mLimit) mLimit->SetPaused(paused);
}

math::Vector3 FieldHud::GetLimitPlateCentre() const {
    // With no limit bar this returns the origin.
    return mLimit ? mLimit->GetPlateCentre() : math::Vector3{0.0f, 0.0f, 0.0f};
}
