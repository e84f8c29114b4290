#pragma once

#include <SDL.h>

#include <memory>

namespace audio {

class Mixer;

// The default output device, opened for 44100 Hz stereo float, whose
// callback runs the mixer on SDL's audio thread.
class DeviceSDL {
public:
    // Starts SDL's audio, opens the device and starts it; null when there is
    // no device (no driver, no sound server).
    static std::unique_ptr<DeviceSDL> Open(Mixer* mixer);
    // Closes the device: once it returns, the callback never runs again.
    ~DeviceSDL();
    DeviceSDL(const DeviceSDL&) = delete;
    DeviceSDL& operator=(const DeviceSDL&) = delete;

    void SetPaused(bool paused);

private:
    explicit DeviceSDL(SDL_AudioDeviceID device) : mDevice(device) {}

    static void SDLCALL Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID mDevice;
};

}  // namespace audio
