/*
 * Tests base::Log through its outputs: a RecordingLogOutput collects plain texts in a shared
 * vector the test keeps, and LogUtf8File writes an HTML page whose bytes are read back after the
 * log goes out of scope. Messages are built with LogMessage, styled with SetStyle and filled with
 * operator%. The tests pin the page's header, escaping, styling and UTF-8 bytes exactly, the lines
 * a log writes at its start and end, which messages count as important, and the handling of
 * unopenable files, late outputs and long source names.
 */
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/RecordingLogOutput.h"
#include "support/TempFolder.h"

namespace {

// The page header, copied by hand from the log's documented format.
const char* const kHeader =
    "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta "
    "http-equiv=Content-Language content=ru><style>\nbody {font-family:verdana;}\nhr { size:1px;color:000000 "
    "}\ndiv.error { border-width:0 0 0 "
    "0px;border-style:solid;border-color:FF0000;color:AA0000;background:#CCCCCC;font-weight:bold;padding-bottom:"
    "0px; }\nspan.info { color:000000; }\ndiv.block { border-width:1px;border-style:solid;border-color:000000;"
    "padding:3px;margin-bottom:5px; }\ndiv.blockhead { border-width:0px;padding:3px; font-weight:bold "
    ";color:000000;background:#DDDDDD;}\n</style></head>\n<body>\n";

// Each use builds a temporary LogMessage with fixed source data; it is destroyed at the end of its
// statement, after its style calls and arguments.
#define MESSAGE(log, format) base::LogMessage(log, format, __FILE__, "stamp", "signature", __LINE__)

}  // namespace

TEST(Log, HtmlFileGetsHeaderStyledUtf8MessagesAndFooterExactly) {
    support::TempFolder folder;
    const std::string path = folder.Path() + "log.html";
    auto plain = std::make_shared<std::vector<std::wstring>>();
    {
        base::Log log;
        log.AddOutput(new support::RecordingLogOutput(plain));
        log.AddHtmlOutput(new base::LogUtf8File(base::ToWide(path, 1)));

        MESSAGE(log, L"x=%s\n").SetStyle(base::LogStyle::Default()) % L"a";
        // Styles nest in call order: the first becomes the outer div and the second the inner one.
        MESSAGE(log, L"text").SetStyle(base::LogStyle::Block()).SetStyle(base::LogStyle(L"c"));
        MESSAGE(log, L"name=%s n=%d\n") % L"Zoë \U0001F600" % 7;
        // Unstyled, so no div wraps it; <, > and & are escaped on the page.
        MESSAGE(log, L"a<b && c>d\n");
    }
    const std::string expected = std::string(kHeader) + "<div class=\"\">x=a\n</div>" +
                                 "<div class=\"block\"><div class=\"c\">text</div></div>" +
                                 "name=Zo\xC3\xAB \xF0\x9F\x98\x80 n=7\n" + "a&lt;b &amp;&amp; c&gt;d\n" +
                                 "</body></html>";
    EXPECT_EQ(support::ReadFileBytes(path), expected);
    // Guards the hand-copied header: a changed length means the constant no longer matches the
    // page.
    EXPECT_EQ(std::string(kHeader).size(), 582u);

    // Plain outputs get the bare texts, unstyled and unescaped.
    const std::vector<std::wstring> expectedPlain = {
        L"log initialized\n", L"x=a\n", L"text", L"name=Zoë \U0001F600 n=7\n", L"a<b && c>d\n", L"log terminated\n"};
    // The first and last entries are lines the log writes by itself at start and end.
    EXPECT_EQ(*plain, expectedPlain);
}

// A damaged data file quoted in a message: its characters are text on the
// page, whatever they are.
TEST(Log, HtmlFileQuotesDataAsTextAndHoldsOnlyValidUtf8) {
    support::TempFolder folder;
    const std::string path = folder.Path() + "log.html";
    // Tab, letters and the "[31m" after the escape character are kept; <, > and & are escaped; the
    // other controls and the two noncharacters each become one `bad` sequence.
    std::wstring quoted = L"a\x01<b>&\x1B[31m\x7F\x85\tz\u00E9\uFFFE\uFDD0";
    quoted += static_cast<wchar_t>(0xD800);
    // Each of the four values appended here also becomes one `bad` sequence, so the quote ends
    // with six in a row.
    quoted += static_cast<wchar_t>(-23);  // a byte widened as a signed char
    quoted += static_cast<wchar_t>(0x110000);
    quoted += L'\0';
    {
        base::Log log;
        log.AddHtmlOutput(new base::LogUtf8File(base::ToWide(path, 1)));
        MESSAGE(log, L"logo \"%s\"\n").SetStyle(base::LogStyle(L"error")) % quoted;
    }
    const std::string bytes = support::ReadFileBytes(path);
    const std::string bad = "\xEF\xBF\xBD";
    const std::string expected = std::string(kHeader) + "<div class=\"error\">logo \"a" + bad + "&lt;b&gt;&amp;" + bad +
                                 "[31m" + bad + bad + "\tz\xC3\xA9" + bad + bad + bad + bad + bad + bad +
                                 "\"\n</div></body></html>";
    EXPECT_EQ(bytes, expected);
    // Checks that the whole file, header included, decodes as UTF-8.
    EXPECT_TRUE(base::IsValidUtf8(bytes));
}

// The named styles write exactly what their spelled-out classes do.
TEST(Log, NamedStylesAreTheirClassesAndOnlyErrorsAndWarningsAreImportant) {
    struct Case {
        base::LogStyle named;
        const wchar_t* className;
        bool important;
    };
    const Case cases[] = {{base::LogStyle::Default(), L"", false},
                          {base::LogStyle::Block(), L"block", false},
                          {base::LogStyle::Error(), L"error", true},
                          {base::LogStyle::Warning(), L"warning", true}};
    for (const Case& c : cases) {
        // A style built from the bare class name, to compare with the named one.
        const base::LogStyle spelled(c.className);
        EXPECT_EQ(c.named.GetOpening(), std::wstring(L"<div class=\"") + c.className + L"\">");
        EXPECT_EQ(c.named.GetOpening(), spelled.GetOpening());
        EXPECT_EQ(c.named.GetClosing(), spelled.GetClosing());
        // Only the error and warning classes report themselves as important.
        EXPECT_EQ(c.named.IsImportant(), c.important)
            << "class \"" << base::ToNarrow(c.className, base::ENCODING_UTF8) << "\"";
    }
}

TEST(Log, MissingArgumentsDropTheDirectiveAndTextWithoutDirectivesIsWhole) {
    auto texts = std::make_shared<std::vector<std::wstring>>();
    base::Log log;
    log.AddOutput(new support::RecordingLogOutput(texts));
    MESSAGE(log, L"a %d b %d c\n");
    MESSAGE(log, L"plain\n") % 5u;
    // Index 0 is the start line; with no arguments the first directive is dropped and the text
    // after it, second "%d" included, is copied unchanged.
    EXPECT_EQ((*texts)[1], L"a  b %d c\n");
    // A surplus argument to text without directives is ignored.
    EXPECT_EQ((*texts)[2], L"plain\n");
}

TEST(Log, OutputAttachedWhileAMessageIsBeingBuiltDoesNotReceiveIt) {
    auto early = std::make_shared<std::vector<std::wstring>>();
    auto late = std::make_shared<std::vector<std::wstring>>();
    base::Log log;
    log.AddOutput(new support::RecordingLogOutput(early));
    {
        base::LogMessage message(log, L"first %d\n", "f", "t", "s", 1);
        // Attached while the message still waits for its argument.
        log.AddOutput(new support::RecordingLogOutput(late));
        message % 1;
    }
    EXPECT_EQ(early->back(), L"first 1\n");
    // The late output holds only the start line, not the message that was already being built when
    // it was attached.
    EXPECT_EQ(*late, std::vector<std::wstring>{L"log initialized\n"});
}

TEST(Log, FileThatCannotBeOpenedSwallowsWrites) {
    support::TempFolder folder;
    base::Log log;
    auto* file = new base::LogUtf8File(folder.WPath() + L"missing/folder/log.html");
    log.AddHtmlOutput(file);
    // The file cannot be created because its folder does not exist; the message below must still
    // go through without failing.
    EXPECT_FALSE(file->IsOpen());
    MESSAGE(log, L"still fine\n");
}

TEST(Log, MessageKeepsClippedSourceData) {
    base::Log log;
    const std::string longName(300, 'f');
    base::LogMessage message(log, L"x", longName.c_str(), "stamp", "sig", 42);
    // A 300-character source file name is clipped to 255.
    EXPECT_EQ(message.GetFile().size(), 255u);
    EXPECT_EQ(message.GetLine(), 42);
}

TEST(Log, AnImportantOnlyOutputGetsErrorsAndWarningsAlone) {
    auto all = std::make_shared<std::vector<std::wstring>>();
    auto important = std::make_shared<std::vector<std::wstring>>();
    {
        base::Log log;
        log.AddOutput(new support::RecordingLogOutput(all));
        // The wrapper takes ownership of the recording output and passes on only important
        // messages.
        log.AddOutput(new base::LogImportantOutput(std::make_unique<support::RecordingLogOutput>(important)));
        MESSAGE(log, L"Max texture Width: %d\n").SetStyle(base::LogStyle::Default()) % 16384;
        MESSAGE(log, L"No display found\n").SetStyle(base::LogStyle(L"error"));
        MESSAGE(log, L"unstyled\n");
        MESSAGE(log, L"nested %s\n").SetStyle(base::LogStyle::Block()).SetStyle(base::LogStyle(L"warning")) % L"w";
        MESSAGE(log, L"debug\n").SetStyle(base::LogStyle(L"debug"));
    }
    // Only the error and the block-then-warning message get through; the default, unstyled and
    // "debug" messages are filtered out.
    EXPECT_EQ(*important, (std::vector<std::wstring>{L"No display found\n", L"nested w\n"}));
    // Five messages plus the start and end lines.
    EXPECT_EQ(all->size(), 7u) << "the full copy still gets every line";
}
