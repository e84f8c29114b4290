#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/board/CellCoord.h"
#include "Game/Play/data/UpgradesTable.h"

class ShapePanel;

// What the board and its helpers ask of the game field: the events of a move
// and the level's settings. FieldBoardHost answers it for the game field.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    // A valid path was released and became a move.
    virtual void OnMoveMade() = 0;
    // A colour chip was collected (colour 1 to 4, or another colour).
    virtual void OnChipCollected(int32_t colour) = 0;
    // A bonus chip was collected (bonus type 1 to 4).
    virtual void OnBonusCollected(int32_t bonusType) = 0;
    // A figure reached its panel (figure kind 1 to 4).
    virtual void OnFigureCollected(int32_t figureKind) = 0;
    // Every path execution has ended and the groups are rebuilt; the field
    // sets *blocked when the board must accept no path now.
    virtual QNResultEnum OnMoveFinished(bool* blocked) = 0;
    // Every chip has dropped in.
    virtual void ShowStartText() = 0;
    // The shuffle wave has ended and the groups are those of the new colours.
    virtual void OnShuffleDone() = 0;

    // The moves level's finale: the chip at cell turns into a bonus of a
    // random type at once.
    virtual void PlaceRandomBonus(const match3::CellCoord& cell) = 0;
    // The centre of the limit bar's counter plate, where the finale's
    // meteors start.
    virtual math::Vector3 GetLimitPlateCentre() const = 0;
    // Takes one move from the limit bar.
    virtual void TakeMoveFromBar() = 0;
    // The HUD's figure panel, where figures fly and are counted; null when
    // the field shows none.
    virtual ShapePanel* GetShapePanel() = 0;
    // The figure kinds the level counts.
    virtual std::vector<int32_t> GetFigureKinds() const = 0;
    // The colours the level's chips are drawn from.
    virtual std::vector<int32_t> GetLevelColours() const = 0;
    // The value of a single-valued upgrade (lightning, bomb) at the player's
    // level of it.
    virtual int32_t GetUpgradeValue(UpgradeKind kind) const = 0;
    // The blast list of a chained upgrade (chained lightning, chained bomb)
    // at the player's level of it.
    virtual std::vector<int32_t> GetUpgradeList(UpgradeKind kind) const = 0;
};
