// The check before a drive test of the controller set-up windows: waits
// while the drive is busy, asks while it is not ready or still running.
#pragma once

#include <optional>

#include "app/services/activity_message.h"

class GwCore;
class WindowCallContext;
class WindowDevice;

inline constexpr int kDriveStateParameter = 403;
inline constexpr int kDriveStatusWordParameter = 410;
// Main messages of the check and of the runs after it.
inline constexpr int kDriveNotReadyQuestion = 137;
inline constexpr int kDriveRunningQuestion = 138;
inline constexpr int kDriveRunTimeoutMessage = 139;
inline constexpr int kDriveRunFailedMessage = 144;
// Rounds of 500 ms a busy state (above 8) is waited for.
inline constexpr int kBusyStateRounds = 20;

// Whether the test may go on; waits 500 ms before it says yes. Reads the
// device of the caller's context; `window` is the parent of the boxes.
// False without a box once the caller's world changed.
bool WaitDriveReadyForTest(WindowCallContext& call, GwCore* window);

// One read of `number` during a drive run (the device's read rule); a
// failure removes the activity message and shows error 5 for the device
// over `frame`. False as well, without a box, once the caller's world
// changed.
bool ReadInRun(WindowDevice& device, int number, double* out, std::optional<ActivMessage>& activity, GwCore* frame);
