#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "Core/App/Application.h"
#include "Core/App/SDL/ApplicationSDL.h"
#include "Core/App/SDL/DisplayConnectionSDL.h"
#include "Core/App/StartHeap.h"
#include "Core/Base/NameRecorder.h"

// Kept beside the entry point: only programs that start an application need
// the game's factory, while tools that merely link the application's code
// (through type information) must not.
namespace base {
template <>
app::Application* Singletone<app::Application>::Create() {
    return ::CreateApplication();
}
}  // namespace base

namespace app {

namespace {

// After the display went away, shutting SDL's video part down would wait on
// the dead server for its windows (or end the process inside Xlib); what is
// left of it goes with the process.
void QuitSdl() {
    if (!IsDisplayConnectionLost()) SDL_Quit();
}

// About what the renderer's start, the fonts and the main menu take of the
// heap; what they leave of it goes back to the system when the start ends.
constexpr std::size_t kStartHeapBytes = std::size_t{24} << 20;

}  // namespace

void IgnoreWriteSignals() {
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int RunMain(int argc, const char* const* argv) {
    ReturnLargeBlocksWhenFreed();
    // First, so that its worker is done before the window is.
    StartHeap::Get().Begin(kStartHeapBytes);
    IgnoreWriteSignals();
    // Registered before the first singleton, so SDL shuts down after the
    // registry has deleted the window, the GL context and the audio device.
    std::atexit(QuitSdl);

    // A debug run can hand every name it asked the data set for to the data
    // check ("datacheck --names FILE").
    const char* namesFile = std::getenv(kNamesFileVariable);
    const bool recordNames = base::NameRecorder::kAvailable && namesFile && *namesFile;
    if (recordNames) base::NameRecorder::Start();

    std::vector<std::wstring> arguments = ArgumentsFromCommandLine(argc, argv);
    Application* application = base::Singletone<Application>::Instance();
    application->SwapArguments(arguments);

    // Without its folders the program cannot even say so in its log.
    if (application->PreInit() != QN_OK) return Application::kFailureExitCode;
    // The exit code carries the outcome of the run.
    static_cast<void>(application->Run());
    const int exitCode = application->GetExitCode();
    // The singletons go now, in the registry's order, while every
    // function-local static they reach in their destructors still exists.
    base::SingletoneRegistry::Global().DestroySingletons();
    if (recordNames && !base::NameRecorder::Write(base::NameRecorder::Stop(), namesFile))
        std::fprintf(stderr, "cannot write the recorded names to %s\n", namesFile);
    return exitCode;
}

}  // namespace app
