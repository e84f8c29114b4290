/*
 * Tests tools::NamesNotRequired, which gives one fault message for each recorded name that the
 * required-data table lacks, and the RequiredNamesCheck fixture that feeds it from
 * base::NameRecorder. One test runs single names through a small hand-built table with one allowed
 * picture folder. Another checks a few names against the game's own table from GetRequiredData.
 * The last runs the fixture inside gtest's failure catcher, once with a name that must be reported
 * and once with names the test allows.
 */
#include "tools/datacheck/RequiredNames.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RequiredNamesCheck.h"
#include "support/PrintRecordedName.h"

namespace {

using base::NameKind;
using base::RecordedName;

// Holds one entry of each kind, so each case below matches or misses one entry. Font and image
// paths are stored without an extension, and the cases show that a request ending in '.fnt' or
// '.png' still matches them.
tools::RequiredData SmallTable() {
    tools::RequiredData data;
    data.fonts = {L"data/font/24"};
    data.images = {L"data/gui/cursor"};
    data.pictures = {{L"data/gui/dialog", {L"title"}}};
    data.scenes = {{L"data/scene/start_level.scn", {"phase_1"}}};
    data.particleFile = L"data/fx/fx2.ptc";
    data.emitters = {"star"};
    data.languageFile = L"data/en_lang.xml";
    data.texts = {{L"GUI", L"Pause"}};
    data.sounds = {L"button_click"};
    data.files = {L"data/game.xml"};
    data.logoList = L"logo/logo.ini";
    return data;
}

TEST(RequiredNamesTest, ANamePassesOnlyWhereTheTableHoldsIt) {
    struct Case {
        RecordedName name;
        const char* fault;  // null: the name passes
    };
    // Each case is checked on its own, so no fault message depends on another case, and the fault
    // text must match exactly, quotes included.
    const Case cases[] = {
        {{NameKind::File, L"", L"data/font/24.fnt"}, nullptr},
        {{NameKind::File, L"", L"data/font/25.fnt"}, "file 'data/font/25.fnt' is not in the required data"},
        // An image is found with whichever extension it has, or asked for
        // without one.
        {{NameKind::File, L"", L"data/gui/cursor"}, nullptr},
        {{NameKind::File, L"", L"data/gui/cursor.png"}, nullptr},
        {{NameKind::File, L"", L"data/gui/cursors.png"}, "file 'data/gui/cursors.png' is not in the required data"},
        {{NameKind::File, L"", L"data/fx/fx2"}, nullptr},
        {{NameKind::File, L"", L"data/fx/fx2.ptc"}, nullptr},
        {{NameKind::File, L"", L"data/scene/start_level.scn"}, nullptr},
        {{NameKind::File, L"", L"data/en_lang.xml"}, nullptr},
        {{NameKind::File, L"", L"data/game.xml"}, nullptr},
        {{NameKind::File, L"", L"logo/logo.ini"}, nullptr},
        {{NameKind::File, L"", L"data/levels.xml"}, "file 'data/levels.xml' is not in the required data"},
        {{NameKind::Picture, L"", L"data/gui/dialog"}, nullptr},
        {{NameKind::Picture, L"", L"data/gui/menu"}, "picture 'data/gui/menu' is not in the required data"},
        {{NameKind::Entry, L"data/gui/dialog", L"title"}, nullptr},
        {{NameKind::Entry, L"data/gui/dialog", L"titel"},
         "entry 'titel' of the picture 'data/gui/dialog' is not in the required data"},
        {{NameKind::Entry, L"data/gui/menu", L"title"},
         "entry 'title' of the picture 'data/gui/menu' is not in the required data"},
        {{NameKind::Text, L"GUI", L"Pause"}, nullptr},
        {{NameKind::Text, L"Window", L"Pause"}, "text Window/Pause is not in the required data"},
        {{NameKind::Effect, L"", L"star"}, nullptr},
        {{NameKind::Effect, L"", L"stars"}, "effect 'stars' is not in the required data"},
        {{NameKind::Sound, L"", L"button_click"}, nullptr},
        {{NameKind::Sound, L"", L"button_clik"}, "sound 'button_clik' is not in the required data"},
        {{NameKind::SceneObject, L"data/scene/start_level.scn", L"phase_1"}, nullptr},
        {{NameKind::SceneObject, L"data/scene/start_level.scn", L"phase_2"},
         "object 'phase_2' of the scene 'data/scene/start_level.scn' is not in the required data"},
        // A test's own picture, with what lies in it, and nothing beside it.
        {{NameKind::Picture, L"", L"data/gui/b"}, nullptr},
        {{NameKind::Entry, L"data/gui/b", L"ok/in"}, nullptr},
        {{NameKind::File, L"", L"data/gui/b/ok/in.png"}, nullptr},
        {{NameKind::File, L"", L"data/gui/bb/ok/in.png"}, "file 'data/gui/bb/ok/in.png' is not in the required data"},
    };
    const tools::RequiredData table = SmallTable();
    for (const Case& c : cases) {
        // L"data/gui/b" is passed as the test's own picture. That lets the picture, an entry in it
        // and a file under its folder pass. A file under data/gui/bb only shares the prefix, so it
        // fails.
        const std::vector<std::string> faults = tools::NamesNotRequired({c.name}, table, {L"data/gui/b"});
        // An empty vector stands for a passing name, so any stray fault on a passing case also
        // fails the comparison.
        const std::vector<std::string> expected =
            c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{};
        EXPECT_EQ(faults, expected) << ::testing::PrintToString(c.name);
    }
}

TEST(RequiredNamesTest, TheGamesOwnTableHoldsTheLogoListAndItsSettings) {
    // No own pictures are passed here, so each of the five names must be in the shipped table
    // itself.
    const std::vector<RecordedName> names = {{NameKind::File, L"", L"logo/logo.ini"},
                                             {NameKind::File, L"", L"data/sounds.ini"},
                                             {NameKind::File, L"", L"data/levels.xml"},
                                             {NameKind::Effect, L"", L"clouds"},
                                             {NameKind::Sound, L"", L"shuffle_end"}};
    EXPECT_TRUE(tools::NamesNotRequired(names, tools::GetRequiredData()).empty());
}

TEST(RequiredNamesCheckTest, AnUnrequiredNameFailsTheTestUnlessItIsTheTestsOwn) {
    // The recorder records nothing where kAvailable is off, so the expected failure below would
    // never come.
    if (!base::NameRecorder::kAvailable) GTEST_SKIP() << "release builds record nothing";
    // EXPECT_NONFATAL_FAILURE wants the block to raise exactly one nonfatal failure containing the
    // text. 'star' must therefore pass against the game's table, and only 'no_such_effect' is
    // reported.
    EXPECT_NONFATAL_FAILURE(
        {
            tools_test::RequiredNamesCheck names;
            base::NameRecorder::Record(NameKind::Effect, std::string("star"));
            base::NameRecorder::Record(NameKind::Effect, std::string("no_such_effect"));
            names.Check();
        },
        "effect 'no_such_effect' is not in the required data");
    {
        // This block must raise no failure. The effect is allowed by name, the entry lies inside
        // the allowed picture, and the sound reaches the recorder through Add and must be in the
        // game's table.
        tools_test::RequiredNamesCheck names;
        names.Allow(NameKind::Effect, L"no_such_effect");
        names.AllowPicture(L"data/gui/test");
        base::NameRecorder::Record(NameKind::Effect, std::string("no_such_effect"));
        base::NameRecorder::Record(NameKind::Entry, L"ok/in", L"data/gui/test");
        names.Add(NameKind::Sound, L"button_click");
        names.Check();
    }
    // Check stopped the recorder in both blocks, so nothing is left recording into later tests.
    EXPECT_FALSE(base::NameRecorder::IsRecording());
}

}  // namespace
