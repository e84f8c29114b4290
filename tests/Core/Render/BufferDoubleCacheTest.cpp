/*
 * Tests the per-scene index and vertex caches against a null renderer. Allocations are handed out
 * only between BeginScene and EndScene. They fill a main buffer first and spill into overflow
 * buffers, and buffers are locked on first use and uploaded when the scene ends. Every test ends
 * by seeking the renderer's command buffer back to the start.
 */
#include "Core/Render/BufferDoubleCache.h"

#include <gtest/gtest.h>

#include "support/NullRender.h"

namespace {

using IndexAllocation = render::BufferAllocation<render::IndexBuffer<unsigned short>>;

class BufferDoubleCacheTest : public ::testing::Test {
protected:
    // Every test below relies on a renderer that came up without error.
    void SetUp() override { ASSERT_EQ(render.initResult, QN_OK); }

    support::NullRender render;
    // These initializers run after render is constructed, because render is declared first and
    // members are initialized in declaration order.
    render::IndexBufferCache* indices = render::GetIndexCache(render);
    render::VertexBufferCache<render::SVertex2D>* vertices = render::GetVertexCache<render::SVertex2D>(render);
};

}  // namespace

TEST_F(BufferDoubleCacheTest, AllocationTableOverOneFrameAndTheNext) {
    // Each request in order: size; expected result; whether it lands in the
    // main buffer (else the overflow buffer of that number); its first index.
    struct Request {
        int count;
        QNResultEnum result;
        int overflow;  // -1: main buffer
        int first;
    };
    // The table implies a 10240-index main buffer and 1024-index overflow buffers. 8 + 9232 ends
    // at 9240, leaving 1000, so 1024 spills into overflow 0. The 999 then fits at 9240, ending at
    // 10239. The next single index takes that last slot. The following one finds overflow 0 full
    // and opens overflow 1.
    const Request frame1[] = {
        {4, QN_OK, -1, 0},      {4, QN_OK, -1, 4}, {10240 - 8 - 1000, QN_OK, -1, 8},  // 1000 left in the main buffer
        {1024, QN_OK, 0, 0},                       // does not fit: a new overflow buffer
        {1025, QN_FAIL, -1, 0},                    // larger than any overflow buffer
        {999, QN_OK, -1, 9240},                    // the main buffer still has room
        {1, QN_OK, -1, 10239},  {1, QN_OK, 1, 0},  // main and first overflow buffer are full
    };
    // The main buffer starts again at index 0 each scene, so 10240 fills it in one request.
    const Request frame2[] = {
        {10240, QN_OK, -1, 0},
        {1024, QN_OK, 0, 0},  // overflow buffers are kept and reused in order
        {1, QN_OK, 1, 0},
    };
    int frame = 0;
    for (const std::vector<Request>& requests : {std::vector<Request>(std::begin(frame1), std::end(frame1)),
                                                 std::vector<Request>(std::begin(frame2), std::end(frame2))}) {
        ++frame;
        ASSERT_EQ(render.BeginScene(), QN_OK);
        for (const Request& r : requests) {
            unsigned short* data = nullptr;
            IndexAllocation allocation;
            // On success the cache fills both a write pointer and an allocation naming the buffer,
            // the first index and the count.
            const QNResultEnum result = indices->Allocate(r.count, data, allocation);
            EXPECT_EQ(result, r.result) << "frame " << frame << ", " << r.count << " indices";
            // A refused request yields nothing to check.
            if (result != QN_OK) continue;
            ASSERT_NE(data, nullptr);
            // Writing the last element of each run lets a sanitizer catch a run shorter than
            // asked.
            data[r.count - 1] = 7;  // the whole run is writable (sanitizers watch)
            auto* expected = r.overflow < 0 ? indices->GetMainBuffer() : indices->GetOverflowBuffer(r.overflow);
            EXPECT_EQ(allocation.buffer, expected) << "frame " << frame << ", " << r.count << " indices";
            EXPECT_EQ(allocation.first, r.first) << "frame " << frame << ", " << r.count << " indices";
            EXPECT_EQ(allocation.count, r.count);
        }
        ASSERT_EQ(render.EndScene(), QN_OK);
        // Both frames report two, so the second frame reuses buffers and creates none.
        EXPECT_EQ(indices->GetOverflowCount(), 2);
    }
    render.GetCommandBuffer().Seek(0, 0);
}

TEST_F(BufferDoubleCacheTest, AllocationOutsideASceneFails) {
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> allocation;
    // Both before BeginScene and after EndScene the request is refused.
    EXPECT_EQ(vertices->Allocate(4, data, allocation), QN_FAIL);
    ASSERT_EQ(render.BeginScene(), QN_OK);
    EXPECT_EQ(vertices->Allocate(4, data, allocation), QN_OK);
    ASSERT_EQ(render.EndScene(), QN_OK);
    EXPECT_EQ(vertices->Allocate(4, data, allocation), QN_FAIL);
    // The test expects the refused call to reset the pointer that the successful call set.
    EXPECT_EQ(data, nullptr);
    render.GetCommandBuffer().Seek(0, 0);
}

TEST_F(BufferDoubleCacheTest, BuffersLockOnFirstUseInASceneAndUnlockAtItsEnd) {
    // The null implementation exposes lock state and upload size, which the cache interface does
    // not.
    auto* main = static_cast<support::NullIndexBuffer*>(indices->GetMainBuffer()->GetImpl());
    ASSERT_EQ(render.BeginScene(), QN_OK);
    EXPECT_FALSE(main->IsLocked()) << "nothing is locked before it is needed";
    unsigned short* data = nullptr;
    IndexAllocation allocation;
    ASSERT_EQ(indices->Allocate(6, data, allocation), QN_OK);
    ASSERT_EQ(indices->Allocate(6, data, allocation), QN_OK);
    EXPECT_TRUE(main->IsLocked());
    // Two allocations in one scene share a single lock.
    EXPECT_EQ(main->locks, 1);
    EXPECT_EQ(render.BeginScene(), QN_FAIL) << "a cache opened twice reports it";
    ASSERT_EQ(render.EndScene(), QN_OK);
    EXPECT_FALSE(main->IsLocked());
    // 12 indices of two bytes each reach the device: 24 bytes.
    EXPECT_EQ(main->device.size(), 12u * 2u) << "what was handed out is uploaded at the end";
    EXPECT_EQ(render.EndScene(), QN_FAIL) << "closing a closed cache reports it";
    render.GetCommandBuffer().Seek(0, 0);
}
