// The particle file, opened from memory; every folder is walked and every
// emitter loaded and run for a few frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Fx/ParticleFile.h"

namespace {

void Walk(fx::ParticleFile& file, int depth) {
    if (depth > 16) return;
    fx::FindRecord record;
    std::vector<std::string> folders;
    std::vector<std::string> emitters;
    for (bool found = file.FindFirst(record); found; found = file.FindNext(record)) {
        (record.emitter ? emitters : folders).push_back(record.name);
    }
    for (const std::string& name : emitters) {
        std::unique_ptr<fx::Emitter> emitter = file.LoadEmitter(name);
        if (!emitter) continue;
        emitter->SetLoopMode(1);
        for (int frame = 0; frame < 8; ++frame) emitter->Update(33.0);
    }
    for (const std::string& name : folders) {
        if (!file.SetCurrentFolder(name)) continue;
        Walk(file, depth + 1);
        // Up from a folder always succeeds.
        static_cast<void>(file.SetCurrentFolder(".."));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<fx::ParticleFile> file = fx::ParticleFile::OpenInMemory(data, size, &error);
    if (!file) return 0;
    Walk(*file, 0);
    fx::StaticAtlas atlas;
    for (int i = 0; i < file->GetStaticAtlasCount(); ++i) file->GetStaticAtlas(i, atlas);
    return 0;
}
