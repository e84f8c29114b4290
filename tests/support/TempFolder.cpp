/*
 * Creates a unique temporary folder and removes it, reads and writes whole files as bytes, and
 * sets an environment variable for a scope.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace support {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenzar-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. Without a folder there
    // is nothing to test in, so the process aborts.
    if (!mkdtemp(pattern.data())) std::abort();
    mPath = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(mPath, error);
}

std::wstring TempFolder::WPath() const { return std::filesystem::path(mPath).wstring(); }

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mHadOld = old != nullptr;
    // The text is copied now because setenv may change the storage that getenv pointed to.
    if (old) mOld = old;
    // A null value unsets the variable for the scope.
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    // Restores the old value, or removes the variable if it had none before.
    if (mHadOld)
        setenv(mName.c_str(), mOld.c_str(), 1);
    else
        unsetenv(mName.c_str());
}

}  // namespace support
