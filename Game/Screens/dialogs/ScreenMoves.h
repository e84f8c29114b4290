#pragma once

#include "Core/Base/Result.h"

// The dialogs' moves to the top-level screens, through the game's routes;
// refused (logged, 1) without them.
namespace screens {

// The 0-based level becomes the current screen.
QNResultEnum StartLevel(int level);
// The main menu comes back and runs its play road at once.
QNResultEnum ShowMainMenu();

}  // namespace screens
