// DDS files: header, every level copied out, and the hit mask.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageDataDDS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // MemoryStream takes a 32-bit length, so inputs that would not fit are skipped rather than cut
    // short.
    if (size > 0xFFFFFFFFu) return 0;
    base::MemoryStream stream(data, static_cast<uint32_t>(size));
    render::ImageDataDDS image;
    if (image.Load(&stream, L".dds") != QN_OK) return 0;
    for (int level = 0; level < image.GetLevelCount(); ++level) {
        const uint32_t pitch = image.GetLevelRowBytes(level);
        // The buffer is sized as that level's row bytes times its row count, and the same pitch is
        // passed to the copy, so each level's rows fill it exactly.
        std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * image.GetLevelRowCount(level));
        render::BitArray mask(0);
        // Level 0 is copied through CopyPixels with an empty mask, the others through CopyLevel; a
        // copy that fails ends the run without a finding.
        const QNResultEnum r =
            level == 0 ? image.CopyPixels(pitch, pixels.data(), mask) : image.CopyLevel(level, pitch, pixels.data());
        if (r != QN_OK) return 0;
    }
    return 0;
}
