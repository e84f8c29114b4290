#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// What the renderer opens and closes around a scene.
class BufferDoubleCacheBase {
public:
    BufferDoubleCacheBase() = default;
    // A cache deletes its buffers.
    BufferDoubleCacheBase(const BufferDoubleCacheBase&) = delete;
    BufferDoubleCacheBase& operator=(const BufferDoubleCacheBase&) = delete;
    virtual ~BufferDoubleCacheBase() = default;
    virtual QNResultEnum Begin() = 0;
    virtual QNResultEnum End() = 0;
};

// A run of elements handed out by a cache: the first element's index in the
// buffer (the draw's start vertex or start index), the count and the buffer.
template <class B>
struct BufferAllocation {
    int first = 0;
    int count = 0;
    B* buffer = nullptr;
};

// The per-frame geometry of one vertex format (or of 16-bit indices): a main
// buffer and overflow buffers that are added when a frame needs more and kept
// for later frames. Each buffer is locked, discarding its old contents, on its
// first allocation in a scene and unlocked at End, so no geometry memory is
// taken per draw. Buffers come in pairs of which only side 0 is used.
template <class B>
class BufferDoubleCache : public BufferDoubleCacheBase {
public:
    using Element = typename B::Element;

    static QNResultEnum Create(Render* render, int capacity, int overflowCapacity, BufferDoubleCache*& out) {
        out = nullptr;
        std::unique_ptr<BufferDoubleCache> cache(new BufferDoubleCache(render, overflowCapacity));
        if (QNResultEnum r = cache->CreatePair(capacity, cache->mMain)) return r;
        out = cache.release();
        return QN_OK;
    }

    ~BufferDoubleCache() override {
        DeletePair(mMain);
        for (Pair& pair : mOverflow) DeletePair(pair);
    }

    QNResultEnum Begin() override {
        if (mOpen) return QN_FAIL;
        mOpen = true;
        return QN_OK;
    }

    QNResultEnum End() override {
        if (!mOpen) return QN_FAIL;
        bool failed = UnlockIfLocked(mMain[mSide]);
        for (Pair& pair : mOverflow) failed = UnlockIfLocked(pair[mSide]) || failed;
        mOpen = false;
        return failed ? QN_FAIL : QN_OK;
    }

    // count elements in one run of one buffer: the main buffer when it has
    // room, else the first overflow buffer with room, else a new overflow
    // buffer when count fits one. 1 outside a scene or when nothing fits.
    QNResultEnum Allocate(int count, Element*& data, BufferAllocation<B>& record) {
        data = nullptr;
        if (!mOpen || count < 0) return QN_FAIL;
        B* chosen = nullptr;
        if (mMain[mSide]->GetImpl()->GetFree() >= count) {
            chosen = mMain[mSide];
        } else {
            for (Pair& pair : mOverflow) {
                if (pair[mSide]->GetImpl()->GetFree() >= count) {
                    chosen = pair[mSide];
                    break;
                }
            }
        }
        if (!chosen) {
            if (count > mOverflowCapacity) return QN_FAIL;
            Pair pair{};
            if (QNResultEnum r = CreatePair(mOverflowCapacity, pair)) return r;
            mOverflow.push_back(pair);
            chosen = pair[mSide];
        }
        Buffer* buffer = chosen->GetImpl();
        if (!buffer->IsLocked()) {
            if (QNResultEnum r = buffer->Lock()) return r;
        }
        record.first = buffer->GetUsed();
        record.count = count;
        record.buffer = chosen;
        void* block = nullptr;
        int given = 0;
        if (QNResultEnum r = buffer->Allocate(count, block, given)) return r;
        data = static_cast<Element*>(block);
        return given < count ? QN_FAIL : QN_OK;
    }

    B* GetMainBuffer() const { return mMain[mSide]; }
    int GetOverflowCount() const { return static_cast<int>(mOverflow.size()); }
    B* GetOverflowBuffer(int i) const { return mOverflow[static_cast<std::size_t>(i)][mSide]; }

private:
    using Pair = std::array<B*, 2>;

    BufferDoubleCache(Render* render, int overflowCapacity) : mRender(render), mOverflowCapacity(overflowCapacity) {}

    QNResultEnum CreatePair(int capacity, Pair& out) {
        Pair pair{};
        for (B*& b : pair) {
            if (QNResultEnum r = B::Create(mRender, capacity, true, b)) {
                DeletePair(pair);
                return r;
            }
        }
        out = pair;
        return QN_OK;
    }

    static void DeletePair(Pair& pair) {
        for (B*& b : pair) {
            delete b;
            b = nullptr;
        }
    }

    // True when an unlock failed.
    static bool UnlockIfLocked(B* b) {
        if (!b || !b->GetImpl()->IsLocked()) return false;
        return b->GetImpl()->Unlock() != QN_OK;
    }

    Render* mRender;
    bool mOpen = false;
    int mSide = 0;
    Pair mMain{};
    int mOverflowCapacity;
    std::vector<Pair> mOverflow;
};

template <class T>
using VertexBufferCache = BufferDoubleCache<VertexBuffer<T>>;
using IndexBufferCache = BufferDoubleCache<IndexBuffer<unsigned short>>;

// Makes the cache of one registered vertex format.
class BufferDoubleCacheCreator {
public:
    virtual ~BufferDoubleCacheCreator() = default;
    virtual QNResultEnum Create(Render* render, int capacity, int overflowCapacity, BufferDoubleCacheBase*& out) = 0;
};

template <class T>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator {
public:
    // A capacity of 0 takes the format's own.
    QNResultEnum Create(Render* render, int capacity, int overflowCapacity, BufferDoubleCacheBase*& out) override {
        out = nullptr;
        const VertexFormat& format = GetVertexFormatOf<T>();
        VertexBufferCache<T>* cache = nullptr;
        if (QNResultEnum r =
                VertexBufferCache<T>::Create(render, capacity ? capacity : format.vertexCapacity,
                                             overflowCapacity ? overflowCapacity : format.overflowCapacity, cache))
            return r;
        out = cache;
        return QN_OK;
    }
};

// The renderer's cache of vertex type T; null before InitRender or for a
// format without a cache.
template <class T>
VertexBufferCache<T>* GetVertexCache(Render& render) {
    return static_cast<VertexBufferCache<T>*>(render.GetVertexCacheBase(T::kFormatIndex));
}

inline IndexBufferCache* GetIndexCache(Render& render) {
    return static_cast<IndexBufferCache*>(render.GetIndexCacheBase());
}

// The six indices of a quad whose corners are the four vertices from first
// on: the triangles (0, 1, 2) and (0, 2, 3).
inline void WriteQuadIndices(unsigned short* at, unsigned short first) {
    at[0] = first;
    at[1] = static_cast<unsigned short>(first + 1);
    at[2] = static_cast<unsigned short>(first + 2);
    at[3] = first;
    at[4] = static_cast<unsigned short>(first + 2);
    at[5] = static_cast<unsigned short>(first + 3);
}

}  // namespace render
