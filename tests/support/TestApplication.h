#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Core/App/Application.h"
#include "Core/App/TimerLocal.h"

namespace support {

// A timer whose counter follows a script: each read takes the next value,
// the last one repeats once the script runs out.
class ScriptedTimer : public app::TimerLocal {
public:
    ScriptedTimer(uint64_t frequency, std::vector<uint64_t> counters)
        : mFrequency(frequency), mCounters(std::move(counters)) {}

protected:
    uint64_t ReadFrequency() const override { return mFrequency; }
    uint64_t ReadCounter() const override {
        if (mCounters.empty()) return 0;
        const uint64_t value = mCounters[mNext < mCounters.size() ? mNext : mCounters.size() - 1];
        ++mNext;
        return value;
    }

private:
    uint64_t mFrequency;
    std::vector<uint64_t> mCounters;
    mutable std::size_t mNext = 0;
};

// An application with a scripted Init and clock that records its turns.
class TestApplication : public app::Application {
public:
    TestApplication() : app::Application(true, false) {}
    explicit TestApplication(base::SingletoneRegistry& registry) : app::Application(true, false, registry) {}

    std::function<QNResultEnum(TestApplication&)> onInit;
    uint64_t frequency = 10;
    std::vector<uint64_t> counters;
    std::vector<float> turnDts;

    QNResultEnum Init() override {
        if (QNResultEnum r = app::Application::Init()) return r;
        return onInit ? onInit(*this) : QN_OK;
    }

protected:
    std::unique_ptr<app::TimerLocal> CreateTimer() override {
        return std::make_unique<ScriptedTimer>(frequency, counters);
    }
    QNResultEnum OnUpdate(float dt) override {
        turnDts.push_back(dt);
        return app::Application::OnUpdate(dt);
    }
};

}  // namespace support
