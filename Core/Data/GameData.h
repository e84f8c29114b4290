#pragma once

#include <memory>
#include <string>

#include "Core/Base/Result.h"

namespace data {

class GameDataRecord;
class GameDataSheet;

// A book of sheets. Sheets handed out are new objects the caller deletes;
// they must not outlive the book.
class GameData {
public:
    virtual ~GameData() = default;
    // Fills an empty book with a copy of the other; 1 when this one already
    // has content.
    virtual QNResultEnum CopyFrom(GameData& other) = 0;
    // Every sheet counts here, whatever its kind.
    virtual int GetSheetCount() const = 0;
    virtual QNResultEnum GetSheetName(int index, std::wstring& out) const = 0;
    // out is null on failure.
    virtual QNResultEnum GetSheet(int index, GameDataSheet*& out) = 0;
    // The first "DataSheet" with that id (exact match); out is null on failure.
    virtual QNResultEnum FindSheet(const std::wstring& id, GameDataSheet*& out) = 0;
};

// Reads "data/" + name + ".xml" through the file manager into a new book
// that the caller deletes. On failure (missing file, short read, not XML)
// out is null and the result 1.
QNResultEnum LoadGameData(const std::wstring& name, GameData*& out);

// The readers' first step: the sheet of that id and a cursor on its first
// record, both owned by the caller. 1 when the book has no such sheet.
QNResultEnum OpenSheetRecords(GameData& book, const std::wstring& id, std::unique_ptr<GameDataSheet>& sheet,
                              std::unique_ptr<GameDataRecord>& records);

}  // namespace data
