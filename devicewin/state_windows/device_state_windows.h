// The state windows of the drive models Ruvex, Marlo, Pesco and Wenzo: the
// device's state text, an error lamp with the error text and its reset key,
// and the device error note offered once per error.
#pragma once

class GwCore;
class Main;
class ProgramView;
class GwUD;
struct GwEvent;
class WindowCallContext;

int Ruvex_Create_State(GwCore* widget, GwEvent* event, GwUD data);
int Ruvex_Show_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Ruvex_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Ruvex_Hide_State(GwCore* widget, GwEvent* event, GwUD data);
int Marlo_Create_State(GwCore* widget, GwEvent* event, GwUD data);
int Marlo_Show_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Marlo_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Marlo_Hide_State(GwCore* widget, GwEvent* event, GwUD data);
int Pesco_Create_State(GwCore* widget, GwEvent* event, GwUD data);
int Pesco_Show_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Pesco_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Pesco_Hide_State(GwCore* widget, GwEvent* event, GwUD data);
int Wenzo_Create_State(GwCore* widget, GwEvent* event, GwUD data);
int Wenzo_Show_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Wenzo_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);
int Wenzo_Hide_State(GwCore* widget, GwEvent* event, GwUD data);
// Bound as Ruvex_Eres and Marlo_Eres: resets the active device's error
// (74 := 1, 8-bit); the result is not looked at.
int Ruvex_Eres(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD data);

// Shows the active device's state, as read now, in every shown state window:
// for a word about the drive's state that comes before their next poll.
void ShowActiveDeviceStateNow(ProgramView& main);
// Every shown window of the active device reads what it shows again now, as
// its next poll would (the state, value and I/O panes, the network list's
// states), except the widgets inside `except`: for a word about what the
// program did to the drive, which must not stand over what the drive was
// before.
void ReadActiveDeviceWindowsAgain(Main& main, GwCore* except);
