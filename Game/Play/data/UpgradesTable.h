#pragma once

#include <string>
#include <vector>

#include "Core/Base/Result.h"

namespace data {
class GameData;
}

class GameProfile;

// What the player can buy with crystals. Not the bonus types: those number
// bomb, lightning, chain bomb and chain lightning differently.
enum UpgradeKind : int {
    UPGRADE_TIME = 0,
    UPGRADE_LIGHTNING = 1,
    UPGRADE_CHAINED_LIGHTNING = 2,
    UPGRADE_BOMB = 3,
    UPGRADE_CHAINED_BOMB = 4,
    UPGRADE_SLOT_MACHINE = 5,
    UPGRADE_LUCK = 6,
};

constexpr int kUpgradeKindCount = 7;
// Level 0 is what the player has before buying anything; 5 is the top.
constexpr int kUpgradeLevelCount = 6;
constexpr int kUpgradeMaxLevel = kUpgradeLevelCount - 1;

// One kind's block: the price and the value of each level. Which values a
// kind uses depends on it: time has seconds (floats) and moves (ints);
// lightning, bomb and slot machine have ints (cells besides the bonus's own,
// and a slot cell's capacity); the chained kinds have one list of blast sizes
// per level; luck has floats.
struct UpgradeInfo {
    int kind = 0;
    int prices[kUpgradeLevelCount] = {};
    int ints[kUpgradeLevelCount] = {};
    float floats[kUpgradeLevelCount] = {};
    std::vector<int> lists[kUpgradeLevelCount];

    // A level outside 0..5 is a caller's fault; it is clamped rather than read
    // past the rows.
    int GetPrice(int level) const;
    int GetInt(int level) const;
    float GetFloat(int level) const;
    const std::vector<int>& GetList(int level) const;
    // What the shop asks for the level after the current one (0..4).
    int GetNextPrice(int currentLevel) const { return GetPrice(currentLevel + 1); }
    // A copy of the blast list at the player's level of this kind.
    std::vector<int> GetCurrentValue(const GameProfile& profile) const;
};

// The prices and values of the seven upgrades, from the "upgrades" sheet.
class UpgradesTable {
public:
    // Blast sizes stay within what the blast effects cover.
    static constexpr int kMaxBlastSize = 44;

    UpgradesTable();

    // Reads the sheet "upgrades" of the book: every one of its fifteen rows
    // with "base" and "up1".."up5". A missing sheet, row or column, or a blast
    // size outside 1..44, fails (logged); rows read before keep their values.
    QNResultEnum Load(data::GameData& book);

    const UpgradeInfo& Get(int kind) const;

    // Cuts at every ";" (an empty piece too) and reads each piece as atoi
    // does: "1;;2;" gives 1, 0, 2, 0.
    static std::vector<int> SplitList(const std::wstring& text);

private:
    UpgradeInfo mKinds[kUpgradeKindCount];
};
