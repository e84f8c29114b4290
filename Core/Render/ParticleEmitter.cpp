#include "Core/Render/ParticleEmitter.h"

#include <cfloat>

#include "Core/Math/BoundingBox.h"
#include "Core/Math/Color.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Fx/Emitter.h"
#include "Fx/RenderedList.h"

namespace render {

namespace {

void SetEmpty(math::BoundingBox* box) {
    if (!box) return;
    box->min = math::Vector3{FLT_MAX, FLT_MAX, FLT_MAX};
    box->max = math::Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

void ExtendBox(math::BoundingBox* box, const SVertex2D* vertices, int count) {
    if (!box) return;
    for (int i = 0; i < count; ++i) box->Extend(math::Vector3{vertices[i].x, vertices[i].y, vertices[i].z});
}

// The particle's colour times the context's, channel by channel.
uint32_t Modulate(uint32_t argb, const math::Color& by) {
    math::Color color;
    color.SetArgb(argb);
    return Graphics::PackColor(math::Color{color.r * by.r, color.g * by.g, color.b * by.b, color.a * by.a});
}

}  // namespace

ParticleEmitter::ParticleEmitter(std::unique_ptr<fx::Emitter> emitter, const ParticleSystem* system)
    : mEmitter(std::move(emitter)), mSystem(system) {}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::SetState(int state) {
    if (state == mState) return;
    switch (state) {
        case PARTICLE_STOPPED:
            if (mState != PARTICLE_INTERRUPTED) mEmitter->Stop();
            break;
        case PARTICLE_PLAYING:
            if (mEmitter->IsInterrupt()) mEmitter->SetInterrupt(false);
            StartStep();
            break;
        case PARTICLE_INTERRUPTED:
            StartStep();
            mEmitter->SetInterrupt(true);
            break;
        default:
            break;
    }
    mState = state;
}

void ParticleEmitter::StartStep() {
    if (restartPending) return;
    if (mState == PARTICLE_STOPPED || !mEmitter->InInterval()) mEmitter->ToInterval1();
}

void ParticleEmitter::Restart() {
    if (mEmitter->IsInterval1())
        mEmitter->ToInterval1();
    else
        mEmitter->Restart();
    restartPending = false;
    if (mState == PARTICLE_PLAYING) return;
    if (mEmitter->IsInterrupt()) mEmitter->SetInterrupt(false);
    if (mState == PARTICLE_STOPPED || !mEmitter->InInterval()) mEmitter->ToInterval1();
    mState = PARTICLE_PLAYING;
}

void ParticleEmitter::SetPosition(float x, float y, int mode) {
    mEmitter->SetPositionMode(mode != 0);
    mEmitter->SetPosition(x, y);
}

void ParticleEmitter::GetPosition(float& x, float& y) const {
    x = mEmitter->GetX();
    y = mEmitter->GetY();
}

void ParticleEmitter::SetLoopMode(int mode) { mEmitter->SetLoopMode(mode == 1 || mode == 2 ? mode : 0); }

bool ParticleEmitter::DrawsAdditively() const {
    for (const fx::ParticleKind& kind : mEmitter->GetDefinition().kinds)
        if (kind.intense) return true;
    return false;
}

void ParticleEmitter::SetRandomMode(int mode) { mEmitter->SetRandomMode(mode != 0); }

int ParticleEmitter::Update(float dt) {
    if (mState != PARTICLE_PLAYING && mState != PARTICLE_INTERRUPTED) return mState;
    if (restartPending) Restart();
    const double ms = mEmitter->IsInterpolationMode() ? static_cast<double>(dt) * 1000.0
                                                      : static_cast<double>(mEmitter->GetUpdateTime());
    if (!mEmitter->Update(ms)) {
        if (mState == PARTICLE_PLAYING) mEmitter->Stop();
        mState = PARTICLE_STOPPED;
    }
    return mState;
}

QNResultEnum ParticleEmitter::Draw(Graphics* graphics, VertexHook* outer, const ParticleDrawOutputs& outputs) {
    mBinding.Bind(graphics);
    Render* render = mBinding.GetRender();
    Shader* shader = graphics ? graphics->GetShader() : nullptr;
    if (!render || !shader) return QN_FAIL;
    mBinding.SetShaderImpl(shader->GetImpl());
    mBinding.BindProjection(shader);
    const uint32_t blendMode = graphics->GetBlendMode();
    SetEmpty(outputs.boxBeforeHook);
    SetEmpty(outputs.boxAfterHook);

    int drawn = 0;
    QNResultEnum result = QN_OK;
    if (mState != PARTICLE_STOPPED && mEmitter->InInterval()) {
        VertexBufferCache<SVertex2D>* vertexCache = GetVertexCache<SVertex2D>(*render);
        IndexBufferCache* indexCache = GetIndexCache(*render);
        const VertexFormat& format = GetVertexFormatOf<SVertex2D>();
        const math::Color color = graphics->GetColor();
        const uint32_t specular = graphics->GetTintSpecular();
        fx::RenderedList list;
        for (bool more = mEmitter->CreateFirstRenderedList(list, kQuadsPerOverflowDraw); more && result == QN_OK;
             more = list.CreateNext()) {
            Image* atlas = mSystem ? mSystem->GetAtlas(list.GetAtlas()) : nullptr;
            if (!atlas) continue;
            const int count = list.GetCount();
            graphics->SetBlendMode(list.IsIntense() ? BLEND_ADDITIVE : BLEND_ALPHA);

            SVertex2D* v = nullptr;
            unsigned short* idx = nullptr;
            BufferAllocation<VertexBuffer<SVertex2D>> vertices;
            BufferAllocation<IndexBuffer<unsigned short>> indices;
            result = vertexCache && indexCache ? vertexCache->Allocate(4 * count, v, vertices) : QN_FAIL;
            if (!result) result = indexCache->Allocate(6 * count, idx, indices);
            if (result) {
                LogDroppedDraw(L"Particle", 4 * count, 6 * count);
                break;
            }

            fx::ParticleVertices particle;
            for (int n = 0; n < count && list.GetNextParticle(particle); ++n) {
                const uint32_t diffuse = Modulate(particle.color, color);
                for (int c = 0; c < 4; ++c) {
                    const fx::ParticleCorner& corner = particle.corners[c];
                    v[4 * n + c] = SVertex2D{corner.x, corner.y, 0.0f, 1.0f, diffuse, specular, corner.u, corner.v};
                }
                WriteQuadIndices(idx + 6 * n, static_cast<unsigned short>(vertices.first + 4 * n));
            }

            ExtendBox(outputs.boxBeforeHook, v, 4 * count);
            if (outer && (result = outer->TransformVertices(v, format, 4 * count))) break;
            ExtendBox(outputs.boxAfterHook, v, 4 * count);
            if ((result = mBinding.TransformVertices(v, format, 4 * count))) break;
            mBinding.SnapVertices(v, format, 4 * count);

            mBinding.SetVertexBuffer(vertices.buffer->GetImpl());
            mBinding.SetIndexBuffer(indices.buffer->GetImpl());
            if ((result = mBinding.CommitState())) break;
            shader->SetTexture(atlas);
            result = render->DrawIndexedPrimitive(
                PRIMITIVE_TRIANGLE_LIST, static_cast<uint32_t>(indices.first), static_cast<uint32_t>(2 * count),
                static_cast<uint32_t>(vertices.first), static_cast<uint32_t>(4 * count));
            if (!result) drawn += count;
        }
    }
    graphics->SetBlendMode(blendMode);
    if (outputs.count) *outputs.count = drawn;
    return result;
}

}  // namespace render
