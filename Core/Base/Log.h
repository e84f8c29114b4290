#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Base/Formatter.h"
#include "Core/Base/Singletone.h"

namespace base {

// Receives finished message texts.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void Write(const std::wstring& text) = 0;
    // A plain output that takes only errors and warnings gets neither the
    // log's first and last lines nor any other message.
    virtual bool TakesOnlyImportant() const { return false; }
};

// The debugger channel: UTF-8 on standard error.
class LogDebugOutput : public LogOutput {
public:
    void Write(const std::wstring& text) override;
};

// Errors and warnings only, passed on to another output: what a player must
// see on standard error in a release build.
class LogImportantOutput : public LogOutput {
public:
    explicit LogImportantOutput(std::unique_ptr<LogOutput> inner) : mInner(std::move(inner)) {}
    void Write(const std::wstring& text) override { mInner->Write(text); }
    bool TakesOnlyImportant() const override { return true; }

private:
    std::unique_ptr<LogOutput> mInner;
};

// A UTF-8 file, truncated on open and flushed after every message so it is
// complete whenever the program stops. A file that cannot be opened swallows
// every write.
class LogUtf8File : public LogOutput {
public:
    explicit LogUtf8File(const std::wstring& path);
    void Write(const std::wstring& text) override;
    bool IsOpen() const { return mStream.is_open(); }
    // Why the file could not be opened (an errno value), or 0.
    int GetOpenError() const { return mOpenError; }

private:
    std::ofstream mStream;
    int mOpenError = 0;
};

// The HTML wrapping of one message.
class LogStyle {
public:
    explicit LogStyle(const std::wstring& className);
    static LogStyle Default();
    static LogStyle Block();
    static LogStyle Error();
    static LogStyle Warning();

    // An error or a warning.
    bool IsImportant() const { return mImportant; }

    const std::wstring& GetOpening() const { return mOpening; }
    const std::wstring& GetClosing() const { return mClosing; }

private:
    std::wstring mOpening;
    std::wstring mClosing;
    bool mImportant;
};

// The page around the messages of every HTML output.
extern const wchar_t* const kLogHtmlHeader;
extern const wchar_t* const kLogHtmlFooter;

// The outputs are written by the thread that made the log alone (the main
// thread): a message finished on another thread (a read failing on the
// audio thread) waits in a queue until that thread's next message or
// FlushQueued, and goes out first, in the order the messages were finished.
// Outputs are added before another thread logs.
class Log {
public:
    Log() = default;
    // Log shutdown: the queued messages, footers, then the outputs are
    // deleted. No other thread may log by then.
    virtual ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The log owns the output from now on. A plain output receives
    // "log initialized\n" at once, an HTML output the page header.
    void AddOutput(LogOutput* output);
    void AddHtmlOutput(LogOutput* output);

    const std::vector<std::unique_ptr<LogOutput>>& GetHtmlOutputs() const { return mHtml; }
    const std::vector<std::unique_ptr<LogOutput>>& GetPlainOutputs() const { return mPlain; }

    // The finished texts of one message, each for its output.
    using Texts = std::vector<std::pair<LogOutput*, std::wstring>>;
    // Written at once on the log's thread (after what is queued), else
    // queued.
    void Deliver(Texts texts);
    // On the log's thread, writes the messages that other threads queued;
    // elsewhere nothing. The game calls it once a turn.
    void FlushQueued();
    // Whether a message finished now goes out at once (not queued).
    bool IsLogThread() const { return std::this_thread::get_id() == mOwner; }

private:
    std::vector<std::unique_ptr<LogOutput>> mHtml;
    std::vector<std::unique_ptr<LogOutput>> mPlain;
    const std::thread::id mOwner = std::this_thread::get_id();
    std::mutex mQueueLock;
    std::vector<Texts> mQueued;
};

// The process-wide log.
class MainLog : public Singletone<MainLog>, public Log {
public:
    static MainLog& Get() { return *Instance(); }
};

// One message for one output. The source data is kept but never written.
struct LogRecord {
    LogRecord(const std::wstring& format, LogOutput* output, bool html);
    void ApplyStyle(const LogStyle& style);

    Formatter<wchar_t> formatter;
    LogOutput* output;
    bool html;
    bool important = false;
    std::wstring prefix;
    std::wstring suffix;
};

// One log call: formatted separately for each output attached when it was
// built, and written when it is destroyed.
class LogMessage {
public:
    LogMessage(Log& log, const wchar_t* format, const char* file, const char* timeStamp, const char* signature,
               int line);
    LogMessage(Log& log, const std::wstring& format, const char* file, const char* timeStamp, const char* signature,
               int line);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    // Styles nest: the first one applied is the outermost.
    LogMessage& SetStyle(const LogStyle& style);

    LogMessage& operator%(const std::wstring& value);
    LogMessage& operator%(const wchar_t* value);
    LogMessage& operator%(uint32_t value);
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, uint32_t>, int> = 0>
    LogMessage& operator%(I value) {
        return *this % static_cast<uint32_t>(value);
    }

    const std::string& GetFile() const { return mFile; }
    int GetLine() const { return mLine; }

private:
    Log& mLog;
    std::vector<LogRecord> mRecords;  // HTML outputs first, then plain ones
    std::string mFile;
    int mLine;
};

// Quotes text into an HTML page: the markup characters are escaped, and
// whatever a page may not hold as text (control characters, values that are
// no Unicode character) becomes U+FFFD, so bytes from a damaged data file
// cannot break the log.
std::wstring EscapeHtml(const std::wstring& text);

}  // namespace base

// A message on the main log, carrying the caller's source data:
//   QN_LOG(L"%s(0): Html log file\n").SetStyle(base::LogStyle::Default()) % path;
#define QN_LOG(format) \
    ::base::LogMessage(::base::MainLog::Get(), format, __FILE__, __DATE__ " " __TIME__, __PRETTY_FUNCTION__, __LINE__)

// An error on the main log, in the error style (what a player sees on
// standard error too):
//   QN_LOG_ERROR(L"No picture \"%s\"\n") % name;
#define QN_LOG_ERROR(format) QN_LOG(format).SetStyle(::base::LogStyle::Error())

// A warning: something is missing or damaged but the game goes on without it
// (also on standard error):
//   QN_LOG_WARNING(L"%s %s\n") % kConfigPath % fault;
#define QN_LOG_WARNING(format) QN_LOG(format).SetStyle(::base::LogStyle::Warning())
