#pragma once

#include "Core/Base/Result.h"

namespace widget {
class Dialog;
}

// The dialogs the game's dialogs lead to: each opened in place of the
// dialog given as from, or over the backdrop without one. A dialog that
// cannot be set up is refused (logged, 1) and the caller carries on. The
// game's navigator makes them; levels are 0-based.
class DialogRoutes {
public:
    virtual ~DialogRoutes() = default;
    virtual QNResultEnum OpenLevelSelect(widget::Dialog* from) = 0;
    virtual QNResultEnum OpenLevelStart(int level, widget::Dialog* from) = 0;
    virtual QNResultEnum OpenUpgrades(widget::Dialog* from) = 0;
    // The shop whose done button leads on to level 1's start dialog.
    virtual QNResultEnum OpenUpgradesAfterFirstLevel(widget::Dialog* from) = 0;
    // The shop whose done button leads back to the level's start dialog.
    virtual QNResultEnum OpenUpgradesForLevel(int level, widget::Dialog* from) = 0;
};

namespace screens {

// The routes the dialogs are handed: the game's navigator publishes itself
// while it exists. Read at each use, so that a dialog never keeps a
// navigator that has gone. Null: the dialogs open nothing (1).
DialogRoutes* GetDialogRoutes();
void SetDialogRoutes(DialogRoutes* routes);

}  // namespace screens
