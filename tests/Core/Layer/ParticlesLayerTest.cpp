/*
 * Tests of ParticlesLayer drawing particle emitters through the fixture's recording renderer.
 * SetUp writes a small atlas and a particle file with two emitters, "still" and "glow", into the
 * fixture's folder and loads them into a ParticleSystem. PlayingStill creates an emitter by name,
 * starts it and advances it 0.5 s, so its single particle, which lives 2 s, is on screen when a
 * test draws a frame. The tests check where the particle lands, how it fades and blends, that the
 * layer has no box, and how it draws inside a cached group.
 */
#include "Core/Layer/ParticlesLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Base/Singletone.h"
#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Fx/EmitterDef.h"
#include "Fx/ParticleFileWriter.h"
#include "Fx/ParticleKind.h"
#include "LayerFixture.h"

namespace {

using layertest::LayerFixture;
using math::Vector3;

// Two effects: "still", a white particle of side 10, born at the emitter
// and staying there for 2 s, and "glow", the same particle intense (drawn
// additively); their atlas is a 2 x 2 white image.
class ParticlesLayerTest : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        support::WriteFileBytes(folder.Path() + "data/fx/dots.png",
                                support::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
        fx::ParticleFileWriter writer;
        writer.SetName("fx2");
        writer.AddAtlas("dots.png");
        fx::ParticleKind dot;
        dot.burst = 1;
        dot.life = {2.0f, 2.0f};
        dot.size[0] = dot.size[1] = 10.0f;
        fx::EmitterDef def;
        def.name = "still";
        def.duration = 1.0f;
        def.kinds = {dot};
        // An ASSERT failing inside SetUp aborts the test before its body runs.
        ASSERT_TRUE(writer.AddEmitter(def));
        // The second emitter reuses the whole definition, so the intense flag is its only
        // difference from "still".
        def.name = "glow";
        def.kinds[0].intense = true;
        ASSERT_TRUE(writer.AddEmitter(def));
        support::WriteFileBytes(folder.Path() + "data/fx/fx2.ptc", writer.ToString());
        // This relative folder matches the path the files were written to under the fixture's
        // folder.
        system->folder = "data/fx/";
        ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK);
    }
    void TearDown() override {
        system->UnloadAtlases();
        LayerFixture::TearDown();
    }

    // Records a non-fatal failure and returns null for an unknown name. The 0.5 s step is short of
    // the 2 s life, so one particle is still alive afterwards.
    render::ParticleEmitter* PlayingStill(const std::string& name = "still") {
        render::ParticleEmitter* emitter = system->CreateEmitter(name);
        EXPECT_NE(emitter, nullptr);
        if (!emitter) return nullptr;
        emitter->SetState(1);
        emitter->Update(0.5f);
        return emitter;
    }

    // The registry is declared before the system because member initialisation follows declaration
    // order, and the system's initialiser takes the registry by reference.
    base::SingletoneRegistry registry;
    render::ParticleSystem* system = new render::ParticleSystem(registry);
};

// The 10-wide particle doubled spans ±10 around the root's (100, 50), shifted half a pixel up and
// left. The root's opacity of 0.5 scales full alpha 255 to 127.5, which is recorded as 127. The
// blend mode is read after the draw and stays alpha even though SetAdditive(true) was called. The
// transform is cleared again after the draw.
TEST_F(ParticlesLayerTest, ParticlesDrawInTheLayersWorldFadedAndAlwaysAlphaBlendedAndHaveNoBox) {
    layer::Layer root;
    root.SetPosition(Vector3{100, 50, 0});
    root.SetOpacity(0.5f);
    layer::ParticlesLayer particles;
    particles.SetEmitter(PlayingStill(), true);  // deleted with the layer
    particles.SetScale(Vector3{2, 2, 1});
    particles.SetAdditive(true);
    root.AddChild(&particles);

    uint32_t blendAfter = 0;
    const auto quads = layertest::Quads(Frame([&](render::Graphics& g) {
        ASSERT_EQ(root.Draw(&g), QN_OK);
        blendAfter = g.GetBlendMode();
        EXPECT_EQ(g.GetTransform(), nullptr);
    }));
    ASSERT_EQ(quads.size(), 1u);
    // The particle spans (-5, -5)-(5, 5) around the emitter, doubled, then
    // moved with the root.
    EXPECT_FLOAT_EQ(quads[0][0].x, 100 - 10 - 0.5f);
    EXPECT_FLOAT_EQ(quads[0][0].y, 50 - 10 - 0.5f);
    EXPECT_FLOAT_EQ(quads[0][2].x, 100 + 10 - 0.5f);
    EXPECT_EQ(quads[0][0].diffuse >> 24, 127u) << "faded with the root";
    EXPECT_EQ(blendAfter, static_cast<uint32_t>(render::BLEND_ALPHA)) << "the additive flag does not apply";

    root.UpdateBounds();
    EXPECT_TRUE(layer::IsEmptyBox(particles.GetParentSpaceBox()));
    EXPECT_FALSE(particles.HitTestPoint(Vector3{0, 0, 0}));

    // The emitter's owner is declared before the layer that borrows it, so the layer is destroyed
    // first and the emitter outlives it.
    const std::unique_ptr<render::ParticleEmitter> kept(PlayingStill());
    layer::ParticlesLayer borrowing;
    borrowing.SetEmitter(kept.get(), false);  // left to its owner
}

// A group of still layers drawn as one picture draws an intense effect on
// the screen, where it adds to what lies below the group, and an effect
// that is not intense into its picture.
TEST_F(ParticlesLayerTest, AGroupOfStillLayersLeavesAnIntenseEffectOutOfItsPicture) {
    const struct {
        const char* effect;
        bool intense;
    } cases[] = {{"still", false}, {"glow", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        layer::Layer root;
        layer::CachedLayer group(false);
        group.SetArea(0, 0, 64, 64);
        layer::ParticlesLayer particles;
        particles.SetEmitter(PlayingStill(c.effect), true);
        particles.SetPosition(Vector3{20, 20, 0});
        root.AddChild(&group);
        group.AddChild(&particles);

        const support::NullRecord& record = Frame([&](render::Graphics& g) { ASSERT_EQ(root.Draw(&g), QN_OK); });
        const support::NullDraw* effect = nullptr;
        // Picks out the draw that uses the atlas's texture; that draw is the particle's.
        for (const support::NullDraw& draw : record.draws)
            if (draw.texture == system->GetAtlas(0)->GetTexture()) effect = &draw;
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->blendMode, static_cast<uint32_t>(c.intense ? render::BLEND_ADDITIVE : render::BLEND_ALPHA));
        if (c.intense) {
            EXPECT_EQ(effect->target, nullptr) << "drawn on the screen";
            // The intense particle is the only recorded draw.
            EXPECT_EQ(record.draws.size(), 1u);
        } else {
            ASSERT_NE(group.GetTarget(), nullptr);
            EXPECT_EQ(effect->target, group.GetTarget()->GetTexture()) << "drawn into the picture";
        }
    }
}

}  // namespace
