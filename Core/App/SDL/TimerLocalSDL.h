#pragma once

#include <cstdint>

namespace app {

// Holds the last time step in seconds.
class TimerBase {
public:
    virtual ~TimerBase() = default;
    float GetDt() const { return mDt; }

protected:
    float mDt = 0.0f;
};

// A high-resolution timer over SDL's performance counter.
class TimerLocalSDL : public TimerBase {
public:
    // Reads the frequency and takes the current counter as the last value.
    void Start();
    // dt = (now - last) / frequency, in seconds; last = now.
    void Tick();

protected:
    // The counter source; tests replace it with a scripted one.
    virtual uint64_t ReadFrequency() const;
    virtual uint64_t ReadCounter() const;

private:
    uint64_t mFrequency = 1;
    uint64_t mLast = 0;
};

}  // namespace app
