/*
 * Builds the game's settings, levels, sounds and music once for the suite into a shared temporary
 * folder. Before each test, copies that build into the test's own folder. Check then runs the data
 * checker on the copy, from inside that folder, with a headless render. The tests require the
 * clean copy to pass, with counts that match the required data, and require each damaged copy to
 * report a problem containing a known phrase. Edit damages a file in place by passing its bytes
 * through a change function and writing the result back.
 */
#include "tools/datacheck/GameDataCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Synth.h"
#include "tools/datacheck/HeadlessRender.h"

namespace {

// Replaces only the first occurrence of from. If the pattern is missing, the current test fails,
// but the text comes back unchanged so the case still runs and shows what the checker reports.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The settings, levels, sounds and music as the builder writes them (once
// for the suite: music takes seconds), copied into a folder of each test's
// own so that a case can damage them.
class GameDataCheckTest : public ::testing::Test {
public:
    // The builders run in order and stop at the first one that does not return QN_OK, leaving its
    // message in buildError. SetUp then fails every test with that message rather than checking a
    // partial build.
    static void SetUpTestSuite() {
        built = std::make_unique<support::TempFolder>();
        for (auto build : {tools::BuildGameSettings, tools::BuildLevels, tools::BuildSounds, tools::BuildMusic}) {
            if (build(built->Path() + "data", buildError) != QN_OK) return;
        }
    }
    static void TearDownTestSuite() { built.reset(); }

    void SetUp() override {
        ASSERT_TRUE(buildError.empty()) << buildError;
        // Each test gets a fresh copy under its own TempFolder, so damage done in one test never
        // reaches another test or the shared build.
        std::filesystem::copy(built->Path() + "data", Data(), std::filesystem::copy_options::recursive);
    }

    std::string Data() const { return folder.Path() + "data/"; }

    void Edit(const std::string& name, const std::function<std::string(std::string)>& change) {
        support::WriteFileBytes(Data() + name, change(support::ReadFileBytes(Data() + name)));
    }

    // The current folder becomes the test's folder only for this call, because the checker works
    // with relative paths; every expected problem begins with data/.
    tools::DataCheckReport Check() {
        support::ScopedCurrentFolder cwd(folder.Path());
        tools::HeadlessRender render;
        tools::DataCheckReport report;
        tools::CheckGameData(tools::GetRequiredData(), render, report);
        return report;
    }

    static inline std::unique_ptr<support::TempFolder> built;
    static inline std::string buildError;
    support::TempFolder folder;
};

TEST_F(GameDataCheckTest, TheBuiltSettingsSoundsAndMusicPass) {
    const tools::DataCheckReport report = Check();
    for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(report.dialogs, static_cast<int>(tools::GetRequiredData().dialogs.size()));
    EXPECT_EQ(report.sounds, static_cast<int>(tools::GetRequiredData().sounds.size()));
    // The track count is compared with a fixed 4, not with a size taken from the required data.
    EXPECT_EQ(report.tracks, 4);
}

struct Damage {
    const char* name;
    std::function<void(GameDataCheckTest&)> apply;
    const char* expected;  // part of a reported problem
};

TEST_F(GameDataCheckTest, EachDamageIsReported) {
    // Cases run one after another on one copy: each undoes nothing, so each
    // expects a problem of its own file.
    const Damage damages[] = {
        {"a sound file gone",
         [](GameDataCheckTest& t) { std::filesystem::remove(t.Data() + "sound/button_click.wav"); },
         "data/sound/button_click.wav is missing"},
        {"a name gone from sounds.ini",
         [](GameDataCheckTest& t) {
             t.Edit("sounds.ini",
                    [](std::string s) { return Replace(s, "game_chip_collect =", "# game_chip_collect ="); });
         },
         "does not name a file for game_chip_collect"},
        {"a quiet sound",
         [](GameDataCheckTest& t) {
             // 4410 samples at 44100 Hz last 0.1 s; the square wave flips every 50 samples at
             // amplitude 0.1, and 20·log10(0.1) gives the -20 peak the problem names.
             std::vector<float> quiet(4410, 0.0f);
             for (std::size_t i = 0; i < quiet.size(); ++i) quiet[i] = (i / 50 % 2 == 0) ? 0.1f : -0.1f;
             support::WriteFileBytes(t.Data() + "sound/button_over.wav", tools::synth::WavBytes(quiet, 1, 44100));
         },
         "button_over.wav peaks at -20"},
        {"an effect longer than the game loads",
         [](GameDataCheckTest& t) {
             // 11 × 44100 samples last 11 s, one second past the 10 s the message names; the
             // amplitude of 0.8 keeps this case from also counting as quiet.
             std::vector<float> tone(11 * 44100);
             for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 50 % 2 == 0) ? 0.8f : -0.8f;
             support::WriteFileBytes(t.Data() + "sound/game_quest_done.wav", tools::synth::WavBytes(tone, 1, 44100));
         },
         "data/sound/game_quest_done.wav does not decode: lasts 11.0 s, longer than 10 s"},
        {"a dialog without its effect",
         [](GameDataCheckTest& t) {
             t.Edit("game.xml", [](std::string s) { return Replace(s, "<Exit effects=\"zoom\"/>", ""); });
         },
         "gives the dialog Exit no scene effect"},
        {"a show scene that does not end at rest",
         [](GameDataCheckTest& t) {
             // The hide scene overwrites the show scene, so the show scene now ends where the hide
             // scene ends.
             std::filesystem::copy_file(t.Data() + "scene/dialog_slide_hide.scn",
                                        t.Data() + "scene/dialog_slide_show.scn",
                                        std::filesystem::copy_options::overwrite_existing);
         },
         "dialog_slide_show.scn does not end with the dialog at rest"},
        {"a music track cut short",
         [](GameDataCheckTest& t) {
             // Keeps only the first third of the bytes; the expectation names only the file, so
             // any problem about it counts.
             t.Edit("music/game_2.ogg", [](std::string s) { return s.substr(0, s.size() / 3); });
         },
         "data/music/game_2.ogg"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        damage.apply(*this);
        const tools::DataCheckReport report = Check();
        // If the phrase is missing, the failure prints the last problem reported, or says that
        // none was reported.
        EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(), [&](const std::string& problem) {
            return problem.find(damage.expected) != std::string::npos;
        })) << (report.problems.empty() ? "no problem reported" : report.problems.back());
    }
}

// A level the game loads but cannot play is named as the tools name levels:
// numbered from 1, the game's label beside.
TEST_F(GameDataCheckTest, ALevelWithoutQuestsIsNamedByItsNumberAndLabel) {
    // find the row whose num is 6, step 7 characters past chips=" to its value, then past the
    // closing quote, and cut everything from there to "/>". For example, <Element num="6"
    // chips="3" x="1"/> becomes <Element num="6" chips="3"/>. This relies on the quest attributes
    // following chips.
    Edit("levels.xml", [](std::string s) {
        // The sixth row's quests go; its moves, time and chips stay.
        const std::size_t row = s.find("<Element num=\"6\" ");
        const std::size_t chips = s.find("chips=\"", row);
        const std::size_t quests = s.find('"', chips + 7) + 1;
        return s.substr(0, quests) + s.substr(s.find("/>", quests));
    });
    const tools::DataCheckReport report = Check();
    EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(), [](const std::string& problem) {
        return problem == "data/levels.xml level 6 (1-6) has no quests or no colours";
    })) << (report.problems.empty() ? "no problem reported" : report.problems.back());
}

TEST_F(GameDataCheckTest, ALevelRowTheGameRejectsIsReported) {
    // Only the first chips="3" in the file changes. The rejected row must stop the whole file from
    // loading, so the load failure is expected as the first problem.
    Edit("levels.xml", [](std::string s) { return Replace(s, "chips=\"3\"", "chips=\"5\""); });
    const tools::DataCheckReport report = Check();
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.front().find("data/levels.xml does not load"), std::string::npos)
        << report.problems.front();
}

}  // namespace
