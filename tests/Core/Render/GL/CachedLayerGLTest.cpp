// A group of still layers drawn once into a target and shown as one quad:
// the same pixels as drawing the layers one by one, and the group is not
// drawn again until it is invalidated.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/PixelGrid.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "RenderGLFixture.h"
#include "support/CaseName.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

using gltest::Hex;
using gltest::Near;

constexpr uint32_t kClear = 0xFF000000u;
constexpr uint32_t kBack = 0xFF3060A0u;
constexpr uint32_t kHalfYellow = 0x80F0D020u;

class CachedLayerGLTest : public gltest::RenderGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start());
        back = MakeImage(40, 30, std::vector<uint32_t>(40 * 30, kBack));
        spot = MakeImage(10, 10, std::vector<uint32_t>(10 * 10, kHalfYellow));
        backLayer.SetImage(back.get(), false);
        backLayer.SetPosition(math::Vector3{6, 4, 0});
        spotLayer.SetImage(spot.get(), false);
        spotLayer.SetPosition(math::Vector3{20, 12, 0});
    }

    std::vector<uint32_t> DrawFrame(layer::Layer* root) {
        Frame(kClear, [&] {
            render::Graphics screen(&render);
            EXPECT_EQ(root->Draw(&screen), QN_OK);
        });
        return Read(0, 0, kWidth, kHeight);
    }

    // The back and the spot as files in the folder, for groups whose
    // pictures go and are read again.
    static void WritePictureFiles(const std::string& folder) {
        auto file = [](int width, int height, uint32_t argb) {
            return support::DdsBytes(
                static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, support::DdsFormat{},
                support::Words(std::vector<uint32_t>(static_cast<std::size_t>(width * height), argb)));
        };
        support::WriteFileBytes(folder + "back.dds", file(40, 30, kBack));
        support::WriteFileBytes(folder + "spot.dds", file(10, 10, kHalfYellow));
    }

    std::unique_ptr<render::Image> LoadImage(const wchar_t* name) {
        render::Image* image = nullptr;
        EXPECT_EQ(render.CreateImage(name, nullptr, image, nullptr), QN_OK);
        return std::unique_ptr<render::Image>(image);
    }

    std::unique_ptr<render::Image> back;
    std::unique_ptr<render::Image> spot;
    layer::ImageLayer backLayer;
    layer::ImageLayer spotLayer;
};

TEST_F(CachedLayerGLTest, ShowsWhatItsLayersDrawAndKeepsItUntilInvalidated) {
    layer::Layer plain;
    plain.AddChild(&backLayer);
    plain.AddChild(&spotLayer);
    const std::vector<uint32_t> direct = DrawFrame(&plain);
    // The blend over the back shows, so both layers were drawn.
    ASSERT_FALSE(Near(direct[15 * kWidth + 25], kBack, 8)) << Hex(direct[15 * kWidth + 25]);

    layer::Layer root;
    layer::CachedLayer still(true);
    root.AddChild(&still);
    still.AddChild(&backLayer);
    still.AddChild(&spotLayer);
    const std::vector<uint32_t> cached = DrawFrame(&root);
    SaveLook("cached_layer");
    ASSERT_NE(still.GetTarget(), nullptr);
    // The target covers the layers' box only.
    EXPECT_EQ(still.GetTarget()->GetWidth(), 40);
    EXPECT_EQ(still.GetTarget()->GetHeight(), 30);
    for (int i = 0; i < kWidth * kHeight; ++i)
        ASSERT_TRUE(Near(cached[i], direct[i], 2))
            << i % kWidth << "," << i / kWidth << " cached " << Hex(cached[i]) << " direct " << Hex(direct[i]);

    // A change under the group shows only once the group is drawn again.
    spotLayer.SetVisible(false);
    EXPECT_EQ(DrawFrame(&root), cached);
    still.Invalidate();
    const std::vector<uint32_t> redrawn = DrawFrame(&root);
    EXPECT_TRUE(Near(redrawn[15 * kWidth + 25], kBack, 2)) << Hex(redrawn[15 * kWidth + 25]);
    EXPECT_TRUE(Near(redrawn[2 * kWidth + 2], kClear, 2)) << Hex(redrawn[2 * kWidth + 2]);

    // Moved with its parent, the picture is drawn again where the layers now
    // stand: the back's left edge goes from x 6 to x 16.
    root.SetPosition(math::Vector3{10, 0, 0});
    const std::vector<uint32_t> moved = DrawFrame(&root);
    for (const auto& [x, expected] :
         {std::pair{15, kClear}, std::pair{16, kBack}, std::pair{55, kBack}, std::pair{56, kClear}})
        EXPECT_TRUE(Near(moved[10 * kWidth + x], expected, 2)) << x << ": " << Hex(moved[10 * kWidth + x]);
}

// A group that is not opaque: its translucent pixels blend over the screen
// as the layers' own would, at the group's full opacity and below it (where
// each layer takes its own, so that two translucent spots, one over the
// other, blend as two, not as one picture faded). A spot that adds to what
// lies below it adds to the back, not to the picture's clear pixels; and a
// group turned or scaled after its picture was drawn, or drawn first so,
// shows its layers where they now lie. 1-pixel stripes show a picture
// filtered or scaled once more than the layers would be: a group scaled or
// turned by less than a picture's tolerance, then straight again, and a
// group and its layer each half a pixel off, together on whole pixels. A
// group has no content: its colour and tint reach none of its layers.
TEST_F(CachedLayerGLTest, ATranslucentGroupBlendsAsItsLayersWould) {
    auto cyan = MakeImage(10, 10, std::vector<uint32_t>(10 * 10, 0x9020C0E0u));
    layer::ImageLayer cyanLayer;
    cyanLayer.SetImage(cyan.get(), false);
    cyanLayer.SetPosition(math::Vector3{25, 16, 0});
    // Light columns between clear ones, larger than the frame.
    std::vector<uint32_t> stripeTexels;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) stripeTexels.push_back(x % 2 ? 0x00000000u : 0xFFF0E8D0u);
    auto stripes = MakeImage(200, 150, stripeTexels);
    layer::ImageLayer stripesLayer;
    stripesLayer.SetImage(stripes.get(), false);
    // The group's scale, turn (radians, about its origin) and place (x and
    // y) when its picture is first drawn, and when it is compared.
    struct Pose {
        float scale;
        float turn;
        float at = 0.0f;
    };
    constexpr Pose kStraight{1.0f, 0.0f};
    // Less than the 1/1024 a picture takes for no scale or turn at all.
    constexpr float kSlight = 0.0009f;
    const math::Color kPlum{0.6f, 0.2f, 0.8f, 1.0f};
    const struct {
        const char* name;
        float opacity;
        bool overlap;
        // The top spot adds to what lies below it.
        bool additive;
        Pose first;
        Pose now;
        // The stripes at (x, x) instead of the spots.
        bool striped = false;
        float stripesAt = 0.0f;
        math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        bool tint = false;
    } cases[] = {
        {"one spot", 1.0f, false, false, kStraight, kStraight},
        {"one spot at half opacity", 0.5f, false, false, kStraight, kStraight},
        {"two spots, one over the other", 1.0f, true, false, kStraight, kStraight},
        {"two spots at half opacity", 0.5f, true, false, kStraight, kStraight},
        {"two spots at a tenth", 0.1f, true, false, kStraight, kStraight},
        {"an additive spot over the back", 1.0f, false, true, kStraight, kStraight},
        {"an additive spot over another", 1.0f, true, true, kStraight, kStraight},
        {"scaled after its picture was drawn", 1.0f, true, false, kStraight, {1.5f, 0.0f}},
        {"drawn turned, then straight", 1.0f, true, false, {1.0f, 0.4f}, kStraight},
        {"drawn at half size, then turned", 1.0f, true, false, {0.5f, 0.0f}, {1.0f, 0.3f}},
        {"stripes scaled slightly, then straight", 1.0f, false, false, {1.0f + kSlight, 0.0f}, kStraight, true, 2.0f},
        {"stripes turned slightly, then straight", 1.0f, false, false, {1.0f, kSlight}, kStraight, true, 2.0f},
        {"stripes half a pixel off in a group half a pixel off",
         1.0f,
         false,
         false,
         {1.0f, 0.0f, 0.5f},
         {1.0f, 0.0f, 0.5f},
         true,
         9.5f},
        {"a coloured group", 1.0f, true, false, kStraight, kStraight, false, 0.0f, kPlum},
        {"a group in the tint mode", 1.0f, true, false, kStraight, kStraight, false, 0.0f, kPlum, true}};
    // Over the back, so that what the spots leave of it shows.
    auto over = [&](layer::Layer* group) {
        layer::Layer root;
        root.AddChild(&backLayer);
        root.AddChild(group);
        std::vector<uint32_t> frame = DrawFrame(&root);
        root.RemoveChild(&backLayer);
        root.RemoveChild(group);
        return frame;
    };
    auto pose = [](layer::Layer& group, const Pose& p) {
        group.SetScale(math::Vector3{p.scale, p.scale, 1.0f});
        group.SetRotation(p.turn);
        group.SetPosition(math::Vector3{p.at, p.at, 0.0f});
    };
    layer::Layer nothing;
    const std::vector<uint32_t> backAlone = over(&nothing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<layer::ImageLayer*> layers = {&spotLayer};
        if (c.striped) {
            layers = {&stripesLayer};
            stripesLayer.SetPosition(math::Vector3{c.stripesAt, c.stripesAt, 0.0f});
        } else if (c.overlap) {
            layers.push_back(&cyanLayer);
        }
        layers.back()->SetAdditive(c.additive);
        // The layers drawn one by one in a plain group of the same look.
        auto drawnPlainly = [&](const Pose& p, float opacity) {
            layer::Layer plain;
            for (layer::ImageLayer* child : layers) plain.AddChild(child);
            plain.SetOpacity(opacity);
            plain.SetColor(c.color);
            plain.SetTintMode(c.tint);
            plain.SetTintAmount(0.7f);
            pose(plain, p);
            const std::vector<uint32_t> frame = over(&plain);
            for (layer::ImageLayer* child : layers) plain.RemoveChild(child);
            return frame;
        };
        const std::vector<uint32_t> directFirst = drawnPlainly(c.first, 1.0f);
        const std::vector<uint32_t> direct = drawnPlainly(c.now, c.opacity);
        ASSERT_FALSE(gltest::FramesNear(direct, backAlone, kWidth, 2)) << "the layers show";

        layer::CachedLayer still(false);
        for (layer::ImageLayer* child : layers) still.AddChild(child);
        still.SetColor(c.color);
        still.SetTintMode(c.tint);
        still.SetTintAmount(0.7f);
        pose(still, c.first);
        EXPECT_TRUE(gltest::FramesNear(over(&still), directFirst, kWidth, 2)) << "as first drawn";
        still.SetOpacity(c.opacity);
        pose(still, c.now);
        EXPECT_TRUE(gltest::FramesNear(over(&still), direct, kWidth, 2));
        SaveLook(std::string("cached_layer_translucent_") + support::CaseName(c.name));
        for (layer::ImageLayer* child : layers) still.RemoveChild(child);
        layers.back()->SetAdditive(false);
    }
}

// A group drawn once lets the device drop the pixels of the pictures that
// only it holds once its picture is on the screen, and decodes them again
// from their files before it is drawn again or when another holder asks for
// one.
TEST_F(CachedLayerGLTest, AGroupDrawnOnceLetsGoOfThePixelsOnlyItHoldsAndReadsThemAgainWhenNeeded) {
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    WritePictureFiles(folder.Path());
    std::unique_ptr<render::Image> ownBack = LoadImage(L"back");
    std::unique_ptr<render::Image> ownSpot = LoadImage(L"spot");
    std::unique_ptr<render::Image> spotElsewhere = LoadImage(L"spot");
    ASSERT_TRUE(ownBack && ownSpot && spotElsewhere);
    backLayer.SetImage(ownBack.get(), false);
    spotLayer.SetImage(ownSpot.get(), false);
    const render::Texture* backTexture = ownBack->GetTexture();
    const render::Texture* spotTexture = ownSpot->GetTexture();

    layer::Layer root;
    layer::CachedLayer still(true);
    still.ReleasePicturesOnceDrawn();
    root.AddChild(&still);
    still.AddChild(&backLayer);
    still.AddChild(&spotLayer);
    const std::vector<uint32_t> first = DrawFrame(&root);
    EXPECT_TRUE(backTexture->HasPixels()) << "kept until the frame that draws the group has been replayed";
    // As a draw with it would leave them: a shader that takes it for set
    // would not set it again once it is read again.
    render.GetShaderTexturedMult()->SetTexture(ownBack.get());
    render.GetShaderTexturedTint()->SetTexture(ownBack.get());
    EXPECT_EQ(DrawFrame(&root), first);
    EXPECT_FALSE(backTexture->HasPixels());
    EXPECT_TRUE(spotTexture->HasPixels()) << "another holder draws it";
    for (render::Texture* sampled : {render.GetShaderTexturedMult()->GetTextureVariable()->GetValue(),
                                     render.GetShaderTexturedTint()->GetTextureVariable()->GetValue()})
        EXPECT_NE(sampled, backTexture) << "a shader still takes the texture for the one that was";
    EXPECT_EQ(DrawFrame(&root), first);

    still.Invalidate();
    EXPECT_EQ(DrawFrame(&root), first) << "drawn again from the pictures read again";
    EXPECT_TRUE(backTexture->HasPixels());
    EXPECT_EQ(DrawFrame(&root), first);
    ASSERT_FALSE(backTexture->HasPixels());
    std::unique_ptr<render::Image> backElsewhere = LoadImage(L"back");
    ASSERT_TRUE(backElsewhere);
    EXPECT_EQ(backElsewhere->GetTexture(), backTexture);
    EXPECT_TRUE(backTexture->HasPixels()) << "a new holder gets the pixels back";
    EXPECT_TRUE(ownBack->HitTest(1, 1)) << "the hit mask stays through it all";

    backLayer.SetImage(back.get(), false);
    spotLayer.SetImage(spot.get(), false);
}

// Built child by child, a group draws each child into its picture as it is
// added and lets the device drop that child's pixels at once, so it never
// holds two children's pixels; its first frame then shows the picture as a
// group drawn at its first frame would, without reading anything again.
// Inside a frame it leaves the picture to its next draw.
TEST_F(CachedLayerGLTest, AGroupBuiltChildByChildHoldsOneChildsPixelsAtATime) {
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    WritePictureFiles(folder.Path());

    // The same layers drawn at a group's first frame.
    layer::Layer reference;
    layer::CachedLayer referenceStill(true);
    reference.AddChild(&referenceStill);
    referenceStill.AddChild(&backLayer);
    referenceStill.AddChild(&spotLayer);
    const std::vector<uint32_t> expected = DrawFrame(&reference);
    referenceStill.RemoveChild(&backLayer);
    referenceStill.RemoveChild(&spotLayer);

    std::unique_ptr<render::Image> ownBack = LoadImage(L"back");
    std::unique_ptr<render::Image> ownSpot = LoadImage(L"spot");
    ASSERT_TRUE(ownBack && ownSpot);
    backLayer.SetImage(ownBack.get(), false);
    spotLayer.SetImage(ownSpot.get(), false);
    const render::Texture* backTexture = ownBack->GetTexture();
    const render::Texture* spotTexture = ownSpot->GetTexture();

    layer::Layer root;
    layer::CachedLayer still(true);
    still.ReleasePicturesOnceDrawn();
    root.AddChild(&still);

    still.AddChild(&backLayer);
    Frame(kClear, [&] {
        EXPECT_EQ(still.DrawNewChildrenNow(&render), QN_OK);
        EXPECT_EQ(still.GetTarget(), nullptr) << "drawn inside a frame";
    });
    EXPECT_TRUE(backTexture->HasPixels());

    EXPECT_EQ(still.DrawNewChildrenNow(&render), QN_OK);
    ASSERT_NE(still.GetTarget(), nullptr);
    EXPECT_FALSE(backTexture->HasPixels());
    still.AddChild(&spotLayer);
    EXPECT_TRUE(spotTexture->HasPixels());
    EXPECT_EQ(still.DrawNewChildrenNow(&render), QN_OK);
    EXPECT_FALSE(spotTexture->HasPixels());

    EXPECT_EQ(DrawFrame(&root), expected);
    EXPECT_FALSE(backTexture->HasPixels()) << "the first frame drew the group again";
    EXPECT_FALSE(spotTexture->HasPixels());

    still.Invalidate();
    EXPECT_EQ(DrawFrame(&root), expected) << "drawn again from the pictures read again";

    backLayer.SetImage(back.get(), false);
    spotLayer.SetImage(spot.get(), false);
}

// Under each of the game's layouts (the window, a full screen drawn through
// a target half a pixel off, one drawn scaled straight onto the screen) a
// group's picture gives the pixels its layers give drawn one by one: its
// pixels are the surface's. 1-pixel stripes of clear, translucent and
// opaque texels over an opaque back show any pixel filtered once more or
// placed otherwise, at rest and through a few moves compared frame by
// frame: creeping by a quarter pixel, stepping whole pixels from a half
// pixel, a zoom settling onto exactly 1 and a slow turn back to straight.
// A picture shown again after a move of part of a pixel (shifted by the
// step rounded), or in a pose within a picture's tolerance of the one it
// was drawn in, shows there.
class CachedLayerLayoutGLTest : public gltest::RenderGLTest,
                                public ::testing::WithParamInterface<gltest::ScreenOutput> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLaidOut(GetParam()));
        back = MakeImage(320, 220, std::vector<uint32_t>(320 * 220, kBack));
        std::vector<uint32_t> texels;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                texels.push_back(x % 2 == 0 ? 0xFFF0E8D0u : y % 2 == 0 ? 0x8020C0E0u : 0x00000000u);
        stripes = MakeImage(200, 150, texels);
        spot = MakeImage(40, 40, std::vector<uint32_t>(40 * 40, kHalfYellow));
        backLayer.SetImage(back.get(), false);
        backLayer.SetPosition(math::Vector3{20, 10, 0});
        for (int group = 0; group < 2; ++group) {
            stripesLayers[group].SetImage(stripes.get(), false);
            spotLayers[group].SetImage(spot.get(), false);
            spotLayers[group].SetPosition(math::Vector3{150, 100, 0});
        }
    }

    // The back, then the group placed at (x, y) plus at, scaled and turned
    // about its origin.
    struct Pose {
        float at = 0.0f;
        float scale = 1.0f;
        float turn = 0.0f;
    };
    std::vector<uint32_t> Draw(layer::Layer& group, const Pose& pose) {
        group.SetPosition(math::Vector3{60.0f + pose.at, 50.0f + pose.at, 0.0f});
        group.SetScale(math::Vector3{pose.scale, pose.scale, 1.0f});
        group.SetRotation(pose.turn);
        layer::Layer root;
        root.AddChild(&backLayer);
        root.AddChild(&group);
        DesignFrame(kClear, [&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), QN_OK); });
        root.RemoveChild(&backLayer);
        root.RemoveChild(&group);
        return ReadDesign();
    }

    std::unique_ptr<render::Image> back;
    std::unique_ptr<render::Image> stripes;
    std::unique_ptr<render::Image> spot;
    layer::ImageLayer backLayer;
    // The plain group's and the cached group's.
    layer::ImageLayer stripesLayers[2];
    layer::ImageLayer spotLayers[2];
};

TEST_P(CachedLayerLayoutGLTest, APictureGivesThePixelsOfItsLayersFrameByFrame) {
    // Less than the 1/1024 a picture takes for no scale or turn at all.
    constexpr float kSlight = 0.0009f;
    const struct {
        const char* name;
        std::vector<Pose> poses;
    } sequences[] = {
        {"at rest", {{}, {}}},
        {"creeping by a quarter pixel", {{0.0f}, {0.25f}, {0.5f}, {0.75f}, {1.0f}, {1.25f}}},
        {"stepping whole pixels from a half pixel", {{0.5f}, {1.5f}, {2.5f}, {3.5f}}},
        {"a zoom settling onto 1",
         {{0.0f, 1.02f}, {0.0f, 1.004f}, {0.0f, 1.0f + kSlight}, {0.0f, 1.0f + kSlight / 3.0f}, {0.0f, 1.0f}, {}}},
        {"a slow turn back to straight",
         {{0.0f, 1.0f, 0.01f}, {0.0f, 1.0f, 0.002f}, {0.0f, 1.0f, kSlight}, {0.0f, 1.0f, kSlight / 3.0f}, {}, {}}},
    };
    // Drawn straight into a window whose rows lie the other way up (an X
    // window showing frames by parts), the picture is drawn 1/256 of a
    // pixel lower so that edges through pixel centres fall as there: its
    // texels may then move a level more.
    render::PixelGrid grid;
    ASSERT_TRUE(render::PixelGrid::OfFrames(render, grid));
    const int tolerance = grid.rowsTurned ? 3 : 2;
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        layer::Layer plain;
        layer::CachedLayer still(false);
        layer::Layer* groups[2] = {&plain, &still};
        for (int group = 0; group < 2; ++group) {
            groups[group]->AddChild(&stripesLayers[group]);
            groups[group]->AddChild(&spotLayers[group]);
        }
        for (std::size_t frame = 0; frame < sequence.poses.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const std::vector<uint32_t> cached = Draw(still, sequence.poses[frame]);
            const std::vector<uint32_t> direct = Draw(plain, sequence.poses[frame]);
            EXPECT_TRUE(gltest::FramesNear(cached, direct, DesignWidth(), tolerance));
        }
        EXPECT_NE(still.GetTarget(), nullptr) << "the group drew a picture";
        SaveLook("cached_layer_layout_" + support::CaseName(GetParam().what) + "_" + support::CaseName(sequence.name),
                 1);
        for (int group = 0; group < 2; ++group) {
            groups[group]->RemoveChild(&stripesLayers[group]);
            groups[group]->RemoveChild(&spotLayers[group]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CachedLayerLayoutGLTest, ::testing::ValuesIn(gltest::kLayoutOutputs),
                         support::NameByWhat());

}  // namespace
