// The run modes of a drive in its setup windows: the run-mode dependent
// widgets after a change, the window of the active run mode, and installing
// the run mode chosen in the application list.
#pragma once

class DeviceSetupContext;
class SetupView;
class GwCore;
class WindowCallContext;
class GwUD;
struct GwEvent;

inline constexpr char kPositioningHandModeName[] = "PosModHandMode";
// Run modes that offer manual positioning.
inline constexpr int kFirstPositioningRunMode = 12;
inline constexpr int kLastPositioningRunMode = 16;
inline constexpr int kInstallQuestion = 93;
inline constexpr int kDeviceRunningInfo = 107;
inline constexpr int kInstallingActivity = 9;
// The tip of "Setup" when the run mode's setup page is not installed.
inline constexpr char kNoSetupPageWindowTip[] = "The setup page of this run mode is not installed";

// Closes the run-mode dependent windows (to reopen later), offers "Setup"
// as OfferRunModeSetup does and shows "PosModHandMode" only for the
// positioning run modes.
// `window` is one carrying the caller's setup context.
void ShowRunModeSelection(WindowCallContext& call, GwCore* window);
// The same for another window than the caller's (the setup window a
// run-mode install leaves the user in), in that window's own world: nothing
// unless `expected` views the setup context that window carries.
void ShowRunModeSelection(GwCore* window, const SetupView& expected);
// Enables "Setup" of the setup window `window` ("<family>_SetupMain") only
// when run mode `runMode` has a setup page and that page's window
// ("<family>_Setup_<page>", or its variant for the drive's firmware line) is
// installed; a page without its window leaves the button disabled with a tip
// that says why.
void OfferRunModeSetup(WindowCallContext& call, GwCore* window, int runMode);
// Opens the window of the active run mode: the user data's stem followed by
// its setup page number, always fresh. Returns 1.
int CB_CallRunMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Installs the run mode selected in the application list and saves the data
// set once the drive reports it. 0 after an attempt or the user's refusal, 1
// when nothing could be done.
int CB_InstallRunMode(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
