#include "Game/Play/field/GameScreen.h"

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/ZorvekBoard.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/Pictures.h"
#include "Game/Play/ui/ShadowFrame.h"

GameScreen::GameScreen(int level, SoundSink* sounds, FieldLinks* links)
    : mLevel(level), mSounds(sounds ? sounds : game::gUiSounds), mLinks(links ? links : game::gFieldLinks) {}

GameScreen::~GameScreen() {
    ReleaseContent();
    if (mPause && game::gFrameManager) game::gFrameManager->ForgetFrame(mPause.get());
    mPause.reset();
    mInterface.reset();
    mQuestIcons.reset();
}

void GameScreen::ReleaseContent() {
    if (mMovie) {
        // Teardown: the children go whatever a listener answers.
        static_cast<void>(RemoveChild(mMovie, true));
        delete mMovie;
        mMovie = nullptr;
    }
    mField.reset();
}

QNResultEnum GameScreen::RemoveAllChildren(bool destroy, bool recursive, int unused) {
    if (destroy) ReleaseContent();
    return widget::BaseBoard::RemoveAllChildren(destroy, recursive, unused);
}

QNResultEnum GameScreen::Init() {
    mPause = std::make_unique<ShadowFrame>();
    file::FileManager* files = file::FileManager::Instance();
    mInterface.reset(files->OpenImageContainer(kInterfacePicture));
    mQuestIcons.reset(files->OpenImageContainer(L"data/gui/quest_icons"));
    if (!mInterface || !mQuestIcons) {
        QN_LOG_ERROR(L"No picture \"%s\"\n") % (mInterface ? L"data/gui/quest_icons" : kInterfacePicture);
        return QN_FAIL;
    }
    mMovie = new GameMovie();
    if (QNResultEnum r = mMovie->Load(mLevel / GameProfile::kClusterSize)) return r;
    if (QNResultEnum r = AddChild(mMovie)) return r;
    mField = std::make_unique<GameField>(mSounds, mLinks);
    if (QNResultEnum r = mField->Init(this)) return r;
    return mField->StartLevel(mLevel);
}

QNResultEnum GameScreen::OnUpdate(float dt) {
    const bool paused = game::gProfile && game::gProfile->IsPauseRequested();
    // Under the in-game menu the level stands still as under the pause
    // overlay, background and all: a screen where nothing moves is not
    // drawn again, so the menu costs next to nothing while it waits.
    const bool still = paused || (mField && mField->IsMenuOpen());
    // The board and the background are child widgets, updated after this:
    // they freeze with the level.
    if (mField && mField->GetBoard()) mField->GetBoard()->SetFrozen(still);
    if (mMovie) mMovie->SetFrozen(still);
    if (paused && mPause) return mPause->ShowIn(game::gFrameManager);
    if (still) return QN_OK;
    return mField ? mField->Update(dt) : QN_OK;
}

bool GameScreen::IsPauseShown() const { return mPause && mPause->IsIn(game::gFrameManager); }
