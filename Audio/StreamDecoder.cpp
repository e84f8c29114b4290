/*
 * Decodes an OGG Vorbis file piece by piece for playback. Open builds a VorbisFile over the
 * caller's procs and a Converter for its channels and rate. Fill reads chunks of kChunkFrames into
 * mChunk and feeds them to the converter until it holds enough output frames or the file runs out,
 * at which point the converter is flushed once. mDecodeEnded and mEmpty together mark the real
 * end, and Rewind clears both along with the converter's backlog.
 */
#include "Audio/StreamDecoder.h"

#include "Audio/Converter.h"
#include "Audio/VorbisFile.h"

namespace audio {

namespace {

constexpr uint32_t kChunkFrames = 1024;

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(const FileProcs& procs, void* user) {
    std::unique_ptr<VorbisFile> file = VorbisFile::Open(procs, user);
    if (!file) return nullptr;
    std::unique_ptr<Converter> converter = Converter::Create(file->GetChannels(), file->GetRate());
    if (!converter) return nullptr;
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
    decoder->mProcs = procs;
    decoder->mUser = user;
    decoder->mChunk.resize(kChunkFrames * static_cast<std::size_t>(file->GetChannels()));
    decoder->mFile = std::move(file);
    decoder->mConverter = std::move(converter);
    return decoder;
}

StreamDecoder::~StreamDecoder() {
    // The decoder goes first: it may still read while it shuts down.
    mFile.reset();
    if (mProcs.close) mProcs.close(mUser);
}

uint32_t StreamDecoder::Fill(float* out, uint32_t frames) {
    // One chunk can convert to fewer frames than requested, so reading repeats until enough are
    // buffered or decoding stops.
    while (!mDecodeEnded && mConverter->Available() < frames) {
        const uint32_t got = mFile->Read(mChunk.data(), kChunkFrames);
        if (got == 0) {
            mDecodeEnded = true;
            mConverter->Flush();
        } else {
            mConverter->Put(mChunk.data(), got);
        }
    }
    const uint32_t got = mConverter->Get(out, frames);
    // The stream counts as empty only once decoding has stopped and the converter is drained, so
    // IsEnded stays false while flushed frames remain.
    mEmpty = mDecodeEnded && mConverter->Available() == 0;
    return got;
}

uint32_t StreamDecoder::GetError() const {
    // A short read also ends the decoding: the file's fault is the cause.
    if (mFile->HasFileError()) return kStreamErrorFile;
    if (mFile->HasDecodeError()) return kStreamErrorDecode;
    return kStreamOk;
}

bool StreamDecoder::Rewind() {
    mConverter->Clear();
    mDecodeEnded = false;
    mEmpty = false;
    return mFile->Rewind();
}

}  // namespace audio
