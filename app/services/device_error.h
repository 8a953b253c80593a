// Reporting a failed device access, with the offer to uncouple all devices.
#pragma once

#include "app/services/device_fault.h"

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
bool ShowDeviceError(int number, ParaBase* base, GwCore* parent = nullptr);

// What the user chose after a device error, for a caller that offers to try
// again: only a confirmed box asks for another attempt.
enum class DeviceErrorAnswer {
    kConfirmed,    // the error box was confirmed
    kKeptCoupled,  // the box was not confirmed (or not shown) and the devices stay coupled
    kUncoupled,    // the user chose to uncouple (now or pending)
};
// ShowDeviceError with the answer told apart; number 0 gives kUncoupled
// without a box, as ShowDeviceError's false.
DeviceErrorAnswer AskDeviceError(int number, ParaBase* base, GwCore* parent = nullptr);

// One episode, one box. A device fault raised by a poll (a timer's callback)
// shows no box while an earlier box of the same device and kind is open, or
// was answered and the device has answered no exchange since; a parameter
// the device lacks never gives a poll a box. The poll's window shows its
// fields as unavailable instead and goes on polling. What the user did
// (a button, a write: any callback but a timer's) reports its own failure
// every time; that box opens the episode as well.
//
// Whether a box for `fault` is to be shown now; records the episode when it
// is.
bool DeviceFaultNeedsBox(const DeviceFault& fault);
// Whether the callback running now is a poll (a timer's).
bool InPollCallback();
// Forgets every episode (the devices were uncoupled or searched again).
void ForgetDeviceFaultEpisodes();
