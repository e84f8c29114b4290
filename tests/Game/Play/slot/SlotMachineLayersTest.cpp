/*
 * Builds a SlotMachine on a test panel from an interface picture written for it, then checks the
 * SlotMachineLayers it owns. The checks cover positions read from the picture entries, layers that
 * follow the machine through spin, stop and payout, and the buy dialog that a press on the buy
 * area opens through the published frame manager. The fixture publishes the renderer, small font
 * and frame manager as globals, loads the upgrade and slot sheets, and seeds the shared random
 * source so that each build draws the same stops.
 */
#include "Game/Play/slot/SlotMachineLayers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Layer/LayerFixture.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/slot/BuyBonusDialog.h"
#include "Game/Play/slot/ShuffleListener.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "support/ImageFiles.h"
#include "support/PictureFolder.h"
#include "support/ProfileStore.h"
#include "support/RecordingLogOutput.h"
#include "support/Sheets.h"

namespace {

using support::PictureEntry;

// The slot machine's part of the interface picture, with room to tell the
// entries apart.
std::vector<PictureEntry> SlotEntries() {
    // Coordinates are chosen so each derived value below traces to one entry: the frame at x 10, y
    // 400 is subtracted from starts and targets, the slot back sets the reel window size, and the
    // icon entries set the icon height.
    std::vector<PictureEntry> entries = {
        {"slot/frames/frame_5", 10, 400, 300, 120},
        {"slot/frames/middle_frame_5", 10, 400, 300, 120},
        {"slot/slot_back/slot_back", 0, 0, 45, 141},
        {"slot/icons/time_ico", 0, 0, 35, 35},
        {"slot/icons/luck_ico", 0, 0, 35, 35},
        {"slot/icons/score_ico", 0, 0, 35, 35},
        {"slot/icons/gem_ico", 0, 0, 35, 35},
        {"slot/colors/purple/purple_back", 240, 420, 50, 141},
        {"slot/buy_slot/slot_buy_back", 240, 420, 50, 141},
        {"slot/buy_slot/slot_buy", 250, 460, 30, 30},
        {"timer/timer_back", 100, 20, 200, 40},
        {"quests/quests_back", 0, 100, 100, 100},
        {"time_score/score_back", 0, 250, 100, 50},
        {"slot/frame_back", 300, 200, 400, 300},
        {"slot/buy/in", 420, 380, 160, 60},
        {"slot/buy/ac", 420, 380, 160, 60},
        {"slot/buy/sh", 424, 384, 160, 60},
        {"slot/gem", 430, 390, 30, 30},
        {"slot/text_on_but", 460, 385, 100, 25},
        {"slot/slot_cost", 460, 410, 100, 25},
        {"slot/buy_txt", 320, 220, 360, 40},
        {"slot/slot_tips_txt", 320, 280, 360, 80},
    };
    // The four coloured cells sit 55 apart from x 20, so green's back is at 20 and red's at 185;
    // each gets back, gem, full and gem_txt entries, and without the gem_txt entries the cell
    // numbers are null.
    const char* const colours[] = {"green", "yellow", "blue", "red"};
    for (int i = 0; i < 4; ++i) {
        const std::string base = std::string("slot/colors/") + colours[i] + "/" + colours[i];
        const int x = 20 + 55 * i;
        entries.push_back({base + "_back", x, 420, 50, 141});
        entries.push_back({base + "_gem", x + 10, 570, 30, 30});
        entries.push_back({base + "_full", x, 420, 50, 141});
        entries.push_back({base + "_gem_txt", x + 10, 570, 30, 30});
    }
    return entries;
}

// Keeps every payout's icon list so a test can count payouts once the machine is idle.
class RecordingListener : public ShuffleListener {
public:
    void OnShuffleFinished(const std::vector<int>& icons) override { payouts.push_back(icons); }
    std::vector<std::vector<int>> payouts;
};

class SlotMachineLayersTest : public layertest::LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        // Log() joins these texts as the failure message when no dialog is built, so messages from
        // earlier tests are cleared first.
        logTexts->clear();
        WritePicture(SlotEntries());
        game::gRender = &render;
        game::PublishedFont(game::FONT_SMALL) = LoadFont();
        game::gFrameManager = &manager;

        std::unique_ptr<data::GameDataXml> book =
            playtest::Book(playtest::UpgradesSheet(playtest::ValidUpgradeRows()) + playtest::SlotMachineSheet());
        ASSERT_EQ(config.upgrades.Load(*book), QN_OK);
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        // A fixed seed makes every build draw the same stop values.
        random.Seed(SlotRandom::kInitialState);
    }
    void TearDown() override {
        // The machine is destroyed before the globals are cleared, because destroying it takes an
        // open dialog out of the frame manager, as the last test checks.
        machine.reset();
        game::ClearPublished();
        LayerFixture::TearDown();
    }

    void WritePicture(const std::vector<PictureEntry>& entries) {
        support::WritePicture(folder.Path(), "data/gui/interface", entries);
    }

    SlotMachineLayers& Build() {
        // Level 2, no sound sink and no geometry arguments, so reel and icon geometry come from
        // the picture; AddSlotReel(2) therefore marks this level's purple reel as bought.
        machine = std::make_unique<SlotMachine>(&listener, &panel, 2, config, profile, nullptr, &random);
        EXPECT_TRUE(machine->GetLayers());
        return *machine->GetLayers();
    }

    std::wstring Log() const {
        std::wstring all;
        for (const std::wstring& text : *logTexts) all += text;
        return all;
    }

    void Click(SlotMachineLayers& layers) {
        // A press and a release of button 1 at one point make one click on the buy area; both
        // calls must return QN_OK.
        layer::HitTestListener* buyer = layers.GetBuyArea()->GetListener();
        ASSERT_TRUE(buyer);
        const math::Vector3 point{1.0f, 1.0f, 0.0f};
        ASSERT_EQ(buyer->OnMouseDown(point, layer::OnMouseDown{1}), QN_OK);
        ASSERT_EQ(buyer->OnMouseUp(point, layer::OnMouseUp{1}), QN_OK);
    }

    std::shared_ptr<std::vector<std::wstring>> logTexts = support::SharedMainLogTexts();
    widget::FrameManager manager;
    // store must stay declared before profile, which is built from store.profiles, since members
    // are constructed in declaration order.
    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
    GameConfig config;
    SlotRandom random;
    RecordingListener listener;
    // The panel handed to the machine; the draw check renders through it, and the last test
    // expects it to have no children once the machine is gone.
    layer::Layer panel;
    std::unique_ptr<SlotMachine> machine;
};

TEST_F(SlotMachineLayersTest, ThePictureGivesTheReelAndFlightGeometry) {
    SlotMachineLayers& layers = Build();
    const ShuffleAnimator::Geometry& reel = layers.GetReelGeometry();
    // Window width and height come from the slot back entry (45 by 141), and the icon height from
    // the 35-square icon entries.
    EXPECT_EQ(reel.windowWidth, 45);
    EXPECT_EQ(reel.windowHeight, 141);
    EXPECT_EQ(reel.iconHeight, 35);
    // Start x = icon width / 2 + back left - frame left + 2; y = frame height / 2.
    const SlotIconGeometry& icons = layers.GetIconGeometry();
    // Worked: green's back at 20 gives 17 + 20 - 10 + 2 = 29, red's at 185 gives 194, and the
    // purple back at 240 gives 249 for the fifth reel.
    EXPECT_EQ(icons.starts[0].x, 17 + 20 - 10 + 2);
    EXPECT_EQ(icons.starts[3].x, 17 + 185 - 10 + 2);
    EXPECT_EQ(icons.starts[4].x, 17 + 240 - 10 + 2);
    EXPECT_EQ(icons.starts[0].y, 60);
    // The clock flies to the timer's centre, in the frame's space.
    EXPECT_EQ(icons.targets[0].x, 200 - 10);
    // The timer back spans y 20 to 60, so its centre 40 less the frame top 400 gives -360.
    EXPECT_EQ(icons.targets[0].y, 40 - 400);

    // The fill sits at half its entry; windows hang at the cells' backs.
    EXPECT_FLOAT_EQ(layers.GetCellFill(0)->GetPosition().x, 10.0f);
    // Green's full entry at 20, 420 halves to 10, 210.
    EXPECT_FLOAT_EQ(layers.GetCellFill(0)->GetPosition().y, 210.0f);
    EXPECT_EQ(layers.GetReelWindow(0)->GetParent(), layers.GetCellBack(0));
    EXPECT_FLOAT_EQ(layers.GetReelWindow(0)->GetPosition().x, 0.0f);
    EXPECT_FALSE(layers.GetReelWindow(0)->IsVisible());
    EXPECT_FALSE(layers.GetMiddleFrame()->IsVisible());
    // A fill maximum of 6 is the cell capacity at slot upgrade level 0.
    EXPECT_EQ(layers.GetCellFill(0)->GetMax(), 6u);
}

TEST_F(SlotMachineLayersTest, TheLayersFollowTheSpinToItsPayout) {
    SlotMachineLayers& layers = Build();
    // Four chips of colour 3 land in cell 0 and leave 2 of 6 missing, which the number shows.
    machine->AddChips(3, 4);
    EXPECT_TRUE(layers.GetCellNumber(0)->IsVisible());
    EXPECT_EQ(layers.GetCellNumber(0)->GetText(), L"2");
    EXPECT_EQ(layers.GetCellFill(0)->GetValue(), 4u);
    // The number is centred on the gem.
    EXPECT_FLOAT_EQ(layers.GetCellNumber(0)->GetPosition().x, 45.0f);

    // Filling every cell starts a spin at once: the middle frame shows and the cell fills hide.
    for (int colour : SlotMachine::kCellColours) machine->AddChips(colour, 6);
    ASSERT_EQ(machine->GetState(), SlotMachine::State::Spinning);
    EXPECT_TRUE(layers.GetMiddleFrame()->IsVisible());
    EXPECT_FALSE(layers.GetCellFill(0)->IsVisible());

    // Mid-spin: the windows fade in and only icons inside them show.
    machine->Update(0.5f);
    EXPECT_TRUE(layers.GetReelWindow(0)->IsVisible());
    EXPECT_FLOAT_EQ(layers.GetReelWindow(0)->GetOpacity(), 0.5f);
    machine->Update(0.5f);
    machine->Update(0.3f);
    // At 1.3 seconds the reels are scrolling, so each strip icon's visibility and y must match the
    // reel's own values, not the resting strip.
    const ShuffleAnimator& reel = *machine->GetReels()[0];
    for (int k = 0; k < ShuffleAnimator::kIconCount; ++k) {
        layer::ImageLayer* icon = layers.GetStripIcon(0, k);
        EXPECT_EQ(icon->IsVisible(), reel.IsIconVisible(k)) << k;
        EXPECT_FLOAT_EQ(icon->GetPosition().y, static_cast<float>(reel.GetIconY(k))) << k;
    }

    while (machine->GetState() == SlotMachine::State::Spinning) machine->Update(0.05f);
    // Every reel stopped on its kind; the prize images show that kind.
    for (std::size_t i = 0; i < 4; ++i) {
        // Only the prize image of the stopped kind shows; the next kind round the four, (kind + 1)
        // % 4, stays hidden.
        const int kind = machine->GetStoppedKinds()[i];
        EXPECT_TRUE(layers.GetPrizeImage(i, kind)->IsVisible()) << i;
        EXPECT_FALSE(layers.GetPrizeImage(i, (kind + 1) % 4)->IsVisible()) << i;
        const int stop = machine->GetStopValues()[i];
        EXPECT_TRUE(layers.GetStripIcon(i, stop)->IsVisible());
    }
    // A quarter second into the payout, the prize holder is scaled above 1.
    machine->Update(0.25f);
    EXPECT_GT(layers.GetPrizeHolder(0)->GetScale().x, 1.0f);

    while (!machine->IsIdle()) machine->Update(0.05f);
    ASSERT_EQ(listener.payouts.size(), 1u);
    EXPECT_FALSE(layers.GetMiddleFrame()->IsVisible());
    EXPECT_FALSE(layers.GetReelWindow(0)->IsVisible());
    EXPECT_TRUE(layers.GetCellFill(0)->IsVisible());
    // Once idle, the holder sits at the first prize icon's target x.
    const SlotPrizeIcon& first = *machine->GetPrizeIcons()[0];
    EXPECT_FLOAT_EQ(layers.GetPrizeHolder(0)->GetPosition().x, static_cast<float>(first.GetTarget().x));

    // The frame draws through the null renderer without a device error.
    Frame([&](render::Graphics& g) { ASSERT_EQ(panel.Draw(&g), QN_OK); });
}

TEST_F(SlotMachineLayersTest, TheBuyAreaOpensTheDialogOnceAndNotDuringASpin) {
    // Three crystals are below the price, which the later buy shows to be 5 (30 down to 25).
    profile.SetCrystals(3);
    SlotMachineLayers& layers = Build();
    ASSERT_TRUE(layers.GetDialog()) << Log();
    EXPECT_TRUE(layers.GetBuyArea()->IsVisible());

    // Two clicks still leave one frame in the manager after its update.
    Click(layers);
    Click(layers);
    EXPECT_TRUE(layers.GetDialog()->IsOpenOrOpening());
    ASSERT_EQ(manager.Update(0.01f), QN_OK);
    EXPECT_EQ(layers.GetDialog()->GetFrameManager(), &manager);
    EXPECT_EQ(manager.GetFrames().size(), 1u);

    // Too few crystals: the dialog's button buys nothing, and the tip said so
    // from the start; more crystals later do not change it.
    const std::wstring tips = layers.GetDialog()->GetTips()->GetText();
    ASSERT_EQ(layers.GetDialog()->OnClick(static_cast<widget::Button*>(layers.GetDialog()->GetBuyButton())), QN_OK);
    EXPECT_FALSE(machine->GetPurchase().IsBought());
    profile.SetCrystals(30);
    EXPECT_EQ(layers.GetDialog()->GetTips()->GetText(), tips);

    ASSERT_EQ(layers.GetDialog()->OnClick(static_cast<widget::Button*>(layers.GetDialog()->GetBuyButton())), QN_OK);
    EXPECT_TRUE(machine->GetPurchase().IsBought());
    EXPECT_EQ(profile.GetCrystals(), 25);
    // The manager's next update takes the bought dialog out; the buy area hides, and the purple
    // back becomes hit-testable.
    ASSERT_EQ(manager.Update(0.01f), QN_OK);
    EXPECT_EQ(layers.GetDialog()->GetFrameManager(), nullptr);
    EXPECT_FALSE(layers.GetBuyArea()->IsVisible());
    EXPECT_TRUE(layers.GetPurpleImage()->IsHitTestable());
    ASSERT_EQ(machine->GetReels().size(), 5u);
    // The fifth reel's window hangs under the purple image, as the other windows hang under their
    // cell backs.
    EXPECT_EQ(layers.GetReelWindow(4)->GetParent(), layers.GetPurpleImage());
}

TEST_F(SlotMachineLayersTest, APressDuringASpinOpensNothing) {
    profile.SetCrystals(30);
    SlotMachineLayers& layers = Build();
    ASSERT_TRUE(layers.GetDialog());
    for (int colour : SlotMachine::kCellColours) machine->AddChips(colour, 6);
    // A click while the reels spin leaves the dialog closed; once idle, the same click opens it.
    Click(layers);
    EXPECT_FALSE(layers.GetDialog()->IsOpenOrOpening());
    while (!machine->IsIdle()) machine->Update(0.05f);
    Click(layers);
    EXPECT_TRUE(layers.GetDialog()->IsOpenOrOpening());
}

TEST_F(SlotMachineLayersTest, ALevelBoughtBeforeStartsWithFiveReelsAndNoButton) {
    // A reel bought earlier for level 2, the level Build uses, gives five reels from the start and
    // a buy area that neither shows nor takes hits.
    profile.AddSlotReel(2);
    SlotMachineLayers& layers = Build();
    EXPECT_EQ(machine->GetReels().size(), 5u);
    EXPECT_FALSE(layers.GetBuyArea()->IsVisible());
    EXPECT_FALSE(layers.GetBuyArea()->IsHitTestable());
    EXPECT_TRUE(layers.GetPurpleImage()->IsHitTestable());
}

TEST_F(SlotMachineLayersTest, MissingNumberEntriesLeaveTheMachineWorking) {
    // Only the gem_txt entries are dropped; cell numbers are then null, yet a full spin still pays
    // once.
    std::vector<PictureEntry> entries;
    for (const PictureEntry& e : SlotEntries())
        if (e.name.find("_gem_txt") == std::string::npos) entries.push_back(e);
    WritePicture(entries);
    SlotMachineLayers& layers = Build();
    EXPECT_EQ(layers.GetCellNumber(0), nullptr);
    for (int colour : SlotMachine::kCellColours) machine->AddChips(colour, 6);
    while (!machine->IsIdle()) machine->Update(0.05f);
    EXPECT_EQ(listener.payouts.size(), 1u);
}

}  // namespace

namespace {

TEST_F(SlotMachineLayersTest, AnotherActiveFrameClosesTheDialogWithoutBuying) {
    profile.SetCrystals(30);
    SlotMachineLayers& layers = Build();
    ASSERT_TRUE(layers.GetDialog());
    Click(layers);
    ASSERT_EQ(manager.Update(0.01f), QN_OK);
    ASSERT_EQ(layers.GetDialog()->GetFrameManager(), &manager);

    // Adding another frame with these flags closes the dialog without buying, so the crystals stay
    // 30.
    widget::Frame other;
    ASSERT_EQ(manager.AddFrame(&other, true, true, false), QN_OK);
    EXPECT_EQ(layers.GetDialog()->GetFrameManager(), nullptr);
    EXPECT_FALSE(machine->GetPurchase().IsBought());
    EXPECT_EQ(profile.GetCrystals(), 30);
    // It opens again on the next press.
    Click(layers);
    EXPECT_TRUE(layers.GetDialog()->IsOpenOrOpening());
    ASSERT_EQ(manager.Update(0.01f), QN_OK);
    // Takes the local frame out of the manager before it goes out of scope.
    ASSERT_EQ(manager.RemoveFrame(&other, false, false), QN_OK);
}

TEST_F(SlotMachineLayersTest, AMachineGoingWithItsDialogOpenTakesItOutOfTheManager) {
    SlotMachineLayers& layers = Build();
    ASSERT_TRUE(layers.GetDialog());
    Click(layers);
    ASSERT_EQ(manager.Update(0.01f), QN_OK);
    ASSERT_EQ(manager.GetFrames().size(), 1u);
    // Destroying the machine with its dialog open empties the manager and leaves the panel with no
    // children.
    machine.reset();
    EXPECT_TRUE(manager.GetFrames().empty());
    EXPECT_TRUE(panel.GetChildren().empty());
}

}  // namespace
