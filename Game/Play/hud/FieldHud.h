#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Core/Math/Vector3.h"

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
}
namespace widget {
class ButtonListener;
class Widget;
}  // namespace widget

class EffectsSink;
class QuestPanel;
class ScorePanel;
class ShapePanel;
class SoundSink;
class TimeLine;
class ZorvekButton;
struct LevelQuest;

// The level's heads-up display on the field's two sliding panels: the score,
// quest panel and menu button on the left, the figure panel and the limit
// bar on the right. It owns them; the field decides when they change.
class FieldHud : base::NoCopy {
public:
    // effects: where the panels' particles go; sounds: the quest panel's
    // (either may be null).
    FieldHud(layer::Layer* leftPanel, layer::Layer* rightPanel, EffectsSink* effects, SoundSink* sounds);
    ~FieldHud();

    // The in-game menu's button, in the screen's widget and drawn in the left
    // panel; it starts disabled, as only a level being played can be paused.
    QNResultEnum CreateMenuButton(file::ImageContainer* picture, widget::Widget* screenWidget,
                                  widget::ButtonListener* listener);
    // The level's figure panel, replacing the last one. It is built before
    // the board, which lies above it in the right panel.
    QNResultEnum StartFigurePanel(file::ImageContainer* picture, const std::vector<int32_t>& figureKinds);
    // The limit bar (seconds in a time level, moves otherwise), the quest
    // panel and the score panel, replacing the last level's; onTimeOut is
    // told when the seconds have run out.
    QNResultEnum StartPanels(file::ImageContainer* picture, file::ImageContainer* questIcons,
                             const std::vector<LevelQuest>& quests, bool timeMode, float seconds, int moves,
                             std::function<void()> onTimeOut);
    void Update(float dt);

    void SetMenuEnabled(bool enabled);
    void SetMenuListener(widget::ButtonListener* listener);
    // The limit bar is paused while the level takes no input.
    void SetLimitPaused(bool paused);
    // Every panel and the button go, last built first.
    void Destroy();

    // The centre of the limit bar's counter plate; the origin without one.
    math::Vector3 GetLimitPlateCentre() const;
    ScorePanel* GetScorePanel() const { return mScore; }
    TimeLine* GetLimitBar() const { return mLimit; }
    QuestPanel* GetQuestPanel() const { return mQuests; }
    ShapePanel* GetFigurePanel() const { return mFigures; }
    ZorvekButton* GetMenuButton() const { return mMenuButton; }

private:
    void DestroyPanels();

    layer::Layer* mLeftPanel;
    layer::Layer* mRightPanel;
    EffectsSink* mEffects;
    SoundSink* mSounds;
    widget::Widget* mScreenWidget = nullptr;
    ZorvekButton* mMenuButton = nullptr;
    ShapePanel* mFigures = nullptr;
    TimeLine* mLimit = nullptr;
    QuestPanel* mQuests = nullptr;
    ScorePanel* mScore = nullptr;
};
