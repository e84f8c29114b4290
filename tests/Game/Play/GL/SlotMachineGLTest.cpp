// The slot machine of the data set's interface picture under a panel layer,
// drawn through the OpenGL renderer mid-spin and after a paying stop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/slot/ShuffleListener.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotMachineLayers.h"
#include "Game/Play/slot/SlotRandom.h"
#include "Game/Play/ui/GameShared.h"
#include "support/GameGLFixture.h"
#include "support/ProfileStore.h"
#include "support/Sheets.h"

namespace {

// Clear colour of every frame; the pixel checks compare against it exactly.
constexpr uint32_t kBackground = 0xFF1E2B3Au;

// Keeps each icon list the machine reports when a shuffle finishes, so the test can count the
// payouts and check their size.
class CountingListener : public ShuffleListener {
public:
    void OnShuffleFinished(const std::vector<int>& icons) override { payouts.push_back(icons); }
    std::vector<std::vector<int>> payouts;
};

class SlotMachineGLTest : public gametest::GameGLTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameGLTest::SetUp());
        // The upgrades are loaded from a book of valid upgrade rows plus the slot machine sheet; a
        // failure here ends the test before its body runs.
        std::unique_ptr<data::GameDataXml> book =
            playtest::Book(playtest::UpgradesSheet(playtest::ValidUpgradeRows()) + playtest::SlotMachineSheet());
        ASSERT_EQ(config.upgrades.Load(*book), QN_OK);
        // Reseeded from the fixed kInitialState before each test.
        random.Seed(SlotRandom::kInitialState);
    }

    void TearDown() override {
        // The machine was given pointers to the listener, panel, config, profile and random
        // generator, so it is destroyed first.
        machine.reset();
        GameGLTest::TearDown();
    }

    std::vector<uint32_t> Draw(const std::string& look) {
        Frame(kBackground, [&] {
            render::Graphics graphics(&render);
            EXPECT_EQ(panel.Draw(&graphics), QN_OK);
        });
        return Shot(look);
    }

    // The centre of an entry of the interface picture.
    math::IntRect Rect(const wchar_t* entry) {
        std::unique_ptr<file::ImageContainer> picture(
            file::FileManager::Instance()->OpenImageContainer(L"data/gui/interface"));
        const base::ImageInfo* info = picture ? picture->GetImageInfo(entry) : nullptr;
        EXPECT_TRUE(info) << "no entry";
        return info ? info->rect : math::IntRect{0, 0, 0, 0};
    }

    playtest::ProfileStore store;
    // store is declared before profile, so its profiles exist when profile is built from them.
    GameProfile profile{*store.profiles};
    GameConfig config;
    SlotRandom random;
    CountingListener listener;
    layer::Layer panel;
    std::unique_ptr<SlotMachine> machine;
};

TEST_F(SlotMachineGLTest, TheMachineSpinsAndStopsOnItsPrizes) {
    // The reel is added to the profile before the machine is built from that profile.
    profile.AddSlotReel(0);
    machine = std::make_unique<SlotMachine>(&listener, &panel, 0, config, profile, nullptr, &random);
    ASSERT_EQ(machine->GetReels().size(), 5u);
    // A cell part filled: its fill rises from the bottom, its number shows.
    machine->AddChips(3, 4);
    const std::vector<uint32_t> idle = Draw("slot_machine_idle");
    const math::IntRect green = Rect(L"slot/colors/green/green_back");
    EXPECT_NE(At(idle, green.x + green.width / 2, green.y + green.height - 20), kBackground);

    // Six chips in every cell colour start the spin that the state check below requires.
    for (int colour : SlotMachine::kCellColours) machine->AddChips(colour, 6);
    // The fade-in, then half a second of scrolling.
    machine->Update(0.5f);
    machine->Update(0.5f);
    machine->Update(0.5f);
    ASSERT_EQ(machine->GetState(), SlotMachine::State::Spinning);
    const std::vector<uint32_t> spinning = Draw("slot_machine_mid_spin");
    // The reel window over the green cell is drawn.
    const math::IntRect reel = Rect(L"slot/slot_back/slot_back");
    // Samples a pixel two rows below the green cell's top, half a reel width to the right of its
    // left edge.
    EXPECT_NE(At(spinning, green.x + reel.width / 2, green.y + 2), kBackground);

    while (machine->GetState() == SlotMachine::State::Spinning) machine->Update(1.0f / 60.0f);
    machine->Update(0.25f);
    const std::vector<uint32_t> stopped = Draw("slot_machine_paying_stop");
    EXPECT_NE(stopped, spinning);

    while (!machine->IsIdle()) machine->Update(1.0f / 60.0f);
    ASSERT_EQ(listener.payouts.size(), 1u);
    EXPECT_EQ(listener.payouts[0].size(), 5u);
    // Saved only for viewing; nothing is checked on this frame.
    Draw("slot_machine_after_payout");
}

}  // namespace
