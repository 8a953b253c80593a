// Taking a changed widget's value into its bound parameter (stored in the
// table, and written to the device when the base is online), the check that
// decides whether a widget differs from the stored value, and the two
// callbacks of change marks.
#pragma once

#include <string>

#include "platform/base/number_text.h"

class GwCore;
class ParaBase;
class ParaExchange;
class WindowCallContext;
struct GwEvent;
class GwUD;

// Takes the value of a widget marked changed. 1 when done or nothing to do
// (unbound, unchanged, a label, disabled or not writable at level 6 unless
// forced); 0 when it failed: no selection, an empty or malformed text (a
// malformed one beeps and keeps the mark), a refused store (after device
// error 5) or an empty spreadsheet cell (after an error box).
int TakeWidgetValue(ParaExchange& io, GwCore* widget, bool force);
// The same on a base the caller owns (below the windows); 1 without one.
int TakeWidgetValue(ParaBase* base, GwCore* widget, bool force);
// Stores a text parsed by the parameter's type (value texts, hexadecimal,
// scaling) into element k of n by the write rule. 1 when stored; 0 after
// device error 5 for the base.
int StoreText(ParaExchange& io, GwCore* widget, int n, int k, const std::string& text);
// Sets the mark to `preset`, then sets it when the widget shows another
// value than the stored one. A bit toggle is compared once it has the focus,
// which lets events run: false when the caller's world changed meanwhile
// (the widget is then left alone), else true.
bool CheckWidgetChanged(WindowCallContext& call, ParaExchange& io, GwCore* widget, bool preset);

// Enables "BT_TakeIt" of the calling widget's window. Returns 1.
int CB_EnableTakeItBut(GwCore* widget, GwEvent* event, GwUD userData);
// Checks every widget of the calling widget's window with the mark preset,
// on the base of the window's device context. Returns 1.
int CB_MarkAllChanged(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// The readers of typed numbers every entry field uses.
using platform::ParseDecimalText;
using platform::ParseHexText;
