#include "app/shell/callback_tables.h"

#include <initializer_list>
#include <vector>

#include "app/main/app_main_callbacks.h"
#include "app/mainwindow/main_window_callbacks.h"
#include "app/notes/note_callbacks.h"
#include "app/services/services_callbacks.h"
#include "app/shell/shell_callbacks.h"
#include "bus/monitor/bus_monitors.h"
#include "devicewin/control_panels/control_panel_callbacks.h"
#include "devicewin/services/device_window_services_callbacks.h"
#include "devicewin/window_frame/device_window_callbacks.h"
#include "families/manual_positioning/manual_positioning_callbacks.h"
#include "families/motor_setup/motor_setup_callbacks.h"
#include "families/pos_programs/pos_program_callbacks.h"
#include "families/setup_windows/setup_window_callbacks.h"
#include "families/units_scaling/units_scaling_callbacks.h"
#include "motor/ident/ident_callbacks.h"
#include "motor/tuning/tuning_callbacks.h"
#include "parameters/datasetcopy/dataset_copy_callbacks.h"
#include "paratools/compare/compare_window.h"
#include "paratools/editor/parameter_editor.h"
#include "paratools/partbase/part_base_editor.h"
#include "paratools/print/print_wizard.h"
#include "plchost/plc_editor_host.h"
#include "plchost/plc_host_callbacks.h"
#include "plchost/plc_state_windows.h"
#include "scope/plot/plot_callbacks.h"
#include "scope/plot/plot_window.h"
#include "scope/window/scope_window.h"
#include "service/debugwatch/debug_watch.h"
#include "service/download/download_callbacks.h"
#include "service/download/firmware_download.h"
#include "toolkit/core/gw_application.h"

// Each folder keeps the list of its windows' callbacks beside its code (its
// *_callbacks.cpp); a table joins the lists that the definition files of the
// windows it serves need. A name may stand in several tables, always bound
// to the same function.

namespace {

constexpr GwFuncDesc kInterpreter[] = {{kInterpreterName, interpreter}, {nullptr, nullptr}};

// One table of several lists, each ended by its null entry, under one null
// entry of its own.
std::vector<GwFuncDesc> JoinTables(std::initializer_list<const GwFuncDesc*> parts) {
    std::vector<GwFuncDesc> table;
    for (const GwFuncDesc* part : parts) {
        for (const GwFuncDesc* entry = part; entry->name != nullptr; ++entry) table.push_back(*entry);
    }
    table.push_back({nullptr, nullptr});
    return table;
}

// Table `number` (from 1) joined once, kept for the program's life.
template <int number>
const GwFuncDesc* Joined(std::initializer_list<const GwFuncDesc*> parts) {
    static const std::vector<GwFuncDesc> table = JoinTables(parts);
    return table.data();
}

}  // namespace

const std::array<const GwFuncDesc*, kCallbackTableCount>& CallbackTables() {
    static const std::array<const GwFuncDesc*, kCallbackTableCount> tables = {
        // 1: the main window, its menus and its toolbar, and the PLC editor's opener.
        Joined<1>({kInterpreter,
                   ShellMainWindowCallbacks(),
                   PlotMainWindowCallbacks(),
                   MainWindowCallbacks(),
                   FirmwareDownloadMainWindowCallbacks(),
                   ControlPanelMainWindowCallbacks(),
                   PosProgramMainWindowCallbacks(),
                   PlcHostPlcOpenerCallbacks()}),
        // 2: the device windows of the Pesco family: its own entries, the device windows' list, the PLC editor's
        // opener, the PLC windows, the Pesco extras, the motor identification and the rated point and controller
        // set-up.
        Joined<2>({kInterpreter,
                   DeviceWindowServicesPescoCallbacks(),
                   SetupWindowPescoCallbacks(),
                   ShellPescoCallbacks(),
                   MotorSetupPescoCallbacks(),
                   ManualPositioningPescoCallbacks(),
                   UnitsScalingPescoCallbacks(),
                   DeviceWindowCallbacks(),
                   PlcHostPlcOpenerCallbacks(),
                   PlcStateCallbacks(),
                   MotorSetupPescoExtrasCallbacks(),
                   SetupWindowPescoExtrasCallbacks(),
                   MotorIdentCallbacks(),
                   MotorTuningCallbacks()}),
        // 3: a small set of generic device functions: the device windows' list.
        Joined<3>({kInterpreter, DeviceWindowCallbacks()}),
        // 4: generic device functions and the device windows' list.
        Joined<4>({kInterpreter,
                   ShellGenericDeviceCallbacks(),
                   DeviceWindowServicesGenericDeviceCallbacks(),
                   DeviceWindowCallbacks()}),
        // 5: the device windows of the Ruvex family, the device windows' list and the motor identification.
        Joined<5>({kInterpreter,
                   DeviceWindowServicesRuvexCallbacks(),
                   SetupWindowRuvexCallbacks(),
                   ShellRuvexCallbacks(),
                   MotorSetupRuvexCallbacks(),
                   ManualPositioningRuvexCallbacks(),
                   UnitsScalingRuvexCallbacks(),
                   PosProgramRuvexCallbacks(),
                   DeviceWindowCallbacks(),
                   MotorIdentCallbacks()}),
        // 6: the Ruvex controller windows, the device windows' list and the speed-controller adjustment.
        Joined<6>(
            {kInterpreter, MotorSetupRuvexControllerCallbacks(), DeviceWindowCallbacks(), MotorTuningCallbacks()}),
        // 7: Ruvex, firmware variant 200.
        Joined<7>({kInterpreter,
                   SetupWindowRuvexV200Callbacks(),
                   ShellRuvexV200Callbacks(),
                   MotorSetupRuvexV200Callbacks(),
                   DeviceWindowCallbacks()}),
        // 8: Marlo, firmware variant 200.
        Joined<8>({kInterpreter,
                   SetupWindowMarloV200Callbacks(),
                   ShellMarloV200Callbacks(),
                   MotorSetupMarloV200Callbacks(),
                   DeviceWindowCallbacks()}),
        // 9: Marlo.
        Joined<9>({kInterpreter,
                   SetupWindowMarloCallbacks(),
                   ShellMarloCallbacks(),
                   DataSetCopyMarloCallbacks(),
                   MotorSetupMarloCallbacks(),
                   DeviceWindowCallbacks()}),
        // 10 to 12: Ruvex, firmware variant 700.
        Joined<10>({kInterpreter, MotorSetupRuvexV700MotorCallbacks(), DeviceWindowCallbacks()}),
        Joined<11>({kInterpreter, MotorSetupRuvexV700EncoderCallbacks(), DeviceWindowCallbacks()}),
        Joined<12>({kInterpreter, MotorSetupRuvexV700EncoderSimCallbacks(), DeviceWindowCallbacks()}),
        // 13: the Marlo device functions and the PLC editor with its control's events.
        Joined<13>({kInterpreter, DataSetCopyMarloDeviceCallbacks(), PlcEditorCallbacks()}),
        // 14: the parameter print wizard.
        Joined<14>({kInterpreter, PrintWizardCallbacks()}),
        // 15: dialogs, parameter tools, scope, service and option windows, the network list.
        Joined<15>({kInterpreter,
                    ServicesGeneralCallbacks(),
                    AppMainGeneralCallbacks(),
                    ShellGeneralCallbacks(),
                    MainWindowGeneralCallbacks(),
                    NotesGeneralCallbacks(),
                    CompareCallbacks(),
                    ParameterEditorCallbacks(),
                    BusMonitorCallbacks(),
                    FirmwareDownloadCallbacks(),
                    PartBaseCallbacks(),
                    DebugWatchCallbacks(),
                    ScopeWindowCallbacks()}),
        // 16: Pesco with controller auto-tuning: its entries, the Pesco extras and the controller set-up.
        Joined<16>({kInterpreter,
                    UnitsScalingPescoTuningCallbacks(),
                    MotorSetupPescoExtrasCallbacks(),
                    SetupWindowPescoExtrasCallbacks(),
                    MotorTuningCallbacks()}),
        // 17: the plot window; it never names the interpreter.
        Joined<17>({PlotWindowCallbacks()}),
    };
    return tables;
}
