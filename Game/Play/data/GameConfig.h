#pragma once

#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Game/Play/data/LevelConfig.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/data/UpgradesTable.h"

namespace tinyxml2 {
class XMLDocument;
}

class GameProfile;

// The game's read-only configuration: the level table, the upgrades, the slot
// prizes and the stars that open the next cluster. Loaded once at start-up.
class GameConfig : base::NoCopy {
public:
    static constexpr int kDefaultStarsToUnlock = 35;
    static constexpr int kSlotReelPrice = 5;

    GameConfig();
    ~GameConfig();

    // Reads the three sheets of "data/levels.xml" and the unlock threshold
    // from the game's "data/game.xml" document: its root's "Zorvek" element,
    // attribute "stars_count_to_unlock_cluster". The first failure is
    // returned (logged where it happens); what was read before stays. A
    // document without a root is a file that is missing or unreadable, or
    // (with its error set) one that did not parse, logged by its reader.
    QNResultEnum Load(const tinyxml2::XMLDocument& gameXml);

    // Stores a level's new stars when they beat the player's best and returns
    // the crystals they earn: 5, 10 and 15 for the first, second and third
    // star. 0, and nothing stored, otherwise.
    int RecordLevelStars(GameProfile& profile, int level, int stars) const;
    // The price of the extra slot reel, in crystals.
    int GetSlotReelPrice(int level) const;
    // Gives figureKind to every level from the first one with a quest of
    // questKind to the last.
    void EnableFigureForQuest(int figureKind, int questKind);

    // The 0-based level's row; null for a level the table lacks. The one
    // check a level number gets, wherever it comes from (a button, the
    // summary's next level, an edited file).
    const LevelConfig* FindLevel(int level) const;

    // Indexed by the 0-based level number.
    std::vector<LevelConfig> levels;
    UpgradesTable upgrades;
    SlotRewards slotRewards;
    int starsToUnlock = kDefaultStarsToUnlock;

private:
    QNResultEnum LoadLevels(data::GameData& book);
};
