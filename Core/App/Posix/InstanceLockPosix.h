#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace app {

// One running instance per user: an exclusive lock on "quenzar.lock" in the
// per-user folder. The holder also listens on a local socket there, through
// which a later instance asks it to come to the front.
class InstanceLockPosix {
public:
    InstanceLockPosix() = default;
    // Stops listening; releases the lock unless it is kept until exit.
    virtual ~InstanceLockPosix();
    InstanceLockPosix(const InstanceLockPosix&) = delete;
    InstanceLockPosix& operator=(const InstanceLockPosix&) = delete;

    // Tries to take the lock in the folder (with its trailing "/") without
    // waiting. first tells whether this process now holds it; 1 when the
    // lock file cannot be opened or locked for another reason, which
    // GetFailureReason then gives in the system's words, and GetFailedPath
    // says of what: the folder, or the lock file when something stands at
    // its name that cannot be opened.
    QNResultEnum Acquire(const std::wstring& folder, bool& first);
    const std::wstring& GetFailureReason() const { return mFailureReason; }
    const std::wstring& GetFailedPath() const { return mFailedPath; }
    bool IsHeld() const { return mLockFd >= 0; }

    // Leaves the lock to the process's end, so that everything written to
    // the folder at exit (the log's last lines) is done before another
    // instance can start over it.
    void KeepUntilExit() { mKeepUntilExit = true; }

    // True when raise requests arrived since the last poll; never waits.
    bool PollRaiseRequest();

    // Asks the holder of the lock in the folder to come to the front. Best
    // effort: false when nobody listens.
    [[nodiscard]] static bool SendRaiseRequest(const std::wstring& folder);

    static const char* const kLockFileName;
    static const char* const kSocketFileName;

private:
    void Listen(const std::string& socketPath);

    int mLockFd = -1;
    int mSocketFd = -1;
    std::string mSocketPath;
    std::wstring mFailureReason;
    std::wstring mFailedPath;
    bool mKeepUntilExit = false;
};

}  // namespace app
