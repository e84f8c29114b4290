#pragma once

#include <cstdint>
#include <string>

#include "Core/App/Window.h"

namespace framework {

class GameApplication;

// The game's window: after its own turn (close, events) it runs the
// application's frame, or the screen-mode switch that Alt+Enter asked for.
// The operations the layout and the switch use are virtual, so the
// application can be run over a window that opens nothing.
class GameWindow : public app::Window {
public:
    GameWindow(GameApplication* application, input::InputSDL* input);

    virtual QNResultEnum Create(int x, int y, int width, int height, int clientWidth, int clientHeight, bool windowed,
                                const std::wstring& title);
    virtual QNResultEnum SwitchWindowMode(int width, int height, bool windowed);
    virtual QNResultEnum SetWindowedSize(int width, int height);
    virtual void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const;
    virtual bool IsWindowed() const;
    // The client area's size as the window system has it now; false when it
    // cannot tell (no window, or its display went away).
    virtual bool GetShownClientSize(int& width, int& height);
    virtual uint64_t GetSizeChangeCount() const;

    QNResultEnum OnUpdate(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    GameApplication* mApplication;
};

}  // namespace framework
