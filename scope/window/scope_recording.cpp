// Starting, stopping, triggering and reading the recorder from the window,
// and the recording loop: one recording or a series, each read, exported and
// handed to the plot window or an outside plot tool.
#include <string>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "platform/base/format.h"
#include "scope/plot/plot_window.h"
#include "scope/window/scope_window_parts.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"

namespace {

constexpr uint32_t kPollStepMs = 1;
constexpr char kRecordingChooserId[] = "id";
constexpr char kSeriesFileExtension[] = ".dat";

// Whether the drive the loop started on is gone from under it: another
// device made active, the devices uncoupled or its bus closed.
bool LoopDeviceGone(const WindowCallContext& call) {
    const ScopeWindowState& state = ScopeState();
    return state.Base == nullptr || !call.ActiveDeviceOnBusOf(*state.Base);
}

// The loop's world is its call's: the window it was started from and the
// active device (WindowCallContext). It works on the engine it started
// with, which stays after the window closed until the next show; null once
// the call's device is gone (another device made active, the devices
// uncoupled) or the engine's bus is (a closed bus closes the window, and
// the engine's copy would reach a bus that no longer exists): nothing then
// goes to the drive the loop started on.
ScopeRecorder* LoopEngine(int serial, const WindowCallContext& call) {
    ScopeWindowState& state = ScopeState();
    if (state.EngineSerial != serial || state.Engine == nullptr || state.Base == nullptr) return nullptr;
    if (!call.ActiveDeviceUnchanged() || LoopDeviceGone(call)) return nullptr;
    return state.Engine.get();
}

// The call's window is still open and shows the loop's engine (a show
// makes a new one).
bool LoopWindowOpen(int serial, const WindowCallContext& call) {
    return call.WindowOpen() && ScopeState().EngineSerial == serial;
}

enum class WaitEnd { kReached, kStopRequested, kWorldChanged, kEngineError };

// Polls the recorder until `reached`, giving way to the user interface
// between polls (the call's waits).
template <typename Condition>
WaitEnd WaitForRecorder(int serial, WindowCallContext& call, Condition reached) {
    for (;;) {
        ScopeRecorder* engine = LoopEngine(serial, call);
        if (engine == nullptr || !LoopWindowOpen(serial, call)) return WaitEnd::kWorldChanged;
        if (reached(*engine)) return WaitEnd::kReached;
        if (engine->HasError()) return WaitEnd::kEngineError;
        if (!call.Wait(kPollStepMs) || !LoopWindowOpen(serial, call)) return WaitEnd::kWorldChanged;
        if (ScopeState().StopRequested) return WaitEnd::kStopRequested;
    }
}

void SetSliderAtStart() {
    TheScopeWindowLink().ResetSlider();
    TheScopeWindowLink().SetSlider(0.0f);
}

void ShowLoopButtons(bool running) {
    SetScopeEnabled(kAutoScopeButton, !running);
    SetScopeEnabled(kAutoScopeStopButton, running);
}

// The path without its extension, from the recording-file chooser; false when
// it was cancelled or gave nothing.
bool ChooseSeriesBaseName(GwCore* parent, std::string* baseName) {
    ScopeWindowState& state = ScopeState();
    GwFileSelector chooser(parent, kRecordingChooserId);
    chooser.set_title(ScopeTitleText("ChooseScopeFile"));
    chooser.set_filter(platform::Format("%s|*|", ScopeTitleText("AllFiles").c_str()));
    chooser.set_directory(state.RecordingFolder);
    chooser.set_mode(GwFILESELECTOR_SAVE);
    if (!chooser.go() || chooser.selection().empty()) return false;
    state.RecordingFolder = chooser.directory();
    GwString drive, dir, name;
    GwSplitpath(chooser.selection().c_str(), &drive, &dir, &name, nullptr);
    *baseName = GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), "").str();
    return true;
}

// The loop's end: the saved trigger mode back in the device, the buttons as
// at rest, and the next start free.
void EndRecordingLoop(int serial, const WindowCallContext& call) {
    ScopeWindowState& state = ScopeState();
    if (ScopeRecorder* engine = LoopEngine(serial, call)) {
        state.RestorePending = false;
        engine->SetTriggerMode(state.SavedTriggerMode);
    }
    if (LoopWindowOpen(serial, call)) {
        ShowLoopButtons(false);
        SetScopeEnabled(kScopeSetupButton, true);
    }
    state.RecordingBusy = false;
}

// A stop request while waiting: the recorder stopped, the window at rest.
void StopOnRequest(ScopeRecorder& engine) {
    engine.Stop();
    SetScopeText(kStateField, "");
    SetScopeVisible(kSlider, false);
    ScopeState().StopRequested = false;
}

// One recording after another while wanted: 0 when a recording was cut
// short before its trigger, the window closed or the engine failed.
int RunRecordings(int serial, WindowCallContext& call, const std::string& baseName) {
    ScopeWindowState& state = ScopeState();
    // The series' file chooser let events run: the drive may be gone.
    ScopeRecorder* engine = LoopEngine(serial, call);
    if (engine == nullptr) return 0;
    const double recordTime = engine->GetRecordTime();
    if (!LoopWindowOpen(serial, call) || LoopEngine(serial, call) == nullptr) return 0;
    SetScopeText(kFlashTmVal, ScopeNumberText(ScopeRound(recordTime)));
    StoreScopePlotPage();
    state.StopRequested = false;
    state.Repeat = state.SerialMode != kScopeSingleRecording;
    SetScopeVisible(kSlider, true);
    SetSliderAtStart();
    ShowLoopButtons(true);

    for (int n = 0; engine->Start(); ++n) {
        SetScopeEnabled(kUserTriggerButton, true);
        SetScopeText(kStateField, ScopeStateText("WaitForTrig"));
        switch (WaitForRecorder(serial, call, [](ScopeRecorder& e) { return e.IsTriggered(); })) {
            case WaitEnd::kReached:
                break;
            case WaitEnd::kStopRequested:
                StopOnRequest(*engine);
                return 0;
            default:
                return 0;
        }
        SetScopeEnabled(kUserTriggerButton, false);
        SetScopeText(kStateField, ScopeStateText("DataSet"));
        switch (WaitForRecorder(serial, call, [](ScopeRecorder& e) { return e.IsStopped(); })) {
            case WaitEnd::kReached:
                break;
            case WaitEnd::kStopRequested:
                StopOnRequest(*engine);
                return 1;
            default:
                return 0;
        }

        SetScopeText(kStateField, ScopeStateText("DataRead"));
        SetScopeVisible(kSlider, true);
        const bool read = engine->ReadAndExport();
        if (!LoopWindowOpen(serial, call) || LoopEngine(serial, call) == nullptr) return 0;
        SetScopeVisible(kSlider, false);
        engine->Stop();
        SetScopeText(kStateField, "");
        SetSliderAtStart();
        if (read) {
            std::string file;
            if (state.SerialMode == kScopeNumberedRecordings) {
                file = baseName + std::to_string(n) + kSeriesFileExtension;
                engine->ExportTo(file.c_str());
            }
            const GwUD plotFile = file.empty() ? GwUD() : GwUD(file);
            if (n == 0)
                OpenPlotFirst(nullptr, nullptr, plotFile);
            else
                OpenPlotNext(nullptr, nullptr, plotFile);
        }
        if (LoopEngine(serial, call) == nullptr) return 0;
        RestoreScopeTriggerMode();
        // The next start goes only to the drive the loop started on.
        if (!LoopWindowOpen(serial, call) || LoopEngine(serial, call) == nullptr) return 0;
        if (!state.Repeat || state.StopRequested) {
            state.StopRequested = false;
            return 1;
        }
    }
    return 0;
}

}  // namespace

int CB_StartDeviceScope(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 1;
    SetScopeText(kStateField, ScopeStateText("ScopeActive"));
    return engine->Start() ? 1 : 0;
}

int CB_StopDeviceScope(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 1;
    SetScopeText(kStateField, "");
    return engine->Stop() ? 1 : 0;
}

int CB_ReadDeviceScope(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 1;
    StoreScopePlotPage();
    const bool running = engine->IsRunning();
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    if (running) {
        ShowInfoMessage(kScopeRecorderRunningMessage, ScopeMessageParent(widget));
        return 1;
    }
    SetScopeText(kStateField, ScopeStateText("DataRead"));
    SetScopeVisible(kSlider, true);
    engine->ReadAndExport();
    SetScopeVisible(kSlider, false);
    // The read lets events run: a window closed or another device made
    // active meanwhile gets no stop and no plot.
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    engine->Stop();
    if (ScopeEngine(call) == nullptr) return 1;
    SetScopeText(kStateField, "");
    TheScopeWindowLink().ResetSlider();
    OpenPlotFirst(nullptr, nullptr, GwUD());
    return 1;
}

// Records one automatic recording: the recorder stopped, its trigger mode
// kept for the end of that recording and set to automatic, then started.
// Each step is a bus access: a changed world ends the trigger there, and
// nothing more goes to a drive.
int CB_UserTrigger(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr || !engine->IsRunning()) return 1;
    if ((engine = ScopeEngine(call)) == nullptr || engine->IsTriggered()) return 1;
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    ScopeWindowState& state = ScopeState();
    SetScopeEnabled(kUserTriggerButton, false);
    engine->Stop();
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    const int mode = engine->GetTriggerMode();
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    state.SavedTriggerMode = mode;
    state.RestorePending = true;
    engine->SetTriggerMode(kScopeAutomaticTriggerIndex);
    if ((engine = ScopeEngine(call)) == nullptr) return 1;
    engine->Start();
    return 1;
}

int CB_ScopeStartSerialOverwrite(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ScopeWindowState& state = ScopeState();
    ScopeRecorder* engine = ScopeEngine(call);
    if (engine == nullptr) return 0;
    SetScopeEnabled(kScopeSetupButton, false);
    if (state.RecordingBusy) return 1;
    state.RecordingBusy = true;
    const int serial = state.EngineSerial;
    state.SavedTriggerMode = engine->GetTriggerMode();
    std::string baseName;
    if (state.SerialMode == kScopeNumberedRecordings && !ChooseSeriesBaseName(ScopeMessageParent(widget), &baseName)) {
        EndRecordingLoop(serial, call);
        return 0;
    }
    const int result = LoopWindowOpen(serial, call) ? RunRecordings(serial, call, baseName) : 0;
    // Given up because its drive is gone: nothing more goes to that drive,
    // whose recorder may still be armed, and the user is told so.
    const bool deviceGone = result == 0 && LoopEngine(serial, call) == nullptr && LoopDeviceGone(call);
    // Given up because the window closed: ended as its stop ends it, with the
    // recorder stopped.
    if (!LoopWindowOpen(serial, call)) {
        if (ScopeRecorder* left = LoopEngine(serial, call)) left->Stop();
    }
    EndRecordingLoop(serial, call);
    if (deviceGone) {
        ShowInfoMessage(kScopeRecordingGivenUpMessage,
                        ScopeWindowOpen() ? ScopeMessageParent(nullptr) : call.GetMainWindow());
    }
    return result;
}

int CB_ScopeSetSerial(GwCore* widget, GwEvent*, GwUD userData) {
    if (IsSwitchedOff(widget)) return 1;
    ScopeState().SerialMode = static_cast<int>(userData.integer());
    return 1;
}

int CB_ScopeStopSerial(GwCore*, GwEvent*, GwUD) {
    SetScopeEnabled(kAutoScopeStopButton, false);
    SetScopeEnabled(kAutoScopeButton, true);
    ScopeState().StopRequested = true;
    return 1;
}
