/*
 * Checks the layer kinds one by one: image, cached group, text and rectangle hit layers. It covers
 * how their content box follows alignment, anchor and content, how the box is invalidated and
 * re-measured, and how hit tests read image pixels. It also covers how ReleasePictures drops owned
 * textures and a group's picture, how a cached group runs its draw hooks, and how SnapToPixel
 * moves text. Bounds are only read after an explicit UpdateBounds call, so each check sets the
 * layer up, updates and then reads the box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/TextLayout.h"
#include "LayerFixture.h"

namespace {

using layer::ImageLayer;
using layer::TextLayer;
using layertest::LayerFixture;
using math::Vector3;

class LayerKindsTest : public LayerFixture {};

TEST_F(LayerKindsTest, ImageBoxAndPixelTestFollowTheAlignments) {
    // 64 x 32, opaque only at its top-left and bottom-right pixels.
    std::vector<uint32_t> pixels(64 * 32, 0x00000000u);
    // Rows run from the top, so the first pixel is the top-left one and the last is the
    // bottom-right one.
    pixels.front() = 0xFFFFFFFFu;
    pixels.back() = 0xFFFFFFFFu;
    render::Image* image = MakeImage("corners.png", 64, 32, pixels);
    struct Probe {
        Vector3 point;
        bool hit;
    };
    struct Case {
        const char* name;
        int alignment;
        math::BoundingBox box;
        std::vector<Probe> probes;
    };
    // The probes imply the hit test rounds a point to the nearest pixel. 0.4 lands on the opaque
    // pixel 0, 0.6 lands on the transparent pixel 1, and 63.6 lands on 64, outside the image.
    const Case cases[] = {
        {"start",
         ImageLayer::ALIGN_START,
         {{0, 0, 0}, {64, 32, 0}},
         {{{0, 0, 0}, true},
          {{0.4f, 0.4f, 0}, true},
          {{0.6f, 0, 0}, false},
          {{63, 31, 0}, true},
          {{10, 10, 0}, false},
          {{63.6f, 31, 0}, false}}},
        {"end", ImageLayer::ALIGN_END, {{-64, -32, 0}, {0, 0, 0}}, {{{-64, -32, 0}, true}, {{-1, -1, 0}, true}}},
        {"centred",
         ImageLayer::ALIGN_CENTER,
         {{-32, -16, 0}, {32, 16, 0}},
         {{{-32, -16, 0}, true}, {{31, 15, 0}, true}, {{0, 0, 0}, false}}},
    };
    for (const Case& c : cases) {
        ImageLayer layer;
        layer.SetImage(image, false);
        layer.SetHorizontalAlignment(c.alignment);
        layer.SetVerticalAlignment(c.alignment);
        layer.UpdateBounds();
        const math::BoundingBox& box = layer.GetContentBox();
        EXPECT_EQ(box.min.x, c.box.min.x) << c.name;
        EXPECT_EQ(box.min.y, c.box.min.y) << c.name;
        EXPECT_EQ(box.max.x, c.box.max.x) << c.name;
        EXPECT_EQ(box.max.y, c.box.max.y) << c.name;
        EXPECT_EQ(box.min.z, 0.0f) << c.name;
        EXPECT_EQ(box.max.z, 0.0f) << c.name;
        for (const Probe& p : c.probes)
            EXPECT_EQ(layer.HitTestPoint(p.point), p.hit) << c.name << " at (" << p.point.x << ", " << p.point.y << ")";
    }
}

TEST_F(LayerKindsTest, ImageLayerRecomputesItsBoxForANewImageAndDeletesOwnedOnes) {
    render::Image* small = MakeOpaqueImage("small.png", 10, 6);
    ImageLayer layer;
    // Passing true hands the new image to the layer. The fixture's TearDown then finds no leftover
    // texture only because the layer deletes it.
    layer.SetImage(NewImage("owned.png", 20, 20, std::vector<uint32_t>(400, 0xFFFFFFFFu)), true);
    layer.UpdateBounds();
    EXPECT_EQ(layer.GetContentBox().max.x, 20.0f);

    layer.SetImage(small, false);  // the owned one is deleted here (the leak check would see it otherwise)
    EXPECT_FALSE(layer.IsContentBoundsValid());
    layer.UpdateBounds();
    EXPECT_EQ(layer.GetContentBox().max.x, 10.0f);
    EXPECT_EQ(layer.GetContentBox().max.y, 6.0f);

    // A null image is accepted and leaves an empty box that no point hits.
    layer.SetImage(nullptr, false);
    layer.UpdateBounds();
    EXPECT_TRUE(layer::IsEmptyBox(layer.GetContentBox())) << "no image, no box";
    EXPECT_FALSE(layer.HitTestPoint(Vector3{1, 1, 0}));
}

// A screen going away: the images its layers own and a cached group's
// picture leave the device; an image a layer only shows stays for its
// owner. The tree still draws, without them.
// A group runs its hooks as any layer does, whether it draws its picture
// or its layers; a hook that fails stops the group.
TEST_F(LayerKindsTest, AGroupShowingItsPictureRunsItsHooks) {
    render::Image* image = MakeOpaqueImage("still.png", 8, 8);
    layer::Layer root;
    layer::CachedLayer group(true);
    ImageLayer still;
    still.SetImage(image, false);
    root.AddChild(&group);
    group.AddChild(&still);
    std::vector<std::string> log;
    group.SetPreDrawDelegate(layertest::MakeHook("pre", &log));
    group.SetPostDrawDelegate(layertest::MakeHook("post", &log));
    // The same checks run on two frames. The first draws the group's picture from its layers, and
    // the second shows the already-made picture; in both, the frame's last draw uses the group's
    // target texture and the hooks run pre then post.
    for (const char* frame : {"the picture drawn", "the picture shown"}) {
        SCOPED_TRACE(frame);
        log.clear();
        const support::NullRecord& record =
            Frame([&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), QN_OK); });
        ASSERT_NE(group.GetTarget(), nullptr);
        ASSERT_FALSE(record.draws.empty());
        EXPECT_EQ(record.draws.back().texture, group.GetTarget()->GetTexture());
        EXPECT_EQ(log, (std::vector<std::string>{"pre", "post"}));
    }
    log.clear();
    // Once the pre hook answers QN_FAIL, the root's Draw returns that failure. Nothing reaches the
    // device, and the post hook never runs.
    group.SetPreDrawDelegate(layertest::MakeHook("pre", &log, QN_FAIL));
    const support::NullRecord& record =
        Frame([&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), QN_FAIL); });
    EXPECT_TRUE(record.draws.empty());
    EXPECT_EQ(log, std::vector<std::string>{"pre"});
}

TEST_F(LayerKindsTest, ReleasedPicturesAreTheOwnedImagesAndTheGroupsPicture) {
    render::Image* shared = MakeOpaqueImage("shared.png", 8, 8);
    layer::Layer root;
    layer::CachedLayer group(true);
    ImageLayer owned;
    ImageLayer shown;
    owned.SetImage(NewImage("owned.png", 16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)), true);
    shown.SetImage(shared, false);
    root.AddChild(&group);
    group.AddChild(&owned);
    root.AddChild(&shown);
    Frame([&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), QN_OK); });
    ASSERT_NE(group.GetTarget(), nullptr);
    const std::size_t textures = render.GetTextures().size();

    root.ReleasePictures();
    EXPECT_EQ(group.GetTarget(), nullptr);
    ASSERT_NE(owned.GetImage(), nullptr) << "the layer keeps its image object";
    EXPECT_EQ(owned.GetImage()->GetResource(), nullptr);
    EXPECT_EQ(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->count(L"owned.png"), 0u);
    ASSERT_NE(shared->GetResource(), nullptr);
    EXPECT_TRUE(shared->GetResource()->IsLoaded());
    // Exactly two textures leave the renderer. The shared image's texture stays loaded, because
    // the shown layer did not own it.
    EXPECT_EQ(render.GetTextures().size(), textures - 2) << "the group's picture and the owned image's texture";

    const support::NullRecord& record =
        Frame([&](render::Graphics& graphics) { EXPECT_EQ(root.Draw(&graphics), QN_OK); });
    // Only the shown image is drawn, so after the release neither the group nor its owned layer
    // produces a draw.
    ASSERT_EQ(record.draws.size(), 1u);
    EXPECT_EQ(record.draws[0].texture, shared->GetTexture());
}

TEST_F(LayerKindsTest, TextBoxIsMeasuredOnlyWhenTheLayerHasContentAndWasInvalidated) {
    resource::ResourcePtr<render::Font> font = LoadFont();
    ASSERT_TRUE(font);

    // A layer built empty and given its font and text afterwards never gets a box, even after
    // UpdateBounds.
    TextLayer plain;
    plain.SetFont(font);
    plain.SetText(L"AB");
    plain.UpdateBounds();
    EXPECT_TRUE(layer::IsEmptyBox(plain.GetContentBox())) << "made without content: never a box";

    TextLayer made(font, L"AB");
    made.UpdateBounds();
    // A layer built with content still has an empty box until InvalidateContentBounds is called.
    EXPECT_TRUE(layer::IsEmptyBox(made.GetContentBox())) << "not measured until invalidated";
    made.InvalidateContentBounds();
    made.UpdateBounds();
    EXPECT_EQ(made.GetContentBox().min.x, 0.0f);
    EXPECT_EQ(made.GetContentBox().max.x, 16.0f);
    EXPECT_EQ(made.GetContentBox().max.y, 16.0f);
    EXPECT_TRUE(made.HitTestPoint(Vector3{-100, -100, 0})) << "the box decides; the text takes any point in it";

    made.SetHorizontalAnchor(render::TEXT_ANCHOR_RIGHT);
    // After the first measurement, SetText alone is enough for UpdateBounds to re-measure. With a
    // right anchor, three 8-wide glyphs span -24 to 0.
    made.SetText(L"ABC");
    made.UpdateBounds();
    EXPECT_EQ(made.GetContentBox().min.x, -24.0f);
    EXPECT_EQ(made.GetContentBox().max.x, 0.0f);

    made.SetText(L"");
    made.UpdateBounds();
    EXPECT_TRUE(layer::IsEmptyBox(made.GetContentBox()));

    TextLayer wrapped(font, L"AB AB");
    wrapped.GetLayout().widthLimit = 100.0f;
    wrapped.InvalidateContentBounds();
    wrapped.UpdateBounds();
    EXPECT_EQ(wrapped.GetContentBox().max.x, 100.0f) << "layout flag 0: the block takes the width limit";
    // Changing the layout flag needs another explicit invalidation before the box changes from the
    // width limit to the text's own measured width.
    wrapped.SetLayoutFlag(1);
    wrapped.InvalidateContentBounds();
    wrapped.UpdateBounds();
    EXPECT_EQ(wrapped.GetContentBox().max.x, 36.0f) << "layout flag 1: as wide as the text";
}

TEST_F(LayerKindsTest, SnapToPixelPutsTheTextBlockOnWholeUnits) {
    resource::ResourcePtr<render::Font> font = LoadFont();
    ASSERT_TRUE(font);
    struct Case {
        const char* name;
        float letterSpacing;  // "A" is 8 + this wide
        int anchor;
        float x;
        float y;
        float snappedX;
        bool moves;
    };
    // In the first case "A" is 7.6 wide and right-anchored at 10.3, so the block starts at 2.7.
    // Snapping moves it down to 2.0, which puts the layer at 10.3 - 0.7 = 9.6. The third case
    // likewise moves 10.75 down to 10.
    const Case cases[] = {
        {"a block starting at a fraction", -0.4f, render::TEXT_ANCHOR_RIGHT, 10.3f, 4.0f, 9.6f, true},
        {"an aligned layer stays", 0.0f, render::TEXT_ANCHOR_NONE, 10.0f, 4.0f, 10.0f, false},
        {"a fractional place with an aligned block", 0.0f, render::TEXT_ANCHOR_NONE, 10.75f, 4.0f, 10.0f, true},
    };
    for (const Case& c : cases) {
        TextLayer text(font, L"A");
        text.GetLayout().letterSpacing = c.letterSpacing;
        text.SetHorizontalAnchor(c.anchor);
        text.SetPosition(Vector3{c.x, c.y, 0});
        text.UpdateBounds();
        text.SnapToPixel();
        EXPECT_NEAR(text.GetPosition().x, c.snappedX, 1e-5) << c.name;
        EXPECT_EQ(text.GetPosition().y, c.y) << c.name;
        // Only a layer that actually moves loses its parent-space bounds; y is never changed.
        EXPECT_EQ(text.IsParentSpaceBoundsValid(), !c.moves) << c.name;
    }
}

TEST_F(LayerKindsTest, RectHitLayerCoversItsRectangleAndDrawsNothing) {
    layer::RectHitLayer rect;
    rect.SetRect(math::Rect{-5, 10, 20, 30});
    rect.UpdateBounds();
    EXPECT_EQ(rect.GetContentBox().min.x, -5.0f);
    // The rectangle reads as x, y, width, height: y 10 plus height 30 gives a max.y of 40.
    EXPECT_EQ(rect.GetContentBox().max.y, 40.0f);
    // Setting the same rectangle again still invalidates the content bounds.
    rect.SetRect(rect.GetRect());
    EXPECT_FALSE(rect.IsContentBoundsValid());
    const support::NullRecord& record = Frame([&](render::Graphics& g) { EXPECT_EQ(rect.Draw(&g), QN_OK); });
    EXPECT_TRUE(record.draws.empty());
}

}  // namespace
