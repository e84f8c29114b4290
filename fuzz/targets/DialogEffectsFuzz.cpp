// The "DialogEffects" section of "data/game.xml", read as the game reads it:
// a fresh dialog-effects manager loads it, then every listed dialog gets its
// effects, shown, hidden and played to the end. Scenes the input may name
// lie in the scratch folder: "data/scene/show.scn" and "data/scene/hide.scn"
// (one object each) and "data/scene/two.scn" (two objects).
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "fuzz/FuzzScratch.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

// Builds a scene of `objects` objects named "dialog", each moving on the Y position channel from 0
// at time 0 to `to` at 0.3, serializes it into memory, reads the bytes back and writes them to
// `path` in the scratch folder.
void WriteSceneFile(const std::string& path, int objects, float to) {
    tools::Scene scene;
    scene.name = path;
    // With Play's steps of 0.05, six updates reach this end time, well inside the twenty Play
    // allows.
    scene.endTime = 0.3f;
    for (int i = 0; i < objects; ++i) {
        tools::SceneObject object("dialog");
        object.Channel(animation::AnimRecord::CHANNEL_POSITION_Y) = tools::SceneChannel().Key(0, 0).Key(0.3f, to);
        scene.Add(object);
    }
    base::MemoryStream bytes;
    if (tools::WriteScene(scene, bytes) != QN_OK) fuzz::PropertyFailed("a scene could not be written");
    // Writing leaves the position at the end, so the stream is moved back to offset 0 before the
    // whole written size is read again.
    bytes.Seek(0, 0);
    std::string data(bytes.GetSize(), '\0');
    if (bytes.Read(data.data(), bytes.GetSize()) != bytes.GetSize()) fuzz::PropertyFailed("a scene was cut short");
    fuzz::WriteScratchFile(path, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

// Returns true only so the call can initialize a function-local static, which makes the three
// scene files get written once per process.
bool WriteScenes() {
    WriteSceneFile("data/scene/show.scn", 1, 0.0f);
    WriteSceneFile("data/scene/hide.scn", 1, 300.0f);
    WriteSceneFile("data/scene/two.scn", 2, 0.0f);
    return true;
}

// A manager of its own, published as the singleton while it lives, as the
// game's is.
class Effects {
public:
    // The manager is built on this object's own registry and published as the singleton at once,
    // so code that asks for the singleton during Load and Play reaches this one.
    Effects() : mManager(new widget::DialogEffectsManager(mRegistry)) { base::SetSingletonInstance(mManager); }
    ~Effects() {
        // The registry's singletons are destroyed before the published pointer is set to null, so
        // the next input starts with no manager left from this one.
        mRegistry.DestroySingletons();
        base::SetSingletonInstance(static_cast<widget::DialogEffectsManager*>(nullptr));
    }
    // Copying is deleted because two copies would publish and clear the same manager twice.
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    widget::DialogEffectsManager& Get() { return *mManager; }

private:
    base::SingletoneRegistry mRegistry;
    widget::DialogEffectsManager* mManager;
};

// Creates effects for a dialog with this name and runs show, hide and updates; a failing step ends
// quietly, and only effects still unfinished after the updates count as a fault.
void Play(widget::DialogEffectsManager& manager, const char* name) {
    widget::Dialog dialog;
    dialog.SetName(name);
    std::unique_ptr<widget::DialogEffects> effects;
    if (manager.CreateEffects(&dialog, effects) != QN_OK || !effects) return;
    if (effects->Show() != QN_OK) return;
    if (effects->Hide() != QN_OK) return;
    // Twenty steps of 0.05 give one second of updates, more than three times the 0.3 scene length.
    for (int i = 0; i < 20 && !effects->IsFinished(); ++i) {
        if (effects->Update(0.05f) != QN_OK) return;
    }
    if (!effects->IsFinished()) fuzz::PropertyFailed("an effect did not end after its scenes' time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static is initialized once, so the scene files exist before the first input is parsed.
    static const bool scenesWritten = WriteScenes();
    (void)scenesWritten;
    tinyxml2::XMLDocument document;
    // The size is given to Parse, so the input need not end in a null byte.
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
    const tinyxml2::XMLElement* root = document.RootElement();
    // Input counts only if its root is named "Game" and holds a "DialogEffects" section.
    if (!root || std::string(root->Name()) != "Game") return 0;
    const tinyxml2::XMLElement* section = root->FirstChildElement("DialogEffects");
    if (!section) return 0;

    // A fresh manager per input, so nothing loaded by one run carries into the next.
    Effects effects;
    if (effects.Get().Load(*section) != QN_OK) return 0;
    const tinyxml2::XMLElement* dialogs = section->FirstChildElement("Dialogs");
    for (const tinyxml2::XMLElement* e = dialogs ? dialogs->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        // Every element under "Dialogs" must be known to the manager by its element name once the
        // load has succeeded.
        const std::string* listed = effects.Get().FindDialog(e->Name());
        if (!listed) fuzz::PropertyFailed("a dialog the load accepted is not listed");
        Play(effects.Get(), e->Name());
    }
    return 0;
}
