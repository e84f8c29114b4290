// "data/en_lang.xml": every text the game shows, in English. Section
// "Window" holds the caption, section "GUI" the rest; the level
// descriptions are written from the levels' own quests and limits, and the
// upgrade descriptions from the upgrades' values.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Game/Play/hud/ShapePanel.h"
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

// A list of numbers as the text names them: "4", "4 and 3", "6, 4 and 3".
std::string Listed(const std::vector<int>& numbers) {
    std::vector<std::string> parts;
    for (int n : numbers) parts.push_back(std::to_string(n));
    return Joined(parts);
}

// What a chained bonus does with the list of its blasts: the first on the
// bonus itself, counted besides its own cell, the others on random chips,
// their centres counted. A lightning's blasts are crosses, a bomb's the
// nearest cells round its centre.
std::string Times(std::size_t n) { return n == 1 ? "once" : n == 2 ? "twice" : std::to_string(n) + " times"; }

std::string Chain(const std::vector<int>& blasts, bool crosses) {
    const std::string first = std::to_string(blasts[0]);
    std::string text =
        std::string(crosses ? "A chain lightning" : "A chain bomb") + " goes off " + Times(blasts.size()) + ": " +
        (crosses ? "a cross of its own cell and " + first + " more" : "its own cell and the " + first + " nearest");
    const std::vector<int> rest(blasts.begin() + 1, blasts.end());
    if (rest.empty()) return text + ".";
    const bool one = rest.size() == 1;
    if (crosses)
        return text + ", then " + (one ? "a cross of " : "crosses of ") + Listed(rest) + " cells on " +
               (one ? "a random chip." : "random chips.");
    return text + ", then " + Listed(rest) + " cells round " + (one ? "a random chip." : "random chips.");
}

// The next level's chain, shorter: the same order, numbers only.
std::string ChainNext(const std::vector<int>& blasts, bool crosses) {
    const std::vector<int> rest(blasts.begin() + 1, blasts.end());
    return Times(blasts.size()) + ", its own cell and " + (crosses ? "" : "the ") + std::to_string(blasts[0]) +
           (crosses ? " more" : " nearest") + (rest.empty() ? "." : ", then " + Listed(rest) + " cells.");
}

// "first" to "sixth".
std::string Ordinal(int n) {
    static const char* const words[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    return words[n - 1];
}

// What a lightning of the value clears, as the shop says it of the level
// owned and the lightning lesson of the first.
std::string LightningReach(const std::string& value) {
    return "A lightning clears its own cell and " + value + " more in a cross.";
}

// Titles, and for each level of an upgrade (level 0 is the start) what the
// player has and what the next level gives, with the numbers of the
// upgrades sheet in the board's own terms: the shop shows the text of the
// level owned, and a player should know what crystals buy before spending
// them. At level 5 the text says what the top level gives and no more: the
// price label under it says the upgrade is full.
void AddUpgrades(Texts& texts) {
    const char* const titles[] = {"Extra Time",   "Lightning", "Chain Lightning", "Bomb", "Chain Bomb",
                                  "Slot Machine", "Luck"};
    for (int k = 0; k < 7; ++k) texts.push_back({"LevelSelectBonusTitle" + std::to_string(k), titles[k]});
    auto value = [](const char* row, int level) { return Numbers(UpgradeValues(row).at(level)); };
    auto number = [&](const char* row, int level) { return std::to_string(value(row, level)[0]); };
    // What the next level gives stands on a line of its own.
    for (int level = 0; level < 6; ++level) {
        const std::string l = "_" + std::to_string(level);
        const int next = level + 1;
        auto then = [&](const std::string& what) { return level < 5 ? "\\nNext level: " + what : std::string(); };
        const int seconds = value("time_val", level)[0], moves = value("time_moves", level)[0];
        texts.push_back({"LevelSelectBonus0" + l,
                         (seconds == 0 && moves == 0
                              ? std::string("Levels start with no extra time or moves.")
                              : "Timed levels start with " + std::to_string(seconds) +
                                    " more seconds, move levels with " + Plural(moves, "more move.", "more moves.")) +
                             then(level < 5 ? number("time_val", next) + " more seconds, " +
                                                  Plural(value("time_moves", next)[0], "more move.", "more moves.")
                                            : "")});
        texts.push_back({"LevelSelectBonus1" + l,
                         LightningReach(number("lightning_val", level)) +
                             then(level < 5 ? "its own cell and " + number("lightning_val", next) + " more." : "")});
        texts.push_back({"LevelSelectBonus2" + l,
                         Chain(value("chained_lightning_val", level), true) +
                             then(level < 5 ? ChainNext(value("chained_lightning_val", next), true) : "")});
        texts.push_back({"LevelSelectBonus3" + l,
                         "A bomb clears its own cell and the " + number("bomb_val", level) + " nearest around it." +
                             then(level < 5 ? "the " + number("bomb_val", next) + " nearest." : "")});
        texts.push_back(
            {"LevelSelectBonus4" + l, Chain(value("chained_bomb_val", level), false) +
                                          then(level < 5 ? ChainNext(value("chained_bomb_val", next), false) : "")});
        texts.push_back(
            {"LevelSelectBonus5" + l, "The slot machine spins when each of its cells holds " +
                                          number("slot_machine_val", level) + " chips of its colour." +
                                          then(level < 5 ? number("slot_machine_val", next) + " chips." : "")});
        // The luck upgrade's value is kept with the player and nothing in
        // play reads it; the shop shows the same charm at every level, its
        // level in the dots: the text says so, names no value and promises
        // no other charm.
        texts.push_back(
            {"LevelSelectBonus6" + l, "A charm just for show: it changes nothing in play. The dots show its level." +
                                          then(level == 0 ? "its first dot." : "one more dot.")});
    }
}

// The lessons, each on the level that brings what it shows: 1 the paths,
// 2 a quest and the moves, 5 the first figure, its panel and its bonus,
// 6 setting bonus chips off, 15 the first quest to set off bonus chips,
// 16 the shop's upgrades.
void AddLessons(Texts& texts) {
    static_assert(kFiguresPerBonus >= 1 && kFiguresPerBonus <= 6, "the figure lesson names the last square in words");
    const Texts lessons = {
        {"TutorialDescription_1_1", "Drag across three or more chips of one colour to collect them."},
        {"TutorialDescription_1_2", "Longer paths collect more chips. Release to collect."},
        {"TutorialDescription_2", "Collect the chips your quest asks for before the moves on the bar run out."},
        // An L lights one square of its panel as it is collected; the
        // panel's last square gives the chain lightning, on the last chip
        // of that path.
        {"TutorialDescription_5", "Each L-shape fills one square of its panel below; the " + Ordinal(kFiguresPerBonus) +
                                      " turns its path's last chip into a chain lightning."},
        {"TutorialDescription_6_1", "A bonus chip fits a path of any colour: drag through it to set it off."},
        // A line fills one square of its panel; the lightning comes with
        // the fourth, and clears what a new player's lightning clears.
        {"TutorialDescription_6_2", LightningReach(UpgradeValues("lightning_val").at(0)) +
                                        " Each line fills one square of its panel; a full panel gives one."},
        {"TutorialDescription_15_1", "This quest asks you to set off chain lightnings: fill the L-shape's panel."},
        {"TutorialDescription_15_2", "A chain lightning clears its cross, then strikes again on a random chip."},
        {"TutorialDescription_16", "Stars earn crystals. In the shop they buy upgrades, such as a longer lightning."},
    };
    texts.insert(texts.end(), lessons.begin(), lessons.end());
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
    AddLessons(texts);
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
