#pragma once

#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Game/Play/board/CellCoord.h"

namespace render {
class Image;
}

class ZorvekBoard;

// One sprite of the lightning strip: a quarter of the strip picture, turned
// towards the path's neighbouring cells.
struct LightningPiece {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    float alpha = 0.0f;
    float delay = 0.0f;
    bool active = false;
    bool fading = false;
};

// The glowing strip along an executed path, lit piece by piece as its chips
// are taken and drawn additively.
class PathExecutionLightning : public layer::Layer {
public:
    ~PathExecutionLightning() override;

    QNResultEnum Build(ZorvekBoard* board, const match3::CellCoord* cells, uint32_t count);
    // Lights the pieces of the next cell: one for an end, two for a middle
    // cell, the second after delay.
    void ActivateNext(bool first, bool last, float delay);
    void Update(float dt);
    QNResultEnum DrawContent(render::Graphics* graphics) override;

    const std::vector<LightningPiece>& GetPieces() const { return mPieces; }

private:
    render::Image* mPicture = nullptr;
    std::vector<LightningPiece> mPieces;
    std::size_t mCursor = 0;
};
