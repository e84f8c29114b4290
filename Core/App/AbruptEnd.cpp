#include "Core/App/AbruptEnd.h"

#include <atomic>
#include <thread>
#include <utility>

namespace app {

namespace {

std::function<void()> gCloseSave;
// Read first from any thread: the save itself is touched only by its own.
std::atomic<std::thread::id> gCloseSaveThread{};

}  // namespace

void SetCloseSave(std::function<void()> save) {
    gCloseSaveThread = std::thread::id();
    gCloseSave = std::move(save);
    if (gCloseSave) gCloseSaveThread = std::this_thread::get_id();
}

void RunCloseSave() {
    if (gCloseSaveThread.load() != std::this_thread::get_id() || !gCloseSave) return;
    // Once: whatever the save runs into must not start it again.
    std::function<void()> save;
    save.swap(gCloseSave);
    gCloseSaveThread = std::thread::id();
    save();
}

}  // namespace app
