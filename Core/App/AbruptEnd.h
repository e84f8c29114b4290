#pragma once

#include <functional>

namespace app {

// An end the game cannot wait for: the display lost where the game cannot go
// on to its normal end. What a normal close saves is saved first, by a save
// the game hands in (the foundation cannot reach the game's objects).

// What a normal close saves (the level being left, the player's record),
// without drawing and without a call to the display or GL. The game sets it
// on its main thread and withdraws it (null) as its own end saves the same.
void SetCloseSave(std::function<void()> save);
// Runs that save once, and only on the thread that set it: on another it
// would touch the game's objects under that thread's feet. Nothing when no
// save is set.
void RunCloseSave();

// The display went away where the game cannot go on (inside one of SDL's
// own sequences on it, or on a connection no window watches): what a normal
// close saves is saved (RunCloseSave), the loss is said, and the process
// ends at once with the failure's exit code, without the destructors (they
// would call into the half-done SDL).
[[noreturn]] void EndForLostDisplay();

}  // namespace app
