/*
 * Holds samples and channels in maps keyed by handles from one process-wide counter, all guarded
 * by mMutex, so the game's calls and Mix on the device's thread take turns. Mix zeroes the buffer,
 * adds each playing channel at its gain through AddFrames, advances slides, and queues end and
 * slide events instead of calling procs; TakeEvents hands the queue over and FindSync looks each
 * proc up while its sync still exists. Erasing a channel drops its queued events. A sample's
 * channels count against its maxChannels; stopping a sample channel erases it, while a stream
 * stays until FreeStream.
 */
#include "Audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Audio/Error.h"
#include "Audio/StreamDecoder.h"

namespace audio {

namespace {

// Limits gain to 0..1: 1.5 becomes 1, -0.2 becomes 0. NaN is refused by the callers before this.
float ClampGain(float gain) { return std::min(1.0f, std::max(0.0f, gain)); }

// One count for every mixer of the process: a handle kept from before the
// layer was freed and started again never names something new.
std::atomic<Handle> gLastHandle{0};

// The reasons of the public operations' failures. They are met on the
// calling thread only: Mix never fails.
std::string NoChannel(Handle handle) { return "no channel " + std::to_string(handle); }
std::string NoSample(Handle handle) { return "no sample " + std::to_string(handle); }
bool NanGain() { return Fail("the volume is not a number"); }

}  // namespace

Mixer::~Mixer() {
    // Streams before samples: a channel points at its sample.
    mChannels.clear();
    mSamples.clear();
}

// The counter is atomic because it is shared by every mixer; if it wraps to 0 the next value is
// taken, so 0 never names anything.
Handle Mixer::NextHandle() {
    Handle handle = ++gLastHandle;
    if (handle == 0) handle = ++gLastHandle;
    return handle;
}

// Callers hold mMutex; the pointer lasts until the channel is erased.
Mixer::Channel* Mixer::FindChannel(Handle channel) {
    auto found = mChannels.find(channel);
    return found == mChannels.end() ? nullptr : &found->second;
}

// frames is pcm.size() / 2, so an odd trailing value is never played.
Handle Mixer::AddSample(std::vector<float> pcm, uint32_t maxChannels) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto sample = std::make_unique<Sample>();
    sample->frames = pcm.size() / kOutputChannels;
    sample->pcm = std::move(pcm);
    sample->maxChannels = maxChannels;
    const Handle handle = NextHandle();
    mSamples.emplace(handle, std::move(sample));
    return handle;
}

bool Mixer::FreeSample(Handle sample) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mSamples.find(sample);
    if (found == mSamples.end()) return Fail(NoSample(sample));
    // Channels keep a raw pointer to their sample, so they go first; EraseChannel(it++) steps past
    // the entry before it is erased.
    for (auto it = mChannels.begin(); it != mChannels.end();) {
        if (it->second.sample == found->second.get())
            EraseChannel(it++);
        else
            ++it;
    }
    mSamples.erase(found);
    return true;
}

Handle Mixer::AddSampleChannel(Handle sample) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mSamples.find(sample);
    if (found == mSamples.end()) return FailHandle(NoSample(sample));
    // With maxChannels 2 and two live channels, a third is refused until one is stopped or its
    // sample freed; EraseChannel gives the count back.
    if (found->second->channels >= found->second->maxChannels)
        return FailHandle("sample " + std::to_string(sample) + " has all its " +
                          std::to_string(found->second->maxChannels) + " channels");
    const Handle handle = NextHandle();
    Channel& channel = mChannels[handle];
    channel.handle = handle;
    channel.sample = found->second.get();
    ++channel.sample->channels;
    return handle;
}

Handle Mixer::AddStream(std::unique_ptr<StreamDecoder> decoder) {
    if (!decoder) return FailHandle("no decoder");
    std::lock_guard<std::mutex> lock(mMutex);
    const Handle handle = NextHandle();
    Channel& channel = mChannels[handle];
    channel.handle = handle;
    channel.stream = std::move(decoder);
    return handle;
}

bool Mixer::FreeStream(Handle stream) {
    std::unique_ptr<StreamDecoder> decoder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mChannels.find(stream);
        if (found == mChannels.end() || !found->second.stream) return Fail("no stream " + std::to_string(stream));
        // Moving the decoder out keeps it alive past EraseChannel, so it is destroyed when this
        // function returns, after the lock is released.
        decoder = std::move(found->second.stream);
        EraseChannel(found);
    }
    // Out of the mixer's reach now; the close proc may take its time.
    return true;
}

uint32_t Mixer::GetStreamError(Handle stream) {
    std::lock_guard<std::mutex> lock(mMutex);
    const Channel* channel = FindChannel(stream);
    // kStreamOk also for sample channels and unknown handles.
    return channel && channel->stream ? channel->stream->GetError() : kStreamOk;
}

void Mixer::EraseChannel(std::map<Handle, Channel>::iterator at) {
    // Callers hold mMutex. Passing sync 0 drops every queued event of the channel.
    if (at->second.sample) --at->second.sample->channels;
    DropEvents(at->first, 0);
    mChannels.erase(at);
}

void Mixer::DropEvents(Handle channel, Handle sync) {
    mEvents.erase(std::remove_if(mEvents.begin(), mEvents.end(),
                                 [&](const Event& e) { return e.channel == channel && (sync == 0 || e.sync == sync); }),
                  mEvents.end());
}

bool Mixer::Play(Handle handle, bool restart) {
    std::lock_guard<std::mutex> lock(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel) return Fail(NoChannel(handle));
    if (channel->stream) {
        // A stream stopped midway resumes where it was; only a restart or an ended stream rewinds.
        // A failed rewind returns before playing is set.
        if (restart || channel->stream->IsEnded()) {
            if (!channel->stream->Rewind())
                return Fail("stream " + std::to_string(handle) + " cannot go back to its start");
        }
    } else if (restart || channel->position >= channel->sample->frames) {
        channel->position = 0;
    }
    channel->playing = true;
    return true;
}

bool Mixer::Stop(Handle handle) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mChannels.find(handle);
    if (found == mChannels.end()) return Fail(NoChannel(handle));
    // A stopped sample channel's handle becomes invalid; a stream keeps its position.
    if (found->second.sample)
        EraseChannel(found);
    else
        found->second.playing = false;
    return true;
}

bool Mixer::IsPlaying(Handle handle) {
    std::lock_guard<std::mutex> lock(mMutex);
    const Channel* channel = FindChannel(handle);
    // Stays true while paused, because Mix returns before touching any channel.
    return channel && channel->playing;
}

bool Mixer::SetGain(Handle handle, float gain) {
    if (std::isnan(gain)) return NanGain();
    std::lock_guard<std::mutex> lock(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel) return Fail(NoChannel(handle));
    // A slide cut short still ends: whoever waits for it hears of it.
    if (channel->slideLeft > 0) EndSlide(*channel);
    channel->gain = ClampGain(gain);
    return true;
}

bool Mixer::SlideGain(Handle handle, float gain, uint32_t frames) {
    if (std::isnan(gain)) return NanGain();
    std::lock_guard<std::mutex> lock(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel) return Fail(NoChannel(handle));
    channel->slideTarget = ClampGain(gain);
    // A zero-length slide jumps at once and queues its slide events now.
    if (frames == 0) {
        EndSlide(*channel);
        return true;
    }
    channel->slideLeft = frames;
    // Sliding from 1 to 0 over 1000 ms (44100 frames) gives a step of about -0.0000227 per frame.
    // A new slide replaces a running one without firing its syncs.
    channel->slideStep = (channel->slideTarget - channel->gain) / static_cast<float>(frames);
    return true;
}

void Mixer::EndSlide(Channel& channel) {
    // Setting the target exactly removes the drift of the summed float steps.
    channel.gain = channel.slideTarget;
    channel.slideLeft = 0;
    QueueEvents(channel, kSyncSlide);
}

Handle Mixer::AddSync(Handle handle, uint32_t type, SyncProc proc, void* user) {
    // Checked before taking the lock; only end and slide syncs exist. The same proc may be set
    // twice, with two handles.
    if (!proc || (type != kSyncEnd && type != kSyncSlide))
        return FailHandle(proc ? "no sync type " + std::to_string(type) : std::string("no sync proc"));
    std::lock_guard<std::mutex> lock(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel) return FailHandle(NoChannel(handle));
    const Handle sync = NextHandle();
    channel->syncs.push_back(Sync{sync, type, proc, user});
    return sync;
}

bool Mixer::RemoveSync(Handle handle, Handle sync) {
    std::lock_guard<std::mutex> lock(mMutex);
    Channel* channel = FindChannel(handle);
    if (!channel) return Fail(NoChannel(handle));
    auto& syncs = channel->syncs;
    auto found = std::find_if(syncs.begin(), syncs.end(), [&](const Sync& s) { return s.handle == sync; });
    if (found == syncs.end()) return Fail("channel " + std::to_string(handle) + " has no sync " + std::to_string(sync));
    syncs.erase(found);
    // Its queued events go too, so DispatchSyncs never runs a removed sync.
    DropEvents(handle, sync);
    return true;
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPaused = paused;
}

void Mixer::QueueEvents(const Channel& channel, uint32_t type) {
    // One event per matching sync, in the order they were set.
    for (const Sync& sync : channel.syncs)
        if (sync.type == type) mEvents.push_back(Event{sync.handle, channel.handle});
}

// Keeps a slide in time over frames the channel does not play; slideLeft 100 against 512 frames
// ends the slide.
void Mixer::AdvanceSlide(Channel& channel, uint32_t frames) {
    if (channel.slideLeft == 0) return;
    if (frames >= channel.slideLeft) {
        EndSlide(channel);
        return;
    }
    channel.slideLeft -= frames;
    channel.gain += channel.slideStep * static_cast<float>(frames);
}

void Mixer::AddFrames(Channel& channel, const float* source, uint32_t count, float* out) {
    uint32_t done = 0;
    while (done < count && channel.slideLeft > 0) {
        const uint32_t n = std::min(count - done, channel.slideLeft);
        float gain = channel.gain;
        // The gain steps before each frame, so the last slid frame is at the target: from 0 with
        // step 0.25 over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
        for (uint32_t i = done; i < done + n; ++i) {
            gain += channel.slideStep;
            out[2 * i] += source[2 * i] * gain;
            out[2 * i + 1] += source[2 * i + 1] * gain;
        }
        channel.gain = gain;
        channel.slideLeft -= n;
        done += n;
        if (channel.slideLeft == 0) EndSlide(channel);
    }
    const float gain = channel.gain;
    for (uint32_t i = done; i < count; ++i) {
        out[2 * i] += source[2 * i] * gain;
        out[2 * i + 1] += source[2 * i + 1] * gain;
    }
}

void Mixer::MixChannel(Channel& channel, float* out, uint32_t frames) {
    uint32_t count = 0;
    if (channel.stream) {
        // The scratch buffer only grows and is reused by each stream.
        if (mScratch.size() < static_cast<std::size_t>(frames) * kOutputChannels)
            mScratch.resize(static_cast<std::size_t>(frames) * kOutputChannels);
        count = channel.stream->Fill(mScratch.data(), frames);
        AddFrames(channel, mScratch.data(), count, out);
    } else {
        const Sample& sample = *channel.sample;
        // A sample with 300 frames left fills 300 of 512.
        count = static_cast<uint32_t>(std::min<std::size_t>(frames, sample.frames - channel.position));
        AddFrames(channel, sample.pcm.data() + channel.position * kOutputChannels, count, out);
        channel.position += count;
    }
    // A short fill means the source ended; a source that exactly fills the call ends on the next
    // one, with count 0. The silent rest still advances the slide.
    if (count < frames) {
        channel.playing = false;
        QueueEvents(channel, kSyncEnd);
        AdvanceSlide(channel, frames - count);
    }
}

void Mixer::Mix(float* out, uint32_t frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    std::fill(out, out + static_cast<std::size_t>(frames) * kOutputChannels, 0.0f);
    // While paused the output is silence, and no position, slide or frame count moves.
    if (mPaused) return;
    for (auto& entry : mChannels) {
        Channel& channel = entry.second;
        if (channel.playing)
            MixChannel(channel, out, frames);
        else
            AdvanceSlide(channel, frames);
    }
    // Sums clip to -1..1: two channels at 0.8 give 1.6, written as 1.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * kOutputChannels; ++i)
        out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
    // Atomic, so GetMixedFrames reads it without the lock.
    mMixedFrames += frames;
}

std::vector<Mixer::Event> Mixer::TakeEvents() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Event> events;
    // The swap leaves the queue empty; events queued afterwards wait for the next call.
    events.swap(mEvents);
    return events;
}

bool Mixer::FindSync(const Event& event, SyncProc& proc, void*& user) {
    std::lock_guard<std::mutex> lock(mMutex);
    const Channel* channel = FindChannel(event.channel);
    // False when the channel or the sync is gone since the event was queued.
    if (!channel) return false;
    for (const Sync& sync : channel->syncs) {
        if (sync.handle != event.sync) continue;
        proc = sync.proc;
        user = sync.user;
        return true;
    }
    return false;
}

}  // namespace audio
