#pragma once

#include <string>

#include "Game/Play/board/SoundSink.h"

class SoundTable;

// Gameplay's sounds through the game's sound table. Without a table nothing
// plays.
class SoundTableSink : public SoundSink {
public:
    explicit SoundTableSink(SoundTable* table) : mTable(table) {}

    void Play(const std::wstring& name) override;
    void PlayThrottled(const std::wstring& name, float interval) override;

private:
    SoundTable* mTable;
};
