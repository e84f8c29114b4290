#pragma once

#include <string>

// Where gameplay sends its sounds, by name. The game's sound table stands
// behind the real one (SoundTableSink); a name the table does not know plays
// nothing.
class SoundSink {
public:
    virtual ~SoundSink() = default;

    virtual void Play(const std::wstring& name) = 0;
    // Plays unless the same name went through this call less than interval
    // seconds ago.
    virtual void PlayThrottled(const std::wstring& name, float interval) = 0;
};
