/*
 * Drives SoundSystem with the audio layer in manual mode. The fixture writes generated Ogg and WAV
 * files into a temporary folder that is made current. Run mixes output blocks with
 * audio::MixFrames and calls Update after each, in place of the device thread and the game turn.
 * MusicTest covers playlists that follow track ends, the one-second fade before a queued track,
 * requests made during a fade, and missing or failing tracks with their log lines. SoundEffectTest
 * covers sounds from CreateSound: one shared sample per path, file name lookup, silent sounds for
 * bad files, volume slides and once-only logging of failed audio calls.
 */
#include "Core/Sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/Sound.h"
#include "support/PackBytes.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

namespace {

// This is the number of frames per mixed block. At 44100 Hz one block is about 23 ms, the step
// that all timing checks here are rounded to.
constexpr uint32_t kBlock = 1024;

// Returns the largest absolute sample over both channels of interleaved output; an empty vector
// gives 0.
float Peak(const std::vector<float>& pcm) {
    float peak = 0.0f;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Builds a stereo 44.1 kHz sine, with the frame count truncated; for example, 0.2 seconds gives
// 8820 frames.
std::string SineOgg(float frequency, float peak, float seconds) {
    const int frames = static_cast<int>(seconds * 44100.0f);
    return support::OggBytes(support::SineSamples(frequency, peak, frames, 2, 44100), 2, 44100);
}

// A sound system over the audio layer in manual mode, in a scratch data
// folder; the test drives time block by block as the device would.
class SoundSystemTest : public ::testing::Test {
protected:
    // mCurrent is built from mFolder's path, which works because mFolder is declared first and so
    // is constructed first.
    SoundSystemTest() : mCurrent(mFolder.Path()) {}

    // With kInitManual, output only advances when the test calls MixFrames.
    void SetUp() override { system = new SoundSystem(mRegistry, audio::kInitManual); }
    void TearDown() override { mRegistry.DestroySingletons(); }

    void Write(const std::string& path, const std::string& bytes) {
        support::WriteFileBytes(mFolder.Path() + path, bytes);
    }
    // The result of std::remove is ignored.
    void Remove(const std::string& path) { std::remove((mFolder.Path() + path).c_str()); }

    // Mixes whole blocks covering seconds of output, with the turn's
    // dispatch after each; returns the last block.
    std::vector<float> Run(float seconds) {
        // MixFrames writes interleaved stereo, so the buffer holds kBlock * 2 floats.
        std::vector<float> block(kBlock * 2);
        // Rounds to the nearest whole block, with at least one. Run(0.0f) mixes 1 block, and
        // Run(0.3f) mixes lround(13230 / 1024) = lround(12.92) = 13 blocks.
        const int blocks = std::max(1, static_cast<int>(std::lround(seconds * 44100.0f / kBlock)));
        for (int i = 0; i < blocks; ++i) {
            EXPECT_TRUE(audio::MixFrames(block.data(), kBlock));
            // One Update follows each block: this is the turn in which the system reacts to what
            // the mix did.
            system->Update();
        }
        // Only the final block is returned, because each block overwrites the one before it in the
        // same buffer.
        return block;
    }

    // Runs until the current track changes, at most seconds.
    bool RunUntilTrackChanges(float seconds) {
        const std::string before = system->GetCurrentTrack();
        // Steps one block per pass, so 0.5 seconds allows 22 passes. It returns as soon as
        // GetCurrentTrack differs from the value read on entry.
        for (float t = 0.0f; t < seconds; t += kBlock / 44100.0f) {
            Run(0.0f);
            if (system->GetCurrentTrack() != before) return true;
        }
        return false;
    }

    support::TempFolder mFolder;
    support::ScopedCurrentFolder mCurrent;
    base::SingletoneRegistry mRegistry;
    SoundSystem* system = nullptr;
};

class MusicTest : public SoundSystemTest {
protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // The three-second tracks outlast the one-second fade. The 0.2 s short tracks end within a
        // few blocks, so playlist advances can be seen.
        Write("data/music/a.ogg", SineOgg(441.0f, 0.8f, 3.0f));
        Write("data/music/b.ogg", SineOgg(551.25f, 0.8f, 3.0f));
        Write("data/music/c.ogg", SineOgg(661.5f, 0.8f, 3.0f));
        Write("data/music/short1.ogg", SineOgg(441.0f, 0.5f, 0.2f));
        Write("data/music/short2.ogg", SineOgg(551.25f, 0.5f, 0.2f));
        Write("data/music/short3.ogg", SineOgg(661.5f, 0.5f, 0.2f));
    }
};

TEST_F(MusicTest, PlaylistFollowsTheEndsOfItsTracksAndLoops) {
    // The playlist starts its first track at once and queues the next. Each row below is a
    // (current, queued) pair, and the fourth row checks the wrap back to short1.
    system->SetPlaylist({"data/music/short1.ogg", "data/music/short2.ogg", "data/music/short3.ogg"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"data/music/short1.ogg", "data/music/short2.ogg"},
        {"data/music/short2.ogg", "data/music/short3.ogg"},
        {"data/music/short3.ogg", "data/music/short1.ogg"},
        {"data/music/short1.ogg", "data/music/short2.ogg"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(system->GetCurrentTrack(), expected[i].first);
        EXPECT_EQ(system->GetQueuedTrack(), expected[i].second);
        EXPECT_EQ(audio::ChannelIsActive(system->GetMusicChannel()), 1u);
        EXPECT_GT(Peak(Run(0.05f)), 0.3f);
        if (i + 1 < expected.size()) {
            // A 0.2 s track must end and hand over within 0.5 s.
            ASSERT_TRUE(RunUntilTrackChanges(0.5f));
        }
    }
}

TEST_F(MusicTest, EmptyPathStopsAtOnce) {
    system->PlayMusic("data/music/a.ogg");
    EXPECT_GT(Peak(Run(0.1f)), 0.5f);
    // An empty path stops the music without a fade. The channel and current track clear at once,
    // and the next block is all zeros.
    system->PlayMusic("");
    EXPECT_EQ(system->GetMusicChannel(), 0u);
    EXPECT_EQ(system->GetCurrentTrack(), "");
    EXPECT_EQ(Run(0.0f), std::vector<float>(kBlock * 2, 0.0f));
}

TEST_F(MusicTest, AnotherTrackFadesTheFirstOutOverOneSecondThenPlaysAtTheMusicVolume) {
    // The track's peak of 0.8 times the music volume of 0.5 gives the 0.4 expected below.
    system->SetMusicVolume(0.5f);
    system->PlayMusic("data/music/a.ogg");
    EXPECT_NEAR(Peak(Run(0.3f)), 0.4f, 0.03f);

    // A different track does not switch yet: a stays current while b waits behind the fade.
    system->PlayMusic("data/music/b.ogg");
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/a.ogg");
    EXPECT_EQ(system->GetQueuedTrack(), "data/music/b.ogg");
    // Halfway the gain is down to half the music volume.
    EXPECT_NEAR(Peak(Run(0.5f)), 0.2f, 0.03f);
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/a.ogg");
    // Run(0.5f) is 22 blocks and Run(0.45f) is 19 blocks, about 0.95 s together, which is still
    // short of the one-second fade.
    Run(0.45f);
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/a.ogg");
    // The switch must land within the next few blocks, close to one second after b was asked for.
    ASSERT_TRUE(RunUntilTrackChanges(0.1f));
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/b.ogg");
    // No fade-in: at once at the music volume.
    EXPECT_NEAR(Peak(Run(0.1f)), 0.4f, 0.03f);
}

TEST_F(MusicTest, ThirdTrackAskedForDuringAFadeIsTheOneThatPlaysAndIsNotCut) {
    system->PlayMusic("data/music/a.ogg");
    Run(0.2f);
    system->PlayMusic("data/music/b.ogg");
    Run(0.4f);
    // c takes b's place in the queue. The 0.7 s allowed below is less than a whole fade, so this
    // passes only if the fade begun for b carries on for c.
    system->PlayMusic("data/music/c.ogg");
    ASSERT_TRUE(RunUntilTrackChanges(0.7f));
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/c.ogg");
    const audio::Handle channel = system->GetMusicChannel();
    // It plays on, whole, with nothing else switching in.
    EXPECT_NEAR(Peak(Run(1.5f)), 0.8f, 0.05f);
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/c.ogg");
    EXPECT_EQ(system->GetMusicChannel(), channel);
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
}

TEST_F(MusicTest, CurrentTrackAskedForDuringAFadeKeepsPlaying) {
    system->SetMusicVolume(0.5f);
    system->SetPlaylist({"data/music/a.ogg", "data/music/b.ogg", "data/music/c.ogg"});
    Run(0.2f);
    system->PlayMusic("data/music/c.ogg");
    Run(0.5f);
    const audio::Handle channel = system->GetMusicChannel();
    // Asking for the track that is still playing cancels the fade. The queue goes back to the
    // playlist's next entry, b, and not to c.
    system->PlayMusic("data/music/a.ogg");
    EXPECT_EQ(system->GetQueuedTrack(), "data/music/b.ogg");
    // Back at the music volume at once, and it stays.
    EXPECT_NEAR(Peak(Run(0.05f)), 0.4f, 0.03f);
    // 1.5 s more would have finished the fade had it gone on, but the gain stays at 0.8 × 0.5.
    EXPECT_NEAR(Peak(Run(1.5f)), 0.4f, 0.03f);
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/a.ogg");
    EXPECT_EQ(system->GetMusicChannel(), channel);
    // The playlist goes on from it.
    ASSERT_TRUE(RunUntilTrackChanges(2.0f));
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/b.ogg");
}

TEST_F(MusicTest, MusicVolumeChangedDuringAFadeStillLeadsToTheQueuedTrack) {
    system->PlayMusic("data/music/a.ogg");
    Run(0.2f);
    system->PlayMusic("data/music/b.ogg");
    Run(0.3f);
    // Setting the volume mid-fade hands over to b within one block. b then plays at 0.8 × 0.25 =
    // 0.2.
    system->SetMusicVolume(0.25f);
    Run(0.0f);
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/b.ogg");
    EXPECT_NEAR(Peak(Run(0.2f)), 0.2f, 0.02f);
}

TEST_F(MusicTest, SamePathRestartsOnlyAStoppedTrack) {
    system->PlayMusic("data/music/short1.ogg");
    const audio::Handle channel = system->GetMusicChannel();
    Run(0.1f);
    // short1 is still playing after 0.1 s, so asking for it again keeps the same channel running.
    system->PlayMusic("data/music/short1.ogg");
    EXPECT_EQ(system->GetMusicChannel(), channel);
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    // 0.3 s outlasts the 0.2 s track, which leaves its channel inactive.
    Run(0.3f);
    EXPECT_EQ(audio::ChannelIsActive(channel), 0u);
    // A stopped track of the same path is replayed on the same channel handle.
    system->PlayMusic("data/music/short1.ogg");
    EXPECT_EQ(system->GetMusicChannel(), channel);
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    EXPECT_GT(Peak(Run(0.05f)), 0.3f);
}

TEST_F(MusicTest, NewPlaylistWhoseFirstTrackPlaysAlreadyIsFollowed) {
    system->PlayMusic("data/music/short1.ogg");
    // short1 is already playing, so a playlist that starts with it keeps it running and queues
    // short3.
    system->SetPlaylist({"data/music/short1.ogg", "data/music/short3.ogg"});
    EXPECT_EQ(system->GetQueuedTrack(), "data/music/short3.ogg");
    ASSERT_TRUE(RunUntilTrackChanges(0.5f));
    EXPECT_EQ(system->GetCurrentTrack(), "data/music/short3.ogg");
}

TEST_F(MusicTest, MissingTrackLeavesTheCurrentPathAndIsLogged) {
    auto texts = support::SharedMainLogTexts();
    texts->clear();
    system->PlayMusic("data/music/a.ogg");
    // Stopping first makes the current path empty. The request for a missing file must leave it
    // empty and start no channel.
    system->PlayMusic("");
    system->PlayMusic("data/music/none.ogg");
    EXPECT_EQ(system->GetCurrentTrack(), "");
    EXPECT_EQ(system->GetMusicChannel(), 0u);
    std::wstring all;
    for (const std::wstring& text : *texts) all += text;
    EXPECT_NE(all.find(L"Music file 'data/music/none.ogg' not found"), std::wstring::npos) << all;
}

// The audio layer mixes on the device's thread and may not log there: the
// fault that ended a track is logged by the system's turn, once.
TEST_F(MusicTest, ATrackThatEndsOnAFaultIsLoggedOnceNamingIt) {
    auto texts = support::SharedMainLogTexts();
    // Collects the log lines that mention one track, so the counts below ignore other output.
    auto linesNaming = [&](const std::wstring& track) {
        std::vector<std::wstring> lines;
        for (const std::wstring& text : *texts)
            if (text.find(track) != std::wstring::npos) lines.push_back(text);
        return lines;
    };
    const std::string good = SineOgg(441.0f, 0.5f, 4.0f);

    // Asked for again, it fails again; the log says it once.
    std::string noisy = good;
    // The bytes from the middle of the file on are overwritten, so the track opens and then fails
    // while it is being mixed.
    for (std::size_t i = noisy.size() / 2; i < noisy.size(); ++i) noisy[i] = static_cast<char>(i * 7);
    Write("data/music/noisy.ogg", noisy);
    texts->clear();
    // The same failing track is asked for in two rounds, and the log must still name it only once.
    for (int round = 0; round < 2; ++round) {
        system->PlayMusic("data/music/noisy.ogg");
        Run(0.5f);
        system->PlayMusic("");
    }
    std::vector<std::wstring> lines = linesNaming(L"data/music/noisy.ogg");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"does not decode"), std::wstring::npos) << lines[0];

    // A clean end says nothing.
    system->PlayMusic("data/music/short1.ogg");
    Run(0.5f);
    EXPECT_TRUE(linesNaming(L"data/music/short1.ogg").empty());
    system->PlayMusic("");

    // The pack shrinks under a playing track: its reads come back short.
    const std::string pack = mFolder.Path() + "data.dat";
    // The track is put in data.dat and "data/" is mounted on it, so this path is read from the
    // pack while it plays.
    support::WriteFileBytes(pack, support::PackBytes({{u"music/cut.ogg", good}}));
    file::FileManager::Instance()->mounts = {{L"data/", mFolder.WPath() + L"data.dat"}};
    texts->clear();
    system->PlayMusic("data/music/cut.ogg");
    EXPECT_NE(system->GetMusicChannel(), 0u);
    Run(0.1f);
    // After 0.1 s of play, half the track's size is cut off the end of the pack, so later reads of
    // the track come back short.
    std::filesystem::resize_file(pack, std::filesystem::file_size(pack) - good.size() / 2);
    Run(4.0f);
    system->PlayMusic("");
    // The mount list lives on the FileManager instance, so it is emptied before the checks.
    file::FileManager::Instance()->mounts.clear();
    lines = linesNaming(L"data/music/cut.ogg");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"cannot be read to its end"), std::wstring::npos) << lines[0];
}

class SoundEffectTest : public SoundSystemTest {
protected:
    // A path counts as shared while the resource manager's sound map still has an entry under its
    // wide name.
    static bool IsShared(const std::wstring& name) {
        auto* map = resource::ResourceManager::Instance()->GetMap<resource::ResourceSound>();
        return map->count(name) != 0;
    }
    // The level of the first frame the sound plays.
    float FirstLevel(Sound& sound) {
        // Plays the sound, mixes a single stereo frame and returns its left channel.
        sound.Play();
        std::vector<float> out(2);
        EXPECT_TRUE(audio::MixFrames(out.data(), 1));
        return out[0];
    }
};

TEST_F(SoundEffectTest, SoundsOfOnePathShareOneSampleUnloadedWithTheLast) {
    // 200 samples at 16384 over two channels make 100 frames at 16384 / 32768 = 0.5.
    Write("data/sound/click.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    std::unique_ptr<Sound> first = system->CreateSound("data/sound/click");
    std::unique_ptr<Sound> second = system->CreateSound("data/sound/click");
    ASSERT_TRUE(first->GetResource());
    // Both sounds hold one resource, with a count of 2, but each gets its own channel.
    EXPECT_EQ(first->GetResource().Get(), second->GetResource().Get());
    EXPECT_NE(first->GetChannel(), second->GetChannel());
    EXPECT_EQ(first->GetResource().GetCount(), 2);
    const audio::Handle sample = first->GetResource()->GetSample();
    ASSERT_NE(sample, 0u);

    // Dropping one sound keeps the map entry, and the other sound still plays at 0.5.
    first.reset();
    EXPECT_TRUE(IsShared(L"data/sound/click"));
    EXPECT_EQ(FirstLevel(*second), 0.5f);
    second.reset();
    EXPECT_FALSE(IsShared(L"data/sound/click"));
    // Once the last holder goes, the entry is removed and SampleGetChannel on the old sample
    // handle returns 0.
    EXPECT_EQ(audio::SampleGetChannel(sample), 0u);
}

TEST_F(SoundEffectTest, NameIsFoundAsItStandsThenWithOggThenWithWav) {
    // The three candidates have distinct levels: the bare name at 8192 gives 0.25, the Ogg sine
    // peaks at 0.5, and the WAV at 16384 gives 0.5. The bare file is found first.
    Write("data/sound/bell", support::WavBytes(std::vector<int16_t>(200, 8192), 2, 44100));
    Write("data/sound/bell.ogg", SineOgg(441.0f, 0.5f, 0.1f));
    Write("data/sound/bell.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    std::unique_ptr<Sound> sound = system->CreateSound("data/sound/bell");
    EXPECT_EQ(FirstLevel(*sound), 0.25f);
    sound.reset();

    // With the bare file gone, the Ogg is used. A sine's level changes from frame to frame, so the
    // test checks the peak over 882 frames, which is 20 ms or nearly nine cycles of 441 Hz.
    Remove("data/sound/bell");
    sound = system->CreateSound("data/sound/bell");
    sound->Play();
    std::vector<float> out(882 * 2);
    ASSERT_TRUE(audio::MixFrames(out.data(), 882));
    EXPECT_NEAR(Peak(out), 0.5f, 0.05f);
    sound.reset();

    // Only the WAV is left, so the first frame is 0.5 again and not the bare file's 0.25.
    Remove("data/sound/bell.ogg");
    sound = system->CreateSound("data/sound/bell");
    EXPECT_EQ(FirstLevel(*sound), 0.5f);
}

TEST_F(SoundEffectTest, MissingOrDamagedFileGivesASilentSound) {
    // The file holds an Ogg signature and no data. Both it and a missing file must still give a
    // Sound object, with channel 0, that mixes silence even after SetVolume.
    Write("data/sound/broken.ogg", "OggS and nothing more");
    for (const char* path : {"data/sound/none", "data/sound/broken"}) {
        SCOPED_TRACE(path);
        std::unique_ptr<Sound> sound = system->CreateSound(path);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->GetChannel(), 0u);
        sound->SetVolume(0.5f, 1.0f);
        EXPECT_EQ(FirstLevel(*sound), 0.0f);
    }
}

// An effect decoded whole from a file cut short or damaged past its headers
// stays silent, and the log names the file and the layer's reason.
TEST_F(SoundEffectTest, DamagedOggEffectIsSilentAndLoggedWithTheLayersReason) {
    auto texts = support::SharedMainLogTexts();
    const std::string good = SineOgg(441.0f, 0.5f, 4.0f);
    std::string flipped = good;
    // 16 bytes starting five eighths of the way in are XORed, damaging audio past the headers. The
    // cut case keeps the first three quarters of the file.
    for (std::size_t i = good.size() * 5 / 8; i < good.size() * 5 / 8 + 16; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"cut", good.substr(0, good.size() * 3 / 4), L"SampleLoad: OGG Vorbis data cut short"},
        {"flipped", flipped, L"SampleLoad: OGG Vorbis data does not decode past frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("data/sound/") + c.name;
        Write(path + ".ogg", c.bytes);
        texts->clear();
        // Two voices of one sample: it loads, and fails, once.
        std::unique_ptr<Sound> sounds[] = {system->CreateSound(path), system->CreateSound(path)};
        for (std::unique_ptr<Sound>& sound : sounds) {
            EXPECT_EQ(sound->GetChannel(), 0u);
            EXPECT_EQ(FirstLevel(*sound), 0.0f);
        }
        std::vector<std::wstring> lines;
        for (const std::wstring& text : *texts)
            if (text.find(base::ToWide(path, base::ENCODING_UTF8)) != std::wstring::npos) lines.push_back(text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::wstring::npos) << lines[0];
    }
}

TEST_F(SoundEffectTest, VolumeSetsAtOnceOrSlides) {
    // 44100 * 2 samples at 32767 make one second of stereo at a level just under 1.0.
    Write("data/sound/tone.wav", support::WavBytes(std::vector<int16_t>(44100 * 2, 32767), 2, 44100));
    std::unique_ptr<Sound> sound = system->CreateSound("data/sound/tone");
    // A slide time of zero sets the volume at once, so the first frame is about 0.5.
    sound->SetVolume(0.5f, 0.0f);
    EXPECT_NEAR(FirstLevel(*sound), 0.5f, 1e-4f);
    // Slides to 0 over 0.1 s, which is 4410 frames. Frame 2204 is about halfway, giving 0.5 × (1 −
    // 2204 / 4410) ≈ 0.25, and the last frame reaches 0.
    sound->SetVolume(0.0f, 0.1f);
    std::vector<float> out(4410 * 2);
    ASSERT_TRUE(audio::MixFrames(out.data(), 4410));
    EXPECT_NEAR(out[2 * 2204], 0.25f, 0.001f);
    EXPECT_NEAR(out.back(), 0.0f, 0.001f);
}

// The layer says why a call failed; the sound layer logs it on the game's
// thread, once, however often the call fails again.
TEST_F(SoundEffectTest, AFailedAudioCallIsLoggedOnceWithTheLayersReason) {
    auto texts = support::SharedMainLogTexts();
    Write("data/sound/click.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    std::unique_ptr<Sound> sound = system->CreateSound("data/sound/click");
    const audio::Handle channel = sound->GetChannel();
    ASSERT_NE(channel, 0u);
    // Stopping a sample's channel frees it: the voice's handle is stale now.
    ASSERT_TRUE(audio::ChannelStop(channel));
    texts->clear();
    // The two Play calls fail the same way, yet only one ChannelPlay line may appear. SetVolume
    // with no slide fails through ChannelSetAttribute.
    sound->Play();
    sound->Play();
    sound->SetVolume(0.5f, 0.0f);
    // The failure text carries the channel handle, so the expected strings are built from it.
    const std::wstring play = L"ChannelPlay: no channel " + std::to_wstring(channel);
    const std::wstring volume = L"ChannelSetAttribute: no channel " + std::to_wstring(channel);
    int plays = 0;
    int volumes = 0;
    for (const std::wstring& text : *texts) {
        plays += text.find(play) != std::wstring::npos;
        volumes += text.find(volume) != std::wstring::npos;
    }
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(volumes, 1);
}

// A stale voice of every sound, slid every turn: one kind of failure, one
// line, however many voices and turns.
TEST_F(SoundEffectTest, AFailureOfEveryVoiceEveryTurnIsLoggedOnce) {
    auto texts = support::SharedMainLogTexts();
    Write("data/sound/click.wav", support::WavBytes(std::vector<int16_t>(200, 16384), 2, 44100));
    std::vector<std::unique_ptr<Sound>> voices;
    // Forty voices share one sample, and each voice's channel is freed at once.
    for (int i = 0; i < 40; ++i) {
        voices.push_back(system->CreateSound("data/sound/click"));
        // Stopping a sample's channel frees it: the voice's handle is stale.
        ASSERT_TRUE(audio::ChannelStop(voices.back()->GetChannel()));
    }
    texts->clear();
    // 3 turns × 40 voices make 120 slide failures that differ only by handle number, so a single
    // line is expected.
    for (int turn = 0; turn < 3; ++turn)
        for (std::unique_ptr<Sound>& voice : voices) voice->SetVolume(0.5f, 0.25f);
    int lines = 0;
    for (const std::wstring& text : *texts)
        lines += text.find(L"ChannelSlideAttribute: no channel") != std::wstring::npos;
    EXPECT_EQ(lines, 1);
}

TEST(SoundSystemWithoutDevice, RunsSilent) {
    // The SDL driver variable names a driver that does not exist, so no device opens. The system
    // is built with flags 0 rather than kInitManual.
    support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    support::TempFolder folder;
    support::ScopedCurrentFolder current(folder.Path());
    support::WriteFileBytes(folder.Path() + "data/music/a.ogg", SineOgg(441.0f, 0.5f, 0.1f));
    support::WriteFileBytes(folder.Path() + "data/sound/a.wav",
                            support::WavBytes(std::vector<int16_t>(20, 100), 2, 44100));
    base::SingletoneRegistry registry;
    auto* system = new SoundSystem(registry, 0);
    std::unique_ptr<Sound> sound = system->CreateSound("data/sound/a");
    sound->Play();
    system->SetPlaylist({"data/music/a.ogg"});
    system->SetMusicVolume(0.5f);
    system->Update();
    system->Pause();
    system->Resume();
    // With no device no music channel starts, but the volume setting is still stored.
    EXPECT_EQ(system->GetMusicChannel(), 0u);
    EXPECT_EQ(system->GetMusicVolume(), 0.5f);
    sound.reset();
    registry.DestroySingletons();
}

}  // namespace
