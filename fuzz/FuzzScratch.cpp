/*
 * Makes one mkdtemp folder under the system temp directory, enters it and removes it recursively
 * at exit; WriteScratchFile writes inputs under it, and any failure aborts.
 */
#include "fuzz/FuzzScratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace {

std::string MakeScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenzar-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("scratch folder");
        std::abort();
    }
    // Static so the capture-free atexit handler can reach the path.
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(removeAtExit, error);
    });
    return pattern + "/";
}

}  // namespace

const std::string& ScratchFolder() {
    // Built on the first call only; later calls return the same folder.
    static const std::string folder = MakeScratch();
    return folder;
}

void WriteScratchFile(const std::string& path, const uint8_t* data, std::size_t size) {
    const std::filesystem::path target(ScratchFolder() + path);
    std::error_code error;
    // Errors are ignored here; if the folder is missing, the stream fails and the check below
    // aborts.
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::perror(target.c_str());
        std::abort();
    }
}

void PropertyFailed(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
