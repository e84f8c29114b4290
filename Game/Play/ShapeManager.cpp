#include "Game/Play/ShapeManager.h"

// Figures are not recognised yet: the manager shows and awards nothing.
QNResultEnum ShapeManager::Load(ZorvekBoard* board, file::ImageContainer*) {
    mBoard = board;
    return QN_OK;
}

void ShapeManager::DetectFigures(const match3::CellCoord*, uint32_t) {}
void ShapeManager::ClearPreview() {}
void ShapeManager::AwardBonuses(const match3::CellCoord*, uint32_t) {}
void ShapeManager::OnChipTaken() {}
void ShapeManager::Update(float) {}
