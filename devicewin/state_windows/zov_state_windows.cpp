/*
 * Polls a Zov device for its three docked windows. The state window reads the status word through
 * kZovLamp and shows the lamp, the state text and any error note. The value window shows five
 * elements of 401, then 400 and 406, and the current window shows seven elements of 402. Each
 * timer handler hands its work to PollTick, and every device access goes through AccessFailed; a
 * true result ends the tick with nothing more read or shown. Show disables the reset key and
 * starts polling; hide stops polling and forgets a refused note.
 */
#include "devicewin/state_windows/zov_state_windows.h"

#include <string>

#include "app/main/window_call_context.h"
#include "devicewin/state_windows/state_window_support.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "toolkit/core/gw_core.h"

namespace {

constexpr int kStoreDataSetParameter = 150;
constexpr int kPositionValuesParameter = 401;
constexpr int kCurrentValuesParameter = 402;
constexpr int kFirstValueParameter = 400;
constexpr int kSecondValueParameter = 406;
constexpr int kPositionValueCount = 5;
constexpr int kCurrentValueCount = 7;
constexpr char kValueFormat[] = "%2.2f";

// 403 is the status word the tests set; the rule's error bits decide whether a tick shows the
// error lamp or ShowNoError.
constexpr ErrorLampRule kZovLamp{StateModel::kZov, 403, false, 0x0003, 0x0001, 0x0400, false, true};

// The "value" child of the container "<letter><index>"; nothing when either
// is missing.
void ShowValue(GwCore* window, const std::string& container, double value) {
    // A missing container or a container without a "value" label is skipped without a box, so a
    // window may leave out any element.
    GwCore* box = window->child(container);
    GwCore* text = box != nullptr ? box->child("value") : nullptr;
    // "%2.2f" has a minimum width of 2 and two decimals, so 7 shows as 7.00 and -1.5 as -1.50;
    // longer values are not cut.
    if (text != nullptr) text->set_text(platform::Format(kValueFormat, value));
}

// Reads the whole array from the device, then shows its first `count`
// elements in "<letter>0" onwards. False after a reported error or once the
// world changed.
bool ShowArray(GwCore* window, WindowCallContext& call, int number, int count, char letter) {
    // One bus read refreshes the base's copy of the whole array. The loop then takes each element
    // from the base only.
    if (AccessFailed(call, window, [number](DeviceSession& session) { return session.ReadBusParameter(number); }))
        return false;
    for (int i = 0; i < count; ++i) {
        double value = 0.0;
        if (AccessFailed(call, window, [&](DeviceSession& session) {
                return session.Took(session.LookUp().GetValueDouble(number, &value, i));
            }))
            return false;
        // Element 2 with letter 'P' goes to container "P2".
        ShowValue(window, std::string(1, letter) + std::to_string(i), value);
    }
    return true;
}

void PollState(GwCore* window, WindowCallContext& call, ProgramView& main) {
    // Without a present device the widgets keep their last content and nothing is read.
    if (!call.ActiveDevice().Present()) return;
    uint16_t status = 0;
    if (!ReadStatusWord(kZovLamp, call, window, &status)) return;
    ShowDeviceStateText(main, window);
    if ((status & kZovLamp.ErrorBits) != 0) {
        // The result is not needed, because the tick ends here either way.
        static_cast<void>(ShowErrorLamp(kZovLamp, status, call, window));
        return;
    }
    ShowNoError(StateModel::kZov, window);
}

void PollValues(GwCore* window, WindowCallContext& call) {
    if (!call.ActiveDevice().Present() || !ShowArray(window, call, kPositionValuesParameter, kPositionValueCount, 'P'))
        return;
    double first = 0.0;
    double second = 0.0;
    // 400 and 406 are both read before either is shown, so a refusal of 406 also leaves F0 as it
    // was.
    if (AccessFailed(call, window, [&first](DeviceSession& session) {
            return session.ReadValueDouble(kFirstValueParameter, &first);
        }))
        return;
    if (AccessFailed(call, window, [&second](DeviceSession& session) {
            return session.ReadValueDouble(kSecondValueParameter, &second);
        }))
        return;
    ShowValue(window, "F0", first);
    ShowValue(window, "F1", second);
}

}  // namespace

int Zov_Create_State(GwCore* widget, GwEvent*, GwUD) {
    FindWindowWidgets(widget, {"error", "eres", "state"});
    return 1;
}

int Zov_Show_State(GwCore* widget, GwEvent*, GwUD) {
    // The reset key starts disabled and stays so until a tick enables it.
    SetChildEnabled(widget, "eres", false);
    StartFirstPoll(widget);
    return 1;
}

int Zov_Hide_State(GwCore* widget, GwEvent*, GwUD) {
    StopTimer(widget);
    // A refused note is forgotten, so the next show may ask again.
    ClearNoteRefused(StateModel::kZov);
    return 1;
}

int Zov_Timer_State(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, true, kStateWindowPoll, [&](WindowCallContext& call, ProgramView& main) {
        PollState(widget, call, main);
    });
}

int Zov_Save(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    // Without a program or a present device the key does nothing.
    if (call.Program() != nullptr && call.ActiveDevice().Present()) {
        // Writes 1 into element 0 of 150 as an 8-bit value. AccessFailed reports a refusal as an
        // error box, which the test expects to name 150.
        static_cast<void>(AccessFailed(
            call, widget, [](DeviceSession& session) { return session.WriteValueU8(kStoreDataSetParameter, 1, 0); }));
    }
    return 1;
}

int Zov_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(
        call, widget, true, kStateWindowPoll, [&](WindowCallContext& call, ProgramView&) { PollValues(widget, call); });
}

int Zov_Timer_Current(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, true, kStateWindowPoll, [&](WindowCallContext& call, ProgramView&) {
        // Unlike the value window, no further read follows the array.
        if (call.ActiveDevice().Present())
            static_cast<void>(ShowArray(widget, call, kCurrentValuesParameter, kCurrentValueCount, 'I'));
    });
}
