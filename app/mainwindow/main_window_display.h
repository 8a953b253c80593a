// The main window's side of the display calls of the application object: the
// title, the bus state line, the device tools and state frames of the active
// device's family, the four device menus and the toolbar's device list.
#pragma once

#include <string>

class GwCore;

// Makes the calls of app/main/main_display.h reach the main window.
void InstallMainWindowDisplay();
// What reopens the windows marked for reopening after the active device
// changed; the windows it opens sit above the main window, which only
// forwards to it. Null (the default) reopens nothing.
void SetAutostartWindowsReopener(void (*reopen)());
// What brings the PLC editor's online state up to date after the active
// device changed; the editor sits above the main window, which only forwards
// to it. Null (the default) does nothing.
void SetPlcEditorFollower(void (*follow)());

// The full refresh after the active device changed.
void UpdateActiveDeviceDisplay();
// The bus state text and the bus tools.
void UpdateBusDisplay();
// Disables the device tools and closes the device state frames.
void ResetDeviceTools();
// Enables the tools and opens the state frames of the active device's family.
void EnableDeviceTools();
// The title with the active device's label and run mode, while one is online.
void SetActiveDeviceTitle();
// The device menus' items and the toolbar's device list, from the active bus.
void RebuildDeviceMenus();
// Every entry, tool and window gated by the user level, after the level
// changed: the tools and menus at once, and the windows the level no longer
// opens closed. The device's state frames stay as they are.
void RefreshLevelDependentTools();
// The entries of the "Extras" menu (and the same acts elsewhere: the File
// menu's serial monitor, the Tools menu's partial parameter base) for the
// level, the device and the bus.
void ApplyExtrasEntries(GwCore* menu);
// The level gates over the whole main window; the entries with a rule of
// their own are only disabled below their level.
void ApplyMainWindowLevels();

// The lowest user level at which a tool is enabled: its user-data text as a
// decimal number, 0 (no gate) when that text is empty.
int ToolLevelGate(const char* toolName);
// Whether the active bus is the serial bus.
bool IsSerialBusActive();
