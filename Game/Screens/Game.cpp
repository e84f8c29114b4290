/*
 * Sets up and tears down the game around the framework's GameApplication. Init takes an instance
 * lock in the per-user data folder; if another instance holds it, Init asks that instance to come
 * forward and finishes this one. Configure loads the profiles, mounts the data pack and reads the
 * window caption. InitGame publishes the renderer, window, frame manager, areas, sounds, fonts,
 * config and profile into the game's globals, then adds the splash screen. The destructor saves
 * the profile and then releases the frames, particle atlases, config, profile and fonts in turn.
 */
#include "Game/Screens/Game.h"

#include <cwchar>
#include <iterator>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/GameConfig.h"
#include "Game/Play/GameProfile.h"
#include "Game/Play/GameShared.h"
#include "Game/Play/SoundTable.h"
#include "Game/Screens/ShadowFrame.h"
#include "Game/Screens/SplashScreen.h"

const wchar_t* const Game::kCompanyName = L"Velquor";
const wchar_t* const Game::kTitle = L"Quenzar";

namespace {

struct FontSpec {
    const wchar_t* path;
    float spacing;
};
// Entry i is loaded into mFonts[i] and published as GameFont i, so the order here must follow the
// GameFont values.
const FontSpec kFonts[] = {{L"data/font/24", -2.0f}, {L"data/font/32", -3.0f}, {L"data/font/42", -4.0f}};

}  // namespace

Game::Game() : mUiSounds(SoundTable::Instance()) {
    DialogNavigator::SetInstance(&mNavigator);
    mCompanyName = kCompanyName;
    mGameName = kTitle;
    mCaption = kTitle;
    mDesignWidth = kDesignWidth;
    mDesignHeight = kDesignHeight;
    mWideDesignWidth = kWideDesignWidth;
}

Game::~Game() {
    // The profile is saved before any frame is removed; a failed save is ignored at teardown.
    if (mProfile) static_cast<void>(mProfile->Save());
    if (widget::FrameManager* manager = GetFrameManager())
        static_cast<void>(manager->RemoveAllFrames(true, false));
    // The atlases go while their renderer still exists.
    if (render::ParticleSystem* particles = render::ParticleSystem::Peek()) particles->UnloadAtlases();
    mConfig.reset();
    mProfile.reset();
    // The fonts go before the resource manager does.
    for (auto& font : mFonts) font = resource::ResourcePtr<render::BMFont>();
    game::ClearPublished();
}

QNResultEnum Game::Init() {
    // The per-user folder is both the user-data root and the place of the instance lock, so two
    // copies of the game share one lock.
    const std::wstring folder = GetUserDataBaseFolder() + kCompanyName + L"/" + kTitle + L"/";
    if (QNResultEnum r = file::UserDataFileContainer::Instance()->SetRootPath(folder)) return r;
    bool first = false;
    if (QNResultEnum r = mInstanceLock.Acquire(folder, first)) return r;
    // first is false when another process already holds the lock.
    if (!first) {
        SetSecondInstance(true);
        // The running instance owns "profiles.xml"; this one must not write it at exit.
        file::Profiles::Instance()->SetSaveAtExit(false);
        const bool asked = app::InstanceLock::SendRaiseRequest(folder);
        QN_LOG(L"Quenzar is already running%s\n").SetStyle(base::LogStyle::Default()) %
            (asked ? L"; asked it to come to the front" : L"");
        FinishAll();
        // Returns success after FinishAll, so a second start ends quietly instead of reporting an
        // error.
        return QN_OK;
    }
    mInstanceLock.KeepUntilExit();
    if (QNResultEnum r = framework::GameApplication::Init()) return r;
    if (GetWindow()) GetWindow()->SetInstanceLock(&mInstanceLock);
    return QN_OK;
}

QNResultEnum Game::Configure() {
    QN_LOG(L"Quenzar started\n").SetStyle(base::LogStyle::Default());
    file::Profiles::Instance()->Load();
    // While "data.dat" exists the data is read from it; pack mode writes it.
    file::FileManager::Instance()->mounts[L"data/"] = L"data.dat";
    // A missing language file is not fatal: the texts stay empty.
    lang::Lang* texts = lang::Lang::Instance();
    texts->Load(L"data/en_lang.xml");
    const std::wstring caption = texts->GetString(L"Window", L"Caption");
    // The caption replaces the title only when the key was found, judged by the not-found text as
    // it stands here; InitGame changes that text later.
    if (caption != texts->GetNotFoundText()) mCaption = caption;
    mWindowed = true;
    return QN_OK;
}

QNResultEnum Game::InitGame() {
    // The audio layer starts with the game (silent when no device opens).
    SoundSystem::Instance();
    // The globals let game code reach these without a pointer to the Game; Update refreshes
    // gVisibleArea on every call.
    game::gRender = GetRender();
    game::gWindow = GetWindow();
    game::gFrameManager = GetFrameManager();
    game::gBoardRect = GetBoardRect();
    game::gVisibleArea = GetVisibleArea();
    game::gUiSounds = &mUiSounds;
    game::gButtonHoverSpeed = 7.0f;
    game::gButtonPressSpeed = 10.0f;
    for (std::size_t i = 0; i < std::size(kFonts); ++i) {
        // A font that fails to load stops InitGame with its result and leaves the later fonts
        // unloaded and unpublished.
        if (QNResultEnum r = LoadFont(kFonts[i].path, kFonts[i].spacing, mFonts[i])) return r;
        game::PublishedFont(static_cast<game::GameFont>(i)) = mFonts[i];
    }
    // A missing key shows nothing rather than a placeholder.
    lang::Lang::Instance()->SetNotFoundText(L"");
    // Effects are decoration: a missing particle file does not stop the game.
    render::ParticleSystem::Instance()->folder = "data/fx/";
    static_cast<void>(render::ParticleSystem::Instance()->LoadFile("fx2.ptc", GetRender()));
    mConfig = std::make_unique<GameConfig>();
    if (QNResultEnum r = mConfig->Load(GetGameDocument())) return r;
    // Published only after a successful load, so a failed config is never reachable through the
    // global; the profile below follows the same order.
    game::gConfig = mConfig.get();
    mProfile = std::make_unique<GameProfile>(*file::Profiles::Instance());
    if (QNResultEnum r = mProfile->Load()) return r;
    game::gProfile = mProfile.get();
    if (widget::FrameManager* manager = GetFrameManager()) {
        // The splash captures this, so it must not outlive the Game; the destructor removes all
        // frames.
        if (QNResultEnum r = manager->AddFrame(new SplashScreen([this] { OnSplashFinished(); }), true, true, true))
            return r;
    }
    return QN_OK;
}

void Game::OnSplashFinished() {
    QN_LOG(L"The logos have been shown; the main menu is not there yet\n").SetStyle(base::LogStyle::Default());
}

QNResultEnum Game::Update(float dt) {
    (void)dt;
    // A screen-mode switch may have moved the visible area.
    game::gVisibleArea = GetVisibleArea();
    return QN_OK;
}

void Game::OnDeactivate() {
    // Only overlays in the manager's frame list are told to show here; an overlay that has left
    // comes back through its screen's ShowIn.
    if (game::gProfile) game::gProfile->RequestPause();
    widget::FrameManager* manager = GetFrameManager();
    if (!manager) return;
    for (const widget::FrameEntry& entry : manager->GetFrames()) {
        if (auto* shadow = dynamic_cast<ShadowFrame*>(entry.frame)) shadow->SetShown(true);
    }
}

QNResultEnum Game::OnMouseDown(const input::Point& point, int button) {
#ifndef NDEBUG
    // swprintf is given the buffer size, so it cuts any longer output instead of writing past the
    // buffer.
    wchar_t where[64];
    std::swprintf(where, std::size(where), L"(%.1f, %.1f)", static_cast<double>(point.x), static_cast<double>(point.y));
    QN_LOG(L"Click %d at %s\n").SetStyle(base::LogStyle::Default()) % button % where;
#endif
    return framework::GameApplication::OnMouseDown(point, button);
}
