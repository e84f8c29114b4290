/*
 * Supplies the SDL platform side of start-up. PreInit finds the executable folder, adds a
 * standard-error copy of the log and settles the per-user base folder. Run calls Init and, when
 * Init fails, builds a message from the reported start failure and the log path, then finishes
 * every thread. The free helpers pick folders from SDL and the environment, turn the arguments
 * into wide strings and decide how much of the log reaches standard error.
 */
#include "Core/App/SDL/ApplicationSDL.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Core/App/MessageBox.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"

namespace app {

const wchar_t* const kRenderFailedText = L"Failed to init OpenGL render: video card doesn't support OpenGL 3.3";
const wchar_t* const kErrorCaption = L"Error";

namespace {

std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A folder already there counts and anything else at that name does not; otherwise the folder is
// made with its parents, and any error makes the answer false.
bool IsUsableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    if (std::filesystem::exists(folder, error)) return false;
    return std::filesystem::create_directories(folder, error) && !error;
}

}  // namespace

ApplicationSDL::ApplicationSDL(bool autoFinish) : Thread(false, autoFinish, true, true) {}

ApplicationSDL::~ApplicationSDL() {
    // The message is shown as the application object goes away, so a render failure flagged during
    // the run is told only once the game is over.
    if (mRenderInitFailed) ShowErrorMessage(kRenderFailedText, kErrorCaption);
}

QNResultEnum ApplicationSDL::PreInit() {
    mInstance = nullptr;
    // A nonzero result is a failure and is passed up unchanged.
    if (QNResultEnum r = GetModuleFolder(mExecutableFolder)) return r;
    base::MainLog::Get().AddOutput(
        CreateStandardErrorLogOutput(IsFullDebugLogWanted(kDebugBuild, std::getenv(kDebugLogVariable))).release());

    std::wstring baseFolder;
    if (QNResultEnum r = FindUserDataBaseFolder(baseFolder)) {
        QN_LOG_ERROR(L"No folder for the player's data: set HOME or XDG_DATA_HOME\n");
        return r;
    }
    mUserDataBaseFolder = file::NormalizeFolder(baseFolder);
    return QN_OK;
}

QNResultEnum ApplicationSDL::Init() { return QN_OK; }

QNResultEnum ApplicationSDL::InitLogFile(const std::wstring& folder) {
    mLogFolder = folder;
    const std::wstring path = folder + kLogFileName;
    // Logged before the file is attached, so only the plain outputs see it.
    QN_LOG(L"%s(0): Html log file\n").SetStyle(base::LogStyle::Default()) % path;
    // The output is added whether or not the file opened; only its open state decides the result.
    auto* file = new base::LogUtf8File(path);
    base::MainLog::Get().AddHtmlOutput(file);
    if (file->IsOpen()) return QN_OK;
    QN_LOG_ERROR(L"Cannot open the log file %s: %s\n") % path %
        base::ToWide(std::strerror(file->GetOpenError()), base::ENCODING_UTF8);
    return QN_FAIL;
}

QNResultEnum ApplicationSDL::Run() {
    const QNResultEnum result = Init();
    // A finish asked for during Init ends the run with Init's result and shows no message.
    if (IsFinishRequested()) return result;
    if (result != QN_OK) {
        // A half-started game would run as a black window with no word why.
        QN_LOG_ERROR(L"Application initialisation failed (%d)\n") % result;
        std::wstring text = L"The game could not start.";
        if (!mStartFailure.empty()) text += L"\n" + mStartFailure;
        // mLogFolder is set only by InitLogFile, so the log path is named only once a log file was
        // tried.
        if (!mLogFolder.empty()) text += L"\nDetails are in " + GetLogFilePath();
        ShowErrorMessage(text, kErrorCaption);
        FinishAll();
        return result;
    }
    return RunLoop();
}

void ApplicationSDL::ReportStartFailure(const std::wstring& text) {
    QN_LOG_ERROR(L"%s\n") % text;
    mStartFailure = text;
}

QNResultEnum ApplicationSDL::OnUpdate(float dt) {
    // SDL has one event queue, which the window task drains every turn; there
    // is nothing left for the application to dispatch.
    (void)dt;
    return QN_OK;
}

#ifdef NDEBUG
const bool kDebugBuild = false;
#else
const bool kDebugBuild = true;
#endif
const char* const kDebugLogVariable = "QN_DEBUG_LOG";
const char* const kNamesFileVariable = "QN_NAMES_FILE";

bool IsFullDebugLogWanted(bool debugBuild, const char* environmentValue) {
    // Example: in a release build, null, "" and "0" give false, while "1" or "yes" give true.
    if (debugBuild) return true;
    return environmentValue && *environmentValue && std::strcmp(environmentValue, "0") != 0;
}

std::unique_ptr<base::LogOutput> CreateStandardErrorLogOutput(bool everything) {
    auto output = std::make_unique<base::LogDebugOutput>();
    if (everything) return output;
    // Wraps the plain output so that only the important lines reach it.
    return std::make_unique<base::LogImportantOutput>(std::move(output));
}

QNResultEnum GetModuleFolder(std::wstring& folder) {
    char* path = SDL_GetBasePath();
    if (!path) return QN_FAIL;
    folder = file::GetDirectory(base::ToWide(path, 1));
    SDL_free(path);
    // An empty directory from the base path counts as unknown.
    return folder.empty() ? QN_FAIL : QN_OK;
}

QNResultEnum FindUserDataBaseFolder(std::wstring& folder) {
    // Relative values are ignored, as the XDG base-directory rules ask.
    const std::string xdg = GetEnv("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        folder = base::ToWide(xdg, 2);
        return QN_OK;
    }
    const std::string home = GetEnv("HOME");
    if (home.empty()) return QN_FAIL;
    const std::filesystem::path share = std::filesystem::path(home) / ".local" / "share";
    // Example: with HOME=/home/p and a relative XDG_DATA_HOME, the variable is ignored and
    // /home/p/.local/share is used, made if missing; if it cannot be had, /home/p is used.
    folder = base::ToWide(IsUsableFolder(share) ? share.string() : home, 2);
    return QN_OK;
}

std::vector<std::wstring> ArgumentsFromCommandLine(int argc, const char* const* argv) {
    std::vector<std::wstring> arguments;
    // A null entry becomes an empty string, so the result always holds argc - 1 entries.
    for (int i = 1; i < argc; ++i) arguments.push_back(base::ToWide(argv[i] ? argv[i] : "", 1));
    return arguments;
}

}  // namespace app
