#include "Game/Screens/app/Game.h"

#include <tinyxml2.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <memory>

#include "Core/App/AbruptEnd.h"
#include "Core/App/MessageBox.h"
#include "Core/App/SDL/ApplicationSDL.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/SoundTable.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/app/GameCursor.h"
#include "Game/Screens/app/MainMenu.h"
#include "Game/Screens/app/ProductInfo.h"
#include "Game/Screens/app/SplashScreen.h"
#include "Game/Screens/controls/QuestCell.h"

const wchar_t* const Game::kCompanyName = L"Velquor";
const wchar_t* const Game::kTitle = L"Quenzar";

namespace {

struct FontSpec {
    const wchar_t* path;
    float spacing;
};
const FontSpec kFonts[] = {{L"data/font/24", -2.0f}, {L"data/font/32", -3.0f}, {L"data/font/42", -4.0f}};

}  // namespace

Game::Game() : mUiSounds(SoundTable::Instance()) { Construct(); }

Game::Game(base::SingletoneRegistry& registry)
    : framework::GameApplication(registry), mUiSounds(SoundTable::Instance()) {
    Construct();
}

void Game::Construct() {
    mProduct = std::make_unique<ProductInfo>();
    game::gMainMenuCurrent = true;
    game::gScreenRoutes = this;
    game::gFieldLinks = &mFieldLinks;
    DialogNavigator::SetInstance(&mNavigator);
    mCompanyName = mProduct->GetCompanyName();
    mGameName = mProduct->GetTitle();
    mCaption = mGameName;
    mDesignWidth = kDesignWidth;
    mDesignHeight = kDesignHeight;
    mWideDesignWidth = kWideDesignWidth;
    mLogClicks = app::IsFullDebugLogWanted(app::kDebugBuild, std::getenv(app::kDebugLogVariable));
    app::SetCloseSave([] { SaveWhatACloseSaves(); });
}

Game::~Game() {
    // From here the game saves in its own order.
    app::SetCloseSave(nullptr);
    SoundTable::Instance()->ReleaseSounds();
    // At exit a store that cannot write has logged it; nothing is left to try.
    if (mProfile) static_cast<void>(mProfile->Save());
    // Frames their screens own (the pause overlay) are left to them.
    if (widget::FrameManager* manager = GetFrameManager())
        // Teardown: the frames go whatever the manager answers.
        static_cast<void>(manager->RemoveAllFrames(true, false));
    // The atlases go while their renderer still exists.
    if (render::ParticleSystem* particles = render::ParticleSystem::Peek()) particles->UnloadAtlases();
    // The fonts and the shared quest icons go before the resource and file
    // managers do.
    for (auto& font : mFonts) font = resource::ResourcePtr<render::BMFont>();
    ReleaseQuestIcons();
    mConfig.reset();
    mProduct.reset();
    mProfile.reset();
    if (DialogNavigator::Instance() == &mNavigator) DialogNavigator::SetInstance(nullptr);
    game::ClearPublished();
}

QNResultEnum Game::Init() {
    const std::wstring folder = GetUserDataBaseFolder() + kCompanyName + L"/" + kTitle + L"/";
    // A folder that cannot be made fails the lock below, which knows why.
    static_cast<void>(file::UserDataFileContainer::Instance()->SetRootPath(folder));
    bool first = false;
    if (QNResultEnum r = mInstanceLock.Acquire(folder, first)) {
        const std::wstring& failed = mInstanceLock.GetFailedPath();
        ReportStartFailure((failed == folder ? L"The game's folder \"" + folder + L"\" cannot be written: "
                                             : L"The game's lock file \"" + failed + L"\" cannot be opened: ") +
                           mInstanceLock.GetFailureReason());
        return r;
    }
    if (!first) {
        SetSecondInstance(true);
        // The running instance owns "profiles.xml"; this one must not write it at exit.
        file::Profiles::Instance()->SetSaveAtExit(false);
        const bool asked = app::InstanceLock::SendRaiseRequest(folder);
        QN_LOG(L"Quenzar is already running%s\n").SetStyle(base::LogStyle::Default()) %
            (asked ? L"; asked it to come to the front" : L"");
        FinishAll();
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
    if (caption != texts->GetNotFoundText()) mCaption = caption;
    // Full screen unless the player's record asks for a window.
    mWindowed = IsWindowedRecord(file::Profiles::Instance()->GetCurrentProfile());
    return QN_OK;
}

QNResultEnum Game::InitGame() {
    // The audio layer starts with the game (silent when no device opens).
    SoundSystem::Instance();
    game::gRender = GetRender();
    game::gWindow = GetWindow();
    game::gFrameManager = GetFrameManager();
    game::gBoardRect = GetBoardRect();
    game::gVisibleArea = GetVisibleArea();
    game::gUiSounds = &mUiSounds;
    game::gButtonHoverSpeed = 7.0f;
    game::gButtonPressSpeed = 10.0f;
    for (std::size_t i = 0; i < std::size(kFonts); ++i) {
        if (QNResultEnum r = LoadFont(kFonts[i].path, kFonts[i].spacing, mFonts[i])) return r;
        game::PublishedFont(static_cast<game::GameFont>(i)) = mFonts[i];
    }
    // A missing key shows nothing rather than a placeholder.
    lang::Lang::Instance()->SetNotFoundText(L"");
    render::ParticleSystem::Instance()->folder = "data/fx/";
    // Effects are decoration: a missing particle file is logged there and does not stop the game.
    static_cast<void>(render::ParticleSystem::Instance()->LoadFile("fx2.ptc", GetRender()));
    mConfig = std::make_unique<GameConfig>();
    if (QNResultEnum r = mConfig->Load(GetGameDocument())) return r;
    game::gConfig = mConfig.get();
    mProfile = std::make_unique<GameProfile>(*file::Profiles::Instance());
    if (QNResultEnum r = mProfile->Load()) return r;
    game::gProfile = mProfile.get();
    // The window's mode is what the record stores next.
    mProfile->SetWindowedQuery([this] { return GetWindow() ? GetWindow()->IsWindowed() : mWindowed; });
    // Sounds are not needed to play: a missing table is silent.
    SoundTable::Instance()->LoadConfig();
    // Read back clamped to 0..1.
    SoundSystem::Instance()->SetSoundVolume(mProfile->GetStoredSoundVolume());
    SoundSystem::Instance()->SetMusicVolume(mProfile->GetStoredMusicVolume());
    auto cursor = std::make_unique<GameCursor>();
    if (QNResultEnum r = cursor->Load()) return r;
    widget::FrameManager* manager = GetFrameManager();
    if (manager) {
        input::Point pointer{};
        if (GetWindow()) pointer = ToGame(GetWindow()->GetCursorPosition());
        manager->SetCursor(cursor.release(), true);
        manager->SetPointerPosition(pointer);
        ShowCursor(false);
    }
    if (manager) {
        // Added at once, not at the next update: the first frame's update
        // then already runs it, and with no logos listed the first frame
        // presented is the main menu's rather than an empty one.
        if (QNResultEnum r = manager->AddFrame(new SplashScreen([this] { OnSplashFinished(); }), true, true, false))
            return r;
    }
    return QN_OK;
}

void Game::SaveWhatACloseSaves() {
    if (widget::FrameManager* frames = game::gFrameManager) {
        for (const widget::FrameEntry& entry : frames->GetFrames()) {
            auto* screen = dynamic_cast<GameScreen*>(entry.frame);
            if (GameField* field = screen ? screen->GetField() : nullptr) field->Leave();
        }
    }
    // A store that cannot write has logged it; nothing is left to try.
    if (game::gProfile) static_cast<void>(game::gProfile->Save());
}

// A menu that cannot be shown ends the game itself, with its message.
void Game::OnSplashFinished() { static_cast<void>(ShowMainMenu(false, true)); }

QNResultEnum Game::Update(float dt) {
    // A screen-mode switch may have moved the visible area.
    game::gVisibleArea = GetVisibleArea();
    // Throttled sounds wait out a pause with the game.
    if (!mProfile || !mProfile->IsPauseRequested()) SoundTable::Instance()->Update(dt);
    return QN_OK;
}

double Game::GetClockSeconds() const {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

bool Game::IsActivationFromPlayer() const {
    return !mSwitching && GetClockSeconds() - mSwitchEnded >= kSwitchSettleSeconds;
}

QNResultEnum Game::SwitchScreenMode() {
    // The window manager takes the focus away and back while the mode
    // changes; that is no reason to pause.
    mSwitching = true;
    const QNResultEnum result = framework::GameApplication::SwitchScreenMode();
    mSwitching = false;
    mSwitchEnded = GetClockSeconds();
    return result;
}

void Game::OnActivate() {
    if (!IsActivationFromPlayer()) return;
    if (SoundSystem* sound = SoundSystem::Peek()) sound->Resume();
}

void Game::OnDeactivate() {
    if (!IsActivationFromPlayer()) return;
    if (SoundSystem* sound = SoundSystem::Peek()) sound->Pause();
    if (game::gProfile) game::gProfile->RequestPause();
    widget::FrameManager* manager = GetFrameManager();
    if (!manager) return;
    for (const widget::FrameEntry& entry : manager->GetFrames()) {
        if (auto* shadow = dynamic_cast<ShadowFrame*>(entry.frame)) shadow->SetShown(true);
    }
}

QNResultEnum Game::OnMouseDown(const input::Point& point, int button) {
    if (mLogClicks) {
        wchar_t where[64];
        std::swprintf(where, std::size(where), L"(%.1f, %.1f)", static_cast<double>(point.x),
                      static_cast<double>(point.y));
        QN_LOG(L"Click %d at %s\n").SetStyle(base::LogStyle::Default()) % button % where;
    }
    return framework::GameApplication::OnMouseDown(point, button);
}

// ---------------------------------------------------------------------------
// The moves between the screens

bool Game::IsWindowedRecord(const tinyxml2::XMLElement* profile) {
    const tinyxml2::XMLElement* record = profile ? profile->FirstChildElement("GameProfile") : nullptr;
    const char* windowed = record ? record->Attribute("is_windowed") : nullptr;
    return windowed && std::string(windowed) == "1";
}

Game::PlayRoute Game::ChoosePlayRoute(const GameProfile* profile) {
    if (!profile || profile->GetPlayerNames().empty()) return PlayRoute::FirstProfile;
    return profile->GetLevelCount() > 0 ? PlayRoute::LevelMap : PlayRoute::FirstLevel;
}

QNResultEnum Game::Play() {
    const PlayRoute route = ChoosePlayRoute(game::gProfile);
    const wchar_t* const names[] = {L"the first-profile dialog", L"the first level's start dialog", L"the level map"};
    QN_LOG(L"The play road opens %s\n").SetStyle(base::LogStyle::Default()) % names[static_cast<int>(route)];
    switch (route) {
        case PlayRoute::FirstProfile:
            return mNavigator.OpenFirstProfile(nullptr);
        case PlayRoute::FirstLevel:
            return mNavigator.OpenLevelStart(0, nullptr);
        case PlayRoute::LevelMap:
            break;
    }
    return mNavigator.OpenLevelSelect(nullptr);
}

QNResultEnum Game::StartLevel(int level) {
    if (!game::gConfig || !game::gConfig->FindLevel(level)) {
        QN_LOG_ERROR(L"There is no level %s; back to the main menu\n") % LevelConfig::Number(level);
        return ShowMainMenu(false, true);
    }
    game::gMainMenuCurrent = false;
    auto screen = std::make_unique<GameScreen>(level);
    PlayScreenMusic(screen->GetMusicName());
    if (SetBoard(std::move(screen)) != QN_OK) {
        QN_LOG_ERROR(L"Level %s cannot start; back to the main menu\n") % LevelConfig::NumberAndLabel(level);
        return ShowMainMenu(false, true);
    }
    // The level's field logged its start.
    return QN_OK;
}

QNResultEnum Game::ShowMainMenu(bool playAtOnce, bool active) {
    game::gMainMenuCurrent = true;
    auto created = std::make_unique<MainMenu>();
    MainMenu* menu = created.get();
    PlayScreenMusic(menu->GetMusicName());
    if (playAtOnce) menu->RequestPlay();
    if (QNResultEnum r = SetBoard(std::move(created))) {
        Fail(L"The main menu cannot be shown: " + MainMenu::GetLastFailure() +
             L".\nThe game's data is incomplete; see \"log.html\" in the game's folder.");
        return r;
    }
    menu->SetActive(active);
    QN_LOG(L"Main menu shown\n").SetStyle(base::LogStyle::Default());
    return QN_OK;
}

void Game::Fail(const std::wstring& message) {
    QN_LOG_ERROR(L"%s\n") % message;
    app::ShowErrorMessage(message, mCaption);
    SetExitCode(kFailureExitCode);
    FinishAll();
}

std::vector<std::string> Game::ReadPlaylist(const tinyxml2::XMLDocument& document, const std::string& key) {
    std::vector<std::string> paths;
    if (key.empty()) return paths;
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* music = root ? root->FirstChildElement("Music") : nullptr;
    const tinyxml2::XMLElement* list = music ? music->FirstChildElement(key.c_str()) : nullptr;
    const char* tracks = list ? list->Attribute("tracks") : nullptr;
    if (!tracks) return paths;
    base::Tokenizer pieces(tracks, ',', true);
    for (std::string piece; pieces.Next(&piece);) paths.push_back("data/music/" + piece);
    return paths;
}

void Game::PlayScreenMusic(const std::string& key) {
    const std::vector<std::string> playlist = ReadPlaylist(GetGameDocument(), key);
    if (playlist.empty()) return;
    if (SoundSystem* sound = SoundSystem::Peek()) sound->SetPlaylist(playlist);
}
