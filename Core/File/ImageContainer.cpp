/*
 * Shared base of layered-picture containers. Subclasses fill mImages by exact name and mLoadOrder
 * with pointers into it, and they answer file look-ups through GetImageFileInfo. The look-ups here
 * only read those two members. Paths are built by walking the chain of parents.
 */
#include "Core/File/ImageContainer.h"

#include "Core/Base/NameRecorder.h"
#include "Core/File/ImageFileInfo.h"

namespace file {

namespace {

const wchar_t* const kImageExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga", L".bmp"};

}  // namespace

ImageContainer::ImageContainer(const std::wstring& name, Container* parent) : mName(name), mParent(parent) {}

ImageContainer::~ImageContainer() = default;

FileInfo* ImageContainer::GetFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                      uint32_t* matched) {
    return GetImageFileInfo(name, extensions, count, matched);
}

// Recursive: with a parent path of "data/gui/" and the name "dialog", the result is
// "data/gui/dialog/". A null parent adds nothing.
std::wstring ImageContainer::GetPath() { return (mParent ? mParent->GetPath() : std::wstring()) + mName + L"/"; }

const wchar_t* const* GetImageExtensions() { return kImageExtensions; }

uint32_t GetImageExtensionCount() { return sizeof(kImageExtensions) / sizeof(kImageExtensions[0]); }

std::wstring ImageContainer::GetPicturePath() {
    std::wstring path = GetPath();
    // Drops the "/" that GetPath appends, so "data/gui/dialog/" becomes "data/gui/dialog".
    if (!path.empty()) path.pop_back();
    return path;
}

const base::ImageInfo* ImageContainer::GetImageInfo(const std::wstring& name) {
    // Recording happens before the look-up, so names that are not found are recorded too.
    if (base::NameRecorder::IsRecording()) base::NameRecorder::Record(base::NameKind::Entry, name, GetPicturePath());
    auto it = mImages.find(name);
    return it == mImages.end() ? nullptr : &it->second;
}

const base::ImageInfo* ImageContainer::GetImageInfoAt(int i) {
    // Negative indices and indices at or past the count return null instead of indexing the
    // vector.
    if (i < 0 || i >= GetImageCount()) return nullptr;
    return mLoadOrder[static_cast<size_t>(i)];
}

int ImageContainer::GetImageCount() { return static_cast<int>(mLoadOrder.size()); }

}  // namespace file
