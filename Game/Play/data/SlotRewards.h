#pragma once

#include <array>
#include <map>
#include <string>

#include "Core/Base/Result.h"

// What a reel stops on: its stop value modulo 4.
enum SlotIcon : int {
    SLOT_ICON_CLOCK = 0,
    SLOT_ICON_LUCK = 1,
    SLOT_ICON_SCORE = 2,
    SLOT_ICON_CRYSTAL = 3,
};
constexpr int kSlotIconKinds = 4;

namespace data {
class GameData;
}

// The slot machine's prizes from the "slotmachine" sheet: for each prize
// ("time" in seconds, "moves", "luck", "luck_score", "score", "crystall"),
// what one to five reels showing its icon pay.
class SlotRewards {
public:
    static constexpr int kMaxReels = 5;
    // The rows the game pays from; any other row pays nothing.
    static constexpr std::array<const wchar_t*, 6> kPrizeNames = {L"time",       L"moves", L"luck",
                                                                  L"luck_score", L"score", L"crystall"};

    // Reads every record's "name" and "eq1".."eq5"; a missing sheet or
    // column fails (logged). Records read before keep their prizes. A row
    // the game does not pay from, and a prize without its row, are logged.
    QNResultEnum Load(data::GameData& book);

    // The prize for n equal icons; 0 for an unknown name or n outside 1..5.
    int Get(const std::wstring& name, int n) const;

private:
    std::map<std::wstring, std::array<int, kMaxReels>> mPrizes;
};
