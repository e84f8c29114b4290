#pragma once

#include <string>
#include <vector>

#include "Game/Play/data/GameProfile.h"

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
    // The game's clusters: the map, the profile and the texts count them so.
    static constexpr int kClusters = GameProfile::kClusterCount;
    static constexpr int kLevelsPerCluster = GameProfile::kClusterSize;
    static constexpr int kLevels = kClusters * kLevelsPerCluster;
    // The first levels, those of the tutorials, stay gentle.
    static constexpr int kGentleLevels = 10;
    // A move is worth this many seconds of a time level's limit: the moment
    // a player who is not in a hurry takes to choose and drag a path, plus
    // the second or so the board's chips take to fall. A quicker player has
    // moves to spare against the clock.
    static constexpr double kSecondsPerMove = 3.5;
    // A time level's limit for a budget of moves: kSecondsPerMove each, in
    // steps of five seconds.
    static int TimeLimit(double moves);
    // The moves a level's limit stands for: its moves, or its seconds
    // counted at kSecondsPerMove.
    static double Budget(int limit, bool timed);

    // The 0-based levels that open with a tutorial: the timer runs under a
    // tutorial, so they are moves levels.
    static bool IsTutorial(int level);
    // What a player who plays for the column's quest alone collects of it
    // in a move, on a board of the chips' colours: quests are sized by it
    // (a time level counts its seconds / kSecondsPerMove as moves).
    static double PerMove(const std::string& column, int chips);
    // What the simulated expert collects of the column's quest in a move
    // when it plays for it alone, on a board of the chips' colours: the
    // amount it reaches in half its games. A time level counts its seconds /
    // kSecondsPerMove as moves, of which the expert, quicker than that pace,
    // makes ExpertMovesPerTimedMove each.
    static double Reach(const std::string& column, int chips, bool timed);
    // More on four colours, where fewer chains fall after a move to hold
    // the clock.
    static double ExpertMovesPerTimedMove(int chips);
    // The 0-based level that first asks for the column's quests.
    static int IntroducedAt(const std::string& column);
    // The figure quest ("F1".."F4") that makes the bonus a "B" column asks
    // for; "FF" and "BB" need any figure, given as "F".
    static std::string NeededFigure(const std::string& column);
    // Every quest column, in the sheet's order.
    static const std::vector<std::string>& Columns();
    // The share of a cluster's levels against the clock, and with four
    // colours; both rise from one cluster to the next.
    static double TimeShare(int cluster);
    static double FourColourShare(int cluster);
    // What the 0-based level's lead quest and each of its side quests ask
    // for, as a share of what a player who played for that quest alone
    // would collect within the limit.
    static double LeadShare(int level);
    static double SideShare(int level);
    // A kind the expert makes fewer than one of a move (figures of the rarer
    // shapes, bonuses, the slot machine's wins): at the side share, its side
    // quest would round to one from the middle clusters on. Such a side quest
    // asks at least this share of the expert's reach within the limit, which
    // rises by cluster, steepest at the end, so late side quests of bonuses
    // grow as the lead does.
    static bool IsFew(const std::string& column);
    static constexpr double kFewSideReach = 0.3;
    static double FewSideReachShare(int level);
    // The lead quest's ask as a share of the expert's reach (Reach): never
    // above the level's cap less a part (the weight) of what the side
    // quests that compete with it for paths (colour beside colour, figures
    // and bonuses beside figures and bonuses, but for any figure, any bonus,
    // and a bonus beside the figure that makes it) ask, nor above what those
    // sides leave of the quests' cap, each side counted as its ask's share
    // of its own reach; and in the last cluster, where the lead share climbs
    // steepest, at least the floor: the cap itself. The cap is the last
    // cluster's, a little above the reach (what the expert collects in about
    // half its games beside side quests that do not compete), as the leads
    // beside competing sides come out easier; before it, lower, so a third
    // star there is the rule.
    static constexpr double kLeadReachCap = 1.02;
    static constexpr double kEarlyLeadReachCap = 0.9;
    static constexpr double kCompetingSideWeight = 0.5;
    static constexpr double kQuestsReachCap = 1.2;
    static constexpr int kReachFloorFrom = (kClusters - 1) * kLevelsPerCluster;
    static double LeadReachCap(int level);
    static double LeadReachFloor(int level);
    // Two levels of a cluster play as one when the same kind leads both, the
    // smaller lead asks at least this share of the larger, and they ask one
    // more kind in common; from the second cluster on, the later one is
    // drawn again.
    static constexpr double kNearCopyLeadShare = 0.8;
    static constexpr int kNearCopiesFrom = kLevelsPerCluster;
};

// The 160 levels: difficulty rises within each cluster of 20 and from one
// cluster to the next; every quest kind comes in at its level and keeps
// coming back in each later cluster. The same rows on every run.
std::vector<LevelRow> GenerateLevels();

}  // namespace tools
