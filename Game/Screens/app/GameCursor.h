#pragma once

#include "Core/Base/Result.h"
#include "Core/Widget/CursorWidget.h"

namespace layer {
class ImageLayer;
}

// The pointer's picture, "data/gui/cursor"; its top-left pixel is the hot
// spot.
class GameCursor : public widget::CursorWidget {
public:
    GameCursor();
    ~GameCursor() override;

    QNResultEnum Load();
    layer::ImageLayer* GetImageLayer() const { return mImage; }

private:
    layer::ImageLayer* mImage = nullptr;
};
