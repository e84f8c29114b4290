/*
 * Turns the field's events into points, quest counts and slot prizes on the HUD's panels, and
 * reads them back into a level result. OnMoveMade resets the per-move chip count that
 * OnChipCollected raises. Any panel may be missing, and the steps that need it are then skipped.
 */
#include "Game/Play/field/LevelScoring.h"

#include <algorithm>

#include "Game/Play/data/GameProfile.h"
#include "Game/Play/data/SlotRewards.h"
#include "Game/Play/hud/FieldHud.h"
#include "Game/Play/hud/QuestPanel.h"
#include "Game/Play/hud/ScorePanel.h"
#include "Game/Play/hud/TimeLine.h"

namespace {

// The crystal prize for that many reels showing the crystal, saved at once;
// a prize of none writes nothing.
void AddCrystalPrize(int reels, const SlotRewards& rewards, GameProfile* profile) {
    const int crystals = rewards.Get(L"crystall", reels);
    if (profile && crystals != 0) profile->AddCrystals(crystals);
}

}  // namespace

void LevelScoring::OnMoveMade() {
    if (TimeLine* limit = mHud.GetLimitBar()) limit->CountMove();
    mMoveChips = 0;
}

void LevelScoring::AddPoints(int points) {
    if (ScorePanel* score = mHud.GetScorePanel()) score->AddPoints(points);
    if (QuestPanel* quests = mHud.GetQuestPanel()) quests->AddScore(points);
}

void LevelScoring::OnChipCollected(int32_t colour) {
    ++mMoveChips;
    // The first three chips of a move earn 50 each, and later ones earn more by their place: the
    // 4th earns 10*4+20 = 60, the 5th 70.
    AddPoints(mMoveChips <= 3 ? 50 : 10 * mMoveChips + 20);
    if (QuestPanel* quests = mHud.GetQuestPanel()) quests->OnChipCollected(colour);
}

void LevelScoring::OnBonusCollected(int32_t bonusType) {
    if (QuestPanel* quests = mHud.GetQuestPanel()) quests->OnBonusCollected(bonusType);
}

void LevelScoring::OnFigureCollected(int32_t figureKind) {
    if (QuestPanel* quests = mHud.GetQuestPanel()) quests->OnFigureCollected(figureKind);
}

void LevelScoring::PayOut(const std::vector<int>& icons, const SlotRewards& rewards, bool timeMode,
                          GameProfile* profile) {
    QuestPanel* quests = mHud.GetQuestPanel();
    // Without a quest panel nothing at all is paid, crystals included.
    if (!quests) return;
    quests->OnSlotWin();
    int counts[kSlotIconKinds] = {};
    // Icons outside 0..kSlotIconKinds-1 are dropped. A kind showing on three reels counts 3 and is
    // paid once, from its row for 3.
    for (int icon : icons)
        if (icon >= 0 && icon < kSlotIconKinds) ++counts[icon];
    TimeLine* limit = mHud.GetLimitBar();
    for (int icon = 0; icon < kSlotIconKinds; ++icon) {
        const int n = counts[icon];
        if (n == 0) continue;
        switch (icon) {
            case SLOT_ICON_CLOCK:
                if (!limit) break;
                // A timed level gets seconds and a move-limited one gets moves, both read for n
                // reels.
                if (timeMode)
                    limit->AddTime(static_cast<float>(rewards.Get(L"time", n)));
                else
                    limit->AddMoves(rewards.Get(L"moves", n));
                break;
            case SLOT_ICON_LUCK:
                if (quests->IsOnlyScoreLeft())
                    AddPoints(rewards.Get(L"luck_score", n));
                else
                    quests->AddLuck(rewards.Get(L"luck", n));
                break;
            case SLOT_ICON_SCORE:
                AddPoints(rewards.Get(L"score", n));
                break;
            // Any kind not named above pays the crystal row for its own count.
            default:
                AddCrystalPrize(n, rewards, profile);
                break;
        }
    }
}

void LevelScoring::PayCrystals(const std::vector<int>& icons, const SlotRewards& rewards, GameProfile* profile) {
    // Only crystal icons are counted here, while PayOut's default case pays crystals for any
    // unnamed kind.
    const auto reels = std::count(icons.begin(), icons.end(), static_cast<int>(SLOT_ICON_CRYSTAL));
    if (reels > 0) AddCrystalPrize(static_cast<int>(reels), rewards, profile);
}

LevelResult LevelScoring::MakeResult() const {
    const ScorePanel* score = mHud.GetScorePanel();
    // With no score panel the result starts at 0. Stars are computed only after the quests have
    // filled in their counts.
    LevelResult result(score ? static_cast<int>(score->GetScore()) : 0);
    if (const QuestPanel* quests = mHud.GetQuestPanel()) quests->FillResult(&result);
    result.ComputeStars();
    return result;
}
