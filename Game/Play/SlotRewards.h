#pragma once

#include <array>
#include <map>
#include <string>

#include "Core/Base/Result.h"

namespace data {
class GameData;
}

// The slot machine's prizes from the "slotmachine" sheet: for each prize
// ("time" in seconds, "moves", "luck", "luck_score", "score", "crystall"),
// what one to five reels showing its icon pay.
class SlotRewards {
public:
    static constexpr int kMaxReels = 5;

    // Reads every record's "name" and "eq1".."eq5"; a missing sheet or
    // column fails (logged). Records read before keep their prizes.
    QNResultEnum Load(data::GameData& book);

    // The prize for n equal icons; 0 for an unknown name or n outside 1..5.
    int Get(const std::wstring& name, int n) const;

private:
    std::map<std::wstring, std::array<int, kMaxReels>> mPrizes;
};
