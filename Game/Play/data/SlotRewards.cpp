/*
 * Loads the slot machine's prizes from the "slotmachine" sheet into a map from row name to five
 * payouts, then answers lookups by name and number of equal icons. Load stores every record's name
 * with its eq1..eq5 values, so a repeated name replaces the earlier row. Unknown row names and
 * prize names without a row are only logged. A missing sheet, name or column stops the load at
 * that record, and rows already stored are kept.
 */
#include "Game/Play/data/SlotRewards.h"

#include <algorithm>
#include <memory>

#include "Core/Base/Log.h"
#include "Core/Data/GameData.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"

namespace {

// This is a linear search over the six fixed names, used only to warn about rows the game never
// reads.
bool IsPrizeName(const std::wstring& name) {
    const auto& names = SlotRewards::kPrizeNames;
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

QNResultEnum SlotRewards::Load(data::GameData& book) {
    std::unique_ptr<data::GameDataSheet> sheet;
    std::unique_ptr<data::GameDataRecord> record;
    if (data::OpenSheetRecords(book, L"slotmachine", sheet, record) != QN_OK) {
        QN_LOG_ERROR(L"The game data has no \"slotmachine\" sheet\n");
        return QN_FAIL;
    }

    for (int index = 0; record->IsValid(); record->Next(), ++index) {
        std::wstring name;
        if (record->TryGetString(L"name", name) != QN_OK) {
            QN_LOG_ERROR(L"slotmachine sheet, record %u: no \"name\"\n") % (index + 1);
            return QN_FAIL;
        }
        std::array<int, kMaxReels> prizes{};
        for (int n = 1; n <= kMaxReels; ++n) {
            const std::wstring column = L"eq" + std::to_wstring(n);
            unsigned value = 0;
            if (record->TryGetUnsigned(column, value) != QN_OK) {
                QN_LOG_ERROR(L"slotmachine sheet, row \"%s\": no column \"%s\"\n") % name % column;
                return QN_FAIL;
            }
            // Column eqN lands at index N-1, so eq1 is what a single matching reel pays.
            prizes[static_cast<std::size_t>(n - 1)] = static_cast<int>(value);
        }
        if (!IsPrizeName(name))
            QN_LOG_ERROR(L"slotmachine sheet: row \"%s\" is no prize the game pays; misspelt?\n") % name;
        mPrizes[name] = prizes;
    }
    // A prize without its row would pay nothing without a word.
    for (const wchar_t* name : kPrizeNames) {
        if (mPrizes.count(name) == 0)
            QN_LOG_ERROR(L"slotmachine sheet: no row \"%s\"; that prize pays 0\n") % std::wstring(name);
    }
    return QN_OK;
}

int SlotRewards::Get(const std::wstring& name, int n) const {
    // n counts equal icons from 1, so n = 3 reads index 2; both a bad n and an unknown name give 0
    // instead of failing.
    if (n < 1 || n > kMaxReels) return 0;
    const auto found = mPrizes.find(name);
    return found == mPrizes.end() ? 0 : found->second[static_cast<std::size_t>(n - 1)];
}
