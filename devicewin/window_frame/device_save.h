// Saving a device's data set: online the drive stores it (its save parameter
// := 1), offline the base's file set is written; and the question whether to
// save when a setup window is hidden with changes not yet saved. Each returns
// 1; without a device context they do nothing.
#pragma once

class GwCore;
class GwUD;
class WindowCallContext;
struct GwEvent;

// Main questions before a save, and the activity message of a file save.
inline constexpr int kSaveDeviceQuestion = 75;
inline constexpr int kSaveFileQuestion = 76;
inline constexpr int kCloseControlWindowsQuestion = 77;
inline constexpr int kFileSaveActivity = 22;
// How long the file save's activity message stays, ms.
inline constexpr unsigned kFileSaveShowMs = 2000;
inline constexpr char kSaveButtonName[] = "BT_Save";
inline constexpr char kMainContainerName[] = "MainContainer";
inline constexpr char kSaveLogText[] = "Save device data activated in window -> \"";

// Information after a save the user asked for: the device stored its data
// set, or the file set was written (its place named).
inline constexpr int kSavedInDeviceInfo = 731;
inline constexpr int kSavedInFileInfo = 732;

// The save itself, without the word of success that the save button gives
// (for acts that save as one of their steps), in the world of `widget`'s own
// window (the run-mode install saves the window that called it, which may
// not be its own call's). True when saved.
bool SaveDeviceData(GwCore* widget);
// The same within a call whose context the caller made; false as well when
// the call's world changed before or during the save.
bool SaveDeviceData(WindowCallContext& call, GwCore* widget);
// The save button: saves and says so.
int CB_SaveDevice(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// Takes the window's changed widgets over, saves, then hides the window.
int CB_TakeItSaveDeviceAndCloseWindow(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
// The hide of a setup main window: with changes not yet saved (and no
// uncoupling pending), asks whether to save them; the changes count as dealt
// with whatever the answer.
int Hide_CB_SetupMain(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
