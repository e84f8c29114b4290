/*
 * Checks the string helpers: Tokenizer splitting with trimming and optional skipping of empty
 * pieces, conversion between wide and narrow text for each Encoding value, Trim, and the
 * StringToInt and StringToBool parsers. Each test walks a table of rows under SCOPED_TRACE so a
 * failing row names its input. The tokenizer tests also check that counting pieces with Next() and
 * reading them with Next(&piece) share one position, and that an exhausted tokenizer keeps
 * returning false.
 */
#include "Core/Base/Strings.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// ---- Tokenizer ---------------------------------------------------------------

struct TokenizerCase {
    std::string text;
    char delimiter;
    bool skipEmpty;
    std::vector<std::string> pieces;
};

TEST(TokenizerTest, YieldsTrimmedPiecesThenStaysExhausted) {
    // Pieces are trimmed of spaces and tabs only, so a piece holding "\r" survives. Without
    // skipEmpty, empty text still yields one empty piece and a trailing delimiter yields a
    // trailing empty piece; with it, blank pieces are dropped.
    const std::vector<TokenizerCase> cases = {
        {"a, b,,c", ',', true, {"a", "b", "c"}},
        {"a, b,,c", ',', false, {"a", "b", "", "c"}},
        {"", ',', true, {}},
        {"", ',', false, {""}},
        {"a,", ',', true, {"a"}},
        {"a,", ',', false, {"a", ""}},
        {",a", ',', true, {"a"}},
        {" \t ", ',', true, {}},
        {" \t ", ',', false, {""}},
        {"  x ; \t; y z  ", ';', true, {"x", "y z"}},
        {"x;\r;y", ';', true, {"x", "\r", "y"}},
        {"no delimiter", ',', false, {"no delimiter"}},
    };
    for (const TokenizerCase& row : cases) {
        SCOPED_TRACE("text \"" + row.text + "\" skipEmpty " + (row.skipEmpty ? "on" : "off"));
        base::Tokenizer tokenizer(row.text, row.delimiter, row.skipEmpty);
        std::vector<std::string> pieces;
        std::string piece;
        while (tokenizer.Next(&piece)) {
            pieces.push_back(piece);
            // Stops a tokenizer that never ends one piece past the expected count instead of
            // looping forever.
            ASSERT_LE(pieces.size(), row.pieces.size() + 1) << "runs past the end";
        }
        EXPECT_EQ(pieces, row.pieces);
        // Both forms of Next must keep returning false once the text is used up.
        EXPECT_FALSE(tokenizer.Next(&piece));
        EXPECT_FALSE(tokenizer.Next());
    }
}

TEST(TokenizerTest, CountsPiecesWithoutAnOutStringTreatingBlankOnesAsEmpty) {
    struct CountCase {
        std::string text;
        bool skipEmpty;
        int count;
    };
    // A piece made only of spaces and tabs counts as empty, so "a, \t ,b" gives 2 pieces with
    // skipping and 3 without.
    const std::vector<CountCase> cases = {
        {"a, \t ,b", true, 2}, {"a, \t ,b", false, 3}, {"a,,b,", true, 2},
        {"a,,b,", false, 4},   {"", true, 0},          {"", false, 1},
    };
    for (const CountCase& row : cases) {
        SCOPED_TRACE("text \"" + row.text + "\" skipEmpty " + (row.skipEmpty ? "on" : "off"));
        base::Tokenizer tokenizer(row.text, ',', row.skipEmpty);
        int count = 0;
        // The bound on count ends the loop one past the expected value, so a runaway tokenizer
        // fails the check rather than hanging.
        while (tokenizer.Next() && count <= row.count) {
            ++count;
        }
        EXPECT_EQ(count, row.count);
    }
}

TEST(TokenizerTest, MixingCountedAndReadPiecesKeepsOnePosition) {
    base::Tokenizer tokenizer("first, second , third", ',', true);
    std::string piece;

    // Next() with no out string consumes "first", so the next read returns "second" with its
    // spaces trimmed.
    EXPECT_TRUE(tokenizer.Next());
    EXPECT_TRUE(tokenizer.Next(&piece));
    EXPECT_EQ(piece, "second");
    EXPECT_TRUE(tokenizer.Next(&piece));
    EXPECT_EQ(piece, "third");
    EXPECT_FALSE(tokenizer.Next(&piece));
}

// ---- Encodings ---------------------------------------------------------------

struct RoundTripCase {
    std::wstring wide;
    base::Encoding encoding;
    std::string narrow;
};

TEST(StringsTest, ConvertsBothWaysForEachEncoding) {
    // Every row must convert in both directions. The ANSI and OEM rows expect the same bytes as
    // UTF-8 would give for that text, the BYTES rows map each character to one byte, and rows
    // built with an explicit length keep an embedded zero character.
    const std::vector<RoundTripCase> cases = {
        {L"\u00E9", base::ENCODING_UTF8, "\xC3\xA9"},
        {L"\U0001F600", base::ENCODING_UTF8, "\xF0\x9F\x98\x80"},
        {L"a\u0142\u20ACz", base::ENCODING_UTF8, "a\xC5\x82\xE2\x82\xACz"},
        // Paths and messages in the system code pages are UTF-8 as well.
        {L"C:/\u017C\u00F3\u0142w/\U0001F600.psd", base::ENCODING_ANSI,
         "C:/\xC5\xBC\xC3\xB3\xC5\x82w/\xF0\x9F\x98\x80.psd"},
        {L"\u00E9t\u00E9", base::ENCODING_OEM, "\xC3\xA9t\xC3\xA9"},
        {L"mesh_01", base::ENCODING_BYTES, "mesh_01"},
        {L"\u00E9\u00FF", base::ENCODING_BYTES, "\xE9\xFF"},
        {std::wstring(L"a\0b", 3), base::ENCODING_UTF8, std::string("a\0b", 3)},
        {std::wstring(L"a\0b", 3), base::ENCODING_BYTES, std::string("a\0b", 3)},
        {L"", base::ENCODING_UTF8, ""},
    };
    for (const RoundTripCase& row : cases) {
        SCOPED_TRACE("encoding " + std::to_string(row.encoding) + " narrow \"" + row.narrow + "\"");
        EXPECT_EQ(base::ToNarrow(row.wide, row.encoding), row.narrow);
        EXPECT_EQ(base::ToWide(row.narrow, row.encoding), row.wide);
    }
}

TEST(StringsTest, ByteEncodingKeepsTheLowByteOfEachCharacter) {
    // BYTES keeps only the low 8 bits: 0x141 becomes 0x41 and 0x1F600 becomes a single zero byte.
    EXPECT_EQ(base::ToNarrow(L"\u0141", base::ENCODING_BYTES), "\x41");
    EXPECT_EQ(base::ToNarrow(L"\U0001F600", base::ENCODING_BYTES), std::string(1, '\0'));
}

TEST(StringsTest, UnknownEncodingGivesEmptyText) {
    // Values outside the known encodings, negative ones included, give empty text in both
    // directions.
    for (base::Encoding encoding : {4, 7, -1}) {
        SCOPED_TRACE(encoding);
        EXPECT_EQ(base::ToWide("abc", encoding), L"");
        EXPECT_EQ(base::ToNarrow(L"abc", encoding), "");
    }
}

TEST(StringsTest, InvalidUtf8BecomesReplacementCharacters) {
    struct InvalidCase {
        std::string narrow;
        std::wstring wide;
    };
    // Each malformed sequence becomes one replacement character while a valid character after a
    // cut sequence is kept; stray continuation bytes give one replacement each.
    const std::vector<InvalidCase> cases = {
        {"a\xFFz", L"a\uFFFDz"},         {"\xC3", L"\uFFFD"},  // cut at the end
        {"\xE2\x82z", L"\uFFFDz"},                             // cut before another character
        {"\x80\x80", L"\uFFFD\uFFFD"},                         // stray continuation bytes
        {"\xC0\xAF", L"\uFFFD"},                               // overlong '/'
        {"\xED\xA0\x80", L"\uFFFD"},                           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},                       // beyond U+10FFFF
    };
    for (const InvalidCase& row : cases) {
        SCOPED_TRACE("narrow \"" + row.narrow + "\"");
        std::wstring wide;
        // Malformed input must not throw.
        EXPECT_NO_THROW(wide = base::ToWide(row.narrow, base::ENCODING_UTF8));
        EXPECT_EQ(wide, row.wide);
    }
}

TEST(StringsTest, InvalidCodePointsEncodeAsReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    // Lone surrogates at both ends of their range, values above 0x10FFFF and -1 each encode as the
    // single replacement sequence.
    const std::vector<std::wstring> cases = {
        std::wstring(1, static_cast<wchar_t>(0xD800)),
        std::wstring(1, static_cast<wchar_t>(0xDFFF)),
        std::wstring(1, static_cast<wchar_t>(0x110000)),
        std::wstring(1, static_cast<wchar_t>(-1)),
    };
    for (const std::wstring& wide : cases) {
        SCOPED_TRACE(static_cast<long>(wide[0]));
        std::string narrow;
        EXPECT_NO_THROW(narrow = base::ToNarrow(wide, base::ENCODING_UTF8));
        EXPECT_EQ(narrow, replacement);
    }
    // A lone high surrogate between two letters is replaced on its own, leaving its neighbours
    // intact.
    EXPECT_EQ(base::ToNarrow(L"a" + std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"b", base::ENCODING_UTF8),
              "a" + replacement + "b");
}

// ---- Trim, numbers, booleans -------------------------------------------------

TEST(StringsTest, TrimRemovesOnlySpacesAndTabsAtTheEnds) {
    struct TrimCase {
        std::string text;
        std::string expected;
    };
    // Only spaces and tabs are stripped, and only at the ends; carriage returns, newlines and
    // inner whitespace stay.
    const std::vector<TrimCase> cases = {
        {" \tab \t", "ab"}, {"ab\r", "ab\r"}, {"\nab", "\nab"}, {" a \t b ", "a \t b"},
        {" \t \t", ""},     {"", ""},         {"ab", "ab"},
    };
    for (const TrimCase& row : cases) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        std::string text = row.text;
        base::Trim(text);
        EXPECT_EQ(text, row.expected);
    }
}

TEST(StringsTest, StringToIntReadsLikeAtoiAndClampsOnOverflow) {
    struct IntCase {
        std::string text;
        int expected;
    };
    // Leading whitespace is skipped, one optional sign is taken, then decimal digits up to the
    // first other character; no digits give 0, so "0x1A" stops at the x and gives 0. Values
    // outside int clamp to INT_MAX or INT_MIN however many digits follow.
    const std::vector<IntCase> cases = {
        {"-12px", -12},
        {"px", 0},
        {"  7", 7},
        {"\t\n\r\v\f+15", 15},
        {"000123", 123},
        {"0x1A", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"3 4", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"1" + std::string(100, '0'), INT_MAX},
        {"-1" + std::string(100, '9'), INT_MIN},
    };
    for (const IntCase& row : cases) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        // out starts at a value no row expects, proving it is written on every row, including
        // those that give 0.
        int out = 12345;
        EXPECT_EQ(base::StringToInt(row.text, out), row.expected);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(StringsTest, StringToBoolIsTrueOnlyForOneAndLowerCaseTrue) {
    struct BoolCase {
        std::string text;
        bool expected;
    };
    // Only the exact texts "1" and "true" are true; other case, surrounding spaces and leading
    // zeros all give false.
    const std::vector<BoolCase> cases = {
        {"1", true},   {"true", true}, {"True", false}, {"TRUE", false},  {"yes", false},   {" 1", false},
        {"1 ", false}, {"0", false},   {"", false},     {"false", false}, {"truex", false}, {"01", false},
    };
    for (const BoolCase& row : cases) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        // out starts opposite to the expected value so the check proves it is written.
        bool out = !row.expected;
        EXPECT_EQ(base::StringToBool(row.text, out), row.expected);
        EXPECT_EQ(out, row.expected);
    }
}

}  // namespace
