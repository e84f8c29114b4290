#include "Game/Screens/dialogs/ScreenMoves.h"

#include "Core/Base/Log.h"
#include "Game/Play/ui/GameShared.h"

namespace screens {

namespace {

QNResultEnum Refuse(const wchar_t* move) {
    QN_LOG_ERROR(L"No screens to %s\n") % move;
    return QN_FAIL;
}

}  // namespace

QNResultEnum StartLevel(int level) {
    return game::gRoutes ? game::gRoutes->StartLevel(level) : Refuse(L"start a level");
}

QNResultEnum ShowMainMenu() {
    // The menu runs the play road at once, which opens the level map.
    return game::gRoutes ? game::gRoutes->ShowMainMenu(true, true) : Refuse(L"show the main menu");
}

}  // namespace screens
