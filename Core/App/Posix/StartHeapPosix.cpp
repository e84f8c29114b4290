#include "Core/App/StartHeap.h"

#include <unistd.h>
#include <cstdlib>
#include <system_error>

#include "Core/App/Application.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

// One write a page is what the host needs to back it; the heap does not
// care what the block holds.
void WritePages(void* block, std::size_t bytes) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? static_cast<std::size_t>(page) : 4096;
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < bytes; at += step) bytesOf[at] = 0;
}

}  // namespace

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // Below the smallest texture of a screen-wide picture, above the blocks
    // of ordinary objects.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // A software GL driver bins each frame's draws in blocks it frees when
    // the frame is done: with the default threshold the heap's top went back
    // to the system and was faulted in again every frame, thousands of pages
    // a second.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

StartHeap& StartHeap::Get() {
    static StartHeap heap;
    return heap;
}

StartHeap::~StartHeap() { Release(); }

void StartHeap::Begin(std::size_t bytes) {
#if defined(__GLIBC__)
    if (mBegun || mEnded || bytes == 0 || bytes >= kLargestBlock) return;
    mBegun = true;
    // Blocks of the start's size come from the heap, and a freed top stays
    // there, so that the block given back is there to be taken again.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLargestBlock * 2));
    mBlock = std::malloc(bytes);
    if (!mBlock) return;
    try {
        void* block = mBlock;
        mWorker = std::thread([block, bytes] { WritePages(block, bytes); });
    } catch (const std::system_error&) {
        // No thread: the block goes back untouched, as if there were none.
    }
#else
    static_cast<void>(bytes);  // Nothing to tune in another C library.
#endif
}

void StartHeap::Release() {
    if (mWorker.joinable()) mWorker.join();
    std::free(mBlock);
    mBlock = nullptr;
}

void StartHeap::End() {
    Release();
    if (!mBegun) return;
    if (!mEnded) {
        mEnded = true;
        ReturnLargeBlocksWhenFreed();
    }
#if defined(__GLIBC__)
    // Its result only says whether anything went back.
    static_cast<void>(malloc_trim(0));
#endif
}

}  // namespace app
