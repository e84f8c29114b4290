/*
 * Drives SlotMachine without layers, through whole spins at 0.05-second steps, with a recording
 * sound sink and hand-made icon geometry. Filling all four colour cells starts a spin that empties
 * the cells and stops each reel on a value drawn from the seeded random source. The machine then
 * pays the listener once with each reel's kind (stop % 4), before it reports idle. Filling the
 * cells again during a spin queues one more spin, which starts in the update that pays. Further
 * tests cover buying the purple fifth reel for crystals, saving it in the profile, and cell
 * capacities from the slot upgrade.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Play/data/GameConfig.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/slot/ShuffleListener.h"
#include "Game/Play/slot/SlotMachine.h"
#include "Game/Play/slot/SlotRandom.h"
#include "support/CaseName.h"
#include "support/ProfileStore.h"
#include "support/RecordingSoundSink.h"
#include "support/Sheets.h"

namespace {

// Records each payout with what the machine said of itself at that moment.
class RecordingShuffleListener : public ShuffleListener {
public:
    // idleAtPayout lets a test check that the machine is not yet idle while it pays; machine stays
    // null until MakeMachine sets it.
    void OnShuffleFinished(const std::vector<int>& icons) override {
        payouts.push_back(icons);
        idleAtPayout.push_back(machine && machine->IsIdle());
    }

    const SlotMachine* machine = nullptr;
    std::vector<std::vector<int>> payouts;
    std::vector<bool> idleAtPayout;
};

// The level handed to the machine; a bought reel is saved under it, as num="4" in the profile
// file.
constexpr int kLevel = 4;
// "slot_machine_val" at upgrade level 0.
constexpr uint32_t kCapacity = 6;
// Every update uses this step, so 200 steps cover 10 seconds and 400 cover 20.
constexpr float kStep = 0.05f;

class SlotMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<data::GameDataXml> book =
            playtest::Book(playtest::UpgradesSheet(playtest::ValidUpgradeRows()) + playtest::SlotMachineSheet());
        ASSERT_EQ(config.upgrades.Load(*book), QN_OK);
        ASSERT_EQ(config.slotRewards.Load(*book), QN_OK);
        store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
        store.profiles->Load();
        ASSERT_EQ(profile.Load(), QN_OK);
        // The fixed seed makes the machine's stops match those KindsOfStops replays.
        random.Seed(SlotRandom::kInitialState);
    }

    std::unique_ptr<SlotMachine> MakeMachine() {
        SlotIconGeometry icons;
        // Reel starts sit 40 apart at y 20: x 10, 50, 90, 130 and 170.
        for (int i = 0; i < SlotMachine::kMaxReels; ++i) icons.starts[static_cast<std::size_t>(i)] = {10 + 40 * i, 20};
        // One target for each of the four kinds; kinds 2 and 3 share a target.
        icons.targets = {{{100, -300}, {200, -300}, {300, -300}, {300, -300}}};
        auto machine = std::make_unique<SlotMachine>(&listener, nullptr, kLevel, config, profile, &sounds, &random,
                                                     ShuffleAnimator::Geometry(), icons);
        // The listener asks the machine for IsIdle at payout, so it gets the pointer right after
        // construction.
        listener.machine = machine.get();
        return machine;
    }

    static void FillAll(SlotMachine& machine) {
        // kCapacity fills each cell exactly, so when all cells start empty the last call starts
        // the spin.
        for (int colour : SlotMachine::kCellColours) machine.AddChips(colour, kCapacity);
    }

    // Updates until the machine is idle; the states it passed through, each
    // change once.
    static std::vector<SlotMachine::State> RunToIdle(SlotMachine& machine, int maxSteps = 400) {
        // Starts with the current state, so a machine that is already idle returns just that one
        // state.
        std::vector<SlotMachine::State> states{machine.GetState()};
        for (int i = 0; i < maxSteps && !machine.IsIdle(); ++i) {
            machine.Update(kStep);
            if (machine.GetState() != states.back()) states.push_back(machine.GetState());
        }
        return states;
    }

    // Replays the seeded sequence on a separate source, so the machine's own draws are untouched;
    // it always draws kMaxReels stops and keeps the kinds of the first reels, so for 4 reels the
    // fifth draw is dropped.
    std::vector<int> KindsOfStops(std::size_t reels) const {
        SlotRandom copy;
        copy.Seed(SlotRandom::kInitialState);
        std::vector<int> kinds;
        for (int i = 0; i < SlotMachine::kMaxReels; ++i) {
            const int stop = copy.NextStop();
            if (static_cast<std::size_t>(i) < reels) kinds.push_back(stop % 4);
        }
        return kinds;
    }

    playtest::ProfileStore store;
    GameProfile profile{*store.profiles};
    GameConfig config;
    SlotRandom random;
    support::RecordingSoundSink sounds;
    RecordingShuffleListener listener;
};

TEST_F(SlotMachineTest, FullCellsSpinStopFlyAndPayOnce) {
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    ASSERT_EQ(machine->GetReels().size(), 4u);
    EXPECT_TRUE(machine->IsIdle());

    // Three full cells are not enough.
    for (int colour : {3, 4, 2}) machine->AddChips(colour, kCapacity);
    EXPECT_TRUE(machine->IsIdle());
    // Five of six chips leave the last cell one short, so the machine stays idle until the sixth.
    machine->AddChips(1, kCapacity - 1);
    EXPECT_TRUE(machine->IsIdle());
    machine->AddChips(1, 1);

    // The spin starts inside AddChips, before any Update.
    EXPECT_EQ(machine->GetState(), SlotMachine::State::Spinning);
    EXPECT_FALSE(machine->IsIdle());
    EXPECT_EQ(sounds.Count(L"shuffle_start"), 1u);
    EXPECT_FALSE(machine->GetPurchase().IsButtonEnabled());
    EXPECT_TRUE(machine->IsMiddleFrameVisible());
    // Spin start empties the cells and hides their fill, so chips collected mid-spin refill them
    // from zero.
    for (const SlotColourCell& cell : machine->GetCells()) {
        EXPECT_EQ(cell.GetValue(), 0u);
        EXPECT_FALSE(cell.IsFillShown());
    }
    for (int stop : machine->GetStopValues()) {
        EXPECT_GE(stop, SlotRandom::kMinStop);
        EXPECT_LE(stop, SlotRandom::kMaxStop);
    }

    // Run until every reel has stopped: four stop sounds, icons growing.
    for (int i = 0; i < 200 && machine->GetState() == SlotMachine::State::Spinning; ++i) machine->Update(kStep);
    // The payout waits for the prize icons: they are still scaling when the state becomes Paying,
    // and the listener has nothing yet.
    ASSERT_EQ(machine->GetState(), SlotMachine::State::Paying);
    EXPECT_EQ(sounds.Count(L"shuffle_end"), 4u);
    EXPECT_TRUE(machine->IsSlotEffectPlaying());
    for (const auto& icon : machine->GetPrizeIcons()) {
        EXPECT_EQ(icon->GetPhase(), SlotPrizeIcon::Phase::Scaling);
        EXPECT_TRUE(icon->IsIconVisible());
    }
    for (const SlotColourCell& cell : machine->GetCells()) EXPECT_TRUE(cell.IsFillShown());
    EXPECT_TRUE(listener.payouts.empty());

    // From here the run passes only through Paying and then Idle.
    const std::vector<SlotMachine::State> states = RunToIdle(*machine);
    EXPECT_EQ(states, (std::vector<SlotMachine::State>{SlotMachine::State::Paying, SlotMachine::State::Idle}));
    ASSERT_EQ(listener.payouts.size(), 1u);
    // Reel order green, yellow, blue, red, each the stop value's kind.
    EXPECT_EQ(listener.payouts[0], KindsOfStops(4));
    // The listener saw the machine not yet idle, so the payout comes before idle.
    EXPECT_FALSE(listener.idleAtPayout[0]);
    EXPECT_TRUE(machine->IsIdle());
    EXPECT_TRUE(machine->GetPurchase().IsButtonEnabled());
    EXPECT_FALSE(machine->IsMiddleFrameVisible());
    EXPECT_FALSE(machine->IsSlotEffectPlaying());
    for (const auto& reel : machine->GetReels()) EXPECT_FALSE(reel->IsWindowVisible());
    // Every icon flew to its kind's panel; only the first arrived and flashes.
    const auto& icons = machine->GetPrizeIcons();
    EXPECT_TRUE(icons[0]->HasArrived());
    EXPECT_TRUE(icons[0]->IsFlashPlaying());
    EXPECT_EQ(icons[0]->GetX(), static_cast<float>(icons[0]->GetTarget().x));
    for (const auto& icon : icons) EXPECT_FALSE(icon->IsIconVisible());

    // Further updates pay nothing more.
    for (int i = 0; i < 100; ++i) machine->Update(kStep);
    EXPECT_EQ(listener.payouts.size(), 1u);
}

TEST_F(SlotMachineTest, TheMiddleFrameFadesInHalfASecondOnceTheReelsStop) {
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    FillAll(*machine);
    while (machine->GetState() == SlotMachine::State::Spinning) machine->Update(kStep);
    // The fade runs from the update in which the last reel stopped.
    EXPECT_FLOAT_EQ(machine->GetMiddleFrameOpacity(), 1.0f - 2.0f * kStep);
    machine->Update(0.25f - kStep);
    EXPECT_FLOAT_EQ(machine->GetMiddleFrameOpacity(), 0.5f);
    machine->Update(0.25f);
    EXPECT_FLOAT_EQ(machine->GetMiddleFrameOpacity(), 0.0f);
    // At zero opacity the frame still counts as visible; the first test shows it hidden once the
    // machine is idle.
    EXPECT_TRUE(machine->IsMiddleFrameVisible());
}

TEST_F(SlotMachineTest, ASpinAskedForDuringASpinStartsRightAfterThePayout) {
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    FillAll(*machine);
    // The first spin's stops, drawn when it started, tell a later spin apart from it.
    const std::array<int, SlotMachine::kMaxReels> firstStops = machine->GetStopValues();
    machine->Update(kStep);

    // Chips collected during the spin fill the cells again; the last one
    // asks for a spin that waits.
    FillAll(*machine);
    EXPECT_TRUE(machine->IsSpinPending());
    // A pending spin draws no new stops until it starts.
    EXPECT_EQ(machine->GetStopValues(), firstStops);
    for (const SlotColourCell& cell : machine->GetCells()) EXPECT_TRUE(cell.IsFull());

    std::vector<bool> idleSeen;
    // Runs only up to the first payout and records idleness at each update, so any idle gap
    // between the two spins would show.
    for (int i = 0; i < 400 && listener.payouts.size() < 1; ++i) {
        machine->Update(kStep);
        idleSeen.push_back(machine->IsIdle());
    }
    ASSERT_EQ(listener.payouts.size(), 1u);
    // The second spin started in the update that paid the first.
    EXPECT_EQ(machine->GetState(), SlotMachine::State::Spinning);
    EXPECT_FALSE(machine->IsSpinPending());
    EXPECT_NE(machine->GetStopValues(), firstStops);
    EXPECT_EQ(std::count(idleSeen.begin(), idleSeen.end(), true), 0);
    EXPECT_EQ(sounds.Count(L"shuffle_start"), 2u);
    for (const SlotColourCell& cell : machine->GetCells()) EXPECT_EQ(cell.GetValue(), 0u);

    RunToIdle(*machine);
    ASSERT_EQ(listener.payouts.size(), 2u);
    // Eight end sounds, four for each spin.
    EXPECT_EQ(sounds.Count(L"shuffle_end"), 8u);
    std::vector<int> secondKinds;
    // The second payout's kinds are read from the stops the second spin drew.
    for (std::size_t i = 0; i < 4; ++i) secondKinds.push_back(machine->GetStopValues()[i] % 4);
    EXPECT_EQ(listener.payouts[1], secondKinds);
    EXPECT_TRUE(machine->IsIdle());
}

TEST_F(SlotMachineTest, ChipsBeyondFullDuringASpinNeverStartAThirdSpin) {
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    // The first fill starts a spin, the second refills the emptied cells and makes a spin pending,
    // and the third finds the cells full, so its chips are lost.
    FillAll(*machine);
    FillAll(*machine);
    FillAll(*machine);
    RunToIdle(*machine);
    EXPECT_EQ(listener.payouts.size(), 2u);
    EXPECT_EQ(sounds.Count(L"shuffle_start"), 2u);
}

// One buy attempt: the starting crystals, whether a spin runs first, and the expected result and
// balance.
struct BuyCase {
    const char* what;
    int crystals;
    bool spinning;
    bool bought;
    int crystalsAfter;
};

class SlotPurchaseBuyTest : public SlotMachineTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(SlotPurchaseBuyTest, BuysOnlyWhenIdleAffordableAndNotYetBought) {
    const BuyCase& c = GetParam();
    profile.SetCrystals(c.crystals);
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    if (c.spinning) FillAll(*machine);

    // The price is 5: 5 leaves 0 and 12 leaves 7, while 4 or 0 buy nothing, and a running spin
    // blocks even 20.
    EXPECT_EQ(machine->GetPurchase().Buy(), c.bought);
    EXPECT_EQ(profile.GetCrystals(), c.crystalsAfter);
    EXPECT_EQ(profile.IsSlotReelBought(kLevel), c.bought);
    EXPECT_EQ(machine->GetPurchase().IsBought(), c.bought);
    // A buy adds the fifth reel and its prize icon together.
    EXPECT_EQ(machine->GetReels().size(), c.bought ? 5u : 4u);
    EXPECT_EQ(machine->GetPrizeIcons().size(), c.bought ? 5u : 4u);

    // Bought or not, a running spin still ends and pays its reels.
    RunToIdle(*machine);
    // The blocked buy leaves the running spin with four reels, so it pays four kinds.
    if (c.spinning) {
        ASSERT_EQ(listener.payouts.size(), 1u);
        EXPECT_EQ(listener.payouts[0].size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotPurchaseBuyTest,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 5, false, true, 0},
                                           BuyCase{"MoreThanThePrice", 12, false, true, 7},
                                           BuyCase{"TooFew", 4, false, false, 4}, BuyCase{"None", 0, false, false, 0},
                                           BuyCase{"WhileSpinning", 20, true, false, 20}),
                         support::NameByWhat());

TEST_F(SlotMachineTest, ABoughtReelIsSavedSpinsNextTimeAndIsNeverAddedTwice) {
    profile.SetCrystals(15);
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    const int saves = store.profiles->saves;
    ASSERT_TRUE(machine->GetPurchase().Buy());
    EXPECT_EQ(store.profiles->saves, saves + 1) << "the price and the reel in one save";
    EXPECT_NE(store.ReadFile().find("crystals=\"10\""), std::string::npos) << store.ReadFile();
    // A second buy on the same machine fails and charges nothing.
    EXPECT_FALSE(machine->GetPurchase().Buy());
    EXPECT_EQ(profile.GetCrystals(), 10);
    EXPECT_EQ(machine->GetReels().size(), 5u);
    EXPECT_EQ(machine->GetPrizeIcons().back()->GetColour(), SlotMachine::kPurpleColour);
    EXPECT_NE(store.ReadFile().find("<SlotMachine num=\"4\"/>"), std::string::npos) << store.ReadFile();

    // With the fifth reel the payout holds five kinds, one for each of the first five stops from
    // the seed.
    FillAll(*machine);
    RunToIdle(*machine);
    ASSERT_EQ(listener.payouts.size(), 1u);
    EXPECT_EQ(listener.payouts[0], KindsOfStops(5));
    EXPECT_EQ(sounds.Count(L"shuffle_end"), 5u);

    // The level played again starts with the purple reel and nothing to buy.
    machine.reset();
    // Reseeded so the new machine draws the same stops as a fresh level.
    random.Seed(SlotRandom::kInitialState);
    std::unique_ptr<SlotMachine> again = MakeMachine();
    // The reel saved in the profile makes the new machine start as bought, so Buy fails and the
    // crystals stay 10.
    EXPECT_TRUE(again->GetPurchase().IsBought());
    EXPECT_EQ(again->GetReels().size(), 5u);
    EXPECT_FALSE(again->GetPurchase().Buy());
    EXPECT_EQ(profile.GetCrystals(), 10);
}

TEST_F(SlotMachineTest, TheCellsTakeTheSlotUpgradeOfThePlayersLevel) {
    // Slot upgrade level 5 gives cells a capacity of 3, against 6 at level 0.
    profile.SetUpgradeLevel(UPGRADE_SLOT_MACHINE, 5);
    std::unique_ptr<SlotMachine> machine = MakeMachine();
    for (const SlotColourCell& cell : machine->GetCells()) EXPECT_EQ(cell.GetCapacity(), 3u);
    // Colour 0 and colours of no cell fill nothing.
    machine->AddChips(0, 10);
    machine->AddChips(7, 10);
    for (const SlotColourCell& cell : machine->GetCells()) EXPECT_EQ(cell.GetValue(), 0u);
}

}  // namespace
