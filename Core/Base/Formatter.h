#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace base {

namespace detail {
template <class CharT>
struct FormatterHandlers;
}

// A printf-like formatter that takes its arguments one at a time:
//     Format(L"%d/%d") % done % total; then Complete() and read the output.
// Only unsigned 32-bit numbers and strings are printed; precision, the plus
// and space flags, length modifiers and float conversions are parsed and
// accepted but change nothing.
template <class CharT>
class Formatter {
public:
    using String = std::basic_string<CharT>;

    explicit Formatter(const CharT* text);
    explicit Formatter(const String& text);

    // Copies literal text up to and including the next directive. Returns
    // true, and stays finished, once the text is used up.
    bool Advance();

    void PutUnsigned(uint32_t value);
    // Widened with spaces by alignment, never zero-padded and never shortened.
    void PutString(const CharT* chars, size_t count);

    Formatter& operator%(uint32_t value);
    // Signed values print as their 32-bit pattern, so -1 gives 4294967295.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, CharT>, int> = 0>
    Formatter& operator%(I value) {
        return *this % static_cast<uint32_t>(value);
    }
    Formatter& operator%(const String& value);
    Formatter& operator%(const CharT* value);

    // Appends the rest of the text without interpreting it: with too few
    // arguments the pending directive vanishes and later ones stay as written.
    // Later arguments are ignored and a second call appends nothing.
    const String& Complete();

    const String& GetOutput() const { return mOutput; }
    bool IsFinished() const { return mFinished; }

private:
    friend struct detail::FormatterHandlers<CharT>;

    enum class Alignment { Right, Left, Centre };
    enum class Base { Decimal, Hexadecimal, Octal, Binary };
    enum class FloatMode { General, Exponent, Fixed };

    void ClearDirective();
    void PutPadded(const CharT* prefix, size_t prefixCount, const CharT* chars, size_t count);
    void PutSpaces(size_t count);
    void AppendChars(const CharT* chars, size_t count);

    // The current directive; cleared per Advance rather than per directive,
    // so flags set by a rejected directive carry over to the next one.
    int mWidth = 0;
    int mPrecision = 0;
    bool mZeroPad = false;
    bool mPlus = false;
    bool mSpace = false;
    bool mUpperCase = false;
    bool mAlternate = false;
    FloatMode mFloatMode = FloatMode::General;
    Alignment mAlignment = Alignment::Right;
    Base mBase = Base::Decimal;

    String mOutput;
    String mText;
    size_t mPosition = 0;
    bool mFinished = false;
};

extern template class Formatter<char>;
extern template class Formatter<wchar_t>;

Formatter<char> Format(const char* text);
Formatter<wchar_t> Format(const wchar_t* text);
Formatter<char> Format(const std::string& text);
Formatter<wchar_t> Format(const std::wstring& text);

}  // namespace base
