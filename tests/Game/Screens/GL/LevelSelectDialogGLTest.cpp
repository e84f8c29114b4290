// The level map of the built data set ("data/gui/level_select" with its
// texts from "data/en_lang.xml" and the level table of "data/levels.xml")
// opened through the navigator for a few players, drawn through the OpenGL
// renderer and saved for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/CachedLayer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/DialogFakes.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/levels/ClusterLock.h"
#include "Game/Screens/levels/LevelButton.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "support/GameGLFixture.h"
#include "support/PublishedGameData.h"

namespace {

using gltest::Near;

constexpr uint32_t kClear = 0xFF000000u;

class LevelSelectDialogGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    DialogNavigator navigator;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
        // The dialogs open one another as in the game.
        DialogNavigator::SetInstance(&navigator);
    }
    void TearDown() override {
        layer::CachedLayer::SetCaching(true);
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        WithdrawGameData();
        GameGLTest::TearDown();
    }

    LevelSelectDialog* OpenMap() {
        EXPECT_EQ(navigator.OpenLevelSelect(nullptr), QN_OK);
        // The backdrop's fade, the map's chapter fade and the buttons.
        Settle();
        auto* map = dynamic_cast<LevelSelectDialog*>(manager->GetFrames().back().frame);
        EXPECT_NE(map, nullptr);
        return map;
    }
    void Settle() {
        for (int i = 0; i < 20; ++i) ASSERT_EQ(manager->Update(0.05f), QN_OK);
    }
    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(kClear, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }
    static uint32_t FaceOf(const std::vector<uint32_t>& frame, LevelButton* button) {
        const math::Vector3& at = button->gui::GameControl::GetPosition();
        // Beside the number, above the star plate.
        return At(frame, static_cast<int>(at.x) - 28, static_cast<int>(at.y) - 20);
    }

    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
};

TEST_F(LevelSelectDialogGLTest, TheFirstClusterOfANewPlayer) {
    LevelSelectDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetShownCluster(), 0);
    const std::vector<uint32_t> frame = Draw("game_level_map_new_player");
    // The first level's face is lit, the second's locked face is not.
    const uint32_t open = FaceOf(frame, map->GetPage()[0]);
    const uint32_t locked = FaceOf(frame, map->GetPage()[1]);
    EXPECT_FALSE(Near(open, locked, 24)) << gltest::Hex(open) << " " << gltest::Hex(locked);
    EXPECT_TRUE(Near(locked, FaceOf(frame, map->GetPage()[19]), 8));
    EXPECT_FALSE(map->GetLock()->GetImage()->IsVisible());
}

TEST_F(LevelSelectDialogGLTest, TheThirdClusterPartlyOpenAndTheLockedOneAfterIt) {
    // The first two clusters done, the third begun: its first six levels
    // have stars, so the seventh is the next to play.
    const int earned[] = {3, 2, 3, 1, 2, 3};
    for (int level = 0; level < 40; ++level) profile->SetLevelStars(level, level % 5 == 0 ? 1 : 3);
    for (int k = 0; k < 6; ++k) profile->SetLevelStars(40 + k, earned[k]);
    profile->SetLastCluster(2);
    LevelSelectDialog* map = OpenMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetShownCluster(), 2);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(map->GetPage()[static_cast<std::size_t>(k)]->IsLocked(), k > 6) << k;
    const std::vector<uint32_t> open = Draw("game_level_map_third_cluster");
    const uint32_t played = FaceOf(open, map->GetPage()[3]);
    const uint32_t next = FaceOf(open, map->GetPage()[6]);
    const uint32_t locked = FaceOf(open, map->GetPage()[7]);
    EXPECT_TRUE(Near(played, next, 8)) << gltest::Hex(played) << " " << gltest::Hex(next);
    EXPECT_FALSE(Near(next, locked, 24)) << gltest::Hex(next) << " " << gltest::Hex(locked);

    // A locked button's padlock stays clear of its number, two digits wide:
    // drawn alone, no padlock pixel comes within 4 pixels of a digit's.
    for (int k : {9, 19}) {
        LevelButton* button = map->GetPage()[static_cast<std::size_t>(k)];
        ASSERT_TRUE(button->IsLocked()) << k;
        // The shadow, the face, the padlock over it, then the number.
        const std::vector<layer::Layer*>& pieces = button->GetContent()->GetChildren();
        const auto number = std::find(pieces.begin(), pieces.end(), button->GetNumber());
        ASSERT_TRUE(number != pieces.end() && number - pieces.begin() >= 2);
        layer::Layer* padlock = *(number - 1);
        ASSERT_NE(padlock, button->GetFace());
        auto alone = [&](layer::Layer* piece) {
            Frame(kClear, [&] {
                render::Graphics graphics(&render);
                EXPECT_EQ(piece->Draw(&graphics), QN_OK);
            });
            return Read(0, 0, gametest::kScreenWidth, gametest::kScreenHeight);
        };
        const std::vector<uint32_t> lockPixels = alone(padlock), numberPixels = alone(button->GetNumber());
        const int w = gametest::kScreenWidth, h = gametest::kScreenHeight, gap = 4;
        std::vector<bool> nearDigit(lockPixels.size(), false);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (Near(numberPixels[static_cast<std::size_t>(y * w + x)] | 0xFF000000u, kClear, 8)) continue;
                for (int ny = std::max(0, y - gap); ny <= std::min(h - 1, y + gap); ++ny)
                    for (int nx = std::max(0, x - gap); nx <= std::min(w - 1, x + gap); ++nx)
                        nearDigit[static_cast<std::size_t>(ny * w + nx)] = true;
            }
        }
        int shared = 0, lockCount = 0;
        for (std::size_t i = 0; i < lockPixels.size(); ++i) {
            const bool inLock = !Near(lockPixels[i] | 0xFF000000u, kClear, 8);
            lockCount += inLock ? 1 : 0;
            if (inLock && nearDigit[i]) ++shared;
        }
        EXPECT_GT(lockCount, 200) << "level " << k + 1 << ": the padlock draws";
        EXPECT_EQ(shared, 0) << "level " << k + 1 << ": the padlock covers its number";
    }

    // The fourth cluster lies under the veil.
    const math::Vector3 arrow = map->GetNextArrow()->gui::GameControl::GetPosition();
    const input::Point at{arrow.x, arrow.y};
    ASSERT_EQ(manager->OnMouseMove(at), QN_OK);
    ASSERT_EQ(manager->OnMouseDown(at, 1), QN_OK);
    ASSERT_EQ(manager->OnMouseUp(at, 1), QN_OK);
    // Away from the arrow, so that it does not glow.
    ASSERT_EQ(manager->OnMouseMove(input::Point{512, 740}), QN_OK);
    Settle();
    ASSERT_EQ(map->GetShownCluster(), 3);
    ASSERT_TRUE(map->GetLock()->GetImage()->IsVisible());
    const std::vector<uint32_t> veiled = Draw("game_level_map_locked_cluster");
    // The new chapter's picture is shown, not the one drawn before paging:
    // in the rows above the title plate only the picture lies.
    int changed = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < gametest::kScreenWidth; ++x)
            if (!Near(At(open, x, y), At(veiled, x, y), 24)) ++changed;
    EXPECT_GT(changed, 5000);
    // The veil darkens the grid: the same locked face, dimmer under it.
    const uint32_t under = FaceOf(veiled, map->GetPage()[7]);
    EXPECT_LT(gltest::Channel(under, 8), gltest::Channel(locked, 8))
        << gltest::Hex(under) << " " << gltest::Hex(locked);
}

// The map with the data set's dialog effects: it slides in and out while
// its opacity runs from 0.4 to 1 and back to 0.4.
class LevelMapFadeGLTest : public LevelSelectDialogGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelSelectDialogGLTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(playtest::LoadDialogEffects(&render, *effects.manager));
    }

    widgettest::ScopedDialogEffects effects;
};

// Halfway through each fade the map's panel, the chapter's picture, title
// and stars (drawn into one picture when it stands) show as those layers
// drawn one by one, each at its own opacity, over what lies behind.
TEST_F(LevelMapFadeGLTest, HalfwayThroughItsShowAndHideTheMapShowsItsLayersEachAtItsOwnOpacity) {
    ASSERT_EQ(navigator.OpenLevelSelect(nullptr), QN_OK);
    // The map is added at the next update.
    ASSERT_EQ(manager->Update(0.0f), QN_OK);
    ASSERT_FALSE(manager->GetFrames().empty());
    auto* map = dynamic_cast<LevelSelectDialog*>(manager->GetFrames().back().frame);
    ASSERT_NE(map, nullptr);
    auto compare = [&](const std::string& look) {
        const float opacity = map->GetLayer()->GetOpacity();
        EXPECT_GT(opacity, 0.55f) << look;
        EXPECT_LT(opacity, 0.85f) << look;
        const std::vector<uint32_t> cached = Draw(look);
        layer::CachedLayer::SetCaching(false);
        const std::vector<uint32_t> plain = Draw(look + "_plain");
        layer::CachedLayer::SetCaching(true);
        EXPECT_TRUE(gltest::FramesNear(cached, plain, gametest::kScreenWidth, 2)) << look;
    };
    // Its opacity reaches 1 at 0.24 s of the show, which begins at the
    // first update after the map's.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(manager->Update(0.06f), QN_OK);
    compare("game_level_map_show_halfway");
    Settle();
    ASSERT_EQ(map->GetLayer()->GetOpacity(), 1.0f);
    // The hide fades from 0.08 s to 0.3 s.
    ASSERT_EQ(map->Close(true), QN_OK);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(manager->Update(0.095f), QN_OK);
    compare("game_level_map_hide_halfway");
}

}  // namespace
