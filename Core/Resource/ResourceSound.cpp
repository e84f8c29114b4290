#include "Core/Resource/ResourceSound.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"

namespace resource {

namespace {

const wchar_t* const kSoundExtensions[] = {L"", L".ogg", L".wav"};
// As many playbacks of one sample as anyone could want at once.
constexpr uint32_t kMaxPlaybacks = 65535;
// Sound effects are small; a larger file is not read into memory.
constexpr uint32_t kMaxSoundFileBytes = 64u << 20;

}  // namespace

QNResultEnum ResourceSound::Release() { return ResourceManager::Instance()->Release<ResourceSound>(this); }

QNResultEnum ResourceSound::LoadImpl() {
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->GetFileInfo(
        GetName(), kSoundExtensions, static_cast<uint32_t>(std::size(kSoundExtensions))));
    std::unique_ptr<base::Stream> stream(info ? info->Open() : nullptr);
    if (!stream) {
        QN_LOG_ERROR(L"Sound file '%s' not found\n") % GetName();
        return QN_FAIL;
    }
    const uint32_t size = stream->GetSize();
    std::vector<uint8_t> bytes;
    std::string reason;
    if (size > kMaxSoundFileBytes) {
        reason = "larger than " + std::to_string(kMaxSoundFileBytes >> 20) + " MB";
    } else {
        bytes.resize(size);
        bytes.resize(stream->Read(bytes.data(), size));
        if (bytes.size() != size) reason = "only " + std::to_string(bytes.size()) + " bytes could be read";
    }
    if (reason.empty()) {
        mSample = audio::SampleLoad(bytes.data(), bytes.size(), kMaxPlaybacks);
        if (!mSample) reason = audio::GetLastError();
    }
    // Without a device nothing decodes, and that is no fault of the file.
    if (!mSample && audio::IsInitialised())
        QN_LOG_ERROR(L"Sound file '%s' could not be decoded (%u bytes): %s\n") % info->fullPath % size %
            base::ToWide(reason, base::ENCODING_UTF8);
    return QN_OK;
}

QNResultEnum ResourceSound::UnLoadImpl() {
    // False for a sample that never loaded, or one the layer freed with
    // itself at exit: nothing is left to free either way.
    (void)audio::SampleFree(mSample);
    mSample = 0;
    return QN_OK;
}

}  // namespace resource
