/*
 * Reads a record's fields from the attributes of one "Element" child of a sheet element, and steps
 * to the next such sibling. Each getter narrows the field name to UTF-8, looks up that attribute
 * on the current element and converts its text through one shared helper, which either fills the
 * default or fails. Numbers are parsed by base::StringToInt and by a from_chars parser that mimics
 * atof, so the process locale never changes a result. CopyFrom writes another cursor's current
 * fields onto this element as attributes.
 */
#include "Core/Data/GameDataRecordXml.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Core/Base/Strings.h"

namespace data {

namespace {

// Next skips siblings with any other tag, so the sheet must use this same tag when it places the
// cursor on its first record and when it creates copies.
const char* const kRecordTag = "Element";

// The "C" locale's white space (space and \t through \r), tested without consulting the process
// locale.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether a number that from_chars found out of range is too large rather
// than too small: the power of its leading significant digit plus its
// exponent. Hexadecimal digits count four binary places, as the exponent
// after "p" is binary.
bool IsTooLarge(const char* p, const char* end, bool hex) {
    auto isDigit = [hex](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    };
    long long power = 0;
    long long leadingFractionZeros = 0;
    bool point = false;
    bool significant = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
        } else if (!isDigit(*p)) {
            break;
        } else if (significant) {
            if (!point) ++power;
        } else if (*p != '0') {
            significant = true;
            // A first significant digit after the point sets a negative power; for example, in
            // "0.05" one zero is counted, and then the 5 gives power -2, that is 5e-2.
            power = point ? -(leadingFractionZeros + 1) : 0;
        } else if (point) {
            ++leadingFractionZeros;
        }
    }
    long long exponent = 0;
    if (p < end && (hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E'))) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            // The exponent is capped so that a long run of digits cannot overflow; any value this
            // large already settles the sign of the sum.
            if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
        }
        if (negative) exponent = -exponent;
    }
    // Example: for "123.4e5" the power is 2 and the exponent 5, so the sum is 7 and the value is
    // too large. For "0.001e-400" the sum is -3 - 400 = -403, so the value is too small and
    // becomes 0.
    return power * (hex ? 4 : 1) + exponent > 0;
}

// atof in the "C" locale (leading blanks, a sign, decimal or "0x" hexadecimal
// digits, an exponent, "inf" and "nan"; what follows is ignored; 0 without a
// number), independent of the process locale.
double ParseDouble(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && IsCSpace(*p)) ++p;
    bool negative = false;
    // from_chars accepts no '+', so the sign is consumed here and applied to the result at the
    // end; "-1e400" therefore gives -HUGE_VAL.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    bool hex = false;
    // "0x" counts as hexadecimal only when a hex digit or a point follows. Otherwise "0xg" is
    // parsed in general format, stops at the x and reads 0, as atof does.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (std::isxdigit(static_cast<unsigned char>(p[2])) || p[2] == '.')) {
        hex = true;
        p += 2;
    } else if (p < end && !(*p >= '0' && *p <= '9') && *p != '.' && !std::isalpha(static_cast<unsigned char>(*p))) {
        // from_chars would take a second sign that atof refuses.
        return 0.0;
    }
    double value = 0.0;
    // The general format also accepts "inf" and "nan", which is why the check above lets letters
    // through.
    const std::from_chars_result result =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    // On a range error from_chars leaves value untouched, so the direction is derived from the
    // digits: HUGE_VAL on overflow, 0 on underflow.
    if (result.ec == std::errc::result_out_of_range) {
        value = IsTooLarge(p, result.ptr, hex) ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

bool ToBool(const char* text) {
    bool value = false;
    // The parsed value is what is returned; the out argument only satisfies the signature.
    return base::StringToBool(text, value);
}

int ToInt(const char* text) {
    int value = 0;
    return base::StringToInt(text, value);
}

// Values beyond the int range are clamped before reinterpretation: "-1" reads 4294967295, but
// "4294967295" reads 2147483647.
unsigned ToUnsigned(const char* text) { return static_cast<unsigned>(ToInt(text)); }

float ToFloat(const char* text) { return static_cast<float>(ParseDouble(text)); }

std::wstring ToWideString(const char* text) { return base::ToWide(text, base::ENCODING_UTF8); }

template <class T, class Convert>
T GetValue(const char* text, const T& defaultValue, bool* found, Convert convert) {
    // found is written only when the caller passed one.
    if (found) *found = text != nullptr;
    return text ? convert(text) : defaultValue;
}

template <class T, class Convert>
QNResultEnum TryGetValue(const char* text, T& out, Convert convert) {
    // On a missing field, out keeps whatever the caller put in it.
    if (!text) return QN_FAIL;
    out = convert(text);
    return QN_OK;
}

}  // namespace

GameDataRecordXml::GameDataRecordXml(tinyxml2::XMLElement* sheet, tinyxml2::XMLElement* current)
    : mSheet(sheet), mCurrent(current) {}

QNResultEnum GameDataRecordXml::CopyFrom(const GameDataRecord& other) {
    if (!mCurrent || !other.IsValid()) return QN_FAIL;
    // Read whole before writing: the other may be this very record.
    std::vector<std::pair<std::string, std::string>> fields;
    const int count = other.GetFieldCount();
    for (int i = 0; i < count; ++i) {
        std::wstring name;
        std::wstring value;
        // A failure here returns before any attribute is written, so this record is left
        // unchanged.
        if (QNResultEnum r = other.GetFieldName(i, name)) return r;
        if (QNResultEnum r = other.TryGetString(name, value)) return r;
        fields.emplace_back(base::ToNarrow(name, base::ENCODING_UTF8), base::ToNarrow(value, base::ENCODING_UTF8));
    }
    // SetAttribute overwrites attributes of the same name and adds new ones; fields that only this
    // record has are kept.
    for (const auto& [name, value] : fields) mCurrent->SetAttribute(name.c_str(), value.c_str());
    return QN_OK;
}

bool GameDataRecordXml::Next() {
    if (!mCurrent) return false;
    // At the end mCurrent becomes null, and every later call returns false at once.
    mCurrent = mCurrent->NextSiblingElement(kRecordTag);
    return mCurrent != nullptr;
}

bool GameDataRecordXml::HasField(const std::wstring& name) const { return FindValue(name) != nullptr; }

int GameDataRecordXml::GetFieldCount() const {
    if (!mCurrent) return 0;
    int count = 0;
    for (const tinyxml2::XMLAttribute* a = mCurrent->FirstAttribute(); a; a = a->Next()) ++count;
    return count;
}

QNResultEnum GameDataRecordXml::GetFieldName(int index, std::wstring& out) const {
    if (!mCurrent || index < 0) return QN_FAIL;
    const tinyxml2::XMLAttribute* a = mCurrent->FirstAttribute();
    // Each lookup walks the list from the start, so visiting every field by index costs quadratic
    // time.
    for (; a && index > 0; --index) a = a->Next();
    if (!a) return QN_FAIL;
    out = base::ToWide(a->Name(), base::ENCODING_UTF8);
    return QN_OK;
}

bool GameDataRecordXml::GetBool(const std::wstring& name, bool defaultValue, bool* found) const {
    return GetValue(FindValue(name), defaultValue, found, ToBool);
}

int GameDataRecordXml::GetInt(const std::wstring& name, int defaultValue, bool* found) const {
    return GetValue(FindValue(name), defaultValue, found, ToInt);
}

unsigned GameDataRecordXml::GetUnsigned(const std::wstring& name, unsigned defaultValue, bool* found) const {
    return GetValue(FindValue(name), defaultValue, found, ToUnsigned);
}

float GameDataRecordXml::GetFloat(const std::wstring& name, float defaultValue, bool* found) const {
    return GetValue(FindValue(name), defaultValue, found, ToFloat);
}

std::wstring GameDataRecordXml::GetString(const std::wstring& name, const std::wstring& defaultValue,
                                          bool* found) const {
    return GetValue(FindValue(name), defaultValue, found, ToWideString);
}

QNResultEnum GameDataRecordXml::TryGetBool(const std::wstring& name, bool& out) const {
    return TryGetValue(FindValue(name), out, ToBool);
}

QNResultEnum GameDataRecordXml::TryGetInt(const std::wstring& name, int& out) const {
    return TryGetValue(FindValue(name), out, ToInt);
}

QNResultEnum GameDataRecordXml::TryGetUnsigned(const std::wstring& name, unsigned& out) const {
    return TryGetValue(FindValue(name), out, ToUnsigned);
}

QNResultEnum GameDataRecordXml::TryGetFloat(const std::wstring& name, float& out) const {
    return TryGetValue(FindValue(name), out, ToFloat);
}

QNResultEnum GameDataRecordXml::TryGetString(const std::wstring& name, std::wstring& out) const {
    return TryGetValue(FindValue(name), out, ToWideString);
}

const char* GameDataRecordXml::FindValue(const std::wstring& name) const {
    if (!mCurrent) return nullptr;
    // Field names match attribute names exactly, including case.
    return mCurrent->Attribute(base::ToNarrow(name, base::ENCODING_UTF8).c_str());
}

}  // namespace data
