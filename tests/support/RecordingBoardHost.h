#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Game/Play/board/BoardHost.h"

namespace support {

// Stands for the game field: logs every event as a line ("move made",
// "chip 3", "bonus 1", "figure 2", "move finished", "start text",
// "shuffle done", "random bonus 2,5", "move taken") and answers the
// level's settings from its fields.
class RecordingBoardHost : public BoardHost {
public:
    void OnMoveMade() override { events.push_back("move made"); }
    void OnChipCollected(int32_t colour) override { events.push_back("chip " + std::to_string(colour)); }
    void OnBonusCollected(int32_t bonusType) override { events.push_back("bonus " + std::to_string(bonusType)); }
    void OnFigureCollected(int32_t figureKind) override { events.push_back("figure " + std::to_string(figureKind)); }
    QNResultEnum OnMoveFinished(bool* blocked) override {
        events.push_back("move finished");
        // The flag is written only when a test asks for it and the caller passed a place to write
        // it; otherwise *blocked keeps whatever the caller put there.
        if (blockOnMoveFinished && blocked) *blocked = true;
        return moveFinishedResult;
    }
    void ShowStartText() override { events.push_back("start text"); }
    void OnShuffleDone() override { events.push_back("shuffle done"); }

    void PlaceRandomBonus(const match3::CellCoord& cell) override {
        // Column comes before row: col 2, row 5 logs "random bonus 2,5".
        events.push_back("random bonus " + std::to_string(cell.col) + "," + std::to_string(cell.row));
        // The hook runs after the line is logged, so anything it makes the board do shows up in
        // events after this line.
        if (onPlaceRandomBonus) onPlaceRandomBonus(cell);
    }
    math::Vector3 GetLimitPlateCentre() const override { return plateCentre; }
    void TakeMoveFromBar() override { events.push_back("move taken"); }
    // This is null unless a test assigns a panel.
    ShapePanel* GetShapePanel() override { return shapePanel; }
    std::vector<int32_t> GetFigureKinds() const override { return figureKinds; }
    std::vector<int32_t> GetLevelColours() const override { return levelColours; }
    int32_t GetUpgradeValue(UpgradeKind kind) const override {
        auto found = upgradeValues.find(kind);
        // An upgrade kind the test never set reads as 0.
        return found == upgradeValues.end() ? 0 : found->second;
    }
    std::vector<int32_t> GetUpgradeList(UpgradeKind kind) const override {
        auto found = upgradeLists.find(kind);
        return found == upgradeLists.end() ? std::vector<int32_t>() : found->second;
    }

    std::vector<std::string> events;
    bool blockOnMoveFinished = false;
    QNResultEnum moveFinishedResult = QN_OK;
    std::function<void(const match3::CellCoord&)> onPlaceRandomBonus;
    math::Vector3 plateCentre{900.0f, 600.0f, 0.0f};
    ShapePanel* shapePanel = nullptr;
    std::vector<int32_t> figureKinds{1, 2, 3, 4};
    std::vector<int32_t> levelColours{1, 2, 3, 4};
    std::map<UpgradeKind, int32_t> upgradeValues;
    std::map<UpgradeKind, std::vector<int32_t>> upgradeLists;
};

}  // namespace support
