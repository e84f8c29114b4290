#pragma once

#include "Core/Base/Result.h"

// What the in-game menu tells the level it was opened over.
class IngameDialogListener {
public:
    virtual ~IngameDialogListener() = default;
    virtual QNResultEnum OnRestart() = 0;
    virtual QNResultEnum OnMainMenu() = 0;
    virtual QNResultEnum OnResume() = 0;
};

// What the level summary tells its level.
class LevelSummaryDialogListener {
public:
    virtual ~LevelSummaryDialogListener() = default;
    virtual QNResultEnum OnRestart() = 0;
};
