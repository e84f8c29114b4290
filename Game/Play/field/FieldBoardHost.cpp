/*
 * Forwards each board event to the game field, one call each, and answers HUD queries from the
 * HUD. Upgrade values come from the global configuration, at the player's level for that upgrade.
 */
#include "Game/Play/field/FieldBoardHost.h"

#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/field/GameField.h"
#include "Game/Play/hud/FieldHud.h"
#include "Game/Play/hud/TimeLine.h"
#include "Game/Play/ui/GameShared.h"

void FieldBoardHost::OnMoveMade() { mField.OnMoveMade(); }

void FieldBoardHost::OnChipCollected(int32_t colour) { mField.OnChipCollected(colour); }

void FieldBoardHost::OnBonusCollected(int32_t bonusType) { mField.OnBonusCollected(bonusType); }

void FieldBoardHost::OnFigureCollected(int32_t figureKind) { mField.OnFigureCollected(figureKind); }

QNResultEnum FieldBoardHost::OnMoveFinished(bool* blocked) { return mField.OnMoveFinished(blocked); }

void FieldBoardHost::ShowStartText() { mField.ShowStartText(); }

void FieldBoardHost::OnShuffleDone() { mField.OnShuffleDone(); }

void FieldBoardHost::PlaceRandomBonus(const match3::CellCoord& cell) { mField.PlaceRandomBonus(cell); }

math::Vector3 FieldBoardHost::GetLimitPlateCentre() const { return mHud.GetLimitPlateCentre(); }

void FieldBoardHost::TakeMoveFromBar() {
    // Without a limit bar the move is not counted anywhere.
    if (TimeLine* limit = mHud.GetLimitBar()) limit->CountMove();
}

ShapePanel* FieldBoardHost::GetShapePanel() { return mHud.GetFigurePanel(); }

int32_t FieldBoardHost::GetUpgradeValue(UpgradeKind kind) const {
    // Without a configuration every upgrade reads 0. Without a profile, level 0 is used.
    if (!game::gConfig) return 0;
    const int level = game::gProfile ? game::gProfile->GetUpgradeLevel(kind) : 0;
    return game::gConfig->upgrades.Get(kind).GetInt(level);
}

std::vector<int32_t> FieldBoardHost::GetUpgradeList(UpgradeKind kind) const {
    // Without a configuration the list is empty; otherwise it uses the same level lookup as
    // GetUpgradeValue.
    if (!game::gConfig) return {};
    const int level = game::gProfile ? game::gProfile->GetUpgradeLevel(kind) : 0;
    return game::gConfig->upgrades.Get(kind).GetList(level);
}
