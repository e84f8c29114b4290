/*
 * Stores the one routes object set through SetDialogRoutes, which GetDialogRoutes returns; it is
 * null until set.
 */
#include "Game/Screens/dialogs/DialogRoutes.h"

namespace screens {

namespace {

DialogRoutes* gRoutes = nullptr;

}  // namespace

DialogRoutes* GetDialogRoutes() { return gRoutes; }

void SetDialogRoutes(DialogRoutes* routes) { gRoutes = routes; }

}  // namespace screens
