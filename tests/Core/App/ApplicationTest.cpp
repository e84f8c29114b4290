/*
 * Tests the application's run loop, start-up failure reporting, time steps, command-line
 * arguments, per-user data folder lookup, log file and standard error outputs, and refused writes.
 * Each test builds a TestApplication inside a SingletoneRegistry, which deletes it when the
 * registry goes out of scope, and drives its Init through the onInit hook. Error messages that
 * would be shown are captured through the error message hook, and log lines through recording
 * outputs added to the main log.
 */
#include "Core/App/Application.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/MessageBox.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/Path.h"
#include "support/RecordingLogOutput.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace {

// A child that finishes itself in its n-th update.
class FinishAfter : public base::Task {
public:
    // mLeft counts down once per update, and the n-th update finishes the task; a start value of 0
    // or less never reaches zero again.
    explicit FinishAfter(int updates) : base::Task(false, false, true, false), mLeft(updates) {}
    QNResultEnum OnUpdate(float) override {
        if (--mLeft == 0) Finish();
        return QN_OK;
    }

private:
    int mLeft;
};

// Records error messages instead of showing them.
class MessageRecorder {
public:
    // The hook captures this, so the recorder must outlive the application whose errors it
    // records; the destructor clears the hook so no later error reaches a destroyed recorder.
    MessageRecorder() {
        app::SetErrorMessageHook(
            [this](const std::wstring& text, const std::wstring& caption) { messages.emplace_back(text, caption); });
    }
    ~MessageRecorder() { app::SetErrorMessageHook(nullptr); }
    std::vector<std::pair<std::wstring, std::wstring>> messages;
};

// One run's setup and outcome: the Init behaviour, Run's result, the number of loop turns, the
// number of messages shown and the exit code.
struct LoopCase {
    const char* title;
    std::function<QNResultEnum(support::TestApplication&)> init;
    QNResultEnum runResult;
    std::size_t turns;
    std::size_t messages;
    int exitCode;
};

}  // namespace

TEST(ApplicationLoop, LivesExactlyAsLongAsTheStartUpAndChildrenAllow) {
    // Both children live across all the cases, so they outlive every application that holds them.
    FinishAfter child3(3);
    FinishAfter unused(1);
    const std::vector<LoopCase> cases = {
        {"Init finishes the application (a second instance): no turn, exit code 0",
         [](support::TestApplication& a) {
             a.FinishAll();
             return QN_OK;
         },
         QN_OK, 0, 0, 0},
        {"Init succeeds without children: one turn", nullptr, QN_OK, 1, 0, 0},
        {"Init fails without finishing: reported, no turn, a failure's exit code",
         [](support::TestApplication&) { return QN_FAIL; }, QN_FAIL, 0, 1, 1},
        {"Init fails after adding a child: reported, no turn, a failure's exit code",
         [&](support::TestApplication& a) {
             // The child is added yet Init fails, so the child is never updated and one message is
             // shown.
             a.AddChild(&unused);
             return QN_FAIL;
         },
         QN_FAIL, 0, 1, 1},
        {"Init fails and finishes (the renderer did not start): reported at exit only, a failure's exit code",
         [](support::TestApplication& a) {
             // Finishing during a failed Init keeps the message from being shown during the run;
             // the expected count of zero shows nothing is reported before exit.
             a.FinishAll();
             return QN_FAIL;
         },
         QN_FAIL, 0, 0, 1},
        {"an exit code set during start-up stays",
         [](support::TestApplication& a) {
             a.SetExitCode(3);
             return QN_FAIL;
         },
         QN_FAIL, 0, 1, 3},
        {"a child that finishes in its third update ends the loop in the turn that removes it",
         [&](support::TestApplication& a) {
             // Updates in turns 1 to 3 finish the child, and turn 4 removes it, so four turns are
             // recorded.
             a.AddChild(&child3);
             return QN_OK;
         },
         QN_OK, 4, 0, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.title);
        MessageRecorder recorder;
        base::SingletoneRegistry registry;
        // Created with new and not deleted here; the registry deletes it when each iteration ends.
        auto* application = new support::TestApplication(registry);
        application->onInit = c.init;
        EXPECT_EQ(application->Run(), c.runResult);
        EXPECT_EQ(application->turnDts.size(), c.turns);
        EXPECT_EQ(recorder.messages.size(), c.messages);
        EXPECT_EQ(application->GetExitCode(), c.exitCode);
        if (!recorder.messages.empty()) {
            EXPECT_EQ(recorder.messages[0].second, L"Error");
        }
        // Finish is requested after every run, even one with no turns; runs that turned are also
        // fully finished, with no children left.
        EXPECT_TRUE(application->IsFinishRequested());
        if (c.turns > 0) {
            EXPECT_TRUE(application->IsFinished());
            EXPECT_TRUE(application->HasNoChildren());
        }
    }
}

TEST(ApplicationLoop, AStartFailureWithAReasonIsLoggedAndShownInTheMessage) {
    MessageRecorder recorder;
    auto lines = support::SharedMainLogTexts();
    // The shared line list may still hold lines from earlier tests, so it is emptied first.
    lines->clear();
    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    const std::wstring reason = L"The game's folder \"/home/p/.local/share/V/Q/\" cannot be written: Permission denied";
    application->onInit = [&](support::TestApplication& a) {
        a.ReportStartFailure(reason);
        return QN_FAIL;
    };
    EXPECT_EQ(application->Run(), QN_FAIL);
    EXPECT_EQ(application->GetExitCode(), app::Application::kFailureExitCode);
    EXPECT_NE(std::find(lines->begin(), lines->end(), reason + L"\n"), lines->end());
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The reason is logged as a line of its own and also appended to the fixed start-up failure
    // text.
    EXPECT_EQ(recorder.messages[0].first, L"The game could not start.\n" + reason);
}

TEST(ApplicationLoop, TimeStepIsTheRawCounterDifferenceOfEachTurn) {
    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    FinishAfter child(3);
    application->onInit = [&](support::TestApplication& a) {
        a.AddChild(&child);
        return QN_OK;
    };
    // Start reads 0; the turns read 0, 5, 5, 12 at 10 ticks a second.
    application->frequency = 10;
    // With frequency 10 the steps are (0-0)/10 = 0, (5-0)/10 = 0.5, (5-5)/10 = 0 and (12-5)/10 =
    // 0.7; the child finishes in the third update and the fourth turn ends the loop.
    application->counters = {0, 0, 5, 5, 12};
    EXPECT_EQ(QN_OK, application->Run());
    // Exact float equality holds because each step is the raw difference divided by the frequency,
    // with no clamping or smoothing.
    EXPECT_EQ(application->turnDts, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.7f}));
}

TEST(Application, ConstructedAsARootTaskWithUnitScalesAndExitCodeZero) {
    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    EXPECT_FALSE(application->IsOwned());
    EXPECT_TRUE(application->KeepsParentAlive());
    EXPECT_TRUE(application->IsAutoFinish());
    EXPECT_EQ(application->GetImageScale(), 1.0f);
    EXPECT_EQ(application->GetFontScale(), 1.0f);
    EXPECT_EQ(application->GetExitCode(), 0);
    EXPECT_TRUE(application->GetArguments().empty());
}

TEST(Application, RenderFailureIsReportedWhenTheApplicationIsDeleted) {
    MessageRecorder recorder;
    {
        base::SingletoneRegistry registry;
        auto* application = new support::TestApplication(registry);
        // The failure is only recorded here; the message appears once the registry's scope ends
        // and the application is deleted.
        application->SetRenderInitFailed(true);
        EXPECT_TRUE(recorder.messages.empty());
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].first, L"Failed to init OpenGL render: video card doesn't support OpenGL 3.3");
    EXPECT_EQ(recorder.messages[0].second, L"Error");
}

TEST(Application, ArgumentsAfterTheProgramNameBecomeWideStringsInOrder) {
    const char* none[] = {"quenzar"};
    // argv[0] is the program name and is dropped, so a single argument gives an empty list.
    EXPECT_TRUE(app::ArgumentsFromCommandLine(1, none).empty());
    // The last argument's bytes are UTF-8 and must come out as the two accented wide characters.
    const char* some[] = {"quenzar", "a", "b", "--data_path", "d\xC3\xA9j\xC3\xA0"};
    EXPECT_EQ(app::ArgumentsFromCommandLine(5, some),
              (std::vector<std::wstring>{L"a", L"b", L"--data_path", L"d\u00E9j\u00E0"}));
}

TEST(Application, PreInitFindsTheProgramFolderAndThePerUserBase) {
    support::TempFolder folder;
    // An absolute XDG_DATA_HOME is taken as the per-user base folder as it stands.
    support::ScopedEnv xdg("XDG_DATA_HOME", folder.Path().c_str());
    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    ASSERT_EQ(application->PreInit(), QN_OK);
    EXPECT_EQ(application->GetUserDataBaseFolder(), folder.WPath());
    const std::wstring& exe = application->GetExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), L'/');
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(exe)));
}

TEST(Application, PerUserBaseFollowsTheXdgRules) {
    support::TempFolder home;
    std::wstring found;
    {
        // A relative XDG_DATA_HOME is ignored, so the base falls back to HOME/.local/share, which
        // is created.
        support::ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        support::ScopedEnv h("HOME", home.Path().c_str());
        ASSERT_EQ(app::FindUserDataBaseFolder(found), QN_OK);
        EXPECT_EQ(found, home.WPath() + L".local/share");
        EXPECT_TRUE(std::filesystem::is_directory(home.Path() + ".local/share"));
    }
    {
        support::TempFolder blockedHome;
        // A plain file named .local keeps .local/share from being created, so the base falls back
        // to HOME itself.
        std::ofstream(blockedHome.Path() + ".local") << "a file where the folder would go";
        support::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        support::ScopedEnv h("HOME", blockedHome.Path().c_str());
        ASSERT_EQ(app::FindUserDataBaseFolder(found), QN_OK);
        EXPECT_EQ(file::NormalizeFolder(found), blockedHome.WPath());
    }
    {
        support::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        support::ScopedEnv h("HOME", nullptr);
        // With neither variable set, there is no base folder to find.
        EXPECT_EQ(app::FindUserDataBaseFolder(found), QN_FAIL);
    }
}

TEST(Application, LogFileLineReachesOnlyThePlainOutputs) {
    support::TempFolder folder;
    auto plain = std::make_shared<std::vector<std::wstring>>();
    // A plain recording output on the main log sees every line, including the one announcing the
    // log file.
    base::MainLog::Get().AddOutput(new support::RecordingLogOutput(plain));

    base::SingletoneRegistry registry;
    auto* application = new support::TestApplication(registry);
    ASSERT_EQ(application->InitLogFile(folder.WPath()), QN_OK);
    EXPECT_EQ(application->GetLogFolder(), folder.WPath());
    // The announcement names the new log file's path; it reaches the plain output but, as the
    // checks below show, not the HTML file, which starts with its header.
    EXPECT_EQ(plain->back(), folder.WPath() + L"log.html(0): Html log file\n");

    const std::string html = support::ReadFileBytes(folder.Path() + "log.html");
    EXPECT_EQ(html.rfind("<html><head>", 0), 0u);
    EXPECT_EQ(html.find("Html log file"), std::string::npos);
}

// Without its file the log still reaches standard error, which must say so,
// and why in the system's words.
TEST(Application, ALogFileThatCannotBeOpenedFailsAndIsReportedAsAnError) {
    auto important = std::make_shared<std::vector<std::wstring>>();
    // Wrapped in LogImportantOutput, the recording output receives only important lines, so the
    // single expected line shows the failure is logged as an error.
    base::MainLog::Get().AddOutput(
        new base::LogImportantOutput(std::make_unique<support::RecordingLogOutput>(important)));
    struct Case {
        const char* what;
        const char* folder;  // under the temporary folder
        bool logIsAFolder;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"the folder is missing", "missing/", false, L"No such file or directory"},
        {"log.html is a folder", "taken/", true, L"Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempFolder folder;
        // A folder at log.html's path makes opening the file fail with a different system error
        // than a missing folder does.
        if (c.logIsAFolder) std::filesystem::create_directories(folder.Path() + c.folder + "log.html");
        important->clear();
        base::SingletoneRegistry registry;
        auto* application = new support::TestApplication(registry);
        const std::wstring path = folder.WPath() + base::ToWide(c.folder, base::ENCODING_UTF8);
        EXPECT_EQ(application->InitLogFile(path), QN_FAIL);
        // The line names the full path of the log file and the system's reason text for each case.
        EXPECT_EQ(*important,
                  std::vector<std::wstring>{L"Cannot open the log file " + path + L"log.html: " + c.reason + L"\n"});
        if (c.logIsAFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + c.folder + "log.html")) << "left as it is";
        }
    }
}

TEST(Application, StandardErrorGetsTheWholeLogInDebugBuildsOrWhenAskedElseOnlyErrors) {
    struct Case {
        bool debugBuild;
        const char* variable;
        bool everything;
    };
    const Case cases[] = {
        {true, nullptr, true}, {true, "0", true},   {false, nullptr, false},
        {false, "", false},    {false, "0", false}, {false, "1", true},
    };
    for (const Case& c : cases) {
        // A debug build wants everything whatever the variable says; otherwise only the value "1"
        // does, while unset, empty and "0" do not.
        const bool everything = app::IsFullDebugLogWanted(c.debugBuild, c.variable);
        EXPECT_EQ(everything, c.everything) << c.debugBuild << " " << (c.variable ? c.variable : "unset");
        // An output that takes only important lines is exactly the opposite of wanting everything.
        EXPECT_EQ(app::CreateStandardErrorLogOutput(everything)->TakesOnlyImportant(), !everything);
    }
}

namespace {

// Writes until the system refuses; the error it gave.
int WriteUntilRefused(int fd) {
    // At most 64 writes of 1 KiB, 64 KiB in all; the errno of the first refused write is returned,
    // or 0 if none was refused.
    const std::string block(1024, 'x');
    for (int i = 0; i < 64; ++i) {
        if (write(fd, block.data(), block.size()) < 0) return errno;
    }
    return 0;
}

}  // namespace

// A write the system refuses fails for its caller to report, where the
// default would end the game by a signal: the display server's socket closed
// under a frame (SIGPIPE), or a save past the player's file-size limit
// (SIGXFSZ, "ulimit -f").
TEST(IgnoreWriteSignals, AWriteTheSystemRefusesFailsWithItsErrorInsteadOfEndingTheProcess) {
    support::TempFolder folder;
    struct Case {
        const char* what;
        int error;
    };
    const Case cases[] = {{"a pipe whose reader has gone", EPIPE}, {"a file past the size limit", EFBIG}};
    for (const Case& c : cases) {
        auto refused = [&] {
            // This runs in the death test's child process, so ignoring the signals and lowering
            // the size limit do not affect the test process.
            app::IgnoreWriteSignals();
            int fd = -1;
            if (c.error == EPIPE) {
                int ends[2];
                // Exit code 3 marks a set-up failure, kept apart from 2 for the wrong error and 0
                // for the expected one; _exit skips the child's exit handlers.
                if (pipe(ends) != 0) _exit(3);
                // With the read end closed, the first write to the write end is refused with
                // EPIPE.
                close(ends[0]);
                fd = ends[1];
            } else {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                // Only the soft limit is lowered, to 2048 bytes: two 1 KiB writes fill it and the
                // third is refused with EFBIG.
                limit.rlim_cur = 2048;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
                fd = open((folder.Path() + "big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            }
            const int error = WriteUntilRefused(fd);
            // The reason text goes to standard error, where EXPECT_EXIT matches it against
            // strerror of the expected error.
            std::fprintf(stderr, "%s\n", std::strerror(error));
            _exit(error == c.error ? 0 : 2);
        };
        // Passes only if the child exited normally with code 0 and printed the matching text, so
        // the write failed with an error instead of a signal ending the process.
        EXPECT_EXIT(refused(), ::testing::ExitedWithCode(0), std::strerror(c.error)) << c.what;
    }
}
