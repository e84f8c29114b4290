/*
 * Exercises SoundTable, which reads data/sounds.ini into name-to-file pairs and plays those names
 * through the installed SoundSystem. Before each test the fixture makes a scratch folder current
 * and installs a manual-mode sound system as the singleton, and it tears both down afterwards.
 * Sounds can then be mixed by hand with audio::MixFrames and their output levels read back. The
 * tests cover config parsing, the warning when no effects remain, one shared Sound per file, name
 * recording, volume handling, and throttling against the table's clock, which Update advances.
 */
#include "Game/Play/data/SoundTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"
#include "support/PrintRecordedName.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

namespace {

// A table over a sound system in manual mode, in a scratch data folder.
class SoundTableTest : public ::testing::Test {
protected:
    // mFolder is declared before mCurrent, so the folder exists before it becomes current, and
    // relative paths such as data/sounds.ini resolve inside it.
    SoundTableTest() : mCurrent(mFolder.Path()) {}

    void SetUp() override {
        // Each test gets a new sound system as the singleton, so volumes and channels set in one
        // test don't reach the next.
        mSystem = new SoundSystem(mRegistry, audio::kInitManual);
        base::SetSingletonInstance(mSystem);
    }
    void TearDown() override {
        // The table's sounds are released before the registry destroys the sound system they were
        // made on.
        mTable.ReleaseSounds();
        mRegistry.DestroySingletons();
    }

    void Write(const std::string& path, const std::string& bytes) {
        support::WriteFileBytes(mFolder.Path() + path, bytes);
    }

    void LoadConfig(const std::string& text) {
        Write("data/sounds.ini", text);
        mTable.LoadConfig();
    }

    // A sound whose level tells how far it has played: frame i is i/32768.
    void WriteRamp(const std::string& path) {
        // There are 4000 stereo frames with both channels at i, so frame i reads i / 32768; the
        // throttle tests mix at most 400 frames of one play, well inside it.
        std::vector<int16_t> samples;
        for (int16_t i = 0; i < 4000; ++i) {
            samples.push_back(i);
            samples.push_back(i);
        }
        Write(path, support::WavBytes(samples, 2, 44100));
    }

    // Mixes frames; returns the level of the last one, in frames played.
    float Mix(uint32_t frames) {
        // There are two floats per frame, so out.back() is the right channel of the last frame,
        // scaled back to sample units.
        std::vector<float> out(frames * 2);
        EXPECT_TRUE(audio::MixFrames(out.data(), frames));
        return out.back() * 32768.0f;
    }

    support::TempFolder mFolder;
    support::ScopedCurrentFolder mCurrent;
    base::SingletoneRegistry mRegistry;
    SoundSystem* mSystem = nullptr;
    SoundTable mTable;
};

TEST_F(SoundTableTest, ConfigLinesMapNamesToFiles) {
    struct Case {
        const char* line;
        const wchar_t* name;
        const wchar_t* file;  // null: the name is not in the table
    };
    // Spaces and tabs go, both around fields and inside the file name, so "slot end.ogg" becomes
    // slotend.ogg. A trailing \r is dropped and a line starting with # is skipped. A name with no
    // file or no = gets an empty file, and UTF-8 is decoded.
    const std::vector<Case> cases = {
        {"slot_end = slot end.ogg", L"slot_end", L"slotend.ogg"},
        {"\tclick\t=\tclick.wav\t", L"click", L"click.wav"},
        {"# note = note.ogg", L"#note", nullptr},
        {"#note = note.ogg", L"note", nullptr},
        {"empty =", L"empty", L""},
        {"bare", L"bare", L""},
        {"crlf = crlf.ogg\r", L"crlf", L"crlf.ogg"},
        {"d\xC3\xA9j\xC3\xA0 = \xE2\x99\xAA.ogg", L"d\u00E9j\u00E0", L"\u266A.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SoundTable table;
        Write("data/sounds.ini", std::string(c.line) + "\n");
        table.LoadConfig();
        const std::wstring* file = table.FindFile(c.name);
        // For a skipped line only the count is checked, since no name may have entered the table.
        if (!c.file) {
            EXPECT_EQ(table.GetNameCount(), 0u);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(*file, c.file);
        EXPECT_EQ(table.GetNameCount(), 1u);
    }
}

TEST_F(SoundTableTest, WholeFileWithSignatureCrlfBlankLinesAndARepeatedName) {
    // The UTF-8 signature and blank or whitespace-only lines are skipped, and a repeated name
    // keeps its last file, c.ogg, without being counted twice.
    LoadConfig(
        "\xEF\xBB\xBF"
        "first = a.ogg\r\n\r\n   \r\nsecond = b.ogg\r\nfirst = c.ogg\r\n");
    EXPECT_EQ(mTable.GetNameCount(), 2u);
    ASSERT_NE(mTable.FindFile(L"first"), nullptr);
    EXPECT_EQ(*mTable.FindFile(L"first"), L"c.ogg");
    ASSERT_NE(mTable.FindFile(L"second"), nullptr);
    EXPECT_EQ(*mTable.FindFile(L"second"), L"b.ogg");
}

TEST_F(SoundTableTest, MissingConfigLeavesTheTableEmptyAndPlaysNothing) {
    mTable.LoadConfig();
    EXPECT_EQ(mTable.GetNameCount(), 0u);
    // Play gives nullptr for an unknown name; PlayDirect and PlayThrottled return nothing, so the
    // test only requires them to run on an empty table.
    EXPECT_EQ(mTable.Play(L"button_click"), nullptr);
    mTable.PlayDirect(L"button_click");
    mTable.PlayThrottled(L"button_click", 0.1f);
}

// The game goes on without sound effects, but says why.
TEST_F(SoundTableTest, AConfigThatLosesTheSoundEffectsIsReportedOnceNamingTheFile) {
    auto log = support::SharedMainLogTexts();
    struct Case {
        const char* title;
        const char* text;  // null: no file
        std::size_t warnings;
        std::size_t names;
    };
    // Exactly one warning names the file whenever no name has a file that plays; names still count
    // when they are bare, empty or hold bytes that aren't UTF-8. Once a sound is mapped, there is
    // no warning.
    const Case cases[] = {
        {"no file", nullptr, 1, 0},
        {"an empty file", "", 1, 0},
        {"blank lines", " \r\n\t\n", 1, 0},
        {"comments and names without a file", "# note = a.ogg\nbare\nempty =\n", 1, 2},
        {"bytes that are not UTF-8", "tick = t\xFF\xFE.ogg\n\x80\x81 = x\n", 1, 2},
        {"a sound", "tick = tick.ogg\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Removing the file first keeps the previous case's config from being read in the no-file
        // case.
        std::remove((mFolder.Path() + "data/sounds.ini").c_str());
        if (c.text) Write("data/sounds.ini", c.text);
        log->clear();
        SoundTable table;
        table.LoadConfig();
        EXPECT_EQ(table.GetNameCount(), c.names);
        std::size_t warnings = 0;
        for (const std::wstring& text : *log)
            if (text.find(L"data/sounds.ini") != std::wstring::npos) ++warnings;
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST_F(SoundTableTest, NamesOfOneFileShareOneSoundLoadedOnFirstPlay) {
    // 200 samples make 100 stereo frames at half scale.
    Write("data/sound/click.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    // "click" has no extension yet finds data/sound/click.wav; the non-zero channel below shows it
    // was loaded.
    LoadConfig("button_over = click\nbutton_click = click\nother = missing\n");
    Sound* over = mTable.Play(L"button_over");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(mTable.Play(L"button_click"), over);
    // Both names share one Sound, and its resource count of 1 shows the file was loaded once.
    EXPECT_EQ(over->GetResource().GetCount(), 1);
    EXPECT_NE(over->GetChannel(), 0u);
    // A file that does not load still gives its silent sound, once.
    Sound* other = mTable.Play(L"other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(mTable.Play(L"other"), other);
    EXPECT_EQ(other->GetChannel(), 0u);
}

TEST_F(SoundTableTest, EveryNamePlayedIsRecordedAndNotTheFileTheTableGivesIt) {
    if (!base::NameRecorder::kAvailable) GTEST_SKIP() << "release builds record nothing";
    Write("data/sound/click.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    base::NameRecorder::Start();
    LoadConfig("button_click = click\n");
    mTable.Play(L"button_click");
    mTable.PlayDirect(L"nothing");
    mTable.PlayThrottled(L"button_over", 0.1f);
    // A played name is recorded whether or not the table knows it, and as the sound name rather
    // than its file. After the config file read, the expected list is alphabetical, not in play
    // order.
    const std::vector<base::RecordedName> expected = {{base::NameKind::File, L"", L"data/sounds.ini"},
                                                      {base::NameKind::Sound, L"", L"button_click"},
                                                      {base::NameKind::Sound, L"", L"button_over"},
                                                      {base::NameKind::Sound, L"", L"nothing"}};
    EXPECT_EQ(base::NameRecorder::Stop(), expected);
}

TEST_F(SoundTableTest, PlayAppliesTheSoundVolumeAndPlayDirectLeavesIt) {
    // 16384 is half scale, so at sound volume 0.5 Play mixes to 0.25, and PlayDirect, which
    // ignores that volume, mixes to 0.5.
    Write("data/sound/tone.wav", support::WavBytes(std::vector<int16_t>(2000, 16384), 2, 44100));
    LoadConfig("tone = tone.wav\n");
    mSystem->SetSoundVolume(0.5f);
    Sound* sound = mTable.Play(L"tone");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(Mix(1), 0.25f * 32768.0f);
    sound->SetVolume(1.0f, 0.0f);
    mTable.PlayDirect(L"tone");
    EXPECT_EQ(Mix(1), 0.5f * 32768.0f);
}

TEST_F(SoundTableTest, ThrottleLetsANameSoundOncePerInterval) {
    WriteRamp("data/sound/collect.wav");
    LoadConfig("game_chip_collect = collect.wav\n");
    mTable.PlayThrottled(L"game_chip_collect", 0.1f);
    // Four more within 0.05 s: the first one plays on.
    for (int i = 0; i < 4; ++i) {
        // Each pass mixes 100 more frames of the first play, so the last reads 100 × i + 99.
        // Across 4 × 0.0125 = 0.05 s every repeat is refused, which leaves the next frame at 400.
        EXPECT_EQ(Mix(100), static_cast<float>(100 * i + 99));
        mTable.Update(0.0125f);
        mTable.PlayThrottled(L"game_chip_collect", 0.1f);
    }
    EXPECT_EQ(Mix(1), 400.0f);
    // 0.1 s after the first it sounds again, from the start.
    mTable.Update(0.05f);
    mTable.PlayThrottled(L"game_chip_collect", 0.1f);
    EXPECT_EQ(Mix(1), 0.0f);
}

TEST_F(SoundTableTest, ThrottleHoldsAcrossTheClocksRestart) {
    WriteRamp("data/sound/collect.wav");
    LoadConfig("game_chip_collect = collect.wav\n");
    // The clock starts at 40 s, so the loop runs through its restart at 100 s and on to 190 s.
    mTable.Update(40.0f);
    mTable.PlayThrottled(L"game_chip_collect", 0.5f);
    // 150 s in frames of 1/64 s (sums of them are exact in a float), so the
    // clock restarts at 100 s with plays pending; the restart must neither
    // forget nor shorten the interval.
    double playedAt = 40.0;
    int plays = 0;
    for (int frame = 1; frame <= 150 * 64; ++frame) {
        mTable.Update(1.0f / 64.0f);
        const double now = 40.0 + frame / 64.0;
        Mix(1);
        mTable.PlayThrottled(L"game_chip_collect", 0.5f);
        // Two frames are mixed per step, 64 in 0.5 s, far short of the ramp's end, so a level of 0
        // can only mean a new play from the start.
        const bool restarted = Mix(1) == 0.0f;
        ASSERT_EQ(restarted, now - playedAt >= 0.5) << "at " << now << " s, last played at " << playedAt;
        if (restarted) {
            playedAt = now;
            ++plays;
        }
    }
    // 150 s / 0.5 s = 300 plays, one each time the interval has fully passed.
    EXPECT_EQ(plays, 300);
}

TEST(SoundTableInstance, IsOneTableForTheWholeGame) {
    // Instance returns the same non-null table on each call.
    EXPECT_EQ(SoundTable::Instance(), SoundTable::Instance());
    EXPECT_NE(SoundTable::Instance(), nullptr);
}

}  // namespace
