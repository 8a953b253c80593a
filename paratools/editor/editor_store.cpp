// Storing the editor's base: as a data set into the active device, or as a
// file set under its own or a new name.
#include <string>

#include "app/main/editor_context.h"
#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/window_handler.h"
#include "devicewin/services/device_control_windows.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/plc_project.h"
#include "paratools/editor/parameter_editor.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"

namespace {

constexpr int kPlcRunParameter = 450;
constexpr int kPlcStateParameter = 452;
constexpr int kPlcStateStopped = 2;
constexpr int kTitleLength = 512;

// The folder the last store chose.
struct EditorStoreState {
    std::string LastDirectory;
};

EditorStoreState& TheEditorStoreState() {
    static EditorStoreState state;
    return state;
}

// After the data set: a PLC that the transfer stopped is started again. A
// failure is told only while the call's world is unchanged.
void RestartPlc(WindowCallContext& call, WindowDevice& device, GwCore* parent) {
    const DeviceResult<uint8_t> state = device.ReadU8(kPlcStateParameter);
    if (state.Changed()) return;
    if (state.Ok() && *state != kPlcStateStopped) return;
    if (state.Ok()) {
        const DeviceResult<int> started = device.Write(kPlcRunParameter, 1.0);
        if (started.Changed() || started.Ok()) return;
    }
    if (ProgramView* main = call.Program()) main->ShowActiveDeviceError(5, parent);
}

}  // namespace

bool StoreEditorBaseToDevice(WindowCallContext& call, ParameterEditorState* s, GwCore* parent, int* result) {
    *result = 1;
    TheWindowHandler().CloseDeviceWindows();
    // Closing the device windows may have closed the editor itself.
    if (GetParameterEditor() != s || !call.Unchanged()) return false;
    ProgramView* main = call.Program();
    WindowDevice device = call.ActiveDevice();
    const bool online = s->Mode == kEditorModeOnline;
    if (main == nullptr || !device.Present() || !main->HasOnlineDevice()) {
        ShowWarningMessage(6, parent);
        *result = 0;
        return false;
    }
    // The look at the drive's state, the note and every access below let
    // events run: the editor may close, the devices change meanwhile; the
    // store then ends without a box and writes nothing more.
    const bool running = !online && main->IsActiveDeviceRunning();
    if (!call.Unchanged() || GetParameterEditor() != s) return false;
    if (running) {
        ShowInfoMessage(110, parent);
        return false;
    }
    const Answer note = call.Confirm([&] { return ShowRiskNoteAdjustmentChanged(parent); });
    if (note != Answer::kYes || GetParameterEditor() != s) return false;
    const DeviceResult<bool> plc =
        device.Exchange([](DeviceSession& session) { return HasPlcProject(&session.LookUp()); });
    if (plc.Changed()) return false;
    if (*plc) {
        const DeviceResult<int> stopped = device.Write(kPlcRunParameter, 0.0);
        if (stopped.Changed()) return false;
        if (!stopped.Ok()) {
            main->ShowActiveDeviceError(5, parent);
            return false;
        }
    }
    bool stored = false;
    for (;;) {
        if (GetParameterEditor() != s) return false;
        // Whether something was written; the result's code is the write's.
        const DeviceResult<bool> sent = device.Exchange([&](DeviceSession& session) {
            ActivMessage activity(2, parent);
            static_cast<void>(session.WriteBusData(*s->Base));
            return session.LookUp().NothingWritten == 0;
        });
        if (sent.Changed()) return false;
        if (sent.Ok()) {
            stored = *sent;
            break;
        }
        // Offline the user's Yes writes the data set again; online the store
        // ends either way.
        const DeviceResult<bool> retry = device.Exchange([&](DeviceSession& session) {
            return online ? ShowWarningMessageFor(5, &session.LookUp(), parent)
                          : AskWarningMessageFor(5, &session.LookUp(), kWriteDeviceAgainQuestion, parent);
        });
        if (retry.Changed()) return false;
        if (online) {
            *result = 0;
            break;
        }
        if (!*retry) break;
    }
    if (*plc) RestartPlc(call, device, parent);
    return stored;
}

// The store of CB_StorePara: File mode writes the base's own file set, the
// others store the data set into the device.
bool StoreEditorBase(WindowCallContext& call, ParameterEditorState* s, GwCore* parent) {
    if (s->Mode == kEditorModeFile) {
        if (s->Base->WriteFileBase() != 0) {
            ShowWarningMessage(10, parent);
            return false;
        }
        return true;
    }
    int result = 1;
    return StoreEditorBaseToDevice(call, s, parent, &result);
}

namespace {

void MarkStored(ParameterEditorState* s) {
    s->Changed = false;
    if (s->StateChanged != nullptr) s->StateChanged->set_text("");
}

}  // namespace

int CB_StorePara(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr || s->Base == nullptr) return 1;
    if (StoreEditorBase(call, s, s->Window != nullptr ? s->Window.get() : widget) && GetParameterEditor() == s)
        MarkStored(s);
    return 1;
}

int CB_StoreBaseToDevice(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr || s->Base == nullptr) return 1;
    int result = 1;
    if (StoreEditorBaseToDevice(call, s, s->Window != nullptr ? s->Window.get() : widget, &result) &&
        GetParameterEditor() == s && s->Mode == kEditorModeOffline) {
        MarkStored(s);
    }
    return result;
}

int CB_StoreBaseToFile(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr || s->Base == nullptr) return 1;
    GwCore* parent = s->Window != nullptr ? s->Window.get() : widget;
    // The boxes and the chooser let events run: a closed editor ends the
    // store (a file editor does not depend on the device, an online one's
    // read does).
    const auto editorGone = [&] { return !call.WindowOpen() || GetParameterEditor() != s; };
    WindowDevice device = call.ActiveDevice();
    const DeviceResult<bool> controlOpen =
        device.Exchange([](DeviceSession& session) { return IsDeviceControlOpen(&session.LookUp()); });
    if (controlOpen.Ok() && controlOpen.Value()) {
        const Answer close = call.Question([&] { return ShowQuestionMessage(86, parent); });
        if (close != Answer::kYes) return 1;
        (void)device.Exchange([](DeviceSession& session) { CloseDeviceControlWindows(&session.LookUp()); });
        if (editorGone()) return 1;
    }
    char title[kTitleLength] = {};
    GetMessageText(title, kTitlesSection, "StoreParaBaseFile", kTitleLength);
    if (TheEditorStoreState().LastDirectory.empty()) TheEditorStoreState().LastDirectory = GetUserDataDir();
    for (;;) {
        GwFileSelector selector(parent, "StoreParaBaseFile");
        selector.set_title(title);
        selector.set_filter("*.??D");
        selector.set_mode(GwFILESELECTOR_SAVE);
        selector.set_directory(TheEditorStoreState().LastDirectory);
        if (!selector.go() || selector.selection().empty() || editorGone()) return 1;
        s->Base->InitFile(selector.selection().c_str());
        TheEditorStoreState().LastDirectory = selector.directory();
        if (!s->Base->FileBaseExists()) break;
        const bool overwrite = ShowQuestionMessage(42, parent);
        if (editorGone()) return 1;
        if (overwrite) break;
    }
    if (s->Mode == kEditorModeOnline) {
        // Held for the read: the editor may close while the line waits. A
        // read cut short by a change of the device makes no file.
        const std::shared_ptr<ParaBase> base = s->Base;
        const DeviceResult<int> read = call.Transfer([&] {
            ActivMessage activity(3, parent);
            return base->ReadBusData(false);
        });
        if (read.Changed() || editorGone()) return 1;
        if (!read.Ok()) {
            ShowWarningMessageFor(5, base.get(), parent);
            return 0;
        }
    }
    if (s->Base->WriteFileBase() != 0) {
        ShowWarningMessage(10, parent);
        return 0;
    }
    return 1;
}

int CB_StoreDeviceData(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    ParameterEditorState* s = GetParameterEditor();
    if (s == nullptr || s->Base == nullptr || !call.Unchanged()) return 1;
    const int kind = s->Base->GetDeviceKind();
    if (kind == 3 || kind == 8) {
        [[maybe_unused]] const DeviceResult<int> saved =
            call.Transfer([&] { return s->Base->WriteValueDouble(150, 1.0); });
    }
    return 1;
}

void ResetEditorStoreDirectory() { TheEditorStoreState() = {}; }

namespace {

platform::ResetHook EditorStoreResetHook(ResetEditorStoreDirectory);

}  // namespace
