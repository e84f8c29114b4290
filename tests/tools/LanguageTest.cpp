// The built language file's texts as a player reads them.

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "BuiltDataSet.h"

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

}  // namespace
