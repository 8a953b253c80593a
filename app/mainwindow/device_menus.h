// The device menus of the main window ("M_LoadFromOther", "M_Store2Other",
// "M_ChooseDevice", "M_KillDevice"), one item per found device with its bus
// address as argument, and the menu and tool callbacks that search, scan,
// choose and uncouple devices.
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/gw_event.h"

// Question asked before online work with the active device ends.
inline constexpr int kEndOnlineWorkQuestion = 20;

// A window a search or scan closed when it uncoupled the active device: its
// name and its user-data text.
struct WindowClosedBySearch {
    std::string Name;
    std::string UserData;
};
// What opens again, for the device a search or scan made active, the windows
// that search (or one before it that found nothing) closed and that the
// reopening of the marked windows did not bring back. The windows sit above
// the main window; null (the default) opens nothing.
void SetSearchClosedWindowsReopener(void (*reopen)(const std::vector<WindowClosedBySearch>& windows));

class Main;
class WindowCallContext;

// After a search or scan: the device at `worked` (the address active before
// it) made active again when one answered there, else the first found, if
// any.
void ActivateAfterSearch(Main& main, int worked);
// Enables the items of "M_LoadFromOther" of the devices that have a
// parameter base by now (made active since the items were made), disables
// the others. "M_Store2Other" offers the twins of the active device alone,
// whose bases are made when the set is stored: their items are shown and
// enabled, every other one hidden.
void EnableDataSetItems();
// Whether the device at `address` is another drive of the active device's
// type and firmware line (the firmware version's tens): a drive the active
// one's data set fits whole.
bool IsTwinOfActiveDevice(int address);

int CB_SearchDevice(GwCore* widget, GwEvent* event, GwUD userData);
int CB_ScanNetwork(GwCore* widget, GwEvent* event, GwUD userData);
int CB_SetActiveDevice(GwCore* widget, GwEvent* event, GwUD userData);
int CB_KillAllDevices(GwCore* widget, GwEvent* event, GwUD userData);

// The per-device items; the argument is the bus address.
int CB_LoadFromOtherDevice(GwCore* widget, GwEvent* event, GwUD address);
// Stores the active device's data set into its twin at the address (see
// IsTwinOfActiveDevice); any other address is refused, naming both drives.
int CB_StoreToOtherDevice(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD address);
int CB_ChooseDevice(GwCore* widget, GwEvent* event, GwUD address);
int CB_KillDevice(GwCore* widget, GwEvent* event, GwUD address);
