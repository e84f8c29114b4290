/*
 * Exercises psd::Input, the reader that serves big-endian fields from a psd::Source held in memory
 * or opened from a file. One test compares buffered reads against the plain bytes for every
 * pairing of offset and size near 4096. Another checks that Skip and SeekTo stop at the source's
 * end and that fixed-size reads past the end return zero. A third decodes signed, floating-point
 * and boolean values from a known byte string.
 */
#include "Core/File/Psd/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TempFolder.h"

namespace {

// Byte i is i*7 + i/251, cut to 8 bits, so the pattern does not simply repeat every 256 bytes: i=0
// gives 0 but i=256 gives 1792+1, which is 1, so a read from a shifted offset fails the
// comparison.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

}  // namespace

// Reads of every size around the buffer's edge deliver what a plain read
// of the same bytes would, from memory and from a file.
TEST(PsdInputTest, BufferedReadsMatchThePlainBytesAroundTheBufferEdge) {
    const std::vector<uint8_t> bytes = Pattern(20000);
    support::TempFolder folder;
    support::WriteFileBytes(folder.Path() + "f", std::string(bytes.begin(), bytes.end()));

    // Sizes and offsets fall on both sides of 4096, and offset 15000 with size 10000 runs past the
    // 20000-byte end, which forces a short read.
    const uint64_t sizes[] = {1, 4095, 4096, 4097, 10000};
    const uint64_t offsets[] = {0, 1, 4095, 4096, 4097, 15000};
    for (bool fromFile : {false, true}) {
        for (uint64_t offset : offsets) {
            for (uint64_t size : sizes) {
                SCOPED_TRACE(testing::Message()
                             << (fromFile ? "file" : "memory") << " offset " << offset << " size " << size);
                std::unique_ptr<psd::Source> source = fromFile ? psd::OpenFileSource(folder.Path() + "f")
                                                               : psd::MakeMemorySource(bytes.data(), bytes.size());
                ASSERT_NE(source, nullptr);
                psd::Input input(*source);
                // Reach the offset through a small read first, so the buffer is in use.
                std::vector<uint8_t> first(offset);
                EXPECT_EQ(input.ReadBytes(first.data(), offset), offset);
                std::vector<uint8_t> got(size);
                // The read is expected to stop at the end, e.g. offset 15000 and size 10000 give
                // min(10000, 5000) = 5000.
                const uint64_t want = std::min<uint64_t>(size, bytes.size() - offset);
                ASSERT_EQ(input.ReadBytes(got.data(), size), want);
                EXPECT_EQ(input.Position(), offset + want);
                EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(want),
                                       bytes.begin() + static_cast<long>(offset)));
                // The next byte follows on.
                if (offset + want < bytes.size()) {
                    // Only checked when a byte is left, since a read at the end would have nothing
                    // to compare with.
                    EXPECT_EQ(input.ReadU8(), bytes[offset + want]);
                }
            }
        }
    }
}

TEST(PsdInputTest, SeeksAndSkipsStayWithinTheSource) {
    const std::vector<uint8_t> bytes = Pattern(9000);
    std::unique_ptr<psd::Source> source = psd::MakeMemorySource(bytes.data(), bytes.size());
    psd::Input input(*source);
    EXPECT_EQ(input.Skip(0), 0u);
    // A negative skip is expected to move nothing and report 0.
    EXPECT_EQ(input.Skip(-5), 0u);
    EXPECT_EQ(input.Skip(10), 10u);
    EXPECT_EQ(input.ReadU8(), bytes[10]);
    input.SeekTo(8000);
    EXPECT_EQ(input.ReadU16(), uint16_t(bytes[8000] << 8 | bytes[8001]));
    input.SeekTo(3);
    EXPECT_EQ(input.ReadU32(),
              uint32_t(bytes[3]) << 24 | uint32_t(bytes[4]) << 16 | uint32_t(bytes[5]) << 8 | bytes[6]);
    // After the 4-byte read at offset 3 the position is 7, so a huge skip is clamped to 9000 - 7 =
    // 8993 bytes.
    EXPECT_EQ(input.Skip(100000), 9000u - 7u);
    EXPECT_EQ(input.Remaining(), 0u);
    // Short reads of fixed fields give 0.
    EXPECT_EQ(input.ReadU32(), 0u);
    EXPECT_EQ(input.ReadDouble(), 0.0);
    // Seeking far beyond the end leaves the position at the source's size.
    input.SeekTo(1u << 30);
    EXPECT_EQ(input.Position(), 9000u);
}

TEST(PsdInputTest, ReadsBigEndianValues) {
    // FF FE reads as -2, 80 00 00 01 as the signed 32-bit value, the next eight bytes as the
    // double 1.5 and the final 01 as true.
    const uint8_t bytes[] = {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x01};
    std::unique_ptr<psd::Source> source = psd::MakeMemorySource(bytes, sizeof bytes);
    psd::Input input(*source);
    EXPECT_EQ(input.ReadI16(), -2);
    EXPECT_EQ(input.ReadI32(), int32_t(0x80000001u));
    EXPECT_EQ(input.ReadDouble(), 1.5);
    EXPECT_TRUE(input.ReadBool());
}
