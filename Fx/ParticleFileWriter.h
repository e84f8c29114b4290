#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fx/EmitterDef.h"
#include "Fx/Folder.h"

namespace fx {

// Builds a particle file (Fx/FORMAT.md) for the data-set builder and the
// tests: atlases, then folders and emitters in the order they are added.
// Numbers are written in their shortest form that reads back to the same
// float, so a file read back gives equal definitions.
class ParticleFileWriter {
public:
    ParticleFileWriter();

    // The name the file gives itself (GetFileName of the reader).
    void SetName(const std::string& name) { mName = name; }
    // The atlas's index.
    int AddAtlas(const std::string& file);
    // Opens a child of the current folder; false when it exists already.
    [[nodiscard]] bool BeginFolder(const std::string& name);
    // Back to the parent; false at the root.
    [[nodiscard]] bool EndFolder();
    // Into the current folder. False, nothing added, when the definition is
    // invalid with the atlases added so far or its name is taken.
    [[nodiscard]] bool AddEmitter(const EmitterDef& def, std::string* error = nullptr);

    // The whole file as text.
    std::string ToString() const;
    // Writes the file; false when it cannot be written.
    [[nodiscard]] bool Save(const std::string& path) const;

private:
    std::string mName;
    std::vector<std::string> mAtlases;
    std::unique_ptr<Folder> mRoot;
    Folder* mCurrent;
    std::vector<std::string> mEmitterNames;
};

}  // namespace fx
