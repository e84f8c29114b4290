#pragma once

#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

class Render;

// A device buffer of vertices or indices, written through a lock that
// discards its old contents. Registered with its renderer for its whole life
// so device loss and reset reach it.
class Buffer {
public:
    Buffer(Render* render, int elementSize, int elementCount);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Lock discards the contents and starts handing out from element 0;
    // locking a locked buffer or unlocking an unlocked one gives 1.
    virtual QNResultEnum Lock() = 0;
    virtual QNResultEnum Unlock() = 0;
    virtual QNResultEnum OnResetDevice() = 0;
    virtual QNResultEnum OnLostDevice() = 0;
    // True without a device buffer or when not locked.
    virtual bool IsUnusable() const = 0;

    // Hands out the next count elements of the locked block. When fewer
    // remain, the rest is given (given < count); a full buffer gives null
    // and 0.
    QNResultEnum Allocate(int count, void*& data, int& given);

    Render* GetRender() const { return mRender; }
    int GetElementSize() const { return mElementSize; }
    int GetElementCount() const { return mElementCount; }
    int GetFree() const { return mElementCount - mUsed; }
    bool IsLocked() const { return mLocked; }
    int GetUsed() const { return mUsed; }

protected:
    // For implementations: a successful lock hands its block here; an unlock
    // forgets it. Both restart the count of handed-out elements.
    void SetLockedData(uint8_t* data);
    void ClearLockedData();

private:
    friend class Render;
    // Reads the block still locked, for the partial frame's marks.
    friend class FrameDamage;

    Render* mRender;
    int mElementSize;
    int mElementCount;
    bool mLocked = false;
    uint8_t* mData = nullptr;
    int mUsed = 0;
};

}  // namespace render
