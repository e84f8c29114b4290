#pragma once

#include "Core/Base/Result.h"

namespace widget {
class Dialog;
}

// The dialogs the game's dialogs lead to: each opened in place of the
// dialog given as from, or over the backdrop without one. A dialog that
// cannot be set up is refused (logged, 1) and the caller carries on. The
// game's navigator makes them and publishes itself as game::gDialogRoutes;
// levels are 0-based.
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
