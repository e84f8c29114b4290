#pragma once

#include "Core/Data/GameDataSheet.h"

namespace tinyxml2 {
class XMLElement;
}

namespace data {

// A sheet over an element of a book's document (not owned).
class GameDataSheetXml : public GameDataSheet {
public:
    explicit GameDataSheetXml(tinyxml2::XMLElement* element);

    QNResultEnum CopyFrom(GameDataSheet& other) override;
    // The element's tag.
    std::wstring GetName() const override { return mName; }
    QNResultEnum CreateRecordCursor(GameDataRecord*& out) override;
    // The element's "id".
    QNResultEnum GetId(std::wstring& out) const override;

private:
    tinyxml2::XMLElement* mElement;
    std::wstring mName;
};

}  // namespace data
