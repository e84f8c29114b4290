/*
 * Drives the MoviesToBonuses finale against the board fixture's fake host and effects. Start takes
 * the host, the board, the effects and a count of moves left. Update and the board's OnUpdate then
 * run together, frame by frame, until IsFinished. Each move left launches a looping meteor from
 * the host's plate centre to a cell, where a random bonus is placed. The tests check the launch
 * timing, the distinct cells, the clamp to cells without a bonus, the curve's end points, and that
 * meteors stop looping when they land or when the finale is deleted.
 */
#include "Game/Play/field/MoviesToBonuses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace {

using boardtest::BoardFixture;
using boardtest::kStripes;
using match3::CellCoord;

class MoviesToBonusesTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        SetRows(kStripes);
        // The host's random-bonus request puts a bomb on the meteor's cell, so the board has a
        // bonus chip to turn in.
        host.onPlaceRandomBonus = [this](const CellCoord& cell) { board->PlaceBonus(cell, BONUS_BOMB, true); };
    }
    void TearDown() override {
        host.onPlaceRandomBonus = nullptr;
        BoardFixture::TearDown();
    }
    std::size_t Events(const std::string& prefix) const {
        // rfind(prefix, 0) == 0 tests whether an event starts with prefix.
        return static_cast<std::size_t>(std::count_if(host.events.begin(), host.events.end(),
                                                      [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // Frames of dt (finale and board) until the finale is finished.
    float RunFinale(MoviesToBonuses& finale, float dt, float limit = 20.0f) {
        float t = 0.0f;
        // The limit stops a finale that never finishes; the returned time then reaches the limit.
        while (!finale.IsFinished() && t < limit) {
            finale.Update(dt);
            EXPECT_EQ(board->OnUpdate(dt), QN_OK);
            t += dt;
        }
        return t;
    }
};

TEST_F(MoviesToBonusesTest, EachMoveLeftBecomesAMeteorAndABonusChip) {
    MoviesToBonuses finale;
    finale.Start(&host, board.get(), &effects, 4);
    std::vector<std::size_t> taken;
    for (int i = 0; i < 100; ++i) {
        finale.Update(0.01f);
        ASSERT_EQ(board->OnUpdate(0.01f), QN_OK);
        taken.push_back(Events("move taken"));
    }
    // At once, then every 0.3 s (within a frame of float rounding).
    std::vector<int> launches;
    // A launch is a frame whose "move taken" count rose; at 0.01 s per frame, 0.3 s is 30 frames,
    // or 31 when the float sums fall just short.
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (taken[i] > (i == 0 ? 0u : taken[i - 1])) launches.push_back(static_cast<int>(i));
    ASSERT_EQ(launches.size(), 4u);
    EXPECT_EQ(launches[0], 0);
    for (std::size_t i = 1; i < launches.size(); ++i) {
        EXPECT_GE(launches[i] - launches[i - 1], 30);
        EXPECT_LE(launches[i] - launches[i - 1], 31);
    }
    EXPECT_EQ(effects.Count("meteor"), 4u);
    EXPECT_EQ(effects.Count("blow_01"), 4u);
    for (const auto& spawned : effects.spawned) {
        if (spawned.name != "meteor") continue;
        EXPECT_TRUE(spawned.options.loop && spawned.options.randomMode);
        EXPECT_FLOAT_EQ(spawned.position.x, host.plateCentre.x) << "from the bar's plate";
    }
    RunFinale(finale, 0.01f);
    ASSERT_TRUE(finale.IsFinished());
    std::set<CellCoord> cells;
    for (const auto& meteor : finale.GetMeteors()) {
        cells.insert(meteor.cell);
        EXPECT_TRUE(board->ChipAt(meteor.cell)->IsBonus());
        EXPECT_FALSE(board->ChipAt(meteor.cell)->IsBonusAssigned()) << "cleared for the leftover stage";
        EXPECT_EQ(meteor.effect, kNoEffect);
    }
    EXPECT_EQ(cells.size(), 4u) << "four distinct cells";
    EXPECT_EQ(effects.stopped.size(), 4u) << "each meteor stops looping when it lands";
    EXPECT_EQ(Events("random bonus"), 4u);
}

TEST_F(MoviesToBonusesTest, TheFinaleWaitsForTheLastBonusToTurnIn) {
    MoviesToBonuses finale;
    finale.Start(&host, board.get(), &effects, 1);
    // Runs until the frame on which the meteor lands and the bonus is placed.
    while (Events("random bonus") == 0) {
        finale.Update(0.01f);
        ASSERT_EQ(board->OnUpdate(0.01f), QN_OK);
    }
    finale.Update(0.01f);
    EXPECT_FALSE(finale.IsFinished()) << "the bonus is still turning in";
    const float t = RunFinale(finale, 0.01f);
    EXPECT_NEAR(t, 0.8f, 0.05f) << "0.4 s each way";
}

TEST_F(MoviesToBonusesTest, NoMovesLeftFinishesAtOnceAndMoreMovesThanCellsAreClamped) {
    MoviesToBonuses none;
    // With zero moves the finale is finished straight after Start, and a later Update launches
    // nothing.
    none.Start(&host, board.get(), &effects, 0);
    EXPECT_TRUE(none.IsFinished());
    none.Update(0.1f);
    EXPECT_EQ(Events("move taken"), 0u);

    // Two cells already hold bonuses, so 64 - 2 = 62 chips can take one and the 100 moves are cut
    // to 62.
    MakeBonus(CellCoord{0, 0}, BONUS_BOMB);
    MakeBonus(CellCoord{7, 7}, BONUS_LIGHTNING);
    MoviesToBonuses many;
    many.Start(&host, board.get(), &effects, 100);
    EXPECT_EQ(many.GetMeteors().size(), 62u) << "one per chip that is not a bonus";
    RunFinale(many, 0.05f, 60.0f);
    EXPECT_TRUE(many.IsFinished());
    EXPECT_EQ(Events("move taken"), 62u) << "the moves that launch leave the bar, no more";
    for (int32_t col = 0; col < 8; ++col)
        for (int32_t row = 0; row < 8; ++row) EXPECT_TRUE(board->ChipAt(CellCoord{col, row})->IsBonus());
}

TEST_F(MoviesToBonusesTest, TheCurveRunsFromThePlateOverTheTopToTheCell) {
    // Start point at the plate, the end point doubled at the cell; t = 0 and t = 1 give the two
    // ends.
    const math::Vector3 points[4] = {{900, 600, 0}, {900, 500, 0}, {300, 200, 0}, {300, 200, 0}};
    const math::Vector3 start = MoviesToBonuses::Bezier(points, 0.0f);
    const math::Vector3 end = MoviesToBonuses::Bezier(points, 1.0f);
    EXPECT_FLOAT_EQ(start.x, 900.0f);
    EXPECT_FLOAT_EQ(start.y, 600.0f);
    EXPECT_FLOAT_EQ(end.x, 300.0f);
    EXPECT_FLOAT_EQ(end.y, 200.0f);
    EXPECT_FLOAT_EQ(MoviesToBonuses::Bezier(points, 2.0f).x, 300.0f) << "clamped";
}

TEST_F(MoviesToBonusesTest, AFinaleDeletedInFlightStopsItsMeteors) {
    {
        MoviesToBonuses finale;
        finale.Start(&host, board.get(), &effects, 3);
        // Forty frames of 0.01 s with no board update: one meteor leaves at once and one at 0.3 s,
        // and the third would not leave before 0.6 s.
        for (int i = 0; i < 40; ++i) finale.Update(0.01f);
        ASSERT_EQ(effects.Count("meteor"), 2u);
    }
    EXPECT_EQ(effects.stopped.size(), 2u);
}

}  // namespace
