#pragma once

#include "Game/Play/field/FieldLinks.h"

// The game's links for a level: its dialogs through the navigator, the
// tutorial pages and the main menu through the published routes.
class FieldDialogLinks : public FieldLinks {
public:
    QNResultEnum OpenIngameMenu(IngameDialogListener* listener) override;
    QNResultEnum OpenLevelSummary(int level, LevelResult* result, LevelSummaryDialogListener* listener) override;
    void ShowLevelTutorial(int level) override;
    void ShowMainMenu() override;
};
