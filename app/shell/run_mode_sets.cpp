/*
 * Installs every run mode of the device selected through the window in turn and saves the active
 * device's data set into one file per mode in the user data directory. The gates run first: user
 * level, an online program, the setup context with both devices, the user's yes, and a device that
 * is not running. Then the device windows are closed and the select parameter's maximum gives the
 * number of modes. For each mode, a read error or write error shows a message and ends the loop;
 * any change of devices or setup ends the run.
 */
#include "app/shell/run_mode_sets.h"
#include "app/main/level_gates.h"

#include <memory>
#include <string>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/file_name_component.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "app/shell/kept_file_paths.h"
#include "devicewin/window_frame/run_mode_window.h"
#include "families/drive_runs/run_mode_change.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_timers.h"

namespace {

// Activity message shown while a mode's data set is read from the bus.
constexpr int kRunModeActivityReadDataSet = 3;
constexpr char kInstallingFormat[] = "Installiere Betriebsart \"%s\"";
constexpr char kWritingFormat[] = "Schreibe Betriebsartdaten in Datei \"%s\"";

// The file name is the active device's label and the mode name joined by "_" (label "Drive1", mode
// "Speed" gives "<dir>\Drive1_Speed"); a separator is added only when the directory lacks one.
std::string OutputPath(ProgramView& main, const std::string& modeName) {
    std::string dir = GetUserDataDir();
    if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
    return dir + RunModeFileComponent(main.GetActiveDeviceLabel()) + "_" + RunModeFileComponent(modeName);
}

}  // namespace

// Each run mode's install lets events run (the line's waits, the pump after
// each activity text): a device uncoupled, another made active or the setup
// context made again meanwhile ends the run before anything more is written
// or read into a file.
int CB_GenerateRunModeParaSets(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_GenerateRunModeParaSets", widget != nullptr ? widget->frame() : nullptr)) return 1;
    ProgramView* main = call.Program();
    if (main == nullptr || !main->HasOnlineDevice()) return 1;
    // The run mode is selected through the window's setup context.
    WindowDevice selector = call.Device();
    WindowDevice active = call.ActiveDevice();
    if (call.Setup() == nullptr || !selector.Present() || !active.Present()) return 1;
    if (call.Question([] { return ShowQuestionText(kRunModeSetsQuestion); }) != Answer::kYes) return 1;
    if (!selector.IsOnline()) return 1;
    // If the status bit is set, an info message is shown and the run ends. If the devices changed,
    // it ends without a message. A failed read is not treated as running.
    const DeviceResult<bool> running = selector.StatusWordBit();
    if (running.Changed()) return 1;
    if (running.Ok() && running.Value()) {
        GwCore* parent = widget != nullptr ? widget->frame() : nullptr;
        (void)selector.Exchange(
            [&](DeviceSession& session) { return ShowInfoMessageFor(kDeviceRunningInfo, &session.LookUp(), parent); });
        return 1;
    }
    TheWindowHandler().CloseDeviceWindows();

    // The select parameter's maximum is truncated to the mode count: 4.0 runs modes 1 to 4. If the
    // lookup leaves the value at 0.0, the loop does not run.
    const DeviceResult<double> highest = selector.Exchange([](DeviceSession& session) {
        double value = 0.0;
        session.LookUp().GetMaximumAsDouble(kRunModeSelectParameter, &value);
        return value;
    });
    if (!highest.Ok()) return 1;
    const int count = static_cast<int>(highest.Value());
    KeptFilePaths kept(active);
    ActivMessage activity("");
    for (int mode = 1; mode <= count; ++mode) {
        // Named by the value's own text: the stored value is still the
        // previous run mode here.
        const DeviceResult<std::string> name = selector.Exchange([mode](DeviceSession& session) {
            return std::string(session.LookUp().FormatRawValue(kRunModeSelectParameter, mode, false));
        });
        if (!name.Ok()) return 1;
        activity.ShowText(platform::Format(kInstallingFormat, *name).c_str());
        if (!call.PumpEvents()) return 1;
        // The mode is stored only when the device reached it. If it did not, the user may still
        // save its data set. Any answer other than yes ends the run.
        const RunModeReached reached = AwaitRunMode(selector, mode, nullptr);
        if (reached == RunModeReached::kWriteFailed || reached == RunModeReached::kWorldChanged) return 1;
        if (!call.Unchanged()) return 1;
        if (reached == RunModeReached::kYes) main->SetStoredRunMode(static_cast<uint16_t>(mode));
        if (reached == RunModeReached::kNo && call.Confirm([&] {
                return ShowErrorText(platform::Format(kRunModeNotReachedFormat, *name).c_str());
            }) != Answer::kYes) {
            return 1;
        }

        const std::string path = OutputPath(*main, *name);
        activity.ShowMessage(kRunModeActivityReadDataSet);
        // Each mode reads into its own path. InitFile must come before ReadBusData so that the
        // read lands in that file.
        const DeviceResult<int> read = active.Exchange([&](DeviceSession& session) {
            session.InitFile(path.c_str());
            return session.ReadBusData(false);
        });
        if (read.Changed()) return 1;
        if (!read.Ok()) {
            (void)active.ErrorMessage(kParaBaseErrorMessage);
            break;
        }
        // The activity text shows the path the session resolves, not the one built above.
        const DeviceResult<int> written = active.Exchange([&](DeviceSession& session) {
            activity.ShowText(platform::Format(kWritingFormat, session.LookUp().GetPath(kDFilePath)).c_str());
            return session.WriteFileBase();
        });
        if (written.Changed()) return 1;
        if (!written.Ok()) {
            (void)active.Exchange(
                [](DeviceSession& session) { return ShowWarningMessageFor(kParaBaseErrorMessage, &session.LookUp()); });
            break;
        }
    }
    // The result is 1 on every path, whether the run finished or stopped early.
    return 1;
}
