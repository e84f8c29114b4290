#pragma once

#include "Core/Data/GameDataRecord.h"

namespace tinyxml2 {
class XMLElement;
}

namespace data {

// A cursor over the "Element" children of a sheet element; the fields are
// the current element's attributes. Neither element is owned.
class GameDataRecordXml : public GameDataRecord {
public:
    // current is null for a cursor at the end.
    GameDataRecordXml(tinyxml2::XMLElement* sheet, tinyxml2::XMLElement* current);

    QNResultEnum CopyFrom(const GameDataRecord& other) override;
    bool IsValid() const override { return mCurrent != nullptr; }
    bool Next() override;
    bool HasField(const std::wstring& name) const override;
    int GetFieldCount() const override;
    QNResultEnum GetFieldName(int index, std::wstring& out) const override;

    bool GetBool(const std::wstring& name, bool defaultValue, bool* found) const override;
    int GetInt(const std::wstring& name, int defaultValue, bool* found) const override;
    unsigned GetUnsigned(const std::wstring& name, unsigned defaultValue, bool* found) const override;
    float GetFloat(const std::wstring& name, float defaultValue, bool* found) const override;
    std::wstring GetString(const std::wstring& name, const std::wstring& defaultValue, bool* found) const override;

    QNResultEnum TryGetBool(const std::wstring& name, bool& out) const override;
    QNResultEnum TryGetInt(const std::wstring& name, int& out) const override;
    QNResultEnum TryGetUnsigned(const std::wstring& name, unsigned& out) const override;
    QNResultEnum TryGetFloat(const std::wstring& name, float& out) const override;
    QNResultEnum TryGetString(const std::wstring& name, std::wstring& out) const override;

private:
    // The field's text, or null at the end or when the field is missing.
    const char* FindValue(const std::wstring& name) const;

    tinyxml2::XMLElement* mSheet;
    tinyxml2::XMLElement* mCurrent;
};

}  // namespace data
