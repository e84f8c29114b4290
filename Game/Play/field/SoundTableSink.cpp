#include "Game/Play/field/SoundTableSink.h"

#include "Game/Play/data/SoundTable.h"

void SoundTableSink::Play(const std::wstring& name) {
    // Gameplay never holds on to a playing sound.
    if (mTable) mTable->Play(name);
}

void SoundTableSink::PlayThrottled(const std::wstring& name, float interval) {
    if (mTable) mTable->PlayThrottled(name, interval);
}
