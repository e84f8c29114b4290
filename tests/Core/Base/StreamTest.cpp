/*
 * Exercises the byte streams: MemoryStream growth and clamped seeking, FrameStream windows over an
 * inner stream, length-prefixed narrow and wide strings, CopyFrom and ReadWhole over short or
 * overclaiming sources, file streams opened through creators, in-place views of file bytes, and
 * BufferedStream reads through a fixed window. Two local streams model failing endpoints:
 * StallingStream stops delivering bytes before the size it reports, and FullStream accepts only a
 * fixed total before writing short. Most tests walk tables of cases and compare what is read back,
 * through support::ReadAll, with the bytes that went in.
 */
#include "Core/Base/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/BufferedStream.h"
#include "Core/Base/FileStream.h"
#include "support/CountingStream.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

using support::ReadAll;

namespace {

// Each integer is cast to char, so 0xFF becomes the byte 0xFF and a zero becomes an embedded zero
// byte rather than ending the string.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// The string's length is narrowed to the 32-bit size the stream interface uses.
base::MemoryStream StreamOf(const std::string& bytes) {
    return base::MemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Delivers a fixed number of bytes and then nothing, though it claims more.
class StallingStream : public base::Stream {
public:
    // GetSize reports size while Read hands out only deliver bytes in total, each filled with 'x',
    // so a reader that trusts the size falls short: size 100 and deliver 40 give 40 bytes and then
    // reads of 0.
    StallingStream(uint32_t size, uint32_t deliver) : mSize(size), mDeliver(deliver) {}
    uint32_t GetSize() override { return mSize; }
    uint32_t Read(void* buffer, uint32_t count) override {
        const uint32_t n = std::min(count, mDeliver);
        std::memset(buffer, 'x', n);
        mDeliver -= n;
        mPosition += n;
        return n;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // Origin 0 sets the position outright and any other origin adds to it; nothing clamps it to
    // the size.
    uint32_t Seek(int offset, int origin) override {
        mPosition = origin == 0 ? offset : mPosition + offset;
        return mPosition;
    }

private:
    uint32_t mSize;
    uint32_t mDeliver;
    uint32_t mPosition = 0;
};

// Accepts at most a given number of bytes in all.
class FullStream : public base::MemoryStream {
public:
    // mLeft counts what may still be written over the stream's whole life, not per call.
    explicit FullStream(uint32_t capacity) : mLeft(capacity) {}
    uint32_t Write(const void* data, uint32_t count) override {
        const uint32_t n = std::min(count, mLeft);
        mLeft -= n;
        // Passing the shortened count on makes a call report fewer bytes than asked once the
        // capacity runs out: with capacity 4, a 10-byte write stores and returns 4.
        return base::MemoryStream::Write(data, n);
    }

private:
    uint32_t mLeft;
};

}  // namespace

// Writing 4 bytes at position 1 of a 3-byte stream replaces "bc" and extends it by two, giving
// size 5; a read at the end then returns 0 and sets EOF.
TEST(MemoryStream, GrowsToWhatIsWrittenAndOverwritesInTheMiddle) {
    base::MemoryStream s;
    EXPECT_EQ(s.Write("abc", 3), 3u);
    s.Seek(1, 0);
    EXPECT_EQ(s.Write("WXYZ", 4), 4u);
    EXPECT_EQ(s.GetSize(), 5u);
    EXPECT_EQ(ReadAll(s), "aWXYZ");
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0u);
    EXPECT_TRUE(s.IsEof());
}

TEST(Stream, SeekClampsToTheStreamForMemoryAndFrameAlike) {
    struct Case {
        int offset, origin, from;
        uint32_t expected;
    };
    // Each row is offset, origin, starting position and expected result; origin 0 counts from the
    // start and 1 from the current position. From 3, offsets -5 and -9 clamp to 0, 20 from the
    // start clamps to the size 10, and 3 + 4 gives 7; the unknown origin 7 leaves the position at
    // 3.
    const Case cases[] = {{-5, 0, 3, 0}, {20, 0, 3, 10}, {-2, 1, 3, 1}, {-9, 1, 3, 0}, {4, 1, 3, 7}, {4, 7, 3, 3}};
    const std::string ten = "0123456789";
    for (const Case& c : cases) {
        base::MemoryStream memory = StreamOf(ten);
        base::MemoryStream inner = StreamOf("...." + ten + "....");
        // The frame covers bytes 4 to 13 of an 18-byte inner stream, so it has the same 10-byte
        // length as the memory stream and both must answer every row alike.
        base::FrameStream frame(&inner, false, 4, 10);
        for (base::Stream* s : {static_cast<base::Stream*>(&memory), static_cast<base::Stream*>(&frame)}) {
            s->Seek(c.from, 0);
            EXPECT_EQ(s->Seek(c.offset, c.origin), c.expected) << c.offset << " from origin " << c.origin;
        }
    }
}

TEST(FrameStream, ReadsItsWindowWhateverTheInnerPositionAndNeverWrites) {
    std::string bytes(120, '\0');
    // Each byte's value equals its offset, so any byte read names the inner offset it came from.
    for (int i = 0; i < 120; ++i) bytes[i] = static_cast<char>(i);
    base::MemoryStream inner = StreamOf(bytes);
    base::FrameStream frame(&inner, false, 100, 10);
    // Moving the inner stream does not move the frame: the read below still starts at the frame's
    // own position, inner byte 100.
    inner.Seek(7, 0);
    char buffer[20];
    EXPECT_EQ(frame.Read(buffer, 3), 3u);
    EXPECT_EQ(buffer[0], 100);
    inner.Seek(0, 0);
    // From frame position 5 only 5 of the 10 bytes remain, so a 20-byte read returns bytes 105 to
    // 109 and leaves the frame at its end.
    frame.Seek(5, 0);
    EXPECT_EQ(frame.Read(buffer, 20), 5u);
    EXPECT_EQ(buffer[0], 105);
    EXPECT_EQ(buffer[4], 109);
    EXPECT_TRUE(frame.IsEof());
    EXPECT_EQ(frame.Write("x", 1), 0u);
}

TEST(FrameStream, WindowPastTheInnerEndReadsShort) {
    base::MemoryStream inner = StreamOf("abcdef");
    // The window claims 10 bytes from offset 4, but the 6-byte inner stream has only "ef" there,
    // so the first read returns 2.
    base::FrameStream frame(&inner, false, 4, 10);
    char buffer[10];
    EXPECT_EQ(frame.Read(buffer, 10), 2u);
    EXPECT_EQ(frame.Read(buffer, 10), 0u);  // the inner seek to 6 is fine, nothing is left
}

TEST(Stream, LengthPrefixedStringsRefuseWhatTheStreamCannotHold) {
    struct Case {
        const char* title;
        std::string bytes;
        bool wide;
        QNResultEnum result;
        std::wstring text;
    };
    // Each row starts with a 4-byte count, low byte first; for wide strings the count is in 16-bit
    // units, so a count of 2 needs 4 payload bytes and, in the surrogate-pair row, those two units
    // make one character. A count beyond the remaining bytes, a missing or partial prefix, or an
    // odd trailing byte must fail rather than read past the end.
    const Case cases[] = {
        {"narrow", Bytes({3, 0, 0, 0, 'a', 'b', 'c'}), false, QN_OK, L"abc"},
        {"narrow short", Bytes({5, 0, 0, 0, 'a', 'b'}), false, QN_FAIL, L""},
        {"narrow empty", Bytes({0, 0, 0, 0}), false, QN_OK, L""},
        {"huge prefix", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}), false, QN_FAIL, L""},
        {"no prefix", Bytes({3, 0}), false, QN_FAIL, L""},
        {"wide", Bytes({2, 0, 0, 0, 'h', 0, 'i', 0}), true, QN_OK, L"hi"},
        {"wide surrogate pair", Bytes({2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}), true, QN_OK, L"\U0001F600"},
        {"wide odd trailing byte", Bytes({2, 0, 0, 0, 'h', 0, 'i'}), true, QN_FAIL, L""},
        {"wide huge prefix", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'h', 0}), true, QN_FAIL, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        base::MemoryStream s = StreamOf(c.bytes);
        if (c.wide) {
            std::wstring out;
            EXPECT_EQ(base::ReadWString(s, out), c.result);
            // On failure the contents of out are not checked.
            if (c.result == QN_OK) {
                EXPECT_EQ(out, c.text);
            }
        } else {
            std::string out;
            EXPECT_EQ(base::ReadString(s, out), c.result);
            if (c.result == QN_OK) {
                // Every narrow row is ASCII, so copying each wide character into a char rebuilds
                // the expected bytes.
                EXPECT_EQ(out, std::string(c.text.begin(), c.text.end()));
            }
        }
    }
}

// The two records sit back to back with nothing after them, so reading both in order ends exactly
// at EOF, and the wide one includes a character beyond the 16-bit range.
TEST(Stream, WrittenStringsReadBack) {
    base::MemoryStream s;
    ASSERT_EQ(base::WriteString(s, "qnpack"), QN_OK);
    ASSERT_EQ(base::WriteWString(s, L"gui/\u00E9\U0001F600"), QN_OK);
    s.Seek(0, 0);
    std::string narrow;
    std::wstring wide;
    ASSERT_EQ(base::ReadString(s, narrow), QN_OK);
    ASSERT_EQ(base::ReadWString(s, wide), QN_OK);
    EXPECT_EQ(narrow, "qnpack");
    EXPECT_EQ(wide, L"gui/\u00E9\U0001F600");
    EXPECT_TRUE(s.IsEof());
}

TEST(Stream, CopyFromAllCopiesTheWholeSourceFromItsStartInChunks) {
    // The source is left at offset 12345 to show that kCopyAll copies from its start, not from the
    // current position.
    std::string source(3 * 1048576 + 17, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7);
    base::MemoryStream from = StreamOf(source);
    from.Seek(12345, 0);
    base::MemoryStream to;
    EXPECT_EQ(to.CopyFrom(from, base::Stream::kCopyAll), QN_OK);
    EXPECT_EQ(ReadAll(to), source);
}

TEST(Stream, CopyFromCopiesWhatRemainsAndReportsShortfalls) {
    base::MemoryStream from = StreamOf("01234567");
    from.Seek(5, 0);
    base::MemoryStream to;
    // With an explicit count the copy starts at the source's current position: from 5 of 8 bytes
    // only 3 remain, and asking for 10 still succeeds with those 3; a count of 0 also succeeds.
    EXPECT_EQ(to.CopyFrom(from, 10), QN_OK);
    EXPECT_EQ(ReadAll(to), "567");
    EXPECT_EQ(to.CopyFrom(from, 0), QN_OK);

    StallingStream stalling(100, 40);
    base::MemoryStream sink;
    // kCopyAll relies on the claimed 100 bytes, gets 40 and fails, yet the 40 bytes already
    // written stay in the sink.
    EXPECT_EQ(sink.CopyFrom(stalling, base::Stream::kCopyAll), QN_FAIL);
    EXPECT_EQ(sink.GetSize(), 40u);

    base::MemoryStream source = StreamOf("0123456789");
    FullStream full(4);
    // The destination takes 4 of the 10 bytes, and that short write fails the copy.
    EXPECT_EQ(full.CopyFrom(source, base::Stream::kCopyAll), QN_FAIL);
}

TEST(FileStream, CreatorOpensExistingFilesAndReportsMissingOnes) {
    support::TempFolder folder;
    const std::wstring path = folder.WPath() + L"f.bin";
    {
        // The inner scope ends the writing stream before the reader opens the same path.
        base::FileStreamCreator writer(path, file::FileHandlePosix::kWrite, file::FileHandlePosix::kCreateAlways);
        base::Stream* s = nullptr;
        ASSERT_EQ(writer.Create(s), QN_OK);
        base::StreamPtr owned(s);
        EXPECT_EQ(s->Write("hello", 5), 5u);
    }
    base::FileStreamCreator reader(path, file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting);
    base::Stream* s = nullptr;
    ASSERT_EQ(reader.Create(s), QN_OK);
    base::StreamPtr owned(s);
    EXPECT_EQ(s->GetSize(), 5u);
    EXPECT_EQ(ReadAll(*s), "hello");
    // Origin 2 counts from the end: size 5 minus 2 gives 3.
    EXPECT_EQ(s->Seek(-2, 2), 3u);

    base::FileStreamCreator missing(folder.WPath() + L"missing", file::FileHandlePosix::kRead,
                                    file::FileHandlePosix::kOpenExisting);
    // out starts as a non-null marker so the next check proves Create resets it to nullptr on
    // failure.
    base::Stream* none = reinterpret_cast<base::Stream*>(1);
    EXPECT_EQ(missing.Create(none), QN_FAIL);
    EXPECT_EQ(none, nullptr);

    // kCreateNew refuses a path that already exists.
    base::FileStreamCreator exclusive(path, file::FileHandlePosix::kWrite, file::FileHandlePosix::kCreateNew);
    EXPECT_EQ(exclusive.Create(none), QN_FAIL);

    // The frame creator takes the inner creator with its flag set to true and opens a window of 3
    // bytes from offset 1 of "hello".
    base::FrameStreamCreator frames(
        new base::FileStreamCreator(path, file::FileHandlePosix::kRead, file::FileHandlePosix::kOpenExisting), true, 1,
        3);
    ASSERT_EQ(frames.Create(s), QN_OK);
    base::StreamPtr frame(s);
    EXPECT_EQ(ReadAll(*frame), "ell");
    // A frame creator with no inner creator cannot open anything.
    base::FrameStreamCreator empty(nullptr, false, 0, 0);
    EXPECT_EQ(empty.Create(none), QN_FAIL);
}

// A file over more than one page, seen in place at and across page
// boundaries, directly and through a window at an odd offset as a pack's
// entries are.
TEST(FileStream, ViewShowsTheBytesInPlaceAndMovesOnLikeRead) {
    support::TempFolder folder;
    // Three whole 4096-byte pages plus 123 bytes; adding i / 251 to i * 7 makes the pattern differ
    // from one page to the next, so a view at a wrong offset shows different bytes.
    std::string bytes(3 * 4096 + 123, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    support::WriteFileBytes(folder.Path() + "f.bin", bytes);
    base::FileStreamCreator creator(folder.WPath() + L"f.bin", file::FileHandlePosix::kRead,
                                    file::FileHandlePosix::kOpenExisting);
    struct Case {
        uint32_t frameOffset;  // 0: the file stream itself
        uint32_t at;
        uint32_t count;
        bool shown;
    };
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // Rows either end exactly at the file or window end and are shown, or run one byte past it and
    // are refused; a count of 0 is refused too. The window at 4097 starts one byte into the second
    // page, so its offsets do not line up with pages.
    const Case cases[] = {
        {0, 0, size, true},
        {0, 1, 4096, true},
        {0, 4095, 2, true},
        {0, 8192, size - 8192, true},
        {0, 8192, size - 8191, false},
        {0, 0, 0, false},
        {4097, 0, 100, true},
        {4097, 5000, size - 4097 - 5000, true},
        {4097, 5000, size - 4097 - 4999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame at " << c.frameOffset << ", view of " << c.count << " at " << c.at);
        base::Stream* opened = nullptr;
        ASSERT_EQ(creator.Create(opened), QN_OK);
        base::StreamPtr stream(opened);
        if (c.frameOffset)
            stream = std::make_unique<base::FrameStream>(stream.release(), true, c.frameOffset, size - c.frameOffset);
        stream->Seek(static_cast<int>(c.at), 0);
        std::unique_ptr<base::StreamView> view = stream->View(c.count);
        ASSERT_EQ(view != nullptr, c.shown);
        if (!c.shown) {
            EXPECT_EQ(stream->Seek(0, 1), c.at) << "a view not given moves nothing";
            continue;
        }
        // A view advances the position by its count, as a read of the same length would.
        EXPECT_EQ(stream->Seek(0, 1), c.at + c.count);
        stream.reset();
        // The view outlives the stream and its file.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->GetData()), c.count),
                  bytes.substr(c.frameOffset + c.at, c.count));
    }
    base::MemoryStream memory = StreamOf("0123456789");
    EXPECT_EQ(memory.View(4), nullptr) << "memory is read, not viewed";
    EXPECT_EQ(memory.Seek(0, 1), 0u);
}

TEST(Stream, ReadWholeFollowsTheBytesThatArriveNotTheClaimedSize) {
    const std::string text(3000000, 'x');  // three steps of 1 MiB
    struct Case {
        const char* title;
        std::string bytes;
        uint32_t claimed;
        int startAt;
        QNResultEnum result;
        size_t got;
    };
    // Each row gives the bytes, a claimed size, a start position, the expected result and how many
    // bytes must arrive. A claim of 4 over 3 bytes, or of 0xF0000000 over 192, fails, yet out
    // still holds every byte the stream delivered.
    const std::vector<Case> cases = {
        {"holds what it claims", text, 0, 0, QN_OK, text.size()},
        {"from the position on", "abcdef", 0, 2, QN_OK, 4},
        {"empty", "", 0, 0, QN_OK, 0},
        {"claims one byte more", "abc", 4, 0, QN_FAIL, 3},
        {"claims 0xF0000000 bytes, holds 192", std::string(192, '<'), 0xF0000000u, 0, QN_FAIL, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        support::CountingStream stream(c.bytes, c.claimed);
        stream.Seek(c.startAt, 0);
        std::string out;
        EXPECT_EQ(base::ReadWhole(stream, out), c.result);
        EXPECT_EQ(out, c.bytes.substr(static_cast<size_t>(c.startAt), c.got));
        // No single request exceeds kCopyChunk, even when the claimed size is far larger.
        EXPECT_LE(stream.largestRequest, base::Stream::kCopyChunk);
    }
}

TEST(BufferedStream, ReadsLikeItsInnerStreamThroughAFixedWindow) {
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    support::CountingStream inner(bytes, 0);
    // The buffer holds 64 bytes, so the reads below come both smaller and larger than it.
    base::BufferedStream buffered(inner, 64);

    std::string out;
    // Reads smaller and larger than the window, a seek back and one forward.
    for (uint32_t count : {1u, 3u, 100u, 17u}) {
        std::string part(count, '\0');
        // The four reads of 1, 3, 100 and 17 bytes leave the position at 121 and must match the
        // inner bytes in order.
        ASSERT_EQ(buffered.Read(part.data(), count), count);
        out += part;
    }
    EXPECT_EQ(out, bytes.substr(0, out.size()));
    EXPECT_EQ(buffered.Seek(10, 0), 10u);
    char byte = 0;
    ASSERT_EQ(buffered.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, bytes[10]);
    // After reading byte 10 the position is 11, so moving 900 forward lands at 911 and leaves 89
    // of the 1000 bytes.
    EXPECT_EQ(buffered.Seek(900, 1), 911u);
    std::string tail(200, '\0');
    EXPECT_EQ(buffered.Read(tail.data(), 200), 89u);
    EXPECT_EQ(tail.substr(0, 89), bytes.substr(911));
    EXPECT_TRUE(buffered.IsEof());
    EXPECT_EQ(buffered.Write("x", 1), 0u);
    // Even the 100-byte read reached the inner stream in requests of at most 64 bytes.
    EXPECT_LE(inner.largestRequest, 64u);
}
