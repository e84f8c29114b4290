#pragma once

#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Game/Play/CellCoord.h"

namespace file {
class ImageContainer;
}

class ZorvekBoard;

// Finds the figures a path traces, shows them under the chips while the
// path is dragged and sends them to the figure panel as the path is
// collected.
class ShapeManager : public layer::Layer {
public:
    QNResultEnum Load(ZorvekBoard* board, file::ImageContainer* interfacePicture);
    // The preview, after every change of the path while dragging.
    void DetectFigures(const match3::CellCoord* cells, uint32_t length);
    void ClearPreview();
    // At a valid release, before the execution starts.
    void AwardBonuses(const match3::CellCoord* cells, uint32_t length);
    // For every chip an execution of more than one cell takes.
    void OnChipTaken();
    void Update(float dt);

private:
    ZorvekBoard* mBoard = nullptr;
};
