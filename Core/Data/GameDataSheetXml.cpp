#include "Core/Data/GameDataSheetXml.h"

#include <tinyxml2.h>

#include <memory>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Data/GameDataRecordXml.h"

namespace data {

namespace {

const char* const kRecordTag = "Element";

}  // namespace

GameDataSheetXml::GameDataSheetXml(tinyxml2::XMLElement* element)
    : mElement(element), mName(base::ToWide(element->Name(), base::ENCODING_UTF8)) {}

QNResultEnum GameDataSheetXml::CopyFrom(GameDataSheet& other) {
    GameDataRecord* cursor = nullptr;
    if (QNResultEnum r = other.CreateRecordCursor(cursor)) return r;
    std::unique_ptr<GameDataRecord> source(cursor);

    // The copies stay detached until every record is read, so that copying a
    // sheet into itself ends, and a failure leaves the sheet as it was.
    tinyxml2::XMLDocument* document = mElement->GetDocument();
    std::vector<tinyxml2::XMLElement*> copies;
    QNResultEnum result = QN_OK;
    for (; source->IsValid() && result == QN_OK; source->Next()) {
        tinyxml2::XMLElement* copy = document->NewElement(kRecordTag);
        copies.push_back(copy);
        result = GameDataRecordXml(mElement, copy).CopyFrom(*source);
    }
    if (result != QN_OK) {
        for (tinyxml2::XMLElement* copy : copies) document->DeleteNode(copy);
        return result;
    }
    for (tinyxml2::XMLElement* copy : copies) mElement->InsertEndChild(copy);

    // Readers find sheets by id, so a copy without it would be unreachable.
    std::wstring id;
    if (other.GetId(id) == QN_OK) mElement->SetAttribute("id", base::ToNarrow(id, base::ENCODING_UTF8).c_str());
    return QN_OK;
}

QNResultEnum GameDataSheetXml::CreateRecordCursor(GameDataRecord*& out) {
    out = new GameDataRecordXml(mElement, mElement->FirstChildElement(kRecordTag));
    return QN_OK;
}

QNResultEnum GameDataSheetXml::GetId(std::wstring& out) const {
    const char* id = mElement->Attribute("id");
    if (!id) return QN_FAIL;
    out = base::ToWide(id, base::ENCODING_UTF8);
    return QN_OK;
}

}  // namespace data
