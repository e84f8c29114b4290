/*
 * Tracks how much of a locked device buffer has been handed out. The constructor and destructor
 * register the buffer with its renderer. A lock's block arrives through SetLockedData, and
 * Allocate carves consecutive elements from it. ClearLockedData reports the bytes written to the
 * renderer, then forgets the block.
 */
#include "Core/Render/Buffer.h"

#include "Core/Render/Render.h"

namespace render {

Buffer::Buffer(Render* render, int elementSize, int elementCount)
    : mRender(render), mElementSize(elementSize), mElementCount(elementCount) {
    if (mRender) mRender->RegisterBuffer(this);
}

Buffer::~Buffer() {
    if (mRender) mRender->UnregisterBuffer(this);
}

QNResultEnum Buffer::Allocate(int count, void*& data, int& given) {
    data = nullptr;
    given = 0;
    if (IsUnusable()) return QN_FAIL;
    if (count < 0) return QN_FAIL;
    if (mUsed >= mElementCount) return QN_OK;
    data = mData + static_cast<std::size_t>(mUsed) * static_cast<std::size_t>(mElementSize);
    const int old = mUsed;
    // Clamps the request to what remains: with 100 elements and 90 used, asking for 20 gives 10
    // and fills the buffer.
    if (count >= mElementCount - old) {
        given = mElementCount - old;
        mUsed = mElementCount;
    } else {
        given = count;
        mUsed = old + count;
    }
    return QN_OK;
}

void Buffer::SetLockedData(uint8_t* data) {
    mLocked = true;
    mData = data;
    mUsed = 0;
}

void Buffer::ClearLockedData() {
    // What leaves the lock is what the device draws from.
    if (mRender && mLocked)
        mRender->NoteBufferUpload(this, mData,
                                  static_cast<std::size_t>(mUsed) * static_cast<std::size_t>(mElementSize));
    mLocked = false;
    mData = nullptr;
    mUsed = 0;
}

}  // namespace render
