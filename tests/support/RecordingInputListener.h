/*
 * Records every input callback as one text line in events, and supplies a converter that visibly
 * changes points. Mouse callbacks go through the Add overloads, which join the event name, an
 * optional button or delta, and At's "@x,y".
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Input/CoordConverter.h"
#include "Core/Input/InputListener.h"

namespace support {

// An input listener that writes each event as a short line: "down 1 @20,40",
// "drag @30,50", "wheel -120 @10,12", "leave @4,4", "keydown 271",
// "keyup 97", "char U+0061".
class RecordingInputListener : public input::InputListener {
public:
    // Grows by one line per callback, in call order; nothing here clears it.
    std::vector<std::string> events;

    QNResultEnum OnMouseDown(const input::Point& p, int button) override { return Add("down", button, p); }
    QNResultEnum OnMouseUp(const input::Point& p, int button) override { return Add("up", button, p); }
    QNResultEnum OnMouseDoubleClick(const input::Point& p, int button) override { return Add("double", button, p); }
    QNResultEnum OnMouseMove(const input::Point& p) override { return Add("move", p); }
    QNResultEnum OnMouseDrag(const input::Point& p) override { return Add("drag", p); }
    QNResultEnum OnMouseWheel(const input::Point& p, int delta) override { return Add("wheel", delta, p); }
    QNResultEnum OnMouseLeave(const input::Point& p) override { return Add("leave", p); }
    QNResultEnum OnKeyDown(int key) override { return Add("keydown " + std::to_string(key)); }
    QNResultEnum OnKeyUp(int key) override { return Add("keyup " + std::to_string(key)); }
    QNResultEnum OnChar(wchar_t character) override {
        char text[16];
        // %04X pads to at least four upper-case hex digits, so 'a' (0x61) gives "char U+0061".
        // Values above 0xFFFF print more digits and still fit the 16-byte buffer.
        std::snprintf(text, sizeof(text), "char U+%04X", static_cast<unsigned>(character));
        return Add(text);
    }

    static std::string At(const input::Point& p) {
        // The casts truncate toward zero, so {20.7, 40.2} prints "@20,40" and {-0.5, 3.9} prints
        // "@0,3".
        return "@" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

private:
    // Every callback returns this, so the listener never reports a failure to its caller.
    QNResultEnum Add(const std::string& line) {
        events.push_back(line);
        return QN_OK;
    }
    QNResultEnum Add(const char* what, const input::Point& p) { return Add(std::string(what) + " " + At(p)); }
    QNResultEnum Add(const char* what, int value, const input::Point& p) {
        return Add(std::string(what) + " " + std::to_string(value) + " " + At(p));
    }
};

// Doubles every coordinate, so a test sees that a point went through the
// converter.
class DoublingConverter : public input::CoordConverter {
public:
    input::Point ToGame(const input::Point& client) override { return {client.x * 2, client.y * 2}; }
    // Ignores the orientation argument, so ToGame is the only step that changes a point.
    input::Point ApplyOrientation(const input::Point& point, int) override { return point; }
};

}  // namespace support
