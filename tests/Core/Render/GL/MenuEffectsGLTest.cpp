// The main menu's effects of the built particle file, placed and warmed up
// as the menu places them, drawn over a plain sky on the widest screen
// (1366 x 768, the design space from x = -171). Saved as
// build/look/render_gl_menu_effects.png for a person to judge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BuiltGameGLFixture.h"
#include "Core/Base/Singletone.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kLeft = -171;  // the design space's x at the screen's left edge
constexpr uint32_t kSky = 0xFF4F86C6u;

class MenuEffectsGLTest : public gltest::BuiltGameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInBuiltGame(kScreenWidth, kScreenHeight));
        particles->folder = "data/fx/";
        ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), QN_OK);
        root->SetPosition(math::Vector3{static_cast<float>(-kLeft), 0, 0});
    }
    void TearDown() override {
        root.reset();
        particles->UnloadAtlases();
        BuiltGameGLTest::TearDown();
    }

    // As the menu adds a background effect: looping, at (x, y), advanced
    // by 0 and then by the warm-up.
    render::ParticleEmitter* AddEffect(const std::string& name, float x, float y, float warmUp) {
        render::ParticleEmitter* emitter = particles->CreateEmitter(name);
        EXPECT_NE(emitter, nullptr) << name;
        if (!emitter) return nullptr;
        emitter->SetLoopMode(1);
        emitter->SetPosition(x, y, 0);
        emitter->SetState(1);
        emitter->Update(0.0f);
        emitter->Update(warmUp);
        Add(emitter);
        return emitter;
    }
    // As a menu button plays its hover effect: once, looking different
    // each time.
    render::ParticleEmitter* PlayOnce(const std::string& name, float x, float y) {
        render::ParticleEmitter* emitter = particles->CreateEmitter(name);
        EXPECT_NE(emitter, nullptr) << name;
        if (!emitter) return nullptr;
        emitter->SetLoopMode(0);
        emitter->SetRandomMode(1);
        emitter->SetPosition(x, y, 0);
        emitter->Update(0.0f);
        emitter->SetState(1);
        return emitter;
    }
    void Add(render::ParticleEmitter* emitter) {
        auto* layer = new layer::ParticlesLayer();
        layer->SetEmitter(emitter, true);
        owned.emplace_back(layer);
        root->AddChild(layer);
    }

    // Pixels of the rectangle (design space) that differ from the sky.
    int Shown(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1) const {
        int shown = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0 - kLeft; x < x1 - kLeft; ++x)
                shown +=
                    gltest::Near(frame[static_cast<std::size_t>(y * kScreenWidth + x)] | 0xFF000000u, kSky, 20) ? 0 : 1;
        return shown;
    }

    base::SingletoneRegistry registry;
    render::ParticleSystem* particles = new render::ParticleSystem(registry);  // the registry deletes it
    std::unique_ptr<layer::Layer> root = std::make_unique<layer::Layer>();
    std::vector<std::unique_ptr<layer::Layer>> owned;
};

TEST_F(MenuEffectsGLTest, CloudsFillTheSkyFromTheFirstFrameAndSunlightFallsTopLeft) {
    AddEffect("clouds", 1000, 200, 100.0f);
    AddEffect("vol_a", 60, 160, 0.0f);
    // A few seconds on, as a player sees the menu soon after it opened.
    render::ParticleEmitter* light = static_cast<layer::ParticlesLayer*>(owned.back().get())->GetEmitter();
    ASSERT_NE(light, nullptr);
    for (int i = 0; i < 240; ++i) light->Update(1.0f / 60.0f);
    // The pointer has just entered the play button and the options button.
    std::vector<std::pair<render::ParticleEmitter*, float>> hovers = {{PlayOnce("btn_over_0", 512, 430), 0.25f},
                                                                      {PlayOnce("btn_over_1", 512, 600), 0.25f}};
    for (auto& [emitter, age] : hovers) {
        ASSERT_NE(emitter, nullptr);
        for (float t = 0.0f; t < age; t += 1.0f / 60.0f) emitter->Update(1.0f / 60.0f);
        Add(emitter);
    }

    Frame(kSky, [&] {
        render::Graphics graphics(&render);
        EXPECT_EQ(root->Draw(&graphics), QN_OK);
    });
    SaveLook("menu_effects", 1);
    const std::vector<uint32_t> frame = Read(0, 0, kScreenWidth, kScreenHeight);

    // Clouds across the whole width of the sky band, the wide screens'
    // edges included; none far below it.
    for (const auto& [x0, x1] : {std::pair<int, int>{kLeft, 300}, {300, 700}, {700, 1195}})
        EXPECT_GE(Shown(frame, x0, 60, x1, 340), 3000) << "no clouds between x " << x0 << " and " << x1;
    EXPECT_LT(Shown(frame, 700, 520, 1195, 768), 100) << "clouds low in the sky";
    // Light about its place at the top left.
    EXPECT_GE(Shown(frame, -40, 60, 200, 280), 2000);
    // The button sparkles around their buttons.
    EXPECT_GE(Shown(frame, 380, 400, 640, 460), 1500);
    EXPECT_GE(Shown(frame, 420, 580, 600, 620), 800);
}

TEST_F(MenuEffectsGLTest, AButtonSparkleOutlastsTheReplayIntervalAndEnds) {
    // The menu plays a button's effect again at most every 0.5 s, while the
    // last may still run; played once, each must end by itself.
    for (const char* name : {"btn_over_0", "btn_over_1"}) {
        render::ParticleEmitter* emitter = PlayOnce(name, 512, 384);
        ASSERT_NE(emitter, nullptr);
        std::unique_ptr<render::ParticleEmitter> owner(emitter);
        float lived = 0.0f;
        while (emitter->GetState() != render::PARTICLE_STOPPED && lived < 10.0f) {
            emitter->Update(1.0f / 60.0f);
            lived += 1.0f / 60.0f;
        }
        EXPECT_GT(lived, 0.5f) << name;
        EXPECT_LT(lived, 2.0f) << name;
    }
}

}  // namespace
