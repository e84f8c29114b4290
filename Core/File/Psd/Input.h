#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Core/Base/NoCopy.h"

namespace psd {

// Where a document's bytes come from: a file on disk, or memory.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t Length() const = 0;
    // Up to n bytes from the current position; the count delivered.
    virtual uint64_t Read(void* buffer, uint64_t n) = 0;
    // An absolute position at most the length.
    [[nodiscard]] virtual bool SeekTo(uint64_t position) = 0;
};

// A file opened for reading as bytes; null when it cannot be opened or
// measured.
std::unique_ptr<Source> OpenFileSource(const std::string& path);
// Bytes the caller keeps alive while the source is read.
std::unique_ptr<Source> MakeMemorySource(const uint8_t* data, uint64_t size);

// Big-endian reading through one 4096-byte buffer; reads larger than the
// buffer go straight to the source. Every primitive advances the position
// by what it delivers; a short read of a fixed field yields 0, and callers
// that size memory from a value check it against Remaining() first.
class Input : base::NoCopy {
public:
    static constexpr uint64_t kBufferSize = 4096;

    explicit Input(Source& source);

    uint64_t ReadBytes(void* buffer, uint64_t n);
    // Nothing for n <= 0; the count skipped (less at the end of the source).
    uint64_t Skip(int64_t n);
    // Moves to an absolute position, forward or back (clamped to the length).
    void SeekTo(uint64_t position);

    uint8_t ReadU8();
    bool ReadBool();
    uint16_t ReadU16();
    int16_t ReadI16();
    uint32_t ReadU32();
    int32_t ReadI32();
    double ReadDouble();

    uint64_t Position() const { return mConsumed; }
    uint64_t Length() const { return mLength; }
    uint64_t Remaining() const { return mConsumed < mLength ? mLength - mConsumed : 0; }

private:
    Source& mSource;
    uint64_t mLength;
    std::unique_ptr<uint8_t[]> mBuffer;
    uint64_t mFilled = 0;    // bytes in the buffer
    uint64_t mRead = 0;      // of which already handed out
    uint64_t mConsumed = 0;  // position of the next byte handed out
};

}  // namespace psd
