#pragma once

#include <string>

#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

// The full-screen frame of one screen. It is its own widget listener (with
// the draw hooks), and its hit layer's listener is a widget hit-test
// listener of the board, so a click on the board that nothing else takes
// activates it.
class BaseBoard : public Frame, public WidgetListener {
public:
    BaseBoard();

    // Before the board is added: builds its content.
    virtual QNResultEnum Init();
    // Empty unless a screen names itself.
    virtual std::string GetName() const;
    // The playlist the screen plays; its name unless it says otherwise.
    virtual std::string GetMusicName() const;

private:
    WidgetHitTestListener mHitListener;
};

}  // namespace widget
