/*
 * Drives a null renderer through a painter to check how the textured shader batches image draws,
 * when it sends its constants, and how it reacts to destroyed textures, destroyed render targets
 * and a device reset. Each test runs frames with RunFrame and then reads render.record, which
 * holds the draws and commands of the last frame only. State carries from one frame to the next
 * within a test, so the order of frames matters: a frame is expected to send only what changed
 * since the previous one. SetUp makes three 8x8 render targets, and TearDown requires that no
 * errors were recorded.
 */
#include "Core/Render/Shader.h"

#include <gtest/gtest.h>

#include "Core/Render/Image.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "support/NullRender.h"
#include "support/Painter.h"

namespace {

using Names = std::vector<std::string>;

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(render.initResult, QN_OK);
        // CreateRenderTarget fills the pointer through its reference, so each slot of images ends
        // up holding its own target.
        for (render::Image*& image : images) ASSERT_EQ(render.CreateRenderTarget(8, 8, image, false), QN_OK);
    }
    void TearDown() override {
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when errors is non-empty.
        EXPECT_TRUE(render.record.errors.empty()) << render.record.errors.front();
        // A test may leave a slot null after deleting its image, and deleting null does nothing.
        for (render::Image* image : images) delete image;
    }

    // The variables of each shader-constants command of the last frame.
    std::vector<Names> Constants() const {
        std::vector<Names> out;
        for (const support::NullConstants& c : render.record.constants) out.push_back(c.variables);
        return out;
    }

    support::NullRender render;
    support::Painter painter{render};
    // These start as null so that TearDown can delete all three even if SetUp stopped partway.
    render::Image* images[3] = {};
};

}  // namespace

TEST_F(ShaderTest, ImagesOfOneTextureBatchAndATextureChangeIsSentOnce) {
    struct Case {
        std::vector<int> textures;  // image per draw, contiguous geometry
        int draws;
        int constants;
    };
    // A texture change splits the batch and resends the sampler, so draws equal constants in every
    // case; for example, {0, 1, 0} changes texture twice after the first draw, giving 3 draws and
    // 3 constants commands.
    const Case cases[] = {
        {{0, 0, 0, 0}, 1, 1},
        {{0, 0, 1, 1}, 2, 2},
        {{0, 1, 0}, 3, 3},
        {{2}, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a sampler without a texture.
        render.GetShaderTexturedMult()->SetTexture(nullptr);
        render.RunFrame([&] {
            for (std::size_t i = 0; i < c.textures.size(); ++i)
                EXPECT_EQ(QN_OK, painter.DrawImage(images[c.textures[i]], static_cast<float>(10 * i), 0));
        });
        // On failure, the number of images drawn is printed beside the count.
        ASSERT_EQ(static_cast<int>(render.record.draws.size()), c.draws) << c.textures.size();
        EXPECT_EQ(render.record.Count(render::OPCODE_SHADER_CONSTANTS), c.constants);
        // Every quad arrives with its texture, as two triangles.
        std::size_t quad = 0;
        for (const support::NullDraw& draw : render.record.draws) {
            // Two triangles make one quad, so quad advances once per pair and indexes the case's
            // image for that quad.
            for (std::size_t t = 0; t < draw.Triangles().size(); t += 2, ++quad)
                EXPECT_EQ(draw.texture, images[c.textures[quad]]->GetTexture()) << "quad " << quad;
        }
        // This checks that the draws together carry exactly one quad per image drawn.
        EXPECT_EQ(quad, c.textures.size());
    }
}

// Expects one 8x8 image drawn at (100, 50) to arrive as one draw of two triangles, with the
// textured shader, alpha blending and a projection.
TEST_F(ShaderTest, ImageQuadArrivesInDesignSpaceWithItsUVs) {
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 100, 50)); });
    ASSERT_EQ(render.record.draws.size(), 1u);
    const auto triangles = render.record.draws[0].Triangles();
    ASSERT_EQ(triangles.size(), 2u);
    const math::Rect bounds = render.record.draws[0].Bounds();
    // The bounds sit half a pixel up and left of the draw position: 100 becomes 99.5 and 50
    // becomes 49.5.
    EXPECT_FLOAT_EQ(bounds.x, 99.5f);
    EXPECT_FLOAT_EQ(bounds.y, 49.5f);
    EXPECT_FLOAT_EQ(bounds.width, 8.0f);
    EXPECT_FLOAT_EQ(bounds.height, 8.0f);
    EXPECT_FLOAT_EQ(triangles[0][2].u, 1.0f);
    EXPECT_FLOAT_EQ(triangles[0][2].v, 1.0f);
    EXPECT_EQ(render.record.draws[0].shader, render.GetShaderTexturedMult()->GetImpl());
    EXPECT_EQ(render.record.draws[0].blendMode, render::BLEND_ALPHA);
    EXPECT_TRUE(render.record.draws[0].hasProjection);
}

// Within the frame, the first image sends the projection and the sampler, and the rectangle
// switches to the geometry shader, which sends only the projection. Switching back resends both
// even though the texture is unchanged, and the fourth draw joins the third's batch, giving three
// draws.
TEST_F(ShaderTest, VariablesAreResentAfterAShaderSwitchAndAfterAReset) {
    render.RunFrame([&] {
        EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0));
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 4, 4));  // the geometry shader takes over
        EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0));
        EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 8, 0));
    });
    EXPECT_EQ(Constants(), (std::vector<Names>{{"Proj", "TextureSampler"}, {"Proj"}, {"Proj", "TextureSampler"}}))
        << "the same texture after the switch is sent again, with the projection";
    EXPECT_EQ(render.record.draws.size(), 3u);

    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0)); });
    EXPECT_TRUE(Constants().empty()) << "nothing changed since the last frame";

    // After the reset, nothing sent before counts as known: both variables and both shader
    // switches are sent again.
    ASSERT_EQ(render.EmulateDeviceReset(), QN_OK);
    render.RunFrame([&] {
        EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0));
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 4, 4));
    });
    EXPECT_EQ(Constants(), (std::vector<Names>{{"Proj", "TextureSampler"}, {"Proj"}}));
    EXPECT_EQ(render.record.Count(render::OPCODE_SET_SHADER_IMPL), 2);
    ASSERT_EQ(render.record.draws.size(), 2u);
    EXPECT_EQ(render.record.draws[0].texture, images[0]->GetTexture());
}

// ClearDirty sets a clean baseline, so only the second, repeated set of values could mark the
// shader dirty. The test expects equal values to leave it clean and a different texture to make it
// dirty.
TEST_F(ShaderTest, SettingTheSameTextureOrProjectionLeavesTheShaderClean) {
    render::ShaderTextured* shader = render.GetShaderTexturedMult().Get();
    shader->SetTexture(images[1]);
    shader->SetProjection(&render.GetProjection());
    shader->GetImpl()->ClearDirty();
    shader->SetTexture(images[1]);
    shader->SetProjection(&render.GetProjection());
    EXPECT_FALSE(shader->GetImpl()->IsDirty());
    shader->SetTexture(images[2]);
    EXPECT_TRUE(shader->GetImpl()->IsDirty());
}

// Deleting the image is expected to clear the shader's texture value and mark it dirty, so the
// next draw resends the sampler.
TEST_F(ShaderTest, DestroyedTextureIsForgottenByShadersAndTheRecordedState) {
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0)); });
    render::ShaderTextured* shader = render.GetShaderTexturedMult().Get();
    ASSERT_EQ(shader->GetTextureVariable()->GetValue(), images[0]->GetTexture());

    delete images[0];
    images[0] = nullptr;
    EXPECT_EQ(shader->GetTextureVariable()->GetValue(), nullptr);
    EXPECT_TRUE(shader->GetImpl()->IsDirty());

    // A new texture (perhaps at the old address) is sent, never taken for the
    // old one.
    ASSERT_EQ(render.CreateRenderTarget(8, 8, images[0], false), QN_OK);
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawImage(images[0], 0, 0)); });
    ASSERT_EQ(render.record.draws.size(), 1u);
    EXPECT_EQ(render.record.draws[0].texture, images[0]->GetTexture());
    EXPECT_EQ(Constants(), (std::vector<Names>{{"Proj", "TextureSampler"}}));
}

// Deleting the target is expected to clear it both from the stream and from the last recorded
// state. The next frame must therefore record one switch back to the back buffer instead of
// assuming the stale target.
TEST_F(ShaderTest, DestroyedRenderTargetIsRecordedAgainBeforeTheNextDraw) {
    render::Image* target = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(32, 32, target, true), QN_OK);
    render.RunFrame([&] {
        painter.SetTarget(target);
        EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 4, 4));
    });
    EXPECT_EQ(render.GetTargetInStream(), target->GetTexture());
    delete target;
    EXPECT_EQ(render.GetTargetInStream(), nullptr);
    EXPECT_EQ(render.GetLastRecordedState().target, nullptr);

    painter.SetTarget(nullptr);
    render.RunFrame([&] { EXPECT_EQ(QN_OK, painter.DrawRect(0, 0, 4, 4)); });
    EXPECT_EQ(render.record.Count(render::OPCODE_SET_BACK_BUFFER), 1);
}

// The implementation offers only "Proj", so binding reports QN_FAIL yet keeps the projection
// variable. The draw still goes through, with no texture, and the frame still succeeds.
TEST_F(ShaderTest, MissingVariableFailsBindingAndDrawingStillWorks) {
    auto* impl = new support::NullShaderImpl(&render, "custom", {"Proj"});
    render::ShaderTextured shader(impl, &render);
    EXPECT_EQ(shader.BindVariables(), QN_FAIL);
    EXPECT_NE(shader.GetProjectionVariable(), nullptr);
    EXPECT_EQ(shader.GetTextureVariable(), nullptr);
    painter.shader = &shader;
    render.RunFrame([&] { EXPECT_EQ(painter.DrawImage(images[0], 0, 0), QN_OK); });
    ASSERT_EQ(render.record.draws.size(), 1u);
    EXPECT_EQ(render.record.draws[0].texture, nullptr);
    EXPECT_EQ(render.frameResult, QN_OK);
    // The local shader dies when the test body ends, before TearDown. Pointing the painter back at
    // the renderer's shader keeps it from holding a dangling pointer.
    painter.shader = render.GetShaderTexturedMult().Get();
}
