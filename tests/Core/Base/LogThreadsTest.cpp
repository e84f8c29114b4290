#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Base/Log.h"

namespace {

// Records each text with the thread that wrote it. The log owns it; the
// records live in a list the test keeps.
struct Written {
    std::wstring text;
    std::thread::id thread;
};

class ThreadRecordingOutput : public base::LogOutput {
public:
    explicit ThreadRecordingOutput(std::shared_ptr<std::vector<Written>> written) : mWritten(std::move(written)) {}
    void Write(const std::wstring& text) override { mWritten->push_back({text, std::this_thread::get_id()}); }

private:
    std::shared_ptr<std::vector<Written>> mWritten;
};

void Message(base::Log& log, const std::wstring& text) {
    base::LogMessage(log, L"%s\n", __FILE__, "stamp", "signature", __LINE__) % text;
}

// The texts, without the line ends, from the first one on.
std::vector<std::wstring> Texts(const std::vector<Written>& written, std::size_t first = 0) {
    std::vector<std::wstring> texts;
    for (std::size_t i = first; i < written.size(); ++i)
        texts.push_back(written[i].text.substr(0, written[i].text.size() - 1));
    return texts;
}

int WrittenElsewhere(const std::vector<Written>& written) {
    int count = 0;
    for (const Written& w : written) count += w.thread != std::this_thread::get_id() ? 1 : 0;
    return count;
}

// Runs the function on a thread of its own and waits for it.
template <typename F>
void OnAnotherThread(F f) {
    std::thread thread(f);
    thread.join();
}

}  // namespace

TEST(LogThreads, AnotherThreadsMessagesWaitForTheLogsThreadAndGoOutFirstInOrder) {
    auto written = std::make_shared<std::vector<Written>>();
    base::Log log;
    log.AddOutput(new ThreadRecordingOutput(written));
    const std::size_t start = written->size();

    OnAnotherThread([&] {
        Message(log, L"audio 1");
        Message(log, L"audio 2");
        log.FlushQueued();  // not the log's thread: nothing
    });
    EXPECT_EQ(written->size(), start) << "nothing written from the other thread";
    Message(log, L"main 1");
    EXPECT_EQ(Texts(*written, start), (std::vector<std::wstring>{L"audio 1", L"audio 2", L"main 1"}));

    OnAnotherThread([&] { Message(log, L"audio 3"); });
    log.FlushQueued();
    log.FlushQueued();
    EXPECT_EQ(Texts(*written, start), (std::vector<std::wstring>{L"audio 1", L"audio 2", L"main 1", L"audio 3"}))
        << "each once";
    EXPECT_EQ(WrittenElsewhere(*written), 0);
}

TEST(LogThreads, MessagesFromTwoThreadsAtOnceAreEachWrittenOnceInTheirOrderByTheLogsThread) {
    constexpr int kCount = 300;
    auto written = std::make_shared<std::vector<Written>>();
    {
        base::Log log;
        log.AddOutput(new ThreadRecordingOutput(written));
        std::thread audio([&] {
            for (int i = 0; i < kCount; ++i) Message(log, L"audio " + std::to_wstring(i));
        });
        for (int i = 0; i < kCount; ++i) Message(log, L"main " + std::to_wstring(i));
        audio.join();
    }  // what is still queued goes out as the log ends

    int nextAudio = 0;
    int nextMain = 0;
    for (const std::wstring& text : Texts(*written)) {
        if (text.rfind(L"audio ", 0) == 0) {
            EXPECT_EQ(text, L"audio " + std::to_wstring(nextAudio++));
        } else if (text.rfind(L"main ", 0) == 0) {
            EXPECT_EQ(text, L"main " + std::to_wstring(nextMain++));
        }
    }
    EXPECT_EQ(nextAudio, kCount);
    EXPECT_EQ(nextMain, kCount);
    EXPECT_EQ(WrittenElsewhere(*written), 0);
}
