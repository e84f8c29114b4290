#include "Core/Sound/SoundSystem.h"

#include <algorithm>
#include <climits>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceSound.h"
#include "Core/Sound/Sound.h"

namespace {

constexpr uint32_t kOutputRate = 44100;
// The audio layer has no options; the value is kept as the engine passes it.
constexpr uint32_t kConfigOption = 34;
constexpr uint32_t kConfigValue = 4;
constexpr uint32_t kFadeMilliseconds = 1000;

// The music stream reads its engine stream through these.
void CloseProc(void*) {}

uint64_t LengthProc(void* user) { return static_cast<base::Stream*>(user)->GetSize(); }

uint32_t ReadProc(void* buffer, uint32_t length, void* user) {
    return static_cast<base::Stream*>(user)->Read(buffer, length);
}

bool SeekProc(uint64_t offset, void* user) {
    // Engine streams are smaller than 4 GB; past the end is clamped anyway.
    static_cast<base::Stream*>(user)->Seek(static_cast<int>(std::min<uint64_t>(offset, INT_MAX)), 0);
    return true;
}

const audio::FileProcs kMusicProcs{&CloseProc, &LengthProc, &ReadProc, &SeekProc};

bool CanLog() { return !base::MainLog::WasDeleted(); }

}  // namespace

SoundSystem::SoundSystem() { Start(0); }

SoundSystem::SoundSystem(base::SingletoneRegistry& registry, uint32_t audioFlags)
    : base::Singletone<SoundSystem>(registry) {
    Start(audioFlags);
}

void SoundSystem::Start(uint32_t audioFlags) {
    const bool started = audio::Init(-1, kOutputRate, audioFlags);
    // Accepted and ignored by the layer, which has no options.
    static_cast<void>(audio::SetConfig(kConfigOption, kConfigValue));
    if (!started && CanLog())
        QN_LOG(L"No sound output could be opened (%s): the game runs silent\n").SetStyle(base::LogStyle::Default()) %
            base::ToWide(audio::GetLastError(), base::ENCODING_UTF8);
}

SoundSystem::~SoundSystem() {
    StopMusic();
    for (Sound* sound : mSounds) delete sound;
    mSounds.clear();
    if (audio::IsInitialised() && CanLog())
        QN_LOG(L"Sound output closed after %s frames mixed\n").SetStyle(base::LogStyle::Default()) %
            std::to_wstring(audio::GetMixedFrames());
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies() const {
    // Peek, not Instance: this also runs at exit, when creating them would
    // be too late. The log stays for the closing line.
    std::vector<base::SingletoneBase*> dependencies;
    if (resource::ResourceManager* manager = resource::ResourceManager::Peek()) dependencies.push_back(manager);
    if (base::MainLog* log = base::MainLog::Peek()) dependencies.push_back(log);
    return dependencies;
}

std::unique_ptr<Sound> SoundSystem::CreateSound(const std::string& path) {
    resource::ResourcePtr<resource::ResourceSound> sample =
        resource::ResourceManager::Instance()->Get<resource::ResourceSound>(base::ToWide(path, base::ENCODING_UTF8));
    // A missing file was logged by the load; the sound stays silent.
    if (sample && !sample->IsLoaded() && sample->Load() != QN_OK) return std::make_unique<Sound>(sample, 0);
    const audio::Handle channel = sample ? audio::SampleGetChannel(sample->GetSample()) : 0;
    // A sample that did not decode was logged by the load.
    if (sample && sample->GetSample()) CheckAudio(channel != 0);
    return std::make_unique<Sound>(sample, channel);
}

void SoundSystem::SetSoundVolume(float volume) {
    mSoundVolume = volume;
    for (Sound* sound : mSounds) sound->SetVolume(volume, 0.0f);
}

void SoundSystem::SetMusicVolume(float volume) {
    mMusicVolume = volume;
    // During a fade-out this ends the fade, and the queued track follows.
    if (mMusic) CheckAudio(audio::ChannelSetAttribute(mMusic, audio::kAttribVolume, volume));
}

void SoundSystem::PlayMusic(const std::string& path) {
    // Asked for now, though a track queued behind a fade opens later.
    if (!path.empty()) base::NameRecorder::Record(base::NameKind::File, path);
    if (path == mCurrent) {
        // Asked for again while fading out towards another track: it stays.
        if (mFadeSync) CancelFade();
        if (mMusic && !audio::ChannelIsActive(mMusic) && !path.empty()) CheckAudio(audio::ChannelPlay(mMusic, true));
        return;
    }
    if (mMusic && audio::ChannelIsActive(mMusic) && !path.empty()) {
        // One fade per stream; a later request only changes what follows it.
        if (!mFadeSync) {
            CheckAudio(audio::ChannelSlideAttribute(mMusic, audio::kAttribVolume, 0.0f, kFadeMilliseconds));
            mFadeSync = audio::ChannelSetSync(mMusic, audio::kSyncSlide | audio::kSyncMixTime, 0,
                                              &SoundSystem::MusicSyncProc, this);
            CheckAudio(mFadeSync != 0);
        }
        mQueued = path;
        return;
    }
    StopMusic();
    if (!path.empty()) {
        std::unique_ptr<file::FileInfo> info(
            file::FileManager::Instance()->GetFileInfo(base::ToWide(path, base::ENCODING_UTF8)));
        base::StreamPtr stream(info ? info->Open() : nullptr);
        if (!stream) {
            if (CanLog()) QN_LOG_ERROR(L"Music file '%s' not found\n") % base::ToWide(path, base::ENCODING_UTF8);
            return;
        }
        mMusic = audio::StreamCreateFileUser(audio::kStreamFileBuffer, 0, &kMusicProcs, stream.get());
        if (mMusic) {
            mMusicStream = std::move(stream);
            // The gain first: no blip at full volume.
            CheckAudio(audio::ChannelSetAttribute(mMusic, audio::kAttribVolume, mMusicVolume));
            CheckAudio(audio::ChannelPlay(mMusic, true));
        } else if (audio::IsInitialised() && CanLog()) {
            QN_LOG_ERROR(L"Music file '%s' could not be opened (%s)\n") % base::ToWide(path, base::ENCODING_UTF8) %
                base::ToWide(audio::GetLastError(), base::ENCODING_UTF8);
        }
        if (!mPlaylist.empty()) {
            EnsureEndSync();
            mQueued = NextInPlaylist(path);
        }
    }
    mCurrent = path;
}

void SoundSystem::SetPlaylist(const std::vector<std::string>& playlist) {
    mPlaylist = playlist;
    if (mPlaylist.empty()) return;
    // A playlist's tracks are named by the data set.
    base::NameRecorder::Pause pause;
    PlayMusic(mPlaylist.front());
    // The first entry may have been playing already: the new list follows it.
    if (mCurrent == mPlaylist.front() && !mFadeSync) {
        mQueued = NextInPlaylist(mCurrent);
        EnsureEndSync();
    }
}

void SoundSystem::EnsureEndSync() {
    if (!mMusic || mEndSync) return;
    mEndSync = audio::ChannelSetSync(mMusic, audio::kSyncEnd, 0, &SoundSystem::MusicSyncProc, this);
    CheckAudio(mEndSync != 0);
}

std::string SoundSystem::NextInPlaylist(const std::string& path) const {
    if (mPlaylist.empty()) return std::string();
    auto found = std::find(mPlaylist.begin(), mPlaylist.end(), path);
    if (found == mPlaylist.end() || found + 1 == mPlaylist.end()) return mPlaylist.front();
    return *(found + 1);
}

void SoundSystem::CancelFade() {
    // The sync goes first, with its pending notification; only then may the
    // volume change end the slide.
    CheckAudio(audio::ChannelRemoveSync(mMusic, mFadeSync));
    mFadeSync = 0;
    CheckAudio(audio::ChannelSetAttribute(mMusic, audio::kAttribVolume, mMusicVolume));
    mQueued = NextInPlaylist(mCurrent);
}

void SoundSystem::StopMusic() {
    if (!mMusic) return;
    // A track that ended on a fault is often stopped in the same turn (its
    // end notification), before Update could look.
    ReportMusicFault();
    CheckAudio(audio::ChannelStop(mMusic));
    CheckAudio(audio::StreamFree(mMusic));
    mMusic = 0;
    mFadeSync = 0;
    mEndSync = 0;
    // The layer no longer reads it.
    mMusicStream.reset();
}

void SoundSystem::MusicSyncProc(audio::Handle sync, audio::Handle channel, uint32_t data, void* user) {
    // The end and the fade-out both lead to the next track: which notification
    // came, on what channel, makes no difference.
    (void)sync;
    (void)channel;
    (void)data;
    SoundSystem* system = static_cast<SoundSystem*>(user);
    // The queued track was recorded when it was asked for, or is the
    // playlist's.
    base::NameRecorder::Pause pause;
    system->PlayMusic("");
    system->PlayMusic(system->GetQueuedTrack());
}

void SoundSystem::Pause() { CheckAudio(audio::Pause()); }

void SoundSystem::Resume() { CheckAudio(audio::Start()); }

void SoundSystem::Update() {
    audio::DispatchSyncs();
    ReportMusicFault();
}

void SoundSystem::ReportMusicFault() {
    if (!mMusic) return;
    const uint32_t fault = audio::StreamGetError(mMusic);
    if (fault == audio::kStreamOk || !mFaultyTracks.insert(mCurrent).second || !CanLog()) return;
    QN_LOG_WARNING(L"Music file '%s' %s; the track stops there\n") % base::ToWide(mCurrent, base::ENCODING_UTF8) %
        (fault == audio::kStreamErrorFile ? L"cannot be read to its end" : L"does not decode to its end (damaged)");
}

void SoundSystem::RemoveSound(Sound* sound) {
    auto found = std::find(mSounds.begin(), mSounds.end(), sound);
    if (found == mSounds.end()) return;
    mSounds.erase(found);
    delete sound;
}
