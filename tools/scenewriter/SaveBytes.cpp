/*
 * Writes a memory stream's bytes to a file, making any missing parent folders first and truncating
 * a file already there.
 */
#include "tools/scenewriter/SaveBytes.h"

#include <filesystem>
#include <fstream>

#include "Core/Base/Stream.h"

namespace tools {

QNResultEnum SaveBytes(base::MemoryStream& bytes, const std::string& path, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code code;
    // A bare file name has an empty parent, so no folder is made and code stays clear.
    if (!folder.empty()) std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder.string() + ": " + code.message();
        return QN_FAIL;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
    out.close();
    // The check after close catches a failed open as well as a failed write.
    if (!out) {
        error = "cannot write " + path;
        return QN_FAIL;
    }
    return QN_OK;
}

}  // namespace tools
