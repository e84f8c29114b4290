/*
 * Loads a scene resource. It reads the header and records from the file named by the resource, and
 * checks that the parent links form a forest. It then binds each record to a mesh from a ".lib"
 * file in the scene's folder, caching each library by name so that it is fetched and loaded once
 * per scene. FindRecord reports each name it is asked for to the name recorder while that recorder
 * is on. UnLoadImpl drops the records before the libraries their meshes come from.
 */
#include "Core/Animation/AnimData.h"

#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/Resource/ResourceManager.h"

namespace animation {

namespace {

// Three empty strings, four flags and ten channels without keys: no record
// takes fewer bytes, so no count can ask for more records than that.
constexpr uint64_t kMinRecordBytes = 3 * 4 + 4 * 4 + AnimRecord::CHANNEL_COUNT * 3 * 4;

// Writes one error line with the scene path and the reason, unless the main log has already been
// deleted.
void LogFailure(const std::wstring& path, const std::wstring& why) {
    if (base::MainLog::WasDeleted()) return;
    QN_LOG_ERROR(L"Scene %s: %s\n") % path % why;
}

// why may be null when the caller needs no reason.
void SetWhy(std::wstring* why, const std::wstring& text) {
    if (why) *why = text;
}

// Names that stand for no library or no mesh.
bool NamesNoLibrary(const std::string& name) { return name == "null" || name == "screen_res"; }

}  // namespace

AnimData::AnimData() = default;

AnimData::~AnimData() = default;

// The scene is handed back through the resource manager rather than deleted here.
QNResultEnum AnimData::Release() { return resource::ResourceManager::Instance()->Release<AnimData>(this); }

QNResultEnum AnimData::Read(base::Stream& stream, std::wstring* why) {
    // Cleared first, so a second read starts empty, and a failed read leaves only the records read
    // this time.
    mRecords.clear();
    uint32_t count = 0;
    if (base::ReadString(stream, mSceneName) || base::ReadF32(stream, mStartTime) || base::ReadF32(stream, mEndTime) ||
        base::ReadU32(stream, count)) {
        SetWhy(why, L"the header is cut short");
        return QN_FAIL;
    }
    // Dividing avoids overflow in count times size. With 1000 bytes left and 148 bytes per
    // smallest record, at most 6 records pass.
    if (count > base::RemainingBytes(stream) / kMinRecordBytes) {
        SetWhy(why, L"more records than the file holds");
        return QN_FAIL;
    }
    // Safe to reserve, since count is bounded by the bytes left.
    mRecords.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<AnimRecord>(this);
        if (record->Read(stream)) {
            SetWhy(why, L"record " + std::to_wstring(i) + L" is cut short or damaged");
            return QN_FAIL;
        }
        mRecords.push_back(std::move(record));
    }
    // Parents are checked only once every record is read, since a record may name a parent that
    // comes later in the file.
    return CheckParents(why);
}

QNResultEnum AnimData::CheckParents(std::wstring* why) const {
    const std::size_t count = mRecords.size();
    for (std::size_t i = 0; i < count; ++i) {
        const AnimRecord& record = *mRecords[i];
        if (!record.hasParent) continue;
        // The message gives the parent as the file counts it. With 3 records, a stored index of 3
        // reads "names parent 4 of 3 records".
        if (record.parentIndex >= count || record.parentIndex == i) {
            SetWhy(why, L"record " + std::to_wstring(i) + L" names parent " + std::to_wstring(record.parentIndex + 1u) +
                            L" of " + std::to_wstring(count) + L" records");
            return QN_FAIL;
        }
    }
    // Walks up from each record; a walk that meets a record still on its own
    // path has found a cycle. Records whose chain is known to end are not
    // walked again.
    enum : uint8_t { kUnvisited, kOnPath, kEnds };
    std::vector<uint8_t> state(count, kUnvisited);
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < count; ++i) {
        path.clear();
        std::size_t at = i;
        bool ends = true;
        // The walk stops at the first record already seen. If that record is kEnds, its chain is
        // known to end.
        while (state[at] == kUnvisited) {
            state[at] = kOnPath;
            path.push_back(at);
            if (!mRecords[at]->hasParent) break;
            at = mRecords[at]->parentIndex;
            // Only records of the current walk are kOnPath. With 0 → 1 → 0, the walk from 0 marks
            // 0 and 1, meets 0 again, and reports record 0.
            if (state[at] == kOnPath) {
                ends = false;
                break;
            }
        }
        if (!ends) {
            SetWhy(why, L"record " + std::to_wstring(at) + L" is its own ancestor");
            return QN_FAIL;
        }
        // Every record on a finished walk is marked, so each record is walked at most once
        // overall.
        for (std::size_t onPath : path) state[onPath] = kEnds;
    }
    return QN_OK;
}

AnimRecord* AnimData::FindRecord(const std::string& objectName) const {
    if (base::NameRecorder::IsRecording())
        base::NameRecorder::Record(base::NameKind::SceneObject, base::ToWide(objectName, base::ENCODING_UTF8),
                                   GetName());
    // A linear search, so with duplicate object names the earliest record wins.
    for (const auto& record : mRecords)
        if (record->objectName == objectName) return record.get();
    return nullptr;
}

QNResultEnum AnimData::LoadImpl() {
    const std::wstring& path = GetName();
    base::MemoryStream bytes;
    // Any nonzero result counts as failure.
    if (file::LoadBinaryFile(path, bytes)) {
        LogFailure(path, L"not found");
        return QN_FAIL;
    }
    std::wstring why;
    if (Read(bytes, &why)) {
        LogFailure(path, why);
        return QN_FAIL;
    }
    // Binding comes after Read, so every parent link is already known to be valid.
    return BindMeshes();
}

QNResultEnum AnimData::BindMeshes() {
    // The scene names its mesh libraries, and they their textures.
    base::NameRecorder::Pause pause;
    const std::wstring& path = GetName();
    const std::wstring folder = file::GetDirectory(path);
    for (const auto& record : mRecords) {
        // Reset first, so a skipped record keeps no mesh from an earlier bind.
        record->mesh = nullptr;
        if (NamesNoLibrary(record->libraryName) || record->meshName == "null") continue;
        auto found = mLibraries.find(record->libraryName);
        if (found == mLibraries.end()) {
            // A library named "city" is looked for as "city.lib" in the scene's folder.
            const std::wstring libraryPath = folder + base::ToWide(record->libraryName, base::ENCODING_BYTES) + L".lib";
            resource::ResourcePtr<lightwave::MeshLibrary> library =
                resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(libraryPath);
            if (!library) {
                LogFailure(path, L"no mesh library " + libraryPath);
                return QN_FAIL;
            }
            // Cached, so later records naming the same library reuse it.
            found = mLibraries.emplace(record->libraryName, library).first;
        }
        lightwave::MeshLibrary* library = found->second.Get();
        // Only a library not yet loaded is given this scene's renderer and loaded; one already
        // loaded is used as it is.
        if (!library->IsLoaded()) {
            library->SetRender(mRender);
            // The library's own failure result is passed on, without a log line here.
            if (QNResultEnum r = library->Load()) return r;
        }
        record->mesh = library->FindMesh(record->meshName);
        if (!record->mesh) {
            LogFailure(path, L"mesh " + base::ToWide(record->meshName, base::ENCODING_BYTES) + L" is missing from " +
                                 library->GetName());
            return QN_FAIL;
        }
    }
    return QN_OK;
}

QNResultEnum AnimData::UnLoadImpl() {
    // Records go first, since their mesh pointers point into the libraries.
    mRecords.clear();
    mLibraries.clear();
    return QN_OK;
}

}  // namespace animation
