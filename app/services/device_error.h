// Reporting a failed device access, with the offer to uncouple all devices.
#pragma once

#include <vector>

#include "app/services/device_caller.h"
#include "app/services/device_fault.h"
#include "toolkit/core/gw_ref.h"

class GwCore;
class ParaBase;

// Question and warning that offer uncoupling after a device error.
inline constexpr int kUncoupleQuestionMessage = 141;
inline constexpr int kUncoupleNowWarningMessage = 142;

// Shows error message `number` for `base`. True when the box was confirmed
// (or the base has no bus, or the user declined to uncouple); false for
// number 0 and when the user chose to uncouple, which sets DevicesUncoupled
// and uncouples now (write lock held and warning 142 confirmed) or marks the
// uncoupling as pending.
bool ShowDeviceError(int number, const ParaBase* base, GwCore* parent = nullptr);

// What the user chose after a device error, for a caller that offers to try
// again: only a confirmed box asks for another attempt.
enum class DeviceErrorAnswer {
    kConfirmed,    // the error box was confirmed
    kKeptCoupled,  // the box was not confirmed (or not shown) and the devices stay coupled
    kUncoupled,    // the user chose to uncouple (now or pending)
};
// ShowDeviceError with the answer told apart; number 0 gives kUncoupled
// without a box, as ShowDeviceError's false.
DeviceErrorAnswer AskDeviceError(int number, const ParaBase* base, GwCore* parent = nullptr);

// Whether the last failed access of `base` found its device silent (no
// answer, or the line to it gone): trying again cannot succeed before the
// device answers. False without a base or a bus.
bool DeviceIsSilent(const ParaBase* base);

// One episode, one box. A device fault raised by a poll (a timer's callback)
// shows no box while an earlier box of the same device and kind is open, or
// was answered and the device has answered no exchange since; a parameter
// the device lacks never gives a poll a box. The poll's window shows its
// fields as unavailable instead and goes on polling. What the user did
// (a button, a write: any callback but a timer's) reports its own failure
// every time; that box opens the episode as well. A poll run inside the wait
// of an access made for a user's act on the same device (see
// DeviceCallerScope) shows none: the act reports what became of it.
//
// Whether a box for `fault` is to be shown now; records the episode when it
// is.
// The kind is the caller's: the call the access was made for.
bool DeviceFaultNeedsBox(const DeviceFault& fault, const DeviceCaller& caller);
// The same for the callback running now (an access made for no call).
bool DeviceFaultNeedsBox(const DeviceFault& fault);
// Whether the callback running now is a poll (a timer's).
bool InPollCallback();
// The caller of the callback running now: a poll for a timer's callback,
// the user's act for any other (and outside every callback).
DeviceCaller RunningCaller();
// Whom the access running on `base` is for: the caller it carries (see
// DeviceCallerScope), else, for an access made for no call, the callback
// running now.
DeviceCaller CallerOf(const ParaBase* base);
// Forgets every episode (the devices were uncoupled or searched again); the
// fields shown as not available show again.
void ForgetDeviceFaultEpisodes();

// Fields not available while their device is silent. A poll (a timer's
// callback) whose access failed because its device did not answer or the
// line garbled the exchange shows the fields it keeps up to date as not
// available (greyed, taking no input) until that device answers an exchange
// again; then they show as before and the poll fills them again, without
// the window being opened anew. The fields of a poll are its timer's widget
// itself, or for a window or a container every value widget below it
// (buttons, menus and the containers themselves stay as they are). The main
// window's own timers mark nothing; its docked panes are windows of their
// own.
//
// Marks the running poll's fields after a failed access of `base` when its
// last failure is of that kind, and the fields of every other poll whose
// last read went to the same device (a poll that did not get its turn on a
// busy line is greyed with the others); nothing outside a poll, for another
// kind of failure or without a base. Every report of a device error does
// this; a poll that does not report a repeated failure calls it itself.
void MarkPollFieldsUnavailable(const ParaBase* base);
// The same from the moment an exchange, whoever made it (a user's job as
// well as a poll), found the device at `address` of `bus` silent: the
// fields of every poll whose last read went to that device (to any device
// of the bus for an address of -1, its line gone) are shown as not
// available until their device answers again.
void MarkSilentDeviceFields(const void* bus, int address);
// Tells which device the running poll reads (the device at `address` of
// `bus`); nothing outside a poll.
void NotePollReads(const void* bus, int address);
// The same for the poll `caller` (nothing for a user's act).
void NotePollReads(const DeviceCaller& caller, const void* bus, int address);
// The polls whose last read went to the device at `address` of `bus`, the
// main window's own timers left out: the windows that show that device.
std::vector<GwRef<>> PollsReading(const void* bus, int address);
// Shows again the fields whose device answered since they were marked (or
// whose bus is gone). Run at the start of every poll.
void ShowAnsweredFieldsAgain();
