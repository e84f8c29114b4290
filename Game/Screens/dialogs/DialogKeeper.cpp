/*
 * Stores the one dialog keeper set through SetDialogKeeper, which GetDialogKeeper returns; it is
 * null until set.
 */
#include "Game/Screens/dialogs/DialogKeeper.h"

namespace screens {

namespace {

DialogKeeper* gKeeper = nullptr;

}  // namespace

DialogKeeper* GetDialogKeeper() { return gKeeper; }

void SetDialogKeeper(DialogKeeper* keeper) { gKeeper = keeper; }

}  // namespace screens
