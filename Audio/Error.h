#pragma once

#include <cstdint>
#include <string>

namespace audio {

// Why the calling thread's current call fails, set where the failure is
// met; the entry points in Audio.cpp put their own name in front. Kept per
// thread: the layer is called from the game's thread, and the device's
// thread, which only mixes, never sets one.
void SetError(std::string text);
const std::string& GetError();

// Sets the text and returns false, for `return Fail(...)`.
inline bool Fail(std::string text) {
    SetError(std::move(text));
    return false;
}

// The same for the calls that answer a handle: 0, the handle of nothing.
inline uint32_t FailHandle(std::string text) {
    SetError(std::move(text));
    return 0;
}

}  // namespace audio
