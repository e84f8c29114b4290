/*
 * Loads game data books from XML through the file manager into a tinyxml2 document whose root
 * element "Data" holds one child element per sheet. Sheets are handed out as new GameDataSheetXml
 * objects over those elements, and the caller deletes them. Load parses the file and then strips
 * record fields whose names are not UTF-8. CopyFrom builds an empty document up from any other
 * GameData, one sheet at a time. Sheets are addressed by position among all the root's children,
 * but FindSheet only searches "DataSheet" children by their id attribute.
 */
#include "Core/Data/GameDataXml.h"

#include <tinyxml2.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheetXml.h"
#include "Core/File/FileManager.h"

namespace data {

namespace {

// Element names in the document: the root, the sheets FindSheet searches, and the records inside
// each sheet.
const char* const kRootTag = "Data";
const char* const kSheetTag = "DataSheet";
const char* const kRecordTag = "Element";

}  // namespace

// The document starts without a root, so every query finds no sheets until Load or CopyFrom fills
// it.
GameDataXml::GameDataXml() : mDocument(std::make_unique<tinyxml2::XMLDocument>()) {}

GameDataXml::~GameDataXml() = default;

QNResultEnum GameDataXml::Load(const std::wstring& path) {
    // The FileInfo and the stream are new objects this method owns; the unique_ptrs free them on
    // every early return.
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path));
    if (!info) return QN_FAIL;
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) return QN_FAIL;
    std::string buffer;
    if (base::ReadWhole(*stream, buffer) != QN_OK) return QN_FAIL;
    // The size is passed with the buffer, so the text does not need a terminating NUL.
    if (mDocument->Parse(buffer.data(), buffer.size()) != tinyxml2::XML_SUCCESS) {
        // Resets the error tinyxml2 recorded, so a failed parse leaves no error state in the
        // document for later calls.
        mDocument->ClearError();
        return QN_FAIL;
    }
    // Runs only after a successful parse, because it walks the parsed tree.
    DropUnreadableFieldNames(path);
    return QN_OK;
}

// Walks every child of the root, whatever its tag, but only the "Element" children of each sheet,
// and checks each attribute name of those records.
void GameDataXml::DropUnreadableFieldNames(const std::wstring& path) {
    tinyxml2::XMLElement* root = GetRoot();
    if (!root) return;
    for (tinyxml2::XMLElement* sheet = root->FirstChildElement(); sheet; sheet = sheet->NextSiblingElement()) {
        for (tinyxml2::XMLElement* record = sheet->FirstChildElement(kRecordTag); record;
             record = record->NextSiblingElement(kRecordTag)) {
            for (const tinyxml2::XMLAttribute* field = record->FirstAttribute(); field;) {
                // The next attribute is taken before any deletion, because DeleteAttribute frees
                // the current one.
                const tinyxml2::XMLAttribute* next = field->Next();
                if (!base::IsValidUtf8(field->Name())) {
                    const char* sheetId = sheet->Attribute("id");
                    // The sheet is named by its id attribute, or by an empty string when it has
                    // none, and the record by its line in the file.
                    QN_LOG_ERROR(
                        L"Game data %s, sheet %s, line %d: a field name is not UTF-8; the field is left out\n") %
                        path % base::ToWide(sheetId ? sheetId : "", base::ENCODING_UTF8) % record->GetLineNum();
                    record->DeleteAttribute(field->Name());
                }
                field = next;
            }
        }
    }
}

QNResultEnum GameDataXml::CopyFrom(GameData& other) {
    // Copying only goes into a document with no elements. Any existing element, even a non-"Data"
    // one, makes it fail.
    if (mDocument->FirstChildElement()) return QN_FAIL;
    tinyxml2::XMLElement* root = mDocument->NewElement(kRootTag);
    mDocument->InsertEndChild(root);

    const int count = other.GetSheetCount();
    for (int i = 0; i < count; ++i) {
        std::wstring name;
        // Any nonzero result from the source is passed on unchanged. Sheets copied before that
        // point stay in the document.
        if (QNResultEnum r = other.GetSheetName(i, name)) return r;
        GameDataSheet* sheet = nullptr;
        if (QNResultEnum r = other.GetSheet(i, sheet)) return r;
        // GetSheet returns a new sheet, so the unique_ptr takes it and frees it after each
        // iteration.
        std::unique_ptr<GameDataSheet> source(sheet);

        // The copy keeps the sheet's kind, so a sheet that is not a
        // "DataSheet" stays out of reach of FindSheet there too.
        const std::string tag = name.empty() ? kSheetTag : base::ToNarrow(name, base::ENCODING_UTF8);
        // For example, a source sheet named "DataSheet" becomes a "DataSheet" element again, and
        // FindSheet can still reach it here.
        tinyxml2::XMLElement* element = mDocument->NewElement(tag.c_str());
        root->InsertEndChild(element);
        // A temporary view over the new element copies the source sheet's contents into it.
        if (QNResultEnum r = GameDataSheetXml(element).CopyFrom(*source)) return r;
    }
    return QN_OK;
}

int GameDataXml::GetSheetCount() const {
    const tinyxml2::XMLElement* root = GetRoot();
    if (!root) return 0;
    int count = 0;
    // Counts children of any tag, so the indexes of GetSheetName and GetSheet also cover elements
    // that FindSheet ignores.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
    return count;
}

QNResultEnum GameDataXml::GetSheetName(int index, std::wstring& out) const {
    const tinyxml2::XMLElement* element = GetSheetElement(index);
    if (!element) return QN_FAIL;
    // The sheet's name is its element tag, converted from UTF-8.
    out = base::ToWide(element->Name(), base::ENCODING_UTF8);
    return QN_OK;
}

QNResultEnum GameDataXml::GetSheet(int index, GameDataSheet*& out) {
    tinyxml2::XMLElement* element = GetSheetElement(index);
    // The caller owns the new sheet. On a bad index, out is null and the result is QN_FAIL.
    out = element ? new GameDataSheetXml(element) : nullptr;
    return element ? QN_OK : QN_FAIL;
}

QNResultEnum GameDataXml::FindSheet(const std::wstring& id, GameDataSheet*& out) {
    // out is cleared first, so a caller sees null on every failure path.
    out = nullptr;
    tinyxml2::XMLElement* root = GetRoot();
    if (!root) return QN_FAIL;
    // The wide id is narrowed to UTF-8 and compared byte for byte. The first match in document
    // order wins, and elements without an id are skipped.
    const std::string wanted = base::ToNarrow(id, base::ENCODING_UTF8);
    for (tinyxml2::XMLElement* e = root->FirstChildElement(kSheetTag); e; e = e->NextSiblingElement(kSheetTag)) {
        const char* sheetId = e->Attribute("id");
        if (sheetId && wanted == sheetId) {
            out = new GameDataSheetXml(e);
            return QN_OK;
        }
    }
    return QN_FAIL;
}

// Only the first "Data" element counts. A document with a differently named root reports no sheets
// at all.
tinyxml2::XMLElement* GameDataXml::GetRoot() const { return mDocument->FirstChildElement(kRootTag); }

tinyxml2::XMLElement* GameDataXml::GetSheetElement(int index) const {
    tinyxml2::XMLElement* root = GetRoot();
    // A negative index or a missing root gives null.
    if (!root || index < 0) return nullptr;
    tinyxml2::XMLElement* e = root->FirstChildElement();
    // The loop steps index times. For example, index 2 with three children lands on the third, and
    // index 3 runs off the end and gives null.
    for (; e && index > 0; --index) e = e->NextSiblingElement();
    return e;
}

QNResultEnum LoadGameData(const std::wstring& name, GameData*& out) {
    out = nullptr;
    // For example, the name "items" becomes "data/items.xml".
    const std::wstring path = L"data/" + name + L".xml";
    if (!file::FileManager::Instance()->FileExists(path)) return QN_FAIL;
    std::unique_ptr<GameDataXml> book = std::make_unique<GameDataXml>();
    if (QNResultEnum r = book->Load(path)) return r;
    // Ownership passes to the caller only on success. On failure the unique_ptr destroys the
    // half-loaded book.
    out = book.release();
    return QN_OK;
}

QNResultEnum OpenSheetRecords(GameData& book, const std::wstring& id, std::unique_ptr<GameDataSheet>& sheet,
                              std::unique_ptr<GameDataRecord>& records) {
    GameDataSheet* sheetOut = nullptr;
    if (QNResultEnum r = book.FindSheet(id, sheetOut)) return r;
    // The sheet is owned by the caller's pointer before the cursor is made. If cursor creation
    // fails, the sheet is still held and records is left as it was.
    sheet.reset(sheetOut);
    GameDataRecord* recordsOut = nullptr;
    if (QNResultEnum r = sheet->CreateRecordCursor(recordsOut)) return r;
    records.reset(recordsOut);
    return QN_OK;
}

}  // namespace data
