/*
 * Keeps process-wide pointers to the renderer, window and frame manager, the button speeds and one
 * font slot per GameFont; ClearPublished nulls the pointers and empties every font slot.
 */
#include "Game/Play/GameShared.h"

#include "Core/Render/Font.h"

namespace game {

render::Render* gRender = nullptr;
framework::GameWindow* gWindow = nullptr;
widget::FrameManager* gFrameManager = nullptr;
float gButtonHoverSpeed = 7.0f;
float gButtonPressSpeed = 10.0f;

layer::TextLayer::FontPtr& PublishedFont(GameFont which) {
    static layer::TextLayer::FontPtr fonts[FONT_COUNT];
    // An index at or past FONT_COUNT reads and writes the FONT_SMALL slot instead of running past
    // the array.
    return fonts[which < FONT_COUNT ? which : FONT_SMALL];
}

void ClearPublished() {
    gRender = nullptr;
    gWindow = nullptr;
    gFrameManager = nullptr;
    for (int i = 0; i < FONT_COUNT; ++i) PublishedFont(static_cast<GameFont>(i)) = layer::TextLayer::FontPtr();
}

}  // namespace game
