/*
 * Tests the builders that turn a named entry of an image container (a folder holding layers.xml
 * and one PNG per entry) into a layer paired with that entry's description. It also checks
 * ProgressLayer's clamping and partial drawing, and GetGuiText's lookup. For each test the fixture
 * writes the picture, opens it, and publishes the renderer and the small font that text builders
 * read. A built layer is owned by the caller, so each test hands it to a unique_ptr.
 */
#include "Game/Play/ui/LayerBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/LayerFixture.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ProgressLayer.h"
#include "support/ImageFiles.h"

namespace {

using layertest::Quads;

// A picture "data/gui/hud" with a 4 x 8 bar, an 8 x 8 image and a text box,
// and the game's small font published as the test font.
class LayerBuildersTest : public layertest::LayerFixture {
protected:
    // Each entry becomes one Layer element carrying its position, size and an ind counting up from
    // 0, plus a PNG of the same size filled with one grey colour; the closing tag is added when
    // layers.xml is written after the loop.
    void SetUp() override {
        LayerFixture::SetUp();
        const struct {
            std::string name;
            int x, y, width, height;
        } entries[] = {{"bar", 40, 20, 4, 8}, {"icon", 300, 200, 8, 8}, {"caption", 12, 34, 100, 20}};
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
        int index = 0;
        for (const auto& e : entries) {
            xml += "<Layer name=\"" + e.name + "\" x=\"" + std::to_string(e.x) + "\" y=\"" + std::to_string(e.y) +
                   "\" width=\"" + std::to_string(e.width) + "\" height=\"" + std::to_string(e.height) + "\" ind=\"" +
                   std::to_string(index++) + "\"/>\n";
            support::WriteFileBytes(
                folder.Path() + "data/gui/hud/" + e.name + ".png",
                support::PngBytes(e.width, e.height,
                                  std::vector<uint32_t>(static_cast<std::size_t>(e.width * e.height), 0xFF808080u)));
        }
        support::WriteFileBytes(folder.Path() + "data/gui/hud/layers.xml", xml + "</Layers>\n");
        // OpenImageContainer returns a raw pointer, which the fixture takes over.
        picture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/hud"));
        ASSERT_TRUE(picture);
        game::gRender = &render;
        // CreateTextLayer reads its font from this published slot; the missing-entry test empties
        // it to show the builder then fails.
        game::PublishedFont(game::FONT_SMALL) = LoadFont();
    }
    void TearDown() override {
        game::ClearPublished();
        picture.reset();
        LayerFixture::TearDown();
    }

    std::unique_ptr<file::ImageContainer> picture;
};

TEST_F(LayerBuildersTest, BuildersPlaceTheirLayerAtTheEntryAndAppendItToTheParent) {
    layer::Layer parent;
    layer::Layer first;
    parent.AddChild(&first);

    // Given a parent, the builder appends after the existing child, so back() is the new layer;
    // its position is the entry's x and y, here (300, 200).
    auto image = CreateImageLayer(picture.get(), L"icon", &parent);
    std::unique_ptr<layer::ImageLayer> imageOwner(image.layer);
    ASSERT_TRUE(image.layer);
    ASSERT_TRUE(image.info);
    EXPECT_TRUE(image.layer->GetImage());
    EXPECT_FLOAT_EQ(image.layer->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(image.layer->GetPosition().y, 200.0f);
    EXPECT_EQ(image.info->rect.width, 8);
    EXPECT_EQ(parent.GetChildren().back(), image.layer);

    // With no parent the layer stays unattached, and its maximum is 0 until SetMax is called.
    auto progress = CreateProgressLayer(picture.get(), L"bar", nullptr);
    std::unique_ptr<ProgressLayer> progressOwner(progress.layer);
    ASSERT_TRUE(progress.layer);
    EXPECT_EQ(progress.layer->GetParent(), nullptr);
    EXPECT_EQ(progress.layer->GetMax(), 0u);
    EXPECT_FLOAT_EQ(progress.layer->GetPosition().x, 40.0f);

    auto text = CreateTextLayer(picture.get(), L"caption", L"AB", &parent);
    std::unique_ptr<layer::TextLayer> textOwner(text.layer);
    ASSERT_TRUE(text.layer);
    EXPECT_EQ(text.layer->GetText(), L"AB");
    EXPECT_EQ(text.layer->GetFont().Get(), game::PublishedFont(game::FONT_SMALL).Get());
    EXPECT_FLOAT_EQ(text.layer->GetPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(text.layer->GetPosition().y, 34.0f);
    EXPECT_EQ(text.info->rect.width, 100);
    // Takes the built layers out of parent before the unique_ptrs delete them, since parent,
    // declared first, is destroyed last.
    parent.RemoveAllChildren(false, false);
}

// A missing image entry still yields a layer, one with no image that draws nothing, while a
// missing text entry yields an empty pair.
TEST_F(LayerBuildersTest, MissingEntriesDegradeOrFailCleanly) {
    // An image entry the renderer cannot make: a layer that draws nothing.
    auto image = CreateImageLayer(picture.get(), L"nothing", nullptr);
    std::unique_ptr<layer::ImageLayer> imageOwner(image.layer);
    ASSERT_TRUE(image.layer);
    EXPECT_EQ(image.layer->GetImage(), nullptr);
    const support::NullRecord& record = Frame([&](render::Graphics& g) { ASSERT_EQ(image.layer->Draw(&g), QN_OK); });
    EXPECT_TRUE(record.draws.empty());

    // A text entry that is not there makes nothing, so its caller can fail.
    auto text = CreateTextLayer(picture.get(), L"nothing", L"AB", nullptr);
    EXPECT_EQ(text.layer, nullptr);
    EXPECT_EQ(text.info, nullptr);

    // Without a published font a text cannot be made either.
    game::PublishedFont(game::FONT_SMALL) = layer::TextLayer::FontPtr();
    EXPECT_EQ(CreateTextLayer(picture.get(), L"caption", L"AB", nullptr).layer, nullptr);
}

// The FromPsd forms take a folder path instead of an open container; a folder that is not there
// gives a null layer.
TEST_F(LayerBuildersTest, FromPsdFormsOpenThePictureForEachCall) {
    auto image = CreateImageLayerFromPsd(L"data/gui/hud", L"icon", nullptr);
    std::unique_ptr<layer::ImageLayer> imageOwner(image.layer);
    ASSERT_TRUE(image.layer);
    EXPECT_TRUE(image.layer->GetImage());
    EXPECT_FLOAT_EQ(image.layer->GetPosition().x, 300.0f);

    auto text = CreateTextLayerFromPsd(L"data/gui/hud", L"caption", L"A", nullptr);
    std::unique_ptr<layer::TextLayer> textOwner(text.layer);
    ASSERT_TRUE(text.layer);

    auto missing = CreateTextLayerFromPsd(L"data/gui/none", L"caption", L"A", nullptr);
    EXPECT_EQ(missing.layer, nullptr);
}

TEST(ProgressLayerTest, ValueStaysBetweenMinimumAndMaximum) {
    struct Case {
        const char* name;
        unsigned min, max, set;
        unsigned value, over;
        float fraction;
    };
    const Case cases[] = {
        {"above the maximum", 0, 10, 13, 10, 3, 1.0f}, {"below the minimum", 2, 10, 1, 2, 0, 0.0f},
        {"in between", 2, 10, 6, 6, 0, 0.5f},          {"minimum equals maximum", 4, 4, 4, 4, 0, 0.0f},
        {"at the maximum", 0, 10, 10, 10, 0, 1.0f},
    };
    for (const Case& c : cases) {
        ProgressLayer bar(c.min, c.max);
        EXPECT_EQ(bar.SetValue(c.set), c.over) << c.name;
        EXPECT_EQ(bar.GetValue(), c.value) << c.name;
        EXPECT_FLOAT_EQ(bar.GetFraction(), c.fraction) << c.name;
        EXPECT_EQ(bar.IsFull(), c.value == c.max) << c.name;
    }

    ProgressLayer bar(3, 10);
    EXPECT_EQ(bar.GetValue(), 3u);
    (void)bar.SetValue(8);
    // A new maximum puts the value back at the minimum (8 becomes 3), and raising the minimum to 5
    // lifts the value to 5.
    bar.SetMax(20);
    EXPECT_EQ(bar.GetValue(), 3u) << "a new maximum starts from the minimum";
    bar.SetMin(5);
    EXPECT_EQ(bar.GetValue(), 5u);
}

// The bar entry is 4 x 8. At value 5 of 10, half of the 8 pixels are hidden, so the quad's top is
// 40 + 4 = 44 with v 0.5. The bottom stays at 48, and every edge is shifted by -0.5.
TEST_F(LayerBuildersTest, ProgressDrawsTheLowerPartOfItsImageAtTwiceItsPosition) {
    struct Case {
        const char* name;
        unsigned value;
        int quads;
        float top;  // of the drawn quad, before the half-pixel snap
        float v;    // texture v at the quad's top
    };
    // The bar is 4 x 8 at (50, 20): drawn from (100, 40), its lower part
    // moving down by the hidden height.
    const Case cases[] = {
        {"empty", 0, 1, 40.0f + 8.0f, 1.0f},
        {"half", 5, 1, 40.0f + 4.0f, 0.5f},
        {"full", 10, 1, 40.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto built = CreateProgressLayer(picture.get(), L"bar", nullptr);
        std::unique_ptr<ProgressLayer> owner(built.layer);
        ASSERT_TRUE(built.layer);
        built.layer->SetMax(10);
        (void)built.layer->SetValue(c.value);
        built.layer->SetPosition(math::Vector3{50.0f, 20.0f, 0.0f});
        const support::NullRecord& record =
            Frame([&](render::Graphics& g) { ASSERT_EQ(built.layer->Draw(&g), QN_OK); });
        const auto quads = Quads(record);
        // An empty bar may draw nothing or a quad whose top and bottom match.
        if (c.value == 0) {
            // Nothing of the image is shown: at most a quad of no height.
            for (const auto& q : quads) EXPECT_FLOAT_EQ(q[0].y, q[3].y) << c.name;
            continue;
        }
        ASSERT_EQ(static_cast<int>(quads.size()), c.quads) << c.name;
        EXPECT_FLOAT_EQ(quads[0][0].x, 100.0f - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(quads[0][0].y, c.top - 0.5f) << c.name;
        EXPECT_FLOAT_EQ(quads[0][3].y, 48.0f - 0.5f) << c.name << ": the bottom stays";
        EXPECT_FLOAT_EQ(quads[0][0].v, c.v) << c.name;
    }
}

// Only strings in the GUI section are found; the escaped \n in the file comes back as a real
// newline, and an id from another section gives the not-found text.
TEST_F(LayerBuildersTest, GuiTextsComeFromTheGuiSectionOnly) {
    support::WriteFileBytes(folder.Path() + "lang.xml",
                            "<Lang><GUI><s id=\"Pause\">Paused\\nagain</s></GUI>"
                            "<Other><s id=\"Only\">elsewhere</s></Other></Lang>");
    lang::Lang::Instance()->Load(L"lang.xml");
    EXPECT_EQ(GetGuiText(L"Pause"), L"Paused\nagain");
    EXPECT_EQ(GetGuiText(L"Only"), lang::Lang::Instance()->GetNotFoundText());
    lang::Lang::Instance()->Unload();
}

}  // namespace
