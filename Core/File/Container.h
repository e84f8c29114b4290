#pragma once

#include <cstdint>
#include <string>

namespace base {
class Stream;
class StreamCreator;
}  // namespace base

namespace file {

class Container;

// A found file that opens as a stream. It must not outlive its container.
class FileInfo {
public:
    FileInfo(std::wstring name_, std::wstring fullPath_, Container* container_, bool packed_)
        : name(std::move(name_)), fullPath(std::move(fullPath_)), container(container_), packed(packed_) {}
    virtual ~FileInfo() = default;

    // A new stream the caller deletes, or null.
    base::Stream* Open() const;

    std::wstring name;      // the last component of the requested path
    std::wstring fullPath;  // the path inside its container, matched extension included
    Container* container;
    bool packed;
};

// Anything that holds files: the disk, a pack, the per-user folder.
class Container {
public:
    virtual ~Container() = default;
    // A new FileInfo the caller deletes, or null. With an extension list
    // ("" in it stands for the bare path) the first existing path + extension
    // wins and its index goes to matched; a count of 0 means no list.
    virtual FileInfo* GetFileInfo(const std::wstring& path, const wchar_t* const* extensions = nullptr,
                                  uint32_t count = 0, uint32_t* matched = nullptr) = 0;
    virtual base::Stream* OpenStream(const std::wstring& path) = 0;
    virtual base::StreamCreator* CreateStreamCreator(const std::wstring& path) = 0;
    // The prefix that turns a path of this container into one the file
    // manager understands.
    virtual std::wstring GetPath() = 0;
};

}  // namespace file
