#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "Core/Base/Result.h"
#include "Core/Math/Transform2D.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// Calls f(float position[4]) for every vertex's position, found at the
// format's position offset and stepped by its stride; components the format
// lacks read as z 0 and w 1 and are not written back.
template <class F>
void ForEachPosition(void* vertices, const VertexFormat& format, int count, F&& f) {
    if (!vertices || count <= 0) return;
    const std::size_t bytes =
        static_cast<std::size_t>(format.positionComponents < 4 ? format.positionComponents : 4) * sizeof(float);
    auto* at = static_cast<uint8_t*>(vertices) + format.positionOffset;
    for (int i = 0; i < count; ++i, at += format.stride) {
        float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(position, at, bytes);
        f(position);
        std::memcpy(at, position, bytes);
    }
}

// Moves the positions of count vertices laid out as the format says, before
// the context's layer transform and the half-pixel snap.
class VertexHook {
public:
    virtual QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count) = 0;

protected:
    ~VertexHook() = default;
};

// Adds (dx, dy) to every position.
void TranslateVertices(void* vertices, const VertexFormat& format, int count, float dx, float dy);
// Applies the transform to x and y of every position: through its matrix when
// it is general or rotated, otherwise translation, scale and post-offset, each
// skipped when it changes nothing.
void Transform2DVertices(void* vertices, const VertexFormat& format, int count, math::Transform2D& transform);

// A draw request: made by a drawing context, it draws when it is destroyed,
// normally at the end of the caller's statement. Until then the caller may
// adjust its record or convert it into a translated or transformed request,
// which takes the draw over. Exactly one request of such a chain draws: the
// pending one. A moved-from request is not pending.
class DrawParam : public VertexHook {
public:
    virtual ~DrawParam() = default;
    DrawParam& operator=(const DrawParam&) = delete;

    bool IsPending() const { return mPending; }

protected:
    DrawParam() = default;
    explicit DrawParam(bool pending) : mPending(pending) {}
    DrawParam(DrawParam&& other) noexcept : mPending(other.mPending) { other.mPending = false; }

    bool mPending = true;
};

// A request holding its draw record P (which provides Draw(VertexHook*)).
template <class P>
class DrawParamBase : public DrawParam {
public:
    P* operator->() { return &mRecord; }

protected:
    DrawParamBase(const P& record, bool pending) : DrawParam(pending), mRecord(record) {}
    DrawParamBase(DrawParamBase&& other) noexcept : DrawParam(std::move(other)), mRecord(other.mRecord) {}

    // Called by the most derived request's destructor, while its own vertex
    // hook is still the one a virtual call reaches.
    void Finish() {
        if (!mPending) return;
        mPending = false;
        // A destructor has no one to tell; a draw the buffers cannot hold logs it.
        static_cast<void>(mRecord.Draw(this));
    }

    // The record for a converted request; this one stops owning the draw.
    P Hand(bool& pending) {
        pending = mPending;
        mPending = false;
        return mRecord;
    }

    P mRecord;
};

struct TagUntransformed {};
struct TagTranslate2D {};
struct TagTransform2D {};

template <class P>
class DrawTranslate2DParam;
template <class P>
class DrawTransform2DParam;

template <class P>
class DrawUntransformedParam : public DrawParamBase<P> {
public:
    using Tag = TagUntransformed;

    explicit DrawUntransformedParam(const P& record, bool pending = true) : DrawParamBase<P>(record, pending) {}
    DrawUntransformedParam(DrawUntransformedParam&& other) noexcept : DrawParamBase<P>(std::move(other)) {}
    ~DrawUntransformedParam() override { this->Finish(); }

    QNResultEnum TransformVertices(void*, const VertexFormat&, int) override { return QN_OK; }

    // The draw moves to the returned request.
    DrawTranslate2DParam<P> Translate(float x, float y);
    DrawTransform2DParam<P> Rotate(float angle);
    DrawTransform2DParam<P> Scale(float sx, float sy);
};

template <class P>
class DrawTranslate2DParam : public DrawParamBase<P> {
public:
    using Tag = TagTranslate2D;

    DrawTranslate2DParam(const P& record, float x, float y, bool pending = true)
        : DrawParamBase<P>(record, pending), mX(x), mY(y) {}
    DrawTranslate2DParam(DrawTranslate2DParam&& other) noexcept
        : DrawParamBase<P>(std::move(other)), mX(other.mX), mY(other.mY) {}
    ~DrawTranslate2DParam() override { this->Finish(); }

    QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count) override {
        TranslateVertices(vertices, format, count, mX, mY);
        return QN_OK;
    }

private:
    float mX;
    float mY;
};

template <class P>
class DrawTransform2DParam : public DrawParamBase<P> {
public:
    using Tag = TagTransform2D;

    DrawTransform2DParam(const P& record, const math::Transform2D& transform, bool pending = true)
        : DrawParamBase<P>(record, pending), mTransform(transform) {}
    DrawTransform2DParam(DrawTransform2DParam&& other) noexcept
        : DrawParamBase<P>(std::move(other)), mTransform(other.mTransform) {}
    ~DrawTransform2DParam() override { this->Finish(); }

    QNResultEnum TransformVertices(void* vertices, const VertexFormat& format, int count) override {
        Transform2DVertices(vertices, format, count, mTransform);
        return QN_OK;
    }

    // May be translated, rotated or scaled further before the request goes.
    math::Transform2D& GetTransform() { return mTransform; }

private:
    math::Transform2D mTransform;
};

template <class P>
DrawTranslate2DParam<P> DrawUntransformedParam<P>::Translate(float x, float y) {
    bool pending = false;
    const P record = this->Hand(pending);
    return DrawTranslate2DParam<P>(record, x, y, pending);
}

template <class P>
DrawTransform2DParam<P> DrawUntransformedParam<P>::Rotate(float angle) {
    bool pending = false;
    const P record = this->Hand(pending);
    math::Transform2D transform;
    transform.Rotate(angle);
    return DrawTransform2DParam<P>(record, transform, pending);
}

template <class P>
DrawTransform2DParam<P> DrawUntransformedParam<P>::Scale(float sx, float sy) {
    bool pending = false;
    const P record = this->Hand(pending);
    math::Transform2D transform;
    transform.Scale(sx, sy);
    return DrawTransform2DParam<P>(record, transform, pending);
}

}  // namespace render
