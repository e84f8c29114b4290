#include "BuiltDataSet.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/TempFolder.h"
#include "tools/databuild/DataSet.h"

namespace tools_test {

namespace {

// The build writes the data set beside the game before any test runs (each
// test program depends on it). A copy of it costs milliseconds where a
// build of its own costs seconds in every test process, and keeps a test
// that changes its files from spoiling the build's own.
bool CopyBuiltGame(const std::string& to) {
#ifdef QN_BUILT_GAME_FOLDER
    const std::filesystem::path from(QN_BUILT_GAME_FOLDER);
    std::error_code code;
    if (!std::filesystem::is_regular_file(from / "data" / "game.xml", code)) return false;
    for (const char* name : {"data", "logo"}) {
        std::filesystem::copy(from / name, std::filesystem::path(to) / name, std::filesystem::copy_options::recursive,
                              code);
        if (code) {
            std::filesystem::remove_all(std::filesystem::path(to) / "data", code);
            std::filesystem::remove_all(std::filesystem::path(to) / "logo", code);
            return false;
        }
    }
    return true;
#else
    static_cast<void>(to);
    return false;
#endif
}

}  // namespace

const std::string& BuiltGameFolder(std::string* error) {
    static std::unique_ptr<support::TempFolder> folder;
    static std::string path;
    static std::string failure;
    if (!folder) {
        folder = std::make_unique<support::TempFolder>();
        if (CopyBuiltGame(folder->Path()) || tools::BuildDataSet(folder->Path() + "data", failure) == 0) {
            path = folder->Path();
        }
    }
    if (error) *error = failure;
    return path;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code code;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
         it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file()) files.push_back(it->path().lexically_relative(folder).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tools_test
