/*
 * Runs on a main-window timer to check that the drives on the bus are still the ones found, and to
 * follow a drive's service state while an uncoupling is pending. CB_CheckDeviceSignature stops the
 * widget's timer and takes one of three paths. A changed signature leads to a new scan or search.
 * Without a pending uncoupling, the state messages are closed and changed devices are looked for
 * again. With one, the service state is watched. Up to three state messages live in one
 * function-local store, shared with DestroyDeviceStateMessages and the reset hook, and an open
 * message lowers the PollTimer's Maximum to 2000 ms.
 */
#include "app/mainwindow/signature_watch.h"

#include <cstring>
#include <memory>

#include "app/main/main_access.h"
#include "app/main/main_display.h"
#include "app/mainwindow/device_menus.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "bus/base/timeout.h"
#include "devicewin/services/poll_timer.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

namespace {

constexpr uint32_t kWatchMaximumMs = 100000;
constexpr uint32_t kWatchAt9600Ms = 3000;
constexpr uint32_t kWatchMinimumMs = 1500;
// While a service-state message is open the watch looks at least this often.
constexpr uint32_t kServiceStateMaximumMs = 2000;
// One call of the watch can run up to 30 passes with a 1000 ms wait after each, so it may block
// for about 30 s of waits alone.
constexpr int kServiceStatePasses = 30;
constexpr uint32_t kServiceStatePassWaitMs = 1000;
constexpr int kServiceLevel = 6;
constexpr int kServiceProgressMessage = 23;
constexpr int kServiceStateMessage = 16;
constexpr int kServiceLoadParameter = 5;
constexpr char kServiceLoadName[] = "SVSLD";
constexpr int kServiceFlagParameter = 132;
constexpr int kOtherServiceFlagParameter = 150;

// Each slot holds one kind of message, and an empty pointer means that message is closed.
struct StateMessages {
    std::unique_ptr<ProgressMessage> Progress;
    std::unique_ptr<ActivMessage> Service;       // families 3 to 7
    std::unique_ptr<ActivMessage> OtherService;  // every other family
};

StateMessages& TheStateMessages() {
    static StateMessages state;
    return state;
}

// On reset the pointers are released rather than reset, so no message destructor runs from the
// hook.
platform::ResetHook SignatureWatchResetHook([] {
    TheStateMessages().Progress.release();
    TheStateMessages().Service.release();
    TheStateMessages().OtherService.release();
});

// Only the first strlen(name) characters are compared, so any name that begins with `name`
// matches, and a null name never does.
bool HasParameterNamed(ParaBase& base, int number, const char* name) {
    const char* actual = base.GetParameterName(number);
    return actual != nullptr && std::strncmp(actual, name, std::strlen(name)) == 0;
}

// Reads a byte of the service state; false when the passes end.
enum class Read { kValue, kRetry, kEnd };

// A failed read shows the base's error message, and its answer decides whether the pass goes on
// (kRetry) or the whole watch stops (kEnd).
Read ReadServiceByte(ParaBase& base, int number, uint8_t& value) {
    if (base.ReadValueU8(number, &value) == 0) return Read::kValue;
    return ShowErrorMessageFor(kParaBaseErrorMessage, &base) ? Read::kRetry : Read::kEnd;
}

// Keeps `message` open while `active`; false when the state has ended.
bool FollowState(std::unique_ptr<ActivMessage>& message, bool active, PollTimer& timer) {
    // A state byte of zero closes the message and ends the passes of WatchServiceState.
    if (!active) {
        message.reset();
        return false;
    }
    if (!message) message = std::make_unique<ActivMessage>(kServiceStateMessage);
    timer.Maximum = kServiceStateMaximumMs;
    return true;
}

void WatchServiceState(Main& main, PollTimer& timer) {
    ParaBase* base = main.ActiveParaBase();
    if (base == nullptr) return;
    const int family = main.GetActiveDeviceFamily();
    for (int pass = 0; pass < kServiceStatePasses; ++pass) {
        uint8_t value = 0;
        Read read = Read::kValue;
        // Only family 4 drives whose parameter 5 is named SVSLD report a load progress, shown
        // against a maximum of 100, so a byte of 40 shows as 40 of 100.
        if (family == 4 && HasParameterNamed(*base, kServiceLoadParameter, kServiceLoadName)) {
            read = ReadServiceByte(*base, kServiceLoadParameter, value);
            if (read == Read::kEnd) return;
            if (read == Read::kValue) {
                if (value != 0) {
                    if (!TheStateMessages().Progress) {
                        TheStateMessages().Progress = std::make_unique<ProgressMessage>(kServiceProgressMessage, 100.0);
                    }
                    TheStateMessages().Progress->SetValue(static_cast<double>(value));
                    timer.Maximum = kServiceStateMaximumMs;
                } else {
                    TheStateMessages().Progress.reset();
                }
            }
        }
        // Families 3 to 7 read their flag from parameter 132 into the Service message, and every
        // other family reads parameter 150 into OtherService.
        const bool servoFamily = family >= 3 && family <= 7;
        read = ReadServiceByte(*base, servoFamily ? kServiceFlagParameter : kOtherServiceFlagParameter, value);
        if (read == Read::kEnd) return;
        // A kRetry read skips FollowState and goes on to the wait, so only a read value of zero
        // ends the loop before its 30 passes.
        if (read == Read::kValue &&
            !FollowState(
                servoFamily ? TheStateMessages().Service : TheStateMessages().OtherService, value != 0, timer)) {
            return;
        }
        BusyWait(kServiceStatePassWaitMs);
    }
}

void SignatureChanged(Main& main) {
    TheDataLogger().WriteEntry(kSignatureChangeLog);
    // Below level 6 the user is only told and the search always follows. From level 6 on, the user
    // may decline, which is logged and leaves the bus as it is.
    if (GetUserLevel() < kServiceLevel) {
        ShowInfoMessage(kSignatureChangedMessage);
    } else if (!AskWarningMessage(kSignatureChangedMessage, kSearchAgainQuestion)) {
        TheDataLogger().WriteEntry(kSignatureIgnoredLog);
        return;
    }
    // Scan mode and active address are taken before UncoupleAllDevices, so the same kind of search
    // runs again and the drive worked on can be made active afterwards.
    const bool scan = main.LastSearchWasScan();
    const int worked = main.GetActiveAddress();
    main.UncoupleAllDevices();
    scan ? main.ScanNet() : main.SearchDevice();
    RefreshBusDisplay();
    ActivateAfterSearch(main, worked);
}

}  // namespace

void DestroyDeviceStateMessages() {
    TheStateMessages().Progress.reset();
    TheStateMessages().Service.reset();
    TheStateMessages().OtherService.reset();
}

int CB_CheckDeviceSignature(GwCore* widget, GwEvent*, GwUD) {
    Main* main = GetMain();
    // The watch checks for an online device itself, so the guard need not:
    // a pending uncoupling is left to the signature check.
    if (main == nullptr || !main->HasOnlineDevice() || !main->CheckTimerIntegrity(widget, false)) {
        DestroyDeviceStateMessages();
        return 1;
    }
    // With a message box open the callback returns before stop_timer, so the check simply comes
    // again on the next tick.
    if (IsMessageBoxOpen()) return 1;
    // The timer is stopped for the bus work below and started again only by timer.Restart() at the
    // end.
    widget->stop_timer();
    PollTimer timer{kWatchMaximumMs, kWatchAt9600Ms, kWatchMinimumMs, widget};
    // During a bus transfer the signature is not checked at all, and any result other than 1
    // counts as a changed signature.
    if (!BusTransferFlag && main->DeviceSignatureCheck() != 1) {
        SignatureChanged(*main);
    } else if (!UncouplingPending) {
        DestroyDeviceStateMessages();
        if (!BusTransferFlag) main->FindChangedDevicesAgain();
    } else {
        WatchServiceState(*main, timer);
    }
    timer.Restart();
    return 1;
}
