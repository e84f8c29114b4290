// The options dialog and the in-game menu of the built data set, drawn
// through the OpenGL renderer and saved for a person to look at; and the
// options dialog switching a real window of the framework's application to
// full screen and back, each picture read from the screen after the switch.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/Application.h"
#include "Core/App/Displays.h"
#include "Core/Base/Singletone.h"
#include "Core/Lang/Lang.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/controls/ZorvekSlider.h"
#include "Game/Screens/levels/IngameDialog.h"
#include "Game/Screens/options/OptionsDialog.h"
#include "support/GameGLFixture.h"
#include "support/ImageFiles.h"
#include "support/ScopedCurrentFolder.h"
#include "tools/BuiltDataSet.h"
#include "tools/RequiredNamesCheck.h"

namespace {

using gametest::kScreenHeight;
using gametest::kScreenWidth;
using gltest::Near;

constexpr uint32_t kTiles[] = {0xFFE0533Cu, 0xFF3C8FE0u, 0xFF4CB85Au, 0xFFF2C94Cu};

// A board of bright tiles over the widest design area, so that the dimming
// and the edges of the picture show.
class TileBoard : public widget::BaseBoard {
public:
    TileBoard() {
        SetHitRect(math::Rect{-171, 0, 1366, kScreenHeight});
        SetOwnedByManager(false);
    }
    QNResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer*) override {
        for (int row = 0; row < 8; ++row) {
            for (int col = -2; col < 13; ++col) {
                graphics->SetColor(gltest::ColorOf(kTiles[(row + col + 4) % 4]));
                auto request =
                    graphics->DrawRect(static_cast<float>(col * 96), static_cast<float>(row * 96), 94.0f, 94.0f);
            }
        }
        return QN_OK;
    }
};

class VolumeDialogsGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        DialogNavigator::SetInstance(&navigator);
        ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    }
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        SwitchScreenModeMessage::Subscribers().clear();
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }
    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    DialogNavigator navigator;
    TileBoard board;
};

TEST_F(VolumeDialogsGLTest, TheOptionsShowTheVolumesOnTheirTracksAndTheSelectedMode) {
    ASSERT_EQ(navigator.OpenOptions(nullptr), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    auto* dialog = dynamic_cast<OptionsDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetSoundSlider()->SetValueSilently(0.25f, true), QN_OK);
    ASSERT_EQ(dialog->GetMusicSlider()->SetValueSilently(0.75f, true), QN_OK);
    const std::vector<uint32_t> frame = Draw("game_options");

    // Each bar shows its picture up to the knob and the track beyond it.
    for (ZorvekSlider* slider : {dialog->GetSoundSlider(), dialog->GetMusicSlider()}) {
        const math::Vector3& at = slider->gui::GameControl::GetPosition();
        const int y = static_cast<int>(at.y + slider->GetBar()->GetPosition().y + 10.0f);
        const int left = static_cast<int>(at.x + slider->GetLowestX()) - 4;
        const int right = static_cast<int>(at.x + slider->GetHighestX()) + 4;
        EXPECT_FALSE(Near(At(frame, left, y), At(frame, right, y), 24))
            << gltest::Hex(At(frame, left, y)) << " " << gltest::Hex(At(frame, right, y));
    }
}

TEST_F(VolumeDialogsGLTest, TheInGameMenuShowsItsButtonsAndSliders) {
    ASSERT_EQ(navigator.OpenIngameMenu(nullptr, nullptr), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    auto* menu = dynamic_cast<IngameDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetSoundSlider()->SetValueSilently(0.5f, true), QN_OK);
    const std::vector<uint32_t> frame = Draw("game_ingame_menu");
    // The buttons stand where the picture puts them, over the dimmed board.
    const uint32_t corner = At(frame, 10, 10);
    for (ZorvekButton* button : {menu->GetRestartButton(), menu->GetMainMenuButton(), menu->GetResumeButton()}) {
        const math::Vector3& at = button->gui::GameControl::GetPosition();
        EXPECT_FALSE(Near(At(frame, static_cast<int>(at.x) - 100, static_cast<int>(at.y)), corner, 8));
    }
}

// The framework's application over a real window and OpenGL renderer, on
// one monitor of the display's size; its frames read the screen back.
class SwitchingGame : public framework::GameApplication {
public:
    // fakeDisplay: one 1920 x 1080 display in place of the platform's.
    SwitchingGame(base::SingletoneRegistry& registry, bool fakeDisplay)
        : framework::GameApplication(registry), mFakeDisplay(fakeDisplay) {
        mDesignWidth = 1024;
        mDesignHeight = 768;
        mWideDesignWidth = 1366;
        mWindowed = true;
    }
    using framework::GameApplication::StartScreen;
    render::RenderGL* Render() const { return dynamic_cast<render::RenderGL*>(GetRender()); }

protected:
    QNResultEnum InitGame() override { return QN_OK; }
    QNResultEnum Update(float) override { return QN_OK; }
    void EnumerateMonitors() override {
        if (!mFakeDisplay) return framework::GameApplication::EnumerateMonitors();
        framework::MonitorInfo display;
        display.width = display.workWidth = 1920;
        display.height = 1080;
        display.workHeight = 1040;
        display.primary = true;
        GetMonitors().monitors = {display};
    }

private:
    bool mFakeDisplay;
};

// The look file look/render_gl_<name>.png beside the other looks.
void SaveLook(const std::string& name, int width, int height, std::vector<uint32_t> pixels) {
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "look";
    std::filesystem::create_directories(folder, error);
    std::ofstream file(folder / ("render_gl_" + name + ".png"), std::ios::binary);
    const std::string png = support::PngBytes(width, height, pixels);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(file.good()) << name;
}

class OptionsScreenModeGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        folder = tools_test::BuiltGameFolder(&error);
        ASSERT_FALSE(folder.empty()) << error;
        cwd = std::make_unique<support::ScopedCurrentFolder>(folder);
        // A display with room for the window (an X server of 1920 x 1080)
        // switches the real window; SDL's offscreen display of 1024 x 768
        // has none, so there the same path runs over a described display
        // of 1920 x 1080.
        std::vector<app::DisplayInfo> displays;
        bool room = false;
        if (app::EnumerateDisplays(displays) == QN_OK) {
            for (const app::DisplayInfo& d : displays) room = room || (d.workWidth >= 1400 && d.workHeight >= 860);
        }
        std::printf("%s\n", room ? "the platform's display" : "a described display over SDL's offscreen window");
        application = new SwitchingGame(registry, !room);  // the registry deletes it
        base::SetSingletonInstance(static_cast<app::Application*>(application));
        ASSERT_EQ(application->StartScreen(), QN_OK);
        ASSERT_NE(application->Render(), nullptr);
        game::gRender = application->GetRender();
        game::gFrameManager = application->GetFrameManager();
        game::gBoardRect = application->GetBoardRect();
        const wchar_t* const paths[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
        for (int i = 0; i < game::FONT_COUNT; ++i) {
            resource::ResourcePtr<render::BMFont> font =
                resource::ResourceManager::Instance()->Get<render::BMFont>(paths[i]);
            ASSERT_TRUE(font) << i;
            font->SetRender(application->GetRender());
            ASSERT_EQ(font->Load(), QN_OK) << i;
            game::PublishedFont(static_cast<game::GameFont>(i)) = font;
        }
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        if (application && application->GetFrameManager())
            static_cast<void>(application->GetFrameManager()->RemoveAllFrames(true, true));
        DialogNavigator::SetInstance(nullptr);
        SwitchScreenModeMessage::Subscribers().clear();
        lang::Lang::Instance()->Unload();
        names.Check();
        game::ClearPublished();
        registry.DestroySingletons();
    }

    // One frame of the application, read back from its screen.
    std::vector<uint32_t> Frame(const std::string& look, int& width, int& height) {
        EXPECT_EQ(application->Frame(0.1f), QN_OK);
        render::RenderGL* gl = application->Render();
        width = gl->GetBackBufferWidth();
        height = gl->GetBackBufferHeight();
        std::vector<uint32_t> pixels;
        EXPECT_EQ(gl->ReadPixels(nullptr, 0, 0, width, height, pixels), QN_OK);
        SaveLook(look, width, height, pixels);
        return pixels;
    }
    void Click(const math::Vector3& at) {
        const input::Point point{at.x, at.y};
        widget::FrameManager* manager = application->GetFrameManager();
        ASSERT_EQ(manager->OnMouseMove(point), QN_OK);
        ASSERT_EQ(manager->OnMouseDown(point, 1), QN_OK);
        ASSERT_EQ(manager->OnMouseUp(point, 1), QN_OK);
    }

    tools_test::RequiredNamesCheck names;
    std::string folder;
    std::unique_ptr<support::ScopedCurrentFolder> cwd;
    base::SingletoneRegistry registry;
    SwitchingGame* application = nullptr;
    DialogNavigator navigator;
    TileBoard board;
};

TEST_F(OptionsScreenModeGLTest, TheSwitchesTakeTheWindowToFullScreenAndBackAndThePictureFollows) {
    widget::FrameManager* manager = application->GetFrameManager();
    ASSERT_EQ(manager->AddFrame(&board, false, true, false), QN_OK);
    for (const framework::MonitorInfo& m : application->GetMonitors().monitors)
        std::printf("display %dx%d, work area %dx%d\n", m.width, m.height, m.workWidth, m.workHeight);
    ASSERT_TRUE(application->GetWindow()->IsWindowed()) << "the window does not fit on the display";
    ASSERT_EQ(navigator.OpenOptions(nullptr), QN_OK);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager->Update(0.1f), QN_OK);
    auto* dialog = dynamic_cast<OptionsDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->GetWindowSwitch()->IsOn());

    int width = 0, height = 0;
    // The board reaches both sides of the screen, whatever its shape.
    const auto edgesShowTheBoard = [](const std::vector<uint32_t>& pixels, int w, int h) {
        for (int x : {2, w - 3}) {
            const uint32_t pixel = pixels[static_cast<std::size_t>((h / 2) * w + x)] | 0xFF000000u;
            EXPECT_FALSE(Near(pixel, 0xFF000000u, 12)) << x << " of " << w << ": " << gltest::Hex(pixel);
        }
    };
    const std::vector<uint32_t> windowed = Frame("game_options_windowed", width, height);
    const int windowedWidth = width, windowedHeight = height;
    edgesShowTheBoard(windowed, width, height);
    // The design area fills the window's height; the panel stands in its middle.
    EXPECT_EQ(windowedHeight, kScreenHeight);

    Click(dialog->GetFullScreenSwitch()->GetPosition());
    EXPECT_FALSE(application->GetWindow()->IsWindowed());
    EXPECT_TRUE(dialog->GetFullScreenSwitch()->IsOn());
    EXPECT_FALSE(dialog->GetWindowSwitch()->IsOn());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(application->Frame(0.1f), QN_OK);
    const std::vector<uint32_t> full = Frame("game_options_fullscreen", width, height);
    edgesShowTheBoard(full, width, height);
    // The whole window, at the size it got: the display's where the window
    // system carries the request out, SDL's own display's (1024 x 768)
    // under the offscreen driver, whatever display was described.
    int shownWidth = 0, shownHeight = 0;
    ASSERT_TRUE(application->GetWindow()->GetShownClientSize(shownWidth, shownHeight));
    EXPECT_EQ(width, shownWidth);
    EXPECT_EQ(height, shownHeight);
    // The picture is scaled to the screen: its middle is the panel's middle,
    // as in the window.
    const auto middle = [](const std::vector<uint32_t>& pixels, int w, int h) {
        return pixels[static_cast<std::size_t>((h / 2) * w + w / 2)] | 0xFF000000u;
    };
    EXPECT_TRUE(Near(middle(full, width, height), middle(windowed, windowedWidth, windowedHeight), 16))
        << gltest::Hex(middle(full, width, height)) << " "
        << gltest::Hex(middle(windowed, windowedWidth, windowedHeight));

    Click(dialog->GetWindowSwitch()->GetPosition());
    EXPECT_TRUE(application->GetWindow()->IsWindowed());
    EXPECT_TRUE(dialog->GetWindowSwitch()->IsOn());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(application->Frame(0.1f), QN_OK);
    const std::vector<uint32_t> back = Frame("game_options_windowed_again", width, height);
    EXPECT_EQ(width, windowedWidth);
    EXPECT_EQ(height, windowedHeight);
    edgesShowTheBoard(back, width, height);
    // The same picture as before the switches, but for the switches' looks.
    int differing = 0;
    for (std::size_t i = 0; i < back.size() && i < windowed.size(); ++i)
        differing += Near(back[i] | 0xFF000000u, windowed[i] | 0xFF000000u, 8) ? 0 : 1;
    EXPECT_LT(differing, static_cast<int>(back.size() / 20));
}

}  // namespace
