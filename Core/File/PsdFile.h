#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"

namespace psd {
struct Document;
struct LayerRecord;
}  // namespace psd

namespace file {

class FileContainer;

// A Photoshop document as a layered picture. The document is read from the
// disk by path, so one that lies only inside a pack stays empty, as does any
// document that cannot be read. Every layer record is presented, top first;
// groups become name prefixes ('menu/play').
class PsdFile : public ImageContainer {
public:
    // path: the document's path inside the parent, extension included.
    PsdFile(const std::wstring& path, FileContainer* parent);
    ~PsdFile() override;

    // Whether the document was read; false leaves the container empty.
    bool IsLoaded() const { return mLoaded; }

    // The layer's pixels as A << 24 | R << 16 | G << 8 | B words, rows from
    // the top; null for a name that is not present.
    base::Stream* OpenStream(const std::wstring& name) override;
    base::StreamCreator* CreateStreamCreator(const std::wstring& name) override;

    ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const* extensions, uint32_t count,
                                    uint32_t* matched) override;
    // A document offers no listing: these list nothing and answer false.
    QNResultEnum EnumerateImages(const std::wstring& prefix, bool recursive, std::vector<std::wstring>& out,
                                 bool relative) override;
    QNResultEnum EnumerateGroups(const std::wstring& prefix, std::vector<std::wstring>& out, bool relative) override;
    bool HasImage(const std::wstring& name) override;
    bool HasImageFile(const std::wstring& name) override;
    bool HasGroup(const std::wstring& prefix) override;

private:
    QNResultEnum Load();
    void AddLayers();

    FileContainer* mFiles;
    bool mLoaded = false;
    std::unique_ptr<psd::Document> mDocument;
    // The record each image's pixels come from.
    std::map<std::wstring, const psd::LayerRecord*> mRecords;
};

}  // namespace file
