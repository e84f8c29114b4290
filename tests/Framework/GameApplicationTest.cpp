/*
 * Checks three things about the application. It checks how it reads its start-up arguments and
 * that Init refuses malformed mode arguments. It also checks what one frame draws on several
 * displays. Frame cases go through the fixture's Start, which builds an application on a fake
 * monitor and a FakeRender. Each test then swaps in a fresh NullRecord so that only the frame's
 * own clears and draws are compared. Only the first argument can pick a mode, and it needs exactly
 * one following value.
 */
#include "Framework/GameApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Render/Image.h"
#include "GameApplicationFixture.h"

namespace {

using apptest::Box;
using apptest::CaseName;
using apptest::FakeRender;
using apptest::GameApplicationTest;
using apptest::Monitor;
using apptest::TestGameApplication;

// Each case gives the arguments, the expected result and, checked only on success, the mode and
// value. The last case shows that a non-mode first argument keeps Game mode even when a mode flag
// follows it.
TEST(GameApplicationArgumentsTest, OnlyTheFirstArgumentWithExactlyOneValueSelectsAMode) {
    using Mode = framework::GameApplication::StartMode;
    const struct {
        std::vector<std::wstring> arguments;
        QNResultEnum result;
        Mode mode;
        std::wstring value;
    } cases[] = {
        {{}, QN_OK, Mode::Game, L""},
        {{L"--data_path"}, QN_FAIL, Mode::DataPath, L""},
        {{L"--data_path", L"/tmp/x"}, QN_OK, Mode::DataPath, L"/tmp/x"},
        {{L"--data_path", L"a", L"b"}, QN_FAIL, Mode::DataPath, L""},
        {{L"--pack"}, QN_FAIL, Mode::Pack, L""},
        {{L"--pack", L"anything"}, QN_OK, Mode::Pack, L"anything"},
        {{L"--window", L"--pack"}, QN_OK, Mode::Game, L""},
    };
    for (const auto& c : cases) {
        // Starting at Game lets the empty-arguments case pass whether or not the parser writes the
        // mode.
        Mode mode = Mode::Game;
        std::wstring value;
        // On failure only the first argument and the count are printed. The wide string is
        // narrowed one character at a time, which is enough for these ASCII flags.
        const std::wstring joined = c.arguments.empty() ? L"(none)" : c.arguments[0];
        EXPECT_EQ(framework::GameApplication::ParseArguments(c.arguments, mode, value), c.result)
            << std::string(joined.begin(), joined.end()) << " " << c.arguments.size();
        // After a failure, mode and value are not checked, so the parser may leave them in any
        // state.
        if (c.result == QN_OK) {
            EXPECT_EQ(mode, c.mode);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(GameApplicationTest, InitRefusesAModeArgumentWithoutExactlyOneValue) {
    for (std::vector<std::wstring> arguments :
         {std::vector<std::wstring>{L"--pack"}, {L"--data_path", L"a", L"b"}, {L"--data_path"}}) {
        // Each iteration uses its own registry, separate from the fixture's, so the three
        // applications do not share singletons.
        base::SingletoneRegistry own;
        auto* application = new TestGameApplication(own, {Monitor(1920, 1080, 1040)}, calls);
        application->SwapArguments(arguments);
        EXPECT_EQ(application->Init(), QN_FAIL);
        // A refused Init must not have created a window.
        EXPECT_EQ(application->GetWindow(), nullptr);
    }
}

// target says whether a screen texture is expected. draws lists the expected bounds of every draw
// in order. bars says whether the last draw is the black bar batch.
struct FrameCase {
    const char* name;
    framework::MonitorInfo monitor;
    bool windowed;
    bool target;
    // Expected draws: the target's area, then the two bars (one batch).
    std::vector<Box> draws;
    bool bars;
};

class FrameTest : public GameApplicationTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, DrawsTheTargetScaledAtTheCentreAndTheBarsOnTop) {
    const FrameCase& c = GetParam();
    auto application = Start(c.monitor, c.windowed);
    FakeRender& render = application->Render();
    // Replacing the record drops everything Start issued, so the counts below cover this frame
    // alone.
    render.record = support::NullRecord();
    ASSERT_EQ(application->Frame(0.01f), QN_OK);
    // A drawn frame runs the game's update exactly once.
    EXPECT_EQ(application->updates, 1);
    const support::NullRecord& record = render.record;
    EXPECT_TRUE(record.errors.empty());

    const render::Texture* target =
        application->GetScreenTarget() ? application->GetScreenTarget()->GetTexture() : nullptr;
    EXPECT_EQ(target != nullptr, c.target);
    // The screen is cleared to opaque black, and so is the target.
    ASSERT_EQ(record.clears.size(), c.target ? 2u : 1u);
    for (const support::NullClear& clear : record.clears) {
        EXPECT_FLOAT_EQ(clear.color.a, 1.0f);
        EXPECT_FLOAT_EQ(clear.color.r, 0.0f);
    }
    if (c.target) {
        EXPECT_EQ(record.clears[1].target, target);
    }

    ASSERT_EQ(record.draws.size(), c.draws.size());
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
        // Every draw, including the scaled target quad, lands on the screen rather than on a
        // texture.
        EXPECT_EQ(record.draws[i].target, nullptr);
        const math::Rect bounds = record.draws[i].Bounds();
        // Images are snapped by half a pixel.
        EXPECT_NEAR(bounds.x, c.draws[i].x, 0.51f) << i;
        EXPECT_NEAR(bounds.y, c.draws[i].y, 0.51f) << i;
        EXPECT_NEAR(bounds.width, c.draws[i].width, 0.01f) << i;
        EXPECT_NEAR(bounds.height, c.draws[i].height, 0.01f) << i;
    }
    if (c.bars) {
        // The bar batch has four primitives, two for each bar, and its vertices are opaque black.
        EXPECT_EQ(record.draws.back().primitiveCount, 4u);
        EXPECT_EQ(record.draws.back().vertices.front().diffuse, 0xFF000000u);
    }
}

// On 1280x1024 the 1024x768 target scaled by 1.25 is 1280x960, leaving 32 px bars above and below.
// The bar batch's bounds then cover the whole screen. On 1024x900 without a target the bars are
// drawn in design space, at -66 and 768, each 66 high. So their batch spans y from -66 over 900
// px. The windowed full-HD case draws nothing beyond the clear.
const FrameCase kFrameCases[] = {
    {"TargetNoBars", Monitor(1920, 1080, 1040), false, true, {{0, 0, 1920, 1080}}, false},
    {"TargetAndBars", Monitor(1280, 1024, 984), false, true, {{0, 32, 1280, 960}, {0, 0, 1280, 1024}}, true},
    {"Direct", Monitor(1920, 1080, 1040), true, false, {}, false},
    {"DirectBars", Monitor(1024, 900, 900), false, false, {{0, -66, 1024, 900}}, true},
};

INSTANTIATE_TEST_SUITE_P(Outputs, FrameTest, ::testing::ValuesIn(kFrameCases), CaseName<FrameCase>);

TEST_F(GameApplicationTest, AFrameIsSkippedWhileTheDeviceCannotDraw) {
    auto application = Start(Monitor(1920, 1080, 1040), true);
    // With the device not ready, Frame still succeeds, but it neither updates the game nor sends
    // any opcode to the renderer.
    application->Render().deviceReady = false;
    application->Render().record = support::NullRecord();
    EXPECT_EQ(application->Frame(0.01f), QN_OK);
    EXPECT_EQ(application->updates, 0);
    EXPECT_TRUE(application->Render().record.opcodes.empty());
}

}  // namespace
