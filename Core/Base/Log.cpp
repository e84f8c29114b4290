/*
 * Implements the log: outputs that write to standard error or to a UTF-8 file, HTML styles, and
 * messages that are formatted separately for each output. A LogMessage makes one LogRecord for
 * each output attached at construction and feeds every argument to each record's formatter. Its
 * destructor completes, escapes and wraps each text and hands them to Log::Deliver. Deliver writes
 * directly on the thread that created the Log, after first writing what other threads queued under
 * the mutex; any other thread only appends to that queue.
 */
#include "Core/Base/Log.h"

#include <cerrno>
#include <cstdio>

#include "Core/Base/Strings.h"

namespace base {

namespace {

// Keeps at most max characters of the source data.
std::string Clip(const char* text, std::size_t max) {
    // A null file name becomes empty.
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

}  // namespace

const wchar_t* const kLogHtmlHeader =
    L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
    L"<meta http-equiv=Content-Language content=ru><style>\n"
    L"body {font-family:verdana;}\n"
    L"hr { size:1px;color:000000 }\n"
    L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
    L"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
    L"span.info { color:000000; }\n"
    L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
    L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
    L"</style></head>\n<body>\n";

const wchar_t* const kLogHtmlFooter = L"</body></html>";

void LogDebugOutput::Write(const std::wstring& text) {
    const std::string bytes = ToNarrow(text, 1);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

LogUtf8File::LogUtf8File(const std::wstring& path) {
    // errno is cleared so that a stale value is not reported. EIO stands in when the open fails
    // without setting errno.
    errno = 0;
    mStream.open(ToNarrow(path, 2), std::ios::out | std::ios::trunc | std::ios::binary);
    // The stream keeps no reason; the system's is read before anything else
    // can change it.
    if (!mStream.is_open()) mOpenError = errno != 0 ? errno : EIO;
}

void LogUtf8File::Write(const std::wstring& text) {
    if (!mStream.is_open()) return;
    const std::string bytes = ToNarrow(text, 1);
    mStream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    mStream.flush();
}

LogStyle::LogStyle(const std::wstring& className)
    : mOpening(L"<div class=\"" + className + L"\">"),
      mClosing(L"</div>"),
      mImportant(className == L"error" || className == L"warning") {}

LogStyle LogStyle::Default() { return LogStyle(L""); }

LogStyle LogStyle::Block() { return LogStyle(L"block"); }

LogStyle LogStyle::Error() { return LogStyle(L"error"); }

LogStyle LogStyle::Warning() { return LogStyle(L"warning"); }

Log::~Log() {
    // Queued messages go out first so they precede the footers. Clearing the vectors deletes the
    // outputs, so no texts may point at them afterwards.
    FlushQueued();
    for (auto& output : mHtml) output->Write(kLogHtmlFooter);
    mHtml.clear();
    for (auto& output : mPlain)
        if (!output->TakesOnlyImportant()) output->Write(L"log terminated\n");
    mPlain.clear();
}

void Log::AddOutput(LogOutput* output) {
    mPlain.emplace_back(output);
    if (!output->TakesOnlyImportant()) output->Write(L"log initialized\n");
}

void Log::AddHtmlOutput(LogOutput* output) {
    mHtml.emplace_back(output);
    output->Write(kLogHtmlHeader);
}

void Log::Deliver(Texts texts) {
    // The queued texts hold raw output pointers, so those outputs must outlive the queue.
    if (std::this_thread::get_id() != mOwner) {
        const std::lock_guard<std::mutex> hold(mQueueLock);
        mQueued.push_back(std::move(texts));
        return;
    }
    // What other threads finished earlier goes out first.
    FlushQueued();
    for (auto& [output, text] : texts) output->Write(text);
}

void Log::FlushQueued() {
    // On any other thread the queue is left alone.
    if (std::this_thread::get_id() != mOwner) return;
    std::vector<Texts> queued;
    {
        const std::lock_guard<std::mutex> hold(mQueueLock);
        // The queue is swapped out under the lock and written outside it, so a queuing thread
        // waits only for the swap.
        queued.swap(mQueued);
    }
    for (Texts& texts : queued)
        for (auto& [output, text] : texts) output->Write(text);
}

LogRecord::LogRecord(const std::wstring& format, LogOutput* output_, bool html_)
    : formatter(format), output(output_), html(html_) {}

// The opening is appended and the closing is prepended. Block and then Error therefore give <div
// class="block"><div class="error">text</div></div>.
void LogRecord::ApplyStyle(const LogStyle& style) {
    prefix += style.GetOpening();
    suffix = style.GetClosing() + suffix;
}

// The build time and the function name stay in the signature so that the
// log macros and other callers keep their form; nothing reads them.
LogMessage::LogMessage(Log& log, const wchar_t* format, const char* file, const char*, const char*, int line)
    : LogMessage(log, std::wstring(format ? format : L""), file, nullptr, nullptr, line) {}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char* file, const char*, const char*, int line)
    : mLog(log), mFile(Clip(file, 255)), mLine(line) {
    // Outputs added after this point never receive this message.
    mRecords.reserve(log.GetHtmlOutputs().size() + log.GetPlainOutputs().size());
    for (const auto& output : log.GetHtmlOutputs()) mRecords.emplace_back(format, output.get(), true);
    for (const auto& output : log.GetPlainOutputs()) mRecords.emplace_back(format, output.get(), false);
}

LogMessage::~LogMessage() {
    Log::Texts texts;
    for (LogRecord& record : mRecords) {
        // HTML records are always written. A plain output that takes only important messages is
        // skipped unless a style marked the record important.
        if (!record.html && !record.important && record.output->TakesOnlyImportant()) continue;
        const std::wstring& text = record.formatter.Complete();
        // Only the formatted text is escaped; the style markup around it is not.
        texts.emplace_back(record.output, record.prefix + (record.html ? EscapeHtml(text) : text) + record.suffix);
    }
    mLog.Deliver(std::move(texts));
}

LogMessage& LogMessage::SetStyle(const LogStyle& style) {
    for (LogRecord& record : mRecords) {
        if (record.html) record.ApplyStyle(style);
        // Plain texts stay unstyled; only the weight is noted.
        if (style.IsImportant()) record.important = true;
    }
    return *this;
}

LogMessage& LogMessage::operator%(const std::wstring& value) {
    for (LogRecord& record : mRecords) record.formatter % value;
    return *this;
}

// A null pointer prints as an empty string.
LogMessage& LogMessage::operator%(const wchar_t* value) { return *this % std::wstring(value ? value : L""); }

LogMessage& LogMessage::operator%(uint32_t value) {
    for (LogRecord& record : mRecords) record.formatter % value;
    return *this;
}

namespace {

// What an HTML page may not hold as text: control characters other than tab
// and the line ends, values that are no Unicode scalar (surrogates, beyond
// U+10FFFF, or negative as wchar_t), and noncharacters.
bool IsAllowedInHtml(wchar_t c) {
    // A negative wchar_t becomes a value above 0x10FFFF and is rejected.
    const auto code = static_cast<uint32_t>(c);
    if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
    if (code >= 0x7F && code <= 0x9F) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    if (code >= 0xFDD0 && code <= 0xFDEF) return false;
    // The mask catches the last two code points of every plane. For example, 0x1FFFF & 0xFFFE =
    // 0xFFFE, so it is rejected.
    return code <= 0x10FFFF && (code & 0xFFFE) != 0xFFFE;
}

}  // namespace

std::wstring EscapeHtml(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // The replacement character is not markup, so it falls through to the default case. Quotes
        // are left as they are.
        if (!IsAllowedInHtml(c)) c = L'\uFFFD';
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

}  // namespace base
