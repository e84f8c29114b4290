#pragma once

#include <memory>

#include "Core/App/InstanceLock.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourcePtr.h"
#include "Framework/GameApplication.h"
#include "Game/Play/SoundTableSink.h"
#include "Game/Screens/DialogNavigator.h"

// The game's application object. It starts up through the framework
// (single instance, per-user folder, log, the data mount, the window and
// renderer over the design space), loads the fonts, the particle file, the
// game's configuration and the player's progress, and shows the start-up
// logos; until the main menu exists it then runs frames with no board until
// the player closes the window (or a termination signal asks it to, which
// goes through the same close flow).
class GameConfig;
class GameProfile;

class Game : public framework::GameApplication {
public:
    Game();
    ~Game() override;

    // The single-instance check comes first: opening "log.html" truncates it,
    // and it may be the running instance's.
    QNResultEnum Init() override;

    // In debug builds every click is logged with where it lands.
    QNResultEnum OnMouseDown(const input::Point& point, int button) override;

    static const wchar_t* const kCompanyName;
    static const wchar_t* const kTitle;

    // Design space.
    static constexpr unsigned kDesignWidth = 1024;
    static constexpr unsigned kDesignHeight = 768;
    static constexpr unsigned kWideDesignWidth = 1366;

    // The window lost the focus: the game pauses, and a pause overlay that
    // is fading out comes back.
    void OnDeactivate() override;

    DialogNavigator& GetNavigator() { return mNavigator; }
    // The logos have gone: the main menu comes.
    void OnSplashFinished();
    const resource::ResourcePtr<render::BMFont>& GetSmallFont() const { return mFonts[0]; }
    const resource::ResourcePtr<render::BMFont>& GetMediumFont() const { return mFonts[1]; }
    const resource::ResourcePtr<render::BMFont>& GetLargeFont() const { return mFonts[2]; }

protected:
    QNResultEnum Configure() override;
    QNResultEnum InitGame() override;
    QNResultEnum Update(float dt) override;

private:
    // Declared first so it goes last: the window polls its raise requests.
    app::InstanceLock mInstanceLock;
    resource::ResourcePtr<render::BMFont> mFonts[3];
    DialogNavigator mNavigator;
    SoundTableSink mUiSounds;
    std::unique_ptr<GameConfig> mConfig;
    std::unique_ptr<GameProfile> mProfile;
};
