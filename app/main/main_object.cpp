/*
 * Owns the single application object and carries out its making, its ending and the service
 * queries other layers put to it. CreateMainObject replaces any object that exists, GetMain reads
 * it from a holder that is never destroyed, and DestroyMainObject or the reset hook ends it. The
 * constructor installs the object as services hook, device-silence observer, serial-wait handler
 * and parameter read gate; the destructor removes those it still holds before it releases the
 * setup context, the cached bases and the buses.
 */
#include "app/main/main_access.h"

#include <memory>

#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "bus/can/can_open_tarn.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_bus.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/registry_store.h"
#include "platform/system/clock.h"
#include "platform/system/event_pump.h"

namespace {

// The value read from here fills windowsPath_ only when the read succeeds; otherwise windowsPath_
// keeps its default.
constexpr char kWindowsVersionKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char kPathNameValue[] = "PathName";
constexpr size_t kPathNameBytes = 260;

struct MainObjectState {
    // Emptied before the object ends, so that nothing its destructor calls
    // finds it half-gone.
    std::unique_ptr<Main> Object;
};

MainObjectState& TheMainObjectState() {
    // Never destroyed: the object ends by DestroyMainObject, not at exit.
    static auto* state = new MainObjectState;
    return *state;
}

// unique_ptr::reset stores null before it deletes the old object, so GetMain already returns null
// while ~Main runs.
void DeleteMain() { TheMainObjectState().Object.reset(); }

platform::ResetHook MainObjectResetHook([] { DeleteMain(); });

// The program's wait policy for a long serial receive: the user interface
// processes what is pending (without moving the clock on), with the
// serial-wait flag set so that timers and transmits know a receive is under
// way. A window callback whose access waited this way finds out from its call
// context whether its world changed meanwhile.
void LetEventsRunDuringSerialWait() {
    SerialWaitFlag = true;
    platform::PumpEvents(platform::TheClock().NowUs());
    SerialWaitFlag = false;
}

}  // namespace

// Every slot of foundDevices_ starts at -1.
Main::Main() {
    foundDevices_.fill(-1);
    std::string path;
    if (platform::TheRegistry().ReadValue(kWindowsVersionKey, kPathNameValue, kPathNameBytes, &path) ==
        platform::RegistryStatus::kOk) {
        windowsPath_ = dstring(path.c_str());
    }
    OpenApplicationFiles();
    SetServicesHooks(this);
    // The observer looks the object up through GetMain at each report instead of capturing this,
    // so a report that comes while no object exists does nothing.
    SetDeviceSilenceObserver([](const BasicBus& bus, int address, bool lineGone) {
        if (Main* main = GetMain()) main->ShowDeviceSilent(bus, address, lineGone);
    });
    SetSerioAttentionHandler(&LetEventsRunDuringSerialWait);
    SetParaReadGate(&absentReads_);
}

Main::~Main() {
    // The hook and the gate are cleared only while they still point at this object, so one
    // installed by something else stays in place.
    if (GetServicesHooks() == this) SetServicesHooks(nullptr);
    if (GetParaReadGate() == &absentReads_) SetParaReadGate(nullptr);
    SetSerioAttentionHandler(nullptr);
    SetDeviceSilenceObserver(nullptr);
    activeBase_ = nullptr;
    RetireSetupContext(setupContext_);
    for (std::shared_ptr<ParaBase>& base : cachedBases_) base.reset();
    canBus_.reset();
    serialBus_.reset();
    activeBus_ = nullptr;
}

const char* Main::ActiveBusName() { return activeBus_ != nullptr ? activeBus_->GetName().Text() : nullptr; }

const char* Main::ActiveBusErrorText() { return activeBus_ != nullptr ? activeBus_->GetErrorText() : ""; }

const char* Main::ParaBaseErrorText(const ParaBase* base) { return base != nullptr ? base->MessageBuffer : ""; }

bool Main::ParaBaseHasBus(const ParaBase* base) { return base != nullptr && base->GetBus() != nullptr; }

// With no base or no bus the default fault is returned. A last failure that lacked its parameter
// counts as absent before MessageCode is looked at; any code not listed gives kNone.
DeviceFault Main::FaultOf(const ParaBase* base) {
    DeviceFault fault;
    const DataBus* bus = base != nullptr ? base->GetBus() : nullptr;
    if (bus == nullptr) return fault;
    fault.bus = bus;
    fault.address = base->GetAddress();
    fault.answers = bus->AnswerCount(fault.address);
    if (base->LastFailureLacksParameter()) {
        fault.kind = DeviceFaultKind::kAbsent;
        return fault;
    }
    switch (base->MessageCode) {
        case kParaNoParameter:
            fault.kind = DeviceFaultKind::kAbsent;
            break;
        case kParaBusError:
        case kParaBusErrorInParameter:
            fault.kind = BusFaultKind(bus->GetBusType(), base->MessageBusError);
            break;
        case kParaOutOfRange:
        case kParaRefusedByDevice:
        case kParaInvalidData:
        case kParaShortArray:
            fault.kind = DeviceFaultKind::kRefused;
            break;
        default:
            fault.kind = DeviceFaultKind::kNone;
            break;
    }
    return fault;
}

// Only the serial and CAN buses this object owns are matched; a null bus or any other pointer
// gives UINT32_MAX.
uint32_t Main::DeviceAnswers(const void* bus, int address) {
    for (const BasicBus* known :
         {static_cast<const BasicBus*>(serialBus_.get()), static_cast<const BasicBus*>(canBus_.get())}) {
        if (known != nullptr && known == bus) return known->AnswerCount(address);
    }
    return UINT32_MAX;
}

bool Main::IsParaWriteLockHeld() { return TheParaWriteLock().IsHeld(); }

uint32_t Main::ActiveBusBaudRate() { return activeBus_ != nullptr ? activeBus_->GetBaudRate() : 0; }

ParaBase* Main::GetCachedParaBase(int address) const {
    return address >= 0 && address < kBusDeviceSlots ? cachedBases_[address].get() : nullptr;
}

BusDeviceRecord* Main::RecordAt(int address) const {
    return activeBus_ != nullptr ? activeBus_->GetDevice(address) : nullptr;
}

Main* GetMain() { return TheMainObjectState().Object.get(); }

ProgramView* Program() { return GetMain(); }

// The old object is deleted first, so two never exist together; the call always returns true.
bool CreateMainObject() {
    DeleteMain();
    TheMainObjectState().Object = std::make_unique<Main>();
    SetUserDataDirFromProfile();
    return true;
}

void DestroyMainObject() { DeleteMain(); }

// True only while the active bus is the serial bus; false when there is no active bus.
bool Main::SerialBusActive() const {
    return activeBus_ != nullptr && activeBus_ == static_cast<DataBus*>(serialBus_.get());
}
