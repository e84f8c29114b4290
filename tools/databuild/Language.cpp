// "data/en_lang.xml": every text the game shows, in English. Section
// "Window" holds the caption, section "GUI" the rest; the level
// descriptions are written from the levels' own quests and limits, and the
// upgrade descriptions from the upgrades' values.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/databuild/DataFile.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/LevelGenerator.h"

namespace tools {

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string QuestText(const LevelRow::Quest& quest) {
    const int n = quest.amount;
    const std::string& c = quest.column;
    static const char* const colours[] = {"red", "blue", "green", "yellow"};
    static const char* const figures[][2] = {
        {"L-shape", "L-shapes"}, {"line", "lines"}, {"zigzag", "zigzags"}, {"square", "squares"}};
    static const char* const bonuses[][2] = {{"bomb", "bombs"},
                                             {"lightning", "lightnings"},
                                             {"chain bomb", "chain bombs"},
                                             {"chain lightning", "chain lightnings"}};
    if (c == "AA") return "collect " + Plural(n, "chip", "chips");
    if (c.size() == 2 && c[0] == 'A')
        return "collect " + std::to_string(n) + " " + colours[c[1] - '1'] + (n == 1 ? " chip" : " chips");
    if (c == "FF") return "draw " + Plural(n, "figure", "figures");
    if (c.size() == 2 && c[0] == 'F') return "draw " + Plural(n, figures[c[1] - '1'][0], figures[c[1] - '1'][1]);
    if (c == "BB") return "set off " + Plural(n, "bonus chip", "bonus chips");
    if (c.size() == 2 && c[0] == 'B') return "set off " + Plural(n, bonuses[c[1] - '1'][0], bonuses[c[1] - '1'][1]);
    if (c == "S1") return "score " + std::to_string(n) + " points";
    if (c == "C1") return "win the slot machine " + (n == 1 ? std::string("once") : std::to_string(n) + " times");
    return "play";
}

std::string LevelText(const LevelRow& row) {
    std::vector<std::string> quests;
    for (const LevelRow::Quest& quest : row.quests) quests.push_back(QuestText(quest));
    std::string text = Joined(quests);
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    // The limit stands on the bar, which upgrades and the slot machine
    // change: the text names only its kind.
    text += row.moves > 0 ? " before the moves run out." : " before the time runs out.";
    return text;
}

// The numbers of a list value such as "8;6;4".
std::vector<int> Numbers(const std::string& list) {
    std::vector<int> numbers;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t end = std::min(list.find(';', from), list.size());
        numbers.push_back(std::atoi(list.substr(from, end - from).c_str()));
        from = end + 1;
    }
    return numbers;
}

// A chained bonus's blasts: the first on the bonus, counted besides its own
// cell, the others on random chips, their centres counted.
std::string Blasts(const std::vector<int>& blasts, const std::string& what, const std::string& around) {
    std::string text = std::to_string(blasts.size()) + " " + what + ": " + std::to_string(blasts[0] + 1) + " cells " +
                       around + " itself";
    if (blasts.size() == 1) return text + ".";
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < blasts.size(); ++i) rest.push_back(std::to_string(blasts[i]));
    return text + ", then " + Joined(rest) + " " + around + (rest.size() == 1 ? " a random chip." : " random chips.");
}

// Titles, and what each level of an upgrade gives (level 0 is the start),
// with the numbers of the upgrades sheet: what the player gets, in the
// board's own terms.
void AddUpgrades(Texts& texts) {
    const char* const titles[] = {"Extra Time",   "Lightning", "Chain Lightning", "Bomb", "Chain Bomb",
                                  "Slot Machine", "Luck"};
    for (int k = 0; k < 7; ++k) texts.push_back({"LevelSelectBonusTitle" + std::to_string(k), titles[k]});
    auto value = [](const char* row, int level) { return Numbers(UpgradeValues(row).at(level)); };
    for (int level = 0; level < 6; ++level) {
        const std::string l = "_" + std::to_string(level);
        texts.push_back({"LevelSelectBonus0" + l,
                         level == 0 ? "Buy it to start every level with extra time or moves."
                                    : "Timed levels start with " + std::to_string(value("time_val", level)[0]) +
                                          " more seconds, move levels with " +
                                          Plural(value("time_moves", level)[0], "more move.", "more moves.")});
        texts.push_back({"LevelSelectBonus1" + l, "A lightning clears its own cell and " +
                                                      std::to_string(value("lightning_val", level)[0]) +
                                                      " more in a cross around it."});
        texts.push_back({"LevelSelectBonus2" + l, "A chain lightning strikes " +
                                                      Blasts(value("chained_lightning_val", level), "crosses", "on")});
        texts.push_back({"LevelSelectBonus3" + l, "A bomb clears its own cell and the " +
                                                      std::to_string(value("bomb_val", level)[0]) +
                                                      " nearest cells around it."});
        texts.push_back({"LevelSelectBonus4" + l,
                         "A chain bomb sets off " + Blasts(value("chained_bomb_val", level), "blasts", "round")});
        texts.push_back({"LevelSelectBonus5" + l, "The slot machine spins when each of its cells holds " +
                                                      std::to_string(value("slot_machine_val", level)[0]) +
                                                      " chips of its colour."});
        // The luck upgrade's value is kept with the player and nothing in
        // play reads it: the text promises nothing.
        texts.push_back({"LevelSelectBonus6" + l, level == 0 ? "A lucky charm to collect, just for show."
                                                             : "Your lucky charm shines brighter, just for show."});
    }
}

Texts GuiTexts() {
    Texts texts = {
        {"Guest", "Guest"},
        {"ExitTitle", "Leave Quenzar?"},
        {"ExitText", "Your progress is saved.\\nCome back soon!"},
        {"MenuPlay", "Play"},
        {"MenuProfiles", "Players"},
        {"MenuOptions", "Options"},
        {"MenuExit", "Exit"},
        {"LevelTitle", "Level"},
        {"LevelQuests", "Quests"},
        {"WinnerTitle", "Well done!"},
        {"LoserTitle", "Try again!"},
        {"SummaryGemsLabel", "Crystals"},
        {"SummaryScoreLabel", "Score"},
        {"SummaryQuestComplete", "Quests"},
        {"LevelSelectMainMenu", "Menu"},
        {"LevelSelectUpgrades", "Upgrades"},
        {"LevelSelectLock", "Earn more stars to open"},
        {"ProfilesTitle", "Players"},
        {"EmptyProfile", "Empty"},
        {"TypeName", "Type; Backspace deletes; tick saves"},
        {"RemoveProfile", "Remove this player?"},
        {"TutorialTitle", "How to play"},
        {"TutorialSteps", "Lesson"},
        {"TutorialDescription_1_1", "Drag across three or more chips of one colour to collect them."},
        {"TutorialDescription_1_2", "Longer paths collect more chips. Release to collect."},
        {"TutorialDescription_2", "Finish every quest before the moves run out."},
        {"TutorialDescription_5", "Trace a figure with your path to fill its panel below."},
        {"TutorialDescription_6_1", "A full figure panel turns a chip into a bonus."},
        {"TutorialDescription_6_2", "Add a bonus chip to a path to set it off."},
        {"TutorialDescription_15_1", "Each chip you collect fills the slot machine's cell of its colour."},
        {"TutorialDescription_15_2", "Full cells spin the reels for time, moves, points and crystals."},
        {"TutorialDescription_16", "Crystals buy upgrades in the shop between levels."},
        // The page the upgrade shop shows the first time it opens.
        {"TutorialDescription_bonus", "Drag the strip to choose an upgrade, then press plus to buy it."},
        {"PlayerCoinsText", "Your crystals"},
        {"BonusPriceText", "Price"},
        {"FullBonusPriceText", "Fully upgraded"},
        {"OptionsTitle", "Options"},
        {"OptionsSounds", "Sound and music"},
        {"OptionsWindowType", "Display"},
        {"OptionsWindowMain", "Window"},
        {"OptionsWindowAdd", "on the desktop"},
        {"OptionsFullscreen", "Full screen"},
        {"Restart", "Restart"},
        {"MainMenu", "Main menu"},
        {"Resume", "Resume"},
        {"Pause", "Paused"},
        {"PauseHint", "Click anywhere to go on"},
        {"InGameMenu", "Menu"},
        {"StartText", "Go!"},
        {"QuestsDone", "Quests done!"},
        {"ShuffleMessage", "No moves left - shuffling!"},
        {"TimeGone", "Time's up!"},
        {"MovesGone", "Out of moves!"},
        {"OnlyText", "Only"},
        {"BuyThisSlot", "Add a fifth reel"},
        {"SlotNoGems", "You need more crystals for the fifth reel."},
        {"SlotWithGems", "A fifth reel brings bigger prizes."},
    };
    // The chapters are named after their landscapes, as their backgrounds
    // and the level map's pictures show them.
    static const char* const clusters[] = {"Meadow",     "Beach",  "Forest",     "Desert",
                                           "Snowfields", "Canyon", "Night City", "Space"};
    for (int c = 0; c < 8; ++c) texts.push_back({"LevelSelectChapter" + std::to_string(c + 1), clusters[c]});
    for (int n = 1; n <= 20; ++n) texts.push_back({"LevelSelectLevel" + std::to_string(n), std::to_string(n)});
    const std::vector<LevelRow> levels = GenerateLevels();
    for (const LevelRow& row : levels) {
        const int c = (row.num - 1) / LevelRules::kLevelsPerCluster + 1;
        const int n = (row.num - 1) % LevelRules::kLevelsPerCluster + 1;
        texts.push_back({"Level_" + std::to_string(c) + "_" + std::to_string(n) + "_Description", LevelText(row)});
    }
    AddUpgrades(texts);
    return texts;
}

}  // namespace

QNResultEnum BuildLanguage(const std::string& data, std::string& error) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Lang>\n  <Window>\n";
    xml += "    <T id=\"Caption\">Quenzar</T>\n  </Window>\n  <GUI>\n";
    for (const auto& [key, text] : GuiTexts()) xml += "    <T id=\"" + key + "\">" + Escaped(text) + "</T>\n";
    xml += "  </GUI>\n</Lang>\n";
    return WriteDataFile(data + "/en_lang.xml", xml, error);
}

}  // namespace tools
