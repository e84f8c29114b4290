#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/NoCopy.h"

class FieldHud;
class GameProfile;
class LevelResult;
class SlotRewards;

// The level's bookkeeping on the HUD's panels: the points each chip of a
// move earns by its place in the move, what the quests count, the moves
// taken from the limit bar, and the prizes of a slot payout.
class LevelScoring : base::NoCopy {
public:
    explicit LevelScoring(FieldHud& hud) : mHud(hud) {}

    // A new level's first move has no chips yet.
    void StartLevel() { mMoveChips = 0; }
    void OnMoveMade();
    void OnChipCollected(int32_t colour);
    void OnBonusCollected(int32_t bonusType);
    void OnFigureCollected(int32_t figureKind);
    void AddPoints(int points);
    // Each icon kind pays its row of the rewards for the number of reels
    // showing it: seconds or moves, quest luck (points once only the score
    // quest is left), points, or the profile's crystals (none without one).
    void PayOut(const std::vector<int>& icons, const SlotRewards& rewards, bool timeMode, GameProfile* profile);
    // Only the crystals of a payout, the one prize that outlives its level,
    // with one save.
    static void PayCrystals(const std::vector<int>& icons, const SlotRewards& rewards, GameProfile* profile);
    // The score and the quests' counts, with the stars they earn.
    LevelResult MakeResult() const;

    int GetMoveChips() const { return mMoveChips; }

private:
    FieldHud& mHud;
    // The chips collected since the move was made, its bonuses' included.
    int mMoveChips = 0;
};
