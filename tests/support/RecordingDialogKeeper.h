#pragma once

#include <string>
#include <vector>

#include "Core/Widget/Dialog.h"
#include "Game/Screens/dialogs/DialogKeeper.h"

namespace support {

// What the dialogs tell their keeper, in order, instead of the game's
// navigator counting them: "closing <name>" as a dialog starts to close,
// "gone <name>" once it is hidden, "backdrop gone" as a backdrop is deleted.
class RecordingDialogKeeper : public DialogKeeper {
public:
    QNResultEnum OnDialogClosing(widget::Dialog* dialog) override { return Record("closing", dialog); }
    QNResultEnum OnDialogRemoved(widget::Dialog* dialog) override { return Record("gone", dialog); }
    void OnBackdropDestroyed(FadeFrame*) override { calls.push_back("backdrop gone"); }

    // The two calls of a dialog that has closed and gone, as the navigator
    // needs them to count it out.
    static std::vector<std::string> ClosedAndGone(const std::string& name) {
        return {"closing " + name, "gone " + name};
    }

    std::vector<std::string> calls;

private:
    QNResultEnum Record(const char* what, widget::Dialog* dialog) {
        calls.push_back(std::string(what) + " " + (dialog ? dialog->GetName() : std::string("nothing")));
        return QN_OK;
    }
};

}  // namespace support
