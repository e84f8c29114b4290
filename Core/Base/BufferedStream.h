#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Stream.h"

namespace base {

// Reads another stream sequentially through a window of fixed size, so that
// many small reads (a directory parsed field by field) cost few reads of the
// inner stream and memory never grows with the inner stream's size.
// Read-only; the inner stream's size is taken once, at construction.
class BufferedStream : public Stream {
public:
    BufferedStream(Stream& inner, uint32_t window);

    bool IsEof() override { return mPosition >= mSize; }
    uint32_t GetSize() override { return mSize; }
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int offset, int origin) override;

private:
    Stream& mInner;
    std::vector<uint8_t> mWindow;
    uint32_t mWindowStart = 0;  // inner position of the window's first byte
    uint32_t mWindowFill = 0;   // bytes of the window that hold data
    uint32_t mPosition = 0;
    uint32_t mSize;
};

}  // namespace base
