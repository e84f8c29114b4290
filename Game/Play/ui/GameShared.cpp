/*
 * Defines the published globals with their start values and the font slots, and clears them in one
 * place.
 */
#include "Game/Play/ui/GameShared.h"

#include "Core/Base/Log.h"
#include "Core/Render/Font.h"

namespace game {

render::Render* gRender = nullptr;
framework::GameWindow* gWindow = nullptr;
widget::FrameManager* gFrameManager = nullptr;
// -171 is (1366 - 1024) / 2, half the extra width of the wide design beside the 1024-wide design
// space.
math::Rect gBoardRect{-171.0f, 0.0f, 1366.0f, 768.0f};
math::Rect gVisibleArea{0.0f, 0.0f, 1024.0f, 768.0f};
bool gMainMenuCurrent = true;
GameConfig* gConfig = nullptr;
GameProfile* gProfile = nullptr;
SoundSink* gUiSounds = nullptr;
ScreenRoutes* gScreenRoutes = nullptr;
DialogRoutes* gDialogRoutes = nullptr;
DialogKeeper* gDialogKeeper = nullptr;
FieldLinks* gFieldLinks = nullptr;
float gButtonHoverSpeed = 7.0f;
float gButtonPressSpeed = 10.0f;

render::FontPtr& PublishedFont(GameFont which) {
    static render::FontPtr fonts[FONT_COUNT];
    // A font out of range falls back to the small font's slot, and the function-local array keeps
    // each handle until ClearPublished empties it.
    return fonts[which < FONT_COUNT ? which : FONT_SMALL];
}

// The rectangles, gMainMenuCurrent and the button speeds are not reset here and keep their values.
void ClearPublished() {
    gRender = nullptr;
    gWindow = nullptr;
    gFrameManager = nullptr;
    gConfig = nullptr;
    gProfile = nullptr;
    gUiSounds = nullptr;
    gScreenRoutes = nullptr;
    gDialogRoutes = nullptr;
    gDialogKeeper = nullptr;
    gFieldLinks = nullptr;
    for (int i = 0; i < FONT_COUNT; ++i) PublishedFont(static_cast<GameFont>(i)) = render::FontPtr();
}

QNResultEnum Unrouted(const wchar_t* move) {
    QN_LOG_ERROR(L"No route to %s\n") % move;
    return QN_FAIL;
}

}  // namespace game
