#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/AnimRecord.h"
#include "Core/Base/Result.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourcePtr.h"

namespace base {
class Stream;
}
namespace lightwave {
class MeshLibrary;
}
namespace render {
class Render;
}

namespace animation {

// A key-frame scene (".scn"), shared by its path: the animated objects and
// the mesh libraries their meshes come from, each loaded once per scene.
class AnimData : public resource::Resource {
public:
    AnimData();
    ~AnimData() override;

    QNResultEnum Release() override;
    // Reads the file named by the resource name, then binds every record's
    // mesh from the library beside the scene. A failure keeps the records
    // read so far.
    QNResultEnum LoadImpl() override;
    // Deletes the records and lets go of the libraries.
    QNResultEnum UnLoadImpl() override;

    // The header and the records. Fails (1) on a short read, a count or
    // length the stream cannot hold, or a hierarchy that is not a forest: a
    // parent past the records, a record that is its own parent, a cycle.
    // why, when given, receives the reason.
    QNResultEnum Read(base::Stream& stream, std::wstring* why = nullptr);

    // The renderer that the scene's mesh libraries make their textures with.
    void SetRender(render::Render* render) { mRender = render; }

    // The first record of that object name, or null.
    AnimRecord* FindRecord(const std::string& objectName) const;
    // No bounds check.
    AnimRecord* GetRecord(std::size_t index) const { return mRecords[index].get(); }
    std::size_t GetRecordCount() const { return mRecords.size(); }

    const std::string& GetSceneName() const { return mSceneName; }
    float GetStartTime() const { return mStartTime; }
    float GetEndTime() const { return mEndTime; }
    // The libraries bound so far, by library name.
    const std::map<std::string, resource::ResourcePtr<lightwave::MeshLibrary>>& GetLibraries() const {
        return mLibraries;
    }

private:
    QNResultEnum CheckParents(std::wstring* why) const;
    QNResultEnum BindMeshes();

    std::string mSceneName;
    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    std::vector<std::unique_ptr<AnimRecord>> mRecords;
    std::map<std::string, resource::ResourcePtr<lightwave::MeshLibrary>> mLibraries;
    render::Render* mRender = nullptr;
};

}  // namespace animation
