// A failed device access: the error box, then the offer to uncouple; and the
// episode rule that keeps a silent device from raising a box per poll.
#include "app/services/device_error.h"

#include <algorithm>
#include <vector>

#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_kind.h"
#include "toolkit/core/gw_ref.h"

namespace {

// The accesses running now, innermost last, with whom each is for.
struct RunningAccess {
    const DeviceCallerScope* Scope;
    // Compared by address only, never reached.
    const void* Base;
    const DeviceCaller* Caller;
    AccessWorld World;
    // The device the access reaches (bus identity and address), null
    // without a bus.
    const void* Bus;
    int Address;
};

std::vector<RunningAccess>& RunningAccesses() {
    static std::vector<RunningAccess> accesses;
    return accesses;
}

// The innermost access's caller for `base`, compared by address only.
const DeviceCaller* RunningCallerFor(const void* base) {
    const std::vector<RunningAccess>& accesses = RunningAccesses();
    for (auto it = accesses.rbegin(); it != accesses.rend(); ++it) {
        if (it->Base == base) return it->Caller;
    }
    return nullptr;
}

// The faults reported and not yet ended by an answer of their device.
std::vector<DeviceFault>& Episodes() {
    static std::vector<DeviceFault> episodes;
    return episodes;
}

platform::ResetHook ResetEpisodes([] { Episodes().clear(); });

// A field shown as not available, with the fault that made it so.
struct UnavailableField {
    GwRef<> Widget;
    DeviceFault Fault;
};

std::vector<UnavailableField>& UnavailableFields() {
    static std::vector<UnavailableField> fields;
    return fields;
}

platform::ResetHook ResetUnavailableFields([] { UnavailableFields().clear(); });

// The device each poll read last.
struct PollDevice {
    GwRef<> Poll;
    const void* Bus = nullptr;
    int Address = -1;
};

std::vector<PollDevice>& PollDevices() {
    static std::vector<PollDevice> polls;
    return polls;
}

platform::ResetHook ResetPollDevices([] { PollDevices().clear(); });

// A widget that shows a value (not one the user acts with, nor one that
// only holds others).
bool IsValueWidget(const GwCore* widget) {
    switch (widget->kind()) {
        case GwLABEL_CLASS:
        case GwEDIT_CLASS:
        case GwFORMATEDIT_CLASS:
        case GwTEXT_CLASS:
        case GwTOGGLE_CLASS:
        case GwCHECK_CLASS:
        case GwRADIO_CLASS:
        case GwTOGGLELIST_CLASS:
        case GwSLIDER_CLASS:
        case GwGAUGE_CLASS:
        case GwPROGRESS_CLASS:
        case GwPICTURE_CLASS:
        case GwMULTILIST_CLASS:
        case GwCOMBO_CLASS:
        case GwSELECTIONLIST_CLASS:
        case GwSPREADSHEET_CLASS:
        case GwDRAWING_CLASS:
            return true;
        default:
            return false;
    }
}

// What a poll keeps up to date: its own widget, or the value widgets below
// a window or container (its buttons and its close stay usable).
std::vector<GwCore*> FieldsOfPoll(GwCore* poll) {
    if (!poll->is_frame() && !GwKindIsA(poll->kind(), GwCONTAINER_CLASS)) return {poll};
    std::vector<GwCore*> fields;
    struct Walk {
        static int Collect(GwCore* child, GwUD data) {
            auto* out = static_cast<std::vector<GwCore*>*>(data.pointer());
            if (IsValueWidget(child)) out->push_back(child);
            return 1;
        }
    };
    poll->walk_through_children(Walk::Collect, GwUD(static_cast<void*>(&fields)));
    return fields;
}

bool IsSilence(DeviceFaultKind kind) {
    return kind == DeviceFaultKind::kNoAnswer || kind == DeviceFaultKind::kTransmission;
}

}  // namespace

bool DeviceIsSilent(const ParaBase* base) {
    ServicesHooks* hooks = GetServicesHooks();
    return base != nullptr && hooks != nullptr && hooks->FaultOf(base).kind == DeviceFaultKind::kNoAnswer;
}

namespace {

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

DeviceFault FaultOfBase(const ParaBase* base) {
    ServicesHooks* hooks = GetServicesHooks();
    return hooks != nullptr && base != nullptr ? hooks->FaultOf(base) : DeviceFault{};
}

// The device answered that it has no such parameter: there is nothing to
// uncouple for. (A device that refused a request in another way is still
// offered, as before: its refusal may be the start of a failing line.)
bool DeviceAnswered(const DeviceFault& fault) { return fault.kind == DeviceFaultKind::kAbsent; }

// Whether an access made for a user's act runs now on the device of `fault`.
bool UserJobRunsOn(const DeviceFault& fault) {
    const std::vector<RunningAccess>& accesses = RunningAccesses();
    return std::any_of(accesses.begin(), accesses.end(), [&fault](const RunningAccess& a) {
        return !a.Caller->Poll() && a.Bus == fault.bus && a.Address == fault.address;
    });
}

}  // namespace

DeviceCallerScope::DeviceCallerScope(const ParaBase& base, const DeviceCaller& caller, AccessWorld world) {
    const DeviceFault device = FaultOfBase(const_cast<ParaBase*>(&base));
    RunningAccesses().push_back({this, &base, &caller, world, device.bus, device.address});
}

DeviceCallerScope::~DeviceCallerScope() {
    std::erase_if(RunningAccesses(), [this](const RunningAccess& a) { return a.Scope == this; });
}

const DeviceCaller* DeviceCallerOf(const ParaBase& base) { return RunningCallerFor(&base); }

bool AccessWorldChanged(const ParaBase* base) {
    const std::vector<RunningAccess>& accesses = RunningAccesses();
    for (auto it = accesses.rbegin(); it != accesses.rend(); ++it) {
        if (it->Base == base) return it->World.Changed();
    }
    return false;
}

DeviceCaller RunningCaller() {
    DeviceCaller caller;
    if (GwCore::running_callback_type() == GwCB_TIMER) caller.Kind = CallKind::kPoll;
    caller.Widget = GwRef<>(GwCore::running_callback_widget());
    return caller;
}

DeviceCaller CallerOf(const ParaBase* base) {
    if (const DeviceCaller* caller = RunningCallerFor(base)) return *caller;
    return RunningCaller();
}

bool InPollCallback() { return RunningCaller().Poll(); }

void NotePollReads(const void* bus, int address) { NotePollReads(RunningCaller(), bus, address); }

void NotePollReads(const DeviceCaller& caller, const void* bus, int address) {
    if (!caller.Poll()) return;
    GwCore* poll = caller.Widget.get();
    if (poll == nullptr) return;
    std::vector<PollDevice>& polls = PollDevices();
    std::erase_if(polls, [poll](const PollDevice& p) { return p.Poll == nullptr || p.Poll.get() == poll; });
    polls.push_back({GwRef<>(poll), bus, address});
}

namespace {

// Shows the fields of `poll` as not available until the device of `fault`
// answers again.
void MarkFieldsOfPoll(GwCore* poll, const DeviceFault& fault) {
    // The main window's own timers (the start-up work, the signature watch)
    // keep no fields of a device: its device list and menus stay usable.
    if (poll->frame() == GetMainWindow()) return;
    std::vector<UnavailableField>& marked = UnavailableFields();
    for (GwCore* field : FieldsOfPoll(poll)) {
        const bool known = std::any_of(
            marked.begin(), marked.end(), [field](const UnavailableField& m) { return m.Widget.get() == field; });
        if (known) continue;
        field->set_unavailable(true);
        marked.push_back({GwRef<>(field), fault});
    }
}

}  // namespace

void MarkPollFieldsUnavailable(const ParaBase* base) {
    const DeviceCaller caller = CallerOf(base);
    if (!caller.Poll()) return;
    GwCore* running = caller.Widget.get();
    const DeviceFault fault = FaultOfBase(base);
    if (running == nullptr || fault.bus == nullptr || !IsSilence(fault.kind)) return;
    std::vector<GwCore*> polls{running};
    for (const PollDevice& p : PollDevices()) {
        if (p.Poll != nullptr && p.Poll.get() != running && p.Bus == fault.bus && p.Address == fault.address)
            polls.push_back(p.Poll.get());
    }
    for (GwCore* poll : polls) MarkFieldsOfPoll(poll, fault);
}

void MarkSilentDeviceFields(const void* bus, int address) {
    ServicesHooks* hooks = GetServicesHooks();
    if (bus == nullptr || hooks == nullptr) return;
    for (const PollDevice& p : PollDevices()) {
        if (p.Poll == nullptr || p.Bus != bus || (address >= 0 && p.Address != address)) continue;
        const DeviceFault fault{bus, p.Address, DeviceFaultKind::kNoAnswer, hooks->DeviceAnswers(bus, p.Address)};
        MarkFieldsOfPoll(p.Poll.get(), fault);
    }
}

std::vector<GwRef<>> PollsReading(const void* bus, int address) {
    std::vector<GwRef<>> polls;
    for (const PollDevice& p : PollDevices()) {
        GwCore* poll = p.Poll.get();
        if (poll == nullptr || p.Bus != bus || p.Address != address || poll->frame() == GetMainWindow()) continue;
        polls.push_back(p.Poll);
    }
    return polls;
}

void ShowAnsweredFieldsAgain() {
    ServicesHooks* hooks = GetServicesHooks();
    std::erase_if(UnavailableFields(), [hooks](const UnavailableField& m) {
        if (m.Widget == nullptr) return true;
        if (hooks != nullptr && hooks->DeviceAnswers(m.Fault.bus, m.Fault.address) == m.Fault.answers) return false;
        m.Widget->set_unavailable(false);
        return true;
    });
}

bool DeviceFaultNeedsBox(const DeviceFault& fault) { return DeviceFaultNeedsBox(fault, RunningCaller()); }

bool DeviceFaultNeedsBox(const DeviceFault& fault, const DeviceCaller& caller) {
    if (fault.kind == DeviceFaultKind::kNone || fault.bus == nullptr) return true;
    EndAnsweredEpisodes();
    const bool poll = caller.Poll();
    // A parameter the device lacks is the window's to show as unavailable.
    if (fault.kind == DeviceFaultKind::kAbsent) return !poll;
    // A poll run inside the wait of a user's job on the same device leaves
    // the box to the job: its box says what became of the job, and opens the
    // episode.
    if (poll && UserJobRunsOn(fault)) return false;
    std::vector<DeviceFault>& episodes = Episodes();
    for (const DeviceFault& episode : episodes) {
        if (SameEpisode(episode, fault)) return !poll;
    }
    episodes.push_back(fault);
    return true;
}

void ForgetDeviceFaultEpisodes() {
    Episodes().clear();
    for (UnavailableField& m : UnavailableFields()) {
        if (m.Widget != nullptr) m.Widget->set_unavailable(false);
    }
    UnavailableFields().clear();
}

DeviceErrorAnswer AskDeviceError(int number, const ParaBase* base, GwCore* parent) {
    if (number == 0) return DeviceErrorAnswer::kUncoupled;
    // An access whose world changed sent nothing more: there is nothing to
    // tell of, and no one the box is for.
    if (AccessWorldChanged(base)) return DeviceErrorAnswer::kKeptCoupled;
    MarkPollFieldsUnavailable(base);
    // While another error box is open this one is not shown; no one is asked
    // to uncouple for an error they never saw.
    if (ErrorBoxFlag) return DeviceErrorAnswer::kKeptCoupled;
    const DeviceFault fault = FaultOfBase(base);
    if (!DeviceFaultNeedsBox(fault, CallerOf(base))) return DeviceErrorAnswer::kKeptCoupled;
    // The box lets events run: the window it was shown over may close. The
    // question is still the user's (it is about the device), but it is
    // never placed over a window that is gone.
    const GwRef<> owner(parent);
    if (ShowErrorMessageForFault(number, base, parent)) return DeviceErrorAnswer::kConfirmed;
    if (owner == nullptr) parent = nullptr;
    ServicesHooks* hooks = GetServicesHooks();
    if (hooks == nullptr || base == nullptr || !hooks->ParaBaseHasBus(base)) return DeviceErrorAnswer::kKeptCoupled;
    // The uncouple question is for a device that does not answer.
    if (DeviceAnswered(fault)) return DeviceErrorAnswer::kKeptCoupled;
    if (!ShowQuestionMessage(kUncoupleQuestionMessage, parent)) return DeviceErrorAnswer::kKeptCoupled;
    // With the write lock held the user is asked whether to uncouple at once;
    // otherwise the next device-bound timer or signature check does it.
    if (hooks->IsParaWriteLockHeld() && AskWarningMessage(kUncoupleNowWarningMessage, kUncoupleNowQuestion, parent)) {
        hooks->UncoupleAllDevices();
    } else {
        UncouplingPending = true;
    }
    DevicesUncoupled = true;
    return DeviceErrorAnswer::kUncoupled;
}

bool ShowDeviceError(int number, const ParaBase* base, GwCore* parent) {
    return AskDeviceError(number, base, parent) != DeviceErrorAnswer::kUncoupled;
}
