/*
 * Checks that GameCursor::Load fails and leaves no image layer while the cursor picture is
 * missing. Once a 12x16 PNG is written under the fixture's folder, loading succeeds. The image
 * layer then hangs from the cursor's own layer at offset zero.
 */
#include "Game/Screens/app/GameCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "ScreensFixture.h"
#include "support/ImageFiles.h"

namespace {

// The cursor's picture is looked for in the test's own folder.
using GameCursorTest = screenstest::ScreensFixture;

TEST_F(GameCursorTest, TheCursorHangsItsPictureFromTheHotSpotAndFailsWithoutIt) {
    GameCursor missing;
    EXPECT_NE(missing.Load(), QN_OK) << "no \"data/gui/cursor\" yet";
    EXPECT_EQ(missing.GetImageLayer(), nullptr);

    // A 12 by 16 picture with every pixel set to the same value; only its existence and placement
    // are checked.
    support::WriteFileBytes(folder.Path() + "data/gui/cursor.png",
                            support::PngBytes(12, 16, std::vector<uint32_t>(12 * 16, 0xFFFFFFFFu)));
    GameCursor cursor;
    ASSERT_EQ(cursor.Load(), QN_OK);
    ASSERT_NE(cursor.GetImageLayer(), nullptr);
    EXPECT_EQ(cursor.GetImageLayer()->GetParent(), cursor.GetLayer());
    // A zero offset puts the picture's top-left corner on the cursor layer's origin.
    EXPECT_FLOAT_EQ(cursor.GetImageLayer()->GetPosition().x, 0.0f) << "the top-left pixel is the hot spot";
    EXPECT_FLOAT_EQ(cursor.GetImageLayer()->GetPosition().y, 0.0f);
}

}  // namespace
