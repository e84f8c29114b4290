#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Fx/Emitter.h"
#include "Fx/EmitterDef.h"
#include "Fx/Folder.h"

namespace fx {

// What a search of a folder lists.
enum FindFlags {
    FIND_FOLDERS = 1,
    FIND_EMITTERS = 2,
};

// A search of the current folder: the entry found and where to go on.
struct FindRecord {
    std::string name;
    bool emitter = false;  // false: a folder
    const Folder* folder = nullptr;
    std::size_t next = 0;
    int flags = FIND_FOLDERS | FIND_EMITTERS;
};

// A static atlas: an image file that stands beside the particle file.
struct StaticAtlas {
    std::string file;
};

// A particle file opened from memory: its atlases and its tree of folders
// and emitter definitions, with a current folder for searches and loads.
// Emitter names are unique across the whole file. The format is described
// in Fx/FORMAT.md.
class ParticleFile {
public:
    ParticleFile(std::string name, std::vector<StaticAtlas> atlases, std::unique_ptr<Folder> root);
    ParticleFile(const ParticleFile&) = delete;
    ParticleFile& operator=(const ParticleFile&) = delete;

    // Parses the whole file; the block is not needed afterwards. Null when
    // the file is damaged, with the reason in error when asked.
    static std::unique_ptr<ParticleFile> OpenInMemory(const void* data, std::size_t size, std::string* error = nullptr);

    // "" the root, ".." the parent (the root stays the root), else a child
    // of the current folder. False, the current folder unchanged, for a
    // child that does not exist.
    [[nodiscard]] bool SetCurrentFolder(const std::string& name);
    const Folder& GetCurrentFolder() const { return *mCurrent; }

    // The first and the next entry of the current folder that the flags
    // ask for, in file order; false when there is none.
    bool FindFirst(FindRecord& record, int flags = FIND_FOLDERS | FIND_EMITTERS) const;
    bool FindNext(FindRecord& record) const;

    // A new emitter of that name from the current folder, or null.
    std::unique_ptr<Emitter> LoadEmitter(const std::string& name) const;
    // The definition of that name anywhere in the file, or null.
    std::shared_ptr<const EmitterDef> FindEmitter(const std::string& name) const;

    // The name the file gives itself ("" when none).
    const std::string& GetFileName() const { return mName; }
    bool HasTextures() const { return !mAtlases.empty(); }
    int GetStaticAtlasCount() const { return static_cast<int>(mAtlases.size()); }
    // False for an index out of range.
    bool GetStaticAtlas(int index, StaticAtlas& out) const;
    const Folder& GetRoot() const { return *mRoot; }

private:
    std::string mName;
    std::vector<StaticAtlas> mAtlases;
    std::unique_ptr<Folder> mRoot;
    Folder* mCurrent;
};

}  // namespace fx
