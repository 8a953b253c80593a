#include "motor/tuning/drive_runs.h"

#include <cmath>
#include <cstdint>

#include <iterator>
#include <optional>
#include <string>

#include "app/main/level_gates.h"
#include "app/main/read_back_word.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/message_box.h"
#include "app/services/window_handler.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/drive_runs/drive_watch.h"
#include "families/setup_contexts/setup_context.h"
#include "motor/tuning/current_test_signal.h"
#include "motor/tuning/drive_ready.h"
#include "parameters/parabase/para_base.h"
#include "scope/rounding/significant_digits.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_ref.h"

namespace {

constexpr double kEncoderOffsetCommand = 4.0;
constexpr double kAutoTuningStart = 1.0;
// The auto-tuning's residue is judged on two significant digits, rounded up.
constexpr int kResidueDigits = 2;

// Whether the drive may run: a setup context, the level of the act and the
// risk note accepted, with the call's world unchanged after the note.
bool MayRun(WindowCallContext& call, const char* act) {
    if (call.Setup() == nullptr || RefusedForLevel(act, call.Window())) return false;
    return call.Question([&] { return ShowRiskNoteTuning(call.Window()); }) == Answer::kYes;
}

// Writes the start value; a failure shows error 5 (no box once the world
// changed).
bool Start(WindowDevice& device, int number, double value, GwCore* frame) {
    const DeviceResult<int> written = device.Store(number, value);
    if (written.Changed()) return false;
    if (written.Ok()) return true;
    static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, frame));
    return false;
}

}  // namespace

// The runs let events run at every look: a window closed, its setup context
// made again, the devices uncoupled or another device made active end the
// watch at the next look, with nothing more read or written and no box.
int CB2_DetectEncoderOffset(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const GwRef<> self(widget);
    if (!MayRun(call, "CB2_DetectEncoderOffset") || !self) return 1;
    WindowDevice device = call.Device();
    const GwRef<> frame(widget->frame());
    CB_DvFctTakeIt(call, widget, event, userData);
    if (!WaitDriveReadyForTest(call, frame) || !call.Unchanged()) return 1;
    if (!Start(device, kIdentCommandParameter, kEncoderOffsetCommand, frame)) return 1;
    const auto look = [&](std::optional<ActivMessage>& activity) {
        double command = 0.0;
        double state = 0.0;
        if (!ReadInRun(device, kIdentCommandParameter, &command, activity, frame) ||
            !ReadInRun(device, kIdentStateParameter, &state, activity, frame)) {
            return true;
        }
        const int whole = static_cast<int>(state);
        if (whole == 0 || whole == 2) {
            activity.reset();
            // Shown again, the window reads its fields anew.
            frame->hide();
            frame->show();
            return true;
        }
        if (whole != 3) return false;
        activity.reset();
        ShowErrorMessage(kDriveRunFailedMessage, frame);
        return true;
    };
    const bool ended = WatchDriveRun(call, kEncoderOffsetRounds, kEncoderOffsetActivity, frame, look);
    if (!ended && frame && call.Unchanged()) ShowErrorMessage(kDriveRunTimeoutMessage, frame);
    return 1;
}

int CB_1_200_StartAutoTuning(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    const GwRef<> self(widget);
    if (!MayRun(call, "CB_1_200_StartAutoTuning") || !self) return 1;
    WindowDevice device = call.Device();
    const GwRef<> frame(widget->frame());
    if (!WaitDriveReadyForTest(call, frame) || !call.Unchanged()) return 1;
    if (!Start(device, kAutoTuningParameter, kAutoTuningStart, frame)) return 1;
    bool finished = false;
    const auto look = [&](std::optional<ActivMessage>& activity) {
        double residue = 0.0;
        if (!ReadInRun(device, kAutoTuningParameter, &residue, activity, frame)) return true;
        // The drive resets the value when it is done.
        if (std::trunc(RoundToSignificantDigits(residue, kResidueDigits, true)) != 0.0) return false;
        activity.reset();
        if (GwCore* tuning = call.Windows().FindByName(kAutoTuningWindowName)) {
            WithCallContext<CB_DvFctShowStandard>(tuning, event, userData);
        }
        if (self && call.Unchanged()) WithCallContext<CB_DvFctShowStandard>(self, event, userData);
        finished = true;
        return true;
    };
    const bool ended = WatchDriveRun(call, kAutoTuningRounds, kWaitingForDriveActivity, frame, look);
    if (!ended && frame && call.Unchanged()) ShowErrorMessage(kDriveRunTimeoutMessage, frame);
    if (!finished || !call.Unchanged()) return 1;
    // The word names what the drive set, as read back.
    ShowReadBackWord(device,
                     kAutoTuningResultParameters,
                     kAutoTuningDoneMessage,
                     kAutoTuningDoneUnreadMessage,
                     frame ? frame.get() : nullptr);
    return 1;
}

int CB_1_200_DefaultAutoTuningAdjustment(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr || RefusedForLevel("CB_1_200_DefaultAutoTuningAdjustment", call.Window())) return 1;
    WindowDevice device = call.Device();
    // The write lets events run: the window's world may be gone after it.
    const DeviceResult<int> written = device.Exchange([](DeviceSession& session) {
        int code = session.SetDefaultValue(kAutoTuningSettingsParameter);
        if (code == 0 && session.IsOnline()) {
            code = session.WriteBusParameter(
                kAutoTuningSettingsParameter, 0, session.LookUp().GetValueCount(kAutoTuningSettingsParameter));
        }
        return session.Took(code);
    });
    if (written.Changed()) return 1;
    if (!written.Ok()) {
        static_cast<void>(device.ErrorMessage(kParaBaseErrorMessage, call.Window()));
        return 1;
    }
    CB_DvFctShowStandard(call, widget, event, userData);
    return 1;
}
