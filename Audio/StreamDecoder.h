#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Audio/Audio.h"

namespace audio {

class Converter;
class VorbisFile;

// A file decoded piece by piece as it plays: OGG Vorbis through the file
// procs, converted to the output format.
class StreamDecoder {
public:
    // Null when the file is no OGG Vorbis file the layer can convert.
    [[nodiscard]] static std::unique_ptr<StreamDecoder> Open(const FileProcs& procs, void* user);
    // Calls the close proc.
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Up to frames output frames into out; fewer only at the end.
    uint32_t Fill(float* out, uint32_t frames);
    [[nodiscard]] bool Rewind();
    bool IsEnded() const { return mDecodeEnded && mEmpty; }
    // The first fault met (kStreamErrorFile or kStreamErrorDecode), or
    // kStreamOk; kept across Rewind.
    uint32_t GetError() const;

private:
    StreamDecoder() = default;

    FileProcs mProcs{};
    void* mUser = nullptr;
    std::unique_ptr<VorbisFile> mFile;
    std::unique_ptr<Converter> mConverter;
    std::vector<float> mChunk;
    bool mDecodeEnded = false;
    bool mEmpty = false;
};

}  // namespace audio
