#include "Core/Layer/MeshLWLayer.h"

#include "Core/Animation/Mesh.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Shader.h"

namespace layer {

QNResultEnum MeshLWLayer::DrawContent(render::Graphics* graphics) {
    if (!mMesh || !graphics) return QN_OK;
    ContentDrawScope scope(graphics, this, true);
    // The scope chose the textured shader (tinted or not); it samples the
    // mesh's texture for this draw.
    render::Shader* shader = graphics->GetShader();
    if (!shader) return QN_FAIL;
    shader->SetTexture(mMesh->GetTexture());
    graphics->DrawMesh(&mMesh->GetRenderMesh());
    return QN_OK;
}

}  // namespace layer
