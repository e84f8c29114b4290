/*
 * Gives the cursor widget its picture: the constructor sets an empty layer, and Load wraps an
 * image from the shared renderer in an image layer added under that layer.
 */
#include "Game/Screens/app/GameCursor.h"

#include "Core/Base/Log.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Play/ui/GameShared.h"

GameCursor::GameCursor() { SetLayer(new layer::Layer(), true, false); }

GameCursor::~GameCursor() {
    if (!mImage) return;
    layer::Layer::RemoveFromParent(mImage);
    delete mImage;
}

QNResultEnum GameCursor::Load() {
    if (!game::gRender) {
        QN_LOG_ERROR(L"No renderer for the cursor\n");
        return QN_FAIL;
    }
    render::Image* image = nullptr;
    // A failure returns here, before the old layer is removed, so a failed reload keeps the
    // previous picture.
    if (QNResultEnum r = game::gRender->CreateImage(L"data/gui/cursor", nullptr, image, nullptr)) return r;
    if (mImage) {
        layer::Layer::RemoveFromParent(mImage);
        delete mImage;
    }
    mImage = new layer::ImageLayer();
    mImage->SetImage(image, true);
    GetLayer()->AddChild(mImage);
    return QN_OK;
}
