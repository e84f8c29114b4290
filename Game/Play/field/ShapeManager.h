#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Game/Play/board/CellCoord.h"

namespace file {
class ImageContainer;
}
namespace render {
class Image;
}

class Shape;
class ZorvekBoard;

// Finds the figures a path traces, shows them under the chips while the
// path is dragged, awards the bonuses of every fourth figure of a kind when
// the path is released and sends each figure to the figure panel when its
// fourth chip is taken.
class ShapeManager : public layer::Layer {
public:
    // One figure of the path, or the cells before it that form none.
    struct Entry {
        uint32_t chips = 0;
        Shape* shape = nullptr;
    };

    ShapeManager();
    ~ShapeManager() override;

    QNResultEnum Load(ZorvekBoard* board, file::ImageContainer* interfacePicture);
    // The preview, after every change of the path while dragging: the
    // earliest figure wins and figures never overlap.
    void DetectFigures(const match3::CellCoord* cells, uint32_t length);
    void ClearPreview();
    // At a valid release, before the execution starts: the bonuses earned go
    // on the path's last cells, in the figures' order.
    void AwardBonuses(const match3::CellCoord* cells, uint32_t length);
    // For every chip an execution of more than one cell takes.
    void OnChipTaken();
    void Update(float dt);

    const std::vector<Entry>& GetQueue() const { return mQueue; }
    const std::vector<Shape*>& GetFlying() const { return mFlying; }
    render::Image* GetCellPicture(int i) const { return mPictures[i]; }

private:
    void DeleteShape(Shape* shape);

    ZorvekBoard* mBoard = nullptr;
    std::vector<Entry> mQueue;
    std::vector<Shape*> mFlying;
    render::Image* mPictures[3] = {};
    std::vector<int32_t> mKinds;
    uint32_t mTaken = 0;
};
