/*
 * Builds the sample definitions and file shared by the particle tests, plus helpers that read
 * rendered lists out of an emitter for comparison. SampleFile writes the atlases and definitions
 * through the writer in the layout the header describes, and OpenSample and SampleEmitter parse
 * that text again, so every test sees definitions as the reader produced them. Lists drains each
 * rendered list into a plain struct, and SameLists and SameVertices compare two such results field
 * by field with exact float equality.
 */
#include "SampleParticles.h"

#include <gtest/gtest.h>

#include "Fx/ParticleFileWriter.h"

namespace fxtest {

fx::EmitterDef StillDef() {
    fx::EmitterDef def;
    def.name = "still";
    def.duration = 1.0f;
    def.loop = false;
    fx::ParticleKind kind;
    kind.burst = 1;
    // Equal bounds give every particle the same life of two seconds.
    kind.life = {2.0f, 2.0f};
    kind.angle = 0.0f;
    kind.size[0] = 10.0f;
    kind.size[1] = 30.0f;
    kind.frame[0] = 0.25f;
    kind.frame[1] = 0.5f;
    kind.frame[2] = 0.75f;
    kind.frame[3] = 1.0f;
    kind.color[0] = 0xFF204060u;
    kind.color[1] = 0xFF60A0E0u;
    kind.fadeIn = 0.5f;
    kind.fadeOut = 0.5f;
    def.kinds.push_back(kind);
    return def;
}

fx::EmitterDef BurstDef() {
    fx::EmitterDef def;
    def.name = "burst";
    def.duration = 0.25f;
    def.seed = 7;
    fx::ParticleKind kind;
    kind.intense = true;
    // All ten particles are burst at once; a spread of 360 lets them leave in any direction around
    // the circle.
    kind.burst = 10;
    kind.life = {0.5f, 1.0f};
    kind.speed = {50.0f, 100.0f};
    kind.spread = 360.0f;
    kind.gravity[1] = 100.0f;
    kind.size[0] = 8.0f;
    kind.size[1] = 2.0f;
    kind.spin = {-180.0f, 180.0f};
    kind.color[1] = 0x00FFFFFFu;
    kind.shape = fx::SpawnShape::Circle;
    kind.shapeSize[0] = 5.0f;
    def.kinds.push_back(kind);
    return def;
}

fx::EmitterDef SteadyDef() {
    fx::EmitterDef def;
    def.name = "steady";
    def.duration = 1.0f;
    def.preroll = 0.5f;
    def.loop = true;
    def.seed = 11;
    fx::ParticleKind kind;
    kind.atlas = 1;
    kind.rate = 40.0f;
    kind.max = 100;
    kind.life = {0.25f, 0.5f};
    kind.speed = {20.0f, 40.0f};
    kind.spread = 60.0f;
    kind.scale = {0.5f, 1.5f};
    kind.rotation = {0.0f, 360.0f};
    kind.shape = fx::SpawnShape::Rect;
    kind.shapeSize[0] = 20.0f;
    kind.shapeSize[1] = 4.0f;
    def.kinds.push_back(kind);
    return def;
}

fx::EmitterDef KindsDef() {
    fx::EmitterDef def;
    def.name = "kinds";
    def.duration = 1.0f;
    // Per-kind atlas and intense flags, indexed by kind; the burst i + 1 gives the four kinds
    // bursts of 1 to 4 so their particles can be told apart.
    const int atlases[4] = {0, 1, 1, 0};
    const bool intense[4] = {true, false, false, false};
    for (int i = 0; i < 4; ++i) {
        fx::ParticleKind kind;
        kind.atlas = atlases[i];
        kind.intense = intense[i];
        kind.burst = i + 1;
        kind.life = {1.0f, 1.0f};
        def.kinds.push_back(kind);
    }
    return def;
}

std::string SampleFile() {
    fx::ParticleFileWriter writer;
    writer.SetName("sample");
    writer.AddAtlas("dots.png");
    writer.AddAtlas("stars.png");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(writer.AddEmitter(StillDef()));
    EXPECT_TRUE(writer.BeginFolder("chips"));
    EXPECT_TRUE(writer.AddEmitter(BurstDef()));
    EXPECT_TRUE(writer.AddEmitter(SteadyDef()));
    EXPECT_TRUE(writer.EndFolder());
    EXPECT_TRUE(writer.BeginFolder("menu"));
    EXPECT_TRUE(writer.BeginFolder("buttons"));
    EXPECT_TRUE(writer.AddEmitter(KindsDef()));
    EXPECT_TRUE(writer.EndFolder());
    EXPECT_TRUE(writer.EndFolder());
    return writer.ToString();
}

std::unique_ptr<fx::ParticleFile> OpenSample() {
    std::string text = SampleFile();
    return fx::ParticleFile::OpenInMemory(text.data(), text.size());
}

std::unique_ptr<fx::Emitter> SampleEmitter(const std::string& name) {
    std::unique_ptr<fx::ParticleFile> file = OpenSample();
    // Null when the sample fails to open or no definition has that name.
    if (!file) return nullptr;
    auto def = file->FindEmitter(name);
    return def ? std::make_unique<fx::Emitter>(def) : nullptr;
}

std::vector<List> Lists(const fx::Emitter& emitter, int maxParticles) {
    std::vector<List> lists;
    fx::RenderedList list;
    // CreateFirstRenderedList fills the first list and reports whether there is one; CreateNext
    // moves the same object on to the next list until none is left.
    for (bool more = emitter.CreateFirstRenderedList(list, maxParticles); more; more = list.CreateNext()) {
        List out;
        out.atlas = list.GetAtlas();
        out.intense = list.IsIntense();
        fx::ParticleVertices vertices;
        while (list.GetNextParticle(vertices)) out.particles.push_back(vertices);
        // The count announced must be the count handed out.
        if (static_cast<int>(out.particles.size()) != list.GetCount()) out.atlas = -1;
        lists.push_back(out);
    }
    return lists;
}

bool SameVertices(const fx::ParticleVertices& a, const fx::ParticleVertices& b) {
    for (int i = 0; i < 4; ++i) {
        const fx::ParticleCorner& p = a.corners[i];
        const fx::ParticleCorner& q = b.corners[i];
        // Plain != on floats: results must be identical, and a NaN coordinate never matches even
        // itself.
        if (p.x != q.x || p.y != q.y || p.u != q.u || p.v != q.v) return false;
    }
    return a.color == b.color;
}

bool SameLists(const std::vector<List>& a, const std::vector<List>& b) {
    // Lists must match in number and order; a list count or particle count that differs fails
    // before any vertex is compared.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].atlas != b[i].atlas || a[i].intense != b[i].intense) return false;
        if (a[i].particles.size() != b[i].particles.size()) return false;
        for (std::size_t j = 0; j < a[i].particles.size(); ++j) {
            if (!SameVertices(a[i].particles[j], b[i].particles[j])) return false;
        }
    }
    return true;
}

}  // namespace fxtest
