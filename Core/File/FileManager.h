#pragma once

#include <map>
#include <string>

#include "Core/Base/Singletone.h"
#include "Core/File/Posix/FileManagerPosix.h"

namespace base {
class MemoryStream;
}

namespace file {

// The one road to every data file.
class FileManager : public base::Singletone<FileManager>, public FileManagerPosix {
public:
    // Folder prefix (ending in "/") -> pack file; written by the application
    // before its first file access.
    std::map<std::wstring, std::wstring> mounts;

    float GetLayerLayoutScale() const { return mLayerLayoutScale; }
    float GetFontLayoutScale() const { return mFontLayoutScale; }

private:
    float mLayerLayoutScale = 1.0f;
    float mFontLayoutScale = 1.0f;
};

// Creates the folder and every missing parent.
QNResultEnum CreateDirectories(const std::wstring& path);

// A whole text file through the file manager: an optional UTF-8 signature is
// dropped (and reported through hasSignature), and the text ends at the first
// zero byte. Empty when the file is missing or cannot be read.
std::string LoadTextFile(const std::wstring& path, bool* hasSignature = nullptr);

// A whole binary file through the file manager, into memory (position 0):
// a parser then reads it without a system call per field. 1 when the file is
// missing or cannot be read in full.
QNResultEnum LoadBinaryFile(const std::wstring& path, base::MemoryStream& out);

}  // namespace file
