/*
 * Copies a string's bytes into an in-memory stream and hands that to SaveBytes, failing early if
 * the stream takes fewer bytes than given.
 */
#include "tools/databuild/DataFile.h"

#include "Core/Base/Stream.h"
#include "tools/scenewriter/SaveBytes.h"

namespace tools {

QNResultEnum WriteDataFile(const std::string& path, const std::string& bytes, std::string& error) {
    base::MemoryStream stream;
    if (stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
        error = "cannot hold " + path + " in memory";
        return QN_FAIL;
    }
    return SaveBytes(stream, path, error);
}

}  // namespace tools
