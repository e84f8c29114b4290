#pragma once

#include <string>
#include <vector>

namespace tools {

// One row of the "levels" sheet as the generator designs it.
struct LevelRow {
    struct Quest {
        std::string column;  // "AA", "A1".."A4", "FF", "F1".."F4", "BB", "B1".."B4", "S1", "C1"
        int amount = 0;
    };
    int num = 0;    // 1-based
    int moves = 0;  // 0 for a time level
    int time = 0;   // seconds of a time level; 0 for a moves level
    int chips = 0;
    std::vector<Quest> quests;
};

// The rules the levels are designed by, for the generator and its tests.
struct LevelRules {
    static constexpr int kClusters = 8;
    static constexpr int kLevelsPerCluster = 20;
    static constexpr int kLevels = kClusters * kLevelsPerCluster;
    // A move is worth this many seconds of a time level's limit: the moment
    // a player takes to choose and drag a path plus the second or so the
    // board's chips take to fall. Priced higher, a time level gives more
    // moves than a moves level of its difficulty and turns out the easier.
    static constexpr int kSecondsPerMove = 3;

    // The 0-based levels that open with a tutorial: the timer runs under a
    // tutorial, so they are moves levels.
    static bool IsTutorial(int level);
    // The most a quest of the column may ask for each move of the limit (a
    // time level counts its seconds / kSecondsPerMove).
    static double MaxPerMove(const std::string& column);
    // The 0-based level that first asks for the column's quests.
    static int IntroducedAt(const std::string& column);
    // The figure quest ("F1".."F4") that makes the bonus a "B" column asks
    // for; "FF" and "BB" need any figure, given as "F".
    static std::string NeededFigure(const std::string& column);
    // Every quest column, in the sheet's order.
    static const std::vector<std::string>& Columns();
};

// The 160 levels: difficulty rises within each cluster of 20 and from one
// cluster to the next; every quest kind comes in at its level and keeps
// coming back in each later cluster. The same rows on every run.
std::vector<LevelRow> GenerateLevels();

}  // namespace tools
