#pragma once

#include <string>

#include "Core/Base/Result.h"

namespace data {

// A cursor over the records of a sheet; a record's fields are named texts.
// Get forms answer the default (found = false) at the end of the sheet or for
// a missing field; TryGet forms answer 1 there and leave the output alone.
// Numbers read as atoi and atof do in the "C" locale, whatever the process
// locale; unsigned is the int's bit pattern, so "-1" reads 4294967295.
class GameDataRecord {
public:
    virtual ~GameDataRecord() = default;
    // Sets every field of the other's current record on this one; 1 when
    // either cursor is at the end.
    virtual QNResultEnum CopyFrom(const GameDataRecord& other) = 0;
    // Whether the cursor stands on a record.
    virtual bool IsValid() const = 0;
    // False, and the cursor at the end, when there is no next record.
    virtual bool Next() = 0;
    virtual bool HasField(const std::wstring& name) const = 0;
    // 0 at the end.
    virtual int GetFieldCount() const = 0;
    virtual QNResultEnum GetFieldName(int index, std::wstring& out) const = 0;

    // found may be null.
    virtual bool GetBool(const std::wstring& name, bool defaultValue, bool* found) const = 0;
    virtual int GetInt(const std::wstring& name, int defaultValue, bool* found) const = 0;
    virtual unsigned GetUnsigned(const std::wstring& name, unsigned defaultValue, bool* found) const = 0;
    virtual float GetFloat(const std::wstring& name, float defaultValue, bool* found) const = 0;
    virtual std::wstring GetString(const std::wstring& name, const std::wstring& defaultValue, bool* found) const = 0;

    virtual QNResultEnum TryGetBool(const std::wstring& name, bool& out) const = 0;
    virtual QNResultEnum TryGetInt(const std::wstring& name, int& out) const = 0;
    virtual QNResultEnum TryGetUnsigned(const std::wstring& name, unsigned& out) const = 0;
    virtual QNResultEnum TryGetFloat(const std::wstring& name, float& out) const = 0;
    virtual QNResultEnum TryGetString(const std::wstring& name, std::wstring& out) const = 0;
};

}  // namespace data
