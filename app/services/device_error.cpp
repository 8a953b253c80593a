// A failed device access: the error box, then the offer to uncouple; and the
// episode rule that keeps a silent device from raising a box per poll.
#include "app/services/device_error.h"

#include <vector>

#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

namespace {

// The faults reported and not yet ended by an answer of their device.
std::vector<DeviceFault>& Episodes() {
    static std::vector<DeviceFault> episodes;
    return episodes;
}

platform::ResetHook ResetEpisodes([] { Episodes().clear(); });

bool SameEpisode(const DeviceFault& a, const DeviceFault& b) {
    return a.bus == b.bus && a.address == b.address && a.kind == b.kind;
}

// Drops the episodes whose device answered an exchange since (or whose bus
// is gone).
void EndAnsweredEpisodes() {
    ServicesHooks* hooks = GetServicesHooks();
    std::vector<DeviceFault>& episodes = Episodes();
    std::erase_if(episodes, [hooks](const DeviceFault& episode) {
        return hooks == nullptr || hooks->DeviceAnswers(episode.bus, episode.address) != episode.answers;
    });
}

DeviceFault FaultOfBase(ParaBase* base) {
    ServicesHooks* hooks = GetServicesHooks();
    return hooks != nullptr && base != nullptr ? hooks->FaultOf(base) : DeviceFault{};
}

// The device answered that it has no such parameter: there is nothing to
// uncouple for. (A device that refused a request in another way is still
// offered, as before: its refusal may be the start of a failing line.)
bool DeviceAnswered(const DeviceFault& fault) { return fault.kind == DeviceFaultKind::kAbsent; }

}  // namespace

bool InPollCallback() { return GwCore::running_callback_type() == GwCB_TIMER; }

bool DeviceFaultNeedsBox(const DeviceFault& fault) {
    if (fault.kind == DeviceFaultKind::kNone || fault.bus == nullptr) return true;
    EndAnsweredEpisodes();
    const bool poll = InPollCallback();
    // A parameter the device lacks is the window's to show as unavailable.
    if (fault.kind == DeviceFaultKind::kAbsent) return !poll;
    std::vector<DeviceFault>& episodes = Episodes();
    for (const DeviceFault& episode : episodes) {
        if (SameEpisode(episode, fault)) return !poll;
    }
    episodes.push_back(fault);
    return true;
}

void ForgetDeviceFaultEpisodes() { Episodes().clear(); }

DeviceErrorAnswer AskDeviceError(int number, ParaBase* base, GwCore* parent) {
    if (number == 0) return DeviceErrorAnswer::kUncoupled;
    // While another error box is open this one is not shown; no one is asked
    // to uncouple for an error they never saw.
    if (ErrorBoxFlag) return DeviceErrorAnswer::kKeptCoupled;
    const DeviceFault fault = FaultOfBase(base);
    if (!DeviceFaultNeedsBox(fault)) return DeviceErrorAnswer::kKeptCoupled;
    if (ShowErrorMessageForFault(number, base, parent)) return DeviceErrorAnswer::kConfirmed;
    ServicesHooks* hooks = GetServicesHooks();
    if (hooks == nullptr || base == nullptr || !hooks->ParaBaseHasBus(base)) return DeviceErrorAnswer::kKeptCoupled;
    // The uncouple question is for a device that does not answer.
    if (DeviceAnswered(fault)) return DeviceErrorAnswer::kKeptCoupled;
    if (!ShowQuestionMessage(kUncoupleQuestionMessage, parent)) return DeviceErrorAnswer::kKeptCoupled;
    // With the write lock held the user is asked whether to uncouple at once;
    // otherwise the next device-bound timer or signature check does it.
    if (hooks->IsParaWriteLockHeld() && ShowWarningMessage(kUncoupleNowWarningMessage, parent)) {
        hooks->UncoupleAllDevices();
    } else {
        UncouplingPending = true;
    }
    DevicesUncoupled = true;
    return DeviceErrorAnswer::kUncoupled;
}

bool ShowDeviceError(int number, ParaBase* base, GwCore* parent) {
    return AskDeviceError(number, base, parent) != DeviceErrorAnswer::kUncoupled;
}
