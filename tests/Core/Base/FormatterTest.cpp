/*
 * Tests base::Formatter, a printf-like builder that takes arguments one at a time through
 * operator% and finishes with Complete. The rows in Cases() are written as narrow strings; each
 * typed test converts them with Text to char or wchar_t, feeds the arguments through Run and
 * compares the result. The other tests follow the partial output between arguments, width
 * saturation, null and zero characters, integer conversions and copying of the format text.
 */
#include "Core/Base/Formatter.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Argument = std::variant<int64_t, std::string>;

struct FormatCase {
    std::string format;
    std::vector<Argument> arguments;
    std::string expected;
};

// Rows are written narrow and run through both character types; the wide
// copy keeps every byte's value so both forms see the same character codes.
template <class CharT>
std::basic_string<CharT> Text(const std::string& narrow) {
    std::basic_string<CharT> result;
    for (char ch : narrow) {
        // Going through unsigned char keeps bytes from 0x80 up positive, so the wide copy gets 128
        // to 255 rather than negative values.
        result.push_back(static_cast<CharT>(static_cast<unsigned char>(ch)));
    }
    return result;
}

template <class CharT>
std::basic_string<CharT> Run(const FormatCase& row) {
    base::Formatter<CharT> formatter = base::Format(Text<CharT>(row.format));
    for (const Argument& argument : row.arguments) {
        if (const int64_t* number = std::get_if<int64_t>(&argument)) {
            // Integers and strings are the only argument kinds in the table; each one fills the
            // next directive.
            formatter % *number;
        } else {
            formatter % Text<CharT>(std::get<std::string>(argument));
        }
    }
    return formatter.Complete();
}

const std::vector<FormatCase>& Cases() {
    // Centering puts the odd space on the right: "%=5d" with 42 pads 3, one left and two right.
    // Zero fill wins over left alignment, precision and the + and space flags are ignored, and
    // with # the prefix counts toward the width, with zeros after it and spaces before it. E and c
    // print plain decimals, and l, h and L are skipped.
    static const std::vector<FormatCase> cases = {
        {"%d/%d", {3, 60}, "3/60"},
        {"LevelSelectChapter%d", {4}, "LevelSelectChapter4"},

        // Width and alignment.
        {"%5d", {42}, "   42"},
        {"%-5d", {42}, "42   "},
        {"%=5d", {42}, " 42  "},
        {"%=6d", {42}, "  42  "},
        {"%05d", {42}, "00042"},
        {"%-05d", {42}, "00042"},
        {"%2d", {12345}, "12345"},
        {"%5.3d", {42}, "   42"},
        {"%+ d", {4}, "4"},

        // Bases and the alternate form.
        {"%x", {255}, "ff"},
        {"%X", {255}, "FF"},
        {"%#x", {255}, "0xff"},
        {"%#X", {255}, "0XFF"},
        {"%#06x", {255}, "0x00ff"},
        {"%#6x", {255}, "  0xff"},
        {"%#x", {0}, "0x0"},
        {"%#o", {8}, "010"},
        {"%#o", {0}, "00"},
        {"%#06o", {8}, "000010"},
        {"%o", {8}, "10"},
        {"%b", {5}, "101"},
        {"%#b", {5}, "101"},
        {"%b", {0}, "0"},
        {"%b", {0xFFFFFFFF}, "11111111111111111111111111111111"},
        {"%#o", {0xFFFFFFFF}, "037777777777"},
        {"%E", {255}, "255"},
        {"%c", {65}, "65"},
        {"%ld %hu %Lx", {1, 2, 255}, "1 2 ff"},

        // Signed values keep their 32-bit pattern.
        {"%d", {-1}, "4294967295"},
        {"%d", {INT64_C(0x100000005)}, "5"},

        // Strings are padded with spaces only and never cut.
        {"%5s", {std::string("ab")}, "   ab"},
        {"%-5s", {std::string("ab")}, "ab   "},
        {"%=5s", {std::string("ab")}, " ab  "},
        {"%05s", {std::string("ab")}, "   ab"},
        {"%1s", {std::string("abc")}, "abc"},
        {"%d-%s", {7, std::string("x")}, "7-x"},
        {"[%s]", {std::string()}, "[]"},

        // Rejected directives leave their last examined character.
        {"100%%", {}, "100%"},
        {"%q", {}, "q"},
        {"50%", {}, "50%"},
        {"%5", {}, "5"},
        {"%*d", {}, "*d"},
        {"%..5d", {}, ".5d"},
        {"%l5d", {}, "5d"},
        {"%5-d", {}, "-d"},
        {"%\xC3\xA9", {}, "\xC3\xA9"},
        // The rejected "%5-" leaves left alignment set for the directive after it.
        {"%5-d|%4d|", {7}, "-d|7   |"},
        // ...but only until the next argument's directive.
        {"%5-d%4d|%4d", {7, 8}, "-d7   |   8"},

        // Missing and surplus arguments.
        {"a %d b %d c", {}, "a  b %d c"},
        {"a %d b %d c", {1}, "a 1 b  c"},
        {"%d", {1, 2, 3}, "1"},
        {"plain text", {9}, "plain text"},
        {"", {}, ""},
    };
    // A rejected directive is dropped up to its last examined character and printing resumes
    // there: in "%..5d" the first dot is taken and the second rejected, giving ".5d". With
    // arguments missing, Complete drops the pending directive and copies the rest raw, so "a %d b
    // %d c" keeps its second "%d".
    return cases;
}

template <class CharT>
class FormatterTypedTest : public ::testing::Test {};

using CharTypes = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(FormatterTypedTest, CharTypes);

TYPED_TEST(FormatterTypedTest, ProducesTheExpectedTextForEachFormat) {
    for (const FormatCase& row : Cases()) {
        // Names the failing row, since one test walks every case.
        SCOPED_TRACE("format \"" + row.format + "\"");
        EXPECT_EQ(Run<TypeParam>(row), Text<TypeParam>(row.expected));
    }
}

TYPED_TEST(FormatterTypedTest, HugeWidthSaturatesInsteadOfOverflowing) {
    // Both numbers are far above the cap: the width is limited so the first field is 4096
    // characters, and the precision has no effect on the second.
    base::Formatter<TypeParam> formatter = base::Format(Text<TypeParam>("%99999999999d|%.99999999999d"));
    formatter % 1 % 2;
    const std::basic_string<TypeParam>& output = formatter.Complete();

    // 4095 spaces plus "1" make 4096, then "|" and "2" add two.
    ASSERT_EQ(output.size(), 4096u + 2u);
    EXPECT_EQ(output.substr(4095), Text<TypeParam>("1|2"));
    EXPECT_EQ(output[4094], TypeParam(' '));
}

TYPED_TEST(FormatterTypedTest, TextWithoutDirectivesIsFinishedAtConstruction) {
    base::Formatter<TypeParam> formatter = base::Format(Text<TypeParam>("no directives"));

    // With no directive to fill, the whole text is copied to the output when the formatter is
    // built.
    EXPECT_TRUE(formatter.IsFinished());
    EXPECT_EQ(formatter.GetOutput(), Text<TypeParam>("no directives"));
}

TYPED_TEST(FormatterTypedTest, FinishesWhenTheLastDirectiveIsFilled) {
    base::Formatter<TypeParam> formatter = base::Format(Text<TypeParam>("%d and %d."));
    EXPECT_FALSE(formatter.IsFinished());
    // The output stops before the first directive until an argument arrives.
    EXPECT_EQ(formatter.GetOutput(), Text<TypeParam>(""));

    formatter % 1;
    EXPECT_FALSE(formatter.IsFinished());
    // Each argument writes its value plus the plain text up to the next directive.
    EXPECT_EQ(formatter.GetOutput(), Text<TypeParam>("1 and "));

    formatter % 2;
    EXPECT_TRUE(formatter.IsFinished());
    EXPECT_EQ(formatter.GetOutput(), Text<TypeParam>("1 and 2."));
}

TYPED_TEST(FormatterTypedTest, CompleteAppendsTheRestOnceAndLaterArgumentsAreIgnored) {
    base::Formatter<TypeParam> formatter = base::Format(Text<TypeParam>("%d, %d!"));
    formatter % 5;

    EXPECT_EQ(formatter.Complete(), Text<TypeParam>("5, !"));
    // After Complete, further arguments change nothing and a second Complete returns the same
    // text.
    formatter % 6;
    EXPECT_EQ(formatter.Complete(), Text<TypeParam>("5, !"));
    EXPECT_TRUE(formatter.IsFinished());
}

TYPED_TEST(FormatterTypedTest, NullStringArgumentPrintsAsEmpty) {
    const TypeParam* nothing = nullptr;
    base::Formatter<TypeParam> formatter = base::Format(Text<TypeParam>("[%3s]"));
    // A null character pointer prints as an empty string, so width 3 yields three spaces.
    formatter % nothing;

    EXPECT_EQ(formatter.Complete(), Text<TypeParam>("[   ]"));
}

TYPED_TEST(FormatterTypedTest, ZeroCharacterEndsADirectiveAndIsKept) {
    std::basic_string<TypeParam> format = Text<TypeParam>("%5");
    format.push_back(TypeParam(0));
    format += Text<TypeParam>("d");
    // Built directly from the string so the embedded zero character stays in the format text.
    base::Formatter<TypeParam> formatter(format);

    std::basic_string<TypeParam> expected;
    expected.push_back(TypeParam(0));
    expected += Text<TypeParam>("d");
    // The zero character rejects the "%5" directive like any other unexpected character and is
    // kept along with the rest.
    EXPECT_EQ(formatter.Complete(), expected);
}

TEST(FormatterTest, WideFormatKeepsCharactersBeyondOneByte) {
    base::Formatter<wchar_t> formatter = base::Format(L"\u017C\u00F3\u0142w %d [%6s] %\U0001F600");
    formatter % 3 % L"\u017C\u00F3\u0142w";

    // The four-unit string is padded to width 6 with two spaces, and the character after the bare
    // % is kept as text.
    EXPECT_EQ(formatter.Complete(), L"\u017C\u00F3\u0142w 3 [  \u017C\u00F3\u0142w] \U0001F600");
}

TEST(FormatterTest, AcceptsEveryIntegerTypeAsItsLow32Bits) {
    base::Formatter<char> formatter = base::Format("%d %d %d %d %d");
    // int8_t -1 widens to the all-ones 32-bit pattern printed as 4294967295, size_t 0x100000002
    // keeps its low 32 bits as 2, and true prints 1.
    formatter % static_cast<int8_t>(-1) % static_cast<uint16_t>(65535) % 7u % static_cast<size_t>(0x100000002) % true;

    EXPECT_EQ(formatter.Complete(), "4294967295 65535 7 2 1");
}

TEST(FormatterTest, FormatterBuiltFromStringCopiesTheText) {
    std::string format = "chapter_%d";
    base::Formatter<char> formatter = base::Format(format);
    // Changing the source string after Format must not reach the formatter's own copy.
    format.assign("changed");
    formatter % 2;

    EXPECT_EQ(formatter.Complete(), "chapter_2");
}

}  // namespace
