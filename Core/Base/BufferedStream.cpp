/*
 * Read serves bytes from the window and refills it from the inner stream whenever the position
 * leaves it; Seek only moves the position.
 */
#include "Core/Base/BufferedStream.h"

#include <algorithm>
#include <cstring>

namespace base {

// A zero window becomes one byte, so reads still advance.
BufferedStream::BufferedStream(Stream& inner, uint32_t window)
    : mInner(inner), mWindow(std::max<uint32_t>(window, 1)), mSize(inner.GetSize()) {}

uint32_t BufferedStream::Read(void* buffer, uint32_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count && mPosition < mSize) {
        // The start is checked first, so the unsigned subtraction cannot wrap.
        const bool inWindow = mPosition >= mWindowStart && mPosition - mWindowStart < mWindowFill;
        if (!inWindow) {
            // A position past what a signed seek reaches cannot be read.
            if (mPosition > 0x7FFFFFFFu || mInner.Seek(static_cast<int>(mPosition), 0) != mPosition) break;
            mWindowStart = mPosition;
            mWindowFill = mInner.Read(mWindow.data(), static_cast<uint32_t>(mWindow.size()));
            // An inner stream that yields nothing ends the read short instead of looping.
            if (mWindowFill == 0) break;
        }
        const uint32_t offset = mPosition - mWindowStart;
        // A window of 100 bytes at 200, position 250 and 80 wanted: 50 are copied, then the window
        // is refilled at 300.
        const uint32_t take = std::min(count - done, mWindowFill - offset);
        std::memcpy(out + done, mWindow.data() + offset, take);
        done += take;
        mPosition += take;
    }
    return done;
}

uint32_t BufferedStream::Seek(int offset, int origin) {
    mPosition = SeekWithin(mPosition, mSize, offset, origin);
    return mPosition;
}

}  // namespace base
