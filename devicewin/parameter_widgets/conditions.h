// Widgets of a device window that appear, disappear or become usable by a
// parameter value, by whether the device has a parameter at all, or by the
// user level. The argument texts come from the callbacks' user data (or the
// widget's aux text for the CheckGlobalUserLevel pair). Every missing piece
// (no context, no text, no parameter, a failed read) makes a condition true,
// so that a widget rather shows than hides when its data is missing.
#pragma once

#include <optional>
#include <string>

#include "app/main/window_call_context.h"

class GwCore;
class GwUD;
struct GwEvent;

// "<n>[<k>] <op> <literal>": "==" and "!=" compare the value's display text
// with the literal, "<", "<=", ">" and ">=" the value with the literal as a
// number; any other operator is true. Read through the caller's device (a
// read from an online device is a wait): Changed() once the world changed.
DeviceResult<bool> EvaluateCondition(WindowCallContext& call, const std::string& condition);
// The parts of a condition: the operand's parameter and element (0 without
// brackets), the operator and the literal (the whole rest, blanks kept).
// Nothing when the text has fewer than three fields; such a condition holds.
struct ParsedCondition {
    int Parameter = 0;
    int Element = 0;
    std::string Operator;
    std::string Literal;
};
std::optional<ParsedCondition> ParseCondition(const std::string& condition);
// "<op> <literal>" over the value the combo box or list selects.
DeviceResult<bool> EvaluateSelectionCondition(WindowCallContext& call, GwCore* widget, const std::string& condition);

int CB_ShowIf(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// As CB_ShowIf while the timer guard lets the widget's timer work.
int CB_ShowIfViaTimer(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_EnableIf(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Enables the window's child named by the combo's aux text while the
// selection condition holds, then the parameter-change callback, whose
// result it gives.
int CB_ComboBoxEnableOtherObjectIf(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowIfParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_HideIfParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_HideIfNotParaAvailable(GwCore* widget, GwEvent* event, GwUD userData);
int CB_DisableIfNotParaAvailable(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Shown and enabled at a user level of at least the user data's number.
int CB_ShowIfUserLevelEGT(GwCore* widget, GwEvent* event, GwUD userData);
// "<page> <level>": the tab page is in the tab set exactly from that level.
int CB_ShowTabPageIfUserLevelEGT(GwCore* widget, GwEvent* event, GwUD userData);
// Below the aux text's level: hidden (disabled); else shown (enabled).
int CheckGlobalUserLevel_Show(GwCore* widget, GwEvent* event, GwUD userData);
int CheckGlobalUserLevel_Enable(GwCore* widget, GwEvent* event, GwUD userData);
