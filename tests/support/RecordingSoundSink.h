#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Play/SoundSink.h"

namespace support {

// Records every sound gameplay asks for, in order.
class RecordingSoundSink : public SoundSink {
public:
    struct Call {
        std::string name;
        bool throttled;
        float interval;
    };

    void Play(const std::string& name) override { calls.push_back(Call{name, false, 0.0f}); }
    void PlayThrottled(const std::string& name, float interval) override {
        calls.push_back(Call{name, true, interval});
    }

    std::size_t Count(const std::string& name) const {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& call) { return call.name == name; }));
    }

    std::vector<Call> calls;
};

}  // namespace support
