#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/App/InstanceLock.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourcePtr.h"
#include "Framework/GameApplication.h"
#include "Game/Play/field/SoundTableSink.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The game's application object. It starts up through the framework
// (single instance, per-user folder, log, the data mount, the window and
// renderer over the design space), loads the fonts, the particle file, the
// game's configuration, the player's progress, the sounds and the cursor,
// and shows the start-up logos, then the main menu. It makes every move
// between the main menu and a level.
class GameConfig;
class GameProfile;
class ProductInfo;

class Game : public framework::GameApplication, public ScreenRoutes {
public:
    Game();
    // Registers with the given registry (tests).
    explicit Game(base::SingletoneRegistry& registry);
    ~Game() override;

    // The single-instance check comes first: opening "log.html" truncates it,
    // and it may be the running instance's.
    QNResultEnum Init() override;

    // Every click is logged with where it lands, in debug builds and
    // wherever the whole log is asked for ("QN_DEBUG_LOG": the tests that
    // click through the window system read it).
    QNResultEnum OnMouseDown(const input::Point& point, int button) override;

    static const wchar_t* const kCompanyName;
    static const wchar_t* const kTitle;

    // Design space.
    static constexpr unsigned kDesignWidth = game::kDesignWidth;
    static constexpr unsigned kDesignHeight = game::kDesignHeight;
    static constexpr unsigned kWideDesignWidth = game::kWideDesignWidth;
    // Focus changes this long after our own screen-mode switch are the
    // switch's, not the player's.
    static constexpr double kSwitchSettleSeconds = 0.5;

    // The window regained or lost the focus: the audio resumes or pauses,
    // and a loss asks for the pause (a pause overlay that is fading out comes
    // back). Neither reaches the game during a screen-mode switch.
    void OnActivate() override;
    void OnDeactivate() override;
    QNResultEnum SwitchScreenMode() override;

    // Where the play road leads for the player's progress: without a named
    // player to the first-profile dialog, without stars to the first level's
    // start dialog, otherwise to the level map.
    enum class PlayRoute { FirstProfile, FirstLevel, LevelMap };
    static PlayRoute ChoosePlayRoute(const GameProfile* profile);
    // A window only when the profile's record says exactly "1".
    static bool IsWindowedRecord(const tinyxml2::XMLElement* profile);

    // The moves between the screens.
    QNResultEnum Play() override;
    // A level that cannot start leaves the player on the main menu.
    QNResultEnum StartLevel(int level) override;
    // A main menu that cannot be built ends the program with a message
    // naming what is missing: without it nothing could be played.
    QNResultEnum ShowMainMenu(bool playAtOnce, bool active) override;
    // The playlist of that key in "data/game.xml" ("Music" > key >
    // "tracks"); without one the music that plays goes on.
    void PlayScreenMusic(const std::string& key);
    // The paths of the key's playlist; empty when the document has none.
    static std::vector<std::string> ReadPlaylist(const tinyxml2::XMLDocument& document, const std::string& key);

    // What the game's end saves, in its order, for an end that cannot wait
    // for it (the display lost where the game cannot go on): every level on
    // the screens is left as its screen's removal would leave it (its result
    // and a turning spin's prize paid), then the player's record is saved. No
    // frame is removed, updated or drawn. The objects are those the game
    // publishes; before it has, nothing is saved.
    static void SaveWhatACloseSaves();

    DialogNavigator& GetNavigator() { return mNavigator; }
    // The logos have gone: the main menu comes.
    void OnSplashFinished();

protected:
    QNResultEnum Configure() override;
    QNResultEnum InitGame() override;
    QNResultEnum Update(float dt) override;
    // Seconds on a steady clock; tests set their own.
    virtual double GetClockSeconds() const;
    // Ends the program over a fault the player cannot get past.
    virtual void Fail(const std::wstring& message);

private:
    void Construct();
    // Outside our own switch and its settling time.
    bool IsActivationFromPlayer() const;

    // Declared first so it goes last: the window polls its raise requests.
    app::InstanceLock mInstanceLock;
    std::unique_ptr<ProductInfo> mProduct;
    resource::ResourcePtr<render::BMFont> mFonts[3];
    DialogNavigator mNavigator;
    SoundTableSink mUiSounds;
    FieldDialogLinks mFieldLinks;
    std::unique_ptr<GameConfig> mConfig;
    std::unique_ptr<GameProfile> mProfile;
    bool mLogClicks = false;
    bool mSwitching = false;
    double mSwitchEnded = -1.0e9;
};
