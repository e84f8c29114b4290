/*
 * Keeps a folder's child folders and its emitter definitions in separate lists. An entry list
 * records, in the order items were added, which list and index each one went to, so listing
 * follows file order while lookups scan only one kind.
 */
#include "Fx/Folder.h"

#include <utility>

namespace fx {

Folder::Folder(std::string name, Folder* parent) : mName(std::move(name)), mParent(parent) {}

Folder* Folder::AddFolder(const std::string& name) {
    // Only folder names are checked for duplicates here; AddEmitter does no such check.
    if (FindFolder(name)) return nullptr;
    // The index is the folder list's size before the push, which is where the new folder lands.
    mEntries.push_back({name, false, mFolders.size()});
    mFolders.push_back(std::make_unique<Folder>(name, this));
    return mFolders.back().get();
}

void Folder::AddEmitter(std::shared_ptr<const EmitterDef> def) {
    mEntries.push_back({def->name, true, mEmitters.size()});
    mEmitters.push_back(std::move(def));
}

Folder* Folder::FindFolder(const std::string& name) const {
    for (const auto& folder : mFolders) {
        if (folder->GetName() == name) return folder.get();
    }
    return nullptr;
}

std::shared_ptr<const EmitterDef> Folder::FindEmitter(const std::string& name) const {
    for (const auto& def : mEmitters) {
        if (def->name == name) return def;
    }
    return nullptr;
}

}  // namespace fx
