#pragma once

#include "Core/Base/Result.h"

class IngameDialogListener;
class LevelResult;
class LevelSummaryDialogListener;

// What the level needs of the game around it: the dialogs it opens, the
// level's tutorial and the way back to the main menu. The screens give the
// game's own (FieldDialogLinks); tests give recording ones.
class FieldLinks {
public:
    virtual ~FieldLinks() = default;
    virtual QNResultEnum OpenIngameMenu(IngameDialogListener* listener) = 0;
    virtual QNResultEnum OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) = 0;
    virtual void ShowLevelTutorial(int level) = 0;
    virtual void ShowMainMenu() = 0;
};
