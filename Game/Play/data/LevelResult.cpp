#include "Game/Play/data/LevelResult.h"

#include "Game/Play/data/LevelConfig.h"

void LevelResult::AddQuest(int kind, unsigned required, unsigned done) {
    Quest quest;
    quest.kind = kind;
    quest.required = required;
    quest.done = done > required ? required : done;
    mQuests.push_back(quest);
    ComputeStars();
}

void LevelResult::ComputeStars() {
    const float n = static_cast<float>(mQuests.size());
    // The stars are counted on the exact sum of done / required, kept as one
    // fraction: a float sum of the shares can land just below a whole star
    // (7/10, 9/10 and 4/10 make exactly two). Three 32-bit required counts
    // and the factor 3 fit in 128 bits.
    static_assert(LevelConfig::kMaxQuests <= 3, "the exact sum needs more than 128 bits");
    using Wide = unsigned __int128;
    Wide numerator = 0;
    Wide denominator = 1;
    bool all = true;
    for (Quest& quest : mQuests) {
        // Nothing required is done already; never a division by zero.
        const unsigned required = quest.required == 0 ? 1u : quest.required;
        const unsigned done = quest.required == 0 ? 1u : quest.done;
        quest.share = static_cast<float>(done) * 3.0f / (n * static_cast<float>(required));
        numerator = numerator * required + static_cast<Wide>(done) * denominator;
        denominator *= required;
        if (quest.done < quest.required) all = false;
    }
    if (all) {
        mStars = 3;
        return;
    }
    const Wide stars = numerator * 3u / (denominator * mQuests.size());
    mStars = stars > 3u ? 3 : static_cast<int>(stars);
}
