// Ten seconds of audio through the audio layer's mixer: one OGG Vorbis music
// stream decoded as it plays plus 16 playing sample channels, in blocks of
// 1024 frames as the device asks for them. The cost per second of audio is
// the share of one core the mixer takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Audio/Audio.h"
#include "support/SoundFiles.h"

namespace {

constexpr int kSeconds = 10;
constexpr int kChannels = 16;
constexpr uint32_t kBlock = 1024;

struct MemoryFile {
    const std::string* bytes;
    std::size_t position;
};

const audio::FileProcs kProcs{
    [](void*) {}, [](void* user) -> uint64_t { return static_cast<MemoryFile*>(user)->bytes->size(); },
    [](void* buffer, uint32_t length, void* user) -> uint32_t {
        auto* file = static_cast<MemoryFile*>(user);
        const std::size_t n = std::min<std::size_t>(length, file->bytes->size() - file->position);
        std::memcpy(buffer, file->bytes->data() + file->position, n);
        file->position += n;
        return static_cast<uint32_t>(n);
    },
    [](uint64_t offset, void* user) {
        auto* file = static_cast<MemoryFile*>(user);
        if (offset > file->bytes->size()) return false;
        file->position = static_cast<std::size_t>(offset);
        return true;
    }};

void MixMusicAndSixteenSounds(benchmark::State& state) {
    const std::string music =
        support::OggBytes(support::SineSamples(440.0f, 0.3f, 44100 * kSeconds, 2, 44100), 2, 44100);
    const std::string sound =
        support::OggBytes(support::SineSamples(660.0f, 0.05f, 44100 * kSeconds, 1, 22050), 1, 22050);
    if (!audio::Init(-1, 44100, audio::kInitManual)) {
        state.SkipWithError("the audio layer did not start");
        return;
    }
    const audio::Handle sample = audio::SampleLoad(sound.data(), sound.size(), kChannels);
    std::vector<audio::Handle> channels;
    for (int i = 0; i < kChannels; ++i) channels.push_back(audio::SampleGetChannel(sample));
    MemoryFile file{&music, 0};
    const audio::Handle stream = audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &kProcs, &file);
    if (!stream || channels.back() == 0) {
        state.SkipWithError("the sounds did not load");
        audio::Free();
        return;
    }
    std::vector<float> out(kBlock * 2);
    const uint32_t blocks = 44100u * kSeconds / kBlock;

    for (auto _ : state) {
        // Each round starts everything over, the stream's seek included.
        static_cast<void>(audio::ChannelPlay(stream, true));
        for (audio::Handle channel : channels) static_cast<void>(audio::ChannelPlay(channel, true));
        for (uint32_t i = 0; i < blocks; ++i) static_cast<void>(audio::MixFrames(out.data(), kBlock));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    audio::Free();
}
BENCHMARK(MixMusicAndSixteenSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
