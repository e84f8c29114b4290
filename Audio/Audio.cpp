#include "Audio/Audio.h"

#include <memory>
#include <string>
#include <vector>

#include "Audio/Error.h"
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

// The entry points' failures: the call's name, then the reason met below
// (Failed) or here (Refuse).
bool Failed(const char* call) { return Fail(std::string(call) + ": " + GetError()); }

bool Refuse(const char* call, const std::string& reason) { return Fail(std::string(call) + ": " + reason); }

const char* const kNotUp = "the layer is not initialised";

bool NotUp(const char* call) { return Refuse(call, kNotUp); }

// The same for the calls that answer a handle, 0 on failure.
Handle FailHandle(const char* call, const std::string& reason) {
    return audio::FailHandle(std::string(call) + ": " + reason);
}

Handle FailedHandle(const char* call) { return FailHandle(call, GetError()); }

}  // namespace

bool Init(int device, uint32_t frequency, uint32_t flags) {
    Layer& layer = GetLayer();
    // Only the default device at the output rate exists.
    if (layer.mixer) return Refuse("Init", "the layer is up already");
    if (device != -1) return Refuse("Init", "no device " + std::to_string(device) + " (only the default, -1)");
    if (frequency != kOutputRate)
        return Refuse("Init", "the output runs at 44100 Hz, not " + std::to_string(frequency));
    auto mixer = std::make_unique<Mixer>();
    std::unique_ptr<DeviceSDL> output;
    if (!(flags & kInitManual)) {
        output = DeviceSDL::Open(mixer.get());
        if (!output) return Failed("Init");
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

// No option is tunable: the output's format and buffer are fixed.
bool SetConfig(uint32_t, uint32_t) { return IsInitialised() || NotUp("SetConfig"); }

Handle SampleLoad(const void* data, std::size_t length, uint32_t maxPlaybacks) {
    Mixer* mixer = GetMixer();
    if (!mixer) return FailHandle("SampleLoad", kNotUp);
    if (maxPlaybacks == 0) return FailHandle("SampleLoad", "a sample needs at least one playback");
    std::vector<float> pcm;
    if (!DecodeSample(data, length, pcm)) return FailedHandle("SampleLoad");
    return mixer->AddSample(std::move(pcm), maxPlaybacks);
}

bool SampleFree(Handle sample) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("SampleFree");
    return mixer->FreeSample(sample) || Failed("SampleFree");
}

Handle SampleGetChannel(Handle sample) {
    Mixer* mixer = GetMixer();
    if (!mixer) return FailHandle("SampleGetChannel", kNotUp);
    const Handle channel = mixer->AddSampleChannel(sample);
    return channel ? channel : FailedHandle("SampleGetChannel");
}

bool ChannelPlay(Handle channel, bool restart) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("ChannelPlay");
    return mixer->Play(channel, restart) || Failed("ChannelPlay");
}

bool ChannelStop(Handle channel) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("ChannelStop");
    return mixer->Stop(channel) || Failed("ChannelStop");
}

uint32_t ChannelIsActive(Handle channel) {
    Mixer* mixer = GetMixer();
    return mixer && mixer->IsPlaying(channel) ? 1u : 0u;
}

bool ChannelSetAttribute(Handle channel, uint32_t attribute, float value) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("ChannelSetAttribute");
    if (attribute != kAttribVolume) return Refuse("ChannelSetAttribute", "no attribute " + std::to_string(attribute));
    return mixer->SetGain(channel, value) || Failed("ChannelSetAttribute");
}

bool ChannelSlideAttribute(Handle channel, uint32_t attribute, float value, uint32_t milliseconds) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("ChannelSlideAttribute");
    if (attribute != kAttribVolume) return Refuse("ChannelSlideAttribute", "no attribute " + std::to_string(attribute));
    const uint64_t frames = static_cast<uint64_t>(milliseconds) * kOutputRate / 1000u;
    return mixer->SlideGain(channel, value, static_cast<uint32_t>(frames)) || Failed("ChannelSlideAttribute");
}

// No sync type takes a parameter: an end or a slide end needs none.
Handle ChannelSetSync(Handle channel, uint32_t type, uint64_t, SyncProc proc, void* user) {
    Mixer* mixer = GetMixer();
    if (!mixer) return FailHandle("ChannelSetSync", kNotUp);
    const Handle sync = mixer->AddSync(channel, type & ~kSyncMixTime, proc, user);
    return sync ? sync : FailedHandle("ChannelSetSync");
}

bool ChannelRemoveSync(Handle channel, Handle sync) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("ChannelRemoveSync");
    return mixer->RemoveSync(channel, sync) || Failed("ChannelRemoveSync");
}

// No stream flag changes anything: every stream is decoded piece by piece
// as it plays.
Handle StreamCreateFileUser(uint32_t system, uint32_t, const FileProcs* procs, void* user) {
    Mixer* mixer = GetMixer();
    if (!mixer) return FailHandle("StreamCreateFileUser", kNotUp);
    if (system != kStreamFileBuffer)
        return FailHandle("StreamCreateFileUser", "no stream system " + std::to_string(system));
    if (!procs) return FailHandle("StreamCreateFileUser", "no file procs");
    std::unique_ptr<StreamDecoder> decoder = StreamDecoder::Open(*procs, user);
    if (!decoder) return FailedHandle("StreamCreateFileUser");
    return mixer->AddStream(std::move(decoder));
}

uint32_t StreamGetError(Handle stream) {
    Mixer* mixer = GetMixer();
    return mixer ? mixer->GetStreamError(stream) : kStreamOk;
}

bool StreamFree(Handle stream) {
    Mixer* mixer = GetMixer();
    if (!mixer) return NotUp("StreamFree");
    return mixer->FreeStream(stream) || Failed("StreamFree");
}

bool Pause() {
    Layer& layer = GetLayer();
    if (!layer.mixer) return NotUp("Pause");
    // The mixer freezes too, in case the device calls once more.
    layer.mixer->SetPaused(true);
    if (layer.device) layer.device->SetPaused(true);
    return true;
}

bool Start() {
    Layer& layer = GetLayer();
    if (!layer.mixer) return NotUp("Start");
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
    if (!layer.mixer) return NotUp("MixFrames");
    if (!layer.manual) return Refuse("MixFrames", "the layer is not in manual mode");
    layer.mixer->Mix(out, frames);
    return true;
}

const char* GetLastError() { return GetError().c_str(); }

uint64_t GetMixedFrames() {
    Mixer* mixer = GetMixer();
    return mixer ? mixer->GetMixedFrames() : 0;
}

}  // namespace audio
