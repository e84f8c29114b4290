/*
 * Text conversions between byte strings, UTF-8, wide strings and UTF-16, with blank trimming, a
 * delimiter tokenizer, lenient integer and boolean parsing and a comparison in UTF-16 unit order.
 * UTF-8 input goes through the utf8 library: it is repaired first, then decoded unchecked. ANSI
 * and OEM are handled as UTF-8. The UTF paths replace invalid input with U+FFFD rather than
 * failing.
 */
#include "Core/Base/Strings.h"

#include <climits>
#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace base {

namespace {

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
const char* const BLANKS = " \t";

std::wstring Utf8ToWide(const std::string& text) {
    // replace_invalid repairs without throwing, after which the unchecked
    // decoder cannot meet anything it would misread.
    std::string valid;
    valid.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), REPLACEMENT_CHARACTER);

    std::wstring result;
    // Each character takes at least one UTF-8 byte, so valid.size() is an upper bound on the wide
    // length.
    result.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) {
        result.push_back(static_cast<wchar_t>(utf8::unchecked::next(it)));
    }
    return result;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string result;
    // Only a lower bound: characters above U+007F take two to four bytes.
    result.reserve(text.size());
    auto out = std::back_inserter(result);
    for (wchar_t ch : text) {
        // wchar_t is signed here: a negative unit turns into a huge code point
        // and is replaced like any other value outside Unicode.
        uint32_t codePoint = static_cast<uint32_t>(ch);
        bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        // Surrogates cannot be encoded in UTF-8 and values above 0x10FFFF are not Unicode, so both
        // become U+FFFD.
        if (surrogate || codePoint > 0x10FFFF) {
            codePoint = REPLACEMENT_CHARACTER;
        }
        out = utf8::unchecked::append(codePoint, out);
    }
    return result;
}

bool IsCSpace(char ch) {
    // The C locale's isspace set, spelled out so no locale can change it.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace

bool IsValidUtf8(const std::string& text) { return utf8::is_valid(text.begin(), text.end()); }

std::wstring ToWide(const std::string& text, Encoding encoding) {
    switch (encoding) {
        case ENCODING_BYTES: {
            std::wstring result;
            result.reserve(text.size());
            for (char ch : text) {
                // Each byte becomes the code point of the same value, 0 to 255; going through
                // unsigned char keeps bytes above 0x7F from sign-extending.
                result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
            }
            return result;
        }
        case ENCODING_UTF8:
        case ENCODING_ANSI:
        case ENCODING_OEM:
            // ANSI and OEM text is read as UTF-8, with no code page.
            return Utf8ToWide(text);
        default:
            // An unknown encoding yields an empty string.
            return std::wstring();
    }
}

std::string ToNarrow(const std::wstring& text, Encoding encoding) {
    switch (encoding) {
        case ENCODING_BYTES: {
            std::string result;
            result.reserve(text.size());
            for (wchar_t ch : text) {
                // Keeps only the low 8 bits: 0x41 stays 0x41, while 0x141 also becomes 0x41.
                result.push_back(static_cast<char>(static_cast<unsigned char>(static_cast<uint32_t>(ch) & 0xFFu)));
            }
            return result;
        }
        case ENCODING_UTF8:
        case ENCODING_ANSI:
        case ENCODING_OEM:
            return WideToUtf8(text);
        default:
            return std::string();
    }
}

void Trim(std::string& text) {
    // Only spaces and tabs count as blanks; newlines and carriage returns stay.
    std::string::size_type first = text.find_first_not_of(BLANKS);
    // Empty or all-blank text becomes empty.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    std::string::size_type last = text.find_last_not_of(BLANKS);
    // The tail is erased first so first still indexes the same character when the head is removed.
    text.erase(last + 1);
    text.erase(0, first);
}

Tokenizer::Tokenizer(const std::string& text, char delimiter, bool skipEmpty)
    : mText(text), mDelimiter(delimiter), mSkipEmpty(skipEmpty) {
    Trim(mText);
}

bool Tokenizer::Next(std::string* out) {
    while (mPosition != std::string::npos) {
        // A field runs from mPosition to the next delimiter or the end; for "a,,b" the fields are
        // "a", "" and "b", and with skipEmpty the empty one is passed over.
        std::string::size_type delimiter = mText.find(mDelimiter, mPosition);
        std::string::size_type end = delimiter == std::string::npos ? mText.size() : delimiter;

        bool empty;
        if (out != nullptr) {
            out->assign(mText, mPosition, end - mPosition);
            Trim(*out);
            empty = out->empty();
        } else {
            // Without out, emptiness is found without copying: the field is blank when its first
            // non-blank character lies at or past its end.
            std::string::size_type content = mText.find_first_not_of(BLANKS, mPosition);
            empty = content == std::string::npos || content >= end;
        }

        // After the last field the position becomes npos, so every later call returns false.
        mPosition = delimiter == std::string::npos ? std::string::npos : delimiter + 1;
        if (!(mSkipEmpty && empty)) {
            return true;
        }
    }
    return false;
}

int StringToInt(const std::string& text, int& out) {
    std::string::size_type i = 0;
    // Leading C whitespace and one sign are skipped; digits stop at the first non-digit, so "12ab"
    // gives 12 and text without digits gives 0.
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a magnitude that stops growing just past INT_MAX + 1, so
    // the largest negative value is reachable and nothing can overflow.
    constexpr int64_t LIMIT = static_cast<int64_t>(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (magnitude <= LIMIT) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
    }
    // Example: "-2147483648" accumulates 2147483648, exactly LIMIT, and negates to INT_MIN;
    // "99999999999" stops growing past LIMIT and clamps to INT_MAX.
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        value = INT_MAX;
    } else if (value < INT_MIN) {
        value = INT_MIN;
    }
    out = static_cast<int>(value);
    // The parsed value itself is returned, not a success flag.
    return out;
}

bool StringToBool(const std::string& text, bool& out) {
    // Only exactly "1" or "true" is true, with no blanks or other case allowed; the result is also
    // returned.
    out = text == "1" || text == "true";
    return out;
}

namespace {

// Surrogates and values above 0x10FFFF are excluded.
bool IsScalarValue(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The UTF-16 code unit sequence of one character, into out; returns the count.
int EncodeUtf16(uint32_t c, char16_t out[2]) {
    if (!IsScalarValue(c)) c = 0xFFFD;
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    // Example: U+1F600 becomes 0xF600 here, giving units 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 =
    // DE00.
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

}  // namespace

std::u16string ToUtf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        char16_t units[2];
        const int n = EncodeUtf16(static_cast<uint32_t>(ch), units);
        out.append(units, units + n);
    }
    return out;
}

std::wstring FromUtf16(const std::u16string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        // A high surrogate followed by a low one joins into one character: D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD.
            out.push_back(static_cast<wchar_t>(0xFFFD));
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

int CompareUtf16(const std::wstring& a, const std::wstring& b) {
    std::size_t i = 0;
    for (; i < a.size() && i < b.size(); ++i) {
        // Equal wide characters encode to equal units, so only differing ones need encoding.
        if (a[i] == b[i]) continue;
        // Unlike a comparison of wide values, U+FFFD orders after U+10000 here, since its first
        // unit D800 is below FFFD; two values that both encode as U+FFFD compare equal and the
        // loop goes on.
        char16_t ua[2] = {0, 0}, ub[2] = {0, 0};
        EncodeUtf16(static_cast<uint32_t>(a[i]), ua);
        EncodeUtf16(static_cast<uint32_t>(b[i]), ub);
        // The first units decide; they differ unless both are non-BMP
        // characters sharing a high surrogate, when the second units do.
        if (ua[0] != ub[0]) return ua[0] < ub[0] ? -1 : 1;
        if (ua[1] != ub[1]) return ua[1] < ub[1] ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter orders first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace base
