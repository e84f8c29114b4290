#pragma once

#include <memory>

#include "Core/App/Application.h"
#include "Core/App/InstanceLock.h"
#include "Core/App/Window.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/Input.h"
#include "Core/Input/InputListener.h"
#include "Core/Render/GL/RenderGL.h"

// The game's application object. Until the screens exist it starts up
// (per-user folder, single instance, log file), opens the window with the
// renderer on it and draws a plain frame every turn until the player closes
// the window (or a termination signal asks it to, which goes through the same
// close flow).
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

protected:
    // After the window's turn: one frame.
    QNResultEnum OnUpdate(float dt) override;

private:
    QNResultEnum StartRender();
    void DrawFrame();

    // Declared first so it goes last: the window polls its raise requests.
    app::InstanceLock mInstanceLock;
    std::unique_ptr<input::Input> mInput;
    std::unique_ptr<app::Window> mWindow;
    // Declared after the window so it goes first, while its context exists.
    std::unique_ptr<render::RenderGL> mRender;
};
