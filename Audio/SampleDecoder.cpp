#include "Audio/SampleDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Audio/Converter.h"
#include "Audio/Error.h"
#include "Audio/VorbisFile.h"

namespace audio {

namespace {

struct MemoryFile {
    const uint8_t* data;
    std::size_t size;
    std::size_t position;
};

uint64_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

uint32_t MemoryRead(void* buffer, uint32_t length, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const std::size_t count = std::min<std::size_t>(length, file.size - file.position);
    std::memcpy(buffer, file.data + file.position, count);
    file.position += count;
    return static_cast<uint32_t>(count);
}

bool MemorySeek(uint64_t offset, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    if (offset > file.size) return false;
    file.position = static_cast<std::size_t>(offset);
    return true;
}

bool TooLong() { return Fail("longer than " + std::to_string(kMaxSampleFrames / kOutputRate) + " s"); }

// Moves what the converter holds to the end of pcm; false past the limit.
bool Drain(Converter& converter, std::vector<float>& pcm) {
    const std::size_t frames = pcm.size() / 2;
    const uint32_t ready = converter.Available();
    if (frames + ready > kMaxSampleFrames) return TooLong();
    pcm.resize((frames + ready) * 2);
    const uint32_t got = converter.Get(pcm.data() + frames * 2, ready);
    pcm.resize((frames + got) * 2);
    return true;
}

bool DecodeOgg(const void* data, std::size_t length, std::vector<float>& pcm) {
    MemoryFile memory{static_cast<const uint8_t*>(data), length, 0};
    const FileProcs procs{nullptr, &MemoryLength, &MemoryRead, &MemorySeek};
    std::unique_ptr<VorbisFile> file = VorbisFile::Open(procs, &memory);
    if (!file) return false;
    std::unique_ptr<Converter> converter = Converter::Create(file->GetChannels(), file->GetRate());
    if (!converter) return false;

    constexpr uint32_t kChunkFrames = 4096;
    std::vector<float> chunk(kChunkFrames * static_cast<std::size_t>(file->GetChannels()));
    // Counted at the source rate as well, so a file at a very low rate
    // cannot pile up source frames the converter would blow up.
    const uint64_t maxSourceFrames =
        static_cast<uint64_t>(kMaxSampleFrames) * static_cast<uint64_t>(file->GetRate()) / kOutputRate + kChunkFrames;
    uint64_t sourceFrames = 0;
    pcm.clear();
    for (;;) {
        const uint32_t got = file->Read(chunk.data(), kChunkFrames);
        if (got == 0) break;
        sourceFrames += got;
        if (sourceFrames > maxSourceFrames) return TooLong();
        converter->Put(chunk.data(), got);
        if (!Drain(*converter, pcm)) return false;
    }
    converter->Flush();
    if (!Drain(*converter, pcm)) return false;
    return !pcm.empty() || Fail("OGG Vorbis data without a frame");
}

}  // namespace

bool DecodeSample(const void* data, std::size_t length, std::vector<float>& pcm) {
    if (!data || length < 4) return Fail("no data (" + std::to_string(length) + " bytes)");
    if (std::memcmp(data, "OggS", 4) == 0) return DecodeOgg(data, length, pcm);
    return DecodeWav(data, length, pcm);
}

}  // namespace audio
