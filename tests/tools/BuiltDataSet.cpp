#include "BuiltDataSet.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/TempFolder.h"
#include "tools/databuild/DataSet.h"

namespace tools_test {

const std::string& BuiltGameFolder(std::string* error) {
    static std::unique_ptr<support::TempFolder> folder;
    static std::string path;
    static std::string failure;
    if (!folder) {
        folder = std::make_unique<support::TempFolder>();
        if (tools::BuildDataSet(folder->Path() + "data", failure) == 0) path = folder->Path();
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
