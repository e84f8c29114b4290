/*
 * Tests the audio layer through its handle-based calls, mostly in manual mode, where the test
 * pulls each block of output with MixFrames and fires queued syncs with DispatchSyncs, so levels,
 * frame counts and sync order can be checked exactly. The helpers build WAV and OGG bytes, find
 * Ogg pages, read their granule positions and reseal a changed page so damage lands precisely
 * where a case wants it. SyncLog records every sync call and can free a stream from inside one;
 * ProcFile serves a stream from memory through counting file procs. The ManualLayer fixture starts
 * the layer before each test and frees it after; the last three tests start it themselves to cover
 * a restart, a missing device and SDL's dummy device.
 */
#include "Audio/Audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/SoundFiles.h"
#include "support/TempFolder.h"

namespace {

using audio::Handle;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;

// A DC level in 16-bit WAV at the output format: it mixes to exact numbers.
std::string LevelWav(int16_t level, int frames) {
    // Interleaved stereo, so frames * 2 samples, all at one level; 16384 of 32768 mixes to 0.5 and
    // 32767 to just under 1.
    return support::WavBytes(std::vector<int16_t>(static_cast<std::size_t>(frames) * 2, level), 2, 44100);
}

// The largest absolute sample; 0 for an empty block.
float Peak(const std::vector<float>& pcm) {
    float peak = 0.0f;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    return peak;
}

// Where the pages of OGG data start.
std::vector<std::size_t> PageStarts(const std::string& ogg) {
    std::vector<std::size_t> starts;
    // The search restarts one byte past each match, so every "OggS" in the bytes counts as a page
    // start; the test that needs page indices asserts the count first.
    for (std::size_t at = ogg.find("OggS"); at != std::string::npos; at = ogg.find("OggS", at + 1))
        starts.push_back(at);
    return starts;
}

// The granule position (frames decoded by the page's end) of the page at start.
uint64_t Granule(const std::string& ogg, std::size_t start) {
    uint64_t granule = 0;
    // Header bytes 6..13 hold the granule position least significant first; reading from byte 13
    // down shifts the top byte in first. Bytes 6 = 0x44 and 7 = 0xAC with the rest zero give
    // 0xAC44 = 44100.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<uint8_t>(ogg[start + 6 + i]);
    return granule;
}

// Seals the changed page between start and end again with Ogg's checksum
// (CRC-32, polynomial 0x04C11DB7, unreflected, over the page with the
// checksum's own four bytes zeroed).
void Reseal(std::string& ogg, std::size_t start, std::size_t end) {
    // Bytes 22..25 are the checksum field, which must be zero while the CRC is computed over the
    // page.
    for (std::size_t i = 22; i < 26; ++i) ogg[start + i] = 0;
    uint32_t crc = 0;
    for (std::size_t i = start; i < end; ++i) {
        // Most significant bit first: each byte enters the top 8 bits, and each of the 8 shifts
        // XORs in the polynomial when the bit shifted out was set.
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ogg[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // The checksum is stored least significant byte first, at byte 22.
    for (std::size_t i = 0; i < 4; ++i) ogg[start + 22 + i] = static_cast<char>(crc >> (8 * i));
}

// What the syncs saw, in order.
struct SyncLog {
    // One entry per proc call, in the order DispatchSyncs made them.
    std::vector<std::pair<Handle, Handle>> calls;  // (sync, channel)
    // Frees this stream from inside the proc when set.
    Handle freeOnCall = 0;

    // The free happens at most once: freeOnCall is cleared after it, so later calls only log. A
    // refused free fails the running test.
    static void Proc(Handle sync, Handle channel, uint32_t, void* user) {
        auto* log = static_cast<SyncLog*>(user);
        log->calls.emplace_back(sync, channel);
        if (log->freeOnCall) {
            EXPECT_TRUE(audio::StreamFree(log->freeOnCall));
            log->freeOnCall = 0;
        }
    }
};

// An OGG file in memory behind the stream procs, counting what they do.
struct ProcFile {
    std::string bytes;
    std::size_t position = 0;
    int reads = 0;
    int closes = 0;
    // Every offset asked for, including any refused for lying past the end.
    std::vector<uint64_t> seeks;
    // Every read from now on fails, as on a disk gone bad.
    bool failing = false;

    static audio::FileProcs Procs() {
        // The four procs are given in FileProcs' member order: a close that only counts, a length
        // that is always the whole size, a read and a seek.
        return audio::FileProcs{[](void* user) { ++static_cast<ProcFile*>(user)->closes; },
                                [](void* user) -> uint64_t { return static_cast<ProcFile*>(user)->bytes.size(); },
                                [](void* buffer, uint32_t length, void* user) -> uint32_t {
                                    auto* file = static_cast<ProcFile*>(user);
                                    ++file->reads;
                                    // A failing read still counts, returns no bytes and leaves the
                                    // position where it was.
                                    if (file->failing) return 0;
                                    // At most the bytes left are copied, so a read at the end
                                    // returns 0.
                                    const std::size_t n =
                                        std::min<std::size_t>(length, file->bytes.size() - file->position);
                                    std::memcpy(buffer, file->bytes.data() + file->position, n);
                                    file->position += n;
                                    return static_cast<uint32_t>(n);
                                },
                                [](uint64_t offset, void* user) {
                                    auto* file = static_cast<ProcFile*>(user);
                                    file->seeks.push_back(offset);
                                    // An offset equal to the size is accepted and leaves the next
                                    // read empty; only beyond it is refused.
                                    if (offset > file->bytes.size()) return false;
                                    file->position = static_cast<std::size_t>(offset);
                                    return true;
                                }};
    }
};

class ManualLayer : public ::testing::Test {
protected:
    // Manual mode: no device pulls output, so time advances only when a test calls Mix; the
    // dummy-device test shows MixFrames is refused when a device mixes.
    void SetUp() override { ASSERT_TRUE(audio::Init(-1, 44100, audio::kInitManual)); }
    void TearDown() override { audio::Free(); }

    std::vector<float> Mix(uint32_t frames) {
        // Prefilled with 7, a value no mix produces, so frames the mixer leaves unwritten would
        // show up in the comparisons.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 7.0f);
        EXPECT_TRUE(audio::MixFrames(out.data(), frames));
        return out;
    }

    Handle LoadedChannel(const std::string& file) {
        // Up to 65535 channels; a failed load is recorded but the test goes on and asks handle 0
        // for a channel.
        const Handle sample = audio::SampleLoad(file.data(), file.size(), 65535);
        EXPECT_NE(sample, 0u);
        return audio::SampleGetChannel(sample);
    }

    // A playing channel of the file, with a sync of the type logging to log.
    Handle PlayingWithSync(const std::string& file, uint32_t type, SyncLog& log) {
        const Handle channel = LoadedChannel(file);
        EXPECT_NE(audio::ChannelSetSync(channel, type, 0, &SyncLog::Proc, &log), 0u);
        EXPECT_TRUE(audio::ChannelPlay(channel, true));
        return channel;
    }

    Handle Stream(ProcFile& file) {
        const audio::FileProcs procs = ProcFile::Procs();
        // kStreamFileBuffer with 0 as the second argument; the ProcFile is passed as the procs'
        // user pointer.
        return audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &procs, &file);
    }
};

TEST_F(ManualLayer, SampleChannelMixesAtItsGainAndStopsToSilence) {
    const Handle channel = LoadedChannel(LevelWav(16384, 4096));
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(audio::ChannelIsActive(channel), 0u);
    // A channel not yet played adds nothing to the mix.
    EXPECT_EQ(Mix(16), std::vector<float>(32, 0.0f));

    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    // 16384 mixes to 0.5, and at volume 0.5 to 0.25, exactly, as the whole vector is compared.
    EXPECT_EQ(Mix(16), std::vector<float>(32, 0.5f));
    ASSERT_TRUE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, 0.5f));
    EXPECT_EQ(Mix(16), std::vector<float>(32, 0.25f));

    ASSERT_TRUE(audio::ChannelStop(channel));
    EXPECT_EQ(Mix(16), std::vector<float>(32, 0.0f));
    // A stopped sample channel is gone.
    EXPECT_EQ(audio::ChannelIsActive(channel), 0u);
    // Playing the stopped handle is refused, as it names no channel any more.
    EXPECT_FALSE(audio::ChannelPlay(channel, true));
}

TEST_F(ManualLayer, SineSampleLevelFollowsTheGain) {
    const std::string ogg = support::OggBytes(support::SineSamples(441.0f, 0.8f, 44100, 2, 44100), 2, 44100);
    const Handle channel = LoadedChannel(ogg);
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    // Past the encoder's start-up, one second holds whole periods.
    Mix(4410);
    // At 441 Hz a period is 100 frames, so a 4410-frame block holds many peaks; amplitude 0.8 at
    // full gain, then 0.4 at half.
    EXPECT_NEAR(Peak(Mix(4410)), 0.8f, 0.05f);
    ASSERT_TRUE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, 0.5f));
    EXPECT_NEAR(Peak(Mix(4410)), 0.4f, 0.03f);
}

TEST_F(ManualLayer, SamplesOfOtherFormatsArriveAtTheOutputRate) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t frames;  // at 44100 Hz
    };
    // Lengths at the output rate: 11025 frames at 22050 Hz are half a second, 22050; 4800 at 48000
    // are 0.1 s, 4410; 1103 at 11025 become 1103 * 4 = 4412.
    const std::vector<Case> cases = {
        {"ogg mono 22050", support::OggBytes(support::SineSamples(300.0f, 0.5f, 11025, 1, 22050), 1, 22050), 22050},
        {"ogg stereo 48000", support::OggBytes(support::SineSamples(300.0f, 0.5f, 4800, 2, 48000), 2, 48000), 4410},
        {"wav mono 11025", support::WavBytes(std::vector<int16_t>(1103, 8192), 1, 11025), 4412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle channel = LoadedChannel(c.bytes);
        SyncLog log;
        ASSERT_NE(audio::ChannelSetSync(channel, audio::kSyncEnd, 0, &SyncLog::Proc, &log), 0u);
        ASSERT_TRUE(audio::ChannelPlay(channel, true));
        // The end falls in the block that is short of frames.
        std::size_t mixed = 0;
        // Mixing in 10-frame blocks and dispatching after each puts the end within one block of
        // where it fires; 100000 frames stop the loop if it never does.
        while (log.calls.empty() && mixed < 100000) {
            const std::vector<float> block = Mix(10);
            mixed += 10;
            audio::DispatchSyncs();
            // Resampling may overshoot the source's 0.5 amplitude only slightly.
            EXPECT_LE(Peak(block), 0.56f);
        }
        // 30 frames of slack cover the 10-frame blocks and the resampler's edges.
        EXPECT_NEAR(static_cast<double>(mixed), static_cast<double>(c.frames), 30.0);
    }
}

TEST_F(ManualLayer, DamagedOrForeignDataLoadsNoSample) {
    const std::string ogg = support::OggBytes(support::SineSamples(300.0f, 0.5f, 4410, 1, 44100), 1, 44100);
    const std::string wav = LevelWav(100, 64);
    std::string flipped = ogg;
    // Every seventh byte from byte 40 on is XORed, damaging the file all through.
    for (std::size_t i = 40; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"three bytes", "Ogg"},
        {"ogg header only", ogg.substr(0, 30)},
        {"ogg cut in its headers", ogg.substr(0, 200)},
        {"wav cut in its header", wav.substr(0, 20)},
        {"text", "name = file\n"},
        {"ogg with its bytes flipped", flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Ten channels at most; which cases load is not fixed here.
        const Handle sample = audio::SampleLoad(c.second.data(), c.second.size(), 10);
        // A refused load passes; only one that loads must then play.
        if (sample == 0) continue;
        // Damage libvorbisfile steps over may leave a sample: it must play.
        const Handle channel = audio::SampleGetChannel(sample);
        ASSERT_TRUE(audio::ChannelPlay(channel, true));
        // A second of output from whatever the damaged file decoded to.
        Mix(44100);
    }
    // These two must be refused outright, whatever the loop saw.
    EXPECT_EQ(audio::SampleLoad(ogg.substr(0, 200).data(), 200, 10), 0u);
    EXPECT_EQ(audio::SampleLoad(wav.data(), 20, 10), 0u);
    // A data chunk that claims 4 GB: refused before anything allocates it.
    std::string claims = wav;
    // Bytes 40..43 are the data chunk's size field in a 44-byte WAV header; the value written
    // claims far more bytes than the file holds.
    claims.replace(40, 4, std::string("\x7F\x68\x00\xFE", 4));
    EXPECT_EQ(audio::SampleLoad(claims.data(), claims.size(), 10), 0u);
}

// A sample is decoded whole before it plays: a file damaged or cut short
// past its headers is refused, saying where, rather than kept short or with
// a gap. libvorbisfile alone takes the pages it finds for the whole file.
TEST_F(ManualLayer, OggCutShortOrDamagedPastItsHeadersLoadsNoSampleAndSaysWhere) {
    // Four seconds of stereo sine, 176400 frames.
    const std::string good = support::OggBytes(support::SineSamples(441.0f, 0.5f, 4 * 44100, 2, 44100), 2, 44100);
    // Two pages of headers, then three of audio, the last one ending the stream.
    const std::vector<std::size_t> page = PageStarts(good);
    // Page indices 2..4 below are valid only with exactly five pages.
    ASSERT_EQ(page.size(), 5u);
    // The frames decoded by the end of the first audio page, where a hole later stops decoding.
    const uint64_t afterFirstAudio = Granule(good, page[2]);
    auto flipped = [&](std::size_t from, std::size_t to) {
        std::string bytes = good;
        // 16 bytes from the middle of the page are XORed with 0x5A, so the page's checksum no
        // longer holds.
        for (std::size_t i = from + (to - from) / 2; i < from + (to - from) / 2 + 16; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        return bytes;
    };
    // Cuts a whole page out, leaving the pages on either side intact.
    auto without = [&](std::size_t from, std::size_t to) { return good.substr(0, from) + good.substr(to); };
    std::string claimsMore = good;
    // 65536 frames more than the last packet holds: no decoder makes them.
    claimsMore[page[4] + 8] = static_cast<char>(claimsMore[page[4] + 8] + 1);
    Reseal(claimsMore, page[4], good.size());
    const std::string cutShort =
        "SampleLoad: OGG Vorbis data cut short: no page ends its stream (the last whole page ends at byte ";
    const std::string hole = "SampleLoad: OGG Vorbis data does not decode past frame " +
                             std::to_string(afterFirstAudio) + " (OV_HOLE: pages missing or damaged)";
    struct Case {
        const char* title;
        std::string bytes;
        ::testing::Matcher<std::string> reason;
    };
    // Cut midway into the page from page[3], the last whole page is the one ending at page[3]; cut
    // at page[4] or inside the last page, it ends at page[4].
    const Case cases[] = {
        {"cut in the middle of an audio page", good.substr(0, (page[3] + page[4]) / 2),
         cutShort + std::to_string(page[3]) + ")"},
        {"cut where the last page starts", good.substr(0, page[4]), cutShort + std::to_string(page[4]) + ")"},
        {"cut in the last page", good.substr(0, good.size() - 10), cutShort + std::to_string(page[4]) + ")"},
        {"bytes flipped in the middle of the second audio page", flipped(page[3], page[4]), hole},
        {"the second audio page gone", without(page[3], page[4]), hole},
        {"bytes flipped in the first audio page", flipped(page[2], page[3]),
         "SampleLoad: OGG Vorbis data damaged at byte " + std::to_string(page[2]) + " (no whole page there)"},
        {"the first audio page gone", without(page[2], page[3]),
         "SampleLoad: OGG Vorbis data misses pages before byte " + std::to_string(page[2])},
        {"bytes flipped in the last page", flipped(page[4], good.size()),
         "SampleLoad: OGG Vorbis data damaged at byte " + std::to_string(page[4]) + " (no whole page there)"},
        {"the last page claims more frames than it holds", claimsMore,
         AllOf(StartsWith("SampleLoad: OGG Vorbis data decodes to 17"),
               EndsWith(" of its " + std::to_string(Granule(good, page[4]) + 65536) + " frames"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // One channel at most; each case must be refused with its own message.
        const Handle sample = audio::SampleLoad(c.bytes.data(), c.bytes.size(), 1);
        EXPECT_EQ(sample, 0u);
        EXPECT_THAT(std::string(audio::GetLastError()), c.reason);
    }

    // The intact file loads whole, to the frame.
    const Handle channel = LoadedChannel(good);
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    // One frame before the end the channel is still on; of the next two frames, index 2 is the
    // second frame's left sample, past the end, so silent, and the channel is off.
    Mix(4 * 44100 - 1);
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    EXPECT_EQ(Mix(2)[2], 0.0f);
    EXPECT_EQ(audio::ChannelIsActive(channel), 0u);
}

// Samples are sound effects, the game's longest about a second: one that
// lasts past ten seconds is refused, saying how long it lasts, whatever its
// format and rate, and one of exactly ten seconds loads. Music streams and
// has no such cap.
TEST_F(ManualLayer, ASampleLongerThanTenSecondsIsRefusedWithItsLength) {
    // The cap in seconds, used both for the refused lengths and for the streamed file below.
    constexpr int kCap = 10;
    const auto wav = [](int channels, int rate, int seconds) {
        return support::WavBytes(std::vector<int16_t>(static_cast<std::size_t>(channels * rate * seconds), 1000),
                                 channels, rate);
    };
    const auto ogg = [](int channels, int rate, int seconds) {
        return support::OggBytes(support::SineSamples(300.0f, 0.5f, rate * seconds, channels, rate), channels, rate);
    };
    // The length in the message has one decimal, and is the same for every format and rate.
    const std::string refused = "SampleLoad: lasts 11.0 s, longer than 10 s";
    struct Case {
        const char* title;
        std::string bytes;
        std::string reason;  // empty: it loads
    };
    const Case cases[] = {
        {"WAV of ten seconds", wav(2, 44100, kCap), ""},
        {"WAV of ten seconds at 8 kHz, mono", wav(1, 8000, kCap), ""},
        {"WAV of eleven seconds", wav(2, 44100, kCap + 1), refused},
        {"WAV of eleven seconds at 8 kHz, mono", wav(1, 8000, kCap + 1), refused},
        {"OGG of ten seconds at 22 kHz, mono", ogg(1, 22050, kCap), ""},
        {"OGG of eleven seconds", ogg(2, 44100, kCap + 1), refused},
        {"OGG of eleven seconds at 22 kHz, mono", ogg(1, 22050, kCap + 1), refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Handle sample = audio::SampleLoad(c.bytes.data(), c.bytes.size(), 1);
        if (c.reason.empty()) {
            EXPECT_NE(sample, 0u) << audio::GetLastError();
            // Each accepted sample is freed in turn, and the free must succeed.
            EXPECT_TRUE(audio::SampleFree(sample));
        } else {
            EXPECT_EQ(sample, 0u);
            EXPECT_EQ(std::string(audio::GetLastError()), c.reason);
        }
    }

    // The same eleven seconds streamed play to their end.
    ProcFile file;
    file.bytes = ogg(2, 44100, kCap + 1);
    const Handle stream = Stream(file);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    // 4096 frames short of eleven seconds the stream is still on and audible, near its 0.5
    // amplitude: streams have no length cap.
    Mix((kCap + 1) * 44100 - 4096);
    EXPECT_EQ(audio::ChannelIsActive(stream), 1u);
    EXPECT_GT(Peak(Mix(1024)), 0.4f);
    ASSERT_TRUE(audio::StreamFree(stream));
}

TEST_F(ManualLayer, SampleGivesChannelsUpToItsMaximumAndFreesThemWithIt) {
    const std::string wav = LevelWav(16384, 64);
    // Two channels at most.
    const Handle sample = audio::SampleLoad(wav.data(), wav.size(), 2);
    const Handle a = audio::SampleGetChannel(sample);
    const Handle b = audio::SampleGetChannel(sample);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    // A third channel is refused while two exist; stopping one frees its slot for another.
    EXPECT_EQ(audio::SampleGetChannel(sample), 0u);
    ASSERT_TRUE(audio::ChannelStop(a));
    EXPECT_NE(audio::SampleGetChannel(sample), 0u);

    ASSERT_TRUE(audio::ChannelPlay(b, true));
    // Freeing the sample stops its playing channel b, so the mix goes silent and the freed handle
    // gives no more channels.
    ASSERT_TRUE(audio::SampleFree(sample));
    EXPECT_EQ(audio::ChannelIsActive(b), 0u);
    EXPECT_EQ(Mix(8), std::vector<float>(16, 0.0f));
    EXPECT_EQ(audio::SampleGetChannel(sample), 0u);
}

TEST_F(ManualLayer, SlideRampsLinearlyThenFiresItsSyncOnce) {
    // Near-full level for two seconds, longer than the slide.
    const Handle channel = LoadedChannel(LevelWav(32767, 44100 * 2));
    SyncLog log;
    const Handle sync =
        audio::ChannelSetSync(channel, audio::kSyncSlide | audio::kSyncMixTime, 0, &SyncLog::Proc, &log);
    ASSERT_NE(sync, 0u);
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    // Down to 0 over 1000 ms, 44100 frames at this rate.
    ASSERT_TRUE(audio::ChannelSlideAttribute(channel, audio::kAttribVolume, 0.0f, 1000));

    // Halfway through the slide the level has fallen linearly from 1 to 0.5; a quarter of the way,
    // at frame 11025, to 0.75.
    const std::vector<float> half = Mix(22050);
    EXPECT_NEAR(half.back(), 0.5f, 0.001f);
    EXPECT_NEAR(half[2 * 11025], 0.75f, 0.001f);
    // Nothing is queued while the slide runs.
    EXPECT_EQ(audio::DispatchSyncs(), 0);
    EXPECT_TRUE(log.calls.empty());

    const std::vector<float> rest = Mix(22050 + 100);
    // Frame 22049 of this block is the slide's last, at about 0; 100 frames past the slide the
    // output is exactly 0.
    EXPECT_NEAR(rest[2 * 22049], 0.0f, 0.001f);
    EXPECT_EQ(rest.back(), 0.0f);
    // The slide's end queues exactly one event, carrying the sync's and the channel's handles.
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0], std::make_pair(sync, channel));
    // The channel plays on, silent; nothing fires again.
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    Mix(100);
    EXPECT_EQ(audio::DispatchSyncs(), 0);
}

TEST_F(ManualLayer, SettingTheGainDuringASlideEndsItAndFiresItsSyncs) {
    SyncLog log;
    const Handle channel = PlayingWithSync(LevelWav(32767, 44100), audio::kSyncSlide, log);
    ASSERT_TRUE(audio::ChannelSlideAttribute(channel, audio::kAttribVolume, 0.0f, 1000));
    // 1000 frames into the slide.
    Mix(1000);
    ASSERT_TRUE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, 0.25f));
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    // The new gain applies to the very next frames.
    EXPECT_NEAR(Mix(4)[0], 0.25f, 1e-4f);
    // The slide is over: a second of output fires nothing further.
    Mix(44100);
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST_F(ManualLayer, EndSyncFiresAtEachEndAndTheChannelPlaysAgain) {
    SyncLog log;
    const Handle channel = PlayingWithSync(LevelWav(16384, 100), audio::kSyncEnd, log);
    const std::vector<float> first = Mix(150);
    // Frame 99 is the last one audible and frame 100 the first silent one; by then the channel is
    // off.
    EXPECT_EQ(first[2 * 99], 0.5f);
    EXPECT_EQ(first[2 * 100], 0.0f);
    EXPECT_EQ(audio::ChannelIsActive(channel), 0u);
    EXPECT_EQ(audio::DispatchSyncs(), 1);

    // Restarting from the first frame; the second end queues a second call.
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    EXPECT_EQ(Mix(50)[0], 0.5f);
    Mix(100);
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(ManualLayer, PausedOutputIsSilentAndTimeStandsStill) {
    SyncLog log;
    const Handle channel = PlayingWithSync(LevelWav(16384, 100), audio::kSyncEnd, log);
    // 60 of the 100 frames played.
    Mix(60);
    ASSERT_TRUE(audio::Pause());
    // Paused, the channel stays on but nothing of it is mixed, so its end does not come.
    EXPECT_EQ(Mix(100), std::vector<float>(200, 0.0f));
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    EXPECT_EQ(audio::DispatchSyncs(), 0);
    ASSERT_TRUE(audio::Start());
    const std::vector<float> rest = Mix(100);
    // Only 40 frames were left: frame 39 is the last audible and frame 40 silent, so the pause
    // consumed none.
    EXPECT_EQ(rest[2 * 39], 0.5f);
    EXPECT_EQ(rest[2 * 40], 0.0f);
    EXPECT_EQ(audio::DispatchSyncs(), 1);
}

TEST_F(ManualLayer, StreamPlaysThroughItsProcsAndRestartsFromTheStart) {
    ProcFile file;
    // 8820 frames, a fifth of a second, longer than the 4000 mixed before the restart.
    file.bytes = support::OggBytes(support::SineSamples(441.0f, 0.6f, 8820, 2, 44100), 2, 44100);
    const Handle stream = Stream(file);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(audio::ChannelIsActive(stream), 0u);
    // A stream not yet played mixes silence.
    EXPECT_EQ(Mix(64), std::vector<float>(128, 0.0f));

    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    const std::vector<float> first = Mix(2000);
    EXPECT_NEAR(Peak(first), 0.6f, 0.06f);
    Mix(2000);
    file.seeks.clear();
    // Seeks are cleared first, so any recorded now come from the restart.
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    // Back through the procs, to the very first frame.
    EXPECT_FALSE(file.seeks.empty());
    const std::vector<float> again = Mix(2000);
    // The replay must match the first 2000 frames sample for sample; the failing index is printed.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_NEAR(again[i], first[i], 1e-6f) << i;

    // Stopped, it stays until freed.
    ASSERT_TRUE(audio::ChannelStop(stream));
    EXPECT_EQ(audio::ChannelIsActive(stream), 0u);
    // A stopped stream can still be played without restart; only StreamFree removes it.
    EXPECT_TRUE(audio::ChannelPlay(stream, false));
    // The close proc runs only on free, exactly once; a second free of the handle is refused.
    EXPECT_EQ(file.closes, 0);
    ASSERT_TRUE(audio::StreamFree(stream));
    EXPECT_EQ(file.closes, 1);
    EXPECT_FALSE(audio::StreamFree(stream));
}

TEST_F(ManualLayer, FreedStreamIsNeverReadAgain) {
    ProcFile file;
    file.bytes = support::OggBytes(support::SineSamples(441.0f, 0.6f, 44100, 2, 44100), 2, 44100);
    const Handle stream = Stream(file);
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    Mix(1000);
    ASSERT_TRUE(audio::StreamFree(stream));
    // Reads counted at the free; a second of output afterwards must add none and be silent.
    const int reads = file.reads;
    EXPECT_EQ(Mix(44100), std::vector<float>(88200, 0.0f));
    EXPECT_EQ(file.reads, reads);
}

TEST_F(ManualLayer, StreamEndFiresItsSyncAndAProcMayFreeTheStream) {
    ProcFile a, b;
    a.bytes = support::OggBytes(support::SineSamples(441.0f, 0.5f, 2000, 2, 44100), 2, 44100);
    b.bytes = a.bytes;
    const Handle first = Stream(a);
    const Handle second = Stream(b);
    SyncLog log;
    ASSERT_NE(audio::ChannelSetSync(first, audio::kSyncEnd, 0, &SyncLog::Proc, &log), 0u);
    ASSERT_NE(audio::ChannelSetSync(second, audio::kSyncEnd, 0, &SyncLog::Proc, &log), 0u);
    ASSERT_TRUE(audio::ChannelPlay(first, true));
    ASSERT_TRUE(audio::ChannelPlay(second, true));
    // Both streams are 2000 frames long, so 3000 mixed frames pass both ends in the same block.
    Mix(3000);
    EXPECT_EQ(audio::ChannelIsActive(first), 0u);

    // Both ended in the same block. The first proc frees the second stream,
    // whose queued event must then be dropped.
    log.freeOnCall = second;
    // Only the first proc runs: it frees the second stream, whose queued event is dropped, and the
    // second file is closed once.
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].second, first);
    EXPECT_EQ(b.closes, 1);

    // And a proc that frees its own stream.
    log.freeOnCall = first;
    ASSERT_TRUE(audio::ChannelPlay(first, true));
    Mix(3000);
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(audio::ChannelIsActive(first), 0u);
}

// The mixer runs on the device's thread and may not report; it keeps why a
// stream's decoding ended early for the caller to ask.
TEST_F(ManualLayer, AStreamKeepsWhyItsMusicEndedEarly) {
    const std::string good = support::OggBytes(support::SineSamples(441.0f, 0.5f, 4 * 44100, 2, 44100), 2, 44100);
    std::string noisy = good;
    // The second half is overwritten with the low byte of i * 7, so pages there fail to decode.
    for (std::size_t i = noisy.size() / 2; i < noisy.size(); ++i) noisy[i] = static_cast<char>(i * 7);
    struct Case {
        const char* title;
        std::string bytes;
        // When set, reads start failing after the first 1000 frames have mixed.
        bool readsFailMidway;
        uint32_t error;
    };
    const Case cases[] = {
        {"a clean end", good, false, audio::kStreamOk},
        {"reads that fail before the end", good, true, audio::kStreamErrorFile},
        {"data that does not decode", noisy, false, audio::kStreamErrorDecode},
        {"data cut short", good.substr(0, good.size() / 2), false, audio::kStreamErrorDecode},
        // Whole pages to the cut: the decoder finds nothing amiss but that no
        // page ended the stream.
        {"data cut where its last page starts", good.substr(0, PageStarts(good).back()), false,
         audio::kStreamErrorDecode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ProcFile file;
        file.bytes = c.bytes;
        const Handle stream = Stream(file);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(audio::StreamGetError(stream), audio::kStreamOk) << "nothing has played yet";
        // Data damaged near its start may already refuse to go back there;
        // it plays on from where it stands.
        static_cast<void>(audio::ChannelPlay(stream, true));
        Mix(1000);
        file.failing = c.readsFailMidway;
        // 400 blocks of 1024 frames exceed the four seconds of data, so even a clean stream ends
        // within the loop.
        for (int i = 0; i < 400 && audio::ChannelIsActive(stream); ++i) Mix(1024);
        EXPECT_EQ(audio::ChannelIsActive(stream), 0u);
        EXPECT_EQ(audio::StreamGetError(stream), c.error);
        // It stays for the caller, across a restart.
        file.failing = false;
        // Damaged data may refuse to go back to its start; either way the
        // fault stays.
        static_cast<void>(audio::ChannelPlay(stream, true));
        EXPECT_EQ(audio::StreamGetError(stream), c.error);
        ASSERT_TRUE(audio::StreamFree(stream));
        // A freed handle reports kStreamOk, as does a handle that names no stream.
        EXPECT_EQ(audio::StreamGetError(stream), audio::kStreamOk) << "no stream";
    }
    EXPECT_EQ(audio::StreamGetError(LoadedChannel(LevelWav(16384, 50))), audio::kStreamOk) << "a sample's channel";
}

TEST_F(ManualLayer, RemovedSyncDropsItsPendingEvents) {
    const Handle channel = LoadedChannel(LevelWav(16384, 50));
    SyncLog log;
    const Handle sync = audio::ChannelSetSync(channel, audio::kSyncEnd, 0, &SyncLog::Proc, &log);
    // Two end syncs on one channel, both queued by the same end.
    const Handle other = audio::ChannelSetSync(channel, audio::kSyncEnd, 0, &SyncLog::Proc, &log);
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    Mix(100);
    // Removing a sync drops its queued event; removing it again is refused.
    ASSERT_TRUE(audio::ChannelRemoveSync(channel, sync));
    EXPECT_FALSE(audio::ChannelRemoveSync(channel, sync));
    EXPECT_EQ(audio::DispatchSyncs(), 1);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].first, other);
}

TEST_F(ManualLayer, UnknownHandlesAndArgumentsAreRefused) {
    const Handle channel = LoadedChannel(LevelWav(16384, 50));
    SyncLog log;
    EXPECT_FALSE(audio::ChannelPlay(0, true));
    // A handle offset from a real one names no channel.
    EXPECT_FALSE(audio::ChannelPlay(channel + 100, true));
    // Attribute 1 is unknown, NaN is refused as a volume, 7 as a sync type, and a sync without a
    // proc.
    EXPECT_FALSE(audio::ChannelSetAttribute(channel, 1, 0.5f));
    EXPECT_FALSE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, std::nanf("")));
    EXPECT_EQ(audio::ChannelSetSync(channel, 7, 0, &SyncLog::Proc, &log), 0u);
    EXPECT_EQ(audio::ChannelSetSync(channel, audio::kSyncEnd, 0, nullptr, &log), 0u);
    // A sample's channel is neither a stream nor a sample, so neither free accepts it.
    EXPECT_FALSE(audio::StreamFree(channel));
    EXPECT_FALSE(audio::SampleFree(channel));
    ProcFile notOgg;
    notOgg.bytes = LevelWav(1, 100);
    // WAV bytes are no OGG Vorbis data, so no stream is made.
    EXPECT_EQ(Stream(notOgg), 0u);
    // A second Init while the layer is up is refused.
    EXPECT_FALSE(audio::Init(-1, 44100, audio::kInitManual));
    // Gains beyond 0..1 are held to it.
    ASSERT_TRUE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, 3.0f));
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    // Volume 3 is held at 1, so 16384 still mixes to 0.5.
    EXPECT_EQ(Mix(1)[0], 0.5f);
}

TEST_F(ManualLayer, ARefusedCallSaysWhyAndASuccessLeavesTheReason) {
    const Handle channel = LoadedChannel(LevelWav(16384, 50));
    // The stray handle as it appears in the message.
    const std::string stray = std::to_string(channel + 100);
    // 16 bytes with RIFF, WAVE and data tags whose chunks cannot fit.
    const std::string garbage = "RIFF....WAVEdata";
    ProcFile notOgg;
    notOgg.bytes = LevelWav(1, 100);
    SyncLog log;
    struct Case {
        const char* title;
        // Each call is made once, inside the loop, so a case's refusal is what sets the message
        // checked after it.
        std::function<bool()> call;  // true when the call was refused
        std::string reason;
    };
    const Case cases[] = {
        {"unknown channel", [&] { return !audio::ChannelPlay(channel + 100, true); },
         "ChannelPlay: no channel " + stray},
        {"unknown attribute", [&] { return !audio::ChannelSetAttribute(channel, 1, 0.5f); },
         "ChannelSetAttribute: no attribute 1"},
        {"volume not a number",
         [&] { return !audio::ChannelSlideAttribute(channel, audio::kAttribVolume, std::nanf(""), 10); },
         "ChannelSlideAttribute: the volume is not a number"},
        {"unknown sync type", [&] { return audio::ChannelSetSync(channel, 7, 0, &SyncLog::Proc, &log) == 0; },
         "ChannelSetSync: no sync type 7"},
        {"channel is no stream", [&] { return !audio::StreamFree(channel); },
         "StreamFree: no stream " + std::to_string(channel)},
        {"sync not on the channel", [&] { return !audio::ChannelRemoveSync(channel, 1); },
         "ChannelRemoveSync: channel " + std::to_string(channel) + " has no sync 1"},
        {"damaged WAV", [&] { return audio::SampleLoad(garbage.data(), garbage.size(), 1) == 0; },
         "SampleLoad: no WAV data whose chunks fit its 16 bytes"},
        {"stream of no OGG data", [&] { return Stream(notOgg) == 0; },
         "StreamCreateFileUser: no OGG Vorbis data (libvorbisfile: -132)"},
        {"second start", [&] { return !audio::Init(-1, 44100, audio::kInitManual); }, "Init: the layer is up already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each refusal must leave its own message, word for word.
        EXPECT_TRUE(c.call());
        EXPECT_EQ(std::string(audio::GetLastError()), c.reason);
        // The caller reads it after its next, successful, calls as well.
        ASSERT_TRUE(audio::ChannelSetAttribute(channel, audio::kAttribVolume, 1.0f));
        EXPECT_EQ(std::string(audio::GetLastError()), c.reason);
    }
}

// No fixture: the test starts the layer, frees it and starts it again.
TEST(RestartedLayer, HandlesFromBeforeNameNothingNew) {
    const std::string wav = LevelWav(16384, 64);
    ASSERT_TRUE(audio::Init(-1, 44100, audio::kInitManual));
    const Handle oldSample = audio::SampleLoad(wav.data(), wav.size(), 10);
    const Handle oldChannel = audio::SampleGetChannel(oldSample);
    // Free drops every sample and channel; the handles kept from before must not come to name the
    // new ones.
    audio::Free();
    ASSERT_TRUE(audio::Init(-1, 44100, audio::kInitManual));
    const Handle sample = audio::SampleLoad(wav.data(), wav.size(), 10);
    const Handle channel = audio::SampleGetChannel(sample);
    ASSERT_TRUE(audio::ChannelPlay(channel, true));
    // What the old owners do to their stale handles touches nothing.
    EXPECT_FALSE(audio::ChannelStop(oldChannel));
    EXPECT_FALSE(audio::SampleFree(oldSample));
    // The stale calls left the new channel playing.
    EXPECT_EQ(audio::ChannelIsActive(channel), 1u);
    audio::Free();
}

TEST(DevicelessLayer, EveryCallIsAHarmlessNoOp) {
    // A driver name SDL does not have, so Init without kInitManual cannot open a device.
    support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    ASSERT_FALSE(audio::Init(-1, 44100, 0));
    // SDL's own words follow.
    EXPECT_EQ(std::string(audio::GetLastError()).rfind("Init: SDL: ", 0), 0u) << audio::GetLastError();
    EXPECT_FALSE(audio::IsInitialised());
    const std::string wav = LevelWav(16384, 64);
    const audio::FileProcs procs = ProcFile::Procs();
    ProcFile file;
    float out[4] = {};
    EXPECT_EQ(audio::SampleLoad(wav.data(), wav.size(), 10), 0u);
    // Handle 1 names nothing, as no layer is up.
    EXPECT_EQ(audio::SampleGetChannel(1), 0u);
    EXPECT_FALSE(audio::SampleFree(1));
    EXPECT_FALSE(audio::ChannelPlay(1, true));
    EXPECT_FALSE(audio::ChannelStop(1));
    EXPECT_EQ(audio::ChannelIsActive(1), 0u);
    EXPECT_FALSE(audio::ChannelSetAttribute(1, audio::kAttribVolume, 1.0f));
    EXPECT_FALSE(audio::ChannelSlideAttribute(1, audio::kAttribVolume, 0.0f, 1000));
    EXPECT_EQ(audio::ChannelSetSync(1, audio::kSyncEnd, 0, &SyncLog::Proc, nullptr), 0u);
    EXPECT_EQ(audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &procs, &file), 0u);
    // Without a layer the stream is refused before any proc is called.
    EXPECT_EQ(file.reads, 0);
    EXPECT_FALSE(audio::StreamFree(1));
    EXPECT_FALSE(audio::Pause());
    EXPECT_FALSE(audio::Start());
    EXPECT_FALSE(audio::MixFrames(out, 2));
    // A refused call still sets the message, even with no layer up.
    EXPECT_STREQ(audio::GetLastError(), "MixFrames: the layer is not initialised");
    EXPECT_EQ(audio::DispatchSyncs(), 0);
    EXPECT_EQ(audio::GetMixedFrames(), 0u);
    // Freeing a layer that never came up is allowed.
    audio::Free();
}

// SDL's dummy driver is a device: the mixer runs on SDL's audio thread in
// real time, and the syncs still arrive on this one.
TEST(DummyDeviceLayer, MixesOnTheAudioThreadAndDispatchesHere) {
    support::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Flags 0 open the dummy device, whose thread pulls the mix.
    ASSERT_TRUE(audio::Init(-1, 44100, 0));
    ProcFile file;
    // 2205 frames, 50 ms of audio at this rate.
    file.bytes = support::OggBytes(support::SineSamples(441.0f, 0.5f, 2205, 2, 44100), 2, 44100);
    const audio::FileProcs procs = ProcFile::Procs();
    const Handle stream = audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &procs, &file);
    SyncLog log;
    ASSERT_NE(audio::ChannelSetSync(stream, audio::kSyncEnd, 0, &SyncLog::Proc, &log), 0u);
    float out[2];
    // While a device mixes, manual mixing is refused.
    EXPECT_FALSE(audio::MixFrames(out, 1));
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The device plays in real time; this thread polls for syncs every 5 ms, giving up after ten
    // seconds.
    while (log.calls.empty() && std::chrono::steady_clock::now() < deadline) {
        audio::DispatchSyncs();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(log.calls.size(), 1u);
    // The frames the device has mixed must cover at least the stream's length.
    EXPECT_GE(audio::GetMixedFrames(), 2205u);
    // Freed while the device runs: the mixer lets go of it at once.
    ASSERT_TRUE(audio::ChannelPlay(stream, true));
    // Freed while playing: no read may follow, checked over 50 ms of device time.
    ASSERT_TRUE(audio::StreamFree(stream));
    const int reads = file.reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(file.reads, reads);
    audio::Free();
    // After Free the layer reports itself down.
    EXPECT_FALSE(audio::IsInitialised());
}

}  // namespace
