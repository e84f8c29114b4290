#pragma once

#include "Core/Base/Result.h"

namespace input {

// A pointer position: client pixels before conversion, design units after.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// One finger of a touch event.
struct TouchPoint {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Receives the input events. Buttons are 1 (left) and 3 (right), keys are
// engine key codes, wheel deltas multiples of 120. Every handler does nothing
// unless overridden; the input ignores the results.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual QNResultEnum OnMouseDown(const Point& point, int button) {
        // Heard only by a listener that overrides it.
        (void)point;
        (void)button;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseUp(const Point& point, int button) {
        // Heard only by a listener that overrides it.
        (void)point;
        (void)button;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseDoubleClick(const Point& point, int button) {
        // Heard only by a listener that overrides it.
        (void)point;
        (void)button;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseMove(const Point& point) {
        // Heard only by a listener that overrides it.
        (void)point;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseDrag(const Point& point) {
        // Heard only by a listener that overrides it.
        (void)point;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseWheel(const Point& point, int delta) {
        // Heard only by a listener that overrides it.
        (void)point;
        (void)delta;
        return QN_OK;
    }
    virtual QNResultEnum OnMouseLeave(const Point& point) {
        // Heard only by a listener that overrides it.
        (void)point;
        return QN_OK;
    }
    virtual QNResultEnum OnKeyDown(int key) {
        // Heard only by a listener that overrides it.
        (void)key;
        return QN_OK;
    }
    virtual QNResultEnum OnKeyUp(int key) {
        // Heard only by a listener that overrides it.
        (void)key;
        return QN_OK;
    }
    // One character; wide characters are whole code points on this platform.
    virtual QNResultEnum OnChar(wchar_t character) {
        // Heard only by a listener that overrides it.
        (void)character;
        return QN_OK;
    }
    // Never produced by the desktop input.
    virtual QNResultEnum OnTouchBegin(const TouchPoint* points, int count) {
        // Heard only by a listener that overrides it.
        (void)points;
        (void)count;
        return QN_OK;
    }
    virtual QNResultEnum OnTouchMove(const TouchPoint* points, int count) {
        // Heard only by a listener that overrides it.
        (void)points;
        (void)count;
        return QN_OK;
    }
    virtual QNResultEnum OnTouchEnd(const TouchPoint* points, int count) {
        // Heard only by a listener that overrides it.
        (void)points;
        (void)count;
        return QN_OK;
    }
    virtual QNResultEnum OnTouchCancel(const TouchPoint* points, int count) {
        // Heard only by a listener that overrides it.
        (void)points;
        (void)count;
        return QN_OK;
    }
};

}  // namespace input
