#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace audio {

class Mixer;

// What tells, before SDL's audio starts, that a sound output may exist.
// Without any of these, opening the default device can only fail, and on
// the way ALSA's library prints its failures on standard error.
struct OutputHints {
    bool driverChosen = false;  // SDL_AUDIODRIVER names a driver
    bool soundServer = false;   // a PulseAudio or PipeWire server answers
    bool alsaCard = false;      // a PCM device under /dev/snd
    bool alsaConfig = false;    // ~/.asoundrc or /etc/asound.conf may route the default
    bool ossDevice = false;     // /dev/dsp

    bool Any() const { return driverChosen || soundServer || alsaCard || alsaConfig || ossDevice; }
};

// Reads the hints from the environment and the system's folders, the
// folders /dev and /etc taken under root ("" for the real ones).
OutputHints ReadOutputHints(const std::string& root = "");

// The default output device, opened for 44100 Hz stereo float, whose
// callback runs the mixer on SDL's audio thread.
class DeviceSDL {
public:
    // Starts SDL's audio, opens the device and starts it; null when there is
    // no device (no driver, no sound server), and without asking SDL when
    // nothing hints at one.
    [[nodiscard]] static std::unique_ptr<DeviceSDL> Open(Mixer* mixer);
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
