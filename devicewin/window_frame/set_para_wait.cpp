/*
 * The handler for a button that writes one parameter and, on request, polls the device until that
 * parameter reaches a target. CB_SetParaWait first takes over the window's changed widgets and
 * disables the take-over button. It then parses the user data with ParseParaWait and writes the
 * value through one device exchange. When "WAIT" was given and the aux text is not empty, it
 * splits that text with SplitParaWaitTexts and shows the activity text while AwaitValue polls. It
 * then refreshes the widget that RefreshTarget finds and shows the final text; every exit returns
 * 1.
 */
#include "devicewin/window_frame/set_para_wait.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "devicewin/widget_binding/widget_changes.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "devicewin/window_frame/take_over.h"
#include "families/setup_contexts/setup_context.h"
#include "platform/system/clock.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_tokens.h"

namespace {

// A missing word gives 0, and so does a word that is not a number, since atoi parses only a
// leading integer. For words {"35", "2"}, index 4 gives 0.
int Number(const std::vector<std::string>& words, size_t i) {
    return i < words.size() ? std::atoi(words[i].c_str()) : 0;
}

// The double read is compared with the whole-number target, and an empty or unknown kind means
// equality. For kind "GE", x 4.0 and target 3, the result is true; for "D" with x 3.0 and target
// 3, it is false.
bool Reached(const std::string& kind, double x, int target) {
    if (kind == "LE") return x <= target;
    if (kind == "GE") return x >= target;
    if (kind == "D") return x != target;
    return x == target;
}

// Polls until the parameter reaches the target; false (after the time-out
// text) when the time runs out first, and false at once when the window's
// world changed during a poll's wait or read. Elapsed time, so the tick
// count's wrap changes nothing.
bool AwaitValue(WindowCallContext& call, int number, double written, const ParaWaitRequest& request,
                const ParaWaitTexts& texts) {
    // A negative time-out counts as 0.
    const platform::Deadline deadline(static_cast<uint32_t>(std::max(request.TimeoutMs, 0)));
    // x starts at the written value, so while every read fails the comparison still uses the value
    // that was written.
    double x = written;
    while (!deadline.Expired()) {
        // A false wait means the window's world changed, so the call returns without the time-out
        // text.
        if (!call.Wait(kParaWaitPollMs)) return false;
        const DeviceResult<double> read = call.Device().ReadDouble(number);
        if (read.Changed()) return false;
        // A failed read leaves the last value.
        if (read.Ok()) x = *read;
        if (Reached(request.Kind, x, request.Target)) return true;
    }
    // The time-out text is shown only when the deadline ran out, never when the world changed.
    ShowErrorTextBox(texts.Timeout.c_str());
    return false;
}

// Levels up to 10 climb parents from the widget itself; higher counts start at the widget's frame.
// Levels 3 give the widget's third parent, and levels 12 give the frame's second parent. Zero or
// negative levels return the widget itself, and a chain that runs out returns null.
GwCore* RefreshTarget(GwCore* widget, int levels) {
    GwCore* w = widget;
    if (levels > kLevelsFromWindow) {
        w = widget->frame();
        levels -= kLevelsFromWindow;
    }
    for (int i = 0; i < levels && w != nullptr; ++i) w = w->parent();
    return w;
}

}  // namespace

// "35 2 WAIT GE 2 5000 1" gives Parameter 35, Value 2, Waits true, Kind "GE", Target 2, TimeoutMs
// 5000 and Levels 1. Because Number uses atoi, "1.5" as the value becomes 1.
ParaWaitRequest ParseParaWait(const std::string& userData) {
    const std::vector<std::string> words = GwSplitTokens(userData, " ");
    ParaWaitRequest request;
    request.Parameter = Number(words, 0);
    request.Value = Number(words, 1);
    // The match is exact, so "wait" in lower case leaves Waits false and the rest unparsed.
    request.Waits = words.size() >= 3 && words[2] == kWaitWord;
    if (!request.Waits) return request;
    request.Kind = words.size() > 3 ? words[3] : "";
    request.Target = Number(words, 4);
    request.TimeoutMs = Number(words, 5);
    request.Levels = Number(words, 6);
    return request;
}

// "Busy;Late;Done" gives Activity "Busy", Timeout "Late" and Final "Done". "Busy" alone fills only
// Activity, and "A;B" leaves Final empty. "A;B;C;D" gives Final "C;D", because the final text
// keeps any later semicolons.
ParaWaitTexts SplitParaWaitTexts(const std::string& aux) {
    ParaWaitTexts texts;
    const size_t first = aux.find(';');
    texts.Activity = aux.substr(0, first);
    if (first == std::string::npos) return texts;
    const size_t second = aux.find(';', first + 1);
    texts.Timeout = aux.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) texts.Final = aux.substr(second + 1);
    return texts;
}

int CB_SetParaWait(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData) {
    if (call.Setup() == nullptr) return 1;
    GwCore* window = call.Window();
    // The window's pending edits are written before this button's value; if that take-over fails,
    // nothing is written.
    if (!TakeOverFrame(call, window, window)) return 1;
    EnableTakeOverButton(widget, false);

    const ParaWaitRequest request = ParseParaWait(userData.string());
    const int number = request.Parameter;
    const double value = request.Value;
    WindowDevice device = call.Device();
    // Written to the device when online, set in the table when offline.
    const DeviceResult<int> written =
        device.Exchange([&](DeviceSession& session) { return session.StoreDouble(number, value, 0); });
    // The world changed during the write, so nothing more is done on the old window.
    if (written.Changed()) return 1;
    // A refused write shows the error; a cancelled box stops the wait.
    if (!written.Ok() && device.ErrorMessage(kParaBaseErrorMessage) != Answer::kYes) return 1;

    // The button is held as a GwRef so that the check after the wait can find out whether the
    // button is gone.
    const GwRef<> button(widget);
    // Without "WAIT" or without an aux text, the write alone is the whole action.
    if (!request.Waits || widget->aux_text().empty()) return 1;
    const ParaWaitTexts texts = SplitParaWaitTexts(widget->aux_text());
    {
        // The activity message lives only for this block, so it ends before the refresh and the
        // final box.
        ActivMessage activity(texts.Activity.c_str());
        if (!AwaitValue(call, number, value, request, texts)) return 1;
    }
    if (button == nullptr) return 1;
    if (GwCore* target = RefreshTarget(button, request.Levels)) {
        // A dialog frame is only hidden and shown again; any other target also gets the standard
        // refresh of its bound widgets first.
        if (!target->is_class(GwDIALOGFRAME_CLASS)) WithCallContext<CB_DvFctShowStandard>(target, event, userData);
        target->hide();
        target->show();
    }
    // The final text appears only after the target was reached, never after a time-out or a world
    // change.
    if (!texts.Final.empty()) ShowInfoTextBox(texts.Final.c_str());
    return 1;
}
