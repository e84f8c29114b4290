/*
 * Tests NameRecorder, a process-wide recorder that, between Start and Stop, keeps each distinct
 * (kind, group, name) it is given and can write such a list to a text file and read it back. The
 * fixture skips every test where kAvailable is false and calls Stop in TearDown, so a failed test
 * leaves no recording running for the next one.
 */
#include "Core/Base/NameRecorder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/PrintRecordedName.h"
#include "support/TempFolder.h"

namespace {

using base::NameKind;
using base::NameRecorder;
using base::RecordedName;

class NameRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NameRecorder::kAvailable) GTEST_SKIP() << "release builds record nothing";
    }
    // Stop's result is discarded; only the stopped state matters.
    void TearDown() override { static_cast<void>(NameRecorder::Stop()); }
};

TEST_F(NameRecorderTest, KeepsEachNameOnceOnlyWhileRecording) {
    // A name recorded before Start is dropped.
    NameRecorder::Record(NameKind::Effect, std::string("before"));
    NameRecorder::Start();
    EXPECT_TRUE(NameRecorder::IsRecording());
    // Record takes the name before the group, while RecordedName lists the group first.
    NameRecorder::Record(NameKind::Text, L"Pause", L"GUI");
    NameRecorder::Record(NameKind::Effect, std::string("st\xC3\xA4r"));
    NameRecorder::Record(NameKind::Text, L"Pause", L"GUI");
    NameRecorder::Record(NameKind::Text, L"Pause", L"Other");
    // The repeated GUI Pause appears once, and Stop's order is not the recording order: the effect
    // recorded second comes last.
    const std::vector<RecordedName> expected = {{NameKind::Text, L"GUI", L"Pause"},
                                                {NameKind::Text, L"Other", L"Pause"},
                                                {NameKind::Effect, L"", L"st\u00E4r"}};
    EXPECT_EQ(NameRecorder::Stop(), expected);
    EXPECT_FALSE(NameRecorder::IsRecording());

    NameRecorder::Record(NameKind::Sound, L"after");
    NameRecorder::Start();
    // Start begins empty, and a name recorded while stopped is not kept.
    EXPECT_TRUE(NameRecorder::Stop().empty()) << "neither a name after the stop nor the last run's";
}

TEST_F(NameRecorderTest, APauseSilencesOnlyItsOwnThreadWhileItLives) {
    NameRecorder::Start();
    {
        NameRecorder::Pause outer;
        { NameRecorder::Pause inner; }
        NameRecorder::Record(NameKind::File, L"data/font/24_0.png");
        // The other thread has no Pause of its own, so its sound name is kept.
        std::thread other([] { NameRecorder::Record(NameKind::Sound, L"button_click"); });
        other.join();
    }
    NameRecorder::Record(NameKind::File, L"data/font/24.fnt");
    // Only the file recorded after the outer Pause ended and the other thread's sound remain.
    const std::vector<RecordedName> expected = {{NameKind::File, L"", L"data/font/24.fnt"},
                                                {NameKind::Sound, L"", L"button_click"}};
    EXPECT_EQ(NameRecorder::Stop(), expected);
}

TEST_F(NameRecorderTest, WrittenNamesReadBackAndAForeignFileIsRefused) {
    const std::vector<RecordedName> names = {{NameKind::File, L"", L"data/game.xml"},
                                             {NameKind::Entry, L"data/gui/dialog", L"buttons/menu/in"},
                                             {NameKind::Text, L"GUI", L"Caf\u00E9"},
                                             {NameKind::SceneObject, L"data/scene/start_level.scn", L"phase_1"}};
    support::TempFolder folder;
    ASSERT_TRUE(NameRecorder::Write(names, folder.Path() + "names.txt"));
    std::vector<RecordedName> read;
    ASSERT_TRUE(NameRecorder::Read(folder.Path() + "names.txt", read));
    EXPECT_EQ(read, names);

    // A line with only two tab-separated fields and a line whose first field is "colour" are both
    // refused.
    for (const char* bytes : {"file\tdata/game.xml\n", "colour\t\tred\n"}) {
        support::WriteFileBytes(folder.Path() + "bad.txt", bytes);
        EXPECT_FALSE(NameRecorder::Read(folder.Path() + "bad.txt", read)) << bytes;
    }
    EXPECT_FALSE(NameRecorder::Read(folder.Path() + "missing.txt", read));
    // Writing into a folder that does not exist fails rather than creating it.
    EXPECT_FALSE(NameRecorder::Write(names, folder.Path() + "no/such/folder/names.txt"));
}

}  // namespace
