#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/App/Thread.h"

namespace base {
class LogOutput;
}

namespace app {

// The platform side of the application: folders, arguments, the log file and
// the start-up sequence.
class ApplicationSDL : public Thread {
public:
    ApplicationSDL(bool autoFinish);
    ~ApplicationSDL() override;

    // Init, then the main loop unless Init already asked to finish.
    virtual QNResultEnum Run();
    // Executable folder, debug output on the log, per-user base folder.
    virtual QNResultEnum PreInit();
    virtual QNResultEnum Init();

    // Opens "log.html" in the folder as the log's HTML output; a file that
    // cannot be opened is logged and fails.
    QNResultEnum InitLogFile(const std::wstring& folder);
    // Logs why the start-up cannot go on; the message Run shows when Init
    // fails says it too (the log may be out of reach: it lives in the
    // per-user folder).
    void ReportStartFailure(const std::wstring& text);

    const std::wstring& GetUserDataBaseFolder() const { return mUserDataBaseFolder; }
    const std::wstring& GetExecutableFolder() const { return mExecutableFolder; }
    const std::wstring& GetLogFolder() const { return mLogFolder; }
    // The log file InitLogFile opened; empty before.
    std::wstring GetLogFilePath() const { return mLogFolder.empty() ? std::wstring() : mLogFolder + kLogFileName; }
    const std::vector<std::wstring>& GetArguments() const { return mArguments; }
    void SwapArguments(std::vector<std::wstring>& arguments) { mArguments.swap(arguments); }

    void SetSecondInstance(bool value) { mSecondInstance = value; }
    bool IsRenderInitFailed() const { return mRenderInitFailed; }
    void SetRenderInitFailed(bool value) { mRenderInitFailed = value; }

protected:
    QNResultEnum OnUpdate(float dt) override;

private:
    static constexpr const wchar_t* kLogFileName = L"log.html";

    void* mInstance = nullptr;
    std::wstring mUserDataBaseFolder;
    std::wstring mExecutableFolder;
    std::wstring mLogFolder;
    std::wstring mStartFailure;
    std::vector<std::wstring> mArguments;
    bool mSecondInstance = false;
    bool mRenderInitFailed = false;
};

// The folder of the running program, with its trailing "/"; 1 when unknown.
QNResultEnum GetModuleFolder(std::wstring& folder);

// The base of the per-user folder: $XDG_DATA_HOME, else $HOME/.local/share,
// else $HOME when that folder cannot be had; 1 when neither variable is set.
QNResultEnum FindUserDataBaseFolder(std::wstring& folder);

// The program's arguments after its name, as wide strings.
std::vector<std::wstring> ArgumentsFromCommandLine(int argc, const char* const* argv);

// The log's copy on standard error: every line in debug builds, or when
// "QN_DEBUG_LOG" is set to anything but "" or "0"; otherwise only the
// errors and warnings a player must see.
extern const bool kDebugBuild;
extern const char* const kDebugLogVariable;
bool IsFullDebugLogWanted(bool debugBuild, const char* environmentValue);
std::unique_ptr<base::LogOutput> CreateStandardErrorLogOutput(bool everything);

// "QN_NAMES_FILE" names a file: a debug build records every name the run
// asks the data set for and writes them there at the end.
extern const char* const kNamesFileVariable;

extern const wchar_t* const kRenderFailedText;
extern const wchar_t* const kErrorCaption;

}  // namespace app
