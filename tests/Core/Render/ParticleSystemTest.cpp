/*
 * Tests ParticleSystem on the fixture's sample file. It checks that effects load from nested
 * folders and that atlases load as images. It also checks that prototypes pick up the system's
 * modes and that a bad file leaves an empty system and a log line. A missing atlas must drop only
 * the lists that use it, and each CreateEmitter call must give an independent copy. Every test
 * loads through the fixture's NullRender, then reads results back through the getters, the shared
 * log texts or the render record.
 */
#include "Core/Render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Fx/Emitter.h"
#include "ParticleFixture.h"

namespace {

using particletest::ParticleFixture;

using ParticleSystemTest = ParticleFixture;

TEST_F(ParticleSystemTest, LoadsTheEmittersOfEveryFolderAndTheAtlases) {
    // The extension may be left out.
    ASSERT_EQ(system->LoadFile("fx2", &render), QN_OK);
    // Effects inside the menu and menu/buttons folders are looked up by their bare names, like the
    // top-level ones.
    for (const char* name : {"still", "kinds", "crowd", "warm", "pop"}) EXPECT_TRUE(system->HasEmitter(name)) << name;
    EXPECT_EQ(system->GetEmitterCount(), 5u);
    ASSERT_EQ(system->GetAtlasCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(system->GetAtlas(i), nullptr) << i;
        // Both atlas images are the fixture's 2 x 2 PNGs, so a width of 2 shows the image itself
        // was loaded.
        EXPECT_EQ(system->GetAtlas(i)->GetWidth(), 2);
    }
    EXPECT_NE(system->GetAtlas(0)->GetTexture(), system->GetAtlas(1)->GetTexture());
    // An index past the end and a negative index both give null.
    EXPECT_EQ(system->GetAtlas(2), nullptr);
    EXPECT_EQ(system->GetAtlas(-1), nullptr);

    auto pop = Create("pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetState(), render::PARTICLE_STOPPED);
    EXPECT_TRUE(pop->HasAtlas());
    // The texture file name is the particle file's name without its extension, not the name of an
    // atlas.
    EXPECT_EQ(pop->GetTextureFileName(), "fx2");
    EXPECT_FALSE(pop->restartPending);
    // pop is marked to play once, and that reaches the copy as LOOP_ONCE while the system's modes
    // are at their defaults.
    EXPECT_EQ(pop->GetEmitter()->GetLoopMode(), fx::LOOP_ONCE);
    EXPECT_TRUE(pop->GetEmitter()->IsInterpolationMode());
    EXPECT_EQ(Create("nothing"), nullptr);
    // A folder name is not an effect name, so asking for "menu" gives null.
    EXPECT_EQ(Create("menu"), nullptr) << "a folder is no effect";

    system->UnloadAtlases();
    EXPECT_EQ(system->GetAtlasCount(), 0);
}

TEST_F(ParticleSystemTest, PrototypesTakeTheSystemsModes) {
    // The modes are set before LoadFile so the prototypes take them. Loop mode 1 turns even the
    // once-only pop into LOOP_FOREVER, and interpolation mode 2 turns interpolation off.
    system->loopMode = 1;
    system->interpolationMode = 2;
    ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK);
    auto pop = Create("pop");
    EXPECT_EQ(pop->GetEmitter()->GetLoopMode(), fx::LOOP_FOREVER);
    EXPECT_FALSE(pop->GetEmitter()->IsInterpolationMode());
}

struct BadFile {
    const char* what;
    // When write is false, no file is written, which gives the missing-file case.
    bool write;
    std::string text;
    // This is a piece of text one of the log lines must contain.
    const wchar_t* logged;
};

TEST_F(ParticleSystemTest, MissingOrDamagedFileLeavesAnEmptySystemAndALogLine) {
    // The cut-short case keeps only the first 200 characters of the valid sample. The last case
    // uses the name "a" twice, once inside folder f.
    const BadFile cases[] = {
        {"missing", false, "", L"not found"},
        {"empty", true, "", L"empty"},
        {"cut short", true, particletest::SampleText().substr(0, 200), L"malformed"},
        {"name twice", true,
         "<particles version=\"1\"><emitter name=\"a\" duration=\"1\"/>"
         "<folder name=\"f\"><emitter name=\"a\" duration=\"1\"/></folder></particles>",
         L"appears twice"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        log->clear();
        // The file is removed first, so each case starts from no file, and the earlier cases' text
        // cannot leak into the next one.
        std::remove((folder.Path() + "data/fx/fx2.ptc").c_str());
        if (c.write) WriteParticleFile(c.text);
        // Each case uses a fresh system on the fixture's registry, so nothing is left over from
        // the case before.
        auto* fresh = new render::ParticleSystem(registry);
        fresh->folder = "data/fx/";
        EXPECT_EQ(fresh->LoadFile("fx2.ptc", &render), QN_FAIL);
        EXPECT_EQ(fresh->GetEmitterCount(), 0u);
        EXPECT_EQ(fresh->GetAtlasCount(), 0);
        // Even the name written in the last case's text gives no emitter once loading has failed.
        EXPECT_EQ(fresh->CreateEmitter("a"), nullptr);
        // Each failure must log the path of the file, besides the reason checked next.
        EXPECT_TRUE(Logged(L"data/fx/fx2")) << "the log names the file";
        EXPECT_TRUE(Logged(c.logged));
    }
}

TEST_F(ParticleSystemTest, AnAtlasThatCannotBeMadeStaysNullAndItsListsAreNotDrawn) {
    // Removing stars.png makes atlas 1 impossible to load.
    std::remove((folder.Path() + "data/fx/stars.png").c_str());
    ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK);
    // The count stays 2 with a null slot, so atlas indices in the file still match their slots.
    ASSERT_EQ(system->GetAtlasCount(), 2);
    EXPECT_NE(system->GetAtlas(0), nullptr);
    EXPECT_EQ(system->GetAtlas(1), nullptr);
    EXPECT_TRUE(Logged(L"data/fx/stars.png"));

    auto kinds = Create("kinds");
    kinds->SetState(render::PARTICLE_PLAYING);
    kinds->Update(0.01f);
    int count = -1;
    render.RunFrame([&] {
        render::Graphics graphics(&render);
        graphics.DrawParticles(kinds.get())->outputs.count = &count;
    });
    EXPECT_TRUE(render.record.errors.empty());
    // The draws left are the intense atlas-0 kind (2 triangles) and the last atlas-0 kind (8
    // triangles). The atlas-1 kinds with 2 + 3 particles are dropped.
    ASSERT_EQ(render.record.draws.size(), 2u) << "the atlas-1 list is skipped";
    EXPECT_EQ(render.record.draws[0].primitiveCount, 2u);
    EXPECT_EQ(render.record.draws[1].primitiveCount, 8u);
    // Only the drawn particles are counted: 1 + 4 = 5.
    EXPECT_EQ(count, 5);
}

TEST_F(ParticleSystemTest, EmittersOfOneNameAreIndependentCopies) {
    ASSERT_EQ(system->LoadFile("fx2.ptc", &render), QN_OK);
    auto a = Create("warm");
    auto b = Create("warm");
    // Different layer emitters show that each Create call gives its own copy rather than sharing
    // the prototype.
    ASSERT_NE(a->GetEmitter(), b->GetEmitter());
    a->SetState(render::PARTICLE_PLAYING);
    a->Update(0.25f);
    EXPECT_EQ(b->GetState(), render::PARTICLE_STOPPED);
    EXPECT_EQ(b->GetEmitter()->GetTime(), 0.0);
    EXPECT_EQ(b->GetEmitter()->GetParticleCount(), 0);

    b->SetState(render::PARTICLE_PLAYING);
    b->Update(0.25f);
    // Stopping a only after b is playing shows that the stop does not reach b's copy.
    a->SetState(render::PARTICLE_STOPPED);
    EXPECT_EQ(b->GetState(), render::PARTICLE_PLAYING);
    EXPECT_GT(b->GetEmitter()->GetParticleCount(), 0);
    EXPECT_EQ(a->GetEmitter()->GetParticleCount(), 0);
}

}  // namespace
