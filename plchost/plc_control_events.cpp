#include "plchost/plc_control_events.h"

#include <memory>
#include <optional>
#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/device_gate.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "app/services/window_surroundings.h"
#include "families/setup_contexts/plc_context.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/plc_project.h"
#include "parameters/values/dstring.h"
#include "platform/base/reset_hooks.h"
#include "plchost/plc_editor_host.h"
#include "plchost/plc_host_state.h"
#include "plchost/plc_transfer.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/hosting/gw_ole_control.h"
#include "toolkit/hosting/gw_variant.h"

namespace {

// The project name the control reported last for an offline save, and the
// folder of the archive chooser (empty before its first use).
struct PlcEventsState {
    std::string ProjectName;
    std::string ArchiveFolder;
};

PlcEventsState& ThePlcEventsState() {
    static PlcEventsState state;
    return state;
}

platform::ResetHook PlcControlEventsResetHook([] { ThePlcEventsState() = PlcEventsState(); });

std::string TextArgument(GwEvent* event, int index) {
    return GwStringFromVARIANT(GwOleEventArgument(event, index)).str();
}

// The window's base when it is an offline file base (a data set file), else
// null.
ParaBase* OfflineFileBase() {
    ParaBase* base = PlcParaBase.get();
    if (base == nullptr || base->IsOnline() || base->GetPath(kDFilePath)[0] == '\0') return nullptr;
    return base;
}

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The archive chooser, starting in `folder`, or in the folder of an offline
// file base with its name preset. The chosen path, empty on cancel; the
// folder ended in goes to `endedIn`.
std::string ChooseArchiveFile(const WindowSurroundings& call, const std::string& folder,
                              std::string* endedIn = nullptr) {
    GwFileSelector chooser(call.GetMainWindow(), kArchiveChooserId);
    chooser.set_title(kArchiveTitle);
    chooser.set_filter(kArchiveFilter);
    chooser.set_directory(folder);
    if (ParaBase* fileBase = OfflineFileBase()) {
        const std::string path = fileBase->GetPath(kDFilePath);
        chooser.set_directory(FolderOf(path));
        chooser.set_file_name(path.substr(FolderOf(path).size()));
    }
    if (!chooser.go()) return std::string();
    if (endedIn != nullptr) *endedIn = chooser.directory();
    return chooser.selection();
}

// Whether the active device has a PLC project; else the message. No active
// device counts as no project.
bool ActivePlcPresent(WindowDevice& active, int message) {
    const DeviceResult<bool> has =
        active.Exchange([](DeviceSession& session) { return HasPlcProject(&session.LookUp()); });
    if (has.Ok() && has.Value()) return true;
    ShowErrorMessage(message);
    return false;
}

// A gate on an archive file's base, held by the callback, in the world of
// `widget`'s window: the transfer ends quietly once the window closed.
DeviceGate ArchiveGate(ParaBase& archive, GwCore* widget) {
    return DeviceGate(std::shared_ptr<ParaBase>(std::shared_ptr<ParaBase>(), &archive),
                      std::make_shared<WindowSurroundings>(widget),
                      RunningCaller());
}

bool DeviceFailed(int code, ParaBase* base) {
    if (code == kParaOk) return false;
    ShowErrorMessageFor(kPlcDeviceErrorMessage, base);
    return true;
}

// Whether an access failed: its world changed, or the device refused it
// (then the box names the device).
bool DeviceRefused(WindowDevice& device, const DeviceResult<int>& code) {
    if (code.Changed()) return true;
    if (code.Ok()) return false;

    (void)device.Exchange(
        [](DeviceSession& session) { ShowErrorMessageFor(kPlcDeviceErrorMessage, &session.LookUp()); });
    return true;
}

}  // namespace

int cb_ocx_PlcFileToArchiv(GwCore* widget, GwEvent* event, GwUD) {
    const std::string file = TextArgument(event, 0);
    if (file.empty()) return 1;
    const WindowSurroundings call(widget);
    const std::string chosen = ChooseArchiveFile(call, GetUserDataDir());
    if (chosen.empty()) return 1;
    GwProcessPendingEvents();
    ParaBase archive;
    archive.InitFile(chosen.c_str());
    if (DeviceFailed(archive.ReadFileBase(), &archive)) return 1;
    archive.SetValueString(kPlcProjectParameter, dstring(ThePlcEventsState().ProjectName.c_str()));
    if (ImportPlcProgram(ArchiveGate(archive, widget), file, false)) DeviceFailed(archive.WriteFileBase(), &archive);
    return 1;
}

int cb_ocx_PlcFileFromArchiv(GwCore* widget, GwEvent* event, GwUD) {
    PlcEventsState& state = ThePlcEventsState();
    if (state.ArchiveFolder.empty()) state.ArchiveFolder = GetUserDataDir();
    const WindowSurroundings call(widget);
    std::string endedIn;
    const std::string chosen = ChooseArchiveFile(call, state.ArchiveFolder, &endedIn);
    if (chosen.empty()) return 1;
    state.ArchiveFolder = endedIn;
    GwProcessPendingEvents();
    ParaBase archive;
    archive.InitFile(chosen.c_str());
    if (DeviceFailed(archive.ReadFileBase(), &archive)) return 1;
    const bool exported = ExportPlcProgram(ArchiveGate(archive, widget), kPlcInFile, false);
    GwStringToVARIANT(exported ? kPlcInFile : "", GwOleEventArgument(event, 0));
    return 1;
}

int cb_ocx_PlcOnCancel(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (GwCore* window = PlcEditorWindow()) call.Windows().DeleteWindow(window);
    return 1;
}

// The transfers with the device let events run: the editor closed, the
// devices uncoupled or another device made active meanwhile end them
// quietly, with nothing more written and no program started.
int cb_ocx_PlcFileFromDevice(WindowCallContext& call, GwCore*, GwEvent* event, GwUD) {
    WindowDevice active = call.ActiveDevice();
    if (!ActivePlcPresent(active, kNoPlcProjectToReadMessage)) return 1;
    const bool exported = ExportPlcProgram(call.ActiveDeviceGate(), kPlcInFile, true);
    GwStringToVARIANT(exported ? kPlcInFile : "", GwOleEventArgument(event, 0));
    return 1;
}

int cb_ocx_PlcFileToDevice(WindowCallContext& call, GwCore*, GwEvent* event, GwUD) {
    const std::string file = TextArgument(event, 0);
    if (file.empty()) return 1;
    WindowDevice active = call.ActiveDevice();
    if (!ActivePlcPresent(active, kNoPlcProjectMessage)) return 1;
    ProgramView* main = call.Program();
    if (main != nullptr && main->IsActiveDeviceRunning()) {
        ShowInfoMessage(kDeviceRunningMessage);
        return 1;
    }
    // Each device access may let events run; after one that changed the
    // world nothing more goes to the device.
    const auto failed = [&](auto access) { return DeviceRefused(active, active.Exchange(access)); };
    const DeviceResult<bool> switchPresent =
        active.Access([](const ParaBase& base) { return base.IsPresent(kPlcRunSwitchParameter); });
    if (switchPresent.Changed()) return 1;
    if (switchPresent.Value() &&
        failed([](DeviceSession& session) { return session.WriteValueDouble(kPlcRunSwitchParameter, 0.0); }))
        return 1;
    // A program that did not load completely is never started.
    if (!ImportPlcProgram(call.ActiveDeviceGate(), file, true)) return 1;
    if (failed([](DeviceSession& session) { return session.WriteFileBase(); })) return 1;
    double loadState = 0.0;
    if (failed([&](DeviceSession& session) { return session.ReadValueDouble(kPlcLoadStateParameter, &loadState); }))
        return 1;
    if (static_cast<int>(loadState) == kPlcLoadedState)
        failed([](DeviceSession& session) { return session.WriteValueDouble(kPlcRunSwitchParameter, 1.0); });
    return 1;
}

const std::string& PlcOfflineProjectName() { return ThePlcEventsState().ProjectName; }

int cb_ocx_PlcUpDateProjName(WindowCallContext& call, GwCore*, GwEvent* event, GwUD) {
    const std::string name = TextArgument(event, 0);
    const bool online = GwBoolFromVARIANT(GwOleEventArgument(event, 1));
    FirmwareTextsReloadRequest = true;
    if (!online) {
        ThePlcEventsState().ProjectName = name;
        return 1;
    }
    WindowDevice active = call.ActiveDevice();
    if (active.Present()) {
        DeviceRefused(active, active.Exchange([&name](DeviceSession& session) {
            return session.WriteValueString(kPlcProjectParameter, dstring(name.c_str()));
        }));
    }
    return 1;
}
