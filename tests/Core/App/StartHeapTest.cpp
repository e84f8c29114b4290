#include "Core/App/StartHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Core/App/Application.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QN_TEST_ASAN 1
#endif
// The sanitizer's allocator stands in for glibc's and has a heap of its own.
#if defined(__GLIBC__) && !defined(QN_TEST_ASAN)
#include <malloc.h>
#define QN_TEST_GLIBC_MALLOC 1
#endif

namespace {

#if defined(QN_TEST_GLIBC_MALLOC)

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

long PageSize() { return sysconf(_SC_PAGESIZE); }

// Minor faults this thread takes while it writes every page of a new block
// of that size: one a page on fresh pages, next to none on pages written
// before.
long FaultsToWriteANewBlock(std::size_t bytes) {
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (!block) return -1;
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    for (std::size_t at = 0; at < bytes; at += static_cast<std::size_t>(PageSize())) block[at] = 1;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    std::free(const_cast<char*>(block));
    return after.ru_minflt - before.ru_minflt;
}

long ResidentPages() {
    long size = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &size, &resident) != 2) resident = -1;
        std::fclose(file);
    }
    return resident;
}

class StartHeapTest : public ::testing::Test {
protected:
    // Each test leaves the allocator as the game runs it.
    void TearDown() override {
        app::ReturnLargeBlocksWhenFreed();
        static_cast<void>(malloc_trim(0));
    }
};

// A picture's block freed after a larger one was freed still goes back to
// the system when it is freed, instead of staying in the heap.
TEST(ReturnLargeBlocksWhenFreed, ABlockOfAMegabyteAfterALargerOneWasFreedIsMappedOfItsOwn) {
    app::ReturnLargeBlocksWhenFreed();
    auto touch = [](std::size_t bytes) {
        auto* block = static_cast<volatile char*>(std::malloc(bytes));
        if (block) block[bytes - 1] = 1;
        return block;
    };
    volatile char* larger = touch(std::size_t{16} << 20);
    ASSERT_NE(larger, nullptr);
    std::free(const_cast<char*>(larger));
    const std::size_t mappedBefore = mallinfo2().hblks;
    volatile char* block = touch(std::size_t{1} << 20);
    ASSERT_NE(block, nullptr);
    const std::size_t mapped = mallinfo2().hblks;
    std::free(const_cast<char*>(block));
    EXPECT_EQ(mapped, mappedBefore + 1);
}

// Blocks a frame takes from the heap's top and frees at its end stay in the
// heap for the next frame instead of being faulted in again.
TEST(ReturnLargeBlocksWhenFreed, TheHeapKeepsAFreedTopOfThreeMegabytes) {
    app::ReturnLargeBlocksWhenFreed();
    // Made before the blocks: a list grown between them would lie above
    // them and keep them from joining the top when freed.
    std::vector<volatile char*> blocks;
    blocks.reserve(24);
    for (int i = 0; i < 24; ++i) {
        auto* block = static_cast<volatile char*>(std::malloc(128 * 1024));
        ASSERT_NE(block, nullptr);
        block[0] = 1;
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(const_cast<char*>(*it));
    EXPECT_GE(mallinfo2().keepcost, std::size_t{2} << 20);
}

// The point of it all: a texture made after the release writes pages the
// worker wrote, where without the start heap each page is a fault.
TEST_F(StartHeapTest, ABlockTakenAfterTheReleaseLiesOnPagesTheWorkerWrote) {
    const std::size_t bytes = 4 * kMegabyte;
    const long pages = static_cast<long>(bytes) / PageSize();
    app::ReturnLargeBlocksWhenFreed();
    ASSERT_GE(FaultsToWriteANewBlock(bytes), pages / 2) << "a fresh block should fault page by page here";

    app::StartHeap heap;
    heap.Begin(8 * kMegabyte);
    heap.Release();
    EXPECT_LT(FaultsToWriteANewBlock(bytes), pages / 16);
    heap.End();
}

// The end of the start gives back what the start left of the block, so the
// game's memory is what it would have been without it.
TEST_F(StartHeapTest, TheEndGivesBackThePagesTheStartLeftUnused) {
    const long residentBefore = ResidentPages();
    app::StartHeap heap;
    heap.Begin(16 * kMegabyte);
    heap.Release();
    EXPECT_GE(ResidentPages() - residentBefore, static_cast<long>(12 * kMegabyte) / PageSize())
        << "the worker should have written the block";
    heap.End();
    EXPECT_LT(ResidentPages() - residentBefore, static_cast<long>(2 * kMegabyte) / PageSize());
}

// A game that ends before its window is there (a second instance, a failed
// start) releases nothing by hand: the heap's own end joins the worker.
TEST_F(StartHeapTest, AHeapLeftBeforeItsReleaseJoinsItsWorker) {
    auto heap = std::make_unique<app::StartHeap>();
    heap->Begin(8 * kMegabyte);
    EXPECT_TRUE(heap->HasBegun());
    heap.reset();
}

#endif

}  // namespace
