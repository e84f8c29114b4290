// A sound file through the audio layer as the game loads one: decoded whole
// into a sample (OGG Vorbis or WAV), then played; and, as music does, opened
// as a stream read through file procs and played to its end. The mix must
// stay finite and within -1..1.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Audio/Audio.h"
#include "fuzz/FuzzScratch.h"

namespace {

constexpr uint32_t kBlock = 1024;
// Enough to reach the end of a small file, few enough to keep runs fast.
constexpr int kMaxBlocks = 64;

struct Memory {
    const uint8_t* data;
    std::size_t size;
    std::size_t position;
};

const audio::FileProcs kProcs{[](void*) {}, [](void* user) -> uint64_t { return static_cast<Memory*>(user)->size; },
                              [](void* buffer, uint32_t length, void* user) -> uint32_t {
                                  auto* memory = static_cast<Memory*>(user);
                                  const std::size_t n = std::min<std::size_t>(length, memory->size - memory->position);
                                  if (n) std::memcpy(buffer, memory->data + memory->position, n);
                                  memory->position += n;
                                  return static_cast<uint32_t>(n);
                              },
                              [](uint64_t offset, void* user) {
                                  auto* memory = static_cast<Memory*>(user);
                                  if (offset > memory->size) return false;
                                  memory->position = static_cast<std::size_t>(offset);
                                  return true;
                              }};

void MixWhile(audio::Handle channel) {
    static std::vector<float> out(kBlock * 2);
    for (int i = 0; i < kMaxBlocks && audio::ChannelIsActive(channel); ++i) {
        if (!audio::MixFrames(out.data(), kBlock)) fuzz::PropertyFailed("the manual mixer refused to mix");
        for (float v : out)
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) fuzz::PropertyFailed("the mix left -1..1");
        audio::DispatchSyncs();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = audio::Init(-1, audio::kOutputRate, audio::kInitManual);
    if (!started) fuzz::PropertyFailed("the audio layer did not start in manual mode");

    const audio::Handle sample = audio::SampleLoad(data, size, 4);
    if (sample) {
        const audio::Handle channel = audio::SampleGetChannel(sample);
        if (!channel || !audio::ChannelPlay(channel, true)) fuzz::PropertyFailed("a loaded sample did not play");
        MixWhile(channel);
        if (!audio::SampleFree(sample)) fuzz::PropertyFailed("a loaded sample could not be freed");
    }

    Memory memory{data, size, 0};
    const audio::Handle stream = audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &kProcs, &memory);
    if (stream) {
        // Damaged data may refuse to start or to go back to its start; a
        // refusal is a fair answer, and the mix after it must hold anyway.
        static_cast<void>(audio::ChannelPlay(stream, true));
        MixWhile(stream);
        // Played again from the start, as a music track that is asked for again.
        static_cast<void>(audio::ChannelPlay(stream, true));
        MixWhile(stream);
        if (!audio::StreamFree(stream)) fuzz::PropertyFailed("an open stream could not be freed");
    }
    return 0;
}
