#include "Core/Render/CommandBuffer.h"

namespace render {

void CommandBuffer::Resize(uint32_t newSize, bool keep) {
    const uint32_t size = GetSize();
    if (newSize > size) {
        const uint64_t grown = static_cast<uint64_t>(size) * 3 / 2;
        const uint64_t wanted = grown > newSize ? grown : static_cast<uint64_t>(newSize) + 1024;
        // The stream's sizes are 32-bit; near the top only the need is met.
        newSize = wanted > 0xFFFFFFFFu ? newSize : static_cast<uint32_t>(wanted);
    }
    base::MemoryStream::Resize(newSize, keep);
}

}  // namespace render
