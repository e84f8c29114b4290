/*
 * Tests the renderer's command recording and replay against support::NullRender, which records the
 * opcodes, draws, clears and errors it sees when a frame is replayed. During a frame, state
 * changes and draw calls are written to a command buffer, and the buffer is replayed when the
 * frame ends. The tests cover several things: which adjacent draws merge into one, state commands
 * sent only when something changes, scissor conversion per target, depth operands and the parsing
 * of hand-made streams. They also cover failed replays, skipping frames that match the last one,
 * buffer growth, pointer round trips and the screen projection.
 */
#include "Core/Render/Render.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "support/NullRender.h"
#include "support/Painter.h"

namespace {

using render::OPCODE_CLEAR;
using render::OPCODE_DEPTH;
using render::OPCODE_DRAW;
using render::OPCODE_DRAW_INDEXED;
using render::OPCODE_SCISSOR_ENABLE;
using render::OPCODE_SCISSOR_RECT;
using render::OPCODE_SET_BACK_BUFFER;
using render::OPCODE_SET_BLEND_MODE;
using render::OPCODE_SET_INDEX_BUFFER;
using render::OPCODE_SET_RENDER_TARGET;
using render::OPCODE_SET_SHADER_IMPL;
using render::OPCODE_SET_VERTEX_BUFFER;
using render::OPCODE_SET_VERTEX_FORMAT;
using render::OPCODE_SHADER_CONSTANTS;
using Ops = std::vector<uint32_t>;

// What the first draw of a frame on a fresh renderer records before itself.
const Ops kPrologue = {OPCODE_SET_SHADER_IMPL, OPCODE_SET_VERTEX_FORMAT, OPCODE_SET_VERTEX_BUFFER,
                       OPCODE_SET_INDEX_BUFFER, OPCODE_SHADER_CONSTANTS};

// Each expected opcode list starts with the five state opcodes that a fresh renderer records
// before its first draw. Blend mode 0 adds nothing to them.
Ops WithPrologue(const Ops& rest) {
    Ops ops = kPrologue;
    ops.insert(ops.end(), rest.begin(), rest.end());
    return ops;
}

// Raw draws from geometry vertices and indices written at the frame's start.
struct RawDraw {
    // When set, this draw goes through DrawIndexedPrimitive. Otherwise it goes through
    // DrawPrimitive.
    bool indexed;
    // This is the primitive type. The cases use 3 for triangle lists, 1 for line lists, 0 for
    // point lists, 4 for strips and 5 for fans.
    uint32_t type;
    uint32_t start;
    // This counts primitives, not vertices: 2 triangles from start 0 cover vertices 0 to 5.
    uint32_t count;
    // lowest and vertexCount reach the renderer only for indexed draws.
    uint32_t lowest;
    uint32_t vertexCount;
    bool changeVariable;  // a new projection matrix before this draw
    uint32_t blend;
};

struct RecordedDraw {
    uint32_t start;
    uint32_t count;
    uint32_t lowest;
    uint32_t vertexCount;
};

// A fresh renderer that draws raw geometry: 96 vertices and indices are
// written at the frame's start (index n is n unless given), then the draws
// are issued with the geometry shader.
struct RawScene {
    // This allocates and fills 96 vertices and 96 indices before any draw, so every case's starts
    // and ranges fall inside one shared buffer pair.
    void Frame(const std::vector<RawDraw>& draws, const std::vector<unsigned short>& indexValues = {}) {
        render.RunFrame([&] {
            render::SVertexGeom* v = nullptr;
            render::BufferAllocation<render::VertexBuffer<render::SVertexGeom>> va;
            ASSERT_EQ(render::GetVertexCache<render::SVertexGeom>(render)->Allocate(96, v, va), QN_OK);
            // Vertex n sits at (n, n) in opaque black.
            for (int n = 0; n < 96; ++n) v[n] = render::SVertexGeom{float(n), float(n), 0.0f, 0xFF000000u};
            unsigned short* i = nullptr;
            render::BufferAllocation<render::IndexBuffer<unsigned short>> ia;
            ASSERT_EQ(render::GetIndexCache(render)->Allocate(96, i, ia), QN_OK);
            for (int n = 0; n < 96; ++n)
                i[n] = n < static_cast<int>(indexValues.size()) ? indexValues[n] : static_cast<unsigned short>(n);

            render::Shader* geometry = render.GetShaderGeom().Get();
            state.shaderImpl = geometry->GetImpl();
            state.vertexBuffer = va.buffer->GetImpl();
            state.indexBuffer = ia.buffer->GetImpl();
            for (const RawDraw& d : draws) {
                // matrixIndex alternates between the two matrices, so each change points the
                // projection at a different matrix than the one before. The first change picks
                // matrices[1].
                if (d.changeVariable) geometry->SetProjection(&matrices[++matrixIndex % 2]);
                // The blend mode is written into the shared state before every draw, so a case can
                // change it between draws.
                state.blendMode = d.blend;
                EXPECT_EQ(QN_OK, render.SetState(&state, true));
                if (d.indexed)
                    EXPECT_EQ(QN_OK, render.DrawIndexedPrimitive(d.type, d.start, d.count, d.lowest, d.vertexCount));
                else
                    EXPECT_EQ(QN_OK, render.DrawPrimitive(d.type, d.start, d.count));
            }
        });
    }

    support::NullRender render;
    render::RenderState state;
    math::Matrix4 matrices[2];
    int matrixIndex = 0;
};

// Join runs the recorded error texts together for a failure message.
std::string Join(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "; ";
    return out;
}

}  // namespace

TEST(RenderRecording, BatchingTable) {
    struct Case {
        const char* name;
        std::vector<RawDraw> draws;
        std::vector<unsigned short> indices;
        Ops ops;
        std::vector<RecordedDraw> recorded;
    };
    // Worked merges: triangles 0 to 6, then 6 to 9, then 9 to 18 are contiguous, which gives one
    // draw of 6. One triangle ends at vertex 3, so a next start of 6 leaves a gap. Two lines end
    // at vertex 4 and one point ends one vertex on, so the lines merge at 4 and the points at 12.
    // For the indexed pair, the ranges 10–13 and 4–6 widen to lowest 4 with 10 vertices.
    const Case cases[] = {
        {"contiguous triangle lists merge",
         {{false, 3, 0, 2, 0, 0, false, 0}, {false, 3, 6, 1, 0, 0, false, 0}, {false, 3, 9, 3, 0, 0, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW}),
         {{0, 6, 0, 0}}},
        {"a gap splits",
         {{false, 3, 0, 1, 0, 0, false, 0}, {false, 3, 6, 1, 0, 0, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_DRAW}),
         {{0, 1, 0, 0}, {6, 1, 0, 0}}},
        {"line and point lists merge by their own sizes",
         {{false, 1, 0, 2, 0, 0, false, 0},
          {false, 1, 4, 1, 0, 0, false, 0},
          {false, 0, 10, 2, 0, 0, false, 0},
          {false, 0, 12, 1, 0, 0, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_DRAW}),
         {{0, 3, 0, 0}, {10, 3, 0, 0}}},
        {"strips never merge",
         {{false, 4, 0, 2, 0, 0, false, 0}, {false, 4, 4, 2, 0, 0, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_DRAW}),
         {{0, 2, 0, 0}, {4, 2, 0, 0}}},
        {"fans never merge",
         {{false, 5, 0, 1, 0, 0, false, 0}, {false, 5, 3, 1, 0, 0, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_DRAW}),
         {{0, 1, 0, 0}, {3, 1, 0, 0}}},
        {"an indexed merge widens the vertex range",
         {{true, 3, 0, 2, 10, 4, false, 0}, {true, 3, 6, 1, 4, 3, false, 0}},
         {10, 11, 12, 10, 12, 13, 4, 5, 6},
         WithPrologue({OPCODE_DRAW_INDEXED}),
         {{0, 3, 4, 10}}},
        {"plain and indexed draws never merge",
         {{false, 3, 0, 1, 0, 0, false, 0}, {true, 3, 3, 1, 3, 3, false, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_DRAW_INDEXED}),
         {{0, 1, 0, 0}, {3, 1, 3, 3}}},
        {"a shader variable change flushes and sends the constants first",
         {{false, 3, 0, 1, 0, 0, false, 0}, {false, 3, 3, 1, 0, 0, true, 0}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_SHADER_CONSTANTS, OPCODE_DRAW}),
         {{0, 1, 0, 0}, {3, 1, 0, 0}}},
        {"a blend change splits and is recorded once",
         {{false, 3, 0, 1, 0, 0, false, 0}, {false, 3, 3, 1, 0, 0, false, 1}, {false, 3, 6, 1, 0, 0, false, 1}},
         {},
         WithPrologue({OPCODE_DRAW, OPCODE_SET_BLEND_MODE, OPCODE_DRAW}),
         {{0, 1, 0, 0}, {3, 2, 0, 0}}},
    };
    // A new RawScene per case gives a fresh renderer, so every case's opcodes start with the full
    // prologue.
    for (const Case& c : cases) {
        RawScene scene;
        ASSERT_EQ(scene.render.initResult, QN_OK);
        scene.Frame(c.draws, c.indices);
        const support::NullRender& render = scene.render;
        EXPECT_EQ(render.frameResult, QN_OK) << c.name;
        EXPECT_EQ(render.record.StateAndDrawOpcodes(), c.ops) << c.name;
        ASSERT_EQ(render.record.draws.size(), c.recorded.size()) << c.name;
        for (std::size_t i = 0; i < c.recorded.size(); ++i) {
            const support::NullDraw& d = render.record.draws[i];
            EXPECT_EQ(d.start, c.recorded[i].start) << c.name << " draw " << i;
            EXPECT_EQ(d.primitiveCount, c.recorded[i].count) << c.name << " draw " << i;
            // Vertex ranges are compared only for indexed draws.
            if (d.indexed) {
                EXPECT_EQ(d.lowestVertex, c.recorded[i].lowest) << c.name << " draw " << i;
                EXPECT_EQ(d.vertexCount, c.recorded[i].vertexCount) << c.name << " draw " << i;
            }
        }
        // Any error the null device recorded is listed in the failure message.
        EXPECT_TRUE(render.record.errors.empty()) << c.name << ": " << Join(render.record.errors);
    }
}

namespace {

class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        // The 64 x 32 target is created with the flag set to true, and the 16 x 16 picture with it
        // set to false. TearDown deletes both.
        ASSERT_EQ(render.CreateRenderTarget(64, 32, target, true), QN_OK);
        ASSERT_EQ(render.CreateRenderTarget(16, 16, picture, false), QN_OK);
    }
    void TearDown() override {
        // Every test in this fixture also requires the replay to have recorded no errors.
        EXPECT_TRUE(render.record.errors.empty()) << Join(render.record.errors);
        delete target;
        delete picture;
    }

    support::NullRender render;
    support::Painter painter{render};
    render::Image* target = nullptr;
    // This is the image passed to DrawImage in the tests below.
    render::Image* picture = nullptr;  // stands for any image with a texture
    const math::Color black{0.0f, 0.0f, 0.0f, 1.0f};
};

// Little-endian bytes of a hand-made command stream.
struct StreamBytes {
    std::vector<uint8_t> bytes;
    // U32 writes four bytes, lowest byte first: 0x0201 becomes 01 02 00 00.
    StreamBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    StreamBytes& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
};

}  // namespace

// Clearing a target records the switch to it before its clear. Going back to the screen records
// the back buffer before the second clear.
TEST_F(RenderFrameTest, ClearOnATargetRecordsTheTargetFirstAndTheScreenAfterwards) {
    render.RunFrame([&] {
        painter.SetTarget(target);
        EXPECT_EQ(QN_OK, painter.Clear(black));
        painter.SetTarget(nullptr);
        EXPECT_EQ(QN_OK, painter.Clear(black));
    });
    EXPECT_EQ(render.record.StateAndDrawOpcodes(),
              (Ops{OPCODE_SET_RENDER_TARGET, OPCODE_CLEAR, OPCODE_SET_BACK_BUFFER, OPCODE_CLEAR}));
    ASSERT_EQ(render.record.clears.size(), 2u);
    EXPECT_EQ(render.record.clears[0].target, target->GetTexture());
    // A null target in the clear record stands for the screen.
    EXPECT_EQ(render.record.clears[1].target, nullptr);
    EXPECT_EQ(render.record.clears[0].color.a, 1.0f);
}

// The scissor state is the same for both draws, but after the target change its enable and
// rectangle are recorded again.
TEST_F(RenderFrameTest, TargetChangeRecordsTheScissorAgainEvenWhenUnchanged) {
    painter.state.scissorEnabled = true;
    painter.state.scissorRect = math::Rect{10.0f, 20.0f, 30.0f, 40.0f};
    render.RunFrame([&] {
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
        painter.SetTarget(target);
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
    });
    EXPECT_EQ(render.record.StateAndDrawOpcodes(),
              (Ops{OPCODE_SET_SHADER_IMPL, OPCODE_SET_VERTEX_FORMAT, OPCODE_SET_VERTEX_BUFFER, OPCODE_SET_INDEX_BUFFER,
                   OPCODE_SET_BLEND_MODE, OPCODE_SCISSOR_ENABLE, OPCODE_SCISSOR_RECT, OPCODE_SHADER_CONSTANTS,
                   OPCODE_DRAW_INDEXED, OPCODE_SET_RENDER_TARGET, OPCODE_SCISSOR_ENABLE, OPCODE_SCISSOR_RECT,
                   OPCODE_SHADER_CONSTANTS, OPCODE_DRAW_INDEXED}));
    ASSERT_EQ(render.record.draws.size(), 2u);
    EXPECT_EQ(render.record.draws[1].target, target->GetTexture());
    EXPECT_TRUE(render.record.draws[1].scissorEnabled);
    EXPECT_EQ(render.record.draws[1].scissor, (std::array<int32_t, 4>{10, 20, 30, 40}));
    // A target 64 pixels wide gets 2 / 64 as its x scale.
    EXPECT_EQ(render.record.draws[1].projection.m[0], 2.0f / 64.0f) << "the target's own projection";
}

TEST_F(RenderFrameTest, ScissorReenabledAfterATargetChangeUsesTheNewTargetsScale) {
    // The same design rectangle on a target of scale 2, then on the screen:
    // the screen's first draw has scissor off, the next turns it on again.
    const math::Rect rect{10.0f, 20.0f, 30.0f, 40.0f};
    target->SetTargetScale(2.0f, 2.0f);
    render.RunFrame([&] {
        painter.SetTarget(target);
        painter.state.scissorEnabled = true;
        painter.state.scissorRect = rect;
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
        painter.SetTarget(nullptr);
        painter.state.scissorEnabled = false;
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
        painter.state.scissorEnabled = true;
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
    });
    ASSERT_EQ(render.record.draws.size(), 3u);
    // On the target of scale 2, the rectangle (10, 20, 30, 40) doubles to (20, 40, 60, 80).
    EXPECT_EQ(render.record.draws[0].scissor, (std::array<int32_t, 4>{20, 40, 60, 80}));
    EXPECT_FALSE(render.record.draws[1].scissorEnabled);
    EXPECT_TRUE(render.record.draws[2].scissorEnabled);
    // Once back on the screen, the same rectangle is sent unscaled when scissor is turned on
    // again.
    EXPECT_EQ(render.record.draws[2].scissor, (std::array<int32_t, 4>{10, 20, 30, 40}));
}

TEST_F(RenderFrameTest, ScissorRectangleIsConvertedWithTheTargetsScaleAndOffset) {
    target->SetTargetScale(2.0f, 0.5f);
    target->SetTargetOffset(3.0f, -1.0f);
    painter.SetTarget(target);
    painter.state.scissorEnabled = true;
    painter.state.scissorRect = math::Rect{10.5f, 20.0f, 30.0f, 41.0f};
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5)); });
    ASSERT_EQ(render.record.draws.size(), 1u);
    // The position is scaled and then offset: 10.5 × 2 + 3 = 24 and 20 × 0.5 − 1 = 9. The size is
    // only scaled: 30 × 2 = 60, and 41 × 0.5 = 20.5 ends as 20.
    EXPECT_EQ(render.record.draws[0].scissor, (std::array<int32_t, 4>{24, 9, 60, 20}));
}

TEST_F(RenderFrameTest, ReturnToAnEarlierBlendModeIsRecorded) {
    render.RunFrame([&] {
        // Every change of mode is recorded, including the return to mode 1. The repeated 1 adds no
        // blend command.
        for (uint32_t mode : {1u, 0u, 1u, 1u}) {
            painter.state.blendMode = mode;
            EXPECT_EQ(QN_OK, painter.DrawImage(picture, 0, 0));
        }
    });
    EXPECT_EQ(render.record.blendModes, (std::vector<uint32_t>{1, 0, 1}));
    ASSERT_EQ(render.record.draws.size(), 3u) << "each change splits; the repeat merges";
    EXPECT_EQ(render.record.draws[0].blendMode, 1u);
    EXPECT_EQ(render.record.draws[1].blendMode, 0u);
    EXPECT_EQ(render.record.draws[2].blendMode, 1u);
    // The last two images merge into one draw of 2 + 2 = 4 triangles.
    EXPECT_EQ(render.record.draws[2].primitiveCount, 4u);
}

TEST_F(RenderFrameTest, DepthWriteTravelsWithEveryEnabledDepthCommand) {
    struct Step {
        bool enabled;
        bool write;
    };
    // The expected count of 3 comes from these steps. Depth on is sent, then the write change
    // while depth is on, then depth off. Changing write while depth is off sends nothing.
    const Step steps[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    render.RunFrame([&] {
        for (const Step& s : steps) {
            painter.state.depthEnabled = s.enabled;
            painter.state.depthWrite = s.write;
            EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
        }
    });
    // The replay succeeds only if each depth command's operands were read exactly as they were
    // written.
    EXPECT_EQ(render.frameResult, QN_OK) << "the replay read exactly what was written";
    EXPECT_EQ(render.record.Count(OPCODE_DEPTH), 3) << "a write change while depth is off is not sent";
    ASSERT_EQ(render.record.draws.size(), 3u);
    EXPECT_TRUE(render.record.draws[0].depthEnabled);
    EXPECT_FALSE(render.record.draws[0].depthWrite);
    EXPECT_TRUE(render.record.draws[1].depthWrite);
    // The fourth rect sends no depth command and merges into the third draw, which is why there
    // are 3 draws.
    EXPECT_FALSE(render.record.draws[2].depthEnabled);
}

TEST_F(RenderFrameTest, ReplayOfHandMadeStreams) {
    struct Case {
        const char* name;
        StreamBytes stream;
        QNResultEnum result;
        Ops ops;
    };
    // The cases show the operand rules. Blend mode takes a 4-byte operand, so 2 bytes is cut short
    // and records nothing. Depth takes a byte of on or off, plus a write byte only when on. A
    // stream that lacks OPCODE_END still records the commands before the end of the data, then
    // fails.
    const Case cases[] = {
        {"reserved and unknown opcodes are skipped without operands",
         StreamBytes().U32(15).U32(99).U32(OPCODE_SET_BLEND_MODE).U32(2).U32(render::OPCODE_END),
         QN_OK,
         {OPCODE_SET_BLEND_MODE}},
        {"a truncated operand ends the replay", StreamBytes().U32(OPCODE_SET_BLEND_MODE).U8(2).U8(0), QN_FAIL, {}},
        {"a stream without its end fails",
         StreamBytes().U32(OPCODE_SET_BLEND_MODE).U32(1),
         QN_FAIL,
         {OPCODE_SET_BLEND_MODE}},
        {"depth on carries its write byte",
         StreamBytes().U32(OPCODE_DEPTH).U8(1).U8(0).U32(OPCODE_SET_BLEND_MODE).U32(1).U32(render::OPCODE_END),
         QN_OK,
         {OPCODE_DEPTH, OPCODE_SET_BLEND_MODE}},
        {"depth off has none",
         StreamBytes().U32(OPCODE_DEPTH).U8(0).U32(OPCODE_SET_BLEND_MODE).U32(1).U32(render::OPCODE_END),
         QN_OK,
         {OPCODE_DEPTH, OPCODE_SET_BLEND_MODE}},
        {"only the end performs nothing", StreamBytes().U32(render::OPCODE_END), QN_OK, {}},
    };
    for (const Case& c : cases) {
        // The record is reset per case, so each case's opcodes are compared alone.
        render.record = support::NullRecord();
        base::MemoryStream stream(c.stream.bytes.data(), static_cast<uint32_t>(c.stream.bytes.size()));
        EXPECT_EQ(render.ReplayCommands(stream), c.result) << c.name;
        EXPECT_EQ(render.record.opcodes, c.ops) << c.name;
    }
}

TEST_F(RenderFrameTest, FailedReplayIsRewoundAndNotReplayedAgain) {
    // The null device is made to fail on clear, so the frame's replay fails.
    render.failOpcode = OPCODE_CLEAR;
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.Clear(black)); });
    EXPECT_EQ(render.frameResult, QN_FAIL);
    // After the failure the command buffer is back at position 0.
    EXPECT_EQ(render.GetCommandBuffer().GetPosition(), 0u);

    render.failOpcode = render::OPCODE_END;
    render.RunFrame(nullptr);
    EXPECT_EQ(render.frameResult, QN_OK);
    // The second frame records only its own begin, end and present, with no clear left over from
    // the failed frame.
    EXPECT_EQ(render.record.opcodes,
              (Ops{render::OPCODE_BEGIN_SCENE, render::OPCODE_END_SCENE, render::OPCODE_PRESENT}));
}

TEST_F(RenderFrameTest, FrameRefusedByTheDeviceIsDroppedAndAnEmptyFrameDoesNothing) {
    ASSERT_EQ(render.BeginScene(), QN_OK);
    EXPECT_EQ(QN_OK, painter.Clear(black));
    ASSERT_EQ(render.EndScene(), QN_OK);
    // CheckDevice is called while the device is not ready. The expectations below show that the
    // frame already recorded is dropped.
    render.deviceReady = false;
    EXPECT_FALSE(render.CheckDevice());
    render.deviceReady = true;
    EXPECT_TRUE(render.CheckDevice());
    // With the frame dropped, ExecuteCommands replays nothing and still reports success.
    EXPECT_EQ(render.ExecuteCommands(), QN_OK);
    EXPECT_TRUE(render.record.opcodes.empty());
}

TEST_F(RenderFrameTest, ShaderConstantsCarryReferencesReadAtReplay) {
    math::Matrix4 projection;
    painter.projection = &projection;
    ASSERT_EQ(render.BeginScene(), QN_OK);
    ASSERT_EQ(painter.DrawRect(0, 0, 5, 5), QN_OK);
    ASSERT_EQ(render.EndScene(), QN_OK);
    // The stream holds a reference to the matrix, so a change made after recording shows up in the
    // replayed draw.
    projection.m[0] = 42.0f;  // after recording, before the replay
    ASSERT_EQ(render.ExecuteCommands(), QN_OK);
    ASSERT_EQ(render.record.draws.size(), 1u);
    EXPECT_TRUE(render.record.draws[0].hasProjection);
    EXPECT_EQ(render.record.draws[0].projection.m[0], 42.0f);
}

TEST_F(RenderFrameTest, AFrameThatDrawsWhatTheLastOneDrewIsNeitherReplayedNorPresented) {
    // The scene: a clear, a sprite of the picture at (x, 10) in the
    // painter's colour, a rectangle, all under a projection of our own.
    struct Scene {
        float x = 10.0f;
        uint32_t diffuse = 0xFFFFFFFFu;
    };
    struct Case {
        const char* name;
        // Between the settled frames and the one looked at.
        std::function<void(Scene&, math::Matrix4&)> change;
        // This says whether the frame after the change must be replayed and presented.
        bool replayed;
    };
    const Case cases[] = {
        {"the same frame again", [](Scene&, math::Matrix4&) {}, false},
        {"the sprite moved a pixel", [](Scene& s, math::Matrix4&) { s.x += 1.0f; }, true},
        {"the sprite fades", [](Scene& s, math::Matrix4&) { s.diffuse = 0x80FFFFFFu; }, true},
        {"the projection changed where the stream points", [](Scene&, math::Matrix4& m) { m.m[12] = 0.5f; }, true},
        {"the texture was made again at the same address",
         [this](Scene&, math::Matrix4&) { ASSERT_EQ(picture->GetTexture()->CreateRenderTarget(16, 16), QN_OK); }, true},
        {"another texture was made and freed",
         [this](Scene&, math::Matrix4&) {
             render::Image* other = nullptr;
             ASSERT_EQ(render.CreateRenderTarget(8, 8, other, false), QN_OK);
             delete other;
         },
         true},
        {"a full frame was asked for (expose, resize)", [this](Scene&, math::Matrix4&) { render.ForceFullFrame(); },
         true},
        {"the device refused a frame in between",
         [this](Scene&, math::Matrix4&) {
             render.deviceReady = false;
             EXPECT_FALSE(render.CheckDevice());
             render.deviceReady = true;
         },
         true},
        {"a device reset", [this](Scene&, math::Matrix4&) { EXPECT_EQ(render.EmulateDeviceReset(), QN_OK); }, true},
        {"the skip turned off", [this](Scene&, math::Matrix4&) { render.SetSkipUnchangedFrames(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping is turned on again for each case because the last case turns it off.
        render.SetSkipUnchangedFrames(true);
        Scene scene;
        math::Matrix4 projection = render.GetProjection();
        painter.projection = &projection;
        auto frame = [&] {
            render.RunFrame([&] {
                EXPECT_EQ(QN_OK, painter.Clear(black));
                painter.diffuse = scene.diffuse;
                EXPECT_EQ(QN_OK, painter.DrawImage(picture, scene.x, 10.0f));
                EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 5, 5));
            });
            EXPECT_EQ(render.frameResult, QN_OK);
            // The frame counts as presented when its record holds exactly one present.
            return render.record.Count(render::OPCODE_PRESENT) == 1;
        };
        // The first frames set the device's state up; then it settles.
        EXPECT_TRUE(frame());
        // Three more identical frames let the device's state settle before the skip is checked.
        for (int i = 0; i < 3; ++i) frame();
        const uint64_t skipped = render.GetSkippedFrameCount();
        EXPECT_FALSE(frame()) << "settled";
        // The skipped frame adds exactly one to the counter.
        EXPECT_EQ(render.GetSkippedFrameCount(), skipped + 1);

        c.change(scene, projection);
        EXPECT_EQ(frame(), c.replayed);
        if (c.replayed) {
            EXPECT_FALSE(render.record.draws.empty());
        }
    }
}

TEST(CommandBuffer, GrowsByHalfItsSizeAndPointersKeepEveryBit) {
    render::CommandBuffer buffer;
    ASSERT_TRUE(render::WriteOperand<uint32_t>(buffer, 7));
    // Growing from empty, 4 bytes are needed. Half of nothing is too small, so the size becomes 4
    // + 1024 = 1028.
    EXPECT_EQ(buffer.GetSize(), 1028u);
    std::vector<uint8_t> block(1100, 1);
    ASSERT_EQ(buffer.Write(block.data(), 1024), 1024u);  // exactly fills it
    EXPECT_EQ(buffer.GetSize(), 1028u);
    ASSERT_TRUE(render::WriteOperand<uint8_t>(buffer, 1));
    // The extra byte needs 1029, so the buffer grows by half: 1.5 × 1028 = 1542.
    EXPECT_EQ(buffer.GetSize(), 1542u);
    ASSERT_EQ(buffer.Write(block.data(), 1100), 1100u);  // 2129 needed, 1.5 x 1542 = 2313
    EXPECT_EQ(buffer.GetSize(), 2313u);
    std::vector<uint8_t> large(2000, 2);
    ASSERT_EQ(buffer.Write(large.data(), 2000), 2000u);  // 4129 needed, 1.5 x 2313 = 3469
    // When half again is still too small, the size is the need plus 1024.
    EXPECT_EQ(buffer.GetSize(), 4129u + 1024u);

    // The pointer has high bits set, so a round trip that dropped any of the upper 32 bits would
    // come back different.
    auto* high = reinterpret_cast<render::Texture*>(static_cast<uintptr_t>(0xFFFF800012345678ull));
    buffer.Seek(0, 0);
    ASSERT_TRUE(render::WritePointer(buffer, high));
    buffer.Seek(0, 0);
    render::Texture* back = nullptr;
    ASSERT_TRUE(render::ReadPointer(buffer, back));
    EXPECT_EQ(back, high);
    // A pointer takes 8 bytes in the stream.
    EXPECT_EQ(buffer.GetPosition(), 8u);
}

TEST(RenderProjection, MapsDesignPixelsToClipSpace) {
    support::NullRender render(1024, 768);
    math::Vector3 corner{1024.0f, 768.0f, 0.0f}, origin{0.0f, 0.0f, 0.0f};
    render.GetProjection().TransformInPlace(corner);
    render.GetProjection().TransformInPlace(origin);
    EXPECT_FLOAT_EQ(origin.x, -1.0f);
    // The y axis flips: design y 0 maps to clip 1, and y 768 maps to clip −1.
    EXPECT_FLOAT_EQ(origin.y, 1.0f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    math::Matrix4 m;
    // A projection with 0 as its first size argument is refused.
    EXPECT_EQ(render.MakeProjection(0.0f, 10.0f, false, m), QN_FAIL);
}
