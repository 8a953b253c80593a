#include "plchost/plc_editor_host.h"

#include <memory>
#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "app/services/new_program_file.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "families/setup_contexts/plc_context.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/plc_project.h"
#include "platform/base/reset_hooks.h"
#include "plceditor/interface/sindel_ids.h"
#include "plchost/plc_control_events.h"
#include "plchost/plc_editor_wrapper.h"
#include "plchost/plc_host_state.h"
#include "plchost/plc_transfer.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/hosting/gw_ole_control.h"

namespace {

// What the host keeps for the run: the editor window, loaded at the first
// opening and reused, and the programme file and folder of its chooser.
struct PlcHostState {
    // The loaded "PlcEditorX"; empty until the first opening.
    GwRef<> EditorWindow;
    // The loaded window whose control was bound (the creation ran for it).
    GwRef<> BoundWindow;
    // The binary programme file given to the control at the last opening.
    std::string ProgrammeFile;
    // Folder of the "*.plc" chooser.
    std::string SourceFolder;
};

PlcHostState& State() {
    static PlcHostState state;
    return state;
}

platform::ResetHook ResetState([] { State() = PlcHostState(); });

// Loads "PlcEditorX" under the main window when it is not loaded, and binds
// its control at once, so the control is named before the first opening
// calls it.
GwCore* LoadEditorWindow(GwCore* mainWindow) {
    PlcHostState& state = State();
    if (state.EditorWindow) return state.EditorWindow.get();
    // The definition names the wrapper, which must exist when the control's
    // object is made.
    ThePlcEditorX();
    RegisterPlcEditorEvents();
    GwCore* window = GwRcMgr::load(mainWindow, kPlcEditorWindow, 1);
    if (window == nullptr) return nullptr;
    state.EditorWindow = GwRef<>(window);
    cb_create_PLCEditor(window, nullptr, GwUD());
    return window;
}

// The version and array length the control translates for: parameters 527
// and 528 of the window's base, from the device when it is online; 0 and 0
// when it lacks them.
void ReadPlcVersion(ParaBase* base, double* version, double* length) {
    *version = 0.0;
    *length = 0.0;
    if (base == nullptr || !base->IsPresent(kPlcVersionParameter) || !base->IsPresent(kPlcArrayLengthParameter)) return;
    if (base->IsOnline()) {
        base->ReadValueDouble(kPlcVersionParameter, version);
        base->ReadValueDouble(kPlcArrayLengthParameter, length);
    } else {
        base->GetValueDouble(kPlcVersionParameter, version);
        base->GetValueDouble(kPlcArrayLengthParameter, length);
    }
}

// The chosen source file, empty on cancel.
std::string ChooseSourceFile(GwCore* parent) {
    GwFileSelector chooser(parent, "id");
    chooser.set_title(kPlcSourceTitle);
    chooser.set_filter(kPlcSourceFilter);
    chooser.set_directory(State().SourceFolder);
    chooser.set_mode(GwFILESELECTOR_OPEN_OR_NEW);
    if (!chooser.go()) return std::string();
    if (!MakeEmptyFileIfNew(chooser.selection(), parent)) return std::string();
    return chooser.selection();
}

}  // namespace

void RegisterPlcEditorEvents() {
    GwRegisterControlEvents(sindel::CLSID_Sindel, sindel::DIID__DSindelEvents, sindel::kSindelEvents);
}

GwCore* PlcEditorWindow() { return State().EditorWindow.get(); }

int cb_create_PLCEditor(GwCore* window, GwEvent*, GwUD) {
    PlcHostState& state = State();
    if (window == nullptr || state.BoundWindow.get() == window) return 1;
    GwCore* child = window->child(kPlcEditorControl);
    auto* control = dynamic_cast<GwOleControl*>(child);
    if (control == nullptr || control->name() != kPlcEditorControl || !control->is_class(GwOLECONTROL_CLASS)) return 1;
    state.BoundWindow = GwRef<>(window);
    control->set_wrapper(&ThePlcEditorX());
    ThePlcEditorX().PlcSetTmpFileName(kPlcOutFile);
    ThePlcEditorX().PlcSetPlcProjPath(kPlcProjectFolder);
    return 1;
}

// The host window's close box: refused while the editor keeps a changed
// program that the user did not let go (its save prompt's Cancel).
int cb_close_PLCEditor(GwCore*, GwEvent*, GwUD) { return CloseHostWindow() ? 1 : 0; }

// The export lets events run: a window closed, its setup context made again,
// the devices uncoupled or another device made active meanwhile end the
// opening before the editor is shown with a program of another world.
int CB_CallPlcProgrammEditor(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    PlcHostState& state = State();
    state.SourceFolder = GetUserDataDir();
    state.ProgrammeFile = kPlcInFile;
    if (userData.string() == kPlcSourceFileRequest) {
        const std::string file = ChooseSourceFile(widget != nullptr ? widget->frame() : nullptr);
        if (file.empty()) return 1;
        GwProcessPendingEvents();
        OpenPlcEditor(file, false);
        return 1;
    }
    if (const DeviceGate setup = call.SetupGate(); setup.BaseRef() != nullptr) PlcParaBase.Set(setup);
    // Held for the call: the export and the version read wait for the drive.
    const std::shared_ptr<ParaBase> windowBase = PlcParaBase.lock();
    const bool fromDevice = windowBase == nullptr || windowBase->IsOnline();
    const DeviceGate source = fromDevice ? call.ActiveDeviceGate() : call.ActiveDeviceGate().On(windowBase);
    if (!ExportPlcProgram(source, state.ProgrammeFile, fromDevice)) return 1;
    if (!call.Unchanged()) return 1;
    double version = 0.0;
    double length = 0.0;
    ReadPlcVersion(windowBase.get(), &version, &length);
    if (LoadEditorWindow(call.GetMainWindow()) == nullptr) return 1;
    ThePlcEditorX().PlcCreate();
    ThePlcEditorX().PlcSetVersion(version, static_cast<int32_t>(length));
    OpenPlcEditor(state.ProgrammeFile, true);
    return 1;
}

void OpenPlcEditor(const std::string& file, bool binary) {
    // Opened from a callback or from the command line alike: the editor
    // window belongs to the main window.
    GwCore* window = LoadEditorWindow(GetMainWindow());
    if (window == nullptr) return;
    window->show();
    PlcEditorX& editor = ThePlcEditorX();
    editor.PlcCreate();
    const WindowSurroundings shown(window);
    shown.Windows().Add(window, 0, ClosePlcEditorControl, FocusPlcEditorControl);
    if (!file.empty()) {
        if (binary) {
            editor.PlcBinaryFileOpen(file);
        } else {
            editor.PlcFileOpen(file);
        }
    }
    UpdatePlcEditorOnline();
}

void UpdatePlcEditorOnline() {
    GwCore* window = PlcEditorWindow();
    if (window == nullptr) return;
    const WindowCallContext call(window);
    PlcEditorX& editor = ThePlcEditorX();
    editor.PlcSetOffline();
    // The title says whether "Save in device" and "Read from device" reach
    // a drive, and why not when they are off.
    ProgramView* main = call.Program();
    const bool online = main != nullptr && main->HasOnlineDevice();
    const std::string device = online ? main->GetActiveDeviceLabel() : std::string();
    // Appended piece by piece: GCC 12 takes the chained concatenation of a
    // temporary for an overrun (-Warray-bounds).
    std::string title(kPlcEditorTitle);
    const DeviceResult<bool> project =
        call.ActiveDevice().Exchange([](DeviceSession& session) { return HasPlcProject(&session.LookUp()); });
    if (online && project.Ok() && project.Value()) {
        editor.PlcSetOnline();
        title.append(" - online with ").append(device);
    } else if (online) {
        title.append(" - offline: the active device ").append(device).append(" holds no PLC project");
    } else {
        title.append(" - offline: no device online");
    }
    window->set_title(title);
}

void FocusPlcEditorControl() { ThePlcEditorX().PlcSetFocus(); }

bool CloseHostWindow() {
    // The editor asks whether to save a changed program before it goes.
    if (!ThePlcEditorX().PlcDestroy()) return false;
    GwCore* window = PlcEditorWindow();
    if (window == nullptr) return true;
    window->hide();
    const WindowSurroundings closed(window);
    closed.Windows().DeleteWindow(window);
    return true;
}

void ClosePlcEditorControl() { CloseHostWindow(); }

const GwFuncDesc* PlcEditorCallbacks() {
    static const GwFuncDesc table[] = {
        {"cb_create_PLCEditor", cb_create_PLCEditor},
        {"CB_CallPlcProgrammEditor", WithCallContext<CB_CallPlcProgrammEditor>},
        {"cb_ocx_PlcFileToArchiv", cb_ocx_PlcFileToArchiv},
        {"cb_ocx_PlcFileFromArchiv", cb_ocx_PlcFileFromArchiv},
        {"cb_ocx_PlcOnCancel", WithCallContext<cb_ocx_PlcOnCancel>},
        {"cb_ocx_PlcFileFromDevice", WithCallContext<cb_ocx_PlcFileFromDevice>},
        {"cb_ocx_PlcFileToDevice", WithCallContext<cb_ocx_PlcFileToDevice>},
        {"cb_ocx_PlcUpDateProjName", WithCallContext<cb_ocx_PlcUpDateProjName>},
        {"cb_close_PLCEditor", cb_close_PLCEditor},
        {nullptr, nullptr},
    };
    return table;
}
