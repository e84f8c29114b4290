#pragma once

#include <string>

namespace support {

// Makes a folder the process's current folder for a scope (the file manager
// reads relative to it) and restores the previous one afterwards.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder);
    ~ScopedCurrentFolder();
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string mPrevious;
};

}  // namespace support
