/*
 * Creates the application object, a newly allocated Game.
 */
#include "Game/Screens/app/Game.h"

app::Application* CreateApplication() { return new Game(); }
