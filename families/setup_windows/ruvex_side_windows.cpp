/*
 * Callbacks of the Ruvex side windows. Each one first checks for a setup context and a present
 * device. Device work goes through WindowDevice's Exchange, Access, Store and Read calls; a result
 * that reports Changed makes the callback return at once, touching no widget. The one shared state
 * is a file-wide PollTimer, rebuilt by the reset hook. The CPU-load timer callback stops the
 * widget's timer and holds a PollTimerRestartAtEnd on the shared timer for the rest of the call,
 * across every return. Program editing runs the external editor; online it uploads and downloads
 * the exchange file around it.
 */
#include "families/setup_windows/ruvex_side_windows.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main/level_gates.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/pos_programs/pos_program_editor_dialog.h"
#include "families/pos_programs/pos_program_transfer.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_windows/ruvex_side_windows_testing.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "parameters/values/text_helpers.h"
#include "platform/base/reset_hooks.h"
#include "platform/system/clock.h"
#include "platform/system/program_start.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The lowest user level at which CB_ShowActValues makes the "CPU_Load" page considered.
constexpr uint16_t kCpuLoadUserLevel = 5;
// The protocol text used when the base lacks parameter 654; CB_DvFctShowBusSystemRuvex treats it
// like "COPEN" for the first CAN mark.
constexpr char kDefaultBusProtocol[] = "CTARN";

// File-wide state in one function-local static, so the reset hook can replace all of it in one
// assignment.
struct RuvexSideWindowsState {
    // The CPU-load window's timer: at most 100 s, 2.5 s at 9600 baud, at
    // least 1 s.
    PollTimer CpuLoadTimer{kDeviceWindowPollMaximumMs, 2500, kDeviceWindowPollMinimumMs, {}};
};

// Built on first use; the same object serves for the program's life until kResetRuvexSideWindows
// assigns a fresh one.
RuvexSideWindowsState& TheRuvexSideWindowsState() {
    static RuvexSideWindowsState state;
    return state;
}

// Assigning a default-built state drops the timer's widget reference and brings its settings back
// to those given in the struct.
const platform::ResetHook kResetRuvexSideWindows([] { TheRuvexSideWindowsState() = RuvexSideWindowsState{}; });

// Loops through upload, edit, confirm and download. The first pass uploads into
// kPosProgramExchangeFile and returns if that fails. Later passes come only after a failed
// download and skip the upload, so the user's edited file is reopened rather than overwritten by
// the device's programs.
void EditProgramsOnline(WindowCallContext& call) {
    // Held across the editor's run: a window closed meanwhile leaves the
    // boxes to stand over the main window.
    const GwRef<>& frame = call.WindowRef();
    bool repeat = false;
    for (;;) {
        if (!repeat && !UploadPosPrograms(call, kPosProgramExchangeFile)) return;
        // The write time before the editor runs; FileChangedSince compares against it to tell
        // whether the user saved.
        const std::optional<int64_t> before = FileWriteTimeNs(kPosProgramExchangeFile);
        RunPosProgEditorWaiting(call, {"/p", kPosProgramExchangeFile});
        // A repeat after a failed download takes the change for granted.
        const bool changed = repeat ? FileWriteTimeNs(kPosProgramExchangeFile).has_value()
                                    : FileChangedSince(kPosProgramExchangeFile, before);
        // An editor closed without saving ends the loop; on a repeat only a vanished file counts
        // as unchanged.
        if (!changed) return;
        // Nothing goes into a device other than the one the programs came
        // from; a closed window alone still lets the user decide.
        const auto sameDevice = [&call] { return call.ActiveDeviceUnchanged() && call.SetupUnchanged(); };
        if (!sameDevice()) return;
        // The device check runs again after the question, since the device or setup can change
        // while the box is open.
        if (!ShowQuestionMessage(kPosProgramChangedQuestion, frame) || !sameDevice()) return;
        // Being local to the pass, the activity message stands through the download and the wait
        // below.
        ActivMessage activity(kPosProgramDownloadActivity);
        repeat = !DownloadPosProgram(call, kPosProgramExchangeFile);
        if (repeat) ShowErrorMessage(kPosProgramDownloadFailedMessage, frame);
        // The wait runs after success and failure alike, before the function returns or the editor
        // opens again.
        platform::TheClock().BusyWait(kAfterPosProgramDownloadWaitMs);
        if (!repeat) return;
    }
}

// A window definition without the named child is left as it is.
void ShowIf(GwCore* frame, const char* name, bool on) {
    if (GwCore* child = frame->frame_child(name)) child->set_considered(on);
}

}  // namespace

uint32_t CpuLoadIntervalForTesting() { return TheRuvexSideWindowsState().CpuLoadTimer.ComputeInterval(); }

// The dot is added here, so `extension` is passed without one.
std::string FileSetPathOf(const ParaBase& base, const char* extension) {
    return WithoutFileExtension(base.GetPath(kDFilePath)) + "." + extension;
}

// Online devices go through EditProgramsOnline. Offline, the program file beside the base's
// parameter file is opened directly, wrapped in quotes so the whole path is one editor argument.
int CB_4_CallProgramEditor(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_4_CallProgramEditor", call.Window())) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    if (device.IsOnline()) {
        EditProgramsOnline(call);
    } else {
        const DeviceResult<std::string> path =
            device.Exchange([](DeviceSession& session) { return FileSetPathOf(session.LookUp(), "prg"); });
        // A device or setup that moved during the lookup opens no editor.
        if (path.Changed()) return 1;
        RunPosProgEditorWaiting(call, {"\"" + *path + "\""});
    }
    return 1;
}

int CB_Timer_CPU_LOAD(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    // The widget is checked against the main object first; a null or failing widget leaves its
    // timer running as it is.
    if (widget == nullptr || main == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    if (!device.Present()) return 1;
    // The timer is stopped only after every check passes; the restart guard below takes it up
    // again on each later return.
    widget->stop_timer();
    PollTimer& timer = TheRuvexSideWindowsState().CpuLoadTimer;
    // The shared timer follows the widget that fired last.
    timer.Widget = GwRef<>(widget);
    PollTimerRestartAtEnd restart(timer);
    // Parameters 170 to 172 in turn, each in two exchanges: first the read from the device, then
    // the formatting of the looked-up values into the widgets.
    for (int number = kCpuLoadFirstParameter; number <= kCpuLoadLastParameter; ++number) {
        // A failed read leaves the value shown before.
        const DeviceResult<bool> read = device.Exchange([number](DeviceSession& session) {
            // Offline nothing is read, and the fields show whatever the lookup holds.
            if (session.IsOnline()) session.ReadBusParameter(number);
        });
        if (read.Changed()) return 1;
        if (!read.Ok()) continue;
        const DeviceResult<bool> shown = device.Exchange([&](DeviceSession& session) {
            // One widget per element, for example "PN_171[0]" and "PN_171[1]" for a parameter with
            // two values; an element without its widget is skipped.
            for (int element = 0; element < session.LookUp().GetValueCount(number); ++element) {
                const std::string name = "PN_" + std::to_string(number) + "[" + std::to_string(element) + "]";
                if (GwCore* field = widget->frame_child(name)) {
                    field->set_text(session.LookUp().FormatStoredValue(number, element, false));
                }
            }
        });
        if (shown.Changed()) return 1;
    }
    return 1;
}

namespace {

// A reset command written into the drive, and the word of its success; a
// window on a file has no drive to reset and says nothing. A world that
// changed during the write gets neither box.
void ResetCommand(WindowCallContext& call, const char* act, GwCore* widget, int parameter, int doneInfo) {
    // The level check is given the act, so each reset callback is refused under its own name.
    if (call.Setup() == nullptr || RefusedForLevel(act, widget->frame())) return;
    WindowDevice device = call.Device();
    if (!device.Present()) return;
    const GwRef<> frame(widget->frame());
    // The value 1.0 is stored online and offline alike; only the online case gets the success box
    // below.
    const DeviceResult<int> stored = device.Store(parameter, 1.0);
    if (stored.Changed()) return;
    if (!stored.Ok()) {
        (void)device.DeviceError(kParaBaseErrorMessage, frame.get());
        return;
    }
    if (device.IsOnline()) ShowInfoMessageWith(doneInfo, {}, frame.get());
}

}  // namespace

int CB_4_ResetCPULoad(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ResetCommand(call, "CB_4_ResetCPULoad", widget, kCpuLoadResetParameter, kCpuLoadResetInfo);
    return 1;
}

// Same path as the CPU-load reset, with parameter 74 and its own success text.
int CB_4_ResetError(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ResetCommand(call, "CB_4_ResetError", widget, kDeviceErrorResetParameter, kDeviceErrorResetInfo);
    return 1;
}

// Reads the bus protocol (if the base has it), then the module types in slot 2 and slot 1. Any
// failed read skips the remaining reads, reports a device error over the main window and hides the
// page.
int CB_DvFctShowBusSystemRuvex(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    WindowDevice device = call.Device();
    const DeviceResult<bool> hasProtocol =
        device.Access([](const ParaBase& base) { return base.IsPresent(kBusProtocolParameter); });
    if (hasProtocol.Changed()) return 1;
    GwCore* frame = widget->frame();
    // Stays "CTARN" when the base lacks parameter 654.
    dstring protocol(kDefaultBusProtocol);
    bool failed = false;
    if (*hasProtocol) {
        const DeviceResult<int> read = device.ReadString(kBusProtocolParameter, protocol);
        if (read.Changed()) return 1;
        failed = !read.Ok();
    }
    double slot2 = 0.0;
    double slot1 = 0.0;
    // Slot 2 is read before slot 1; the loop breaks at the first failure, including a failed
    // protocol read.
    for (auto [number, out] : {std::pair{kOptionSlot2Parameter, &slot2}, std::pair{kOptionSlot1Parameter, &slot1}}) {
        if (failed) break;
        const DeviceResult<double> read = device.ReadDouble(number);
        if (read.Changed()) return 1;
        failed = !read.Ok();
        if (!failed) *out = read.Value();
    }
    if (failed) {
        (void)device.DeviceError(kParaBaseErrorMessage, call.GetMainWindow());
        frame->hide();
        return 1;
    }
    // Module types are compared after truncation, so a stored 1.0 or 1.7 both count as type 1.
    const auto fitted = [&](int type) { return static_cast<int>(slot2) == type || static_cast<int>(slot1) == type; };
    const std::string text = protocol.Text();
    // Types 1 and 6 both count as a first CAN module.
    const bool canModule = fitted(1) || fitted(6);
    // The first CAN mark is considered when no such module is fitted or the protocol is neither
    // "COPEN" nor the default. For example, type 6 in slot 1 with "COPEN" gives false, so the mark
    // is not considered.
    ShowIf(frame, "NoCM_CAN1", !canModule || (text != "COPEN" && text != kDefaultBusProtocol));
    ShowIf(frame, "NoCM_CAN2", !fitted(2));
    ShowIf(frame, "NoProfibus", !fitted(3));
    // The standard show callback runs last, and only when every read succeeded.
    return CB_DvFctShowStandard(call, widget, event, userData);
}

int CB_ShowActValues(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    // Uses no call context or device, only the user level: level 4 leaves the page not considered;
    // 5 and above make it considered.
    if (GwCore* page = widget->frame_child("CPU_Load")) page->set_considered(GetUserLevel() >= kCpuLoadUserLevel);
    return 1;
}

int CB4_ShowPRESEL(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (call.Setup() == nullptr || !call.Device().Present()) return 1;
    GwCore* frame = widget->frame();
    GwCore* preselection = frame->frame_child("PRSEL");
    if (preselection == nullptr) {
        // The one path here that returns 0, after reporting the missing child when a main object
        // exists.
        if (ProgramView* main = call.Program()) main->ShowActiveDeviceError(kWindowMissingMessage, frame);
        return 0;
    }
    const DeviceResult<bool> present =
        call.Device().Access([](const ParaBase& base) { return base.IsPresent(kBusProtocolParameter); });
    if (present.Changed()) return 1;
    // Considered exactly when the base holds the bus protocol parameter.
    preselection->set_considered(*present);
    return 1;
}
