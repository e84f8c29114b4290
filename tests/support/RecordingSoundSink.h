/*
 * Keeps one Call per sound request in calls, in request order, so tests can check which sounds
 * were asked for and whether they were throttled.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Play/board/SoundSink.h"

namespace support {

// Records every sound gameplay asks for, in order.
class RecordingSoundSink : public SoundSink {
public:
    struct Call {
        std::wstring name;
        bool throttled;
        float interval;
    };

    // Unthrottled plays store interval 0, so every Call has the same shape.
    void Play(const std::wstring& name) override { calls.push_back(Call{name, false, 0.0f}); }
    void PlayThrottled(const std::wstring& name, float interval) override {
        calls.push_back(Call{name, true, interval});
    }

    // Matches by name only and counts throttled and unthrottled plays alike.
    std::size_t Count(const std::wstring& name) const {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& call) { return call.name == name; }));
    }

    std::vector<Call> calls;
};

}  // namespace support
