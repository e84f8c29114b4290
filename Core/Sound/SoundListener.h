#pragma once

class Sound;

// Hears of the sounds a sound system owns. Nothing calls either operation
// yet; both stay as part of the sound system's public surface.
class SoundListener {
public:
    virtual ~SoundListener() = default;
    // Deletes the sound and forgets it.
    virtual void RemoveSound(Sound* sound) = 0;
    virtual void OnSoundEvent(int event) {
        // Heard only by a listener that overrides it.
        (void)event;
    }
};
