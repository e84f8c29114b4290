#pragma once

#include <string>

// Where gameplay sends its sounds, by name. The game's sound table is the
// real one; a name the table does not know plays nothing.
class SoundSink {
public:
    virtual ~SoundSink() = default;

    virtual void Play(const std::string& name) = 0;
    // Plays unless the same name went through this call less than interval
    // seconds ago.
    virtual void PlayThrottled(const std::string& name, float interval) = 0;
};
