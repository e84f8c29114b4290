#pragma once

#include <gtest/gtest.h>

#include "Core/Input/InputListener.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameControl.h"

namespace support {

// Where a control sits: its position is its centre.
inline input::Point CentreOf(const gui::GameControl& control) {
    const math::Vector3& at = control.GetPosition();
    return input::Point{at.x, at.y};
}

// The pointer moved onto the point, pressed and released there, through
// the manager's entry points.
inline void ClickAt(widget::FrameManager& manager, const input::Point& at) {
    ASSERT_EQ(manager.OnMouseMove(at), QN_OK);
    ASSERT_EQ(manager.OnMouseDown(at, 1), QN_OK);
    ASSERT_EQ(manager.OnMouseUp(at, 1), QN_OK);
}

}  // namespace support
