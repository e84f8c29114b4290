/*
 * Hands the draw to the emitter, which reports through the record's outputs.
 */
#include "Core/Render/DrawParticlesParam.h"

namespace render {

QNResultEnum DrawParticlesParam::Draw(VertexHook* outer) {
    if (!emitter) return QN_FAIL;
    return emitter->Draw(GetGraphics(), outer, outputs);
}

}  // namespace render
