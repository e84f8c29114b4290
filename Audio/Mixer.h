#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Audio/Audio.h"

namespace audio {

class StreamDecoder;

// The layer's state and its mixing: samples, channels (of samples, and
// streams), slides and syncs. Every public operation takes the mixer's lock,
// so Mix may run on the device's thread while the game calls the others.
// Mix never calls out: it queues (sync, channel) events that TakeEvents
// hands to the dispatching thread.
class Mixer {
public:
    struct Event {
        Handle sync;
        Handle channel;
    };

    Mixer() = default;
    // Streams' close procs run here.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    [[nodiscard]] Handle AddSample(std::vector<float> pcm, uint32_t maxChannels);
    [[nodiscard]] bool FreeSample(Handle sample);
    [[nodiscard]] Handle AddSampleChannel(Handle sample);
    // 0 when the decoder is null.
    [[nodiscard]] Handle AddStream(std::unique_ptr<StreamDecoder> decoder);
    [[nodiscard]] bool FreeStream(Handle stream);
    uint32_t GetStreamError(Handle stream);

    [[nodiscard]] bool Play(Handle channel, bool restart);
    [[nodiscard]] bool Stop(Handle channel);
    bool IsPlaying(Handle channel);
    [[nodiscard]] bool SetGain(Handle channel, float gain);
    [[nodiscard]] bool SlideGain(Handle channel, float gain, uint32_t frames);
    [[nodiscard]] Handle AddSync(Handle channel, uint32_t type, SyncProc proc, void* user);
    [[nodiscard]] bool RemoveSync(Handle channel, Handle sync);
    void SetPaused(bool paused);

    // Adds frames of every playing channel into out, zeroed first.
    void Mix(float* out, uint32_t frames);

    std::vector<Event> TakeEvents();
    // The proc and user value of a sync that still exists on its channel.
    [[nodiscard]] bool FindSync(const Event& event, SyncProc& proc, void*& user);

    uint64_t GetMixedFrames() const { return mMixedFrames.load(); }

private:
    struct Sample;
    struct Sync {
        Handle handle;
        uint32_t type;
        SyncProc proc;
        void* user;
    };
    struct Channel {
        Handle handle = 0;
        Sample* sample = nullptr;  // null for a stream
        std::unique_ptr<StreamDecoder> stream;
        std::size_t position = 0;  // frames into the sample
        bool playing = false;
        float gain = 1.0f;
        float slideStep = 0.0f;
        float slideTarget = 0.0f;
        uint32_t slideLeft = 0;  // frames; 0: no slide
        std::vector<Sync> syncs;
    };
    struct Sample {
        std::vector<float> pcm;
        std::size_t frames;
        uint32_t maxChannels;
        uint32_t channels = 0;
    };

    Handle NextHandle();
    Channel* FindChannel(Handle channel);
    void EraseChannel(std::map<Handle, Channel>::iterator at);
    void DropEvents(Handle channel, Handle sync);
    void QueueEvents(const Channel& channel, uint32_t type);
    void EndSlide(Channel& channel);
    void AdvanceSlide(Channel& channel, uint32_t frames);
    // Adds count frames of source at the channel's gain, sliding as it goes.
    void AddFrames(Channel& channel, const float* source, uint32_t count, float* out);
    void MixChannel(Channel& channel, float* out, uint32_t frames);

    std::mutex mMutex;
    std::map<Handle, std::unique_ptr<Sample>> mSamples;
    std::map<Handle, Channel> mChannels;
    std::vector<Event> mEvents;
    std::vector<float> mScratch;
    bool mPaused = false;
    std::atomic<uint64_t> mMixedFrames{0};
};

}  // namespace audio
