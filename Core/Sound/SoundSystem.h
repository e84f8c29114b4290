#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Audio/Audio.h"
#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Core/Sound/SoundListener.h"

class Sound;

// Sound effects and music over our audio layer. Effects: CreateSound hands
// out a voice over a shared sample. Music: one track at a time streamed from
// its file, switched with a one-second fade-out, following a playlist by
// itself. The layer's end and fade notifications reach the system on the
// game's thread, in Update, so nothing here needs a lock.
class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener {
public:
    // Starts the audio layer on the default device.
    SoundSystem();
    // A system of the given registry, the layer started with the given
    // flags (tests: audio::kInitManual).
    SoundSystem(base::SingletoneRegistry& registry, uint32_t audioFlags);
    // Stops the music and deletes the sounds it owns. The audio layer closes
    // after the system is gone.
    ~SoundSystem() override;

    std::vector<base::SingletoneBase*> GetDependencies() const override;

    // A new voice over the sample of that path ("data/sound/" + name; found
    // as it stands or with ".ogg" or ".wav"), owned by the caller. A missing
    // or undecodable file still gives a Sound, a silent one.
    std::unique_ptr<Sound> CreateSound(const std::string& path);

    // Stored, and set on every sound the system owns (the game's named
    // sounds apply it when they play).
    void SetSoundVolume(float volume);
    float GetSoundVolume() const { return mSoundVolume; }
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return mMusicVolume; }

    // The track at path (no extension search). The playing path: nothing,
    // or a restart when it has stopped; during a fade-out it cancels the
    // fade and keeps playing. Another path while music plays: a one-second
    // fade-out, then that track. An empty path stops the music at once.
    void PlayMusic(const std::string& path);
    // Plays the list in order, looping; starts with its first entry.
    void SetPlaylist(const std::vector<std::string>& playlist);
    std::string GetQueuedTrack() const { return mQueued; }
    const std::string& GetCurrentTrack() const { return mCurrent; }
    // The music's channel in the audio layer (0 when none).
    audio::Handle GetMusicChannel() const { return mMusic; }

    // The layer's end and fade notifications: stops the track and plays the
    // queued one.
    static void MusicSyncProc(audio::Handle sync, audio::Handle channel, uint32_t data, void* user);

    // The whole output, with the window's activation.
    void Pause();
    void Resume();
    // Once per main-loop turn: runs the layer's queued notifications, and
    // logs a track whose reading ended in a file or decoder fault.
    void Update();

    void RemoveSound(Sound* sound) override;

private:
    // Closes the audio layer: declared first, it goes last, after every
    // other member and the destructor's own work.
    struct AudioLayerCloser {
        ~AudioLayerCloser() { audio::Free(); }
    };

    void Start(uint32_t audioFlags);
    void StopMusic();
    void CancelFade();
    std::string NextInPlaylist(const std::string& path) const;
    void EnsureEndSync();
    // The layer only records a fault of the music stream (it mixes on the
    // device's thread); it is logged here, on the game's, once per track.
    void ReportMusicFault();

    AudioLayerCloser mAudioLayerCloser;
    std::vector<std::string> mPlaylist;
    std::string mCurrent;
    std::string mQueued;
    audio::Handle mMusic = 0;
    base::StreamPtr mMusicStream;
    // The notifications set on the music stream (0 when none): one each.
    audio::Handle mFadeSync = 0;
    audio::Handle mEndSync = 0;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    std::list<Sound*> mSounds;
    std::set<std::string> mFaultyTracks;
};
