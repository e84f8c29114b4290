/*
 * Decides whether a sound output is likely, then opens SDL's default playback device and feeds it
 * from the mixer. ReadOutputHints checks environment variables and device or config files under
 * root. Open does not start SDL's audio subsystem when none of them hints at an output. Otherwise
 * it asks for float samples at the output rate and channel count, passes the mixer as userdata and
 * starts playback. Callback then runs Mix on SDL's audio thread. The destructor closes the device
 * before quitting the subsystem that Open started.
 */
#include "Audio/SDL/DeviceSDL.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Audio/Audio.h"
#include "Audio/Error.h"
#include "Audio/Mixer.h"

namespace audio {

namespace {

constexpr Uint16 kBufferFrames = 1024;
// Bytes in one interleaved float frame. For stereo this is 2 × 4 = 8, which is what Callback
// divides SDL's byte length by.
constexpr int kFrameBytes = kOutputChannels * static_cast<int>(sizeof(float));

// The error_code overload turns a permission or I/O failure into false instead of throwing.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// An unset variable comes back empty, so callers test whether it is present with empty().
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

OutputHints ReadOutputHints(const std::string& root) {
    OutputHints hints;
    hints.driverChosen = !Env("SDL_AUDIODRIVER").empty();
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    // An explicit PULSE_SERVER is enough; otherwise a PulseAudio or PipeWire socket must exist
    // under the runtime directory.
    hints.soundServer = !Env("PULSE_SERVER").empty() ||
                        (!runtime.empty() && (Exists(runtime + "/pulse/native") || Exists(runtime + "/pipewire-0")));
    std::error_code error;
    // A missing or unreadable /dev/snd sets error and ends the loop without throwing; any entry
    // whose name starts with "pcm" marks a card.
    for (std::filesystem::directory_iterator it(root + "/dev/snd", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().rfind("pcm", 0) == 0) hints.alsaCard = true;
    }
    const std::string home = Env("HOME");
    hints.alsaConfig = Exists(root + "/etc/asound.conf") || (!home.empty() && Exists(home + "/.asoundrc"));
    hints.ossDevice = Exists(root + "/dev/dsp");
    return hints;
}

std::unique_ptr<DeviceSDL> DeviceSDL::Open(Mixer* mixer) {
    if (!ReadOutputHints().Any()) {
        SetError("nothing hints at a sound output (no SDL_AUDIODRIVER, sound server, ALSA or OSS device)");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SetError(std::string("SDL: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kOutputRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(kOutputChannels);
    wanted.samples = kBufferFrames;
    wanted.callback = &DeviceSDL::Callback;
    wanted.userdata = mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SetError(std::string("SDL: ") + SDL_GetError());
        // Undoes the SDL_InitSubSystem above, because no DeviceSDL exists whose destructor would
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused, so the callback would never run without this.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<DeviceSDL>(new DeviceSDL(device));
}

DeviceSDL::~DeviceSDL() {
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceSDL::SetPaused(bool paused) { SDL_PauseAudioDevice(mDevice, paused ? 1 : 0); }

void SDLCALL DeviceSDL::Callback(void* user, Uint8* stream, int length) {
    // Since no format change was allowed, the buffer holds the requested float frames, and length
    // is in bytes. With stereo, 8192 bytes / 8 gives 1024 frames for Mix.
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length / kFrameBytes));
}

}  // namespace audio
