#include "Game/Screens/Game.h"

#include <filesystem>
#include <system_error>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

const wchar_t* const Game::kCompanyName = L"Velquor";
const wchar_t* const Game::kTitle = L"Quenzar";

Game::Game() : app::Application(true, false) {}

QNResultEnum Game::Init() {
    const std::wstring folder = GetUserDataBaseFolder() + kCompanyName + L"/" + kTitle + L"/";
    std::error_code error;
    std::filesystem::create_directories(base::ToNarrow(folder, 2), error);
    if (error) return QN_FAIL;
    if (QNResultEnum r = InitLogFile(folder)) return r;
    QN_LOG(L"Quenzar started\n").SetStyle(base::LogStyle::Default());
    return app::Application::Init();
}

app::Application* CreateApplication() { return new Game(); }
