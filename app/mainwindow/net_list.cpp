/*
 * Keeps the widgets of the network list window and fills them from the active bus: the bus name,
 * its settings and device count, one row per occupied device slot, and the fields of the active
 * device. NetList_show looks up every widget and stores them only when all are found. Every
 * netlist routine and callback then checks Open() and does nothing while no frame is kept. A timer
 * on the list drives CB_UpdateDeviceState, which rewrites each row's state column from the program
 * and restarts the timer. The file also holds the list's key, close and alias callbacks, the
 * serial monitor opener and a text file viewer.
 */
#include "app/mainwindow/net_list.h"
#include "app/main/level_gates.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main/main_access.h"
#include "app/main/main_display.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/main_window_display.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/services/poll_timer.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The three intervals that RestartListTimer hands to PollTimer.
constexpr uint32_t kListPollMaximumMs = 100000;
constexpr uint32_t kListPollAt9600Ms = 3000;
constexpr uint32_t kListPollMinimumMs = 1000;
constexpr char kAliasParameterName[] = "NAME";
constexpr char kSioMonitorWindow[] = "SioMonitor";
// Bytes read of a row's address cell, and of a text file's line.
constexpr size_t kAddressCellSize = 5;
constexpr int kTextLineSize = 512;

// All null while the list window is not open; Frame is the field Open() tests.
struct NetListWidgets {
    GwRef<> Frame;
    GwRef<> BusState;
    GwRef<> BusName;
    GwRef<> BusBaud;
    GwRef<> DeviceCount;
    GwRef<> Alias;
    GwRef<GwPicture> Icon;
    GwRef<> Device;
    GwRef<> Address;
    GwRef<GwMultiList> List;
};

NetListWidgets& TheNetListWidgets() {
    static NetListWidgets state;
    return state;
}

// A reset returns the list to the closed state.
platform::ResetHook NetListResetHook([] { TheNetListWidgets() = NetListWidgets(); });

// The kept widgets while the list's window exists, else null.
const NetListWidgets* Open() { return TheNetListWidgets().Frame != nullptr ? &TheNetListWidgets() : nullptr; }

DataBus* ActiveBus() {
    ProgramView* main = Program();
    return main != nullptr ? main->GetActiveBus() : nullptr;
}

// A fresh PollTimer is built for each restart; this file keeps no timer object.
void RestartListTimer(GwMultiList* list) {
    PollTimer timer{kListPollMaximumMs, kListPollAt9600Ms, kListPollMinimumMs, list};
    timer.Restart();
}

// Families 5 to 7 share the default picture. Other families use the type text with dots turned
// into underscores, so "AB.12" becomes "AB_12".
std::string PictureOf(const std::string& typeText, int family) {
    if (family >= 5 && family <= 7) return kDefaultDevicePicture;
    std::string picture = typeText;
    for (char& c : picture) {
        if (c == '.') c = '_';
    }
    return picture;
}

}  // namespace

namespace netlist {

GwCore* Window() { return Open() != nullptr ? TheNetListWidgets().Frame : nullptr; }

void FillBusFields() {
    const NetListWidgets* w = Open();
    if (w == nullptr) return;
    DataBus* bus = ActiveBus();
    // Without a bus the three fields are emptied rather than left at the last bus's values.
    if (bus == nullptr) {
        w->BusName->set_text("");
        w->BusBaud->set_text("");
        w->DeviceCount->set_text("");
        return;
    }
    w->BusName->set_text(std::string(bus->GetName().View()));
    w->BusBaud->set_text(std::string(bus->GetSettingsText().View()));
    w->DeviceCount->set_text(platform::Format("%d", bus->GetDeviceCount()));
}

// The list is cleared first, then the main frame's events run; the window may be closed meanwhile,
// so Open() is checked again.
void FillDeviceList() {
    const NetListWidgets* w = Open();
    if (w == nullptr) return;
    w->List->clear();
    if (GwCore* main = MainFrame()) main->peek_event();
    if (Open() == nullptr) return;
    DataBus* bus = ActiveBus();
    if (bus == nullptr) return;
    // The timer is stopped while rows are added and restarted through RestartListTimer at the end.
    w->List->stop_timer();
    // Each occupied slot from 0 to kBusDeviceSlots-1 gets one row "address|type|alias|". The empty
    // state column is filled by CB_UpdateDeviceState. For example, slot 3 of type "AB" with alias
    // "Lift" gives "3|AB|Lift|".
    for (int address = 0; address < kBusDeviceSlots; ++address) {
        const BusDeviceRecord* record = bus->GetDevice(address);
        if (record == nullptr) continue;
        w->List->add_row(platform::Format(
            "%d|%s|%s|%s", address, std::string(record->typeText.View()), std::string(record->alias.View()), ""));
    }
    w->DeviceCount->set_text(platform::Format("%d", bus->GetDeviceCount()));
    RestartListTimer(w->List);
}

void FillActiveDeviceFields() {
    const NetListWidgets* w = Open();
    if (w == nullptr) return;
    Main* main = GetMain();
    DataBus* bus = ActiveBus();
    // A negative active address yields no record, which clears the fields below.
    const BusDeviceRecord* record = main != nullptr && bus != nullptr && main->GetActiveAddress() >= 0
                                        ? bus->GetDevice(main->GetActiveAddress())
                                        : nullptr;
    // Any missing piece (program, parameter base, online device or bus record) clears the fields
    // instead.
    if (main == nullptr || main->ActiveParaBase() == nullptr || !main->HasOnlineDevice() || record == nullptr) {
        ClearActiveDeviceFields();
        return;
    }
    const std::string typeText(record->typeText.View());
    w->Address->set_text(platform::Format("%d", main->GetActiveAddress()));
    w->Device->set_text(typeText);
    w->Alias->set_text(std::string(record->alias.View()));
    w->Icon->set_bitmap(PictureOf(typeText, bus->GetDeviceKind(main->GetActiveAddress())));
}

void ClearActiveDeviceFields() {
    const NetListWidgets* w = Open();
    if (w == nullptr) return;
    w->Address->set_text("");
    w->Device->set_text("");
    w->Alias->set_text("");
    w->Icon->set_bitmap(kNoDevicePicture);
}

}  // namespace netlist

// Any missing widget, or a list or icon of the wrong type, leaves the kept widgets cleared and
// shows an error. The other routines then treat the window as closed.
int NetList_show(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    NetListWidgets w;
    w.Frame = frame;
    w.BusState = frame->child("BusState");
    w.BusName = frame->child("BusStateName");
    w.BusBaud = frame->child("BusStateBaud");
    w.DeviceCount = frame->child("BusStateDeviceCount");
    w.Alias = frame->child("AD_Alias");
    w.Icon = dynamic_cast<GwPicture*>(frame->child("AD_Icon"));
    w.Device = frame->child("AD_Device");
    w.Address = frame->child("AD_Address");
    w.List = dynamic_cast<GwMultiList*>(frame->child("DeviceList"));
    if (w.BusState == nullptr || w.BusName == nullptr || w.BusBaud == nullptr || w.DeviceCount == nullptr ||
        w.Alias == nullptr || w.Icon == nullptr || w.Device == nullptr || w.Address == nullptr || w.List == nullptr) {
        TheNetListWidgets() = NetListWidgets();
        ShowErrorMessage(kWindowMissingMessage);
        return 1;
    }
    // Stored before the fills, because they reach the widgets only through Open().
    TheNetListWidgets() = w;
    netlist::FillBusFields();
    netlist::FillDeviceList();
    netlist::FillActiveDeviceFields();
    // Open() is checked again because FillDeviceList lets events run.
    if (ActiveBus() != nullptr && Open() != nullptr) TheNetListWidgets().List->start_timer(kNetListFirstRefreshMs);
    // A saved size is applied to the frame's first control, not to the frame itself.
    if (const WindowDimension* size = GetSavedWindowDimension(frame)) {
        if (GwCore* first = frame->first_control()) first->set_dimension({size->width, size->height});
    }
    return 1;
}

namespace {

// Each listed drive's state as read now, and their count; false when the
// list is empty or too long to be a list of drives.
bool ShowDeviceStates(Main& main, DataBus& bus, const NetListWidgets& w) {
    // The count shown is the row count, refreshed on each pass even when the pass is refused.
    const int rows = w.List->row_count();
    w.DeviceCount->set_text(platform::Format("%d", rows));
    // Fewer than 1 row, or 32 rows or more, is refused before any cell is read.
    if (rows <= 0 || rows >= 32) return false;
    GwRef<GwMultiList> list = w.List;
    // The loop stops as soon as the list reference is null.
    for (int row = 0; row < rows && list != nullptr; ++row) {
        // Only the first kAddressCellSize characters of column 0 are read; an empty cell ends the
        // pass.
        const std::string cell = list->cell(row, 0, kAddressCellSize);
        if (cell.empty()) break;
        const int address = std::atoi(cell.c_str());
        // Addresses outside 1 to 30 are skipped, including text that atoi reads as 0.
        if (address < 1 || address > 30) continue;
        // A drive that left the bus ends the refresh at its row.
        if (bus.GetDevice(address) == nullptr) break;
        // Column 3 is the state column that FillDeviceList leaves empty.
        const std::string text = main.GetDeviceStateText(address);
        if (list != nullptr) list->set_cell(row, 3, text);
    }
    // Also true when the loop ended early at an empty cell or at a drive that left the bus.
    return true;
}

}  // namespace

// A negative address writes the text into every row with a non-empty address cell; otherwise only
// matching rows change. For example, address 4 updates the row whose cell reads "4".
void netlist::ShowDeviceStateText(int address, const std::string& text) {
    const NetListWidgets* w = Open();
    if (w == nullptr) return;
    for (int row = 0; row < w->List->row_count(); ++row) {
        const std::string cell = w->List->cell(row, 0, kAddressCellSize);
        if (!cell.empty() && (address < 0 || std::atoi(cell.c_str()) == address)) w->List->set_cell(row, 3, text);
    }
}

void netlist::ReadDeviceStatesAgain() {
    Main* main = GetMain();
    DataBus* bus = ActiveBus();
    const NetListWidgets* w = Open();
    // Unlike CB_UpdateDeviceState, this runs no timer check and neither stops nor restarts the
    // list's timer.
    if (main != nullptr && bus != nullptr && w != nullptr) ShowDeviceStates(*main, *bus, *w);
}

// Timer callback of the list; it returns without reading when the program's timer check for this
// widget fails.
int CB_UpdateDeviceState(GwCore* widget, GwEvent*, GwUD) {
    Main* main = GetMain();
    DataBus* bus = ActiveBus();
    const NetListWidgets* w = Open();
    if (main == nullptr || !main->CheckTimerIntegrity(widget, false) || bus == nullptr || w == nullptr) return 1;
    const int rows = w->List->row_count();
    // With the row count out of range, only the count is shown and the timer is neither stopped
    // nor restarted.
    if (rows <= 0 || rows >= 32) {
        w->DeviceCount->set_text(platform::Format("%d", rows));
        return 1;
    }
    // Stopped while the states are read, and restarted afterwards only if the list still exists.
    w->List->stop_timer();
    ShowDeviceStates(*main, *bus, *w);
    if (w->List != nullptr) RestartListTimer(w->List);
    return 1;
}

// Any event on a non-empty list first makes sure a row is selected. Only a double click with the
// first button goes on to make that row's device active.
int DeviceList_Default(GwCore* widget, GwEvent* event, GwUD) {
    auto* list = dynamic_cast<GwMultiList*>(widget);
    if (list == nullptr || list->row_count() == 0) return 1;
    if (list->first_selected() < 0) list->select(0);
    if (event == nullptr || (event->button & 1) == 0 || event->click_count != 2) return 1;
    const int row = list->first_selected();
    const std::string address = list->cell(row, 0);
    const std::string device = list->cell(row, 1);
    const std::string alias = list->cell(row, 2);
    ProgramView* main = Program();
    // The fields change only after the program accepted the new active device.
    if (main == nullptr || !main->SetActiveDevice(std::atoi(address.c_str()))) return 1;
    const NetListWidgets* w = Open();
    if (w == nullptr) return 1;
    w->Address->set_text(address);
    w->Device->set_text(device);
    w->Alias->set_text(alias);
    DataBus* bus = ActiveBus();
    w->Icon->set_bitmap(PictureOf(device, bus != nullptr ? bus->GetDeviceKind(std::atoi(address.c_str())) : 0));
    return 1;
}

// Finds the row whose address cell equals the address field as text; without such a row nothing
// changes, not even the bus record.
int CB_SetAliasName(GwCore* widget, GwEvent*, GwUD) {
    const NetListWidgets* w = Open();
    if (widget == nullptr || w == nullptr) return 1;
    const std::string alias = widget->text();
    const std::string address = w->Address->text();
    int row = -1;
    for (int i = 0; i < w->List->row_count() && row < 0; ++i) {
        if (w->List->cell(i, 0) == address) row = i;
    }
    if (row < 0) return 1;
    w->List->set_cell(row, 2, alias);
    DataBus* bus = ActiveBus();
    if (BusDeviceRecord* record = bus != nullptr ? bus->GetDevice(std::atoi(address.c_str())) : nullptr) {
        // hasAlias is cleared when the new alias is empty.
        record->alias = dstring(alias.c_str());
        record->hasAlias = !alias.empty();
    }
    Main* main = GetMain();
    ParaBase* base = main != nullptr ? main->ActiveParaBase() : nullptr;
    if (base != nullptr) {
        // The alias is written to the device only when the parameter at kAliasParameter has a name
        // containing kAliasParameterName.
        const char* name = base->GetParameterName(kAliasParameter);
        // A failed write leaves the alias in the program only.
        if (name != nullptr && std::string(name).find(kAliasParameterName) != std::string::npos) {
            base->WriteValueString(kAliasParameter, dstring(alias.c_str()));
        }
    }
    // Menus and views are rebuilt so the new alias shows there too.
    FillDeviceMenus();
    RefreshActiveDeviceViews();
    return 1;
}

int CB_CloseNetList(GwCore* widget, GwEvent*, GwUD) {
    if (widget != nullptr) TheWindowHandler().DeleteWindow(widget->frame());
    return 1;
}

int CB_Netlist_Key(GwCore* widget, GwEvent* event, GwUD) {
    // Escape only hides the window; CB_CloseNetList is the path that deletes it through the window
    // handler.
    if (widget != nullptr && event != nullptr && event->key == GwKEY_ESCAPE) widget->frame()->hide();
    return 1;
}

// Opens at most one serial monitor: it is refused below its level, off the serial bus, or while
// the handler already holds a window of that name.
int CB_SioMonitor(GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_SioMonitor", widget != nullptr ? widget->frame() : nullptr)) return 1;
    if (!IsSerialBusActive() || TheWindowHandler().FindByName(kSioMonitorWindow) != nullptr) return 1;
    GwCore* window = GwRcMgr::load(GetMainWindow(), kSioMonitorWindow, 1);
    if (window == nullptr) return 1;
    GwCore::set_global_cursor(GwCURSOR_WAIT);
    TheWindowHandler().Add(window, 0);
    window->show();
    return 1;
}

// Loads the text file named by the frame's user data into its "Text" child. Each fgets call reads
// at most kTextLineSize-1 characters, so a longer line is joined from several reads. If the file
// cannot be opened, the text is left unchanged, but the cursor is already the arrow.
int CB_CreateTextViewer(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    GwCore* frame = widget->frame();
    GwCore* text = frame->child("Text");
    if (text == nullptr) return 1;
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    std::FILE* file = std::fopen(platform::ToNativePath(frame->user_data().string()).c_str(), "rt");
    if (file == nullptr) return 1;
    std::string content;
    char line[kTextLineSize];
    while (std::fgets(line, sizeof line, file) != nullptr) content += line;
    text->set_text(content);
    std::fclose(file);
    return 1;
}
