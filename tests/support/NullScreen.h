#pragma once

#include <string>

#include "Framework/GameWindow.h"
#include "support/NullRender.h"

namespace support {

// A game window that opens nowhere: it only remembers its mode.
class NullGameWindow : public framework::GameWindow {
public:
    explicit NullGameWindow(framework::GameApplication* application) : framework::GameWindow(application, nullptr) {}

    QNResultEnum Create(int, int, int, int, int, int, bool windowed, const std::wstring&) override {
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SwitchWindowMode(int, int, bool windowed) override {
        mWindowed = windowed;
        return QN_OK;
    }
    QNResultEnum SetWindowedSize(int, int) override { return QN_OK; }
    void GetWindowSizeForClient(int clientWidth, int clientHeight, int& width, int& height) const override {
        width = clientWidth;
        height = clientHeight;
    }
    bool IsWindowed() const override { return mWindowed; }

private:
    bool mWindowed = true;
};

// The null device taking whatever screen the application lays out, at start
// and at every mode switch.
class NullScreenRender : public NullRender {
public:
    QNResultEnum InitRender(app::Window*, const render::RenderInitParam& param) override {
        SetScreenParam(param);
        return QN_OK;
    }
    QNResultEnum PrepareSwitchScreenMode() override { return QN_OK; }
    QNResultEnum SwitchScreenMode(const render::RenderInitParam& param) override {
        SetScreenParam(param);
        return QN_OK;
    }
};

}  // namespace support
