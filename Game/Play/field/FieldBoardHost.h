#pragma once

#include <cstdint>
#include <vector>

#include "Game/Play/board/BoardHost.h"

class FieldHud;
class GameField;

// The game field as its board and finale see it: the events of a move go to
// the field, which runs the level's flow and scoring; the level's colours and
// figure kinds, the upgrades and the HUD's pieces are answered here.
class FieldBoardHost : public BoardHost {
public:
    // colours and figureKinds are the field's, read as the board asks.
    FieldBoardHost(GameField& field, FieldHud& hud, const std::vector<int32_t>& colours,
                   const std::vector<int32_t>& figureKinds)
        : mField(field), mHud(hud), mColours(colours), mFigureKinds(figureKinds) {}

    void OnMoveMade() override;
    void OnChipCollected(int32_t colour) override;
    void OnBonusCollected(int32_t bonusType) override;
    void OnFigureCollected(int32_t figureKind) override;
    QNResultEnum OnMoveFinished(bool* blocked) override;
    void ShowStartText() override;
    void OnShuffleDone() override;
    void PlaceRandomBonus(const match3::CellCoord& cell) override;
    math::Vector3 GetLimitPlateCentre() const override;
    void TakeMoveFromBar() override;
    ShapePanel* GetShapePanel() override;
    std::vector<int32_t> GetFigureKinds() const override { return mFigureKinds; }
    std::vector<int32_t> GetLevelColours() const override { return mColours; }
    int32_t GetUpgradeValue(UpgradeKind kind) const override;
    std::vector<int32_t> GetUpgradeList(UpgradeKind kind) const override;

private:
    GameField& mField;
    FieldHud& mHud;
    const std::vector<int32_t>& mColours;
    const std::vector<int32_t>& mFigureKinds;
};
