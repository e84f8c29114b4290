/*
 * Loads the fifteen "upgrades" rows into one UpgradeInfo block per upgrade kind and serves
 * level-clamped reads from those blocks. kRows maps each row name to its kind, the sort of value
 * it carries, and whether those values are blast sizes. Load matches each record's name against
 * kRows and hands the record to ReadRow, which fills the base and up1..up5 entries of the matching
 * array. Several rows feed one kind, so a kind's prices, ints, floats and lists come from
 * different rows. Records whose names are not in kRows are ignored, but every row in kRows must
 * appear.
 */
#include "Game/Play/data/UpgradesTable.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Data/GameData.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"
#include "Game/Play/data/GameProfile.h"

namespace {

// Chooses which array of the kind's block a row fills: Price and Int both read an unsigned, Float
// reads a float, and List reads a ";"-separated string.
enum class Column { Price, Int, Float, List };

struct Row {
    const wchar_t* name;
    int kind;
    Column column;
    // The value gives a blast of value + 1 cells (the bonus's own cell
    // besides): bomb and lightning. Lists give the first blast so, the later
    // ones as their entry says.
    bool blast;
};

const Row kRows[] = {
    {L"time_cost", UPGRADE_TIME, Column::Price, false},
    {L"time_val", UPGRADE_TIME, Column::Float, false},
    {L"time_moves", UPGRADE_TIME, Column::Int, false},
    {L"lightning_cost", UPGRADE_LIGHTNING, Column::Price, false},
    {L"lightning_val", UPGRADE_LIGHTNING, Column::Int, true},
    {L"chained_lightning_cost", UPGRADE_CHAINED_LIGHTNING, Column::Price, false},
    {L"chained_lightning_val", UPGRADE_CHAINED_LIGHTNING, Column::List, true},
    {L"bomb_cost", UPGRADE_BOMB, Column::Price, false},
    {L"bomb_val", UPGRADE_BOMB, Column::Int, true},
    {L"chained_bomb_cost", UPGRADE_CHAINED_BOMB, Column::Price, false},
    {L"chained_bomb_val", UPGRADE_CHAINED_BOMB, Column::List, true},
    {L"slot_machine_cost", UPGRADE_SLOT_MACHINE, Column::Price, false},
    {L"slot_machine_val", UPGRADE_SLOT_MACHINE, Column::Int, false},
    {L"luck_cost", UPGRADE_LUCK, Column::Price, false},
    {L"luck_val", UPGRADE_LUCK, Column::Float, false},
};
constexpr int kRowCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));

const wchar_t* const kSheetId = L"upgrades";

// Level 0 reads column "base" and level n reads "upN", so level 3 reads "up3".
std::wstring ColumnName(int level) { return level == 0 ? std::wstring(L"base") : L"up" + std::to_wstring(level); }

int ClampLevel(int level) { return std::clamp(level, 0, kUpgradeMaxLevel); }

void LogRowError(const wchar_t* message, const wchar_t* row, const std::wstring& column, const std::wstring& text) {
    QN_LOG_ERROR(L"upgrades sheet, row \"%s\", column \"%s\" (\"%s\"): %s\n") % row % column % text % message;
}

// Reads one row's six columns into its kind's block.
QNResultEnum ReadRow(const data::GameDataRecord& record, const Row& row, UpgradeInfo& info) {
    for (int level = 0; level < kUpgradeLevelCount; ++level) {
        const std::wstring column = ColumnName(level);
        std::wstring text;
        // The text is read for every column, numeric ones too, so that an error message can quote
        // what the cell held.
        if (record.TryGetString(column, text) != QN_OK) {
            LogRowError(L"missing", row.name, column, L"");
            return QN_FAIL;
        }
        switch (row.column) {
            case Column::Price:
            case Column::Int: {
                unsigned value = 0;
                // A failed numeric read returns the reader's result with no row message from here.
                if (QNResultEnum r = record.TryGetUnsigned(column, value)) return r;
                // Read as unsigned, "-1" is far above the limit rather than 0 cells.
                if (row.blast && value > static_cast<unsigned>(UpgradesTable::kMaxBlastSize - 1)) {
                    LogRowError(L"blast size outside 1..44", row.name, column, text);
                    return QN_FAIL;
                }
                (row.column == Column::Price ? info.prices : info.ints)[level] = static_cast<int>(value);
                break;
            }
            case Column::Float:
                if (QNResultEnum r = record.TryGetFloat(column, info.floats[level])) return r;
                break;
            case Column::List: {
                // For "3;5" the checked sizes are 4 and 5, and "2;0" fails on its second entry. An
                // empty cell gives the single entry 0, which is a first blast of 1 cell.
                std::vector<int> list = UpgradesTable::SplitList(text);
                for (std::size_t i = 0; i < list.size(); ++i) {
                    // The first blast counts the bonus's own cell besides its entry.
                    const long long size = static_cast<long long>(list[i]) + (i == 0 ? 1 : 0);
                    if (size < 1 || size > UpgradesTable::kMaxBlastSize) {
                        LogRowError(L"blast size outside 1..44", row.name, column, text);
                        return QN_FAIL;
                    }
                }
                // A repeated row replaces the earlier one instead of lengthening its lists.
                info.lists[level] = std::move(list);
                break;
            }
        }
    }
    return QN_OK;
}

}  // namespace

int UpgradeInfo::GetPrice(int level) const { return prices[ClampLevel(level)]; }

int UpgradeInfo::GetInt(int level) const { return ints[ClampLevel(level)]; }

float UpgradeInfo::GetFloat(int level) const { return floats[ClampLevel(level)]; }

const std::vector<int>& UpgradeInfo::GetList(int level) const { return lists[ClampLevel(level)]; }

// For kinds whose rows are not lists, this returns an empty vector, because their lists are never
// filled.
std::vector<int> UpgradeInfo::GetCurrentValue(const GameProfile& profile) const {
    return GetList(profile.GetUpgradeLevel(kind));
}

UpgradesTable::UpgradesTable() {
    // Each block carries its own kind, so that GetCurrentValue can ask the profile for that kind's
    // level.
    for (int kind = 0; kind < kUpgradeKindCount; ++kind) mKinds[kind].kind = kind;
}

// A kind below 0 reads block 0 and a kind above 6 reads block 6; neither fails.
const UpgradeInfo& UpgradesTable::Get(int kind) const { return mKinds[std::clamp(kind, 0, kUpgradeKindCount - 1)]; }

QNResultEnum UpgradesTable::Load(data::GameData& book) {
    std::unique_ptr<data::GameDataSheet> sheet;
    std::unique_ptr<data::GameDataRecord> record;
    if (data::OpenSheetRecords(book, kSheetId, sheet, record) != QN_OK) {
        QN_LOG_ERROR(L"The game data has no \"upgrades\" sheet\n");
        return QN_FAIL;
    }

    // seen is indexed like kRows. A duplicate row is marked once, and its last copy's values are
    // the ones that stay.
    bool seen[kRowCount] = {};
    for (int index = 0; record->IsValid(); record->Next(), ++index) {
        std::wstring name;
        if (record->TryGetString(L"name", name) != QN_OK) {
            QN_LOG_ERROR(L"upgrades sheet, record %u: no \"name\"\n") % (index + 1);
            return QN_FAIL;
        }
        for (int i = 0; i < kRowCount; ++i) {
            if (name != kRows[i].name) continue;
            if (QNResultEnum r = ReadRow(*record, kRows[i], mKinds[kRows[i].kind])) return r;
            seen[i] = true;
            break;
        }
    }
    // A missing row would leave that upgrade worth nothing at every level.
    for (int i = 0; i < kRowCount; ++i) {
        if (seen[i]) continue;
        QN_LOG_ERROR(L"upgrades sheet: no row \"%s\"\n") % kRows[i].name;
        return QN_FAIL;
    }
    return QN_OK;
}

std::vector<int> UpgradesTable::SplitList(const std::wstring& text) {
    std::vector<int> values;
    std::wstring::size_type start = 0;
    while (true) {
        // "4;;7;" yields the pieces "4", "", "7" and a final "". Text without ";" yields one
        // piece, and the loop ends on the piece that has no ";" after it.
        const std::wstring::size_type end = text.find(L';', start);
        const std::wstring token = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        int value = 0;
        base::StringToInt(base::ToNarrow(token, base::ENCODING_UTF8), value);
        values.push_back(value);
        if (end == std::wstring::npos) return values;
        start = end + 1;
    }
}
