#pragma once

#include "Core/App/Application.h"

// The game's application object. Until the window, the renderer and the
// screens exist it only starts up: per-user folder, log file, one turn.
class Game : public app::Application {
public:
    Game();

    QNResultEnum Init() override;

    static const wchar_t* const kCompanyName;
    static const wchar_t* const kTitle;
};
