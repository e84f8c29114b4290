/*
 * Maps effect names to sound files read from a text config, loads each file lazily through the
 * sound system, and throttles repeats by name. LoadConfig must run before any lookup finds a name.
 * GetSound is the one path from a name to a Sound; it caches by file, so names sharing a file
 * share one Sound. The throttle compares stamps against a clock that only Update advances.
 */
#include "Game/Play/data/SoundTable.h"

#include <algorithm>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"

namespace {

const wchar_t* const kConfigPath = L"data/sounds.ini";
const char* const kSoundFolder = "data/sound/";
// Past this many seconds the clock starts again from 0, so that the float
// stays precise however long the game runs.
constexpr float kClockRebase = 100.0f;

}  // namespace

SoundTable::SoundTable() = default;

SoundTable::~SoundTable() { ReleaseSounds(); }

SoundTable* SoundTable::Instance() {
    static SoundTable table;
    return &table;
}

void SoundTable::LoadConfig() {
    std::string text = file::LoadTextFile(kConfigPath);
    // The game plays on without sound effects; the log says why.
    const wchar_t* fault = nullptr;
    // The fault is chosen before parsing, but parsing still runs, so a file that is not UTF-8
    // still yields its names; one warning is printed at the end.
    if (text.empty()) {
        fault = L"is missing, empty or cannot be read: the game plays no sound effects";
    } else if (!base::IsValidUtf8(text)) {
        fault = L"is not UTF-8 text (damaged?): its sound effects may be lost";
    }
    base::Trim(text);
    base::Tokenizer lines(text, '\n', true);
    std::string line;
    while (lines.Next(&line)) {
        // Dropping every space means names cannot hold one: "big bang = a.ogg" maps "bigbang" to
        // "a.ogg".
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\r'; }), line.end());
        if (line.empty()) continue;
        base::Tokenizer parts(line, '=', false);
        std::string name, file;
        parts.Next(&name);
        parts.Next(&file);
        // The "#" test looks only at the name part after spaces are gone, so " # x = y" is skipped
        // as well.
        if (!name.empty() && name[0] == '#') continue;
        mNames[base::ToWide(name, base::ENCODING_UTF8)] = base::ToWide(file, base::ENCODING_UTF8);
    }
    const bool namesAFile = std::any_of(
        mNames.begin(), mNames.end(), [](const auto& entry) { return !entry.first.empty() && !entry.second.empty(); });
    if (!fault && !namesAFile) fault = L"names no sound file: the game plays no sound effects";
    if (fault) QN_LOG_WARNING(L"%s %s\n") % kConfigPath % fault;
}

const std::wstring* SoundTable::FindFile(const std::wstring& name) const {
    auto found = mNames.find(name);
    return found == mNames.end() ? nullptr : &found->second;
}

Sound* SoundTable::GetSound(const std::wstring& name) {
    base::NameRecorder::Record(base::NameKind::Sound, name);
    const std::wstring* file = FindFile(name);
    if (!file) return nullptr;
    std::unique_ptr<Sound>& sound = mSounds[*file];
    // Kept even when the file would not load: it is not tried again.
    if (!sound) {
        // "data/sounds.ini" names the file.
        base::NameRecorder::Pause pause;
        sound = SoundSystem::Instance()->CreateSound(kSoundFolder + base::ToNarrow(*file, base::ENCODING_UTF8));
    }
    return sound.get();
}

Sound* SoundTable::Play(const std::wstring& name) {
    Sound* sound = GetSound(name);
    if (!sound) return nullptr;
    sound->SetVolume(SoundSystem::Instance()->GetSoundVolume(), 0.0f);
    sound->Play();
    return sound;
}

void SoundTable::PlayDirect(const std::wstring& name) {
    if (Sound* sound = GetSound(name)) sound->Play();
}

void SoundTable::PlayThrottled(const std::wstring& name, float interval) {
    // With interval 0.5, a first call at clock 10.0 plays and stamps 10.0. A call at 10.3 is 0.3
    // later and is silent, leaving the stamp as it was. A call at 10.6 plays and stamps 10.6. The
    // stamp is taken even when the name has no sound.
    auto last = mLastPlayed.find(name);
    if (last == mLastPlayed.end()) {
        mLastPlayed.emplace(name, mClock);
    } else {
        if (mClock - last->second < interval) return;
        last->second = mClock;
    }
    Play(name);
}

void SoundTable::Update(float dt) {
    mClock += dt;
    if (mClock <= kClockRebase) return;
    // Shifting every stamp by the old clock keeps each difference unchanged: a stamp of 99.8
    // against a clock of 100.1 becomes -0.3 against the new clock of 0.
    for (auto& entry : mLastPlayed) entry.second -= mClock;
    mClock = 0.0f;
}

void SoundTable::ReleaseSounds() { mSounds.clear(); }
