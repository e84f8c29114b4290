#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Resource/ResourcePtr.h"
#include "Game/Play/board/EffectsSink.h"
#include "Game/Play/field/MoviesController.h"
#include "Game/Play/field/ParticlesController.h"
#include "Game/Play/ui/LayerScenePlayer.h"

namespace animation {
class AnimData;
}
namespace layer {
class ImageLayer;
}

class FieldEffects;
class FieldScreen;

// What a level is shown on: the two panels and the scenes that slide them,
// the effect layers under the board and over everything with the effects
// they play, the flies, and the message over the board. It knows nothing of
// the level's flow: the field says what to show, and a scene's end calls the
// field back.
class FieldStage {
public:
    FieldStage();
    ~FieldStage();
    FieldStage(const FieldStage&) = delete;
    FieldStage& operator=(const FieldStage&) = delete;

    // Puts the panels, the upper effects and the movies under the screen's
    // root layer, and the chessboard and the lower effects on the right panel.
    QNResultEnum Build(FieldScreen* screen);
    // The flies, then the three scenes; the first scene that cannot load
    // fails.
    QNResultEnum Load();

    // The text of the language key over the board; onDone runs when its
    // scene has played.
    void ShowMessage(const wchar_t* key, std::function<void()> onDone);
    void RemoveMessage();
    // The panels slide in; onIn runs when the left one has arrived. Fails when
    // a slide cannot start.
    QNResultEnum SlideIn(std::function<void()> onIn);
    // The panels slide out; onOut runs when the left one has gone, or at the
    // next update when its slide cannot start.
    void SlideOut(std::function<void()> onOut);
    // Every slide and the message's scene stop without calling back.
    void StopScenes();

    // The effect layers, first to fail returned.
    QNResultEnum UpdateEffects(float dt);
    // The scenes; the message's sparkle follows it; then the callbacks of the
    // scenes that could not play.
    void UpdateScenes(float dt);

    layer::Layer& GetLeftPanel() { return mLeftPanel; }
    layer::Layer& GetRightPanel() { return mRightPanel; }
    FieldEffects& GetEffects() { return *mEffects; }
    // The message on show, or null, and its language key (empty without one).
    layer::Layer* GetMessage() const { return mMessage; }
    const std::wstring& GetMessageText() const { return mMessageText; }

private:
    FieldScreen* mScreen = nullptr;
    layer::Layer mLeftPanel;
    layer::Layer mRightPanel;
    ParticlesController mParticlesA;
    ParticlesController mParticlesB;
    MoviesController mMovies;
    std::unique_ptr<FieldEffects> mEffects;
    layer::ImageLayer* mChessboard = nullptr;
    resource::ResourcePtr<animation::AnimData> mScenes[3];
    LayerScenePlayer mPlayers[3];
    layer::Layer* mMessage = nullptr;
    std::wstring mMessageText;
    EffectId mMessageEffect = kNoEffect;
    EffectId mFly[3] = {kNoEffect, kNoEffect, kNoEffect};
    // Callbacks whose scene could not play, run at the next update.
    std::vector<std::function<void()>> mPendingDone;
};
