#include <SDL.h>

#include <cstdlib>

#include "Core/App/Application.h"

namespace app {

int RunMain(int argc, const char* const* argv) {
    // Registered before the first singleton, so SDL shuts down after the
    // registry has deleted the window, the GL context and the audio device.
    std::atexit(SDL_Quit);

    std::vector<std::wstring> arguments = ArgumentsFromCommandLine(argc, argv);
    Application* application = base::Singletone<Application>::Instance();
    application->SwapArguments(arguments);

    if (application->PreInit() != QN_OK) return 0;
    application->Run();
    return application->GetExitCode();
}

}  // namespace app
