/*
 * Turns a printf-style template into text one argument at a time. Construction and every argument
 * call Advance, which copies literal text to the output until a directive. Each directive
 * character runs through the FormatterHandlers table, which sets the formatter's flags, base,
 * float mode and alignment, until a conversion character ends the directive. The next operator%
 * prints its argument under those settings through PutUnsigned or PutString and then PutPadded,
 * and then calls Advance again. Complete appends whatever text is still unparsed.
 */
#include "Core/Base/Formatter.h"

#include <algorithm>
#include <array>

namespace base {

namespace detail {

// Directive characters are dispatched through one table of 128 handlers per
// character type. Each handler applies its effect at once and reports the
// level it belongs to; levels must not decrease within a directive.
template <class CharT>
struct FormatterHandlers {
    using F = Formatter<CharT>;

    // There is no level 3. "%-05d" is accepted, because '-' and '0' are both FLAG, '5' is NUMBER
    // and 'd' is CONVERSION. "%5-d" is rejected at '-', because FLAG is lower than NUMBER; the
    // left alignment that '-' set has already been applied by then.
    enum Level { INVALID = 0, FLAG = 1, NUMBER = 2, LENGTH = 4, CONVERSION = 5 };

    // Width and precision saturate here, so a freak format can neither
    // overflow the accumulator nor make the formatter allocate hugely.
    static constexpr int MAX_FIELD = 4096;

    // Scratch state for one directive. Only width, precision and alternate are copied into the
    // formatter, and only when a conversion character is reached. digitsSeen makes a later '0'
    // count as a digit rather than the zero-pad flag.
    struct ParseState {
        bool digitsSeen = false;
        bool precisionMode = false;
        int width = 0;
        int precision = 0;
        bool alternate = false;
        CharT current = 0;
    };

    using Handler = int (*)(F&, ParseState&);
    using Table = std::array<Handler, 128>;

    // Goes through the unsigned type so that a negative char becomes a large code, not a wrapped
    // negative one. Advance then rejects any code of 128 or more.
    static uint32_t Code(CharT ch) { return static_cast<uint32_t>(static_cast<std::make_unsigned_t<CharT>>(ch)); }

    // Built once, on first use, by a function-local static.
    static const Table& Get() {
        static const Table table = Build();
        return table;
    }

    static int Invalid(F&, ParseState&) { return INVALID; }

    // A '0' before any digit is the zero-pad flag, so "%012d" gives zero padding and width 12.
    // Saturation: "%99999d" accumulates 9, 99, 999, then min(9999, 4096) = 4096, and stays at
    // 4096.
    static int Digit(F& f, ParseState& state) {
        int digit = static_cast<int>(Code(state.current) - '0');
        if (digit == 0 && !state.digitsSeen) {
            f.mZeroPad = true;
            return FLAG;
        }
        state.digitsSeen = true;
        int& field = state.precisionMode ? state.precision : state.width;
        field = std::min(field * 10 + digit, MAX_FIELD);
        return NUMBER;
    }

    // A second '.' rejects the directive. Setting digitsSeen makes the '0' in "%.05" a precision
    // digit.
    static int Dot(F&, ParseState& state) {
        if (state.precisionMode) {
            return INVALID;
        }
        state.precisionMode = true;
        state.digitsSeen = true;
        return NUMBER;
    }

    static Table Build() {
        Table table;
        // Every character left unset rejects the directive, '%' included, which is how "%%" is
        // handled.
        table.fill(&Invalid);
        // Indexes through unsigned char. Every character set here is ASCII, so it lands below 128.
        auto set = [&table](char ch, Handler handler) { table[static_cast<unsigned char>(ch)] = handler; };

        set('-', [](F& f, ParseState&) {
            f.mAlignment = F::Alignment::Left;
            return int(FLAG);
        });
        set('=', [](F& f, ParseState&) {
            f.mAlignment = F::Alignment::Centre;
            return int(FLAG);
        });
        set('+', [](F& f, ParseState&) {
            f.mPlus = true;
            return int(FLAG);
        });
        set(' ', [](F& f, ParseState&) {
            f.mSpace = true;
            return int(FLAG);
        });
        set('#', [](F&, ParseState& state) {
            state.alternate = true;
            return int(FLAG);
        });
        for (char ch = '0'; ch <= '9'; ++ch) {
            set(ch, &Digit);
        }
        set('.', &Dot);

        // Length modifiers only advance the level. A flag or digit after one rejects the
        // directive.
        for (char ch : {'h', 'l', 'L'}) {
            set(ch, [](F&, ParseState&) { return int(LENGTH); });
        }
        // The argument's own kind decides what these print.
        for (char ch : {'c', 'd', 'i', 's', 'u', 'p', 'n'}) {
            set(ch, [](F&, ParseState&) { return int(CONVERSION); });
        }
        set('x', [](F& f, ParseState&) {
            f.mBase = F::Base::Hexadecimal;
            return int(CONVERSION);
        });
        set('X', [](F& f, ParseState&) {
            f.mBase = F::Base::Hexadecimal;
            f.mUpperCase = true;
            return int(CONVERSION);
        });
        set('o', [](F& f, ParseState&) {
            f.mBase = F::Base::Octal;
            return int(CONVERSION);
        });
        set('b', [](F& f, ParseState&) {
            f.mBase = F::Base::Binary;
            return int(CONVERSION);
        });
        set('e', [](F& f, ParseState&) {
            f.mFloatMode = F::FloatMode::Exponent;
            return int(CONVERSION);
        });
        set('E', [](F& f, ParseState&) {
            f.mFloatMode = F::FloatMode::Exponent;
            f.mUpperCase = true;
            return int(CONVERSION);
        });
        set('f', [](F& f, ParseState&) {
            f.mFloatMode = F::FloatMode::Fixed;
            return int(CONVERSION);
        });
        set('g', [](F& f, ParseState&) {
            f.mFloatMode = F::FloatMode::General;
            return int(CONVERSION);
        });
        set('G', [](F& f, ParseState&) {
            f.mFloatMode = F::FloatMode::General;
            f.mUpperCase = true;
            return int(CONVERSION);
        });
        return table;
    }
};

}  // namespace detail

template <class CharT>
Formatter<CharT>::Formatter(const CharT* text) : mText(text != nullptr ? text : String()) {
    mFinished = Advance();
}

template <class CharT>
Formatter<CharT>::Formatter(const String& text) : mText(text) {
    mFinished = Advance();
}

template <class CharT>
void Formatter<CharT>::ClearDirective() {
    mWidth = 0;
    mPrecision = 0;
    mZeroPad = false;
    mPlus = false;
    mSpace = false;
    mUpperCase = false;
    mAlternate = false;
    mFloatMode = FloatMode::General;
    mAlignment = Alignment::Right;
    mBase = Base::Decimal;
}

template <class CharT>
bool Formatter<CharT>::Advance() {
    using Handlers = detail::FormatterHandlers<CharT>;
    const typename Handlers::Table& table = Handlers::Get();

    ClearDirective();
    const size_t size = mText.size();
    while (mPosition < size) {
        // Outside a directive, every character except '%' is copied as it is.
        CharT ch = mText[mPosition++];
        if (ch != CharT('%')) {
            mOutput.push_back(ch);
            continue;
        }

        // The parse state is fresh for each directive, but the handlers write the formatter's own
        // fields directly. Those fields are cleared only at the top of Advance.
        typename Handlers::ParseState state;
        int previousLevel = Handlers::INVALID;
        CharT last = ch;
        while (mPosition < size) {
            last = mText[mPosition++];
            uint32_t code = Handlers::Code(last);
            // A NUL character or a non-ASCII character ends the directive as unterminated.
            if (code == 0 || code >= table.size()) {
                break;
            }
            state.current = last;
            int level = table[code](*this, state);
            // Returns false so the caller knows an argument is expected. The directive's settings
            // stay in place for the next operator%.
            if (level == Handlers::CONVERSION) {
                mWidth = state.width;
                mPrecision = state.precision;
                mAlternate = state.alternate;
                mFinished = false;
                return false;
            }
            if (level == Handlers::INVALID || level < previousLevel) {
                break;
            }
            previousLevel = level;
        }
        // A rejected or unterminated directive leaves its last character, so
        // "%%" reads as "%" and a lone trailing "%" survives.
        mOutput.push_back(last);
    }
    // The text is used up, so later arguments print nothing.
    mFinished = true;
    return true;
}

template <class CharT>
void Formatter<CharT>::AppendChars(const CharT* chars, size_t count) {
    // A string argument may arrive as a null pointer with no characters.
    if (count != 0) {
        mOutput.append(chars, count);
    }
}

template <class CharT>
void Formatter<CharT>::PutSpaces(size_t count) {
    mOutput.append(count, CharT(' '));
}

// Content at least as wide as the field is written whole and never cut. Example: width 7, total 3,
// centred gives padding 4, split 2 before and 2 after; with padding 5 the split is 2 before and 3
// after.
template <class CharT>
void Formatter<CharT>::PutPadded(const CharT* prefix, size_t prefixCount, const CharT* chars, size_t count) {
    const size_t total = prefixCount + count;
    const size_t width = mWidth > 0 ? static_cast<size_t>(mWidth) : 0;
    if (total >= width) {
        AppendChars(prefix, prefixCount);
        AppendChars(chars, count);
        return;
    }
    const size_t padding = width - total;
    size_t before = 0;
    switch (mAlignment) {
        case Alignment::Right:
            before = padding;
            break;
        case Alignment::Left:
            before = 0;
            break;
        case Alignment::Centre:
            before = padding / 2;
            break;
    }
    PutSpaces(before);
    AppendChars(prefix, prefixCount);
    AppendChars(chars, count);
    PutSpaces(padding - before);
}

template <class CharT>
void Formatter<CharT>::PutUnsigned(uint32_t value) {
    static const char lowerDigits[] = "0123456789abcdef";
    static const char upperDigits[] = "0123456789ABCDEF";
    const char* digitSet = mUpperCase ? upperDigits : lowerDigits;

    uint32_t radix = 10;
    switch (mBase) {
        case Base::Decimal:
            radix = 10;
            break;
        case Base::Hexadecimal:
            radix = 16;
            break;
        case Base::Octal:
            radix = 8;
            break;
        case Base::Binary:
            radix = 2;
            break;
    }

    // 32 binary digits plus the octal marker.
    CharT buffer[40];
    CharT* const end = buffer + sizeof(buffer) / sizeof(buffer[0]);
    CharT* first = end;
    // Digits are written backwards from the end of the buffer. For example, 255 in hexadecimal
    // gives 'f', then 'f', then stops at 0.
    do {
        *--first = CharT(digitSet[value % radix]);
        value /= radix;
    } while (value != 0);
    if (mAlternate && mBase == Base::Octal) {
        *--first = CharT('0');
    }

    // The prefix is used only for hexadecimal in alternate form: "0x", or "0X" for 'X'.
    CharT prefix[2] = {CharT('0'), CharT(mUpperCase ? 'X' : 'x')};
    const size_t prefixCount = mAlternate && mBase == Base::Hexadecimal ? 2 : 0;
    const size_t count = static_cast<size_t>(end - first);

    const size_t width = mWidth > 0 ? static_cast<size_t>(mWidth) : 0;
    // Zero padding ignores alignment and fills on the left. Example: "%#08x" with 255 gives prefix
    // 2, digits 2 and 8 - 2 - 2 = 4 zeros, so "0x0000ff".
    if (mZeroPad && prefixCount + count < width) {
        // Zeros go between the prefix and the digits: "0x00ff", never "000xff".
        mOutput.append(prefix, prefixCount);
        mOutput.append(width - prefixCount - count, CharT('0'));
        mOutput.append(first, count);
        return;
    }
    PutPadded(prefix, prefixCount, first, count);
}

template <class CharT>
void Formatter<CharT>::PutString(const CharT* chars, size_t count) {
    // A null pointer prints as empty but still gets padded to the width.
    if (chars == nullptr) {
        count = 0;
    }
    PutPadded(nullptr, 0, chars, count);
}

template <class CharT>
Formatter<CharT>& Formatter<CharT>::operator%(uint32_t value) {
    // Once the text is finished, every further argument is dropped.
    if (!mFinished) {
        PutUnsigned(value);
        Advance();
    }
    return *this;
}

template <class CharT>
Formatter<CharT>& Formatter<CharT>::operator%(const String& value) {
    if (!mFinished) {
        PutString(value.data(), value.size());
        Advance();
    }
    return *this;
}

template <class CharT>
Formatter<CharT>& Formatter<CharT>::operator%(const CharT* value) {
    if (!mFinished) {
        // The length is counted with char_traits, up to the first NUL.
        PutString(value, value != nullptr ? std::char_traits<CharT>::length(value) : 0);
        Advance();
    }
    return *this;
}

template <class CharT>
const typename Formatter<CharT>::String& Formatter<CharT>::Complete() {
    if (mPosition < mText.size()) {
        mOutput.append(mText, mPosition, String::npos);
    }
    mPosition = mText.size();
    // Marks the formatter finished, so operator% calls after Complete add nothing.
    mFinished = true;
    return mOutput;
}

// These match the extern template declarations, so char and wchar_t are the only character types
// that link.
template class Formatter<char>;
template class Formatter<wchar_t>;

// Each helper returns a fresh formatter that has already advanced to its first directive.
Formatter<char> Format(const char* text) { return Formatter<char>(text); }

Formatter<wchar_t> Format(const wchar_t* text) { return Formatter<wchar_t>(text); }

Formatter<char> Format(const std::string& text) { return Formatter<char>(text); }

Formatter<wchar_t> Format(const std::wstring& text) { return Formatter<wchar_t>(text); }

}  // namespace base
