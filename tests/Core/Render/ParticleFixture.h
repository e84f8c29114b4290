#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Fx/Emitter.h"
#include "Fx/ParticleFileWriter.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace particletest {

// A particle kind with one burst of count at the start and nothing else.
inline fx::ParticleKind Burst(int count, int atlas, bool intense, float life) {
    fx::ParticleKind kind;
    kind.atlas = atlas;
    kind.intense = intense;
    kind.burst = count;
    kind.life = {life, life};
    return kind;
}

inline fx::EmitterDef Def(const std::string& name, float duration, std::vector<fx::ParticleKind> kinds) {
    fx::EmitterDef def;
    def.name = name;
    def.duration = duration;
    def.kinds = std::move(kinds);
    return def;
}

// "fx2.ptc" of the tests, atlases "dots.png" (0) and "stars.png" (1):
//   still: one red particle of side 10 that stays 2 s where it was born;
//   kinds: bursts of 1, 2, 3, 4 in kinds of atlas 0 intense, 1, 1, 0;
//   crowd: 400 particles at once;
//   menu/warm: 40 per second after a 0.5 s pre-roll;
//   menu/buttons/pop: 5 particles of 0.2 s, played once.
inline std::string SampleText() {
    fx::ParticleFileWriter writer;
    writer.SetName("fx2");
    writer.AddAtlas("dots.png");
    writer.AddAtlas("stars.png");
    fx::ParticleKind red = Burst(1, 0, false, 2.0f);
    red.size[0] = red.size[1] = 10.0f;
    red.color[0] = red.color[1] = 0xFFFF0000u;
    EXPECT_TRUE(writer.AddEmitter(Def("still", 1.0f, {red})));
    EXPECT_TRUE(writer.AddEmitter(
        Def("kinds", 1.0f,
            {Burst(1, 0, true, 1.0f), Burst(2, 1, false, 1.0f), Burst(3, 1, false, 1.0f), Burst(4, 0, false, 1.0f)})));
    EXPECT_TRUE(writer.AddEmitter(Def("crowd", 1.0f, {Burst(400, 0, false, 1.0f)})));
    EXPECT_TRUE(writer.BeginFolder("menu"));
    fx::ParticleKind steady = Burst(0, 1, false, 0.3f);
    steady.rate = 40.0f;
    fx::EmitterDef warm = Def("warm", 1.0f, {steady});
    warm.preroll = 0.5f;
    warm.loop = true;
    EXPECT_TRUE(writer.AddEmitter(warm));
    EXPECT_TRUE(writer.BeginFolder("buttons"));
    EXPECT_TRUE(writer.AddEmitter(Def("pop", 0.1f, {Burst(5, 0, false, 0.2f)})));
    EXPECT_TRUE(writer.EndFolder());
    EXPECT_TRUE(writer.EndFolder());
    return writer.ToString();
}

// The corners of every quad of a draw: top-left, top-right, bottom-right,
// bottom-left as the indices s, s+1, s+2, s, s+2, s+3 pick them.
inline std::vector<std::array<support::NullVertex, 4>> Quads(const support::NullDraw& draw) {
    std::vector<std::array<support::NullVertex, 4>> quads;
    for (std::size_t i = 0; i + 5 < draw.vertices.size(); i += 6)
        quads.push_back({draw.vertices[i], draw.vertices[i + 1], draw.vertices[i + 2], draw.vertices[i + 5]});
    return quads;
}

// A particle system of its own registry over a temporary data folder with
// the sample file and both atlases (2 x 2 PNG images).
class ParticleFixture : public ::testing::Test {
protected:
    ParticleFixture() {
        log->clear();
        WriteAtlas("dots.png");
        WriteAtlas("stars.png");
        WriteParticleFile(SampleText());
        system->folder = "data/fx/";
    }

    void TearDown() override { system->UnloadAtlases(); }

    void WriteAtlas(const std::string& name) {
        support::WriteFileBytes(folder.Path() + "data/fx/" + name,
                                support::PngBytes(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
    }
    void WriteParticleFile(const std::string& text) {
        support::WriteFileBytes(folder.Path() + "data/fx/fx2.ptc", text);
    }

    // Made by the system, owned by the test.
    std::unique_ptr<render::ParticleEmitter> Create(const std::string& name) {
        return std::unique_ptr<render::ParticleEmitter>(system->CreateEmitter(name));
    }

    bool Logged(const std::wstring& part) const {
        for (const std::wstring& text : *log) {
            if (text.find(part) != std::wstring::npos) return true;
        }
        return false;
    }

    std::shared_ptr<std::vector<std::wstring>> log = support::SharedMainLogTexts();
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    base::SingletoneRegistry registry;
    render::ParticleSystem* system = new render::ParticleSystem(registry);
};

}  // namespace particletest
