#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/NameRecorder.h"
#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace fx {
class ParticleFile;
}

namespace render {

class Image;
class ParticleEmitter;
class Render;

// The game's particle effects: one particle file, a prototype emitter per
// effect name and the file's static atlases as images. Callers get their
// own copies from CreateEmitter; an unknown name gives none, which callers
// treat as "no effect".
class ParticleSystem : public base::Singletone<ParticleSystem> {
public:
    ParticleSystem();
    // A system of the given registry (tests).
    explicit ParticleSystem(base::SingletoneRegistry& registry);
    // Deletes the prototypes. The atlases must have been unloaded already,
    // while their renderer still existed.
    ~ParticleSystem() override;

    // Loads folder + name (the extension ".ptc" may be left out) through
    // the file manager, then its emitters and atlases. A missing or damaged
    // file leaves the system as it was, says why in the log and returns 1.
    QNResultEnum LoadFile(const std::string& name, Render* render);
    // The emitters of an opened file, then its atlases as images of
    // folder + the atlas's file name; an atlas that cannot be made stays a
    // null entry (its lists are not drawn). 1 without a file.
    QNResultEnum LoadAtlases(fx::ParticleFile* file, Render* render);
    // The emitters of a folder of the file and of its folders, as
    // prototypes under their names.
    void LoadEmitters(fx::ParticleFile& file, const std::string& folderName);
    // A new emitter of that effect, stopped, owned by the caller; null for
    // a name the file does not hold.
    ParticleEmitter* CreateEmitter(const std::string& name) const;
    // Releases and deletes every atlas image.
    void UnloadAtlases();

    // Null outside the atlases or for one that could not be made.
    Image* GetAtlas(int index) const;
    int GetAtlasCount() const { return static_cast<int>(mAtlases.size()); }
    bool HasEmitter(const std::string& name) const {
        base::NameRecorder::Record(base::NameKind::Effect, name);
        return mEmitters.count(name) != 0;
    }
    std::size_t GetEmitterCount() const { return mEmitters.size(); }
    const fx::ParticleFile* GetFile() const { return mFile.get(); }

    // Set by the game before loading: "data/fx/".
    std::string folder;
    // 1: emitters advance by the real time given to Update; 0 leaves the
    // layer's default; other values: a fixed step.
    int interpolationMode = 1;
    // The loop mode every prototype gets.
    int loopMode = 0;

private:
    std::map<std::string, std::unique_ptr<ParticleEmitter>> mEmitters;
    std::vector<Image*> mAtlases;
    std::unique_ptr<fx::ParticleFile> mFile;
};

}  // namespace render
