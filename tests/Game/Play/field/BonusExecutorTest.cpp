/*
 * Checks BonusExecutor, which plays a bonus's blasts on the board over frames, and
 * LeftoverBonusTrigger, which fires the board's remaining bonus chips. Start makes an empty
 * PathExecution on the striped board, gives a new executor that execution and the board, and
 * builds it from the targets. Step then advances the executor, the execution and the board, in
 * that order, as one frame. Timing is checked through the chip events, effects and sounds the
 * fixture records. A bomb clears in waves by distance and a lightning clears its cross at once
 * with beams. A chain moves a meteor or draws beams between its blasts.
 */
#include "Game/Play/field/BonusExecutor.h"
#include "Game/Play/field/LeftoverBonusTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kStripes;
using match3::CellCoord;

// Used to check beam angles in radians.
constexpr float kPi = 3.14159265f;

// Builds a blast from its cells and optional nudges; everything else keeps BonusBlast's defaults.
BonusBlast Blast(std::vector<CellCoord> cells, std::vector<CellCoord> nudges = {}) {
    BonusBlast blast;
    blast.cells = std::move(cells);
    blast.nudges = std::move(nudges);
    return blast;
}

class BonusExecutorTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        SetRows(kStripes);
    }
    // The executor was handed raw pointers to the execution and the board, so it is released
    // first, then the execution, then the board in the base TearDown.
    void TearDown() override {
        executor.reset();
        execution.reset();
        BoardFixture::TearDown();
    }

    // An executor of the targets, owned by an empty execution of its own.
    void Start(int32_t type, std::vector<BonusBlast> blasts) {
        // Started with no path (nullptr, 0), the execution only serves as the executor's owner and
        // runs its falling columns.
        execution = std::make_unique<PathExecution>();
        ASSERT_EQ(execution->Start(board.get(), nullptr, 0), QN_OK);
        executor = std::make_unique<BonusExecutor>();
        executor->SetOwner(execution.get(), board.get());
        BonusTargets targets;
        targets.type = type;
        targets.blasts = std::move(blasts);
        executor->Build(targets);
    }
    // One frame: the executor, its execution's columns, the chips.
    void Step(float dt) {
        executor->Update(dt);
        execution->Update(dt);
        ASSERT_EQ(board->OnUpdate(dt), QN_OK);
    }
    // rfind with position 0 only matches at the start, so this counts events beginning with "chip
    // ".
    std::size_t ChipsCollected() const {
        return static_cast<std::size_t>(std::count_if(host.events.begin(), host.events.end(),
                                                      [](const std::string& e) { return e.rfind("chip ", 0) == 0; }));
    }
    // Frames of dt until the executor is done; the collected count after
    // each frame.
    std::vector<std::size_t> RunToDone(float dt, int maxFrames = 500) {
        // The frame cap stops the loop if the executor never reports done.
        std::vector<std::size_t> counts;
        for (int i = 0; i < maxFrames && !executor->IsDone(); ++i) {
            Step(dt);
            counts.push_back(ChipsCollected());
        }
        return counts;
    }
    // The first frame (from 1) after which the count reached n; 0 if never.
    static int FrameReaching(const std::vector<std::size_t>& counts, std::size_t n) {
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] >= n) return static_cast<int>(i) + 1;
        return 0;
    }

    std::unique_ptr<PathExecution> execution;
    std::unique_ptr<BonusExecutor> executor;
};

// Nine cells at three distances (0, 1 and 1.41) give three waves: the centre, the four sides, then
// the four diagonals.
TEST_F(BonusExecutorTest, ABombClearsItsCellsWaveByWaveOutwards) {
    // Centre, sides at 1, diagonals at 1.41: one wave per 0.14 s of distance.
    Start(BONUS_BOMB, {Blast({{3, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 3}, {2, 2}, {2, 4}, {4, 2}, {4, 4}})});
    ASSERT_EQ(executor->GetSteps().size(), 1u);
    ASSERT_EQ(executor->GetSteps()[0].waves.size(), 3u);
    const std::vector<std::size_t> counts = RunToDone(0.01f);
    EXPECT_EQ(FrameReaching(counts, 1), 1) << "the centre in the firing update";
    EXPECT_EQ(counts[0], 1u);
    EXPECT_NEAR(static_cast<float>(FrameReaching(counts, 5)) * 0.01f, 0.14f, 0.011f) << "the sides";
    // 1.41 × 0.14 s ≈ 0.198 s.
    EXPECT_NEAR(static_cast<float>(FrameReaching(counts, 9)) * 0.01f, 0.198f, 0.011f) << "the diagonals";
    // Each frame adds either nothing or a whole wave of four cells.
    for (std::size_t i = 1; i < counts.size(); ++i)
        EXPECT_TRUE(counts[i] - counts[i - 1] == 0 || counts[i] - counts[i - 1] == 4) << "frame " << i;
    // One blow effect for the one blast, at the centre's reach of 0.
    EXPECT_EQ(effects.Count("blow_01"), 1u) << "reach 0";
    EXPECT_EQ(sounds.Count(L"game_bonus_bomb"), 1u);
    EXPECT_EQ(ChipsCollected(), 9u);
}

// At dt 0.5 all three waves are already due in the first frame, yet counts go 1, 2, 3: each update
// releases one wave.
TEST_F(BonusExecutorTest, ALongFrameStillTakesOneWavePerUpdate) {
    Start(BONUS_BOMB, {Blast({{3, 3}, {2, 3}, {2, 2}})});
    const std::vector<std::size_t> counts = RunToDone(0.5f);
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(counts[2], 3u);
}

// The cross's centre is (0, 3): seven cells to the right, one up and one down, none to the left.
TEST_F(BonusExecutorTest, ALightningTakesItsCrossAtOnceWithBeamsAlongItsArms) {
    BonusBlast cross = Blast({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {0, 2}, {0, 4}});
    cross.armLengths[ARM_RIGHT] = 7;
    cross.armLengths[ARM_UP] = 1;
    cross.armLengths[ARM_DOWN] = 1;
    Start(BONUS_LIGHTNING, {cross});
    Step(0.01f);
    EXPECT_EQ(ChipsCollected(), 10u) << "every cell in the firing update";
    // Beams come in the order right, down, up; with y growing down the board, down is π/2 and up
    // 3π/2.
    ASSERT_EQ(effects.beams.size(), 3u) << "one beam per arm that has cells";
    // The scene is the arm length plus one, with the length capped at 6: 7 gives 7, 1 gives 2.
    EXPECT_EQ(effects.beams[0].scene, 7) << "an arm of 7 plays the scene of 6";
    EXPECT_NEAR(effects.beams[0].angle, 0.0f, 1e-5f);
    EXPECT_EQ(effects.beams[1].scene, 2) << "down";
    EXPECT_NEAR(effects.beams[1].angle, kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(effects.beams[2].angle, 3.0f * kPi / 2.0f, 1e-5f) << "up";
    for (const auto& beam : effects.beams) {
        EXPECT_FALSE(beam.randomStart);
        EXPECT_GE(beam.duration, 0.6f);
        EXPECT_LE(beam.duration, 1.0f);
        // Every beam starts at the centre, column 0, whose x is 100 here (100 per column, plus
        // 100).
        EXPECT_FLOAT_EQ(beam.position.x, 100.0f);
    }
    ASSERT_EQ(sounds.Count(L"game_bonus_lightning"), 1u);
    // The lightning sound call is recorded with throttling on.
    EXPECT_TRUE(sounds.calls.back().throttled || sounds.calls.front().throttled);
    // After 0.96 s the executor is still running; by 1.06 s it is done.
    for (int i = 0; i < 95; ++i) Step(0.01f);
    EXPECT_FALSE(executor->IsDone()) << "active for a second";
    for (int i = 0; i < 10; ++i) Step(0.01f);
    EXPECT_TRUE(executor->IsDone());
}

// The meteor is spawned by Build, before any frame, looping and in random mode.
TEST_F(BonusExecutorTest, AChainBombSendsItsMeteorFromBlastToBlast) {
    // Three cells apart: the second blast 0.42 s after the first.
    Start(BONUS_CHAIN_BOMB, {Blast({{1, 1}}), Blast({{4, 1}})});
    ASSERT_EQ(effects.Count("meteor"), 1u);
    const auto& meteor = effects.spawned[0];
    EXPECT_TRUE(meteor.options.loop);
    EXPECT_TRUE(meteor.options.randomMode);
    const EffectId id = executor->GetMeteor();
    std::vector<std::size_t> counts;
    for (int i = 0; i < 60; ++i) {
        Step(0.01f);
        counts.push_back(ChipsCollected());
        if (i == 20) {
            ASSERT_FALSE(effects.moved.empty());
            EXPECT_EQ(effects.moved.back().id, id);
            EXPECT_FALSE(effects.moved.back().moveParticles) << "the trail stays behind";
            // Frame 21 is 0.2 s after the first blast, so the meteor is at 200 + 300 × 0.2 / 0.42
            // ≈ 343 on the way from x 200 (column 1) to x 500 (column 4).
            EXPECT_NEAR(effects.moved.back().position.x, 200.0f + 300.0f * (0.2f / 0.42f), 2.0f)
                << "linear from the first centre to the second";
        }
    }
    EXPECT_EQ(FrameReaching(counts, 1), 1);
    EXPECT_NEAR(static_cast<float>(FrameReaching(counts, 2)) * 0.01f, 0.43f, 0.011f);
    EXPECT_EQ(effects.Count("blow_01"), 2u);
    EXPECT_EQ(sounds.Count(L"game_bonus_chained_bomb"), 2u);
    // Stopped once, after the second blast, not between the two.
    ASSERT_EQ(effects.stopped.size(), 1u) << "the meteor stops after the last blast";
    EXPECT_EQ(effects.stopped[0], id);
}

// The first two centres coincide, a distance of zero between blasts; every meteor position must
// still be finite, and the chain must still finish.
TEST_F(BonusExecutorTest, CoincidingChainCentresKeepTheMeteorOnTheBoard) {
    Start(BONUS_CHAIN_BOMB, {Blast({{2, 2}}), Blast({{2, 2}}), Blast({{5, 5}})});
    RunToDone(0.02f);
    ASSERT_FALSE(effects.moved.empty());
    for (const auto& moved : effects.moved) {
        EXPECT_TRUE(std::isfinite(moved.position.x) && std::isfinite(moved.position.y));
    }
    EXPECT_TRUE(executor->IsDone());
}

// Clear stops the meteor, and destroying the executor afterwards does not stop it a second time.
TEST_F(BonusExecutorTest, ClearingMidChainStopsTheMeteor) {
    Start(BONUS_CHAIN_BOMB, {Blast({{1, 1}}), Blast({{6, 6}})});
    Step(0.01f);
    executor->Clear();
    ASSERT_EQ(effects.stopped.size(), 1u);
    executor.reset();
    EXPECT_EQ(effects.stopped.size(), 1u) << "stopped once";
}

// d is the distance from (2, 2) to the next blast. Up to 1.41 there is no beam, and the wait is d
// × 0.14 s. Farther blasts draw a beam and wait between 0.18 and 0.3 s. The beam's scaleX is
// min(scene - 1, 6) / d; at (4, 4) that is 3 / 2.83 ≈ 1.06.
TEST_F(BonusExecutorTest, AChainLightningLinksFarBlastsWithABeam) {
    struct Case {
        CellCoord next;
        int32_t scene;  // 0: no beam
        float waitMin, waitMax;
    };
    const Case cases[] = {
        {{3, 2}, 0, 0.14f, 0.14f},    // d 1, m 1: no beam
        {{3, 3}, 0, 0.198f, 0.198f},  // d 1.41, m 1
        {{4, 2}, 3, 0.18f, 0.3f},     // d 2, m 2
        {{4, 4}, 4, 0.18f, 0.3f},     // d 2.83, m 3
        {{2, 7}, 6, 0.18f, 0.3f},     // d 5, m 5
        {{7, 7}, 7, 0.18f, 0.3f},     // d 7.07, m 7 capped at 6
        {{2, 2}, 0, 0.0f, 0.0f},      // the same cell: the next fires in the next update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.next.col) + "," + std::to_string(c.next.row));
        // The recorders are shared by all cases, so they are emptied before each one; Start
        // replaces the executor and execution.
        effects.beams.clear();
        sounds.calls.clear();
        effects.spawned.clear();
        Start(BONUS_CHAIN_LIGHTNING, {Blast({{2, 2}}), Blast({c.next})});
        // The first blast fires in this update, and the timer then holds the wait for the second,
        // less at most this 0.001 s step.
        Step(0.001f);
        EXPECT_GE(executor->GetTimer() + 0.001f, c.waitMin - 1e-4f);
        EXPECT_LE(executor->GetTimer(), c.waitMax + 1e-4f);
        EXPECT_EQ(effects.Count("la_target2"), 1u) << "one blast per update";
        if (c.scene == 0) {
            EXPECT_TRUE(effects.beams.empty());
            EXPECT_EQ(sounds.Count(L"game_bonus_chained_lightning"), 0u);
            continue;
        }
        ASSERT_EQ(effects.beams.size(), 1u);
        const float dx = static_cast<float>(c.next.col - 2);
        const float dy = static_cast<float>(c.next.row - 2);
        const float d = std::sqrt(dx * dx + dy * dy);
        EXPECT_EQ(effects.beams[0].scene, c.scene);
        EXPECT_TRUE(effects.beams[0].randomStart);
        // At (4, 2), d is 2 and the scene is 3, so scaleX is 2 / 2 = 1.
        EXPECT_NEAR(effects.beams[0].scaleX, static_cast<float>(std::min(c.scene - 1, 6)) / d, 1e-4f);
        EXPECT_NEAR(effects.beams[0].angle, std::atan2(dy, dx), 1e-4f);
        EXPECT_NEAR(effects.beams[0].duration, executor->GetTimer(), 1e-4f) << "the beam lasts the wait";
        EXPECT_EQ(sounds.Count(L"game_bonus_chained_lightning"), 1u);
    }
}

// Three chips in all: the chip first at (2, 4), the one at (7, 4), and the chip that fell into (2,
// 4) before the second blast.
TEST_F(BonusExecutorTest, AChipIsCollectedOnceButANewChipInTheCellCountsAgain) {
    // The second blast, 0.7 s later, reaches the first blast's cell again:
    // the chip that fell into it since is taken too.
    Start(BONUS_CHAIN_BOMB, {Blast({{2, 4}}), Blast({{7, 4}, {2, 4}})});
    RunToDone(0.01f);
    // Frames run until no columns are still falling, so the refilled chips have landed.
    for (int i = 0; i < 200 && !execution->GetFallingColumns().empty(); ++i) Step(0.01f);
    EXPECT_EQ(ChipsCollected(), 3u);

    // A chip with a bonus assigned stays in its cell when taken; a second
    // blast on it counts nothing.
    host.events.clear();
    board->PlaceBonus(CellCoord{5, 5}, BONUS_BOMB, false);
    Start(BONUS_BOMB, {Blast({{5, 5}})});
    // The first CollectAt counts the bonus chip, which stays in its cell; the second finds it
    // already taken and counts nothing.
    execution->CollectAt(CellCoord{5, 5}, false);
    execution->CollectAt(CellCoord{5, 5}, false);
    EXPECT_EQ(ChipsCollected(), 1u);
}

TEST_F(BonusExecutorTest, TheLeftoverTriggerFiresOneBonusPerSettledBoard) {
    LeftoverBonusTrigger trigger;
    trigger.Init(board.get());
    // With no bonus chip on the board, one update is enough to finish.
    trigger.Update(0.01f);
    EXPECT_TRUE(trigger.IsDone()) << "no bonus chip: done at once";

    MakeBonus(CellCoord{1, 1}, BONUS_BOMB);
    MakeBonus(CellCoord{6, 6}, BONUS_LIGHTNING);
    LeftoverBonusTrigger finale;
    finale.Init(board.get());
    finale.Update(0.01f);
    // The first update fires one bonus chip.
    ASSERT_EQ(board->GetExecutions().size(), 1u);
    finale.Update(0.01f);
    EXPECT_EQ(board->GetExecutions().size(), 1u) << "the next waits for the board to settle";
    // Starts at 1 for the bonus already fired; each frame where the board goes from no executions
    // to one counts one more firing.
    int fired = 1;
    for (int frame = 0; frame < 2000 && !finale.IsDone(); ++frame) {
        const bool idle = board->GetExecutions().empty();
        finale.Update(0.02f);
        fired += idle && !board->GetExecutions().empty();
        ASSERT_EQ(board->OnUpdate(0.02f), QN_OK);
    }
    EXPECT_TRUE(finale.IsDone());
    // Exactly one event of each bonus, so neither chip fired twice.
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "bonus 1"), 1);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "bonus 2"), 1);
}

// The lightning at (3, 4) is one of the bomb's four neighbours, so the bomb's blast reaches it and
// fires it in the same move.
TEST_F(BonusExecutorTest, ABlastThatReachesABonusChipFiresItInTheSameMove) {
    host.upgradeValues[UPGRADE_BOMB] = 4;       // the centre and its four neighbours
    host.upgradeValues[UPGRADE_LIGHTNING] = 2;  // a cross of five
    MakeBonus(CellCoord{3, 3}, BONUS_BOMB);
    MakeBonus(CellCoord{3, 4}, BONUS_LIGHTNING);
    board->TriggerBonus(CellCoord{3, 3});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "bonus 1"), 1);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "bonus 2"), 1) << "the bomb fired the lightning";
    EXPECT_FALSE(effects.beams.empty()) << "the lightning's arms";
    EXPECT_GT(ChipsCollected(), 3u) << "the bomb's other neighbours, then the lightning's cross";
    // An empty string means the board's invariant checks all passed.
    EXPECT_EQ(Invariants(), "");
}

TEST_F(BonusExecutorTest, ABonusChipTurnedIntoANewBonusFiresTheNewOneLater) {
    host.upgradeValues[UPGRADE_BOMB] = 4;       // the centre and its four neighbours
    host.upgradeValues[UPGRADE_LIGHTNING] = 2;  // a cross of five
    MakeBonus(CellCoord{2, 1}, BONUS_BOMB);
    // The groups are rebuilt so the new bomb counts when the path is dragged.
    board->RebuildGroups();
    // A path that ends on the bomb, whose last chip a figure turns into a
    // lightning.
    Press(CellCoord{0, 1});
    DragTo(CellCoord{1, 1});
    DragTo(CellCoord{2, 1});
    // The bomb chip is turned into a lightning while the path is still held, before the release
    // fires the path.
    board->PlaceBonus(CellCoord{2, 1}, BONUS_LIGHTNING, false);
    ZorvekChip* chip = board->ChipAt(CellCoord{2, 1});
    Release(CellCoord{2, 1});
    // The bomb clears the cell under it, so the new lightning falls.
    ASSERT_TRUE(Settle());
    CellCoord at{-1, -1};
    // The chip is searched for by pointer across the 8 × 8 board, since it may have fallen to
    // another row.
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row)
            if (board->ChipAt(CellCoord{col, row}) == chip) at = CellCoord{col, row};
    ASSERT_GE(at.col, 0) << "the chip stays on the board";
    // The column must be below 7 so the cell to its right is on the board.
    ASSERT_LT(at.col, 7);
    ASSERT_TRUE(chip->IsBonus());
    EXPECT_EQ(chip->GetBonusType(), BONUS_LIGHTNING);
    EXPECT_TRUE(chip->GetTargets().blasts.empty()) << "the bomb's targets went with the bomb";
    EXPECT_EQ(sounds.Count(L"game_bonus_bomb"), 1u);
    EXPECT_EQ(sounds.Count(L"game_bonus_lightning"), 0u);

    // A blast that reaches it where it now lies fires the lightning it now
    // is, around that cell.
    const CellCoord beside{at.col + 1, at.row};
    // A new bomb beside the chip, triggered, must fire the chip as the lightning it now is, at the
    // cell where it now lies.
    MakeBonus(beside, BONUS_BOMB);
    board->TriggerBonus(beside);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(sounds.Count(L"game_bonus_bomb"), 2u) << "the second bomb only";
    EXPECT_EQ(sounds.Count(L"game_bonus_lightning"), 1u);
    EXPECT_FALSE(effects.beams.empty()) << "the lightning's arms";
    EXPECT_EQ(Invariants(), "");
}

}  // namespace
