#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Result.h"

namespace base {

// Bytes of a stream seen where they lie (a file's pages mapped read-only),
// valid while the view lives.
class StreamView {
public:
    StreamView() = default;
    StreamView(const StreamView&) = delete;
    StreamView& operator=(const StreamView&) = delete;
    virtual ~StreamView() = default;
    virtual const uint8_t* GetData() const = 0;
};

// A byte stream. Sizes and positions are unsigned 32-bit, as in the engine's
// file formats. Short and failed transfers show only in the returned counts.
class Stream {
public:
    Stream() = default;
    // Streams own handles and windows over other streams: a copy would close
    // or delete them twice.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual bool IsEof() { return false; }
    virtual uint32_t GetSize() = 0;
    virtual ~Stream() = default;
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* data, uint32_t count) = 0;
    // Origin 0 from the start, 1 from the current position; returns the new
    // position.
    virtual uint32_t Seek(int offset, int origin) = 0;
    // The count bytes from the position, seen in place rather than copied,
    // the position then past them as after Read; null, nothing changed,
    // where the stream cannot show them so (then Read is the way). A large
    // picture read this way costs no buffer of fresh memory, which is
    // zeroed page by page as it is first touched.
    virtual std::unique_ptr<StreamView> View(uint32_t count);

    // Copies from the source through Write: size bytes from the source's
    // position (or what remains), or with kCopyAll the whole source from its
    // start. 1 when fewer bytes arrived or were written than expected.
    QNResultEnum CopyFrom(Stream& source, uint32_t size);

    static constexpr uint32_t kCopyAll = 0xFFFFFFFFu;
    static constexpr uint32_t kCopyChunk = 1048576;
};

using StreamPtr = std::unique_ptr<Stream>;

// Memory that grows to exactly what is written.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    MemoryStream(const void* data, uint32_t length);

    bool IsEof() override { return mPosition == mSize; }
    uint32_t GetSize() override { return mSize; }
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Seek(int offset, int origin) override;
    // With keep, the first min(old, new) bytes survive; otherwise the content
    // is undefined. The position is clamped to the new size.
    virtual void Resize(uint32_t newSize, bool keep);

    const uint8_t* GetData() const { return mBuffer.get(); }
    uint8_t* GetData() { return mBuffer.get(); }
    uint32_t GetPosition() const { return mPosition; }

private:
    std::unique_ptr<uint8_t[]> mBuffer;
    uint32_t mPosition = 0;
    uint32_t mSize = 0;
};

// A read-only window (offset, size) over another stream. The inner stream is
// positioned before every read, so several windows may share it.
class FrameStream : public Stream {
public:
    FrameStream(Stream* inner, bool ownsInner, uint32_t offset, uint32_t size);
    ~FrameStream() override;

    bool IsEof() override { return mPosition == mSize; }
    uint32_t GetSize() override { return mSize; }
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int offset, int origin) override;
    std::unique_ptr<StreamView> View(uint32_t count) override;

private:
    Stream* mInner;
    bool mOwnsInner;
    uint32_t mOffset;
    uint32_t mPosition = 0;
    uint32_t mSize;
};

// The seek of streams over a known size: origin 0 from the start, 1 from the
// position, any other stays; the result is clamped to [0, size].
uint32_t SeekWithin(uint32_t position, uint32_t size, int offset, int origin);

// A deferred opener: hands out a new stream that the caller owns.
class StreamCreator {
public:
    StreamCreator() = default;
    StreamCreator(const StreamCreator&) = delete;
    StreamCreator& operator=(const StreamCreator&) = delete;
    virtual ~StreamCreator() = default;
    virtual QNResultEnum Create(Stream*& out) = 0;
};

class FrameStreamCreator : public StreamCreator {
public:
    FrameStreamCreator(StreamCreator* inner, bool ownsInner, uint32_t offset, uint32_t size);
    ~FrameStreamCreator() override;
    QNResultEnum Create(Stream*& out) override;

private:
    StreamCreator* mInner;
    bool mOwnsInner;
    uint32_t mOffset;
    uint32_t mSize;
};

// Length-prefixed strings of the binary formats (little-endian u32 count,
// then bytes or UTF-16 units, no terminator). A count larger than what the
// stream still holds fails before anything is allocated.
QNResultEnum ReadString(Stream& stream, std::string& out);
QNResultEnum ReadWString(Stream& stream, std::wstring& out);
QNResultEnum WriteString(Stream& stream, const std::string& text);
QNResultEnum WriteWString(Stream& stream, const std::wstring& text);

// Little-endian integers and IEEE floats; 1 on a short transfer.
QNResultEnum ReadU32(Stream& stream, uint32_t& out);
QNResultEnum WriteU32(Stream& stream, uint32_t value);
QNResultEnum ReadF32(Stream& stream, float& out);
QNResultEnum WriteF32(Stream& stream, float value);

// What a count read from the stream may ask for: the bytes after the
// position.
uint64_t RemainingBytes(Stream& stream);

// Reads what the stream holds from its position to the size it claims, in
// steps of at most kCopyChunk bytes: memory follows the bytes that really
// arrive, never the claimed size alone. 1 when fewer bytes arrive than
// claimed (out then holds those that did).
template <class Buffer>
QNResultEnum ReadWhole(Stream& stream, Buffer& out) {
    out.clear();
    const uint32_t size = stream.GetSize();
    const uint32_t position = stream.Seek(0, 1);
    uint32_t remaining = position < size ? size - position : 0;
    while (remaining > 0) {
        const uint32_t want = remaining < Stream::kCopyChunk ? remaining : Stream::kCopyChunk;
        const std::size_t have = out.size();
        out.resize(have + want);
        const uint32_t got = stream.Read(&out[have], want);
        out.resize(have + got);
        if (got < want) return QN_FAIL;
        remaining -= got;
    }
    return QN_OK;
}

// Little-endian integers already in memory.
inline uint32_t LoadU16(const uint8_t* bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }
inline uint32_t LoadU32(const uint8_t* bytes) { return LoadU16(bytes) | LoadU16(bytes + 2) << 16; }
// Big-endian ones, as PNG and JPEG headers store them.
inline uint32_t LoadU16BigEndian(const uint8_t* bytes) { return uint32_t(bytes[0]) << 8 | bytes[1]; }
inline uint32_t LoadU32BigEndian(const uint8_t* bytes) {
    return LoadU16BigEndian(bytes) << 16 | LoadU16BigEndian(bytes + 2);
}

}  // namespace base
