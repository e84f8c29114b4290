#pragma once

#include <memory>
#include <string>

#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/ButtonListener.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetListener.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/field/GameMovie.h"

namespace animation {
class AnimData;
}
namespace layer {
class SceneLWLayer;
}

class ShadowFrame;
class SoundSink;

// The screen a level is played on: the cluster's background, the field and
// its panels. While the player's pause request stands, the level is frozen
// under the pause overlay; under the in-game menu it stands still too.
class GameScreen : public widget::BaseBoard, public FieldScreen {
public:
    // sounds plays the level's sounds (may be null); links (null: the
    // game's) opens the level's dialogs.
    explicit GameScreen(int level, SoundSink* sounds = nullptr, FieldLinks* links = nullptr);
    ~GameScreen() override;

    QNResultEnum Init() override;
    std::string GetName() const override { return "Game"; }
    QNResultEnum OnUpdate(float dt) override;
    // The level's widgets belong to the field and the background: they go
    // with them before the rest of the children.
    QNResultEnum RemoveAllChildren(bool destroy, bool recursive, int unused = 0) override;

    layer::Layer* GetRootLayer() override { return GetLayer(); }
    widget::Widget* GetScreenWidget() override { return this; }
    file::ImageContainer* GetInterfacePicture() override { return mInterface.get(); }
    file::ImageContainer* GetQuestIcons() override { return mQuestIcons.get(); }

    GameField* GetField() const { return mField.get(); }
    GameMovie* GetMovie() const { return mMovie; }
    ShadowFrame* GetPauseOverlay() const { return mPause.get(); }
    // The pause overlay is in the frame manager or on its way there.
    bool IsPauseShown() const;

private:
    void ReleaseContent();

    int mLevel;
    SoundSink* mSounds;
    FieldLinks* mLinks;
    GameMovie* mMovie = nullptr;
    std::unique_ptr<GameField> mField;
    std::unique_ptr<ShadowFrame> mPause;
    std::unique_ptr<file::ImageContainer> mInterface;
    std::unique_ptr<file::ImageContainer> mQuestIcons;
};
