/*
 * Reads one row of the levels sheet into a LevelConfig and answers questions about the level. Read
 * checks that the required columns are there, turns the 1-based num into a 0-based number and
 * collects up to kMaxQuests quests in kQuestColumns order. It then pads the chip colour list with
 * zeros up to the row's chip count. GetChipColours later turns that list into actual colours:
 * fixed ones first, then one distinct random colour for each zero. Label, Number and
 * NumberAndLabel format level numbers for logs and screens.
 */
#include "Game/Play/data/LevelConfig.h"

#include <string>

#include "Core/Base/Log.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Math/Random.h"
#include "Game/Play/data/GameProfile.h"

namespace {

// Pairs a sheet column with the quest kind its value asks for.
struct QuestColumn {
    const wchar_t* name;
    int kind;
};

// The order quests take in a level, whatever the attribute order in the file.
const QuestColumn kQuestColumns[] = {
    {L"AA", 0}, {L"A1", 1},  {L"A2", 2},  {L"A3", 3},  {L"A4", 4},  {L"FF", 5},  {L"F1", 6},  {L"F2", 7},  {L"F3", 8},
    {L"F4", 9}, {L"BB", 10}, {L"B1", 11}, {L"B2", 12}, {L"B3", 13}, {L"B4", 14}, {L"S1", 15}, {L"C1", 16},
};

// Far above any table the game ships; a larger num would only make a huge
// table of empty levels.
constexpr unsigned kMaxLevelNumber = 10000;

// The row as the log names it: its place in the sheet and its "num" text.
std::wstring RowName(const data::GameDataRecord& record, int recordIndex) {
    // The record index is 0-based; the log counts records from 1.
    return L"levels sheet, record " + std::to_wstring(recordIndex + 1) + L" (num \"" +
           record.GetString(L"num", L"", nullptr) + L"\")";
}

QNResultEnum RowError(const data::GameDataRecord& record, int recordIndex, const std::wstring& message) {
    QN_LOG_ERROR(L"%s: %s\n") % RowName(record, recordIndex) % message;
    return QN_FAIL;
}

}  // namespace

std::wstring LevelConfig::Label(int level) {
    // A negative level is printed as it is, with no cluster.
    if (level < 0) return std::to_wstring(level);
    // Level 45 gives cluster 45/20+1 = 3 and place 45%20+1 = 6, so "3-6".
    return std::to_wstring(level / GameProfile::kClusterSize + 1) + L"-" +
           std::to_wstring(level % GameProfile::kClusterSize + 1);
}

std::wstring LevelConfig::NumberAndLabel(int level) {
    if (level < 0) return Label(level);
    // Level 45 gives "46 (3-6)".
    return Number(level) + L" (" + Label(level) + L")";
}

std::wstring LevelConfig::Number(int level) {
    if (level < 0) return std::to_wstring(level);
    // Counted in a wider type, so that the last int still has a number.
    return std::to_wstring(static_cast<long long>(level) + 1);
}

// Assigning a default-constructed value resets every member, including the quests, the chip
// colours and the figure kinds.
void LevelConfig::Clear() { *this = LevelConfig(); }

QNResultEnum LevelConfig::Read(const data::GameDataRecord& record, int recordIndex) {
    // Starts from the default state, so a reused LevelConfig keeps nothing of an earlier row.
    Clear();
    unsigned num = 0;
    unsigned movesValue = 0;
    unsigned chips = 0;
    // All four columns are checked before any is parsed, so a missing one is reported by its name.
    for (const wchar_t* column : {L"num", L"moves", L"chips", L"time"}) {
        if (!record.HasField(column)) return RowError(record, recordIndex, L"no \"" + std::wstring(column) + L"\"");
    }
    if (QNResultEnum r = record.TryGetUnsigned(L"num", num)) return r;
    if (QNResultEnum r = record.TryGetUnsigned(L"moves", movesValue)) return r;
    if (QNResultEnum r = record.TryGetFloat(L"time", time)) return r;
    if (QNResultEnum r = record.TryGetUnsigned(L"chips", chips)) return r;
    // Read as unsigned, a negative num is far above the limit.
    if (num < 1 || num > kMaxLevelNumber) return RowError(record, recordIndex, L"num outside 1..10000");
    if (chips < 1 || chips > static_cast<unsigned>(kColourCount)) {
        return RowError(record, recordIndex, L"chips outside 1..4");
    }
    // num 1 becomes level 0 and num 10000 becomes 9999, the same range GameProfile accepts.
    number = static_cast<int>(num) - 1;
    moves = static_cast<int>(movesValue);

    for (const QuestColumn& column : kQuestColumns) {
        bool found = false;
        const int required = record.GetInt(column.name, 0, &found);
        // A column the row lacks adds no quest.
        if (!found) continue;
        // A quest of 0 would make the stars' share a division by zero.
        if (required < 1) {
            return RowError(record, recordIndex, L"quest \"" + std::wstring(column.name) + L"\" asks for less than 1");
        }
        if (static_cast<int>(quests.size()) == kMaxQuests) {
            return RowError(record, recordIndex, L"more than 3 quests");
        }
        quests.push_back({column.kind, required});
        // A chip quest fixes one of the level's colours, stored as the quest's kind.
        if (column.kind >= QUEST_CHIPS_1 && column.kind <= QUEST_CHIPS_4) chipColours.push_back(column.kind);
    }
    while (chipColours.size() < chips) chipColours.push_back(0);
    return QN_OK;
}

bool LevelConfig::HasQuest(int kind) const {
    for (const LevelQuest& quest : quests) {
        if (quest.kind == kind) return true;
    }
    return false;
}

void LevelConfig::AddFigureKind(int kind) {
    // Kinds past kMaxFigureKinds are dropped without a message.
    if (figureCount < kMaxFigureKinds) figureKinds[figureCount++] = kind;
}

QNResultEnum LevelConfig::GetChipColours(std::vector<int>* out) const {
    out->clear();
    // A default-constructed level has no colours; Read always leaves at least one entry.
    if (chipColours.empty()) {
        QN_LOG_ERROR(L"Level %s has no chip colours\n") % NumberAndLabel(number);
        return QN_FAIL;
    }
    // The colours still free to be drawn.
    std::vector<int> pool = {1, 2, 3, 4};
    int drawn = 0;
    for (int colour : chipColours) {
        if (colour == 0) {
            ++drawn;
            continue;
        }
        out->push_back(colour);
        // A fixed colour is taken out of the pool, so no random draw repeats it.
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            if (*it == colour) {
                pool.erase(it);
                break;
            }
        }
    }
    // [2, 0, 0] gives 2 and then two different colours from {1, 3, 4}. Drawing stops when the pool
    // is empty, so the output can be shorter than chipColours.
    for (; drawn > 0 && !pool.empty(); --drawn) {
        const auto index = static_cast<std::ptrdiff_t>(math::RandomInt(static_cast<uint32_t>(pool.size())));
        out->push_back(pool[static_cast<std::size_t>(index)]);
        // The drawn colour leaves the pool, so the next draw cannot pick it again.
        pool.erase(pool.begin() + index);
    }
    return QN_OK;
}
