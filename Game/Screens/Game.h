#pragma once

#include <memory>

#include "Core/App/Application.h"
#include "Core/App/InstanceLock.h"
#include "Core/App/Window.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/Input.h"
#include "Core/Input/InputListener.h"

// The game's application object. Until the renderer and the screens exist it
// starts up (per-user folder, single instance, log file) and shows an empty
// window until the player closes it (or a termination signal asks it to,
// which goes through the same close flow).
class Game : public app::Application, public input::InputListener, public input::CoordConverter {
public:
    Game();
    ~Game() override;

    QNResultEnum Init() override;

    // No design space yet: client pixels are game units.
    input::Point ToGame(const input::Point& client) override { return client; }
    input::Point ApplyOrientation(const input::Point& point, int orientation) override {
        (void)orientation;
        return point;
    }

    static const wchar_t* const kCompanyName;
    static const wchar_t* const kTitle;

private:
    // Declared first so it goes last: the window polls its raise requests.
    app::InstanceLock mInstanceLock;
    std::unique_ptr<input::Input> mInput;
    std::unique_ptr<app::Window> mWindow;
};
