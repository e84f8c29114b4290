// The built language file's texts as a player reads them, beside the
// sheets of the built levels file they speak of.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "BuiltDataSet.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/hud/ShapePanel.h"
#include "tools/databuild/DataSet.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const std::string game = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(game.empty()) << error;
        ASSERT_EQ(document.LoadFile((game + "data/en_lang.xml").c_str()), tinyxml2::XML_SUCCESS);
        gui =
            document.FirstChildElement("Lang") ? document.FirstChildElement("Lang")->FirstChildElement("GUI") : nullptr;
        ASSERT_NE(gui, nullptr);
    }
    std::string Text(const std::string& id) const {
        for (const tinyxml2::XMLElement* t = gui->FirstChildElement("T"); t; t = t->NextSiblingElement("T"))
            if (id == t->Attribute("id")) return t->GetText() ? t->GetText() : "";
        ADD_FAILURE() << "no text " << id;
        return "";
    }

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* gui = nullptr;
};

// The bar shows the level's limit, which upgrades and the slot machine
// raise: a description that counted it would contradict the bar.
TEST_F(LanguageTest, LevelDescriptionsCountNoMovesOrSeconds) {
    const std::regex limit("[0-9]+ (move|moves|second|seconds)\\b");
    int descriptions = 0;
    for (const tinyxml2::XMLElement* t = gui->FirstChildElement("T"); t; t = t->NextSiblingElement("T")) {
        const std::string id = t->Attribute("id");
        if (id.rfind("Level_", 0) != 0 || id.find("_Description") == std::string::npos) continue;
        ++descriptions;
        const std::string text = t->GetText() ? t->GetText() : "";
        EXPECT_FALSE(std::regex_search(text, limit)) << id << ": " << text;
    }
    EXPECT_EQ(descriptions, 160);
}

// The tutorial's counter counts lessons (one per tutorial, whatever its
// pages), and the name prompt says what the entry does: typing adds,
// Backspace deletes one character (it never clears the name), the tick
// confirms.
TEST_F(LanguageTest, TheTutorialCounterCountsLessonsAndTheNamePromptSaysWhatItDoes) {
    EXPECT_EQ(Text("TutorialSteps"), "Lesson");
    const std::string prompt = Text("TypeName");
    for (const char* word : {"Type", "Backspace deletes", "tick"})
        EXPECT_NE(prompt.find(word), std::string::npos) << prompt << ": " << word;
    EXPECT_EQ(prompt.find("clear"), std::string::npos) << prompt;
}

// The summary shows its quest heading on every level's end and its loss
// title on every loss, whatever the count: neither may claim a result.
TEST_F(LanguageTest, TheSummarysWordsHoldWhateverTheResult) {
    const struct {
        const char* key;
        std::vector<std::string> claims;
    } cases[] = {{"SummaryQuestComplete", {"complete", "done"}}, {"LoserTitle", {"close", "almost", "nearly"}}};
    for (const auto& c : cases) {
        std::string text = Text(c.key);
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& claim : c.claims)
            EXPECT_EQ(text.find(claim), std::string::npos) << c.key << ": " << text;
    }
}

// The values of the upgrades sheet of the built levels file, by row name:
// the six levels' texts as the sheet holds them ("4", "6;4;4", "0.1").
std::map<std::string, std::vector<std::string>> UpgradeSheet(const std::string& game) {
    std::map<std::string, std::vector<std::string>> rows;
    tinyxml2::XMLDocument levels;
    if (levels.LoadFile((game + "data/levels.xml").c_str()) != tinyxml2::XML_SUCCESS) return rows;
    const tinyxml2::XMLElement* data = levels.FirstChildElement("Data");
    for (const tinyxml2::XMLElement* sheet = data ? data->FirstChildElement("DataSheet") : nullptr; sheet;
         sheet = sheet->NextSiblingElement("DataSheet")) {
        if (std::string(sheet->Attribute("id")) != "upgrades") continue;
        for (const tinyxml2::XMLElement* row = sheet->FirstChildElement("Element"); row;
             row = row->NextSiblingElement("Element")) {
            std::vector<std::string>& values = rows[row->Attribute("name")];
            for (const char* column : {"base", "up1", "up2", "up3", "up4", "up5"})
                values.push_back(row->Attribute(column) ? row->Attribute(column) : "");
        }
    }
    return rows;
}

// The numbers a text names, in order ("0.1" stays one number).
std::vector<std::string> NumbersIn(const std::string& text) {
    static const std::regex number("[0-9]+(\\.[0-9]+)?");
    std::vector<std::string> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(it->str());
    return numbers;
}

// Whether the text names every number of the sheet's value ("6;4;4") in
// order; nothing at all (0) may also be said as "no".
bool Names(const std::string& text, const std::string& value) {
    if (value == "0" && text.find(" no ") != std::string::npos) return true;
    std::vector<std::string> wanted;
    std::size_t from = 0;
    while (from <= value.size()) {
        const std::size_t end = std::min(value.find(';', from), value.size());
        wanted.push_back(value.substr(from, end - from));
        from = end + 1;
    }
    const std::vector<std::string> named = NumbersIn(text);
    std::size_t at = 0;
    for (const std::string& number : named)
        if (at < wanted.size() && number == wanted[at]) ++at;
    return at == wanted.size();
}

// The shop shows the text of the level the player owns: it says what that
// level gives and what the next one adds, with the sheet's own numbers, so
// a player knows what the crystals buy; at the top level the price label
// under it says the upgrade is full, and the text does not say it again.
// Luck's value changes nothing in play and the shop shows the same charm
// at every level, its level in the dots: its texts say so, name no number
// and promise no other charm. A sheet changed without its texts fails here.
TEST_F(LanguageTest, EachUpgradeTextNamesItsLevelsValueAndTheNextOnes) {
    std::string error;
    const std::map<std::string, std::vector<std::string>> sheet = UpgradeSheet(tools_test::BuiltGameFolder(&error));
    const struct {
        int kind;
        std::vector<const char*> rows;
    } kinds[] = {{0, {"time_val", "time_moves"}},
                 {1, {"lightning_val"}},
                 {2, {"chained_lightning_val"}},
                 {3, {"bomb_val"}},
                 {4, {"chained_bomb_val"}},
                 {5, {"slot_machine_val"}},
                 {6, {}}};
    const std::string nextLevel = "Next level:";
    for (const auto& k : kinds) {
        for (int level : {0, 4, 5}) {
            const std::string key = "LevelSelectBonus" + std::to_string(k.kind) + "_" + std::to_string(level);
            const std::string text = Text(key);
            SCOPED_TRACE(key + ": " + text);
            const std::size_t split = text.find(nextLevel);
            const std::string owned = text.substr(0, split);
            for (const char* row : k.rows) {
                ASSERT_EQ(sheet.count(row), 1u) << row;
                const std::vector<std::string>& values = sheet.at(row);
                ASSERT_EQ(values.size(), 6u) << row;
                EXPECT_TRUE(Names(owned, values[level])) << row << " at its level: " << values[level];
                if (level < 5) {
                    ASSERT_NE(split, std::string::npos) << "the next level is named";
                    EXPECT_TRUE(Names(text.substr(split + nextLevel.size()), values[level + 1]))
                        << row << " at the next level: " << values[level + 1];
                }
            }
            if (level == 5) {
                EXPECT_EQ(split, std::string::npos) << "no level after the top";
                std::string lower = text;
                for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                EXPECT_EQ(lower.find("full"), std::string::npos) << "the label says it: " << Text("FullBonusPriceText");
            }
        }
    }
    for (int level = 0; level <= 5; ++level) {
        const std::string text = Text("LevelSelectBonus6_" + std::to_string(level));
        EXPECT_TRUE(NumbersIn(text).empty()) << text << ": luck names no value";
        EXPECT_NE(text.find("nothing in play"), std::string::npos) << text;
        // The card shows one charm at every level, its level in the dots.
        std::string lower = text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(lower.find("dots"), std::string::npos) << text;
        for (const char* promise : {"brighter", "brightest", "first lucky charm", "no lucky charm"})
            EXPECT_EQ(lower.find(promise), std::string::npos) << text << ": " << promise;
    }
}

// A row of the levels sheet of the built levels file: its limit, its chip
// colours and the columns of its quests.
struct LevelSheetRow {
    int moves = 0, time = 0, chips = 0;
    std::vector<std::string> quests;
    bool Asks(const std::string& column) const {
        return std::find(quests.begin(), quests.end(), column) != quests.end();
    }
};

std::map<int, LevelSheetRow> LevelSheet(const std::string& game) {
    std::map<int, LevelSheetRow> rows;
    tinyxml2::XMLDocument levels;
    if (levels.LoadFile((game + "data/levels.xml").c_str()) != tinyxml2::XML_SUCCESS) return rows;
    const tinyxml2::XMLElement* data = levels.FirstChildElement("Data");
    for (const tinyxml2::XMLElement* sheet = data ? data->FirstChildElement("DataSheet") : nullptr; sheet;
         sheet = sheet->NextSiblingElement("DataSheet")) {
        if (std::string(sheet->Attribute("id")) != "levels") continue;
        for (const tinyxml2::XMLElement* row = sheet->FirstChildElement("Element"); row;
             row = row->NextSiblingElement("Element")) {
            LevelSheetRow& level = rows[row->IntAttribute("num")];
            level.moves = row->IntAttribute("moves");
            level.time = row->IntAttribute("time");
            level.chips = row->IntAttribute("chips");
            for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a; a = a->Next()) {
                const std::string name = a->Name();
                if (name != "num" && name != "moves" && name != "time" && name != "chips") level.quests.push_back(name);
            }
        }
    }
    return rows;
}

// Each lesson shows and says what its level has: every lesson's level is
// played in moves on three colours (the pictures show three colours and the
// moves on the bar, never a clock or the slot machine), and the level
// brings what its lesson explains. A level the generator changes under its
// lesson fails here, and so does a lesson that names what its level lacks.
TEST_F(LanguageTest, EachLessonSpeaksOfWhatItsLevelHas) {
    std::string error;
    const std::map<int, LevelSheetRow> levels = LevelSheet(tools_test::BuiltGameFolder(&error));
    const struct {
        int level;
        std::vector<const char*> keys;
        std::vector<std::vector<const char*>> asks;  // one column of each group
        std::vector<const char*> words;
    } lessons[] = {
        {1, {"TutorialDescription_1_1", "TutorialDescription_1_2"}, {{"AA"}}, {"colour"}},
        {2, {"TutorialDescription_2"}, {{"A1", "A2", "A3", "A4"}}, {"quest", "moves"}},
        // What one L does, and what its panel's last square gives.
        {5,
         {"TutorialDescription_5"},
         {{"F1"}},
         {"L-shape", "fills one square of its panel", "last chip", "chain lightning"}},
        // How far a lightning reaches, and that a line fills one square of
        // the panel whose fourth gives the lightning.
        {6,
         {"TutorialDescription_6_1", "TutorialDescription_6_2"},
         {{"F2"}},
         {"set it off", "line", "lightning", "its own cell and", "in a cross", "fills one square of its panel",
          "a full panel gives"}},
        {15, {"TutorialDescription_15_1", "TutorialDescription_15_2"}, {{"B4"}}, {"chain lightning", "L-shape"}},
        {16, {"TutorialDescription_16"}, {{"B2"}}, {"lightning", "shop"}},
    };
    for (const auto& lesson : lessons) {
        SCOPED_TRACE("level " + std::to_string(lesson.level));
        ASSERT_EQ(levels.count(lesson.level), 1u);
        const LevelSheetRow& row = levels.at(lesson.level);
        EXPECT_GT(row.moves, 0) << "a moves level";
        EXPECT_EQ(row.time, 0);
        EXPECT_EQ(row.chips, 3) << "three colours";
        for (const auto& group : lesson.asks) {
            bool asked = false;
            for (const char* column : group) asked = asked || row.Asks(column);
            EXPECT_TRUE(asked) << "the level asks for " << group.front();
        }
        std::string text;
        for (const char* key : lesson.keys) text += Text(key) + " ";
        for (const char* word : lesson.words) EXPECT_NE(text.find(word), std::string::npos) << text << ": " << word;
        for (const char* absent : {"time", "clock", "slot machine", "four colours"})
            EXPECT_EQ(text.find(absent), std::string::npos) << text << ": " << absent;
    }
}

// The lightning lesson tells and draws what a new player's lightning
// does: the shop's first level of "lightning_val", in the shop's words,
// and a picture whose cross takes that many cells besides its own, one
// step further each four, with chips left beyond every end.
TEST_F(LanguageTest, TheLightningLessonSaysAndDrawsTheShopsFirstLightning) {
    std::string error;
    const std::map<std::string, std::vector<std::string>> sheet = UpgradeSheet(tools_test::BuiltGameFolder(&error));
    ASSERT_EQ(sheet.count("lightning_val"), 1u);
    const std::string first = sheet.at("lightning_val").at(0);
    const std::string reach = "its own cell and " + first + " more in a cross";
    EXPECT_NE(Text("LevelSelectBonus1_0").find(reach), std::string::npos) << Text("LevelSelectBonus1_0");
    const std::string lesson = Text("TutorialDescription_6_2");
    EXPECT_NE(lesson.find(reach), std::string::npos) << lesson;
    EXPECT_EQ(NumbersIn(lesson), std::vector<std::string>{first}) << lesson << ": no other number";

    const tools::LessonLightning lightning = tools::TutorialLightning();
    const int cells = std::stoi(first);
    EXPECT_EQ(lightning.cells, cells);
    int drawn = 0;
    for (int arm : lightning.arms) {
        EXPECT_TRUE(arm == cells / 4 || arm == cells / 4 + 1) << arm;
        drawn += arm;
    }
    EXPECT_EQ(drawn, cells);
    EXPECT_GT(lightning.col - lightning.arms[2], 0) << "a chip left of the cross";
    EXPECT_LT(lightning.col + lightning.arms[0], lightning.cols - 1) << "a chip right of the cross";
    EXPECT_GT(lightning.row - lightning.arms[3], 0) << "a chip above the cross";
    EXPECT_LT(lightning.row + lightning.arms[1], lightning.rows - 1) << "a chip below the cross";
}

// The figure lesson tells and draws what the board does with an L-shape:
// one L lights one square of its panel, and the panel's last square (the
// board's count of figures a bonus takes) gives the L's bonus, a chain
// lightning, on the last chip of that L's path. The picture's path traces
// one L by the board's own figure table.
TEST_F(LanguageTest, TheFigureLessonSaysAndDrawsOneSquareAnLAndTheBonusOfTheLast) {
    static const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    ASSERT_LE(kFiguresPerBonus, 6);
    const std::string lesson = Text("TutorialDescription_5");
    for (const std::string& said :
         {std::string("Each L-shape fills one square of its panel"),
          "the " + std::string(ordinals[kFiguresPerBonus - 1]) + " turns its path's last chip into a chain lightning"})
        EXPECT_NE(lesson.find(said), std::string::npos) << lesson << ": " << said;
    EXPECT_EQ(FigureBonus(FIGURE_G), 4) << "the board's bonus numbers: 4 is the chain lightning";

    auto cells = [](const std::vector<std::pair<int, int>>& path) {
        std::vector<match3::CellCoord> coords;
        for (const auto& [col, row] : path) coords.push_back(match3::CellCoord{col, row});
        return coords;
    };
    const tools::LessonFigure figure = tools::TutorialFigure();
    ASSERT_EQ(figure.path.size(), 4u) << "one figure's cells";
    EXPECT_EQ(FigureOfCells(cells(figure.path).data()), FIGURE_G) << "an L-shape";
    EXPECT_EQ(figure.litAfterPath, 1) << "one square for one L";
    EXPECT_EQ(figure.squares, kFiguresPerBonus);
    EXPECT_EQ(figure.litWhenFull, kFiguresPerBonus) << "the bonus comes with the last square";
    ASSERT_EQ(figure.bonusPath.size(), 4u);
    EXPECT_EQ(FigureOfCells(cells(figure.bonusPath).data()), FIGURE_G) << "the last L's path";
    EXPECT_EQ(figure.bonus, FigureBonus(FIGURE_G)) << "drawn on that path's last chip";
}

}  // namespace
