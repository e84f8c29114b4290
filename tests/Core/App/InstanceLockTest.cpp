#include "Core/App/InstanceLock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/TempFolder.h"

namespace {

// Runs body in a child process and returns its exit code (-1 when it did
// not exit normally). The child leaves with _exit: no destructors, no exit
// handlers, as a crash would.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child: 0 when it found the lock held and its raise request was sent,
// 1 when it got the lock, 2 when Acquire failed, 3 when the request failed.
int SecondInstance(const std::wstring& folder) {
    app::InstanceLock lock;
    bool first = true;
    if (lock.Acquire(folder, first) != QN_OK) return 2;
    if (first) return 1;
    return app::InstanceLock::SendRaiseRequest(folder) ? 0 : 3;
}

}  // namespace

TEST(InstanceLock, SecondProcessFindsTheLockHeldAndAsksTheFirstToComeForward) {
    support::TempFolder folder;
    app::InstanceLock lock;
    bool first = false;
    ASSERT_EQ(lock.Acquire(folder.WPath(), first), QN_OK);
    ASSERT_TRUE(first);
    EXPECT_FALSE(lock.PollRaiseRequest());

    EXPECT_EQ(InChild([&] { return SecondInstance(folder.WPath()); }), 0);
    EXPECT_EQ(InChild([&] { return SecondInstance(folder.WPath()); }), 0);

    EXPECT_TRUE(lock.PollRaiseRequest()) << "both requests are taken by one poll";
    EXPECT_FALSE(lock.PollRaiseRequest());
}

TEST(InstanceLock, AHolderThatDiesReleasesTheLockAndItsLeftoverSocketIsReplaced) {
    support::TempFolder folder;
    const std::wstring path = folder.WPath();
    // The child takes the lock and dies holding it, without cleaning up.
    EXPECT_EQ(InChild([&] {
                  app::InstanceLock lock;
                  bool first = false;
                  if (lock.Acquire(path, first) == QN_OK && first) _exit(0);
                  return 1;
              }),
              0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + app::InstanceLock::kSocketFileName));

    app::InstanceLock lock;
    bool first = false;
    ASSERT_EQ(lock.Acquire(path, first), QN_OK);
    EXPECT_TRUE(first);
    EXPECT_EQ(InChild([&] { return SecondInstance(path); }), 0);
    EXPECT_TRUE(lock.PollRaiseRequest());
}

TEST(InstanceLock, ReleasedWithItsObjectUnlessKeptUntilExit) {
    support::TempFolder folder;
    const std::wstring path = folder.WPath();
    {
        app::InstanceLock lock;
        bool first = false;
        ASSERT_EQ(lock.Acquire(path, first), QN_OK);
        ASSERT_TRUE(first);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + app::InstanceLock::kSocketFileName));
    EXPECT_EQ(InChild([&] { return SecondInstance(path); }), 1) << "released with the object";

    {
        app::InstanceLock lock;
        bool first = false;
        ASSERT_EQ(lock.Acquire(path, first), QN_OK);
        ASSERT_TRUE(first);
        lock.KeepUntilExit();
    }
    // Still held by this process; nobody listens any more, so the second
    // instance's request fails quietly.
    EXPECT_EQ(InChild([&] { return SecondInstance(path); }), 3);
}

TEST(InstanceLock, AFolderThatTakesNoLockSaysWhyInTheSystemsWords) {
    support::TempFolder folder;
    std::ofstream(folder.Path() + "file") << "a file where a folder would go";
    std::filesystem::create_directories(folder.Path() + "taken/" + app::InstanceLock::kLockFileName);
    struct Case {
        const char* folder;
        const wchar_t* reason;
        const char* failed;  // what the reason is of, under the temporary folder
    };
    const std::string lockFile = std::string("taken/") + app::InstanceLock::kLockFileName;
    const Case cases[] = {
        {"file/Velquor/Quenzar/", L"Not a directory", "file/Velquor/Quenzar/"},
        {"missing/Velquor/Quenzar/", L"No such file or directory", "missing/Velquor/Quenzar/"},
        {"taken/", L"Is a directory", lockFile.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        app::InstanceLock lock;
        bool first = true;
        EXPECT_EQ(lock.Acquire(folder.WPath() + std::filesystem::path(c.folder).wstring(), first), QN_FAIL);
        EXPECT_EQ(lock.GetFailureReason(), c.reason);
        EXPECT_EQ(lock.GetFailedPath(), folder.WPath() + std::filesystem::path(c.failed).wstring());
    }
}

TEST(InstanceLock, FailuresAreReportedOnlyWhereTheyMatter) {
    support::TempFolder folder;
    bool first = true;
    app::InstanceLock missing;
    EXPECT_EQ(missing.Acquire(folder.WPath() + L"no/such/folder/", first), QN_FAIL);
    EXPECT_FALSE(first);
    EXPECT_FALSE(missing.IsHeld());

    EXPECT_FALSE(app::InstanceLock::SendRaiseRequest(folder.WPath())) << "nobody listens";

    // A folder too deep for a socket address still locks; only the raise
    // request is lost.
    std::string deep = folder.Path();
    while (deep.size() < 120) deep += "deeper-folder/";
    std::filesystem::create_directories(deep);
    const std::wstring deepPath = std::filesystem::path(deep).wstring();
    app::InstanceLock lock;
    ASSERT_EQ(lock.Acquire(deepPath, first), QN_OK);
    EXPECT_TRUE(first);
    EXPECT_EQ(InChild([&] { return SecondInstance(deepPath); }), 3);
    EXPECT_FALSE(lock.PollRaiseRequest());
}
