// A game-data book: every sheet, record and field, read with every getter.
// Every field a record lists must be found again by its name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Data/GameData.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"
#include "fuzz/FuzzScratch.h"

namespace {

// Walks every record of the sheet with a cursor, checking that each counted field has a name, is
// found by that name and reads as a string.
void ReadRecords(data::GameDataSheet& sheet) {
    data::GameDataRecord* cursor = nullptr;
    // A nonzero result or a null cursor means the sheet has nothing to walk; otherwise the cursor
    // is owned here and deleted when the function returns.
    if (sheet.CreateRecordCursor(cursor) || !cursor) return;
    std::unique_ptr<data::GameDataRecord> record(cursor);
    // The cap of 10000 records bounds the walk even when Next never makes the record invalid.
    for (int n = 0; record->IsValid() && n < 10000; ++n, record->Next()) {
        const int count = record->GetFieldCount();
        for (int i = 0; i < count; ++i) {
            std::wstring name;
            if (record->GetFieldName(i, name)) fuzz::PropertyFailed("a counted field has no name");
            if (!record->HasField(name)) fuzz::PropertyFailed("a listed field is not found by its name");
            bool found = false;
            // The typed getters' results are dropped; they only have to run on any field, and
            // `found` is shared among them.
            record->GetBool(name, false, &found);
            record->GetInt(name, 0, &found);
            record->GetUnsigned(name, 0, &found);
            record->GetFloat(name, 0.0f, &found);
            std::wstring text;
            if (record->TryGetString(name, text)) fuzz::PropertyFailed("a listed field cannot be read");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("data/book.xml", data, size);
    data::GameData* loaded = nullptr;
    // A nonzero result or a null book ends the run; a loaded book is owned by the unique_ptr
    // below.
    if (data::LoadGameData(L"book", loaded) || !loaded) return 0;
    std::unique_ptr<data::GameData> book(loaded);
    const int count = book->GetSheetCount();
    for (int i = 0; i < count; ++i) {
        data::GameDataSheet* sheet = nullptr;
        if (book->GetSheet(i, sheet) || !sheet) fuzz::PropertyFailed("a counted sheet cannot be had");
        // Each sheet handed out is treated as owned by the caller and deleted once its records are
        // read.
        std::unique_ptr<data::GameDataSheet> owned(sheet);
        ReadRecords(*owned);
    }
    data::GameDataSheet* found = nullptr;
    // A sheet found by name is owned here too and deleted at once; a missing one is not a fault.
    if (book->FindSheet(L"levels", found) == QN_OK) std::unique_ptr<data::GameDataSheet>(found).reset();
    return 0;
}
