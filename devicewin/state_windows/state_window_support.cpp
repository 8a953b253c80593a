/*
 * Holds what the docked state and value windows share: widget lookup by name, reporting of a
 * polled device access error once per window, device and message, the show and hide timer bodies,
 * and the error lamp with its device error note. Two lists of state live for the program run: one
 * note-refused flag per state model, and the reported poll errors. A reset hook clears each of
 * them. A tick calls ReadStatusWord first, then ShowErrorLamp when the status shows an error, or
 * ShowNoError when it does not. ShowNoError re-enables the note that a "no" answer in
 * ShowErrorLamp switched off.
 */
#include "devicewin/state_windows/state_window_support.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/notes/device_error_note.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "bus/base/basic_bus.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The message number that ShowErrorLamp passes to ShowDeviceErrorNote.
constexpr int kDeviceErrorNoteMessage = 38;
// ShowErrorLamp reads this parameter for the error text and code, and ResetActiveDeviceError
// writes to the one below it.
constexpr int kErrorCodeParameter = 95;
constexpr int kErrorResetParameter = 74;
// The error code that is formatted and given to the note when the device's own code is not read.
constexpr uint32_t kFixedErrorCode = 2;

// The note-refused flags of the state windows, for the program run.
struct StateWindowNotes {
    // One flag per model, indexed by the enum value, with kCount as the size. at() throws for an
    // index outside the array.
    std::array<bool, static_cast<size_t>(StateModel::kCount)> NoteRefused{};
};

// A function-local static, so the flags exist on first use whatever the order in which files are
// initialised.
StateWindowNotes& Notes() {
    static StateWindowNotes notes;
    return notes;
}

// Gives every model its note back: all flags become false again.
const platform::ResetHook kResetNotes([] { Notes() = StateWindowNotes{}; });

bool& NoteRefused(StateModel model) { return Notes().NoteRefused.at(static_cast<size_t>(model)); }

}  // namespace

// The null test comes first because is_valid_child is given the pointer only when it is set.
bool IsLiveWidget(const GwCore* widget) { return widget != nullptr && GwRcMgr::is_valid_child(widget); }

GwCore* FrameOf(GwCore* widget) {
    if (widget == nullptr) return nullptr;
    GwCore* frame = widget->frame();
    return frame != nullptr ? frame : widget;
}

// Stops at the first missing name. The frame is destroyed so that a window lacking a widget does
// not keep running. An empty list returns true.
bool FindWindowWidgets(GwCore* window, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (window->child(name) == nullptr) {
            ShowErrorMessage(kWindowMissingMessage);
            if (GwCore* frame = FrameOf(window); IsLiveWidget(frame)) frame->destroy();
            return false;
        }
    }
    return true;
}

// A name that is not found is skipped without a message.
void SetChildText(GwCore* window, const char* name, const std::string& text) {
    if (GwCore* child = window->child(name)) child->set_text(text);
}

void SetChildEnabled(GwCore* window, const char* name, bool enabled) {
    if (GwCore* child = window->child(name)) enabled ? child->enable() : child->disable();
}

namespace {

// The errors a polling window has reported: its frame, the device's base and
// the message. A window reports each error of a device once, not on every
// tick; closing it (or another device) starts a new episode. The base is
// known by its owner, not its address: a base made after the old one went
// (the device coupled again) is another device even at the same address.
struct ReportedPollError {
    GwRef<> Frame;
    std::weak_ptr<ParaBase> Base;
    std::string Message;
};

// Two weak pointers match when neither orders before the other, that is, when they share one
// control block. This still holds after the base has expired, and two empty pointers match each
// other.
bool SameOwner(const std::weak_ptr<ParaBase>& a, const std::weak_ptr<ParaBase>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Reported on a base that is gone: no live base can match it again.
bool BaseGone(const ReportedPollError& r) { return r.Base.expired() && !SameOwner(r.Base, {}); }

std::vector<ReportedPollError>& ReportedPollErrors() {
    static std::vector<ReportedPollError> reported;
    return reported;
}

// Clears the list, so after a reset every error is shown again.
const platform::ResetHook kResetReported([] { ReportedPollErrors().clear(); });

}  // namespace

// Example: a tick fails with code 5 on base B in frame F. The first call records (F, B, message),
// shows the box and returns that report's result. Later ticks with the same triple return true at
// once. A new message text, or another base even at the same address, is shown again.
bool ReportWindowError(WindowCallContext&, int code, GwCore* window) {
    if (code == 0) return false;
    Main* main = GetMain();
    // Without a main object or an active base, the entry is recorded with an empty base and an
    // empty message.
    const std::shared_ptr<ParaBase> base = main != nullptr ? main->ActiveParaBaseRef() : nullptr;
    GwCore* frame = FrameOf(window);
    const std::string message = base != nullptr ? base->MessageBuffer : std::string();
    auto& reported = ReportedPollErrors();
    // Entries whose frame reference is empty, or whose base has expired, are dropped before the
    // lookup. Entries with an empty base are kept, because BaseGone is false for them.
    reported.erase(
        std::remove_if(reported.begin(), reported.end(), [](const auto& r) { return !r.Frame || BaseGone(r); }),
        reported.end());
    const bool seen = std::any_of(reported.begin(), reported.end(), [&](const ReportedPollError& r) {
        return r.Frame.get() == frame && SameOwner(r.Base, base) && r.Message == message;
    });
    // Reported once, but a silent device's fields show as not available on
    // every tick until it answers.
    MarkPollFieldsUnavailable(base.get());
    if (seen) return true;
    // The error is recorded before any box is shown, so a tick that runs while the modal box is
    // open finds it already reported.
    reported.push_back({GwRef<>(frame), base, message});
    // A parameter the drive does not have is absent, not an error: its field
    // stays empty, and the log says so once.
    if (code == kParaNoParameter) {
        // Without a frame the log line starts with ": ".
        TheDataLogger().WriteEntry((frame != nullptr ? frame->name() : std::string()) + ": " + message);
        return true;
    }
    return ReportDeviceAccessError(code, frame, nullptr);
}

// The header gives this first period as 500 ms. After that, PollTick restarts the timer from the
// window's poll record.
void StartFirstPoll(GwCore* window) { window->start_timer(kFirstPollPeriodMs); }

void StopTimer(GwCore* widget) { widget->stop_timer(); }

int ShowPollingWindow(GwCore* widget, GwEvent*, GwUD) {
    StartFirstPoll(widget);
    return 1;
}

// Without an online device the timer is not started, so the window does not poll until it is shown
// again.
int ShowPollingWindowWhenOnline(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    if (main != nullptr && main->HasOnlineDevice()) StartFirstPoll(widget);
    return 1;
}

int HidePollingWindow(GwCore* widget, GwEvent*, GwUD) {
    StopTimer(widget);
    return 1;
}

// Inverts AccessFailed, so true means the status is valid. An 8-bit status is widened into the
// 16-bit word, with its upper byte zero.
bool ReadStatusWord(const ErrorLampRule& rule, WindowCallContext& call, GwCore* window, uint16_t* status) {
    return !AccessFailed(call, window, [&](DeviceSession& session) {
        if (!rule.StatusIs8Bit) return session.ReadValueU16(rule.StatusParameter, status);
        uint8_t narrow = 0;
        const int code = session.ReadValueU8(rule.StatusParameter, &narrow);
        *status = narrow;
        return code;
    });
}

void ShowDeviceStateText(ProgramView& main, GwCore* window) {
    DataBus* bus = main.GetActiveBus();
    const int address = main.GetActiveAddress();
    // With no bus, or no device at the active address, "state" keeps its previous text.
    if (bus == nullptr || bus->GetDevice(address) == nullptr) return;
    SetChildText(window, "state", main.GetDeviceStateText(address));
}

// The lamp is red when any of RedBits is set, otherwise yellow. "eres" is enabled so the user can
// reset.
bool ShowErrorLamp(const ErrorLampRule& rule, uint16_t status, WindowCallContext& call, GwCore* window) {
    SetChildEnabled(window, "eres", true);
    if (GwCore* lamp = window->child("error")) lamp->set_background((status & rule.RedBits) != 0 ? "red" : "yellow");
    const bool sourceSet = (status & rule.SourceBit) != 0;
    std::string text;
    uint16_t errorCode = kFixedErrorCode;
    // Example: with SourceBit 0x10 and ReadWhenSourceSet false, a status of 0x04 gives sourceSet
    // false, which equals the rule, so 95 is read from the device. A status of 0x14 formats the
    // fixed code 2 instead, without any read.
    if (sourceSet == rule.ReadWhenSourceSet) {
        // The bus read comes first, so the stored value that is formatted and taken raw below is
        // the one just read.
        if (AccessFailed(
                call, window, [](DeviceSession& session) { return session.ReadBusParameter(kErrorCodeParameter); }))
            return false;
        const DeviceResult<bool> stored = call.ActiveDevice().Exchange([&](DeviceSession& session) {
            text = session.LookUp().FormatStoredValue(kErrorCodeParameter, 0, false);
            int32_t raw = 0;
            session.LookUp().GetRawValue(kErrorCodeParameter, &raw, 0);
            // The raw 32-bit value is cut to 16 bits for the note.
            errorCode = static_cast<uint16_t>(raw);
        });
        // Once the world changed, the window is left as it was, because it may no longer belong to
        // this device.
        if (stored.Changed()) return false;
    } else {
        const DeviceResult<std::string> fixed = call.ActiveDevice().Exchange([](DeviceSession& session) {
            return std::string(session.LookUp().FormatUnsignedValue(kErrorCodeParameter, kFixedErrorCode, false));
        });
        if (fixed.Changed()) return false;
        text = *fixed;
    }
    // For ",x,y" the first choice gives "x" and the second gives "".
    SetChildText(window, "error", rule.FirstNonEmptyPart ? FirstNonEmptyCommaPart(text) : TextBeforeFirstComma(text));
    // Once the note is refused, or notes are switched off, the lamp and text still update on every
    // tick but no note opens.
    if (NoteRefused(rule.Model) || !ShowDeviceErrorFlag) return true;
    // The note is modal: the device or the window may be gone when it closes.
    const Answer confirmed = call.Confirm(
        [&] { return ShowDeviceErrorNote(kDeviceErrorNoteMessage, errorCode, call.GetMainWindow(), false, nullptr); });
    // The device or window may be gone, so nothing is reset and nothing is marked.
    if (confirmed == Answer::kChanged) return false;
    if (confirmed == Answer::kYes) {
        ResetActiveDeviceError(call, window);
    } else {
        // Any answer other than yes suppresses the note for this model until ShowNoError or
        // ClearNoteRefused runs.
        NoteRefused(rule.Model) = true;
    }
    return true;
}

void ShowNoError(StateModel model, GwCore* window) {
    // The error has cleared, so the next error of this model offers the note again.
    ClearNoteRefused(model);
    SetChildEnabled(window, "eres", false);
    if (GwCore* lamp = window->child("error")) lamp->set_background("green");
    SetChildText(window, "error", "");
}

void ClearNoteRefused(StateModel model) { NoteRefused(model) = false; }

bool IsNoteRefused(StateModel model) { return NoteRefused(model); }

// find returns npos when there is no comma, and substr then keeps the whole text: "a,b" gives "a",
// "a" gives "a", and "" gives "".
std::string TextBeforeFirstComma(const std::string& text) { return text.substr(0, text.find(',')); }

std::string FirstNonEmptyCommaPart(const std::string& text) {
    size_t begin = 0;
    // The test uses <= so that the part after the last comma is checked too. Trace of ",,x": begin
    // 0 finds end 0 (empty), begin 1 finds end 1 (empty), begin 2 finds end 3 and returns "x". For
    // "" or "," the loop ends with begin past the size and returns "".
    while (begin <= text.size()) {
        const size_t end = std::min(text.find(',', begin), text.size());
        if (end > begin) return text.substr(begin, end - begin);
        begin = end + 1;
    }
    return {};
}

void ResetActiveDeviceError(WindowCallContext& call, GwCore* window) {
    // Writes the value 1 to 74 as 8 bits. The meaning of the last argument, 0, is not shown here.
    const DeviceResult<int> written = call.ActiveDevice().Exchange(
        [](DeviceSession& session) { return session.WriteValueU8(kErrorResetParameter, 1, 0); });
    // Once the world changed, nothing is reported. Code 0 makes ReportWindowError return false at
    // once, and its result is discarded.
    if (!written.Changed()) static_cast<void>(ReportWindowError(call, written.Code(), window));
}
