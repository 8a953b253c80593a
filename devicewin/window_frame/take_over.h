// Taking a device window's changed widgets over into the device (or, offline,
// into the table): the walk that stops at the first refused widget, and the
// take-over, OK and control callbacks built on it. Each returns 1 unless said
// otherwise; without a device context they do nothing.
#pragma once

class GwCore;
class GwUD;
class WindowCallContext;
struct GwEvent;

// Takes every changed widget of the window over; when all were taken,
// refreshes the window and marks the context modified.
int CB_DvFctTakeIt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// The same for the widgets of the calling dialog frame only.
int TakeItForControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Takes every changed widget over; when all were taken, marks the context
// modified and hides the window.
int CB_DvFctOK(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Online, first lets the next run-mode change pass the signature watch and
// closes the device-control windows; then CB_DvFctOK and its result.
int CB_DvFctOK_IgnoreRm(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Takes the changed widgets of `frame` below `below` over through the
// caller's device handle; true when every one was taken. Used by the
// callbacks that write before they act. False when a take was refused (and
// reported) or the world changed during a store: the walk stops there and
// nothing more is written.
bool TakeOverFrame(WindowCallContext& call, GwCore* below, GwCore* frame);
