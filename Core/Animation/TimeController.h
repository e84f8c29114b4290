#pragma once

namespace animation {

// The time a scene is shown at, in seconds.
class TimeController {
public:
    TimeController() = default;
    virtual ~TimeController() = default;
    TimeController(const TimeController&) = delete;
    TimeController& operator=(const TimeController&) = delete;

    virtual void SetTime(float time) { mTime = time; }
    virtual float GetTime() const { return mTime; }
    virtual void Advance(float dt) { mTime += dt; }

private:
    float mTime = 0.0f;
};

}  // namespace animation
