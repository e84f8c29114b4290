/*
 * Encodes float PCM into an Ogg Vorbis byte string in memory with libvorbis and libogg.
 * EncodeOggVorbis checks the channel count and rate, then drives one Encoder through Start, which
 * writes the three header packets. It next calls Write for each chunk of up to 1024 frames, and
 * finally Finish, which marks the end of the stream and flushes the last page. Each page is
 * appended to out as soon as libogg hands it over. The Encoder owns all the codec state and frees
 * it in its destructor.
 */
#include "tools/ogg/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>

namespace tools {

namespace {

// Any fixed value: a random serial would make every build's files differ.
constexpr int kSerialNumber = 0x51A7E001;
// Frames handed to the encoder per Write: 2500 frames go in as 1024, 1024 and 452.
constexpr int kChunkFrames = 1024;

// Owns libvorbis's encoder state for one file.
class Encoder {
public:
    // Info and comment are set up at construction so the destructor can always clear them; no
    // comment tags are ever added.
    Encoder() {
        vorbis_info_init(&mInfo);
        vorbis_comment_init(&mComment);
    }
    // The stream, block and DSP state exist only once Start has got past vorbis_encode_init_vbr,
    // so only then are they cleared.
    ~Encoder() {
        if (mStarted) {
            ogg_stream_clear(&mStream);
            vorbis_block_clear(&mBlock);
            vorbis_dsp_clear(&mDsp);
        }
        vorbis_comment_clear(&mComment);
        vorbis_info_clear(&mInfo);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // If vorbis_encode_init_vbr fails, Start returns before any other state is set up and before
    // anything is appended to out.
    QNResultEnum Start(int channels, int rate, float quality, std::string& out, std::string& error) {
        if (vorbis_encode_init_vbr(&mInfo, channels, rate, quality) != 0) {
            error = "the encoder refused " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
            return QN_FAIL;
        }
        vorbis_analysis_init(&mDsp, &mInfo);
        vorbis_block_init(&mDsp, &mBlock);
        ogg_stream_init(&mStream, kSerialNumber);
        mStarted = true;

        ogg_packet identification, comment, codebooks;
        // libvorbis yields the identification, comment and codebook headers, which must lead the
        // stream in this order.
        vorbis_analysis_headerout(&mDsp, &mComment, &identification, &comment, &codebooks);
        ogg_stream_packetin(&mStream, &identification);
        ogg_stream_packetin(&mStream, &comment);
        ogg_stream_packetin(&mStream, &codebooks);
        // The audio starts on a page of its own, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&mStream, &page) != 0) Append(page, out);
        return QN_OK;
    }

    // De-interleaves into libvorbis's per-channel buffers: stereo L0 R0 L1 R1 becomes buffer[0] =
    // {L0, L1} and buffer[1] = {R0, R1}.
    void Write(const float* samples, int frames, int channels, std::string& out) {
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&mDsp, frames);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[i * channels + c];
        }
        // Zero frames marks the end of the stream.
        vorbis_analysis_wrote(&mDsp, frames);
        // Each finished block is analysed and passed through the bitrate manager. Its packets go
        // into the stream, and pageout emits only full pages, leaving a partial page for later.
        while (vorbis_analysis_blockout(&mDsp, &mBlock) == 1) {
            vorbis_analysis(&mBlock, nullptr);
            vorbis_bitrate_addblock(&mBlock);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&mDsp, &packet) == 1) {
                ogg_stream_packetin(&mStream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&mStream, &page) != 0) Append(page, out);
            }
        }
    }

    // Must follow the last Write. The zero-frame Write ends the stream, and the flush forces out
    // the final partial page that pageout held back.
    void Finish(std::string& out) {
        Write(nullptr, 0, 0, out);
        ogg_page page;
        while (ogg_stream_flush(&mStream, &page) != 0) Append(page, out);
    }

private:
    // The header goes before the body, as a page lies in the file.
    static void Append(const ogg_page& page, std::string& out) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    vorbis_info mInfo{};
    vorbis_comment mComment{};
    vorbis_dsp_state mDsp{};
    vorbis_block mBlock{};
    ogg_stream_state mStream{};
    bool mStarted = false;
};

}  // namespace

// out is cleared first, so on any failure it is left empty. frames rounds down, so a stray last
// sample of a stereo buffer is dropped. Empty samples still give a complete stream with headers
// only.
QNResultEnum EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality, std::string& out,
                             std::string& error) {
    out.clear();
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels);
        return QN_FAIL;
    }
    if (rate < 8000 || rate > 192000) {
        error = "unsupported rate " + std::to_string(rate);
        return QN_FAIL;
    }
    Encoder encoder;
    // Any non-zero result from Start is a failure, and it is passed on with error already set.
    if (QNResultEnum r = encoder.Start(channels, rate, quality, out, error)) return r;
    const int frames = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    for (int at = 0; at < frames; at += kChunkFrames) {
        const int count = std::min(kChunkFrames, frames - at);
        encoder.Write(samples.data() + static_cast<std::size_t>(at) * static_cast<std::size_t>(channels), count,
                      channels, out);
    }
    encoder.Finish(out);
    return QN_OK;
}

}  // namespace tools
