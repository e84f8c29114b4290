// "layers.xml" of an exported layer folder, read by the folder container,
// then every image it lists looked up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/PsdFolder.h"
#include "fuzz/FuzzScratch.h"

// Writes the input as "pic/layers.xml", reads the folder, requires a description for every listed
// image, and runs the group and indexed lookups only to see that they hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("pic/layers.xml", data, size);
    file::PsdFolder folder(L"pic", file::FileManager::Instance());
    std::vector<std::wstring> images;
    if (folder.EnumerateImages(L"", true, images, true) == QN_OK) {
        for (const std::wstring& name : images) {
            // HasImageFile's answer is dropped, since a listed image's file need not exist in the
            // scratch folder.
            if (!folder.GetImageInfo(name)) fuzz::PropertyFailed("a listed image has no description");
            folder.HasImageFile(name);
        }
    }
    std::vector<std::wstring> groups;
    if (folder.EnumerateGroups(L"", groups, true) == QN_OK) {
        for (const std::wstring& group : groups) folder.HasGroup(group);
    }
    // The index walk stays within GetImageCount, so each GetImageInfoAt gets an index in range.
    for (int i = 0; i < folder.GetImageCount(); ++i) folder.GetImageInfoAt(i);
    return 0;
}
