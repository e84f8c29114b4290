#include "Game/Screens/app/Game.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuiltDataFixture.h"
#include "Core/App/MessageBox.h"
#include "Core/Base/Singletone.h"
#include "Core/Base/Strings.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Core/Widget/BaseBoard.h"
#include "Framework/GameWindow.h"
#include "Framework/MonitorList.h"
#include "Game/Play/ui/ShadowFrame.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/MainMenu.h"
#include "Game/Screens/app/ProductInfo.h"
#include "Game/Screens/dialogs/CommonDialog.h"
#include "Game/Screens/dialogs/ZorvekDialog.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "support/NullScreen.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

TEST(ProductInfoTest, TheCopyrightIsTheFirstLineWithoutItsLineEndEachByteOneCharacter) {
    support::TempFolder folder;
    struct Case {
        std::string bytes;
        std::wstring line;
    };
    // CRLF, LF and a lone CR all end the line; text with no line end is returned whole; an empty
    // file or one that starts with a line end gives an empty line; byte 0xA9 becomes the wide
    // character U+00A9, each byte widened to the character of the same value.
    const Case cases[] = {
        {"(c) 2025 Velquor\r\nsecond\r\n", L"(c) 2025 Velquor"},
        {"(c) 2025 Velquor\nsecond", L"(c) 2025 Velquor"},
        {"no line end", L"no line end"},
        {"\xA9 Velquor\r", L"\u00A9 Velquor"},
        {"\r\n", L""},
        {"", L""},
    };
    for (const Case& c : cases) {
        support::WriteFileBytes(folder.Path() + "copyright.txt", c.bytes);
        EXPECT_EQ(ProductInfo::ReadFirstLine(folder.Path() + "copyright.txt"), c.line) << c.bytes;
    }
    // A missing file reads as an empty line, not as an error.
    EXPECT_EQ(ProductInfo::ReadFirstLine(folder.Path() + "missing.txt"), L"");
}

TEST(GameMusicTest, APlaylistIsTheKeysTrimmedPiecesUnderTheMusicFolder) {
    struct Case {
        const char* xml;
        const char* key;
        std::vector<std::string> paths;
    };
    // Tracks are split on commas, each piece trimmed of spaces and tabs, empty pieces dropped, the
    // rest prefixed with data/music/: " a.ogg, ,b.ogg\t" gives data/music/a.ogg and
    // data/music/b.ogg. A key with no element under Music, an element without tracks, an element
    // outside Music, an all-blank list or an empty key all give an empty list.
    const Case cases[] = {
        {"<Game><Music><Menu tracks=\" a.ogg, ,b.ogg\t\"/></Music></Game>",
         "Menu",
         {"data/music/a.ogg", "data/music/b.ogg"}},
        // The root's name does not matter.
        {"<Other><Music><Game tracks=\"g.ogg\"/></Music></Other>", "Game", {"data/music/g.ogg"}},
        {"<Game><Music><Menu tracks=\"a.ogg\"/></Music></Game>", "Game", {}},
        {"<Game><Music><Menu/></Music></Game>", "Menu", {}},
        {"<Game><Menu tracks=\"a.ogg\"/></Game>", "Menu", {}},
        {"<Game><Music><Menu tracks=\" , \"/></Music></Game>", "Menu", {}},
        {"<Game><Music><Menu tracks=\"a.ogg\"/></Music></Game>", "", {}},
    };
    for (const Case& c : cases) {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(c.xml), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(Game::ReadPlaylist(document, c.key), c.paths) << c.xml << " / " << c.key;
    }
}

TEST(GameStartTest, OnlyAnExactOneInThePlayersRecordOpensAWindow) {
    struct Case {
        const char* xml;
        bool windowed;
    };
    // Only the exact text 1 counts; true, a leading space, a leading zero, 0, a missing attribute
    // and a missing GameProfile element all read as not windowed.
    const Case cases[] = {
        {"<Profile><GameProfile is_windowed=\"1\"/></Profile>", true},
        {"<Profile><GameProfile is_windowed=\"true\"/></Profile>", false},
        {"<Profile><GameProfile is_windowed=\" 1\"/></Profile>", false},
        {"<Profile><GameProfile is_windowed=\"01\"/></Profile>", false},
        {"<Profile><GameProfile is_windowed=\"0\"/></Profile>", false},
        {"<Profile><GameProfile/></Profile>", false},
        {"<Profile/>", false},
    };
    for (const Case& c : cases) {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(c.xml), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(Game::IsWindowedRecord(document.RootElement()), c.windowed) << c.xml;
    }
    // A null root is accepted and reads as not windowed.
    EXPECT_FALSE(Game::IsWindowedRecord(nullptr));
}

TEST(GamePlayRouteTest, ThePlayRoadFollowsThePlayersProgress) {
    playtest::ProfileStore store;
    GameProfile profile(*store.profiles);
    // A profile named with this placeholder text routes like having no profile at all.
    const std::string placeholder = "Player01234567890123456789";
    struct Case {
        std::string file;
        Game::PlayRoute route;
    };
    // No file gives FirstProfile; a named player without game progress gives FirstLevel; one with
    // a level entry gives LevelMap.
    const Case cases[] = {
        {"", Game::PlayRoute::FirstProfile},
        {"<Profiles currentProfile=\"" + placeholder + "\"><Profile name=\"" + placeholder + "\"/></Profiles>",
         Game::PlayRoute::FirstProfile},
        {"<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>", Game::PlayRoute::FirstLevel},
        {"<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile crystals=\"0\" last_cluster=\"0\">"
         "<Level num=\"0\" stars=\"0\"/></GameProfile></Profile></Profiles>",
         Game::PlayRoute::LevelMap},
    };
    for (const Case& c : cases) {
        // The same profile object is reloaded from each case's file, so each case replaces the
        // last one's progress.
        store.WriteFile(c.file);
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        EXPECT_EQ(Game::ChoosePlayRoute(&profile), c.route) << c.file;
    }
    // A null profile routes like a missing one.
    EXPECT_EQ(Game::ChoosePlayRoute(nullptr), Game::PlayRoute::FirstProfile);
}

// ---------------------------------------------------------------------------
// The game object over a fake window and renderer

// The window manager takes the focus away while the mode changes.
class FakeWindow : public support::NullGameWindow {
public:
    explicit FakeWindow(framework::GameApplication* application)
        : support::NullGameWindow(application), mApplication(application) {}

    // Sends the focus loss and return that a real mode change brings, around the base switch, so
    // the game must tell them from the player's own.
    QNResultEnum SwitchWindowMode(int width, int height, bool windowed) override {
        mApplication->OnDeactivate();
        const QNResultEnum result = support::NullGameWindow::SwitchWindowMode(width, height, windowed);
        mApplication->OnActivate();
        return result;
    }

private:
    framework::GameApplication* mApplication;
};

class TestGame : public Game {
public:
    explicit TestGame(base::SingletoneRegistry& registry) : Game(registry) {}

    // Starts the screen in windowed mode without going through a player's record.
    QNResultEnum OpenScreen() {
        mWindowed = true;
        return StartScreen();
    }
    // Seconds returned by GetClockSeconds; tests move it by hand to place focus changes in time.
    double clock = 100.0;

protected:
    // Skips the real initialisation; the screens use what the fixture published.
    QNResultEnum InitGame() override { return QN_OK; }
    double GetClockSeconds() const override { return clock; }
    std::unique_ptr<framework::GameWindow> CreateGameWindow() override { return std::make_unique<FakeWindow>(this); }
    std::unique_ptr<render::Render> CreateRender() override { return std::make_unique<support::NullScreenRender>(); }
    // One primary 1920x1080 monitor whose work area is 40 pixels shorter (1040).
    void EnumerateMonitors() override {
        framework::MonitorInfo monitor;
        monitor.width = 1920;
        monitor.height = 1080;
        monitor.workWidth = 1920;
        monitor.workHeight = 1040;
        monitor.primary = true;
        GetMonitors().monitors = {monitor};
    }
};

// The game over the built data set; its screens are those the fixture
// published, the moves its own.
class GameTest : public screenstest::BuiltDataFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BuiltDataFixture::SetUp());
        // The registry owns the game from here and deletes it in DestroySingletons, so TearDown
        // never deletes it directly.
        game = new TestGame(registry);
        ASSERT_EQ(game->OpenScreen(), QN_OK);
        // The screens reach the game's frame manager.
        game::gFrameManager = game->GetFrameManager();
        // Screen moves the screens ask for go to this game.
        game::gScreenRoutes = game;
    }
    void TearDown() override {
        // As at exit: the registry deletes the game with its frames.
        registry.DestroySingletons();
        // The game's frame manager is gone, so the global one goes back to the fixture's before
        // the base tears down.
        game::gFrameManager = &manager;
        BuiltDataFixture::TearDown();
    }

    base::SingletoneRegistry registry;
    TestGame* game = nullptr;
};

TEST_F(GameTest, OurOwnScreenModeSwitchDoesNotPauseTheGame) {
    // FakeWindow's deactivate and activate during the switch must not request a pause.
    ASSERT_EQ(game->SwitchScreenMode(), QN_OK);
    EXPECT_FALSE(profile->IsPauseRequested()) << "the switch's focus loss paused the game";
    // Late focus changes of the same switch are still the switch's.
    game->clock += 0.4;
    game->OnDeactivate();
    EXPECT_FALSE(profile->IsPauseRequested());
    // Later the player's own focus loss pauses, and a return does not resume.
    game->clock += 0.2;
    game->OnDeactivate();
    EXPECT_TRUE(profile->IsPauseRequested());
    game->OnActivate();
    // Regaining focus leaves the pause request in place.
    EXPECT_TRUE(profile->IsPauseRequested());
}

TEST_F(GameTest, TheMainMenuBecomesTheBoardAndCanRunThePlayRoadAtOnce) {
    // The arguments are play at once and active; the menu keeps the play request it was given.
    ASSERT_EQ(game->ShowMainMenu(true, true), QN_OK);
    auto* menu = dynamic_cast<MainMenu*>(game->GetBoard());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(game::gMainMenuCurrent);
    EXPECT_TRUE(menu->IsPlayRequested());
}

TEST_F(GameTest, ALevelThatCannotStartLeavesThePlayerOnTheMainMenu) {
    // One below the first index and one past the last both fail to start, yet StartLevel returns
    // QN_OK and leaves the main menu as the board.
    for (int level : {-1, static_cast<int>(config.levels.size())}) {
        ASSERT_EQ(game->StartLevel(level), QN_OK) << level;
        EXPECT_NE(dynamic_cast<MainMenu*>(game->GetBoard()), nullptr) << level;
        EXPECT_TRUE(game::gMainMenuCurrent);
    }
    // A valid index makes the level's screen, named Game, the board.
    ASSERT_EQ(game->StartLevel(0), QN_OK);
    EXPECT_EQ(game->GetBoard()->GetName(), "Game");
    EXPECT_FALSE(game::gMainMenuCurrent);
}

TEST_F(GameTest, AMainMenuThatCannotBeBuiltEndsTheGameNamingWhatIsMissing) {
    std::vector<std::wstring> messages;
    // Collects error texts instead of showing a box; the hook is cleared afterwards so later code
    // sees the default.
    app::SetErrorMessageHook([&](const std::wstring& text, const std::wstring&) { messages.push_back(text); });
    support::TempFolder empty;
    {
        // From an empty current folder, data/gui/main_menu cannot be found.
        support::ScopedCurrentFolder elsewhere(empty.Path());
        EXPECT_NE(game->ShowMainMenu(false, true), QN_OK);
    }
    app::SetErrorMessageHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"data/gui/main_menu"), std::wstring::npos) << messages[0];
    // A failed build leaves no board and asks the game to finish.
    EXPECT_EQ(game->GetBoard(), nullptr);
    EXPECT_TRUE(game->IsFinishRequested()) << "the game runs on with nothing to show";
}

// Asked over a level, the exit question leaves the main menu behind it:
// "no" comes back to the menu, not to the level.
TEST_F(GameTest, TheExitQuestionOverALevelPutsTheMainMenuBehindItInactive) {
    ASSERT_EQ(game->StartLevel(0), QN_OK);
    widget::FrameManager* frames = game->GetFrameManager();
    // One update lets the level's screen settle as the board before the question is asked.
    ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    ASSERT_EQ(game->GetBoard()->GetName(), "Game");
    ASSERT_FALSE(game::gMainMenuCurrent);

    // With no parent dialog, the navigator asks the exit question; over a level, it first puts an
    // inactive main menu in the level's place.
    ASSERT_EQ(game->GetNavigator().OpenExitConfirmation(nullptr), QN_OK);
    auto* menu = dynamic_cast<MainMenu*>(game->GetBoard());
    ASSERT_NE(menu, nullptr) << "the level made way for the main menu";
    EXPECT_TRUE(game::gMainMenuCurrent);
    EXPECT_FALSE(menu->IsActive());
    EXPECT_FALSE(menu->IsPlayRequested());
    // Twenty updates of 0.1 s let the question finish opening; the menu must stay the board and
    // stay inactive.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(game->GetBoard(), menu);
    EXPECT_FALSE(menu->IsActive()) << "behind the question";
    auto* question = dynamic_cast<CommonDialog*>(frames->GetFrames().back().frame);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetName(), "Exit");
    // The navigator counts one open dialog: the question.
    EXPECT_EQ(game->GetNavigator().GetOpenCount(), 1);

    // "No" closes the question over the menu, which takes the player again.
    ASSERT_NE(question->GetMenuButton(), nullptr);
    // The menu button is the question's "no".
    ASSERT_EQ(question->GetMenuButton()->Click(), QN_OK);
    EXPECT_TRUE(menu->IsActive());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    EXPECT_EQ(game->GetBoard(), menu);
    // Answering no must not end the game.
    EXPECT_FALSE(game->IsFinishRequested());
}

// The loaded pictures by name, with the bytes of their textures.
std::map<std::wstring, long> LoadedPictures() {
    // Bytes are counted as 4 per pixel, so a 512x512 texture counts 1,048,576; entries that are
    // not loaded or have no texture are left out.
    std::map<std::wstring, long> loaded;
    for (const auto& [name, entry] : *resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()) {
        const render::Texture* texture = entry.object->GetTexture();
        if (entry.object->IsLoaded() && texture) loaded[name] = 4L * texture->GetWidth() * texture->GetHeight();
    }
    return loaded;
}

// A screen of the name given that notes, as it begins to read its own
// pictures, which pictures are loaded.
class LoadWatchBoard : public widget::BaseBoard {
public:
    // Holds a reference to the caller's map, which must outlive the board.
    LoadWatchBoard(std::string name, std::map<std::wstring, long>& loaded) : mName(std::move(name)), mLoaded(loaded) {}
    QNResultEnum Init() override {
        // Init runs as the board begins reading its pictures, so this snapshot shows what was
        // still loaded then.
        mLoaded = LoadedPictures();
        return QN_OK;
    }
    std::string GetName() const override { return mName; }

private:
    std::string mName;
    std::map<std::wstring, long>& mLoaded;
};

// A screen that follows a level reads its pictures once the level's own
// have gone, so that two screens' pictures are not held at once; the next
// level takes them over instead of reading them again.
TEST_F(GameTest, ALevelsPicturesGoBeforeTheNextScreenReadsItsOwnUnlessItIsALevel) {
    struct Case {
        const char* next;
        bool kept;
    };
    widget::FrameManager* frames = game->GetFrameManager();
    // After a menu the level's pictures must be mostly gone; after another level they must all
    // still be loaded.
    for (const Case& c : {Case{"Menu", false}, Case{"Game", true}}) {
        ASSERT_EQ(game->ShowMainMenu(false, true), QN_OK);
        // Three updates let the menu load and any earlier screen go.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
        const std::map<std::wstring, long> menu = LoadedPictures();
        ASSERT_EQ(game->StartLevel(0), QN_OK);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
        // The level's own: the fonts and the particles' atlas serve every
        // screen, the menu's went with it.
        std::map<std::wstring, long> own = LoadedPictures();
        for (const auto& shown : menu) own.erase(shown.first);
        long ownBytes = 0;
        for (const auto& picture : own) ownBytes += picture.second;
        // More than 1 MiB (1 << 20 bytes) of the level's own, so the checks below have something
        // to measure.
        ASSERT_GT(ownBytes, 1L << 20) << c.next;

        std::map<std::wstring, long> atLoad;
        // The watch board replaces the level; its Init records what is still loaded.
        ASSERT_EQ(game->SetBoard(std::make_unique<LoadWatchBoard>(c.next, atLoad)), QN_OK);
        long leftBytes = 0;
        std::wstring left;
        for (const auto& picture : own) {
            if (!atLoad.count(picture.first)) continue;
            leftBytes += picture.second;
            left += L" " + picture.first;
        }
        if (c.kept) {
            // A level after a level must find every byte of the first one's pictures still loaded.
            EXPECT_EQ(leftBytes, ownBytes) << c.next << " reads the level's pictures again";
        } else {
            // What the level keeps outside its layers (the chips' faces, the
            // scenes of its effects) goes with it at the next update.
            EXPECT_LT(leftBytes * 5, ownBytes) << c.next << ": " << leftBytes << " of " << ownBytes
                                               << " bytes still loaded:" << base::ToNarrow(left, base::ENCODING_UTF8);
        }
        // Three more updates let the replaced screen's leftovers go before the next case opens the
        // menu.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    }
}

// A dialog that notes, as it begins to read its own pictures, which
// pictures are loaded.
class LoadWatchDialog : public ZorvekDialog {
public:
    // The map must outlive the dialog.
    explicit LoadWatchDialog(std::map<std::wstring, long>& loaded) : mLoaded(loaded) {}
    QNResultEnum Init() override {
        mLoaded = LoadedPictures();
        // Lets the test stop updating once Init has run.
        read = true;
        return QN_OK;
    }
    bool read = false;

private:
    std::map<std::wstring, long>& mLoaded;
};

// A dialog that takes another's place reads its pictures once the old
// one's have gone, as a screen does; the backdrop and the menu behind keep
// theirs.
TEST_F(GameTest, AReplacedDialogsPicturesGoBeforeTheNextDialogReadsItsOwn) {
    widget::FrameManager* frames = game->GetFrameManager();
    ASSERT_EQ(game->ShowMainMenu(false, true), QN_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    const std::map<std::wstring, long> menu = LoadedPictures();
    DialogNavigator& dialogs = game->GetNavigator();
    // Opens level 0's start dialog over the menu, with no parent dialog.
    ASSERT_EQ(dialogs.OpenLevelStart(0, nullptr), QN_OK);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    auto* start = dynamic_cast<LevelStartDialog*>(frames->GetFrames().back().frame);
    ASSERT_NE(start, nullptr);
    std::map<std::wstring, long> own = LoadedPictures();
    for (const auto& shown : menu) own.erase(shown.first);
    long ownBytes = 0;
    for (const auto& picture : own) ownBytes += picture.second;
    // Over 1 MiB of the start dialog's own pictures, so the check below measures something.
    ASSERT_GT(ownBytes, 1L << 20);

    std::map<std::wstring, long> atLoad;
    auto watch = std::make_unique<LoadWatchDialog>(atLoad);
    LoadWatchDialog* next = watch.get();
    // The new dialog replaces start; its Init must come only after start's pictures are freed.
    ASSERT_EQ(dialogs.Open(std::move(watch), start), QN_OK);
    // Updates until Init has run, at most twenty times.
    for (int i = 0; i < 20 && !next->read; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    ASSERT_TRUE(next->read) << "the replacement never opened";
    long leftBytes = 0;
    std::wstring left;
    for (const auto& picture : own) {
        if (!atLoad.count(picture.first)) continue;
        leftBytes += picture.second;
        left += L" " + picture.first;
    }
    // None of the start dialog's own pictures may still be loaded.
    EXPECT_EQ(leftBytes, 0) << leftBytes << " of " << ownBytes
                            << " bytes still loaded:" << base::ToNarrow(left, base::ENCODING_UTF8);
    // Every picture loaded with the menu must still be loaded.
    for (const auto& shown : menu) EXPECT_EQ(atLoad.count(shown.first), 1u) << "the menu's picture went";
    for (int i = 0; i < 20; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    // Once settled, the replacement is on top, and the navigator counts one open dialog.
    EXPECT_EQ(frames->GetFrames().back().frame, next);
    EXPECT_EQ(dialogs.GetOpenCount(), 1);
}

// Closing the window while a dialog is open over the paused menu.
TEST_F(GameTest, ExitWithADialogOpenAndThePauseOverlayUpIsClean) {
    ASSERT_EQ(game->ShowMainMenu(false, true), QN_OK);
    widget::FrameManager* frames = game->GetFrameManager();
    ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    ASSERT_EQ(game->GetNavigator().OpenExitConfirmation(nullptr), QN_OK);
    // A focus loss with the question up pauses the game over the menu.
    game->OnDeactivate();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(frames->OnUpdate(0.1f), QN_OK);
    int overlays = 0;
    for (const widget::FrameEntry& entry : frames->GetFrames())
        overlays += dynamic_cast<ShadowFrame*>(entry.frame) != nullptr;
    // With the dialog and the pause both up, there must be exactly one shadow overlay.
    EXPECT_EQ(overlays, 1);
    // TearDown deletes the game; the sanitizers watch.
}

}  // namespace
