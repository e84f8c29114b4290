#include "Audio/SDL/DeviceSDL.h"

#include "Audio/Audio.h"
#include "Audio/Mixer.h"

namespace audio {

namespace {

constexpr Uint16 kBufferFrames = 1024;
constexpr int kFrameBytes = kOutputChannels * static_cast<int>(sizeof(float));

}  // namespace

std::unique_ptr<DeviceSDL> DeviceSDL::Open(Mixer* mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<DeviceSDL>(new DeviceSDL(device));
}

DeviceSDL::~DeviceSDL() {
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceSDL::SetPaused(bool paused) { SDL_PauseAudioDevice(mDevice, paused ? 1 : 0); }

void SDLCALL DeviceSDL::Callback(void* user, Uint8* stream, int length) {
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length / kFrameBytes));
}

}  // namespace audio
