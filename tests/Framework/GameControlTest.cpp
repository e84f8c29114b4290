/*
 * Checks the GUI helper and controls that build layers from a layered picture. The picture is a
 * folder holding one PNG per entry plus a layers.xml giving each entry's name, position, size and
 * order. The fixture writes that folder inside a temporary current folder. OpenPsd then binds a
 * helper to the picture and to a default parent. Each Create call places its layer at the entry's
 * position minus the default parent's position, whatever parent it is attached to. Tests scope the
 * helper to show that destroying it detaches every layer it created.
 */
#include "Framework/GameControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

// The ind attribute carries the entry's order in the file. Values are inserted as they stand, so
// the names used here hold no XML special characters.
std::string Entry(const std::string& name, int x, int y, int width, int height, int index) {
    return "<Layer name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" ind=\"" + std::to_string(index) +
           "\"/>\n";
}

// A picture "data/gui/dialog" whose entries are opaque images of their size.
class GameControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const struct {
            std::string name;
            int x, y, width, height;
        } entries[] = {{"panel", 300, 200, 4, 4}, {"ok/in", 10, 10, 20, 20}, {"ok/ac", 5, 15, 40, 10}};
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
        int index = 0;
        for (const auto& e : entries) {
            xml += Entry(e.name, e.x, e.y, e.width, e.height, index++);
            support::WriteFileBytes(
                folder.Path() + "data/gui/dialog/" + e.name + ".png",
                support::PngBytes(e.width, e.height,
                                  std::vector<uint32_t>(static_cast<std::size_t>(e.width * e.height), 0xFF808080u)));
        }
        support::WriteFileBytes(folder.Path() + "data/gui/dialog/layers.xml", xml + "</Layers>\n");
        // With the parent at (250, 150), the panel entry at (300, 200) lands at (50, 50) relative
        // to it.
        parent.SetPosition(math::Vector3{250.0f, 150.0f, 0.0f});
    }

    support::TempFolder folder;
    // Members are destroyed in reverse order, so cwd restores the previous folder before folder
    // removes the temporary one. The temporary folder also exists before cwd enters it.
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
    layer::Layer parent;
};

TEST_F(GameControlTest, LayersArePlacedAgainstTheDefaultParentAndGoWithTheBuilder) {
    layer::Layer other;
    other.SetPosition(math::Vector3{900.0f, 900.0f, 0.0f});
    {
        gui::GameControlHelper helper;
        helper.SetRender(&render);
        ASSERT_EQ(helper.OpenPsd(L"data/gui/dialog", nullptr, nullptr, &parent, true), QN_OK);

        layer::ImageLayer* mine = nullptr;
        ASSERT_EQ(helper.CreateImageLayer(L"panel", gui::HIT_MODE_NORMAL, nullptr, &mine), QN_OK);
        EXPECT_EQ(mine->GetParent(), &parent);
        EXPECT_FLOAT_EQ(mine->GetPosition().x, 50.0f);
        EXPECT_FLOAT_EQ(mine->GetPosition().y, 50.0f);
        EXPECT_TRUE(mine->IsHitTestable());

        // Another parent: still placed against the default one.
        layer::ImageLayer* drawnOnly = nullptr;
        // Attached to other at (900, 900), the layer still sits at 50: the offset is taken against
        // the default parent only.
        ASSERT_EQ(helper.CreateImageLayer(L"panel", gui::HIT_MODE_NONE, &other, &drawnOnly), QN_OK);
        EXPECT_EQ(drawnOnly->GetParent(), &other);
        EXPECT_FLOAT_EQ(drawnOnly->GetPosition().x, 50.0f);
        EXPECT_FALSE(drawnOnly->IsHitTestable());

        layer::ImageLayer* trap = nullptr;
        ASSERT_EQ(helper.CreateImageLayerBehind(L"panel", gui::HIT_MODE_TRAP, nullptr, &trap), QN_OK);
        // CreateImageLayerBehind inserts at the front of the parent's child list instead of
        // appending.
        EXPECT_EQ(parent.GetChildren().front(), trap);
        // Trap mode gives the layer the helper's own listener, which is a TrapHitTestListener.
        EXPECT_EQ(trap->GetListener(), helper.GetTrapListener());
        EXPECT_NE(dynamic_cast<widget::TrapHitTestListener*>(trap->GetListener()), nullptr);

        // A missing entry creates nothing.
        layer::ImageLayer* missing = nullptr;
        EXPECT_NE(helper.CreateImageLayer(L"nothing", gui::HIT_MODE_NORMAL, nullptr, &missing), QN_OK);
        // The parent holds mine and trap. drawnOnly went to other, and the missing entry added
        // nothing, so three layers were created.
        EXPECT_EQ(parent.GetChildren().size(), 2u);
        EXPECT_EQ(helper.GetCreatedLayers().size(), 3u);
    }
    // Leaving the helper's scope empties both parents: it removes each layer it created, whichever
    // parent holds it.
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_TRUE(other.GetChildren().empty());
}

TEST_F(GameControlTest, AMissingPictureIsRefused) {
    gui::GameControlHelper helper;
    EXPECT_EQ(helper.OpenPsd(L"data/gui/none", nullptr, nullptr, &parent, true), QN_FAIL);
}

class TwoFaceControl : public gui::GameControl {
public:
    // Registers faces as the control's two image slots, so AddImage(i, ...) stores the new layer
    // in faces[i].
    TwoFaceControl() { SetImageSlots(faces, 2); }
    layer::ImageLayer* faces[2] = {};
};

// ok/in spans x 10 to 30 and y 10 to 30. ok/ac spans x 5 to 45 and y 15 to 25. Their union is (5,
// 10, 40, 20), with centre (25, 20).
TEST_F(GameControlTest, AControlIsCentredOnTheUnionOfItsImages) {
    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/dialog"));
    ASSERT_TRUE(picture);
    TwoFaceControl control;
    control.SetRender(&render);
    ASSERT_EQ(control.Init(picture.get(), nullptr, nullptr, &parent, false), QN_OK);

    ASSERT_EQ(control.AddImage(0, L"ok/in", nullptr), QN_OK);
    // An empty name is accepted and leaves its slot empty, so a later call can still fill it.
    ASSERT_EQ(control.AddImage(1, L"", nullptr), QN_OK);
    EXPECT_EQ(control.faces[1], nullptr);
    ASSERT_EQ(control.AddImage(1, L"ok/ac", nullptr), QN_OK);
    EXPECT_FLOAT_EQ(control.GetUnionRect().x, 5.0f);
    EXPECT_FLOAT_EQ(control.GetUnionRect().y, 10.0f);
    EXPECT_FLOAT_EQ(control.GetUnionRect().width, 40.0f);
    EXPECT_FLOAT_EQ(control.GetUnionRect().height, 20.0f);

    // The control moves to the union's centre and its images move the opposite way. ok/in goes
    // from (10, 10) to (-15, -10), so each image stays where it was on the parent.
    control.CenterOnImages();
    EXPECT_FLOAT_EQ(control.GetPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(control.GetPosition().y, 20.0f);
    ASSERT_NE(control.faces[0], nullptr);
    EXPECT_FLOAT_EQ(control.faces[0]->GetPosition().x, -15.0f);
    EXPECT_FLOAT_EQ(control.faces[0]->GetPosition().y, -10.0f);
    // Images become children of the control, not of the parent passed to Init.
    EXPECT_EQ(control.faces[1]->GetParent(), &control);
    EXPECT_EQ(control.GetChildren().size(), 2u);
}

TEST_F(GameControlTest, ATextIsCentredKeptAndSnappedToWholePixels) {
    support::WriteTestFont(folder.Path() + "font/", "test");
    resource::ResourcePtr<render::BMFont> font =
        resource::ResourceManager::Instance()->Get<render::BMFont>(L"font/test");
    ASSERT_TRUE(font);
    font->SetRender(&render);
    ASSERT_EQ(font->Load(), QN_OK);
    {
        gui::GameControlHelper helper;
        helper.SetRender(&render);
        ASSERT_EQ(helper.OpenPsd(L"data/gui/dialog", nullptr, nullptr, &parent, true), QN_OK);
        layer::TextLayer* text = nullptr;
        ASSERT_EQ(helper.CreateTextLayer(font, L"ABC", gui::HIT_MODE_NONE, nullptr, &text), QN_OK);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetParent(), &parent);
        EXPECT_EQ(text->GetHorizontalAnchor(), 2);
        EXPECT_EQ(text->GetVerticalAnchor(), 2);
        EXPECT_FALSE(text->IsHitTestable());
        EXPECT_EQ(helper.GetCreatedLayers().back(), text);
        const math::Vector3 at = text->GetPosition();
        // Creation already puts the text on whole pixels, so snapping must leave the position
        // exactly unchanged.
        text->SnapToPixel();
        EXPECT_EQ(text->GetPosition().x, at.x) << "already on whole pixels";
        EXPECT_EQ(text->GetPosition().y, at.y);
    }
    // Text layers are also removed from their parent when the helper goes.
    EXPECT_TRUE(parent.GetChildren().empty()) << "the helper takes its text with it";
}

}  // namespace
