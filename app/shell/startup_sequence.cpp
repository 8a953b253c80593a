/*
 * Runs the program's startup once the main window exists. CB_StartMacro reads the user-state
 * option, prepares the docking frames and then calls RunStartupSequence, whose first call alone
 * runs the one-time steps in RunOnce. RunOnce sets the title, reads the display options, opens the
 * configured bus and may search for devices, then keeps the network list open only when a device
 * is online. After that, each call either focuses the frame or opens the file named on the command
 * line, chosen by its extension. The three globals record progress and are cleared by a reset
 * hook.
 */
#include "app/shell/startup_sequence.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/main/app_context.h"
#include "app/main/main_access.h"
#include "app/main/main_display.h"
#include "app/main/user_levels.h"
#include "app/mainwindow/docking_manager.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "app/shell/main_window_parts.h"
#include "app/shell/option_book.h"
#include "app/shell/parameter_file_offline.h"
#include "app/shell/program_main.h"
#include "families/setup_contexts/pos_prog_editor.h"
#include "parameters/values/dstring.h"
#include "platform/base/reset_hooks.h"
#include "platform/system/program_start.h"
#include "plchost/plc_editor_host.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/profile/gw_profile.h"

// Set by the first RunStartupSequence call, before RunOnce runs, so later calls skip RunOnce.
bool StartupDoneFlag = false;
// Set only as RunOnce's last step, so it stays false while startup is still under way.
bool StartupStepsFinished = false;
// Filled by CB_StartMacro only when a docking manager exists. Otherwise it stays empty.
GwRef<> DeviceListWidget;

namespace {

constexpr int kErrorNoMainProfile = 11;
constexpr char kNetListName[] = "NetList";
constexpr char kDeviceListName[] = "TB_DeviceList";
constexpr char kOptions[] = "Options";
constexpr char kAutoStart[] = "AutoStart";
constexpr char kSerialBusName[] = "TarnBus";
constexpr char kCanBusName[] = "CANOpen";

// Clears all three globals when the hook runs, so the next startup runs RunOnce again.
platform::ResetHook StartupSequenceResetHook([] {
    StartupDoneFlag = false;
    StartupStepsFinished = false;
    DeviceListWidget.reset();
});

// Walks the window handler's list and returns the first entry that is still a valid child with
// this name, or null.
GwCore* FindListedWindow(const char* name) {
    WindowHandler& handler = App().Windows();
    for (GwCore* w = handler.First(); w != nullptr; w = handler.Next()) {
        if (GwRcMgr::is_valid_child(w) && w->name() == name) return w;
    }
    return nullptr;
}

// Only a key that is present changes the flag: an absent one reads as 0,
// which would turn animations and device errors off unasked.
void ReadOptions(GwProfile& profile) {
    // With no Options section, all three settings keep their current values.
    if (!profile.select_section(kOptions)) return;
    if (profile.key_exists("RelParaUpdateFrequence")) {
        // The profile holds a percentage. For example, 150 gives a factor of 1.5.
        PollRateFactor = profile.read_double("RelParaUpdateFrequence") * 0.01;
    }
    // Unlike the poll factor, these two flags are reset to their defaults before the key is read.
    AnimationOff = false;
    if (profile.key_exists("Animation")) AnimationOff = profile.read_int("Animation") == 0;
    ShowDeviceErrorFlag = true;
    if (profile.key_exists("ShowDeviceError")) ShowDeviceErrorFlag = profile.read_int("ShowDeviceError") != 0;
}

// Reads the text as hexadecimal by adding "0x" in front. For example, "378" gives 0x378, which is
// 888. Text that does not scan gives 0.
uint32_t ReadHexPort(const char* digits) {
    unsigned value = 0;
    const std::string text = std::string("0x") + (digits != nullptr ? digits : "");
    if (std::sscanf(text.c_str(), "%x", &value) != 1) return 0;
    return value;
}

void OpenConfiguredBus(Main& main, GwProfile& profile) {
    // Nothing opens unless AutoStart has InitBus set to "yes".
    if (!profile.select_section(kAutoStart) || std::strcmp(profile.read("InitBus"), "yes") != 0) return;
    if (!profile.select_section(kOptions) || !profile.key_exists("Bussystem")) return;
    const std::string bus = profile.read("Bussystem");
    // The bus name from Options also names the section that holds that bus's own settings.
    if (!profile.select_section(bus.c_str())) return;
    // Starts as true, so a bus name that matches neither branch opens nothing but still goes on to
    // the scanner step.
    bool opened = true;
    if (bus == kSerialBusName) {
        const int baud = profile.read_int("Baudrate");
        const int port = profile.read_int("COM-Port");
        opened = main.OpenTarnBus(baud, static_cast<unsigned>(port), true);
    } else if (bus == kCanBusName) {
        const int baudId = profile.read_int("BaudRateId");
        const int hardwareId = profile.read_int("HwId");
        const int interrupt = profile.read_int("IRQ");
        const uint32_t ioPort = ReadHexPort(profile.read("IoPort"));
        opened = main.OpenCanBus(baudId, hardwareId, ioPort, static_cast<uint32_t>(interrupt), true);
    }
    // A bus that did not come up was reported by its opening; with no bus at
    // all a search would only say so once more. The box asks for a bus in the
    // options: its yes opens them.
    if (!opened && main.GetActiveBus() == nullptr) {
        if (main.BusFailureBoxAccepted()) CB_ShowOptionBook(nullptr, nullptr, GwUD());
        return;
    }
    // The section is selected again because the bus branch left its own section selected.
    profile.select_section(kAutoStart);
    const std::string scanner = profile.read("DeviceScanner");
    // A file named on the command line is opened instead of looking for devices.
    if (StartFileText().Length() == 0) {
        if (scanner == "SearchDevice") {
            main.SearchDevice();
        } else if (scanner == "ScanNet") {
            main.ScanNet();
        } else {
            return;
        }
    } else if (scanner != "SearchDevice" && scanner != "ScanNet") {
        return;
    }
    // A first entry of -1 means no device was found, and the active device is left unchanged.
    const int32_t first = main.FoundDevices()[0];
    if (first != -1) main.SetActiveDevice(first);
}

void SetTitleFromLabels(GwCore* frame) {
    const char* title = GetProfileText("MainWindow", "Title");
    if (title == nullptr || frame == nullptr) return;
    frame->set_title(title);
    // Stores the title as the frame reports it after set_title.
    KeepBaseTitle(frame->title());
}

// The order matters. Options must be read before the bus opens, and the net list must be opened
// before RefreshBusDisplay. The list is then closed again when no device is online.
void RunOnce(GwCore* frame) {
    SetTitleFromLabels(frame);
    Main* main = GetMain();
    GwProfile* profile = MainProfile();
    if (main != nullptr && profile != nullptr) {
        ReadOptions(*profile);
        OpenConfiguredBus(*main, *profile);
    } else {
        // Without the main object or its profile, no options are read and no bus is opened, but
        // the remaining steps still run.
        ShowErrorMessage(kErrorNoMainProfile);
    }
    if (main == nullptr || !main->HasOnlineDevice()) RefreshActiveDeviceViews();
    OpenNetListWindow();
    RefreshBusDisplay();
    if (main == nullptr || !main->HasOnlineDevice()) CloseNetListWindow();
    ShowUserLevel();
    StartupStepsFinished = true;
}

// The extension is compared in upper case, so "prg" and "Prg" both open the position-program
// editor.
void OpenCommandLineFile(GwCore* frame) {
    const std::string path = StartFileText().Text();
    GwString extension;
    GwSplitpath(path.c_str(), nullptr, nullptr, nullptr, &extension);
    std::string upper = extension.c_str();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "PRG") {
        const std::string program = GetPosProgEditor();
        if (frame != nullptr) frame->set_waiting(true);
        // The editor receives the program path and the file path in quotes, so a path with spaces
        // stays one argument.
        StartPosProgEditor({program, "\"" + path + "\""}, path, true, frame);
        // The frame is checked again before it leaves the waiting state, because it may no longer
        // be a valid child when the editor call returns.
        if (frame != nullptr && GwRcMgr::is_valid_child(frame)) frame->set_waiting(false);
    } else if (upper == "PLC") {
        OpenPlcEditor(path, false);
    } else {
        // Any other extension, or none at all, opens the file as an offline parameter file.
        OpenParameterFileOffline(path.c_str(), false);
    }
}

}  // namespace

void OpenNetListWindow() {
    // An already-listed net list is shown again rather than loaded a second time.
    if (GwCore* listed = FindListedWindow(kNetListName)) {
        listed->show();
        return;
    }
    // The window list keeps children of the main window only.
    GwCore* window = GwRcMgr::load(App().GetMainWindow(), kNetListName, 1);
    if (window == nullptr) return;
    window->show();
    App().Windows().Add(window, 0);
}

void CloseNetListWindow() {
    if (GwCore* listed = FindListedWindow(kNetListName)) {
        listed->hide();
        // The window is also removed from the handler's list, so the next OpenNetListWindow loads
        // it anew.
        App().Windows().DeleteWindow(listed);
    }
}

int CB_CallNetList(GwCore*, GwEvent*, GwUD) {
    OpenNetListWindow();
    return 1;
}

int CB_StartMacro(GwCore* widget, GwEvent* event, GwUD userData) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    // The frame's timer is stopped before any startup work begins.
    if (frame != nullptr) frame->stop_timer();
    // Defaults to false when the profile, the section or the key is missing.
    UserStateFlag = false;
    if (GwProfile* profile = MainProfile();
        profile != nullptr && profile->select_section(kOptions) && profile->key_exists("UserState")) {
        UserStateFlag = profile->read_int("UserState") != 0;
    }
    if (App().GetDockingManager() != nullptr) {
        ShowDockingFramesForStartup();
        DeviceListWidget = frame != nullptr ? frame->child(kDeviceListName) : nullptr;
    }
    RunStartupSequence(widget, event, userData);
    return 0;
}

// The first call runs RunOnce. Every call then either focuses the frame or opens the command-line
// file. Both paths return 1.
int RunStartupSequence(GwCore* widget, GwEvent*, GwUD) {
    GwCore* frame = widget != nullptr ? widget->frame() : nullptr;
    if (!StartupDoneFlag) {
        StartupDoneFlag = true;
        RunOnce(frame);
    }
    if (StartFileText().Length() == 0) {
        // The frame is focused only if it is still a valid child.
        if (frame != nullptr && GwRcMgr::is_valid_child(frame)) frame->set_focus();
        return 1;
    }
    OpenCommandLineFile(frame);
    return 1;
}
