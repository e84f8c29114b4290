/*
 * Provides the two byte sources and the buffered big-endian reader that sits on top of them. A
 * file source is measured once when opened, and a memory source tracks its own position over bytes
 * the caller owns. Input keeps the logical position in mConsumed. Its buffer covers the source
 * range starting at mConsumed minus mRead and spanning mFilled bytes. A seek inside that range
 * only moves mRead; any other seek drops the buffer and repositions the source. Every fixed-size
 * reader is built on ReadBytes and gives 0 when fewer bytes arrive.
 */
#include "Core/File/Psd/Input.h"

#include <algorithm>
#include <cstring>

namespace psd {

namespace {

class FileSource : public Source {
public:
    FileSource(std::FILE* file, uint64_t length) : mFile(file), mLength(length) {}
    // The source owns the FILE and closes it once, which is why copying is deleted.
    ~FileSource() override { std::fclose(mFile); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t Length() const override { return mLength; }
    uint64_t Read(void* buffer, uint64_t n) override { return std::fread(buffer, 1, static_cast<size_t>(n), mFile); }
    bool SeekTo(uint64_t position) override {
        // Positions beyond the length measured at open are refused before fseek is tried.
        return position <= mLength && std::fseek(mFile, static_cast<long>(position), SEEK_SET) == 0;
    }

private:
    std::FILE* mFile;
    uint64_t mLength;
};

class MemorySource : public Source {
public:
    MemorySource(const uint8_t* data, uint64_t size) : mData(data), mSize(size) {}

    uint64_t Length() const override { return mSize; }
    uint64_t Read(void* buffer, uint64_t n) override {
        // This cannot wrap, because SeekTo keeps mPosition at most mSize and each read advances by
        // no more than what remains.
        const uint64_t count = std::min(n, mSize - mPosition);
        if (count > 0) std::memcpy(buffer, mData + mPosition, static_cast<size_t>(count));
        mPosition += count;
        return count;
    }
    bool SeekTo(uint64_t position) override {
        if (position > mSize) return false;
        mPosition = position;
        return true;
    }

private:
    const uint8_t* mData;
    uint64_t mSize;
    uint64_t mPosition = 0;
};

}  // namespace

std::unique_ptr<Source> OpenFileSource(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    long length = -1;
    // The length is measured by seeking to the end. ftell gives -1 on failure, and that falls into
    // the rejection below.
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<FileSource>(file, static_cast<uint64_t>(length));
}

std::unique_ptr<Source> MakeMemorySource(const uint8_t* data, uint64_t size) {
    // Null data gives an empty source, so Read copies nothing from it.
    return std::make_unique<MemorySource>(data, data ? size : 0);
}

Input::Input(Source& source) : mSource(source), mLength(source.Length()) {}

uint64_t Input::ReadBytes(void* buffer, uint64_t n) {
    if (!buffer || n == 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t delivered = 0;
    // What is still buffered goes first.
    const uint64_t buffered = std::min(n, mFilled - mRead);
    if (buffered > 0) {
        std::memcpy(out, mBuffer.get() + mRead, static_cast<size_t>(buffered));
        mRead += buffered;
        delivered = buffered;
    }
    const uint64_t wanted = n - delivered;
    // Past this point the buffer is either exhausted or not needed. For example, with 4096 filled,
    // 4000 handed out and n = 10000, 96 bytes come from the buffer and 9904 come directly from the
    // source.
    if (wanted > kBufferSize) {
        // The buffer is empty here; large reads bypass it.
        delivered += mSource.Read(out + delivered, wanted);
        mFilled = mRead = 0;
    } else if (wanted > 0) {
        if (!mBuffer) mBuffer = std::make_unique<uint8_t[]>(kBufferSize);
        mFilled = mSource.Read(mBuffer.get(), kBufferSize);
        // The refill may be short at the end of the source. If 30 bytes are wanted but only 10
        // arrive, 10 are delivered.
        mRead = std::min(wanted, mFilled);
        std::memcpy(out + delivered, mBuffer.get(), static_cast<size_t>(mRead));
        delivered += mRead;
    }
    // The position advances only by the bytes actually delivered.
    mConsumed += delivered;
    return delivered;
}

uint64_t Input::Skip(int64_t n) {
    if (n <= 0) return 0;
    const uint64_t before = mConsumed;
    // Skip goes through SeekTo, and the return value is the real movement, which is less when the
    // target is clamped to the length.
    SeekTo(mConsumed + static_cast<uint64_t>(n));
    return mConsumed - before;
}

void Input::SeekTo(uint64_t position) {
    position = std::min(position, mLength);
    // This is the source offset of buffer byte 0. For example, a buffer filled from 8192 with 4096
    // bytes takes a seek to 10000 by setting mRead to 1808.
    const uint64_t bufferStart = mConsumed - mRead;
    if (position >= bufferStart && position <= bufferStart + mFilled) {
        mRead = position - bufferStart;
        mConsumed = position;
        return;
    }
    mFilled = mRead = 0;
    // Within the length a seek fails only on an I/O error; the reads that
    // follow then come up short.
    if (mSource.SeekTo(position)) mConsumed = position;
}

uint8_t Input::ReadU8() {
    uint8_t value = 0;
    return ReadBytes(&value, 1) == 1 ? value : 0;
}

bool Input::ReadBool() { return ReadU8() != 0; }

uint16_t Input::ReadU16() {
    uint8_t b[2];
    if (ReadBytes(b, 2) != 2) return 0;
    // Fields are big-endian, so the first byte is the high byte.
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

int16_t Input::ReadI16() { return static_cast<int16_t>(ReadU16()); }

uint32_t Input::ReadU32() {
    uint8_t b[4];
    if (ReadBytes(b, 4) != 4) return 0;
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

int32_t Input::ReadI32() { return static_cast<int32_t>(ReadU32()); }

double Input::ReadDouble() {
    uint8_t b[8];
    if (ReadBytes(b, 8) != 8) return 0.0;
    uint64_t bits = 0;
    // The eight bytes are assembled most significant first, and the bit pattern is copied into a
    // double.
    for (uint8_t byte : b) bits = bits << 8 | byte;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace psd
