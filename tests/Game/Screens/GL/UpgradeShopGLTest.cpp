// The upgrade shop and the tutorials of the built data set, opened as the
// game opens them (the shop through the navigator with its slide effect, the
// tutorials with their zoom), drawn through the OpenGL renderer and saved
// for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/DialogFakes.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/MainMenu.h"
#include "Game/Screens/dialogs/TutorialDialog.h"
#include "Game/Screens/levels/LevelSelectDialog.h"
#include "Game/Screens/shop/UpgradeDialog.h"
#include "support/GameGLFixture.h"
#include "support/ProfileFiles.h"
#include "support/PublishedGameData.h"
#include "support/RecordingSoundSink.h"

namespace {

using gltest::Near;

class UpgradeShopGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    DialogNavigator navigator;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
        // The dialogs open one another as in the game.
        DialogNavigator::SetInstance(&navigator);
        ASSERT_NO_FATAL_FAILURE(LoadProfiles(support::kThreePlayersProfiles));
        ASSERT_NO_FATAL_FAILURE(playtest::LoadDialogEffects(&render, *effects.manager));
    }
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        WithdrawGameData();
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }

    void Run(int updates, float dt = 0.05f) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager->Update(dt), QN_OK);
    }
    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }
    template <class T>
    std::vector<T*> FramesOf() {
        std::vector<T*> found;
        for (const widget::FrameEntry& entry : manager->GetFrames())
            if (auto* frame = dynamic_cast<T*>(entry.frame)) found.push_back(frame);
        return found;
    }

    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    widgettest::ScopedDialogEffects effects;
    support::RecordingSoundSink sounds;
};

TEST_F(UpgradeShopGLTest, TheShopSlidesInToWherePictureAndStripAgree) {
    profile->SetTutorialComplete(kUpgradeTutorial);
    profile->SetCrystals(60);
    profile->SetUpgradeLevel(0, 2);
    ASSERT_EQ(navigator.OpenUpgrades(nullptr), QN_OK);
    Run(2);
    std::vector<UpgradeDialog*> shops = FramesOf<UpgradeDialog>();
    ASSERT_EQ(shops.size(), 1u);
    UpgradeDialog* shop = shops[0];
    EXPECT_LT(shop->GetLayer()->GetPosition().y, 0.0f) << "still coming in from above";
    Run(30);
    ASSERT_FALSE(shop->IsDisabled()) << "shown";
    // The effect ends with the plate where the picture puts it, and the
    // plate is as wide as the strip's fixed rest positions need.
    EXPECT_FLOAT_EQ(shop->GetLayer()->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(shop->GetLayer()->GetPosition().y, 0.0f);
    const math::IntRect& tale = shop->GetTaleInfo()->rect;
    EXPECT_EQ(tale.x, 0);
    EXPECT_EQ(tale.y, 0);
    EXPECT_EQ(tale.width, 1024);
    EXPECT_EQ(shop->GetCarousel()->GetSpacing(), 256);
    EXPECT_EQ(shop->GetSelected(), 0);
    // The middle upgrade glows.
    const UpgradeItem& first = *shop->GetCarousel()->GetItems()[0];
    ASSERT_NE(first.GetEmitter(), nullptr);
    EXPECT_EQ(first.GetEmitter()->GetState(), render::PARTICLE_PLAYING);
    ASSERT_NE(shop->GetCarousel()->GetItems()[1]->GetEmitter(), nullptr);
    EXPECT_EQ(shop->GetCarousel()->GetItems()[1]->GetEmitter()->GetState(), render::PARTICLE_STOPPED)
        << "an upgrade never in the middle has not glowed";
    EXPECT_TRUE(shop->GetPlusButton()->gui::GameControl::IsVisible()) << "60 crystals buy time's level 3";

    const std::vector<uint32_t> frame = Draw("game_upgrade_shop");
    // The backdrop dims the sides beyond the plate; the plate is lit.
    EXPECT_FALSE(Near(At(frame, 512, 600), At(frame, 5, 5), 24));

    // Dragged one place on and let go: the second upgrade in the middle.
    ASSERT_EQ(manager->OnMouseDown(input::Point{512, 255}, 1), QN_OK);
    ASSERT_EQ(manager->OnMouseDrag(input::Point{300, 255}), QN_OK);
    ASSERT_EQ(manager->OnMouseUp(input::Point{300, 255}, 1), QN_OK);
    Run(10);
    EXPECT_EQ(shop->GetSelected(), 1);
    // The glow moves with the middle: the first winds down, the second plays.
    const UpgradeItem& second = *shop->GetCarousel()->GetItems()[1];
    ASSERT_NE(second.GetEmitter(), nullptr);
    EXPECT_EQ(second.GetEmitter()->GetState(), render::PARTICLE_PLAYING);
    EXPECT_NE(first.GetEmitter()->GetState(), render::PARTICLE_PLAYING);
    Draw("game_upgrade_shop_second");
}

// At the top level the price label says the upgrade is full, alone in the
// price row (no crystal, no number): drawn, its letters stand on one line,
// inside the label's place and centred on it as the price label is, across
// the middle line of the row's crystal.
TEST_F(UpgradeShopGLTest, AFullUpgradesLabelFitsOneLineInThePriceRow) {
    profile->SetTutorialComplete(kUpgradeTutorial);
    profile->SetUpgradeLevel(0, 5);
    ASSERT_EQ(navigator.OpenUpgrades(nullptr), QN_OK);
    Run(30);
    std::vector<UpgradeDialog*> shops = FramesOf<UpgradeDialog>();
    ASSERT_EQ(shops.size(), 1u);
    UpgradeDialog* shop = shops[0];
    ASSERT_EQ(shop->GetSelected(), 0);
    layer::TextLayer* label = shop->GetPriceLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), lang::GetString(L"GUI", L"FullBonusPriceText"));
    EXPECT_FALSE(shop->GetPriceIcon()->IsVisible());

    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/upgrade"));
    ASSERT_TRUE(picture);
    const base::ImageInfo* place = picture->GetImageInfo(L"bonus_price_txt");
    const base::ImageInfo* crystal = picture->GetImageInfo(L"price_icon");
    ASSERT_TRUE(place && crystal);
    const math::IntRect& box = place->rect;

    // The label's letters: what the frame loses without it, looked for well
    // around its place.
    const std::vector<uint32_t> with = Draw("game_upgrade_shop_full");
    label->SetVisible(false);
    const std::vector<uint32_t> without = Draw("game_upgrade_shop_full_no_label");
    label->SetVisible(true);
    int left = gametest::kScreenWidth, right = -1, top = gametest::kScreenHeight, bottom = -1;
    for (int y = box.y - 40; y < box.y + box.height + 40; ++y) {
        for (int x = box.x - 80; x < box.x + box.width + 80; ++x) {
            if (Near(At(with, x, y), At(without, x, y), 24)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "the label is drawn";
    const auto* font = dynamic_cast<const render::BMFont*>(game::PublishedFont(game::FONT_SMALL).Get());
    ASSERT_NE(font, nullptr);
    const float lineHeight = font->GetLineHeight();
    EXPECT_LE(static_cast<float>(bottom - top + 1), lineHeight) << "one line: rows " << top << ".." << bottom;
    EXPECT_GE(left, box.x) << "inside its place, " << box.x << ".." << box.x + box.width;
    EXPECT_LT(right, box.x + box.width) << "inside its place, " << box.x << ".." << box.x + box.width;
    EXPECT_NEAR((left + right + 1) / 2.0, box.x + box.width / 2.0, 2.0) << "centred on its place";
    EXPECT_GE(top, box.y) << "inside its place, " << box.y << ".." << box.y + box.height;
    EXPECT_LT(bottom, box.y + box.height) << "inside its place, " << box.y << ".." << box.y + box.height;
    const int row = crystal->rect.y + crystal->rect.height / 2;
    EXPECT_TRUE(top < row && row < bottom)
        << "across the row's middle line " << row << ": rows " << top << ".." << bottom;
}

// The shop opens over the main menu, whose copyright line stands below the
// shop's plate: every pixel of the line's letters that the menu shows alone
// still shows with the shop over it (dimmed by the backdrop), the done
// button and its shadow stand inside the screen above the letters' rows,
// and a click on its middle leaves for the level map.
TEST_F(UpgradeShopGLTest, TheDoneButtonLeavesTheCopyrightLineWholeAndTakesItsClick) {
    profile->SetTutorialComplete(kUpgradeTutorial);
    game::gUiSounds = &sounds;
    auto* menu = new MainMenu();
    ASSERT_EQ(menu->Init(), QN_OK);
    ASSERT_EQ(manager->AddFrame(menu, false, true, false), QN_OK);
    layer::TextLayer* copyright = menu->GetCopyrightText();
    ASSERT_NE(copyright, nullptr);
    ASSERT_FALSE(copyright->GetText().empty()) << "the copyright file beside the data";
    Run(2);

    // How much the line changes each pixel: the frame drawn with it and
    // without it, nothing advanced between.
    auto line = [&](const std::string& look) {
        const std::vector<uint32_t> with = Draw(look);
        copyright->SetVisible(false);
        const std::vector<uint32_t> without = Draw(look + "_no_line");
        copyright->SetVisible(true);
        std::vector<int> change(with.size(), 0);
        for (std::size_t i = 0; i < with.size(); ++i)
            for (int shift : {0, 8, 16})
                change[i] =
                    std::max(change[i], std::abs(gltest::Channel(with[i], shift) - gltest::Channel(without[i], shift)));
        return change;
    };
    const std::vector<int> alone = line("game_menu_copyright");
    // The letters' box on the menu alone: where the line changes a pixel
    // clearly, not an edge's faint blend.
    constexpr int kLetter = 48;
    int letterTop = gametest::kScreenHeight, letterBottom = -1;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] <= kLetter) continue;
        const int y = static_cast<int>(i) / gametest::kScreenWidth;
        letterTop = std::min(letterTop, y);
        letterBottom = std::max(letterBottom, y);
    }
    ASSERT_GE(letterBottom, 0) << "the line is drawn";

    ASSERT_EQ(navigator.OpenUpgrades(nullptr), QN_OK);
    Run(30);
    ASSERT_EQ(FramesOf<UpgradeDialog>().size(), 1u);
    // Under the backdrop's dimming a letter's pixel still changes, by less.
    const std::vector<int> under = line("game_upgrade_shop_over_menu");
    int letters = 0, hidden = 0, firstHidden = gametest::kScreenWidth, lastHidden = -1;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] <= kLetter) continue;
        ++letters;
        if (under[i] > 8) continue;
        ++hidden;
        const int x = static_cast<int>(i) % gametest::kScreenWidth;
        firstHidden = std::min(firstHidden, x);
        lastHidden = std::max(lastHidden, x);
    }
    EXPECT_EQ(hidden, 0) << "of the line's " << letters << " pixels, covered by the shop between x " << firstHidden
                         << " and " << lastHidden;

    // The button's faces and shadow, where the shop's plate stands at rest.
    std::unique_ptr<file::ImageContainer> picture(
        file::FileManager::Instance()->OpenImageContainer(L"data/gui/upgrade"));
    ASSERT_TRUE(picture);
    int left = gametest::kScreenWidth, right = -1, top = gametest::kScreenHeight, bottom = -1;
    for (const wchar_t* face : {L"done/in", L"done/ac", L"done/sh"}) {
        const base::ImageInfo* info = picture->GetImageInfo(face);
        ASSERT_NE(info, nullptr);
        left = std::min(left, info->rect.x);
        right = std::max(right, info->rect.x + info->rect.width - 1);
        top = std::min(top, info->rect.y);
        bottom = std::max(bottom, info->rect.y + info->rect.height - 1);
    }
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LT(right, 1024) << "inside the design's screen";
    EXPECT_LT(bottom, letterTop) << "the button's box, rows " << top << ".." << bottom
                                 << ", above the line's letters, rows " << letterTop << ".." << letterBottom;

    const base::ImageInfo* face = picture->GetImageInfo(L"done/in");
    const input::Point middle{static_cast<float>(face->rect.x + face->rect.width / 2),
                              static_cast<float>(face->rect.y + face->rect.height / 2)};
    ASSERT_EQ(manager->OnMouseMove(middle), QN_OK);
    ASSERT_EQ(manager->OnMouseDown(middle, 1), QN_OK);
    ASSERT_EQ(manager->OnMouseUp(middle, 1), QN_OK);
    Run(30);
    EXPECT_TRUE(FramesOf<UpgradeDialog>().empty()) << "the shop has left";
    EXPECT_EQ(FramesOf<LevelSelectDialog>().size(), 1u) << "for the level map";
}

TEST_F(UpgradeShopGLTest, TheShopsTutorialAndALevelsTutorialPage) {
    ASSERT_EQ(navigator.OpenUpgrades(nullptr), QN_OK);
    Run(30);
    std::vector<TutorialDialog*> tutorials = FramesOf<TutorialDialog>();
    ASSERT_EQ(tutorials.size(), 1u);
    EXPECT_EQ(tutorials[0]->GetId(), kUpgradeTutorial);
    // The zoom ends where the picture stands.
    EXPECT_FLOAT_EQ(tutorials[0]->GetLayer()->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tutorials[0]->GetLayer()->GetPosition().x, 0.0f);
    Draw("game_upgrade_tutorial");
    ASSERT_EQ(tutorials[0]->NextPage(), QN_OK);
    Run(20);
    EXPECT_TRUE(FramesOf<TutorialDialog>().empty());
    EXPECT_TRUE(profile->IsTutorialComplete(kUpgradeTutorial));
    static_cast<void>(manager->RemoveAllFrames(true, true));

    // The first level's second page.
    ShowLevelTutorial(0);
    Run(20);
    tutorials = FramesOf<TutorialDialog>();
    ASSERT_EQ(tutorials.size(), 1u);
    ASSERT_EQ(tutorials[0]->NextPage(), QN_OK);
    Run(2);
    const std::vector<uint32_t> frame = Draw("game_tutorial_level_1_page_2");
    const math::Vector3& back = tutorials[0]->GetBackButton()->gui::GameControl::GetPosition();
    EXPECT_FALSE(Near(At(frame, static_cast<int>(back.x), static_cast<int>(back.y)), 0xFF000000u, 8))
        << "the back button shows on the second page";
}

}  // namespace
