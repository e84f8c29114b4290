// JPEG decoding of the thumbnail resource through libjpeg. Its error exit
// jumps back with longjmp, so the function that calls setjmp holds no object
// with a destructor: every buffer is made by its caller.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "Core/File/Psd/ColorConversion.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

constexpr size_t kSourceBufferSize = 32800;
constexpr size_t kPieceSize = 4096;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Hands the compressed bytes to the decoder in pieces, through its own buffer.
struct SourceManager {
    jpeg_source_mgr base;
    const uint8_t* data;
    size_t size;
    size_t offset;
    JOCTET* buffer;
};

[[noreturn]] void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Warnings of damaged data are not printed; a fatal error exits above.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    const size_t piece = std::min(kPieceSize, source->size - source->offset);
    // The data ended before the image did.
    if (piece == 0) ERREXIT(info, JERR_INPUT_EOF);
    std::memcpy(source->buffer, source->data + source->offset, piece);
    source->offset += piece;
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = piece;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    while (count > static_cast<long>(source->base.bytes_in_buffer)) {
        count -= static_cast<long>(source->base.bytes_in_buffer);
        FillInputBuffer(info);
    }
    if (count > 0) {
        source->base.next_input_byte += count;
        source->base.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void TermSource(j_decompress_ptr) {}

uint8_t Scale(unsigned a, unsigned b) { return static_cast<uint8_t>(a * b / 255u); }

// Decodes into out (width x height words) through row (width x 4 bytes).
// Nothing here may need a destructor: a decoder error returns through
// longjmp.
bool DecodeRaw(const uint8_t* data, size_t size, uint32_t width, uint32_t height, JOCTET* sourceBuffer, JSAMPLE* row,
               uint32_t* out) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    ErrorManager errors;
    SourceManager source;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = OutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.base.next_input_byte = nullptr;
    source.base.bytes_in_buffer = 0;
    source.data = data;
    source.size = size;
    source.offset = 0;
    source.buffer = sourceBuffer;
    info.src = &source.base;

    jpeg_read_header(&info, TRUE);
    // Refused before the decoder sizes its buffers from the JPEG's own header.
    if (info.image_width != width || info.image_height != height) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const bool cmyk = info.out_color_space == JCS_CMYK && info.output_components == 4;
    const bool gray = info.out_color_space == JCS_GRAYSCALE && info.output_components == 1;
    const bool rgb = info.out_color_space == JCS_RGB && info.output_components == 3;
    if (info.output_width != width || info.output_height != height || !(cmyk || gray || rgb)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool adobe = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* target = out + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            if (gray) {
                target[x] = PackArgb(255, row[x], row[x], row[x]);
            } else if (rgb) {
                target[x] = PackArgb(255, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
            } else {
                const unsigned c = row[4 * x], m = row[4 * x + 1], ye = row[4 * x + 2], k = row[4 * x + 3];
                // Adobe's writers store the inks inverted.
                target[x] =
                    adobe ? PackArgb(255, Scale(c, k), Scale(m, k), Scale(ye, k))
                          : PackArgb(255, Scale(255 - c, 255 - k), Scale(255 - m, 255 - k), Scale(255 - ye, 255 - k));
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

Status DecodeJpegThumbnail(const uint8_t* data, size_t size, Thumbnail& thumbnail) {
    std::vector<JOCTET> sourceBuffer(kSourceBufferSize);
    std::vector<JSAMPLE> row(size_t(thumbnail.width) * 4);
    std::vector<uint32_t> pixels(size_t(thumbnail.width) * thumbnail.height);
    if (!DecodeRaw(data, size, thumbnail.width, thumbnail.height, sourceBuffer.data(), row.data(), pixels.data()))
        return Status::BadThumbnail;
    thumbnail.pixels = std::move(pixels);
    return Status::Ok;
}

}  // namespace psd
