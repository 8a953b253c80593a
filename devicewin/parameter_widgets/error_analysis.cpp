/*
 * Reads an error-structure parameter and shows its error note, offering to acknowledge the error
 * on an online device. ReadErrorWord runs inside one device exchange: when online it first reads
 * the whole parameter from the bus, then it takes the raw code from the base. CB_CallErrorAnalyse
 * shows an info message for code 0 and only the note when offline. Otherwise it asks for
 * confirmation and may write the reset parameter.
 */
#include "devicewin/parameter_widgets/error_analysis.h"

#include <cstdint>

#include "app/main/window_call_context.h"
#include "app/notes/device_error_note.h"
#include "app/services/message_box.h"
#include "devicewin/widget_binding/widget_name.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_types.h"
#include "toolkit/core/gw_core.h"

namespace {

constexpr int kNoErrorInfo = 85;
constexpr int kErrorNoteFallback = 38;
constexpr int kErrorReset = 74;

// The error word of parameter n: read from the device first when online.
struct ErrorWord {
    bool Valid = false;
    bool Online = false;
    int32_t Code = 0;
};

ErrorWord ReadErrorWord(ParaExchange& io, int n) {
    const ParaBase& base = io.LookUp();
    ErrorWord word;
    // Number 0, an absent parameter or a type other than the error structure gives an invalid
    // word, so the callback does nothing.
    if (n == 0 || !base.IsPresent(n) || base.GetEntry(n)->type != kTypeErrStruc) return word;
    word.Valid = true;
    word.Online = base.IsOnline();
    if (word.Online) {
        const ParameterEntry* entry = base.GetEntry(n);
        // An array parameter is read with all its values, and a plain one with one.
        io.ReadBusParameter(n, 0, (entry->flags & kFlagArray) != 0 ? base.GetValueCount(n) : 1);
    }
    base.GetRawValue(n, &word.Code);
    return word;
}

}  // namespace

int CB_CallErrorAnalyse(WindowCallContext& call, GwCore* button, GwEvent*, GwUD userData) {
    const int n = LeadingNumber(button->name());
    const SetupView context = call.Setup();
    if (userData.string().empty() || context == nullptr) return 1;
    WindowDevice device = call.Device();
    // The read is a wait: the window or its device may be gone after it.
    const DeviceResult<ErrorWord> word =
        device.Exchange([n](DeviceSession& session) { return ReadErrorWord(session, n); });
    // Stops silently after a changed world or an invalid word.
    if (word.Changed() || !word.Value().Valid) return 1;
    GwCore* window = call.Window();
    if (word.Value().Code == 0) {
        ShowInfoMessage(kNoErrorInfo, window);
        return 1;
    }
    const bool infoOnly = userData.string() == "info";
    // Only the low 16 bits are passed on: a code of 0x12345 becomes 0x2345.
    const auto errorCode = static_cast<uint16_t>(word.Value().Code);
    // Offline, the note is shown within a device exchange and no reset is offered.
    if (!word.Value().Online) {
        const DeviceResult<bool> shown = device.Exchange([&](DeviceSession& session) {
            return ShowDeviceErrorNote(kErrorNoteFallback, errorCode, window, infoOnly, session);
        });
        static_cast<void>(shown);
        return 1;
    }
    // Whether the error can be reset is read before the question; a changed world ends the
    // callback here.
    const DeviceResult<bool> resettable = device.StatusWordBitAlt();
    if (resettable.Changed()) return 1;
    const Answer confirmed =
        call.Confirm([&] { return ShowDeviceErrorNote(kErrorNoteFallback, errorCode, window, infoOnly, nullptr); });
    if (confirmed != Answer::kYes) return 1;
    // The reset parameter is written with 1 only when the user said yes, the user data is not
    // "info" and the status bit allows it. The callback returns 1 in every case.
    if (!infoOnly && *resettable) {
        if (device.Write(kErrorReset, 1.0).Changed()) return 1;
    }
    return 1;
}
