// Bit windows: one 8-, 16- or 32-bit parameter (or one element of an array
// parameter) shown as a column of named bits with their explanation texts,
// as an edit form ("5_BitEdit_") or a state form ("5_BitState_") followed
// by the width word of the parameter's type ("Byte", "Word", "DWord"). The
// window only names its bit container "_PN_<n>[<k>]"; showing and taking the
// bits is the widget binding's.
#pragma once

#include <string>

class DeviceSetupContext;
class SetupView;
class GwCore;
class ParaBase;
class ParaExchange;
class WindowSurroundings;
class GwUD;
struct GwEvent;
class WindowCallContext;

inline constexpr char kBitEditStem[] = "5_BitEdit_";
inline constexpr char kBitStateStem[] = "5_BitState_";
// The heading label every bit window holds.
inline constexpr char kBitIntroName[] = "ParaIntro";
// A bit target text ("n", "n,i" or "n i") of at least this length is refused.
inline constexpr size_t kMaxBitTargetText = 16;

// The width word of the parameter's type; empty for a type without bits.
std::string BitWindowWord(char typeCode);

// Opens the bit window of element `element` of `n` as a child of the
// caller's window, closing a listed one of the same name first. Failures are
// shown in an error box. `io` is the exchange lent for the call (on the
// context's base; the bits' texts may read the parameter through it); the
// window carries the setup context `context` views.
void OpenBitEditWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, const SetupView& context,
                       int n, int element);
void OpenBitStateWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, const SetupView& context,
                        int n, int element);
// The same for a caller outside a window's call (the parameter editor, on
// the setup context it holds).
void OpenBitEditWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, DeviceSetupContext* context,
                       int n, int element);
void OpenBitStateWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, DeviceSetupContext* context,
                        int n, int element);

// Reads a bit target text: the parameter number before the first blank or
// comma and the element in the rest. False for a text that is too long, an
// absent parameter, or an array parameter without an element; the element
// of any other parameter is 0.
bool ParseBitTarget(const ParaBase& base, const std::string& text, int* n, int* element);

// Opens the edit window of the user data's target beside the caller's
// window, which is then hidden and destroyed. 0 after opening, else 1.
int CB_CallOtherBitEditWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
