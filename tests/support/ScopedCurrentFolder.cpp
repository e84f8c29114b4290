/*
 * Switches the process's current folder on construction and switches it back on destruction.
 */
#include "support/ScopedCurrentFolder.h"

#include <cstdlib>
#include <filesystem>

namespace support {

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder)
    : mPrevious(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::current_path(mPrevious, error);
}

}  // namespace support
