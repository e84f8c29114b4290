// Which hints of a sound output the device looks for before it lets SDL
// open one: each alone is enough, and without any the game stays silent
// without ALSA's library printing its failures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Audio/SDL/DeviceSDL.h"
#include "support/TempFolder.h"

namespace {

struct HintCase {
    const char* name;
    std::vector<std::string> files;  // under the scratch folder
    const char* driver;              // SDL_AUDIODRIVER, or null
    const char* server;              // PULSE_SERVER, or null
    bool expected;
};

TEST(OutputHints, AnyOneHintLetsTheDeviceOpenAndNoneKeepsTheGameSilent) {
    const HintCase cases[] = {
        {"nothing", {}, nullptr, nullptr, false},
        {"a sound card's control only", {"dev/snd/controlC0", "dev/snd/seq"}, nullptr, nullptr, false},
        {"a PCM device", {"dev/snd/controlC0", "dev/snd/pcmC0D0p"}, nullptr, nullptr, true},
        {"an OSS device", {"dev/dsp"}, nullptr, nullptr, true},
        {"the system's ALSA setting", {"etc/asound.conf"}, nullptr, nullptr, true},
        {"the user's ALSA setting", {"home/.asoundrc"}, nullptr, nullptr, true},
        {"a PulseAudio socket", {"run/pulse/native"}, nullptr, nullptr, true},
        {"a PipeWire socket", {"run/pipewire-0"}, nullptr, nullptr, true},
        {"a named PulseAudio server", {}, nullptr, "tcp:localhost", true},
        {"a driver chosen", {}, "dummy", nullptr, true},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder root;
        support::WriteFileBytes(root.Path() + "home/.keep", "");
        support::WriteFileBytes(root.Path() + "run/.keep", "");
        for (const std::string& file : c.files) support::WriteFileBytes(root.Path() + file, "");
        const std::string home = root.Path() + "home", runtime = root.Path() + "run";
        support::ScopedEnv homeEnv("HOME", home.c_str());
        support::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.c_str());
        support::ScopedEnv driverEnv("SDL_AUDIODRIVER", c.driver);
        support::ScopedEnv serverEnv("PULSE_SERVER", c.server);
        // The root without its trailing "/": the hints add "/dev", "/etc".
        const std::string prefix = root.Path().substr(0, root.Path().size() - 1);
        EXPECT_EQ(audio::ReadOutputHints(prefix).Any(), c.expected);
    }
}

}  // namespace
