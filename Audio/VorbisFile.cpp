/*
 * Wraps libvorbisfile over caller-supplied file procs. Open checks the procs, seeks to the start
 * and hands ov_open_callbacks the Reader; every byte then passes through ReadProc, SeekProc and
 * TellProc, which track the position themselves. Open refuses streams with too many channels or an
 * out-of-range rate. Read turns ov_read_float's per-channel planes into interleaved frames. It
 * records the first libvorbisfile error and the frame where it happened, skips a bounded number of
 * holes, and stops where a chained section changes format. That stopping section bounds what
 * GetTotalFrames counts.
 */
#include "Audio/VorbisFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "Audio/Error.h"

namespace audio {

namespace {

// Damage libvorbisfile can step over (a hole in the data) is skipped, but
// only so often in one read.
constexpr int kMaxHolesPerRead = 64;
constexpr int kMaxChannels = 8;

}  // namespace

std::unique_ptr<VorbisFile> VorbisFile::Open(const FileProcs& procs, void* user) {
    // ReadProc and SeekProc call these without checking, so they must all be present; close is
    // optional and never called here.
    if (!procs.read || !procs.seek || !procs.length) {
        SetError("the file procs lack read, seek or length");
        return nullptr;
    }
    std::unique_ptr<VorbisFile> file(new VorbisFile());
    // The Reader lives inside the heap-held VorbisFile, so the address given to libvorbisfile as
    // its datasource stays fixed for the file's life.
    file->mReader = Reader{procs, user, 0, false};
    if (!procs.seek(0, user)) {
        SetError("the file cannot seek to its start");
        return nullptr;
    }
    // No close callback is given, so closing the procs stays with the caller.
    const ov_callbacks callbacks{&VorbisFile::ReadProc, &VorbisFile::SeekProc, nullptr, &VorbisFile::TellProc};
    if (const int code = ov_open_callbacks(&file->mReader, &file->mFile, nullptr, 0, callbacks)) {
        SetError("no OGG Vorbis data (libvorbisfile: " + std::to_string(code) + ")");
        return nullptr;
    }
    // Tells the destructor there is an opened file to clear; the early returns above leave it
    // false.
    file->mOpen = true;
    const vorbis_info* info = ov_info(&file->mFile, -1);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate <= 0 ||
        info->rate > std::numeric_limits<int>::max()) {
        SetError("OGG Vorbis data of " + std::to_string(info ? info->channels : 0) + " channels at " +
                 std::to_string(info ? info->rate : 0) + " Hz");
        return nullptr;
    }
    file->mChannels = info->channels;
    file->mRate = static_cast<int>(info->rate);
    return file;
}

VorbisFile::~VorbisFile() {
    if (mOpen) ov_clear(&mFile);
}

uint32_t VorbisFile::Read(float* out, uint32_t frames) {
    uint32_t done = 0;
    int holes = 0;
    while (done < frames) {
        float** planes = nullptr;
        int section = 0;
        // At most 4096 frames per call, which keeps the count within the int that ov_read_float
        // takes.
        const int want = static_cast<int>(std::min<uint32_t>(frames - done, 4096));
        const long got = ov_read_float(&mFile, &planes, want, &section);
        // Only the first error, of any kind, is kept. mFrames + done is its frame position since
        // the open or last Rewind: after 10000 earlier frames and 512 in this call, it is 10512.
        if (got < 0 && mFirstError == 0) {
            mFirstError = got;
            mFirstErrorFrame = mFrames + done;
        }
        // A hole is stepped over and decoding resumes, up to kMaxHolesPerRead per call; the 65th
        // hole falls through and counts as a failure.
        if (got == OV_HOLE && ++holes <= kMaxHolesPerRead) continue;
        if (got < 0) mDecodeFailed = true;
        // libvorbisfile takes the end of the data for the end of the file:
        // data whose last page did not end its stream was cut short.
        if (got == 0 && !mFile.os.e_o_s) mDecodeFailed = true;
        if (got <= 0) break;
        const vorbis_info* info = ov_info(&mFile, section);
        // A section with a different channel count or rate ends reading; mEndSection remembers
        // which one, so GetTotalFrames counts only the sections before it.
        if (!info || info->channels != mChannels || info->rate != mRate) {
            mEndSection = section;
            break;
        }
        const uint32_t count = static_cast<uint32_t>(got);
        // planes[c][i] is channel c's i-th sample, written interleaved after the done frames
        // already in out.
        for (uint32_t i = 0; i < count; ++i)
            for (int c = 0; c < mChannels; ++c)
                out[(done + i) * static_cast<uint32_t>(mChannels) + static_cast<uint32_t>(c)] = planes[c][i];
        done += count;
    }
    mFrames += done;
    return done;
}

bool VorbisFile::Rewind() {
    // Resets the frame count and the format stop but leaves the error fields as they are.
    mFrames = 0;
    mEndSection = -1;
    // Data the decoder cannot even find its start in is damaged as well.
    if (ov_pcm_seek(&mFile, 0) == 0) return true;
    mDecodeFailed = true;
    return false;
}

int64_t VorbisFile::GetTotalFrames() {
    // With no format stop, this is the total over every section; a negative result from
    // ov_pcm_total becomes -1.
    if (mEndSection < 0) {
        const ogg_int64_t total = ov_pcm_total(&mFile, -1);
        return total < 0 ? -1 : static_cast<int64_t>(total);
    }
    int64_t total = 0;
    // Sums only the sections before the stop: with mEndSection 2, sections 0 and 1.
    for (int section = 0; section < mEndSection; ++section) {
        const ogg_int64_t frames = ov_pcm_total(&mFile, section);
        if (frames < 0) return -1;
        total += static_cast<int64_t>(frames);
    }
    return total;
}

std::string VorbisFile::ErrorName(long code) {
    switch (code) {
        case OV_HOLE:
            return "OV_HOLE: pages missing or damaged";
        case OV_EBADLINK:
            return "OV_EBADLINK: a damaged link between sections";
        case OV_EREAD:
            return "OV_EREAD: a read failed";
        case OV_EFAULT:
            return "OV_EFAULT: a fault in the decoder";
        case OV_EINVAL:
            return "OV_EINVAL: the file is not open";
        case OV_EBADPACKET:
            return "OV_EBADPACKET: a damaged packet";
        case OV_ENOTAUDIO:
            return "OV_ENOTAUDIO: a packet of no audio";
        default:
            return "libvorbisfile error " + std::to_string(code);
    }
}

size_t VorbisFile::ReadProc(void* buffer, size_t size, size_t count, void* source) {
    Reader& reader = *static_cast<Reader*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t wanted = size * count;
    size_t total = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (total < wanted) {
        // Large requests reach the read proc in pieces of at most 1 MiB, so each length fits its
        // uint32_t.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(wanted - total, 1u << 20));
        const uint32_t got = reader.procs.read(bytes + total, piece, reader.user);
        // The min keeps a proc that reports more than it was asked for from pushing total and
        // position too far.
        total += std::min<size_t>(got, piece);
        reader.position += std::min<size_t>(got, piece);
        if (got < piece) {
            // The decoder takes a short read for the end of the file; only
            // the file's length tells a clean end from a failed read.
            if (reader.position < reader.procs.length(reader.user)) reader.failed = true;
            break;
        }
    }
    // Returns whole items only, the count fread would give.
    return total / size;
}

int VorbisFile::SeekProc(void* source, ogg_int64_t offset, int whence) {
    Reader& reader = *static_cast<Reader*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(reader.position);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(reader.procs.length(reader.user));
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    const int64_t length = static_cast<int64_t>(reader.procs.length(reader.user));
    // Refuses any target past the length, so position never exceeds it; a seek exactly to the end
    // is allowed.
    if (target < 0 || target > length) return -1;
    if (!reader.procs.seek(static_cast<uint64_t>(target), reader.user)) return -1;
    reader.position = static_cast<uint64_t>(target);
    return 0;
}

long VorbisFile::TellProc(void* source) {
    const Reader& reader = *static_cast<const Reader*>(source);
    // Returns the position ReadProc and SeekProc keep, without asking the procs.
    return static_cast<long>(reader.position);
}

}  // namespace audio
