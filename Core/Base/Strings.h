#pragma once

#include <string>

namespace base {

// Selects how the narrow side of a conversion is encoded. Values outside the
// named ones convert to an empty string.
using Encoding = int;

// One byte per character: widening keeps each byte's value, narrowing keeps
// each character's low byte. For the plain ASCII names of binary files.
constexpr Encoding ENCODING_BYTES = 0;
constexpr Encoding ENCODING_UTF8 = 1;
// The system and console code pages are UTF-8 on this platform, so paths and
// messages with any character survive the round trip unshortened.
constexpr Encoding ENCODING_ANSI = 2;
constexpr Encoding ENCODING_OEM = 3;

// Invalid input never fails: malformed UTF-8 and characters that are not
// Unicode scalar values (surrogates, values above U+10FFFF) become U+FFFD.
std::wstring ToWide(const std::string& text, Encoding encoding);
std::string ToNarrow(const std::wstring& text, Encoding encoding);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF): exactly the texts that survive ToWide and back.
bool IsValidUtf8(const std::string& text);

// UTF-16 exists only at binary boundaries (pack directories, length-prefixed
// strings of binary files). Characters that are not Unicode scalar values, and
// unpaired surrogates when decoding, become U+FFFD.
std::u16string ToUtf16(const std::wstring& text);
std::wstring FromUtf16(const std::u16string& text);

// Orders two strings by their UTF-16 code units, as the pack directory is
// sorted; differs from wchar_t order only above U+FFFF. Returns <0, 0 or >0.
int CompareUtf16(const std::wstring& a, const std::wstring& b);

// Removes leading and trailing spaces and tabs; line ends are kept.
void Trim(std::string& text);

// Splits a narrow text at a delimiter, one trimmed piece per Next.
class Tokenizer {
public:
    Tokenizer(const std::string& text, char delimiter, bool skipEmpty);

    // Returns false once the text is used up. With skipEmpty, pieces that are
    // blank (spaces and tabs only) are passed over. Without an out string the
    // piece is only counted.
    bool Next(std::string* out = nullptr);

private:
    std::string mText;
    std::string::size_type mPosition = 0;  // npos once the last piece is taken
    char mDelimiter;
    bool mSkipEmpty;
};

// Reads a decimal integer the way atoi does (leading white space, an optional
// sign, digits up to the first other character, 0 when there are none), but
// clamps to the int range instead of overflowing. Stored in out and returned.
int StringToInt(const std::string& text, int& out);

// True exactly for "1" and "true"; stored in out and returned.
[[nodiscard]] bool StringToBool(const std::string& text, bool& out);

}  // namespace base
