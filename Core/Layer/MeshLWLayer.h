#pragma once

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

namespace lightwave {
class Mesh;
}

namespace layer {

// One mesh of a mesh library, drawn with its texture in the layer's world
// transform, colour, opacity, tint and blend mode. It has no content box and
// is never hit by its content.
class MeshLWLayer : public Layer {
public:
    // The mesh is the library's; not owned.
    explicit MeshLWLayer(lightwave::Mesh* mesh) : mMesh(mesh) {}

    QNResultEnum DrawContent(render::Graphics* graphics) override;

private:
    lightwave::Mesh* mMesh;
};

}  // namespace layer
