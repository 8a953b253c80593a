// Widgets that follow the parameters the connected device really has and the
// user's rights: name markers ("_P_DISABLE_<n>", "_P_HIDE_<n>"), bound
// parameters that are absent or may not be written, and widgets usable only
// online (by user level, or in manual mode on the serial bus).
#pragma once

class GwCore;
class GwUD;
struct GwEvent;
class WindowCallContext;

// Walks the widgets below the calling one with CheckParaIdChild. Returns 1.
int CB_CheckParaID(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// The rules for one child of the walk's frame, through the device of the
// walk's call context (the walk's user data, made by CB_CheckParaID).
int CheckParaIdChild(GwCore* child, GwUD walkData);
int CB_DisableIfOffline(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_DisableIfOfflineAndCheckGlobalManualMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
