#include "Audio/SampleDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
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

// Moves what the converter holds to the end of pcm; false, with nothing
// moved, when that would pass maxFrames.
bool Drain(Converter& converter, std::vector<float>& pcm, std::size_t maxFrames) {
    const std::size_t frames = pcm.size() / 2;
    const uint32_t ready = converter.Available();
    if (frames + ready > maxFrames) return false;
    pcm.resize((frames + ready) * 2);
    const uint32_t got = converter.Get(pcm.data() + frames * 2, ready);
    pcm.resize((frames + got) * 2);
    return true;
}

// libvorbisfile takes the pages it finds for the whole file: it steps over
// one that fails its checksum or is missing where it cannot tell (right
// after the headers), and ends quietly where the data stops. A sample is
// read whole, so its pages are checked: each one whole and in sequence, the
// last one ending its stream. Bytes after that end are left alone.
bool CheckPages(const uint8_t* data, std::size_t length) {
    constexpr std::size_t kPiece = 64 * 1024;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::size_t fed = 0;
    std::size_t offset = 0;          // where libogg stands in the data
    std::size_t pagesEnd = 0;        // where the last whole page ends
    std::size_t damaged = SIZE_MAX;  // where bytes that are no page start
    bool ended = false;
    std::map<long, long> nextPage;  // by serial number
    std::string fault;
    while (fault.empty()) {
        ogg_page page;
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step == 0) {
            if (fed == length) break;
            const std::size_t piece = std::min(length - fed, kPiece);
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(piece));
            if (!buffer) break;
            std::memcpy(buffer, data + fed, piece);
            ogg_sync_wrote(&sync, static_cast<long>(piece));
            fed += piece;
            continue;
        }
        if (step < 0) {
            damaged = std::min(damaged, offset);
            offset += static_cast<std::size_t>(-step);
            continue;
        }
        const long serial = ogg_page_serialno(&page);
        const long number = ogg_page_pageno(&page);
        const auto expected = nextPage.find(serial);
        if (damaged != SIZE_MAX)
            fault = "damaged at byte " + std::to_string(damaged) + " (no whole page there)";
        else if (expected != nextPage.end() && expected->second != number)
            fault = "misses pages before byte " + std::to_string(offset);
        nextPage[serial] = number + 1;
        ended = ogg_page_eos(&page) != 0;
        offset += static_cast<std::size_t>(step);
        pagesEnd = offset;
    }
    ogg_sync_clear(&sync);
    if (fault.empty() && !ended) {
        fault = damaged != SIZE_MAX ? "damaged at byte " + std::to_string(damaged) + " (no whole page there)"
                                    : "cut short: no page ends its stream (the last whole page ends at byte " +
                                          std::to_string(pagesEnd) + ")";
    }
    return fault.empty() || Fail("OGG Vorbis data " + fault);
}

bool DecodeOgg(const void* data, std::size_t length, std::vector<float>& pcm, std::size_t maxFrames) {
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
        static_cast<uint64_t>(maxFrames) * static_cast<uint64_t>(file->GetRate()) / kOutputRate + kChunkFrames;
    // The length the pages give names a file refused for it.
    const auto tooLong = [&file, maxFrames] {
        const int64_t total = file->GetTotalFrames();
        return FailTooLong(total >= 0 ? static_cast<double>(total) / file->GetRate() : -1.0, maxFrames);
    };
    uint64_t sourceFrames = 0;
    pcm.clear();
    for (;;) {
        const uint32_t got = file->Read(chunk.data(), kChunkFrames);
        if (got == 0) break;
        sourceFrames += got;
        if (sourceFrames > maxSourceFrames) return tooLong();
        converter->Put(chunk.data(), got);
        if (!Drain(*converter, pcm, maxFrames)) return tooLong();
    }
    converter->Flush();
    if (!Drain(*converter, pcm, maxFrames)) return tooLong();
    // What the decoder stepped over or stopped at would leave the sample
    // short or with a gap: refused, saying where.
    if (const long error = file->GetFirstReadError())
        return Fail("OGG Vorbis data does not decode past frame " + std::to_string(file->GetFirstReadErrorFrame()) +
                    " (" + VorbisFile::ErrorName(error) + ")");
    if (!CheckPages(static_cast<const uint8_t*>(data), length)) return false;
    const int64_t total = file->GetTotalFrames();
    if (total >= 0 && sourceFrames < static_cast<uint64_t>(total))
        return Fail("OGG Vorbis data decodes to " + std::to_string(sourceFrames) + " of its " + std::to_string(total) +
                    " frames");
    return !pcm.empty() || Fail("OGG Vorbis data without a frame");
}

}  // namespace

bool FailTooLong(double seconds, std::size_t maxFrames) {
    const std::size_t cap = maxFrames / kOutputRate;
    const std::string longer = "longer than " + std::to_string(cap) + " s";
    // A file whose pages claim less than it decodes to does not know its length.
    if (!(seconds > static_cast<double>(cap))) return Fail(longer);
    char length[32];
    std::snprintf(length, sizeof length, "%.1f", seconds);
    return Fail("lasts " + std::string(length) + " s, " + longer);
}

bool DecodeSample(const void* data, std::size_t length, std::vector<float>& pcm, std::size_t maxFrames) {
    if (!data || length < 4) return Fail("no data (" + std::to_string(length) + " bytes)");
    if (std::memcmp(data, "OggS", 4) == 0) return DecodeOgg(data, length, pcm, maxFrames);
    return DecodeWav(data, length, pcm, maxFrames);
}

}  // namespace audio
