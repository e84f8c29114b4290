#include "Core/Render/ParticleSystem.h"

#include <utility>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Fx/Emitter.h"
#include "Fx/ParticleFile.h"

namespace render {

namespace {

void LogFailure(const std::wstring& what, const std::wstring& why) {
    if (base::MainLog::WasDeleted()) return;
    QN_LOG_ERROR(L"%s: %s; its particle effects are missing\n") % what % why;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(base::SingletoneRegistry& registry) : Singletone(registry) {}

ParticleSystem::~ParticleSystem() = default;

QNResultEnum ParticleSystem::LoadFile(const std::string& name, Render* render) {
    const std::wstring path = base::ToWide(folder + name, base::ENCODING_UTF8);
    static const wchar_t* const kExtensions[] = {L"", L".ptc"};
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(path, kExtensions, 2));
    std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
    if (!stream) {
        LogFailure(path, L"not found");
        return QN_FAIL;
    }
    std::vector<char> bytes;
    if (base::ReadWhole(*stream, bytes) != QN_OK) {
        LogFailure(path, L"cannot be read");
        return QN_FAIL;
    }
    std::string error;
    std::unique_ptr<fx::ParticleFile> opened = fx::ParticleFile::OpenInMemory(bytes.data(), bytes.size(), &error);
    if (!opened) {
        LogFailure(path, base::ToWide(error, base::ENCODING_UTF8));
        return QN_FAIL;
    }
    mFile = std::move(opened);
    return LoadAtlases(mFile.get(), render);
}

QNResultEnum ParticleSystem::LoadAtlases(fx::ParticleFile* file, Render* render) {
    if (!file) return QN_FAIL;
    LoadEmitters(*file, "");
    // The file names its atlases.
    base::NameRecorder::Pause pause;
    for (int i = 0; i < file->GetStaticAtlasCount(); ++i) {
        fx::StaticAtlas atlas;
        file->GetStaticAtlas(i, atlas);
        const std::wstring path = base::ToWide(folder + atlas.file, base::ENCODING_BYTES);
        Image* image = nullptr;
        if (!render || render->CreateImage(path, nullptr, image, nullptr) != QN_OK) {
            LogFailure(path, L"the atlas image cannot be made");
            image = nullptr;
        }
        mAtlases.push_back(image);
    }
    return QN_OK;
}

void ParticleSystem::LoadEmitters(fx::ParticleFile& file, const std::string& folderName) {
    // The name comes from the folder's own listing, so it is there; without
    // it the walk would load the wrong folder and climb out of its parent.
    if (!file.SetCurrentFolder(folderName)) return;
    fx::FindRecord record;
    for (bool found = file.FindFirst(record, fx::FIND_FOLDERS | fx::FIND_EMITTERS); found;
         found = file.FindNext(record)) {
        if (!record.emitter) {
            LoadEmitters(file, record.name);
            continue;
        }
        std::unique_ptr<fx::Emitter> handle = file.LoadEmitter(record.name);
        if (!handle) continue;
        auto prototype = std::make_unique<ParticleEmitter>(std::move(handle), this);
        if (file.HasTextures() && !file.GetFileName().empty()) prototype->mTextureFileName = file.GetFileName();
        if (interpolationMode != 0) prototype->mEmitter->SetInterpolationMode(interpolationMode == 1);
        prototype->mEmitter->SetLoopMode(loopMode);
        prototype->mHasAtlas = file.GetStaticAtlasCount() > 0;
        mEmitters[record.name] = std::move(prototype);
    }
    // Up from a folder always succeeds (at the top it stays).
    static_cast<void>(file.SetCurrentFolder(".."));
}

ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name) const {
    base::NameRecorder::Record(base::NameKind::Effect, name);
    auto found = mEmitters.find(name);
    if (found == mEmitters.end()) return nullptr;
    const ParticleEmitter& prototype = *found->second;
    auto* emitter = new ParticleEmitter(prototype.mEmitter->Duplicate(), this);
    emitter->mTextureFileName = prototype.mTextureFileName;
    emitter->mHasAtlas = prototype.mHasAtlas;
    emitter->restartPending = prototype.restartPending;
    return emitter;
}

void ParticleSystem::UnloadAtlases() {
    for (Image* image : mAtlases) {
        if (!image) continue;
        image->Release();
        delete image;
    }
    mAtlases.clear();
}

Image* ParticleSystem::GetAtlas(int index) const {
    if (index < 0 || index >= GetAtlasCount()) return nullptr;
    return mAtlases[static_cast<std::size_t>(index)];
}

}  // namespace render
