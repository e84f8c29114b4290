/*
 * Builds and runs the field's stage. It attaches two panels, the chessboard image, two particle
 * layers and a movie layer under the screen's root layer, and keeps three looping fly effects.
 * Three scene players slide the panels in and out and animate a centred message. Build must run
 * before Load and ShowMessage, since it stores mScreen. When a callback's scene cannot start, the
 * callback is queued in mPendingDone and runs on the next UpdateScenes, so the flow still moves
 * on.
 */
#include "Game/Play/field/FieldStage.h"

#include <utility>

#include "Core/Animation/AnimData.h"
#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Play/field/FieldEffects.h"
#include "Game/Play/field/FieldScreen.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

// Indexes both mPlayers and kScenes.
enum Player { PLAYER_LEFT = 0, PLAYER_RIGHT = 1, PLAYER_MESSAGE = 2 };

const wchar_t* const kScenes[3] = {L"data/scene/l_move.scn", L"data/scene/r_move.scn", L"data/scene/text_move.scn"};

EffectOptions Looping() {
    EffectOptions looping;
    looping.loop = true;
    looping.randomMode = true;
    return looping;
}

}  // namespace

// mParticlesA is passed as the lower controller and mParticlesB as the upper one.
FieldStage::FieldStage() : mEffects(std::make_unique<FieldEffects>(&mParticlesA, &mParticlesB, &mMovies)) {}

FieldStage::~FieldStage() {
    // Scenes stop before the layers they drive are detached.
    StopScenes();
    RemoveMessage();
    DestroyLayer(mChessboard);
    layer::Layer::RemoveFromParent(&mParticlesA);
    for (EffectId& fly : mFly) {
        if (fly != kNoEffect) mEffects->Stop(fly);
        fly = kNoEffect;
    }
    for (layer::Layer* member :
         {static_cast<layer::Layer*>(&mMovies), static_cast<layer::Layer*>(&mParticlesB), &mLeftPanel, &mRightPanel})
        layer::Layer::RemoveFromParent(member);
}

QNResultEnum FieldStage::Build(FieldScreen* screen) {
    mScreen = screen;
    layer::Layer* root = screen->GetRootLayer();
    // These four are attached before the chessboard check, so they stay attached on failure and
    // the destructor detaches them.
    root->AddChild(&mRightPanel);
    root->AddChild(&mLeftPanel);
    root->AddChild(&mParticlesB);
    root->AddChild(&mMovies);

    mChessboard = CreateRequiredImageLayer(screen->GetInterfacePicture(), L"field/chess/chees");
    if (!mChessboard) return QN_FAIL;
    mChessboard->SetHitTestable(false);
    // The chessboard goes into the right panel before mParticlesA, so the lower particles are
    // added after it.
    mRightPanel.AddChild(mChessboard);
    mRightPanel.AddChild(&mParticlesA);
    return QN_OK;
}

QNResultEnum FieldStage::Load() {
    const math::Vector3 flies[3] = {{300.0f, 300.0f, 0.0f}, {800.0f, 350.0f, 0.0f}, {500.0f, 650.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        // A fly that fails to spawn is recorded as kNoEffect and is skipped at destruction.
        if (mEffects->Spawn("fly", EffectLayer::Upper, flies[i], Looping(), &mFly[i]) != QN_OK) mFly[i] = kNoEffect;
    }
    for (int i = 0; i < 3; ++i) {
        // Stops at the first scene that fails; flies already spawned stay.
        if (QNResultEnum r = ::LoadScene(kScenes[i], mScenes[i])) return r;
    }
    return QN_OK;
}

void FieldStage::ShowMessage(const wchar_t* key, std::function<void()> onDone) {
    // Any earlier message, with its scene and sparkle, is dropped first.
    RemoveMessage();
    mMessageText = key;
    mMessage = new layer::Layer();
    render::Image* image = nullptr;
    if (game::gRender && game::gRender->CreateImage(L"start_end/start_txt_back", mScreen->GetInterfacePicture(), image,
                                                    nullptr) == QN_OK) {
        auto* plate = new layer::ImageLayer();
        plate->SetImage(image, true);
        // Offsetting by half the image size centres the plate on the message layer's origin.
        plate->SetPosition(math::Vector3{-static_cast<float>(image->GetWidth()) / 2.0f,
                                         -static_cast<float>(image->GetHeight()) / 2.0f, 0.0f});
        mMessage->AddChild(plate);
    } else {
        // The text shows without its plate.
        QN_LOG_ERROR(L"No picture entry \"start_end/start_txt_back\"\n");
    }
    auto* text = new layer::TextLayer(game::PublishedFont(game::FONT_LARGE), GetGuiText(key));
    text->GetLayout().alignment = render::TEXT_ALIGN_CENTER;
    text->SetHorizontalAnchor(2);
    text->SetVerticalAnchor(2);
    text->InvalidateContentBounds();
    // The text is centred by its anchors and lifted 5 units above the plate's centre.
    text->SetY(-5.0f);
    mMessage->AddChild(text);
    // The sparkle is a decoration: the message shows without it.
    if (mEffects->Spawn("sshh", EffectLayer::Upper, math::Vector3{0.0f, 0.0f, 0.0f}, Looping(), &mMessageEffect) !=
        QN_OK)
        mMessageEffect = kNoEffect;
    mScreen->GetRootLayer()->AddChild(mMessage);
    if (mPlayers[PLAYER_MESSAGE].Start(mScenes[PLAYER_MESSAGE], mMessage, false, onDone) != QN_OK) {
        // Without its scene the message is taken as shown at the next update.
        QN_LOG_ERROR(L"The message scene cannot play\n");
        mPendingDone.push_back(std::move(onDone));
    }
}

void FieldStage::RemoveMessage() {
    // The player stops before the layer it animates is destroyed.
    mPlayers[PLAYER_MESSAGE].Stop();
    if (mMessage) {
        mMessage->RemoveAllChildren(false, true);
        DestroyLayer(mMessage);
    }
    mMessageText.clear();
    if (mMessageEffect != kNoEffect) mEffects->Stop(mMessageEffect);
    mMessageEffect = kNoEffect;
}

QNResultEnum FieldStage::SlideIn(std::function<void()> onIn) {
    // The right panel starts only if the left one did; onIn rides on the left player, and the
    // first failure is returned.
    if (QNResultEnum r = mPlayers[PLAYER_LEFT].Start(mScenes[PLAYER_LEFT], &mLeftPanel, false, std::move(onIn)))
        return r;
    return mPlayers[PLAYER_RIGHT].Start(mScenes[PLAYER_RIGHT], &mRightPanel, false, nullptr);
}

void FieldStage::SlideOut(std::function<void()> onOut) {
    // onOut is copied into Start rather than moved, so it is still there to queue if the start
    // fails.
    const bool left = mPlayers[PLAYER_LEFT].Start(mScenes[PLAYER_LEFT], &mLeftPanel, true, onOut) == QN_OK;
    // The left panel's slide carries the flow on; the right one only follows it.
    static_cast<void>(mPlayers[PLAYER_RIGHT].Start(mScenes[PLAYER_RIGHT], &mRightPanel, true, nullptr));
    if (!left) mPendingDone.push_back(std::move(onOut));
}

void FieldStage::StopScenes() {
    for (LayerScenePlayer& player : mPlayers) player.Stop();
}

QNResultEnum FieldStage::UpdateEffects(float dt) {
    // Updates the upper particles, the lower particles, then the movies, stopping at the first
    // failure.
    if (QNResultEnum r = mParticlesB.Update(dt)) return r;
    if (QNResultEnum r = mParticlesA.Update(dt)) return r;
    return mMovies.Update(dt);
}

void FieldStage::UpdateScenes(float dt) {
    for (LayerScenePlayer& player : mPlayers) player.Update(dt);
    if (mMessage && mMessageEffect != kNoEffect) mEffects->Move(mMessageEffect, mMessage->GetPosition(), true);
    if (!mPendingDone.empty()) {
        std::vector<std::function<void()>> due;
        // Swapping the queue out first means callbacks that queue new ones, such as a ShowMessage
        // whose scene fails, run on the next update and leave this loop untouched.
        due.swap(mPendingDone);
        for (auto& done : due) done();
    }
}
