#include "Game/Screens/Game.h"

app::Application* CreateApplication() { return new Game(); }
