#pragma once

#include <cstddef>
#include <thread>

namespace app {

// Pages touched ahead for the start's pictures.
//
// On a software GL driver every texture lives in the process's memory, and
// the driver clears each new one as it makes it. On a virtual machine whose
// host backs the guest's memory only when a page is first written, that
// first write is most of what a picture costs to load: a fresh page costs
// ten times its copy. The start heap has a worker thread write a block of
// the heap while the window and the GL context are made (which the game
// waits for anyway), gives the block back to the heap once the renderer
// has started, and until the first screen has been built serves every block
// below kLargestBlock from the heap, so the fonts' and the first screen's
// textures land on pages already written. Then large blocks are mapped of
// their own again (ReturnLargeBlocksWhenFreed), and what the heap holds
// free goes back to the system.
//
// Does nothing where the C library is not glibc.
class StartHeap {
public:
    // Blocks up to this size come from the heap while the start lasts.
    static constexpr std::size_t kLargestBlock = std::size_t{32} << 20;

    // The process's start heap: RunMain begins it, the application gives
    // it back and ends it.
    static StartHeap& Get();

    StartHeap() = default;
    StartHeap(const StartHeap&) = delete;
    StartHeap& operator=(const StartHeap&) = delete;
    ~StartHeap();

    // Takes a block of `bytes` (below kLargestBlock) from the heap and starts
    // writing its pages on a worker thread. Once only; a block that cannot be
    // had leaves the start as it would be without.
    void Begin(std::size_t bytes);
    // Waits for the worker (it is meant to be done by then) and gives the
    // block back to the heap. Does nothing without Begin, or the second time.
    void Release();
    // Releases the block if that has not happened, maps large blocks of
    // their own again and gives the heap's free pages back to the system.
    // The first call ends the start; later calls only give back the pages
    // freed since (the start's pictures lie in the heap, not in mappings).
    void End();

    bool HasBegun() const { return mBegun; }

private:
    std::thread mWorker;
    void* mBlock = nullptr;
    bool mBegun = false;
    bool mEnded = false;
};

}  // namespace app
