#include "Audio/Audio.h"

#include <memory>
#include <vector>

#include "Audio/Mixer.h"
#include "Audio/SDL/DeviceSDL.h"
#include "Audio/SampleDecoder.h"
#include "Audio/StreamDecoder.h"

namespace audio {

namespace {

// The layer's process-wide state; touched only by the game's thread (the
// device's thread sees the mixer alone, under its lock). Plain pointers, so
// that nothing of it is torn down by the exit handlers before the sound
// system, which frees the layer in its own destruction.
struct Layer {
    Mixer* mixer;
    DeviceSDL* device;
    bool manual;
};

Layer gLayer{nullptr, nullptr, false};

Layer& GetLayer() { return gLayer; }

Mixer* GetMixer() { return gLayer.mixer; }

}  // namespace

bool Init(int device, uint32_t frequency, uint32_t flags) {
    Layer& layer = GetLayer();
    // Only the default device at the output rate exists.
    if (layer.mixer || device != -1 || frequency != kOutputRate) return false;
    auto mixer = std::make_unique<Mixer>();
    std::unique_ptr<DeviceSDL> output;
    if (!(flags & kInitManual)) {
        output = DeviceSDL::Open(mixer.get());
        if (!output) return false;
    }
    layer.manual = (flags & kInitManual) != 0;
    layer.mixer = mixer.release();
    layer.device = output.release();
    return true;
}

void Free() {
    Layer& layer = GetLayer();
    // The device first: its callback uses the mixer.
    delete layer.device;
    layer.device = nullptr;
    Mixer* mixer = layer.mixer;
    layer.mixer = nullptr;
    layer.manual = false;
    // Unpublished first: a close proc that calls back finds no layer.
    delete mixer;
}

bool IsInitialised() { return GetMixer() != nullptr; }

bool SetConfig(uint32_t option, uint32_t value) {
    (void)option;
    (void)value;
    return IsInitialised();
}

Handle SampleLoad(const void* data, std::size_t length, uint32_t maxPlaybacks) {
    Mixer* mixer = GetMixer();
    if (!mixer || maxPlaybacks == 0) return 0;
    std::vector<float> pcm;
    if (!DecodeSample(data, length, pcm)) return 0;
    return mixer->AddSample(std::move(pcm), maxPlaybacks);
}

bool SampleFree(Handle sample) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->FreeSample(sample);
}

Handle SampleGetChannel(Handle sample) {
    Mixer* mixer = GetMixer();
    return mixer ? mixer->AddSampleChannel(sample) : 0;
}

bool ChannelPlay(Handle channel, bool restart) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->Play(channel, restart);
}

bool ChannelStop(Handle channel) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->Stop(channel);
}

uint32_t ChannelIsActive(Handle channel) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->IsPlaying(channel) ? 1u : 0u;
}

bool ChannelSetAttribute(Handle channel, uint32_t attribute, float value) {
    Mixer* mixer = GetMixer();
    return mixer && attribute == kAttribVolume && mixer->SetGain(channel, value);
}

bool ChannelSlideAttribute(Handle channel, uint32_t attribute, float value, uint32_t milliseconds) {
    Mixer* mixer = GetMixer();
    if (!mixer || attribute != kAttribVolume) return false;
    const uint64_t frames = static_cast<uint64_t>(milliseconds) * kOutputRate / 1000u;
    return mixer->SlideGain(channel, value, static_cast<uint32_t>(frames));
}

Handle ChannelSetSync(Handle channel, uint32_t type, uint64_t param, SyncProc proc, void* user) {
    (void)param;
    Mixer* mixer = GetMixer();
    return mixer ? mixer->AddSync(channel, type & ~kSyncMixTime, proc, user) : 0;
}

bool ChannelRemoveSync(Handle channel, Handle sync) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->RemoveSync(channel, sync);
}

Handle StreamCreateFileUser(uint32_t system, uint32_t flags, const FileProcs* procs, void* user) {
    (void)flags;
    Mixer* mixer = GetMixer();
    if (!mixer || system != kStreamFileBuffer || !procs) return 0;
    return mixer->AddStream(StreamDecoder::Open(*procs, user));
}

uint32_t StreamGetError(Handle stream) {
    Mixer* mixer = GetMixer();
    return mixer ? mixer->GetStreamError(stream) : kStreamOk;
}

bool StreamFree(Handle stream) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->FreeStream(stream);
}

bool Pause() {
    Layer& layer = GetLayer();
    if (!layer.mixer) return false;
    // The mixer freezes too, in case the device calls once more.
    layer.mixer->SetPaused(true);
    if (layer.device) layer.device->SetPaused(true);
    return true;
}

bool Start() {
    Layer& layer = GetLayer();
    if (!layer.mixer) return false;
    layer.mixer->SetPaused(false);
    if (layer.device) layer.device->SetPaused(false);
    return true;
}

int DispatchSyncs() {
    Mixer* mixer = GetMixer();
    if (!mixer) return 0;
    int ran = 0;
    for (const Mixer::Event& event : mixer->TakeEvents()) {
        // A proc may free the layer itself; nothing is left to run then.
        mixer = GetMixer();
        if (!mixer) break;
        SyncProc proc = nullptr;
        void* user = nullptr;
        if (!mixer->FindSync(event, proc, user)) continue;
        proc(event.sync, event.channel, 0, user);
        ++ran;
    }
    return ran;
}

bool MixFrames(float* out, uint32_t frames) {
    Layer& layer = GetLayer();
    if (!layer.mixer || !layer.manual) return false;
    layer.mixer->Mix(out, frames);
    return true;
}

uint64_t GetMixedFrames() {
    Mixer* mixer = GetMixer();
    return mixer ? mixer->GetMixedFrames() : 0;
}

}  // namespace audio
