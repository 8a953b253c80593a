// The manual control window "DeviceControl": the user drives the active
// device by hand through a device control panel (control type, reference by
// text or slider, Start, Stop, Reverse, Halt, ErrorReset) while the actual
// value is shown live. One such window exists at a time; it owns its panel (a
// part of the window), and its widgets are kept in one program-wide record
// while it is open.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "toolkit/core/gw_ref.h"

class DeviceControl;
class GwCore;
class GwUD;
struct GwEvent;
class WindowCallContext;

// The poll record of both timers: maximum, interval at 9600 baud, minimum (ms).
inline constexpr uint32_t kManualControlPollMaximumMs = 100000;
inline constexpr uint32_t kManualControlPollAt9600Ms = 1000;
inline constexpr uint32_t kManualControlPollMinimumMs = 500;
// A start the drive has not taken by the first key tick this long after it is
// reported with the drive's state: as long as the panel gives the drive per
// pass to stop.
inline constexpr uint64_t kManualControlStartWaitMs = 1000;

// The window's part: the panel, owned by the window from the command that
// opened it to the window's end. The window's destroy shuts it down; a key's
// call that holds it meanwhile (in a box) finds it gone from the part.
struct ManualControlPart {
    explicit ManualControlPart(std::shared_ptr<DeviceControl> panel) : Panel(std::move(panel)) {}
    std::shared_ptr<DeviceControl> Panel;
};

// The window's callbacks; each returns 1.
int CTRL_CreateControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_ShowControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_CloseControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_DestroyControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_TimerUpdateKeys(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_TimerUpdateActVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_SetCtrlType(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_SetRefVal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_SetRefValSlider(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_SetRefValSliderDirect(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_Start(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_Stop(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_Reverse(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_Halt(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CTRL_ErrorReset(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);

// The main window's command: raises a listed "DeviceControl"; else, after
// the manual-mode risk note, takes the active drive over with its family's
// panel and opens the window on it. Returns 1.
int CB_CallDeviceControl(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
