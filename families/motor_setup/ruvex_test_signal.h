// The controller test signal of a Ruvex (family-4) drive: the readiness
// check before a test, the current amplitude proposed from the motor current,
// and the test run that sets up the drive's recorder, excites the current
// controller and hands the recording to the plot tool.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "families/drive_runs/parameter_freeze.h"
#include "toolkit/core/gw_event.h"

class GwCore;
class ScopeRecorder;
class WindowCallContext;
class WindowDevice;

inline constexpr int kTestCommandParameter = 120;
inline constexpr int kTestSignalShapeParameter = 42;
inline constexpr int kTestSignalTimesParameter = 43;
inline constexpr int kMotorCurrentParameter = 158;
inline constexpr int kDriveCommandParameter = 15;
inline constexpr char kCurrentAmplitudeName[] = "CurrentAmplitude";
inline constexpr char kPlotToolWindowName[] = "PlotTool";
inline constexpr char kTestSignalSetupFile200[] = "..\\TMP\\CB4_200_CtrlTestSignal.scs";
inline constexpr char kTestSignalSetupFile[] = "..\\TMP\\CB4_CtrlTestSignal.scs";
// Main messages: not ready (question), running (question), time-outs.
inline constexpr int kTestNotReadyQuestion = 137;
inline constexpr int kTestRunningQuestion = 138;
inline constexpr int kTestTimeoutMessage = 139;
inline constexpr int kDriveTimeoutMessage = 144;
// "The drive is running. Stop it first": a drive found running at every
// look of the readiness check.
inline constexpr int kDriveRunningMessage = 31;
// Activity message while the drive runs the signal.
inline constexpr int kTestSignalActivity = 26;
// Passes of kDriveCommandPassMs that the drive is given to end a command.
inline constexpr int kDriveCommandPasses = 19;
inline constexpr uint32_t kDriveCommandPassMs = 1000;
inline constexpr int kTestSignalPasses = 9;

// Whether the drive may start a test: waits for the ready state, asks the
// user while it is not ready or running (yes looks again), stops a drive in
// states 5 and 7. A drive still running at the last look is named in an
// error box. Works on the caller's context: false, without a box, once its
// world changed. A window on a file's base has no drive to wait for: true.
bool PrepareDriveForTest(WindowCallContext& call, GwCore* widget);

// The pieces of a current-controller test signal, shared with the
// controller set-up windows of the other families. `scale` is the current the
// signal scales with.
//
// The amplitude proposed for `field`: 0.8 x `current`, as "%lf".
void ShowAmplitudeProposal(GwCore* field, double current);
// Sets the recorder up (the set and actual values of the current controller
// on channels 0 to 2, 0.02 s, the rising edge of channel 0 at 0.3 x `scale`)
// and starts it.
void SetUpTestSignalRecorder(ScopeRecorder& scope, double scale);
// 42[0] := 0 and 42[1] := 0.2 x `scale`; then, to start the signal, 42[2] :=
// `amplitude`, 43[0..2] := 0, 3, 1 and 120 := 2. The first failed write shows
// error 5 for the device over `frame` and returns false; so does a changed
// world, without a box.
bool WriteTestSignalShape(WindowDevice& device, double scale, GwCore* frame);
bool StartTestSignal(WindowDevice& device, double amplitude, GwCore* frame);
// Reads and exports the stopped recording, hands it to the plot tool
// (`OpenPlotFirst` with the callback's widget, event and user data) and
// brings a listed "PlotTool" window to the front. False when the export
// failed.
bool PlotTestSignalRecording(WindowCallContext& call, ScopeRecorder& scope, GwCore* widget, GwEvent* event,
                             GwUD userData);
// The opening of a test signal that holds the drive's reference and limit
// values: the tuning risk note (the drive is not touched before the user
// confirms it), the freeze (made in `freeze`, which the caller declares
// before what must end first), the take-over of the window's fields
// (CB_DvFctTakeIt with the callback's widget, event and user data) and
// `ready`, the drive's readiness. True when the test may go on; false, with
// nothing left to do, when the user declined, the freeze failed, the drive
// is not ready or the call's world changed.
bool OpenFrozenTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData,
                          std::optional<ParameterFreeze>& freeze, const std::function<bool()>& ready);

int CB_ShowCurrentAmplitude(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB4_Show4CurrentAmplitude(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_4_200_CtrlTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB4_CtrlTestSignal(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
