// The level start and level summary dialogs of the built data set, opened
// through the navigator over the main menu's landscape, played until they
// have settled, drawn through the OpenGL renderer and saved for a person to
// look at.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/field/GameScreen.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"
#include "Game/Play/ui/ProgressLayer.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/app/DialogNavigator.h"
#include "Game/Screens/app/FieldDialogLinks.h"
#include "Game/Screens/controls/QuestCell.h"
#include "Game/Screens/levels/LevelStartDialog.h"
#include "Game/Screens/levels/LevelSummaryDialog.h"
#include "support/GameGLFixture.h"
#include "support/PublishedGameData.h"

namespace {

using gametest::kScreenHeight;
using gametest::kScreenWidth;
using gltest::Near;

// The main menu's landscape, behind the dialogs.
class Landscape : public widget::BaseBoard {
public:
    // Covers the whole screen for hits and builds four image layers from the main menu picture
    // under its own layer, in back-to-front order, keeping each built layer in mLayers.
    Landscape() {
        SetHitRect(math::Rect{0, 0, kScreenWidth, kScreenHeight});
        std::unique_ptr<file::ImageContainer> picture(
            file::FileManager::Instance()->OpenImageContainer(L"data/gui/main_menu"));
        for (const wchar_t* entry : {L"back/back", L"back/ground", L"middle/trees1", L"middle/trees2"})
            mLayers.emplace_back(CreateImageLayer(picture.get(), entry, GetLayer()).layer);
    }

private:
    // Owns the image layers built in the constructor, so they are destroyed along with the board.
    std::vector<std::unique_ptr<layer::ImageLayer>> mLayers;
};

// What the game does for a level: its screen in place of the menu.
class LevelRoutes : public ScreenRoutes {
public:
    // Only StartLevel does real work here; Play and ShowMainMenu return QN_FAIL, so any test that
    // reaches them sees a failure.
    explicit LevelRoutes(widget::FrameManager* manager, widget::Frame* menu) : mManager(manager), mMenu(menu) {}
    QNResultEnum Play() override { return QN_FAIL; }
    // Builds and initialises the level's screen before touching the menu, so a failed Init deletes
    // the screen and leaves the menu in place. A non-zero result counts as failure. On success it
    // clears gMainMenuCurrent, removes the menu frame and then adds the screen, returning the
    // first failing result.
    QNResultEnum StartLevel(int level) override {
        auto* screen = new GameScreen(level, nullptr, &mLinks);
        if (QNResultEnum r = screen->Init()) {
            delete screen;
            return r;
        }
        game::gMainMenuCurrent = false;
        if (QNResultEnum r = mManager->RemoveFrame(mMenu, false, true)) return r;
        return mManager->AddFrame(screen, false, true, true);
    }
    QNResultEnum ShowMainMenu(bool, bool) override { return QN_FAIL; }

private:
    widget::FrameManager* mManager;
    widget::Frame* mMenu;
    // Handed by address to each GameScreen this object creates.
    FieldDialogLinks mLinks;
};

class LevelDialogsGLTest : public gametest::GameGLTest, protected support::PublishedGameData {
protected:
    DialogNavigator navigator;

    // Order matters: the GL context comes first, then the global frame manager, then the built
    // data is loaded and published before the navigator and landscape use it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        game::gFrameManager = manager.get();
        ASSERT_NO_FATAL_FAILURE(LoadBuiltGameData(&render));
        PublishGameData();
        // The dialogs open one another as in the game.
        DialogNavigator::SetInstance(&navigator);
        // Made once the data set is the current folder.
        landscape = std::make_unique<Landscape>();
        // The fixture's unique_ptr owns the landscape, so the manager is told it does not own it.
        landscape->SetOwnedByManager(false);
        ASSERT_EQ(manager->AddFrame(landscape.get(), false, true, false), QN_OK);
    }
    // Undoes SetUp in reverse. Frames are removed while the GL context and data still exist, and
    // the manager is reset before GameGLTest::TearDown. The null check covers a manager that is
    // already gone.
    void TearDown() override {
        if (manager) static_cast<void>(manager->RemoveAllFrames(true, true));
        manager.reset();
        DialogNavigator::SetInstance(nullptr);
        WithdrawGameData();
        ReleaseQuestIcons();
        lang::Lang::Instance()->Unload();
        GameGLTest::TearDown();
    }

    // The first level of the table with that many quests.
    int LevelWithQuests(std::size_t count) const {
        for (std::size_t i = 0; i < config.levels.size(); ++i)
            if (config.levels[i].quests.size() == count) return static_cast<int>(i);
        return -1;
    }

    // Steps the manager at a fixed 1/30 s. The loop runs while the accumulated t is below seconds,
    // so 3.5 s gives about 105 updates. A failed ASSERT only returns from Play, so callers go on
    // afterwards.
    void Play(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) ASSERT_EQ(manager->Update(1.0f / 30.0f), QN_OK);
    }

    // Clears to opaque black, draws every frame of the manager through a Graphics over the
    // renderer, then saves and returns the pixels under the given look name.
    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(0xFF000000u, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(manager->Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    // Looks only at the last frame in the manager's list. It is null when the list is empty or
    // that frame is not a D.
    template <class D>
    D* Top() {
        const auto& frames = manager->GetFrames();
        return frames.empty() ? nullptr : dynamic_cast<D*>(frames.back().frame);
    }
    template <class D>
    D* Find() {
        for (const widget::FrameEntry& entry : manager->GetFrames())
            if (auto* found = dynamic_cast<D*>(entry.frame)) return found;
        return nullptr;
    }

    // Held by pointer so that TearDown can destroy it before the GL context goes.
    std::unique_ptr<widget::FrameManager> manager = std::make_unique<widget::FrameManager>();
    std::unique_ptr<Landscape> landscape;
};

TEST_F(LevelDialogsGLTest, TheStartOfALevelWithThreeQuests) {
    const int level = LevelWithQuests(3);
    ASSERT_GE(level, 0) << "the data set has a level with three quests";
    // Gives level 0 three stars in the profile before the dialog reads it.
    profile->SetLevelStars(0, 3);
    ASSERT_EQ(navigator.OpenLevelStart(level, nullptr), QN_OK);
    // 3.5 s lets the dialog's opening effects run until the dialog has settled.
    Play(3.5f);
    auto* dialog = Top<LevelStartDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetCells().size(), 3u);
    EXPECT_TRUE(dialog->IsStartEffectPlaying());
    ASSERT_NE(dialog->GetUpgradesButton(), nullptr);
    const std::vector<uint32_t> frame = Draw("game_level_start");

    // Each cell stands at its place, its icon drawn over the tile: the
    // tile's middle differs from the well just left of the first cell.
    const math::IntRect cell = dialog->GetCells()[0]->GetCellLayer().info->rect;
    const CellPositions& at = dialog->GetCellPositions();
    // The sampling row is a third of the way down the first cell's rect, where the icon lies.
    const int iconY = cell.y + cell.height / 3;
    // The well is sampled 20 pixels left of the first place, on the same row as the icons.
    const uint32_t well = At(frame, static_cast<int>(at.At(CellPositions::kQuarter)) - 20, iconY);
    for (CellPositions::Place place :
         {CellPositions::kQuarter, CellPositions::kMiddle, CellPositions::kThreeQuarters}) {
        // Each place's x plus half the cell width gives the middle of that cell.
        const uint32_t icon = At(frame, static_cast<int>(at.At(place)) + cell.width / 2, iconY);
        EXPECT_FALSE(Near(icon, well, 24)) << "place " << place << " " << gltest::Hex(icon);
    }
}

TEST_F(LevelDialogsGLTest, TheSummaryOfALevelWonWithTwoNewStars) {
    const int level = LevelWithQuests(2);
    ASSERT_GE(level, 0) << "the data set has a level with two quests";
    const std::vector<LevelQuest>& quests = config.levels[static_cast<std::size_t>(level)].quests;
    // The first quest done, half of the second: shares 1.5 and 0.75.
    LevelResult result(12450);
    result.AddQuest(quests[0].kind, static_cast<unsigned>(quests[0].required),
                    static_cast<unsigned>(quests[0].required));
    result.AddQuest(quests[1].kind, static_cast<unsigned>(quests[1].required),
                    static_cast<unsigned>(quests[1].required / 2));
    ASSERT_EQ(result.GetStars(), 2);
    profile->SetCrystals(40);
    ASSERT_EQ(navigator.OpenLevelSummary(level, &result, nullptr, nullptr), QN_OK);
    Play(3.5f);
    auto* dialog = Top<LevelSummaryDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetEarned(), 15);
    // 55 is the 40 crystals set above plus the 15 the dialog reports as earned.
    EXPECT_EQ(profile->GetCrystals(), 55);
    EXPECT_EQ(profile->GetLevelStars(level), 2);
    ASSERT_NE(dialog->GetNextButton(), nullptr);
    const std::vector<uint32_t> frame = Draw("game_level_summary");

    // The first star is full and gold; the third is an empty socket.
    const auto centre = [&](int i) {
        const ProgressLayer* fill = dialog->GetStar(i)->GetFill();
        const math::Vector3 at = fill->GetPosition();
        // The same formula is used for every star, so the sampled points differ only by each star
        // fill's position.
        return std::make_pair(static_cast<int>(2 * at.x) + 40, static_cast<int>(2 * at.y) + 44);
    };
    const uint32_t full = At(frame, centre(0).first, centre(0).second);
    const uint32_t empty = At(frame, centre(2).first, centre(2).second);
    // The full star is tested as gold by comparing its channel at shift 16 with its channel at
    // shift 0. Near with a tolerance of 40 then shows it differs clearly from the empty socket.
    EXPECT_GT(gltest::Channel(full, 16), gltest::Channel(full, 0) + 60) << gltest::Hex(full) << " is gold";
    EXPECT_FALSE(Near(full, empty, 40)) << gltest::Hex(full) << " " << gltest::Hex(empty);
}

// A loss with nothing done: no next button, and the two buttons left stand
// centred under the panel, as the row of three does.
TEST_F(LevelDialogsGLTest, TheSummaryOfALevelLostWithNothingDone) {
    const int level = LevelWithQuests(1);
    ASSERT_GE(level, 0) << "the data set has a level with one quest";
    const LevelQuest& quest = config.levels[static_cast<std::size_t>(level)].quests[0];
    LevelResult result(0);
    // The single quest is counted with 0 done out of its required amount, which gives no stars.
    result.AddQuest(quest.kind, static_cast<unsigned>(quest.required), 0u);
    ASSERT_EQ(result.GetStars(), 0);
    ASSERT_EQ(navigator.OpenLevelSummary(level, &result, nullptr, nullptr), QN_OK);
    Play(3.5f);
    auto* dialog = Top<LevelSummaryDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetNextButton(), nullptr);
    ASSERT_NE(dialog->GetMenuButton(), nullptr);
    ASSERT_NE(dialog->GetRestartButton(), nullptr);
    static_cast<void>(Draw("game_level_summary_lost"));
    const float menu = dialog->GetMenuButton()->gui::GameControl::GetPosition().x;
    const float restart = dialog->GetRestartButton()->gui::GameControl::GetPosition().x;
    // The midpoint of the two remaining buttons must lie within 4 of x = 512.
    EXPECT_NEAR((menu + restart) / 2.0f, 512.0f, 4.0f) << "menu at " << menu << ", restart at " << restart;
}

}  // namespace

TEST_F(LevelDialogsGLTest, StartLeadsAPlayerOfTheProfilesFileIntoTheLevel) {
    // Ann has stars on levels 0 and 1 only, so level 2, opened below, is the next one to play.
    store.WriteFile(
        "<Profiles currentProfile=\"Ann\">\n"
        "    <Profile name=\"Ann\">\n"
        "        <GameProfile crystals=\"30\"><Level num=\"0\" stars=\"3\"/><Level num=\"1\" "
        "stars=\"2\"/></GameProfile>\n"
        "    </Profile>\n"
        "</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(profile->Load(), QN_OK);
    ASSERT_TRUE(profile->HasPlayer());
    ASSERT_EQ(profile->GetLevelCount(), 2);
    // The landscape acts as the menu frame that StartLevel removes.
    LevelRoutes routes(manager.get(), landscape.get());
    // The start button goes through gScreenRoutes, so a click reaches LevelRoutes::StartLevel.
    game::gScreenRoutes = &routes;
    game::gMainMenuCurrent = true;

    ASSERT_EQ(navigator.OpenLevelStart(2, nullptr), QN_OK);
    Play(3.0f);
    auto* dialog = Top<LevelStartDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetStartButton()->Click(), QN_OK);
    // Gives the dialog's close and the frame swap time to finish before the frame list is
    // searched.
    Play(3.0f);
    EXPECT_EQ(Find<LevelStartDialog>(), nullptr) << "the dialog has gone";
    EXPECT_EQ(Find<Landscape>(), nullptr) << "the menu has gone";
    auto* screen = Find<GameScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetField(), nullptr);
    EXPECT_EQ(screen->GetField()->GetLevel(), 2);
    Draw("game_level_started");
    // routes is a local, so the global pointer to it is cleared before it goes out of scope.
    game::gScreenRoutes = nullptr;
}
