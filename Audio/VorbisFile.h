#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Audio/Audio.h"

namespace audio {

// An OGG Vorbis file read through file procs. libvorbisfile also needs tell
// and seek with an origin: the reader keeps its own position, and the end is
// found through the length proc.
class VorbisFile {
public:
    // Null when the data is no OGG Vorbis file. The procs are not closed.
    [[nodiscard]] static std::unique_ptr<VorbisFile> Open(const FileProcs& procs, void* user);
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    int GetChannels() const { return mChannels; }
    int GetRate() const { return mRate; }

    // Decodes up to frames interleaved float frames into out (channels x
    // frames values). 0 at the end of the file, or when a chained section
    // changes the format (which ends the file for us), or on damage that
    // cannot be skipped.
    uint32_t Read(float* out, uint32_t frames);
    // Back to the first frame.
    [[nodiscard]] bool Rewind();

    // A read came back short before the end of the file (the file's length
    // says where that is). Stays set.
    bool HasFileError() const { return mReader.failed; }
    // Read stopped on damage it could not step over or at the end of data
    // cut short (no page ended its stream), or Rewind could not find the
    // first frame. Stays set.
    bool HasDecodeError() const { return mDecodeFailed; }
    // The first error libvorbisfile's read met (a hole Read stepped over
    // included; 0 for none), and the frames Read had given before it. Kept
    // across Rewind.
    long GetFirstReadError() const { return mFirstError; }
    uint64_t GetFirstReadErrorFrame() const { return mFirstErrorFrame; }
    // The frames of the sections Read gives (up to a change of format), as
    // the file's pages tell; -1 when they do not say.
    int64_t GetTotalFrames();

    // libvorbisfile's name of an error code, and what it means.
    static std::string ErrorName(long code);

private:
    struct Reader {
        FileProcs procs;
        void* user;
        uint64_t position;
        bool failed;
    };

    VorbisFile() = default;

    static size_t ReadProc(void* buffer, size_t size, size_t count, void* source);
    static int SeekProc(void* source, ogg_int64_t offset, int whence);
    static long TellProc(void* source);

    OggVorbis_File mFile{};
    Reader mReader{};
    bool mOpen = false;
    bool mDecodeFailed = false;
    long mFirstError = 0;
    uint64_t mFirstErrorFrame = 0;
    // Frames Read gave since the open or the last Rewind.
    uint64_t mFrames = 0;
    // The section whose format ended the reading, or -1.
    int mEndSection = -1;
    int mChannels = 0;
    int mRate = 0;
};

}  // namespace audio
