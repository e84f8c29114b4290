#pragma once

#include <memory>

#include "Core/Data/GameData.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace data {

// A book read from XML: root "Data", sheets as its child elements.
class GameDataXml : public GameData {
public:
    GameDataXml();
    ~GameDataXml() override;

    // Reads the file through the file manager; 1 when it is missing, reads
    // short or does not parse.
    QNResultEnum Load(const std::wstring& path);

    QNResultEnum CopyFrom(GameData& other) override;
    int GetSheetCount() const override;
    QNResultEnum GetSheetName(int index, std::wstring& out) const override;
    QNResultEnum GetSheet(int index, GameDataSheet*& out) override;
    QNResultEnum FindSheet(const std::wstring& id, GameDataSheet*& out) override;

    tinyxml2::XMLDocument& GetDocument() { return *mDocument; }

private:
    // A field whose name is not UTF-8 could be listed but never found by a
    // (wide) name; such fields are removed, each with a log line.
    void DropUnreadableFieldNames(const std::wstring& path);
    tinyxml2::XMLElement* GetRoot() const;
    tinyxml2::XMLElement* GetSheetElement(int index) const;

    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
};

}  // namespace data
