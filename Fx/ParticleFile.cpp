/*
 * Wraps a parsed tree with a cursor. SetCurrentFolder moves mCurrent, FindFirst and FindNext walk
 * the current folder's entries through a record the caller holds, and LoadEmitter builds a new
 * Emitter from a definition in that folder. FindEmitter instead searches the whole tree
 * depth-first from the root.
 */
#include "Fx/ParticleFile.h"

#include <utility>

#include "Fx/ParticleFileReader.h"

namespace fx {

namespace {

// Checks a folder's own emitters before descending into each child folder in turn.
std::shared_ptr<const EmitterDef> FindIn(const Folder& folder, const std::string& name) {
    if (auto def = folder.FindEmitter(name)) return def;
    for (std::size_t i = 0; i < folder.GetFolderCount(); ++i) {
        if (auto def = FindIn(folder.GetFolder(i), name)) return def;
    }
    return nullptr;
}

}  // namespace

ParticleFile::ParticleFile(std::string name, std::vector<StaticAtlas> atlases, std::unique_ptr<Folder> root)
    : mName(std::move(name)), mAtlases(std::move(atlases)), mRoot(std::move(root)), mCurrent(mRoot.get()) {}

std::unique_ptr<ParticleFile> ParticleFile::OpenInMemory(const void* data, std::size_t size, std::string* error) {
    std::string reason;
    std::unique_ptr<ParticleFile> file = ParticleFileReader::Read(data, size, reason);
    // The reason is written only on failure, and only when a string was given.
    if (!file && error) *error = reason;
    return file;
}

bool ParticleFile::SetCurrentFolder(const std::string& name) {
    if (name.empty()) {
        mCurrent = mRoot.get();
        return true;
    }
    if (name == "..") {
        // The root has no parent, so ".." there leaves the cursor where it is.
        if (mCurrent->GetParent()) mCurrent = mCurrent->GetParent();
        return true;
    }
    Folder* child = mCurrent->FindFolder(name);
    if (!child) return false;
    mCurrent = child;
    return true;
}

bool ParticleFile::FindFirst(FindRecord& record, int flags) const {
    // The record keeps its own folder, so moving the current folder later does not disturb a
    // search already under way.
    record.folder = mCurrent;
    record.next = 0;
    record.flags = flags;
    return FindNext(record);
}

bool ParticleFile::FindNext(FindRecord& record) const {
    if (!record.folder) return false;
    const auto& entries = record.folder->GetEntries();
    while (record.next < entries.size()) {
        const Folder::Entry& entry = entries[record.next++];
        // Entries whose kind is not in the flags are passed over; flags of 0 find nothing.
        if ((record.flags & (entry.emitter ? FIND_EMITTERS : FIND_FOLDERS)) == 0) continue;
        record.name = entry.name;
        record.emitter = entry.emitter;
        return true;
    }
    // At the end the name is cleared, so a finished record holds no stale entry.
    record.name.clear();
    return false;
}

std::unique_ptr<Emitter> ParticleFile::LoadEmitter(const std::string& name) const {
    std::shared_ptr<const EmitterDef> def = mCurrent->FindEmitter(name);
    if (!def) return nullptr;
    // Each call gives a new emitter with its own state, sharing the definition.
    return std::make_unique<Emitter>(std::move(def));
}

std::shared_ptr<const EmitterDef> ParticleFile::FindEmitter(const std::string& name) const {
    return FindIn(*mRoot, name);
}

bool ParticleFile::GetStaticAtlas(int index, StaticAtlas& out) const {
    if (index < 0 || index >= GetStaticAtlasCount()) return false;
    out = mAtlases[static_cast<std::size_t>(index)];
    return true;
}

}  // namespace fx
