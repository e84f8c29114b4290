// The common message box of the data set ("data/gui/dialog") on a board,
// shown through the frame manager with a zoom-and-slide effect from a scene
// written by the data-set writers, drawn through the OpenGL renderer at the
// start, the middle and the end of the effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Animation/AnimRecord.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/GL/BuiltGameGLFixture.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/DialogAnimEffects.h"
#include "Core/Widget/DialogFakes.h"
#include "Core/Widget/FrameManager.h"
#include "tools/databuild/Surface.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

using animation::AnimRecord;
using gltest::Hex;
using gltest::Near;
using tools::Scene;
using tools::SceneChannel;
using tools::SceneObject;
using widgettest::Log;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr uint32_t kBackground = 0xFF1E2B3Au;
constexpr float kShowTime = 0.4f;
// The dialog starts at 60 % of its size, 120 below its place and mostly
// transparent.
constexpr float kStartScale = 0.6f;
constexpr float kStartDrop = 120.0f;
constexpr float kStartDissolve = 0.7f;

// Scale pivots on the dialog layer's origin, the top left of the design
// space: a zoom about the screen's centre moves the layer by
// (512, 384) x (1 - scale) too.
// The show goes from the start pose to rest, the hide back.
Scene Zoom(bool show) {
    auto keys = [show](float start, float rest) {
        return SceneChannel().Key(0.0f, show ? start : rest).Key(kShowTime, show ? rest : start);
    };
    Scene scene;
    scene.name = show ? "dialog_zoom_show" : "dialog_zoom_hide";
    scene.endTime = kShowTime;
    SceneObject dialog("dialog");
    dialog.Channel(AnimRecord::CHANNEL_SCALE_X) = keys(kStartScale, 1.0f);
    dialog.Channel(AnimRecord::CHANNEL_SCALE_Y) = keys(kStartScale, 1.0f);
    dialog.Channel(AnimRecord::CHANNEL_POSITION_X) = keys(512.0f * (1.0f - kStartScale), 0.0f);
    dialog.Channel(AnimRecord::CHANNEL_POSITION_Y) = keys(384.0f * (1.0f - kStartScale) + kStartDrop, 0.0f);
    dialog.Channel(AnimRecord::CHANNEL_DISSOLVE) = keys(kStartDissolve, 0.0f);
    scene.Add(dialog);
    return scene;
}

// A screen that paints itself one calm colour.
class Backdrop : public widget::BaseBoard {
public:
    Backdrop() { SetHitRect(math::Rect{0, 0, kScreenWidth, kScreenHeight}); }
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer*) override {
        graphics->SetColor(gltest::ColorOf(kBackground));
        graphics->DrawRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight));
        return QN_OK;
    }
};

// The message box: the panel with its ribbon and the three buttons' normal
// faces, each an image layer where the picture places it.
class MessageBox : public widgettest::TestDialog {
public:
    MessageBox(render::Render* render, Log* log) : TestDialog("Options", log), mRender(render) {
        SetHitRect(math::Rect{222, 172, 580, 352});
    }
    ~MessageBox() override { GetLayer()->RemoveAllChildren(false, true); }

    QNResultEnum Init() override {
        mPicture.reset(file::FileManager::Instance()->OpenImageContainer(L"data/gui/dialog"));
        if (!mPicture) return QN_FAIL;
        for (const wchar_t* name : kEntries) {
            const base::ImageInfo* entry = mPicture->GetImageInfo(name);
            if (!entry) return QN_FAIL;
            render::Image* image = nullptr;
            if (QNResultEnum r = mRender->CreateImage(name, mPicture.get(), image, nullptr)) return r;
            auto* face = new layer::ImageLayer();
            face->SetImage(image, true);
            face->SetPosition(math::Vector3{static_cast<float>(entry->rect.x), static_cast<float>(entry->rect.y), 0});
            GetLayer()->AddChild(face);
        }
        return QN_OK;
    }

    static constexpr const wchar_t* kEntries[] = {L"title", L"buttons/menu/in", L"buttons/back/in", L"buttons/next/in"};

private:
    render::Render* mRender;
    std::unique_ptr<file::ImageContainer> mPicture;
};

class DialogEffectsGLTest : public gltest::BuiltGameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInBuiltGame(kScreenWidth, kScreenHeight));
        std::string error;
        ASSERT_EQ(tools::SaveScene(Zoom(true), game + "data/scene/test_dialog_zoom_show.scn", error), QN_OK) << error;
        ASSERT_EQ(tools::SaveScene(Zoom(false), game + "data/scene/test_dialog_zoom_hide.scn", error), QN_OK) << error;
        effects = std::make_unique<widgettest::ScopedDialogEffects>();
        effects->manager->SetRender(&render);
        ASSERT_EQ(effects->Load("<DialogEffects><Data><Anim name='zoom' "
                                "show_anim_data='data/scene/test_dialog_zoom_show.scn' "
                                "hide_anim_data='data/scene/test_dialog_zoom_hide.scn'/></Data>"
                                "<Dialogs><Options effects='zoom'/></Dialogs></DialogEffects>"),
                  QN_OK);
    }

    void TearDown() override {
        manager.reset();
        effects.reset();
        BuiltGameGLTest::TearDown();
    }

    // The frames as the game draws them, read back opaque and saved.
    std::vector<uint32_t> DrawFrame(const std::string& look) {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        return OpaqueShot(look, kScreenWidth, kScreenHeight);
    }

    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
        return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
    }

    std::unique_ptr<widgettest::ScopedDialogEffects> effects;
    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    Log log;
};

// A premultiplied texel over an opaque pixel.
uint32_t Over(uint32_t texel, uint32_t pixel) {
    const int alpha = static_cast<int>(texel >> 24);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int value = gltest::Channel(texel, shift) + (gltest::Channel(pixel, shift) * (255 - alpha) + 127) / 255;
        out |= static_cast<uint32_t>(std::min(value, 255)) << shift;
    }
    return out;
}

TEST_F(DialogEffectsGLTest, TheMessageBoxZoomsInAndEndsWhereItsPicturePlacesIt) {
    Backdrop board;
    auto* box = new MessageBox(&render, &log);
    ASSERT_EQ(box->Init(), QN_OK);
    ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    ASSERT_EQ(manager->AddModalFrame(box, false), QN_OK);
    auto* anim = static_cast<widget::DialogAnimEffects*>(box->GetEffects());
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->GetState(), widget::DialogAnimEffects::State::Showing);

    // Start: small, low and faint. The panel's centre (512, 400) sits at
    // 512 + 0.6 (512 - 512) = 512, 384 + 0.6 (400 - 384) + 120 = 513.6.
    const std::vector<uint32_t> start = DrawFrame("dialog_show_start");
    EXPECT_TRUE(Near(At(start, 100, 100), kBackground, 2)) << Hex(At(start, 100, 100));
    EXPECT_TRUE(Near(At(start, 512, 300), kBackground, 2)) << "the panel's top is not there yet";
    EXPECT_FALSE(Near(At(start, 512, 514), kBackground, 8)) << "a faint panel";
    EXPECT_TRUE(log.empty());

    // Middle: scale 0.8, drop 60, half as faint.
    ASSERT_EQ(manager->Update(0.1f), QN_OK);  // the effects task joins the tree
    ASSERT_EQ(manager->Update(kShowTime / 2), QN_OK);
    EXPECT_NEAR(box->GetLayer()->GetScale().x, 0.8f, 0.001f);
    const std::vector<uint32_t> middle = DrawFrame("dialog_show_middle");
    EXPECT_FALSE(Near(At(middle, 512, 460), kBackground, 8));
    EXPECT_TRUE(log.empty()) << "not shown yet";

    ASSERT_EQ(manager->Update(kShowTime), QN_OK);
    EXPECT_EQ(log, (Log{"shown"}));
    const std::vector<uint32_t> end = DrawFrame("dialog_show_end");

    // At rest the frame is the pictures composited where layers.xml puts
    // them, in drawing order, over the board.
    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/dialog"));
    ASSERT_TRUE(picture);
    std::vector<uint32_t> expected(static_cast<std::size_t>(kScreenWidth * kScreenHeight), kBackground);
    for (const wchar_t* name : MessageBox::kEntries) {
        const base::ImageInfo* entry = picture->GetImageInfo(name);
        ASSERT_NE(entry, nullptr);
        const std::wstring wide(name);
        const std::string file = game + "data/gui/dialog/" + std::string(wide.begin(), wide.end()) + ".png";
        const tools::draw::Surface surface = tools::draw::Surface::FromPng(file);
        ASSERT_FALSE(surface.Empty()) << file;
        ASSERT_EQ(surface.Width(), entry->rect.width) << file;
        for (int y = 0; y < surface.Height(); ++y) {
            for (int x = 0; x < surface.Width(); ++x) {
                uint32_t texel = 0;
                std::memcpy(&texel, surface.Data() + y * surface.Stride() + x * 4, 4);
                uint32_t& pixel =
                    expected[static_cast<std::size_t>((entry->rect.y + y) * kScreenWidth + entry->rect.x + x)];
                pixel = Over(texel, pixel);
            }
        }
    }
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint32_t want = expected[static_cast<std::size_t>(y * kScreenWidth + x)];
            if (Near(At(end, x, y), want, 3)) continue;
            if (++differing <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << Hex(At(end, x, y)) << " for " << Hex(want);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(Near(At(end, 512, 400), kBackground, 8)) << "the panel is there";

    // Closing plays the hide and deletes the box once it has ended.
    ASSERT_EQ(box->Close(true), QN_OK);
    ASSERT_EQ(manager->Update(kShowTime / 2), QN_OK);
    EXPECT_EQ(manager->GetFrames().size(), 2u) << "still hiding";
    ASSERT_EQ(manager->Update(kShowTime), QN_OK);
    EXPECT_EQ(log, (Log{"shown", "hidden"}));
    EXPECT_EQ(manager->GetFrames().size(), 1u);
    ASSERT_EQ(manager->RemoveFrame(&board, false, false), QN_OK);
}

}  // namespace
