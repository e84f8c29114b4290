#pragma once

#include <list>

#include "Core/App/SDL/ApplicationSDL.h"
#include "Core/Base/Singletone.h"

namespace app {

// The one application object: the root of the task tree. From its first turn
// on it is finished, so the main loop lives exactly as long as it has
// children (the window).
class Application : public base::Singletone<Application>, public ApplicationSDL {
public:
    Application(bool autoFinish, bool finishWhenNoThreads);
    // Registers with the given registry instead of the process-wide one.
    Application(bool autoFinish, bool finishWhenNoThreads, base::SingletoneRegistry& registry);
    ~Application() override;

    QNResultEnum PreInit() override;
    QNResultEnum Init() override;
    // A start-up that failed leaves the failure's exit code behind.
    QNResultEnum Run() override;
    void Finish() override;

    // Nothing starts a worker thread yet; kept so the application can own one.
    void AddThread(Thread* thread);

    float GetImageScale() const { return mImageScale; }
    float GetFontScale() const { return mFontScale; }
    int GetExitCode() const { return mExitCode; }
    // What the process returns: 0 for a normal quit and the player's exit,
    // kFailureExitCode when the game could not start or could not go on
    // (the display went away), so that a launcher or a script can tell.
    void SetExitCode(int code) { mExitCode = code; }
    static constexpr int kFailureExitCode = 1;

protected:
    QNResultEnum OnUpdate(float dt) override;

private:
    std::list<Thread*> mThreads;
    float mImageScale = 1.0f;
    float mFontScale = 1.0f;
    int mExitCode = 0;
    bool mFinishWhenNoThreads;
};

// The process entry: arguments, the application from its singleton,
// PreInit, then Run. Returns the application's exit code.
int RunMain(int argc, const char* const* argv);

// Pictures are decoded, copied and freed in blocks of megabytes. After such
// a block is freed, glibc raises the size from which it maps blocks of their
// own, and serves the next ones from its heap, which keeps their pages once
// they are freed: the process keeps the peak of every screen it has shown.
// A fixed size gives each large block back to the system when it is freed.
// The heap's top is kept up to 4 MiB, so that blocks freed and taken again
// every frame do not go back and forth. RunMain does it first; it does
// nothing where the C library is not glibc.
void ReturnLargeBlocksWhenFreed();

// A write the system refuses fails for its caller to handle, instead of
// ending the process by a signal: to a peer that went away (the display
// server's socket, say) with EPIPE, as Xlib does through the game's handler
// for a lost display; past the player's file-size limit ("ulimit -f") with
// EFBIG, as a save reports it. RunMain does it first.
void IgnoreWriteSignals();

}  // namespace app

// Supplied by the game: allocates and constructs the application object.
app::Application* CreateApplication();

namespace base {
template <>
app::Application* Singletone<app::Application>::Create();
}
