/*
 * Byte streams over memory and over windows of other streams, with the little-endian integer,
 * float and length-prefixed string codecs the binary formats use. MemoryStream grows its buffer to
 * exactly what is written, and FrameStream repositions its inner stream before each read so that
 * windows may share one. FrameStreamCreator wraps another creator's stream in such a window. Both
 * streams clamp their seeks through SeekWithin, and the string readers check a claimed count
 * against RemainingBytes before allocating.
 */
#include "Core/Base/Stream.h"

#include <algorithm>
#include <cstring>

#include "Core/Base/Strings.h"

namespace base {

// Offsets are applied in 64 bits, then clamped to [0, size].
uint32_t SeekWithin(uint32_t position, uint32_t size, int offset, int origin) {
    // Example: position 10, size 20 and offset -15 from the current position give -5, clamped to
    // 0; offset 30 from the start clamps to 20.
    int64_t target;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = static_cast<int64_t>(position) + offset;
    else
        target = position;
    return static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
}

// Streams without bytes in place keep this default, so callers fall back to Read.
std::unique_ptr<StreamView> Stream::View(uint32_t) { return nullptr; }

QNResultEnum Stream::CopyFrom(Stream& source, uint32_t size) {
    if (size == 0) return QN_OK;
    uint64_t remaining;
    // kCopyAll rewinds the source and copies its whole claimed size; any other size is capped to
    // what lies after the source's position.
    if (size == kCopyAll) {
        source.Seek(0, 0);
        remaining = source.GetSize();
    } else {
        remaining = std::min<uint64_t>(size, RemainingBytes(source));
    }
    if (remaining == 0) return QN_OK;

    // At most one chunk of memory whatever the total: 3 MiB is copied in three 1 MiB passes, 10
    // bytes through a 10-byte buffer.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<uint64_t>(remaining, kCopyChunk)));
    while (remaining > 0) {
        const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(buffer.size(), remaining));
        const uint32_t got = source.Read(buffer.data(), want);
        // A source that stops delivering would otherwise be waited on forever.
        if (got == 0) return QN_FAIL;
        // Short reads only shorten a pass and the loop goes on, but a short write ends the copy.
        if (Write(buffer.data(), got) != got) return QN_FAIL;
        remaining -= got;
    }
    return QN_OK;
}

MemoryStream::MemoryStream(const void* data, uint32_t length) {
    Resize(length, false);
    // With length 0 no buffer exists and data is not touched.
    if (length > 0) std::memcpy(mBuffer.get(), data, length);
}

uint32_t MemoryStream::Read(void* buffer, uint32_t count) {
    // mPosition never exceeds mSize, since Seek, Resize and Write all keep it within, so the
    // subtraction cannot wrap.
    count = std::min(count, mSize - mPosition);
    if (count > 0) std::memcpy(buffer, mBuffer.get() + mPosition, count);
    mPosition += count;
    return count;
}

uint32_t MemoryStream::Write(const void* data, uint32_t count) {
    if (count == 0) return 0;
    // Writing past the end grows the buffer to exactly position + count; an end beyond 0xFFFFFFFF
    // returns 0 and writes nothing.
    if (count > mSize - mPosition) {
        const uint64_t end = static_cast<uint64_t>(mPosition) + count;
        if (end > 0xFFFFFFFFu) return 0;
        const uint32_t position = mPosition;
        Resize(static_cast<uint32_t>(end), true);
        mPosition = position;
    }
    std::memcpy(mBuffer.get() + mPosition, data, count);
    mPosition += count;
    return count;
}

uint32_t MemoryStream::Seek(int offset, int origin) {
    mPosition = SeekWithin(mPosition, mSize, offset, origin);
    return mPosition;
}

void MemoryStream::Resize(uint32_t newSize, bool keep) {
    // newSize 0 leaves no buffer at all; with keep, the first min(old, new) bytes are copied into
    // the new one.
    std::unique_ptr<uint8_t[]> buffer(newSize > 0 ? new uint8_t[newSize] : nullptr);
    if (keep && mBuffer) std::memcpy(buffer.get(), mBuffer.get(), std::min(mSize, newSize));
    mBuffer = std::move(buffer);
    mSize = newSize;
    mPosition = std::min(mPosition, mSize);
}

FrameStream::FrameStream(Stream* inner, bool ownsInner, uint32_t offset, uint32_t size)
    : mInner(inner), mOwnsInner(ownsInner), mOffset(offset), mSize(size) {}

FrameStream::~FrameStream() {
    if (mOwnsInner) delete mInner;
}

uint32_t FrameStream::Read(void* buffer, uint32_t count) {
    // Clamped to the window so a read never passes offset + size in the inner stream.
    count = std::min(count, mSize - mPosition);
    if (count == 0 || !mInner) return 0;
    // Computed in 64 bits; Seek takes an int, so an absolute offset above 0x7FFFFFFF fails the
    // read instead of wrapping.
    const uint64_t at = static_cast<uint64_t>(mOffset) + mPosition;
    // A failed seek would read from wherever the inner stream stands.
    if (at > 0x7FFFFFFF || mInner->Seek(static_cast<int>(at), 0) != at) return 0;
    const uint32_t got = mInner->Read(buffer, count);
    // Advanced by what the inner stream delivered, which may be less than asked.
    mPosition += got;
    return got;
}

std::unique_ptr<StreamView> FrameStream::View(uint32_t count) {
    // Only a count wholly inside the window is viewed; the window's position moves only when the
    // inner stream produced a view.
    if (count > mSize - mPosition || !mInner) return nullptr;
    const uint64_t at = static_cast<uint64_t>(mOffset) + mPosition;
    if (at > 0x7FFFFFFF || mInner->Seek(static_cast<int>(at), 0) != at) return nullptr;
    std::unique_ptr<StreamView> view = mInner->View(count);
    if (view) mPosition += count;
    return view;
}

uint32_t FrameStream::Seek(int offset, int origin) {
    mPosition = SeekWithin(mPosition, mSize, offset, origin);
    return mPosition;
}

FrameStreamCreator::FrameStreamCreator(StreamCreator* inner, bool ownsInner, uint32_t offset, uint32_t size)
    : mInner(inner), mOwnsInner(ownsInner), mOffset(offset), mSize(size) {}

FrameStreamCreator::~FrameStreamCreator() {
    if (mOwnsInner) delete mInner;
}

QNResultEnum FrameStreamCreator::Create(Stream*& out) {
    // Cleared first so a failing caller sees no stale pointer; an inner failure code is passed on
    // unchanged.
    out = nullptr;
    if (!mInner) return QN_FAIL;
    Stream* inner = nullptr;
    if (QNResultEnum r = mInner->Create(inner)) return r;
    // The window owns the inner stream from here on.
    out = new FrameStream(inner, true, mOffset, mSize);
    return QN_OK;
}

uint64_t RemainingBytes(Stream& stream) {
    const uint32_t size = stream.GetSize();
    // Seek(0, 1) reports the position without moving it; a position past the claimed size yields
    // 0.
    const uint32_t position = stream.Seek(0, 1);
    return position < size ? size - position : 0;
}

QNResultEnum ReadU32(Stream& stream, uint32_t& out) {
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4) return QN_FAIL;
    // Bytes 01 02 03 04 give 0x04030201.
    out = LoadU32(bytes);
    return QN_OK;
}

QNResultEnum WriteU32(Stream& stream, uint32_t value) {
    // Low byte first, the mirror of LoadU32.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return stream.Write(bytes, 4) == 4 ? QN_OK : QN_FAIL;
}

QNResultEnum ReadF32(Stream& stream, float& out) {
    uint32_t bits = 0;
    if (ReadU32(stream, bits)) return QN_FAIL;
    // The bit pattern is copied, not converted, so a value written by WriteF32 comes back bit for
    // bit.
    std::memcpy(&out, &bits, sizeof out);
    return QN_OK;
}

QNResultEnum WriteF32(Stream& stream, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteU32(stream, bits);
}

QNResultEnum ReadString(Stream& stream, std::string& out) {
    uint32_t count = 0;
    if (ReadU32(stream, count)) return QN_FAIL;
    // A count of 0xFFFFFFFF on a 10-byte stream fails here, before a 4 GiB string is allocated.
    if (count > RemainingBytes(stream)) return QN_FAIL;
    out.assign(count, '\0');
    if (count == 0) return QN_OK;
    return stream.Read(out.data(), count) == count ? QN_OK : QN_FAIL;
}

QNResultEnum ReadWString(Stream& stream, std::wstring& out) {
    uint32_t count = 0;
    if (ReadU32(stream, count)) return QN_FAIL;
    // Multiplied in 64 bits: a count of 0x80000000 would wrap to 0 in 32 bits and pass the check.
    if (static_cast<uint64_t>(count) * 2 > RemainingBytes(stream)) return QN_FAIL;
    // One read for all units: a unit at a time is a system call each on a file.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count) * 2);
    if (count > 0 && stream.Read(bytes.data(), count * 2) != count * 2) return QN_FAIL;
    std::u16string units(count, u'\0');
    // Units are little-endian; FromUtf16 then joins surrogate pairs and turns lone ones into
    // U+FFFD.
    for (uint32_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(LoadU16(&bytes[2 * i]));
    out = FromUtf16(units);
    return QN_OK;
}

QNResultEnum WriteString(Stream& stream, const std::string& text) {
    // The count prefix is 32-bit, so longer text cannot be written; empty text writes only the
    // count.
    if (text.size() > 0xFFFFFFFFu) return QN_FAIL;
    const uint32_t count = static_cast<uint32_t>(text.size());
    if (WriteU32(stream, count)) return QN_FAIL;
    return count == 0 || stream.Write(text.data(), count) == count ? QN_OK : QN_FAIL;
}

QNResultEnum WriteWString(Stream& stream, const std::wstring& text) {
    const std::u16string units = ToUtf16(text);
    // Capped at 0x7FFFFFFF units so count * 2 still fits in 32 bits; a character above U+FFFF
    // takes two units.
    if (units.size() > 0x7FFFFFFFu) return QN_FAIL;
    const uint32_t count = static_cast<uint32_t>(units.size());
    if (WriteU32(stream, count)) return QN_FAIL;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return count == 0 || stream.Write(bytes.data(), count * 2) == count * 2 ? QN_OK : QN_FAIL;
}

}  // namespace base
