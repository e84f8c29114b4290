#include "Framework/GameWindow.h"

#include "Framework/GameApplication.h"

namespace framework {

GameWindow::GameWindow(GameApplication* application, input::InputSDL* input)
    : app::Window(input, false, false, true), mApplication(application) {}

QNResultEnum GameWindow::Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                                const std::wstring& title) {
    return app::Window::Create(x, y, width, height, clientWidth, clientHeight, windowed, title);
}

QNResultEnum GameWindow::SwitchWindowMode(int width, int height, bool windowed) {
    return app::Window::SwitchWindowMode(width, height, windowed);
}

QNResultEnum GameWindow::SetWindowedSize(int width, int height) { return app::Window::SetWindowedSize(width, height); }

void GameWindow::GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const {
    app::Window::GetWindowSizeForClient(clientWidth, clientHeight, width, height);
}

bool GameWindow::IsWindowed() const { return app::Window::IsWindowed(); }

bool GameWindow::GetShownClientSize(int& width, int& height) {
    // Created without high-DPI scaling: drawable pixels are client pixels.
    GetGLDrawableSize(width, height);
    return width > 0 && height > 0;
}

uint64_t GameWindow::GetSizeChangeCount() const { return app::Window::GetSizeChangeCount(); }

QNResultEnum GameWindow::OnUpdate(float dt) {
    if (QNResultEnum r = app::Window::OnUpdate(dt)) return r;
    // Closed, or asked to close by this turn's events: nothing more is drawn.
    if (!IsCreated() || IsFinished() || IsCloseRequested()) return QN_OK;
    if (IsScreenModeSwitchRequested()) {
        ClearScreenModeSwitchRequest();
        // A failed switch is logged where it failed; the game goes on.
        static_cast<void>(mApplication->SwitchScreenMode());
        return QN_OK;
    }
    // The frame's result is not looked at: the next one checks the device.
    static_cast<void>(mApplication->Frame(dt));
    return QN_OK;
}

void GameWindow::OnActivate() { mApplication->OnActivate(); }

void GameWindow::OnDeactivate() { mApplication->OnDeactivate(); }

}  // namespace framework
