#pragma once

#include <string>
#include <vector>

#include "Core/Base/Result.h"

namespace data {
class GameDataRecord;
}

// Quest kinds, as the level table's columns name them: AA any chips, A1..A4
// chips of one colour, FF any figure, F1..F4 one figure kind, BB any bonus,
// B1..B4 one bonus type, S1 score, C1 slot-machine wins.
enum QuestKind : int {
    QUEST_ANY_CHIPS = 0,
    QUEST_CHIPS_1 = 1,
    QUEST_CHIPS_4 = 4,
    QUEST_ANY_FIGURE = 5,
    QUEST_FIGURE_1 = 6,
    QUEST_FIGURE_4 = 9,
    QUEST_ANY_BONUS = 10,
    QUEST_BONUS_1 = 11,
    QUEST_BONUS_4 = 14,
    QUEST_SCORE = 15,
    QUEST_SLOT_WINS = 16,
};

struct LevelQuest {
    int kind = 0;
    int required = 0;
};

// One level of the "levels" sheet.
struct LevelConfig {
    // The quest panel has three slots.
    static constexpr int kMaxQuests = 3;
    static constexpr int kColourCount = 4;
    static constexpr int kMaxFigureKinds = 4;

    // 0-based; the sheet counts from 1.
    int number = 0;
    // 0 makes a time level.
    int moves = 0;
    // Seconds.
    float time = 0.0f;
    // One fixed colour (1..4) per colour quest, then 0 for each colour drawn
    // when the level starts, "chips" entries in all.
    std::vector<int> chipColours;
    // In column order: AA, A1..A4, FF, F1..F4, BB, B1..B4, S1, C1.
    std::vector<LevelQuest> quests;
    // Figure kinds (1..4) that exist in this level.
    int figureKinds[kMaxFigureKinds] = {};
    int figureCount = 0;

    // The level as the player knows it, its cluster and its place in the
    // cluster counted from 1: "2-6" for the 0-based level 25. A negative
    // level has no place and is given as it stands.
    static std::wstring Label(int level);
    // The level as the log and the tools name it: its number counted from 1,
    // then its label: "26 (2-6)" for the 0-based level 25, which a message
    // reads as "level 26 (2-6)". A negative level is given as it stands.
    static std::wstring NumberAndLabel(int level);
    // A level the table does not hold by its number alone: its label would
    // name a cluster or a place that does not exist.
    static std::wstring Number(int level);

    void Clear();
    // Fills the row from the record. A missing "num", "moves", "time" or
    // "chips", a num outside 1..10000, chips outside 1..4, a quest amount
    // below 1 or more than three quests fail, logged with the row.
    // recordIndex (0-based) names the row in the log.
    QNResultEnum Read(const data::GameDataRecord& record, int recordIndex);

    bool HasQuest(int kind) const;
    // Ignored once four kinds are there.
    void AddFigureKind(int kind);

    // The board's colours: the fixed ones in order, then a free colour drawn
    // from the engine's random sequence for each 0. Fails for a level without
    // colours (a gap in the table), whose board could not draw a chip.
    QNResultEnum GetChipColours(std::vector<int>* out) const;
};
