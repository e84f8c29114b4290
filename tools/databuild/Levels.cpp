// "data/levels.xml": the game-data book with the sheets "levels" (the 160
// levels of the generator), "upgrades" (prices and values of the seven
// upgrades) and "slotmachine" (the slot machine's prizes).
#include <string>
#include <vector>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/LevelGenerator.h"

namespace tools {

namespace {

// A row of six levels: base, then up1..up5.
struct UpgradeRow {
    const char* name;
    const char* values[6];
};

// Prices climb faster than the crystals of a cluster (5, 10 and 15 per
// level's stars) so the top levels take a few clusters to afford. Bomb
// and lightning values count cells besides the bonus's own; the chained
// lists name each blast's size; a bomb of 14 reaches the eighth ring, the
// last blast effect ("blow_09"). The slot machine's value is the chips a
// colour cell holds: fewer fill it sooner.
const UpgradeRow kUpgrades[] = {
    {"time_cost", {"0", "10", "25", "45", "70", "100"}},
    {"time_val", {"0", "5", "10", "15", "20", "30"}},
    {"time_moves", {"0", "1", "2", "3", "4", "5"}},
    {"lightning_cost", {"0", "10", "25", "45", "70", "100"}},
    {"lightning_val", {"4", "6", "8", "10", "12", "14"}},
    {"chained_lightning_cost", {"0", "15", "30", "50", "75", "110"}},
    {"chained_lightning_val", {"4;4", "6;4", "6;4;4", "8;6;4", "8;6;6;4", "10;8;6;4"}},
    {"bomb_cost", {"0", "10", "25", "45", "70", "100"}},
    {"bomb_val", {"4", "6", "8", "10", "12", "14"}},
    {"chained_bomb_cost", {"0", "15", "30", "50", "75", "110"}},
    {"chained_bomb_val", {"3;2", "4;3", "4;3;2", "6;4;3", "6;4;4;3", "8;6;4;3"}},
    {"slot_machine_cost", {"0", "15", "30", "50", "75", "110"}},
    {"slot_machine_val", {"12", "11", "10", "9", "8", "7"}},
    {"luck_cost", {"0", "10", "25", "45", "70", "100"}},
    {"luck_val", {"0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
};

// What one to five reels showing the prize pay: seconds, moves, quest
// progress, luck points, points and crystals.
struct PrizeRow {
    const char* name;
    int eq[5];
};
const PrizeRow kPrizes[] = {
    {"time", {3, 6, 10, 15, 25}},
    {"moves", {1, 2, 3, 4, 6}},
    {"luck", {1, 2, 3, 5, 8}},
    {"luck_score", {50, 100, 200, 400, 800}},
    {"score", {100, 250, 500, 1000, 2500}},
    {"crystall", {1, 2, 3, 5, 10}},
};

}  // namespace

std::vector<std::string> UpgradeValues(const std::string& row) {
    for (const UpgradeRow& upgrade : kUpgrades) {
        if (row == upgrade.name) return std::vector<std::string>(upgrade.values, upgrade.values + 6);
    }
    return {};
}

QNResultEnum BuildLevels(const std::string& data, std::string& error) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data>\n  <DataSheet id=\"levels\">\n";
    for (const LevelRow& row : GenerateLevels()) {
        xml += "    <Element num=\"" + std::to_string(row.num) + "\" moves=\"" + std::to_string(row.moves) +
               "\" time=\"" + std::to_string(row.time) + "\" chips=\"" + std::to_string(row.chips) + "\"";
        for (const LevelRow::Quest& quest : row.quests) {
            xml += " " + quest.column + "=\"" + std::to_string(quest.amount) + "\"";
        }
        xml += "/>\n";
    }
    xml += "  </DataSheet>\n  <DataSheet id=\"upgrades\">\n";
    for (const UpgradeRow& row : kUpgrades) {
        xml += std::string("    <Element name=\"") + row.name + "\" base=\"" + row.values[0] + "\"";
        for (int level = 1; level < 6; ++level) {
            xml += " up" + std::to_string(level) + "=\"" + row.values[level] + "\"";
        }
        xml += "/>\n";
    }
    xml += "  </DataSheet>\n  <DataSheet id=\"slotmachine\">\n";
    for (const PrizeRow& row : kPrizes) {
        xml += std::string("    <Element name=\"") + row.name + "\"";
        for (int n = 0; n < 5; ++n) xml += " eq" + std::to_string(n + 1) + "=\"" + std::to_string(row.eq[n]) + "\"";
        xml += "/>\n";
    }
    xml += "  </DataSheet>\n</Data>\n";
    return WriteDataFile(data + "/levels.xml", xml, error);
}

}  // namespace tools
