#include "Core/App/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "Core/App/MessageBox.h"
#include "Core/App/SDL/DisplayConnectionSDL.h"
#include "Core/Input/Input.h"
#include "support/RecordingInputListener.h"
#include "support/TestApplication.h"

// These tests need SDL to open a real window (under SDL's offscreen driver or
// an X server). Without one they fail: a GL test never skips.

namespace {

const int kClientWidth = 640;
const int kClientHeight = 480;

// A window whose close box can be refused.
class TestWindow : public app::Window {
public:
    explicit TestWindow(input::Input* input) : app::Window(input, false, false, true) {}
    bool CanClose() override {
        ++closeQuestions;
        return allowClose;
    }
    bool allowClose = true;
    int closeQuestions = 0;
};

class WindowSDLTest : public ::testing::Test {
protected:
    WindowSDLTest() : input(&listener, &converter), window(&input) {}

    void Open(bool windowed = true) {
        window.GetWindowSizeForClient(kClientWidth, kClientHeight, width, height);
        ASSERT_EQ(window.Create(40, 50, width, height, kClientWidth, kClientHeight, windowed, L"Quenzar \u00fc test"),
                  QN_OK)
            << "no window could be opened: " << SDL_GetError();
        ASSERT_NE(window.GetHandle(), nullptr);
    }

    void PushClose() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(window.GetHandle());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void Turns(int count) {
        for (int i = 0; i < count; ++i) EXPECT_EQ(QN_OK, window.Update(0.0f));
    }

    support::RecordingInputListener listener;
    support::DoublingConverter converter;
    input::Input input;
    TestWindow window;
    int width = 0;
    int height = 0;
};

using GetStringFunction = const unsigned char* (*)(unsigned name);
using GetIntegerFunction = void (*)(unsigned name, int* value);
const unsigned kGlVersion = 0x1F02;
const unsigned kGlContextProfileMask = 0x9126;
const int kGlCoreProfileBit = 0x1;

}  // namespace

TEST_F(WindowSDLTest, OpensAnOpenGL33CoreWindowWhoseClientPixelsAreDrawablePixels) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SDL_Window* handle = window.GetHandle();
    const Uint32 flags = SDL_GetWindowFlags(handle);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_STREQ(SDL_GetWindowTitle(handle), "Quenzar \xC3\xBC test");
    int w = 0, h = 0;
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(w, kClientWidth);
    EXPECT_EQ(h, kClientHeight);
    EXPECT_TRUE(window.IsWindowed());
    EXPECT_EQ(window.GetWidth(), width);
    EXPECT_EQ(window.GetHeight(), height);
    EXPECT_GE(height, kClientHeight);

    // The renderer's context: the attributes were in place before the
    // window was made.
    SDL_GLContext context = SDL_GL_CreateContext(handle);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_GL_GetDrawableSize(handle, &w, &h);
    EXPECT_EQ(w, kClientWidth);
    EXPECT_EQ(h, kClientHeight);
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    auto getInteger = reinterpret_cast<GetIntegerFunction>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_NE(getString, nullptr);
    ASSERT_NE(getInteger, nullptr);
    const char* version = reinterpret_cast<const char*>(getString(kGlVersion));
    ASSERT_NE(version, nullptr);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
    EXPECT_GE(major * 10 + minor, 33) << version;
    int profile = 0;
    getInteger(kGlContextProfileMask, &profile);
    EXPECT_TRUE(profile & kGlCoreProfileBit) << "profile mask " << profile;
    // Read back from the context's framebuffer. (Double buffering is not:
    // the offscreen driver draws into a single-buffered surface.)
    int depth = 0, stencil = 0, alpha = -1;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    // The renderer keeps depth and stencil in its own back buffer: a window
    // holding them would take the screen's size in memory for nothing.
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(stencil, 0);
    EXPECT_EQ(alpha, 0);
    SDL_GL_DeleteContext(context);
}

TEST_F(WindowSDLTest, SwitchesToFullScreenAndBackToTheSameWindowedPlace) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SDL_Window* handle = window.GetHandle();
    Turns(3);
    int x = 0, y = 0;
    SDL_GetWindowPosition(handle, &x, &y);

    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(handle), &desktop), 0) << SDL_GetError();
    ASSERT_EQ(window.SwitchWindowMode(desktop.w, desktop.h, false), QN_OK);
    Turns(3);
    EXPECT_FALSE(window.IsWindowed());
    EXPECT_EQ(SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    int w = 0, h = 0;
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(w, desktop.w);
    EXPECT_EQ(h, desktop.h);
    EXPECT_EQ(window.GetClientWidth(), desktop.w);
    EXPECT_EQ(window.GetClientHeight(), desktop.h);

    // As the game returns: the windowed size first (kept while full screen),
    // then the mode.
    ASSERT_EQ(window.SetWindowedSize(width, height), QN_OK);
    EXPECT_TRUE(SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN) << "the size waits for the windowed mode";
    ASSERT_EQ(window.SwitchWindowMode(width, height, true), QN_OK);
    Turns(3);
    EXPECT_TRUE(window.IsWindowed());
    EXPECT_FALSE(SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN);
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(w, kClientWidth);
    EXPECT_EQ(h, kClientHeight);
    int backX = 0, backY = 0;
    SDL_GetWindowPosition(handle, &backX, &backY);
    EXPECT_EQ(backX, x);
    EXPECT_EQ(backY, y);

    // The same mode and size again does nothing, even to a window resized
    // behind the engine's back.
    SDL_SetWindowSize(handle, 300, 200);
    EXPECT_EQ(window.SwitchWindowMode(width, height, true), QN_OK);
    SDL_GetWindowSize(handle, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(WindowSDLTest, StartsInFullScreenWhenAsked) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    ASSERT_EQ(window.Create(0, 0, desktop.w, desktop.h, desktop.w, desktop.h, false, L"Quenzar"), QN_OK)
        << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Turns(3);
    EXPECT_FALSE(window.IsWindowed());
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowSDLTest, TheCloseBoxEndsTheLoopThroughTheCloseFlow) {
    // A failed start would otherwise wait on a message box.
    app::SetErrorMessageHook([](const std::wstring&, const std::wstring&) {});
    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    application->onInit = [&](support::TestApplication& a) {
        // A failure must not leave a window that never closes in the loop.
        Open();
        if (HasFatalFailure()) return QN_FAIL;
        PushClose();
        if (HasFatalFailure()) return QN_FAIL;
        a.AddChild(&window);
        return QN_OK;
    };
    EXPECT_EQ(application->Run(), QN_OK);
    // Turn 1 takes the window in as a child, turn 2 reads the close box and
    // requests the close, turn 3 finishes the window, removes it and ends.
    EXPECT_EQ(application->turnDts.size(), 3u);
    EXPECT_EQ(window.closeQuestions, 1);
    EXPECT_TRUE(window.IsFinished());
    EXPECT_TRUE(application->HasNoChildren());
    // The platform window waits for the game's end: it goes with the object.
    EXPECT_NE(window.GetHandle(), nullptr);
    app::SetErrorMessageHook(nullptr);
}

// Each way a close is asked for finishes the window's task at its next
// update, pumping nothing more; the platform window and its GL context stay
// until the window object goes.
TEST_F(WindowSDLTest, AClosedWindowKeepsItsPlatformWindowAndContextUntilTheObjectGoes) {
    enum class Way { CloseBox, TerminationSignal, FinishAll };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"close box", Way::CloseBox}, {"SIGTERM", Way::TerminationSignal}, {"FinishAll", Way::FinishAll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto closing = std::make_unique<TestWindow>(&input);
        ASSERT_EQ(closing->Create(40, 50, kClientWidth, kClientHeight, kClientWidth, kClientHeight, true, L"Closing"),
                  QN_OK)
            << SDL_GetError();
        ASSERT_EQ(closing->CreateGLContext(), QN_OK);
        const Uint32 id = SDL_GetWindowID(closing->GetHandle());
        switch (c.way) {
            case Way::CloseBox: {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_CLOSE;
                event.window.windowID = id;
                ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
                break;
            }
            case Way::TerminationSignal:
                ASSERT_EQ(std::raise(SIGTERM), 0);
                break;
            case Way::FinishAll:
                closing->FinishAll();
                break;
        }
        // The close box and the signal come with the events an update pumps.
        if (c.way != Way::FinishAll) {
            EXPECT_EQ(closing->Update(0.0f), QN_OK);
        }
        ASSERT_TRUE(closing->IsCloseRequested());
        ASSERT_FALSE(closing->IsFinished());
        // What comes after the request stays queued: the update that
        // carries the close out pumps nothing.
        SDL_Event later{};
        later.type = SDL_USEREVENT;
        ASSERT_EQ(SDL_PushEvent(&later), 1) << SDL_GetError();
        EXPECT_EQ(closing->Update(0.0f), QN_OK);
        EXPECT_TRUE(closing->IsFinished());
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
        SDL_FlushEvent(SDL_USEREVENT);
        EXPECT_EQ(SDL_GetWindowFromID(id), closing->GetHandle());
        EXPECT_NE(closing->GetHandle(), nullptr);
        EXPECT_TRUE(closing->HasGLContext());
        closing.reset();
        EXPECT_EQ(SDL_GetWindowFromID(id), nullptr) << "the window's end took the platform window";
    }
}

TEST_F(WindowSDLTest, ARefusedCloseKeepsTheWindowOpen) {
    ASSERT_NO_FATAL_FAILURE(Open());
    window.allowClose = false;
    ASSERT_NO_FATAL_FAILURE(PushClose());
    Turns(3);
    EXPECT_EQ(window.closeQuestions, 1);
    EXPECT_NE(window.GetHandle(), nullptr);
    EXPECT_FALSE(window.IsCloseRequested());
    EXPECT_FALSE(window.IsFinished());

    window.allowClose = true;
    ASSERT_NO_FATAL_FAILURE(PushClose());
    Turns(1);
    EXPECT_TRUE(window.IsCloseRequested());
    EXPECT_FALSE(window.IsFinished()) << "finished only by the next update";
    Turns(1);
    EXPECT_TRUE(window.IsFinished());
}

TEST_F(WindowSDLTest, ATerminationSignalClosesTheWindowLikeTheCloseBox) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    Turns(2);
    EXPECT_EQ(window.closeQuestions, 1);
    EXPECT_TRUE(window.IsFinished());
}

TEST_F(WindowSDLTest, FinishingTheApplicationClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Open());
    window.FinishAll();
    EXPECT_FALSE(window.IsFinished());
    Turns(1);
    EXPECT_TRUE(window.IsFinished());
    EXPECT_EQ(window.closeQuestions, 0) << "only the close box asks";
}

TEST_F(WindowSDLTest, NothingIsDrawnIntoOrPresentedToADisplayThatWentAway) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(window.CreateGLContext(), QN_OK);
    int w = 0, h = 0;
    window.GetGLDrawableSize(w, h);
    EXPECT_EQ(w, kClientWidth);
    EXPECT_EQ(h, kClientHeight);
    window.SwapGLBuffers();
    EXPECT_EQ(window.GetPresentCount(), 1u);

    // As Xlib's handlers note it; the display comes back for the window's
    // own end and the next test.
    struct LostDisplay {
        LostDisplay() { app::SetDisplayConnectionLost(true); }
        ~LostDisplay() { app::SetDisplayConnectionLost(false); }
    } lost;
    w = -1;
    h = -1;
    window.GetGLDrawableSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    window.SwapGLBuffers();
    EXPECT_EQ(window.GetPresentCount(), 1u);
}
