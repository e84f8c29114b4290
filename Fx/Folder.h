#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Fx/EmitterDef.h"

namespace fx {

// A folder of the particle file: child folders and emitter definitions, kept
// in the order they were added.
class Folder {
public:
    struct Entry {
        std::string name;
        bool emitter = false;
        std::size_t index = 0;  // into the folders or the emitters
    };

    explicit Folder(std::string name = {}, Folder* parent = nullptr);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Null when a child folder of that name exists already.
    Folder* AddFolder(const std::string& name);
    void AddEmitter(std::shared_ptr<const EmitterDef> def);

    // Children only; null when absent.
    Folder* FindFolder(const std::string& name) const;
    std::shared_ptr<const EmitterDef> FindEmitter(const std::string& name) const;

    const std::string& GetName() const { return mName; }
    Folder* GetParent() const { return mParent; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    const Folder& GetFolder(std::size_t index) const { return *mFolders[index]; }
    const std::shared_ptr<const EmitterDef>& GetEmitter(std::size_t index) const { return mEmitters[index]; }
    std::size_t GetFolderCount() const { return mFolders.size(); }

private:
    std::string mName;
    Folder* mParent;
    std::vector<Entry> mEntries;
    std::vector<std::unique_ptr<Folder>> mFolders;
    std::vector<std::shared_ptr<const EmitterDef>> mEmitters;
};

}  // namespace fx
