/*
 * Implements the MainDisplay interface for the main window, together with the routines behind it.
 * These enable or disable toolbar tools, menu entries and docking state frames according to the
 * active bus, the active device's family, the user level and hand mode. UpdateActiveDeviceDisplay
 * is the full path. It closes every family's state frames, then either disables the device menus
 * and restores the base title, or enables the device's tools, opens its family's frames, selects
 * it in the toolbar list, sets the title and logs it. Both paths end in ApplyMainWindowLevels.
 * RefreshLevelDependentTools repeats only the level-dependent part and leaves the state frames
 * open. Two hook pointers, cleared by a reset hook, let higher layers follow device changes.
 */
#include "app/mainwindow/main_window_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "app/main/app_context.h"
#include "app/main/level_gates.h"
#include "app/main/main_display.h"
#include "app/main/main_object.h"
#include "app/main/user_levels.h"
#include "app/mainwindow/device_menus.h"
#include "app/mainwindow/docking_manager.h"
#include "app/mainwindow/main_window.h"
#include "app/mainwindow/net_list.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"

namespace {

// The state frames of every family, closed before the active device's own
// are opened.
constexpr const char* kStateFrames[] = {
    "MD_StateMachine", "DeviceState",         "Ruvex_PosMod_State", "Ruvex_Reference", "Ruvex_200_Reference",
    "Ruvex_IO_State",  "Ruvex_State",         "Marlo_Reference",    "Marlo_Set",       "Marlo_IO_State",
    "Marlo_State",     "Marlo_200_Reference", "Pesco_DriveSet",     "Pesco_State",     "Wenzo_State",
    "Pesco_Reference", "Pesco_IO_State",      "Wenzo_IO_State",     "Talin_IO_State",  "Zov_State",
    "Zov_Reference",   "Zov_Current",         "AutoMessage"};
// Every tool that DisableDeviceTools turns off; EnableToolsOfDevice turns back on only those its
// rules allow.
constexpr const char* kDeviceTools[] = {
    "TD_PPrn", "TD_Edit", "TD_LdMot", "TD_Ctrl", "TD_Scope", "TK_ClAll", "TB_Fi2Dv", "TB_Dv2Fi", "TF_Part"};
// Enabled by the level alone: each needs a user level at or above its ToolLevelGate.
constexpr const char* kGatedTools[] = {
    "TB_Dv2Fi", "TB_Fi2Dv", "TK_ClAll", "TD_Edit", "TD_PPrn", "CompareDeviceWithFile"};
// Enabled exactly while a bus is active, by UpdateBusDisplay.
constexpr const char* kBusTools[] = {"TK_SeDev", "TK_ScNet", "TK_Bdiag", "TK_SwLst"};
// Entries whose enabled state has a rule of its own besides the level (the
// device, the bus, hand mode): the level gates only disable them.
constexpr const char* kEntriesWithOwnRule[] = {"TD_PPrn",
                                               "TD_Edit",
                                               "TD_LdMot",
                                               "TD_Ctrl",
                                               "TD_Scope",
                                               "TK_ClAll",
                                               "TB_Fi2Dv",
                                               "TB_Dv2Fi",
                                               "TF_Part",
                                               "CompareDeviceWithFile",
                                               "Debug",
                                               "SioMonitor",
                                               "M_SioMonitor",
                                               "LoadFirmware"};
constexpr char kAutoMessageFrame[] = "AutoMessage";
constexpr char kScopeAct[] = "CB_CallDigitalScope";
constexpr char kResetAct[] = "CB_ResetDeviceParaSet";
constexpr char kPartialBaseAct[] = "CB_MakeParcialBase";
constexpr char kFirmwareAct[] = "CB_LoadFirmwareBrenta";
constexpr char kSioMonitorAct[] = "CB_SioMonitor";
constexpr char kDebugWatchAct[] = "CB_CallDebugWatch";
// The family whose firmware entry is hidden. On the serial bus with a device online, only families
// 2 to 7 get the entry enabled.
constexpr int kFamilyWithoutFirmwareLoad = 8;
constexpr int kFirstLoadableFamily = 2;
constexpr int kLastLoadableFamily = 7;
constexpr char kNewActiveDeviceLog[] = "NewActivDevice: ";

// Both overloads skip a missing widget, so names absent from the window are ignored.
void SetEnabled(const char* name, bool on) {
    if (GwCore* widget = MainChild(name)) on ? widget->enable() : widget->disable();
}

void SetEnabled(GwCore* widget, bool on) {
    if (widget != nullptr) on ? widget->enable() : widget->disable();
}

void SetShown(GwCore* widget, bool on) {
    if (widget != nullptr) on ? widget->show() : widget->hide();
}

// Predicate handed to ApplyLevelGates; it is true when the widget's name matches one of
// kEntriesWithOwnRule.
bool HasOwnRule(const GwCore* widget) {
    return std::any_of(std::begin(kEntriesWithOwnRule), std::end(kEntriesWithOwnRule), [widget](const char* name) {
        return widget->name() == name;
    });
}

void SetDeviceMenusEnabled(bool on) {
    const MainWindowWidgets& w = MainWidgets();
    // The five kept menu widgets are all null before MainWindow_create succeeded, and SetEnabled
    // skips them then.
    for (GwCore* menu : {w.activeDeviceMenu, w.loadFromOther, w.storeToOther, w.chooseDevice, w.killDevice}) {
        SetEnabled(menu, on);
    }
}

// The second argument to OpenDockingFrame is true unless the frame is marked neverForced or
// UserStateFlag is set; the AutoMessage frame always passes false.
void ShowStateFrame(const char* name, bool neverForced = false) {
    if (DockingManager* manager = App().GetDockingManager())
        manager->OpenDockingFrame(name, !neverForced && !UserStateFlag);
}

// Whether the version belongs to the 2.0x line: the version number cut to
// its whole part, divided by 10 (205 -> 20).
bool IsVersion20Line(float version) { return static_cast<int32_t>(version) / 10 == 20; }

// Opens the state frames of one family. For families 3 and 4 the version picks between two sets of
// reference frames; families outside 3 to 8 open none.
void ShowFamilyFrames(int family, float version) {
    switch (family) {
        case 3:
            if (IsVersion20Line(version)) {
                ShowStateFrame("Marlo_200_Reference");
            } else {
                ShowStateFrame("Marlo_Reference");
                ShowStateFrame("Marlo_Set");
            }
            ShowStateFrame("Marlo_IO_State");
            ShowStateFrame("Marlo_State");
            break;
        case 4:
            ShowStateFrame("DeviceState");
            ShowStateFrame("Ruvex_IO_State");
            ShowStateFrame("Ruvex_State");
            if (IsVersion20Line(version)) {
                ShowStateFrame("Ruvex_200_Reference");
            } else {
                ShowStateFrame("Ruvex_PosMod_State");
                ShowStateFrame("Ruvex_Reference");
            }
            break;
        case 5:
        case 6:
        case 7:
            ShowStateFrame("Wenzo_State");
            ShowStateFrame("Pesco_Reference");
            // Families 5, 6 and 7 share every frame except the IO state frame.
            ShowStateFrame(family == 5 ? "Pesco_IO_State" : family == 6 ? "Talin_IO_State" : "Wenzo_IO_State");
            ShowStateFrame(kAutoMessageFrame, true);
            ShowStateFrame("Pesco_DriveSet");
            break;
        case 8:
            ShowStateFrame("Zov_State");
            ShowStateFrame("Zov_Reference");
            ShowStateFrame("Zov_Current");
            break;
        default:
            break;
    }
}

// Installed by the program's start-up.
struct DisplayHooksState {
    // Both are set by SetAutostartWindowsReopener and SetPlcEditorFollower and called only when
    // not null.
    void (*Reopener)() = nullptr;
    void (*PlcEditorFollower)() = nullptr;
};

DisplayHooksState& TheDisplayHooksState() {
    static DisplayHooksState state;
    return state;
}

// Clears both hooks, so after a reset the display forwards to nothing until they are installed
// again.
platform::ResetHook MainWindowDisplayResetHook([] { TheDisplayHooksState() = {}; });

// Each override forwards to a routine of this file or of the netlist namespace. The netlist
// routines return at once while the list's window is not open.
class MainWindowDisplay : public MainDisplay {
public:
    void RefreshBusDisplay() override {
        UpdateBusDisplay();
        netlist::FillBusFields();
    }
    // The PLC editor follower runs only after the main window and the list show the new device.
    void RefreshActiveDeviceViews() override {
        UpdateActiveDeviceDisplay();
        netlist::FillActiveDeviceFields();
        if (TheDisplayHooksState().PlcEditorFollower != nullptr) TheDisplayHooksState().PlcEditorFollower();
    }
    void UpdateMainTitle() override { SetActiveDeviceTitle(); }
    void ClearActiveDeviceFields() override { netlist::ClearActiveDeviceFields(); }
    void FillDeviceMenus() override { RebuildDeviceMenus(); }
    void FillDeviceList() override { netlist::FillDeviceList(); }
    void ShowDeviceStateText(int address, const std::string& text) override {
        netlist::ShowDeviceStateText(address, text);
    }
    void UpdateLevelDependentTools() override { RefreshLevelDependentTools(); }
    void SaveDockingLayout() override {
        if (DockingManager* manager = App().GetDockingManager()) manager->SaveLayout();
    }
    void ReopenAutostartWindows() override {
        if (TheDisplayHooksState().Reopener != nullptr) TheDisplayHooksState().Reopener();
    }
    void ShowUserLevelText(const std::string& text) override {
        if (GwCore* label = MainChild("TB_UserLevel")) label->set_text(text);
    }
};

}  // namespace

void InstallMainWindowDisplay() {
    // Holds nothing of its own: one for the program's run.
    static MainWindowDisplay display;
    SetMainDisplay(&display);
}

void SetAutostartWindowsReopener(void (*reopen)()) { TheDisplayHooksState().Reopener = reopen; }
void SetPlcEditorFollower(void (*follow)()) { TheDisplayHooksState().PlcEditorFollower = follow; }

// The user data is read with atoi, so text that is not a number gives 0, and so does a missing
// tool.
int ToolLevelGate(const char* toolName) {
    GwCore* tool = MainChild(toolName);
    return tool != nullptr ? std::atoi(tool->user_data().text()) : 0;
}

// False without a program object or without an active bus.
bool IsSerialBusActive() {
    ProgramView* main = App().Program();
    DataBus* bus = main != nullptr ? main->GetActiveBus() : nullptr;
    return bus != nullptr && bus->GetBusType() == kSerialBusType;
}

namespace {

// Also covers CompareDeviceWithFile and Debug, which are not listed in kDeviceTools.
void DisableDeviceTools() {
    SetEnabled("CompareDeviceWithFile", false);
    SetEnabled("Debug", false);
    for (const char* tool : kDeviceTools) SetEnabled(tool, false);
}

// The tools of the active device at the current level; returns its family
// (0 without an active bus).
int EnableToolsOfDevice() {
    // Each gated tool is first disabled, then enabled only if the level reaches its gate. For
    // example, level 2 with a gate of 3 leaves the tool disabled.
    const int level = GetUserLevel();
    for (const char* tool : kGatedTools) {
        SetEnabled(tool, false);
        SetEnabled(tool, level >= ToolLevelGate(tool));
    }
    const int controlGate = ToolLevelGate("TD_Ctrl");
    const bool serial = IsSerialBusActive();
    SetEnabled("Debug", serial);
    // TF_Part follows the partial-base act's level, with or without a bus.
    SetEnabled("TF_Part", LevelAllowsAct(kPartialBaseAct));
    ProgramView* main = App().Program();
    DataBus* bus = main != nullptr ? main->GetActiveBus() : nullptr;
    // Without an active bus, TD_Scope and TD_Ctrl keep the state they had, and 0 tells
    // EnableDeviceTools to open no frames.
    if (bus == nullptr) return 0;
    const int family = bus->GetDeviceKind(main->GetActiveAddress());
    // Family rules: 2 to 10 enable the scope; 3 to 7 enable the control tool only on the serial
    // bus and at its gate; 8 disables it. For example, family 5 on the serial bus at level 3 with
    // gate 2 enables both, while family 8 enables only the scope.
    if (family >= 2 && family <= 10) SetEnabled("TD_Scope", true);
    if (family >= 3 && family <= 7) SetEnabled("TD_Ctrl", serial && level >= controlGate);
    if (family == 8) SetEnabled("TD_Ctrl", false);
    return family;
}

}  // namespace

// Closes the frames of every family, not only the active one's, so a device change leaves no frame
// of the previous family open.
void ResetDeviceTools() {
    DisableDeviceTools();
    if (DockingManager* manager = App().GetDockingManager()) {
        for (const char* frame : kStateFrames) manager->CloseDockingFrame(frame);
    }
}

// A nonzero family is only returned when the program object and its bus exist, so main is not null
// when the version is read.
void EnableDeviceTools() {
    const int family = EnableToolsOfDevice();
    if (family == 0) return;
    ProgramView* main = App().Program();
    ShowFamilyFrames(family, main->GetActiveDeviceVersion());
}

// Visibility follows the level and whether a device is online; the enabled state follows the bus
// and the family.
void ApplyExtrasEntries(GwCore* menu) {
    if (menu == nullptr) return;
    ProgramView* main = App().Program();
    const bool online = main != nullptr && main->HasOnlineDevice();
    const int family = main != nullptr ? main->GetActiveDeviceFamily() : 0;
    GwCore* firmware = menu->child("LoadFirmware");
    // Shown only at a level that allows the firmware act, and never for
    // kFamilyWithoutFirmwareLoad.
    SetShown(firmware, family != kFamilyWithoutFirmwareLoad && LevelAllowsAct(kFirmwareAct));
    // Debug and RunModeDefaults need both the debug-watch act and an online device; ParaEdit needs
    // only an online device.
    const bool developer = LevelAllowsAct(kDebugWatchAct) && online;
    SetShown(menu->child("Debug"), developer);
    SetShown(menu->child("RunModeDefaults"), developer);
    SetShown(menu->child("ParaEdit"), online);
    SetShown(MainChild("MF_Part"), LevelAllowsAct(kPartialBaseAct));

    // The serial monitor of the File menu is the same act as this one.
    const bool serial = IsSerialBusActive();
    for (GwCore* monitor : {menu->child("SioMonitor"), MainChild("M_SioMonitor")}) {
        SetEnabled(monitor, serial && LevelAllowsAct(kSioMonitorAct));
    }
    // Off the serial bus the entry is disabled whether shown or not. On it, the entry is enabled
    // with no device online, or for an online family from 2 to 7. For example, an online family-1
    // device keeps it disabled.
    if (!serial) {
        SetEnabled(firmware, false);
        return;
    }
    // Enabled again on the serial bus, so a menu that was opened without it
    // does not keep the entry disabled for the rest of the run.
    SetEnabled(firmware, !online || (family >= kFirstLoadableFamily && family <= kLastLoadableFamily));
}

// The Extras entries are set before the level gates, so entries that ApplyExtrasEntries enables
// can still be disabled below their level.
void ApplyMainWindowLevels() {
    GwCore* frame = MainFrame();
    if (frame == nullptr) return;
    ApplyExtrasEntries(MainChild("Extras"));
    ApplyLevelGates(frame, HasOwnRule);
}

// Builds "base - label - [info]"; for example, base "Tool", label "Drive 3" and info "Run" give
// "Tool - Drive 3 - [Run]". The title goes through SetDeviceTitle so MainWindow_show recognizes
// it. Without a program, a frame or an online device the title is left unchanged.
void SetActiveDeviceTitle() {
    ProgramView* main = App().Program();
    GwCore* frame = MainFrame();
    if (main == nullptr || frame == nullptr || !main->HasOnlineDevice()) return;
    SetDeviceTitle(GetBaseTitle() + " - " + main->GetDistinctDeviceLabel(main->GetActiveAddress()) + " - [" +
                   main->ReadActiveDeviceInfoText() + "]");
}

// Every state frame is closed and the device tools disabled first, so both branches start from the
// same state.
void UpdateActiveDeviceDisplay() {
    GwCore* frame = MainFrame();
    if (frame == nullptr) return;
    ResetDeviceTools();
    ProgramView* main = App().Program();
    if (main == nullptr || !main->HasOnlineDevice()) {
        SetDeviceMenusEnabled(false);
        frame->set_title(GetBaseTitle());
        ApplyMainWindowLevels();
        return;
    }
    EnableDeviceTools();
    if (auto* list = dynamic_cast<GwCombo*>(MainChild("TB_DeviceList"))) {
        const auto& found = main->FoundDevices();
        // The found list ends at its first -1 entry or at its end; the toolbar row whose index
        // holds the active address is selected.
        for (size_t i = 0; i < found.size() && found[i] != -1; ++i) {
            if (found[i] == main->GetActiveAddress()) list->select_item(static_cast<int>(i));
        }
    }
    SetDeviceMenusEnabled(true);
    EnableDataSetItems();
    ApplyMainWindowLevels();
    SetActiveDeviceTitle();
    // Logs the title just set, which now contains the device label and info.
    TheDataLogger().WriteEntry(kNewActiveDeviceLog + frame->title());
}

void UpdateBusDisplay() {
    ProgramView* main = App().Program();
    DataBus* bus = main != nullptr ? main->GetActiveBus() : nullptr;
    // The text is "name : settings" with a bus and empty without one.
    if (GwCore* state = MainWidgets().busState) {
        state->set_text(bus != nullptr
                            ? std::string(bus->GetName().View()) + " : " + std::string(bus->GetSettingsText().View())
                            : std::string());
    }
    for (const char* tool : kBusTools) SetEnabled(tool, bus != nullptr);
}

void RefreshLevelDependentTools() {
    if (MainFrame() == nullptr) return;
    // The state frames belong to the device, not to the level: they stay
    // open with their values.
    if (ProgramView* main = App().Program()) {
        // The tools are reset and enabled again for the new level without closing the frames,
        // unlike ResetDeviceTools.
        DisableDeviceTools();
        if (main->HasOnlineDevice()) EnableToolsOfDevice();
    }
    // These three are set after the device tools and override what EnableToolsOfDevice chose for
    // TD_Ctrl and TD_Scope.
    SetEnabled("TD_Ctrl", IsHandModeEnabled() && IsSerialBusActive());
    SetEnabled("MD_Reset", LevelAllowsAct(kResetAct));
    SetEnabled("TD_Scope", LevelAllowsAct(kScopeAct));
    ApplyMainWindowLevels();
    // The listed windows follow the new level last, after the main window's own entries.
    FollowLevelInListedWindows();
}
