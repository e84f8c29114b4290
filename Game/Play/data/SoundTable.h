#pragma once

#include <map>
#include <memory>
#include <string>

class Sound;

// The game's sound effects by name. "data/sounds.ini" maps each name to a
// file under "data/sound/"; a file is loaded through the sound system the
// first time one of its names plays, shared by all its names, and kept
// until ReleaseSounds. Frequent sounds go through a throttle.
class SoundTable {
public:
    SoundTable();
    ~SoundTable();
    SoundTable(const SoundTable&) = delete;
    SoundTable& operator=(const SoundTable&) = delete;

    // The game's table.
    static SoundTable* Instance();

    // Reads "data/sounds.ini": lines "name = file". Spaces and carriage
    // returns are dropped anywhere in a line; a name starting with "#" is a
    // comment; a line without "=" maps its name to an empty file; a later
    // line wins. A missing file leaves the table empty. A file that gives
    // no sound effects (missing, empty, naming no file) or is not UTF-8 is
    // logged once, as a warning.
    void LoadConfig();

    // Plays at the sound system's sound volume; null when the name is not
    // in the table.
    Sound* Play(const std::wstring& name);
    // Plays at whatever volume the sound has.
    void PlayDirect(const std::wstring& name);
    // Plays unless this name was played through here less than interval
    // seconds ago.
    void PlayThrottled(const std::wstring& name, float interval);
    // Advances the throttle's clock.
    void Update(float dt);
    // Deletes every loaded sound.
    void ReleaseSounds();

    // The file a name maps to; null when the name is not in the table.
    const std::wstring* FindFile(const std::wstring& name) const;
    std::size_t GetNameCount() const { return mNames.size(); }

private:
    // The name's sound, loaded on first use; null for a name not in the table.
    Sound* GetSound(const std::wstring& name);

    std::map<std::wstring, std::wstring> mNames;
    std::map<std::wstring, std::unique_ptr<Sound>> mSounds;
    std::map<std::wstring, float> mLastPlayed;
    float mClock = 0.0f;
};
