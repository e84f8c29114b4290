#pragma once

#include "Core/Base/Result.h"
#include "Core/Math/Rect.h"
#include "Core/Render/FontPtr.h"

class DialogKeeper;
class DialogRoutes;
class FieldLinks;
class GameConfig;
class GameProfile;
class SoundSink;

namespace framework {
class GameWindow;
}
namespace render {
class Render;
}
namespace widget {
class FrameManager;
}

// The moves between the top-level screens, which the dialogs and the level
// ask for; the game object makes them, tests record them.
class ScreenRoutes {
public:
    virtual ~ScreenRoutes() = default;
    // The main menu's play button: the first-profile dialog, the first
    // level's start dialog or the level map, by the player's progress.
    virtual QNResultEnum Play() = 0;
    // The level (0-based) becomes the current screen.
    virtual QNResultEnum StartLevel(int level) = 0;
    // The main menu becomes the current screen; playAtOnce runs Play from
    // it, active false keeps it faded while a dialog stays open over it.
    virtual QNResultEnum ShowMainMenu(bool playAtOnce, bool active) = 0;
};

// The objects every screen and dialog reaches without being handed them,
// all here and all spelt game::g<Name>; Game/README.md lists who publishes
// each and when it is null. The game object publishes them at start-up and
// clears them at exit; tests publish their own. Read them at each use: a
// dialog may outlive what it reached.
namespace game {

// The design space the screens are laid out in: 4:3, and the widest screen
// the backgrounds are painted for.
constexpr unsigned kDesignWidth = 1024;
constexpr unsigned kDesignHeight = 768;
constexpr unsigned kWideDesignWidth = 1366;

extern render::Render* gRender;
extern framework::GameWindow* gWindow;
extern widget::FrameManager* gFrameManager;
// The widest design area (the backdrop of dialogs covers it) and the part
// of the design space the screen shows now.
extern math::Rect gBoardRect;
extern math::Rect gVisibleArea;
// True while the main menu is the current screen, false during a level.
extern bool gMainMenuCurrent;
// Null until loaded.
extern GameConfig* gConfig;
extern GameProfile* gProfile;
// Null: the screens' moves are refused through Unrouted.
extern ScreenRoutes* gScreenRoutes;
// The dialogs' routes and keeper: the game's navigator while it exists.
// Null routes: the dialogs open nothing (refused through Unrouted); a null
// keeper: nobody is told.
extern DialogRoutes* gDialogRoutes;
extern DialogKeeper* gDialogKeeper;
// Where the screens' sounds go (buttons, dialogs); null plays nothing.
extern SoundSink* gUiSounds;
// The links a level's field takes when its screen is given none.
extern FieldLinks* gFieldLinks;

// How fast a game button's hover look and press shrink run, in units per
// second.
extern float gButtonHoverSpeed;
extern float gButtonPressSpeed;

enum GameFont {
    FONT_SMALL = 0,   // "data/font/24"
    FONT_MEDIUM = 1,  // "data/font/32"
    FONT_LARGE = 2,   // "data/font/42"
    FONT_COUNT
};

// Empty handles until published; the game releases them at exit, before the
// resource manager goes.
render::FontPtr& PublishedFont(GameFont which);
// Every pointer null and every font released.
void ClearPublished();

// What every caller answers when the routes it needs are not published:
// logs the refused move ("No route to <move>") and returns 1.
QNResultEnum Unrouted(const wchar_t* move);

}  // namespace game
