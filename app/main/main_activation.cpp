// Making a device active (its parameter base from the cache, the cache file
// or the device; its signature; its setup context) and the periodic check
// that the device behind the active address is still the same one.
#include <cstdio>
#include <cstring>

#include "app/main/editor_context.h"
#include "app/main/main_access.h"
#include "app/main/main_display.h"
#include "app/main/pending_events.h"
#include "app/main/user_levels.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "bus/base/device_kind.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/parameter_name.h"
#include "platform/base/format.h"
#include "platform/files/text_file.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"

namespace {

// Numbers of the warning, error and question messages and of the read activity that are shown
// below.
constexpr int kNoTypeDescriptionWarning = 74;
constexpr int kCacheWithoutDescriptionError = 14;
constexpr int kIncompatibleCacheQuestion = 28;
constexpr int kReadBaseActivity = 1;
// The level from which an incompatible cache may be kept.
constexpr uint16_t kKeepCacheLevel = 6;
// Directory of the parameter-base cache files; BuildBase adds the type number and the version to
// make each file name.
constexpr char kCacheDir[] = "..\\FIRMDATA";
constexpr char kPowerOnName[] = "PWRON";
constexpr char kUdsacName[] = "UDSAC";
constexpr char kSerialNumberNamePart[] = "S_NR";

// Every log line of this file goes to the data logger.
void Log(const char* text) { TheDataLogger().WriteEntry(text); }

// Families 3 through 7 inclusive are the ones whose run mode is read; every other family gets run
// mode 0 and an empty info text.
bool IsDeviceFamily(int family) { return family >= 3 && family <= 7; }

}  // namespace

// Tests only that the type's description file can be opened, and closes it at once. Only the low
// 16 bits of the type number are divided by kDeviceClassDivisor, so type numbers 0x12345 and
// 0x2345 look for the same file.
bool TypeDescriptionExists(uint32_t typeNumber) {
    const std::string name =
        platform::Format("Type%d.xdl", static_cast<int>((typeNumber & 0xFFFF) / kDeviceClassDivisor));
    std::FILE* file = platform::OpenFile(name, "r");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// activationCount_ goes up on every call, including failing ones. Windows close only when the
// address changes, so activating the current address again keeps them. After the base is loaded
// and online, the signature is read; then the setup context, the editor, the stored run mode, the
// CAN offset and the views follow in this order.
bool Main::SetActiveDevice(int address) {
    ++activationCount_;
    BusTransferFlag = true;
    if (address != activeAddress_) TheWindowHandler().CloseAll();
    // An address without a record on the active bus has no type to describe.
    const BusDeviceRecord* record = RecordAt(address);
    if (record == nullptr || !TypeDescriptionExists(record->typeNumber)) {
        ShowWarningMessage(kNoTypeDescriptionWarning);
        return false;
    }
    activeAddress_ = static_cast<int16_t>(address);
    // A base built from the device reads its arrays before the device is
    // active: they are read by the subindices of this device's family, not
    // of the one active before it (or of none).
    SetCanBlockOffsetForFamily(DeviceKindFromTypeNumber(record->typeNumber));
    // A cached base is taken as it is; only an uncached one is read from the cache file or the
    // device.
    if (!LoadActiveBase(address)) return false;
    // An offline base is also dropped from the cache, so the next activation of this address
    // builds it anew.
    if (!activeBase_->IsOnline()) {
        cachedBases_[address].reset();
        activeBase_ = nullptr;
        return false;
    }
    // firmwareVersion_, firmwareRevision_ and serialNumber_ read here are what
    // DeviceSignatureCheck and IdentityBehind later compare against.
    if (!ReadSignature()) return false;

    // The setup context is built from activeBase_, so it has to come after the base is loaded and
    // the signature is read.
    CreateSetupContext();
    FollowActiveDeviceInEditor(setupContext_, activeBase_);
    // storedRunMode_ is the baseline DeviceSignatureCheck compares the run mode with.
    storedRunMode_ = ReadRunMode();
    SetCanBlockOffsetFlag();
    RefreshActiveDeviceViews();
    UpdateMainTitle();
    RefreshUserLevel();
    ReopenAutostartWindows();
    // A nonzero power-on flag counts as a device report in DeviceSignatureCheck, so it is cleared
    // here and only a later power-on sets it again.
    if (HasPowerOnFlag()) activeBase_->WriteValueU8(kPowerOnParameter, 0);
    BusTransferFlag = false;
    return true;
}

// Reuses the cached base of the address without reading it again; otherwise builds it as the
// active base.
bool Main::LoadActiveBase(int address) {
    if (cachedBases_[address] != nullptr) {
        activeBase_ = cachedBases_[address];
        return true;
    }
    return BuildBase(address, true) != nullptr;
}

// Gives the base of any address without making it active; out-of-range addresses and types without
// a description file give null.
std::shared_ptr<ParaBase> Main::ProvideParaBase(int address) {
    if (address < 0 || address >= kBusDeviceSlots) return nullptr;
    if (cachedBases_[address] != nullptr) return cachedBases_[address];
    const BusDeviceRecord* record = RecordAt(address);
    if (record == nullptr || !TypeDescriptionExists(record->typeNumber)) return nullptr;
    BusTransferGuard transfer;
    // Its arrays are read by the subindices of its own family; the active
    // device's count again afterwards.
    SetCanBlockOffsetForFamily(DeviceKindFromTypeNumber(record->typeNumber));
    std::shared_ptr<ParaBase> base = BuildBase(address, false);
    // Sets the offset back to the active device's family, since BuildBase ran with this device's.
    SetCanBlockOffsetFlag();
    return base;
}

// The base goes into the cache (and into activeBase_) before any question, so the checks after
// them can see whether it is still there. Example file name: type 1234, version 2.5 gives
// "..\FIRMDATA\1234_002.50D". A compatible cache file is used; any read result not handled below
// leaves fromDevice true and reads the device.
std::shared_ptr<ParaBase> Main::BuildBase(int address, bool asActive) {
    const BusDeviceRecord* record = RecordAt(address);
    if (record == nullptr) return nullptr;
    auto base = std::make_shared<parameterbase>(activeBus_, address);
    cachedBases_[address] = base;
    if (asActive) activeBase_ = base;
    const std::string cachePath = platform::Format(
        "%s\\%u_%06.2fD", kCacheDir, static_cast<unsigned>(record->typeNumber), static_cast<double>(record->version));
    base->InitFile(cachePath.c_str());
    bool fromDevice = true;
    const int result = base->ReadFileBase();
    if (result == kParaOk) {
        if (base->IsFileBaseCompatible()) {
            fromDevice = false;
        } else if (GetUserLevel() >= kKeepCacheLevel && !ShowQuestionMessage(kIncompatibleCacheQuestion)) {
            Log("SetActiveDevice: Incompatible base cache (differences in CSXOR, CSADD) ignored in userlevel 6");
            fromDevice = false;
        }
    } else if (result == kParaNoDescriptionFile) {
        // The error box's answer decides whether the device is read.
        fromDevice = ShowErrorMessage(kCacheWithoutDescriptionError);
    }
    if (fromDevice && !ReadBaseFromDevice(*base, cachePath)) {
        // The slot and activeBase_ are cleared only if they still hold this base, since events
        // during the reading may have put another one there.
        if (cachedBases_[address] == base) cachedBases_[address].reset();
        if (asActive && activeBase_ == base) activeBase_ = nullptr;
        return nullptr;
    }
    // The questions and the reading let events run: a device uncoupled
    // meanwhile has dropped its base.
    const bool kept = asActive ? activeBase_ == base : cachedBases_[address] == base;
    if (!kept) {
        if (cachedBases_[address] == base) cachedBases_[address].reset();
        return nullptr;
    }
    return base;
}

// Each read attempt shows the activity only for its own duration; after a failure the user may try
// again or give up, which returns false. The cache file is then written with its own retry; giving
// that up still returns true.
bool Main::ReadBaseFromDevice(ParaBase& base, const std::string& cachePath) {
    for (;;) {
        int result = kParaOk;
        {
            ActivMessage activity(kReadBaseActivity);
            result = base.ReadBusBase();
        }
        if (result == kParaOk) break;
        if (!AskWarningMessageFor(kParaBaseErrorMessage, &base, kReadBaseAgainQuestion)) return false;
        // Lets pending events run once before the next attempt.
        ProcessPendingEventsOnce();
    }
    for (;;) {
        // The file is set up again before each write attempt.
        base.InitFile(cachePath.c_str());
        if (base.WriteFileBase() == kParaOk) break;
        // Without a cache file the base is still good to work with.
        if (!AskWarningMessageFor(kParaBaseErrorMessage, &base, kWriteCacheAgainQuestion)) break;
        ProcessPendingEventsOnce();
    }
    return true;
}

// The reads run one after another and stop at the first failure, which shows a single error. The
// UDSAC value is read only when the base has a parameter of that name, and the serial number only
// when the parameter's name contains "S_NR".
bool Main::ReadSignature() {
    ParaBase& base = *activeBase_;
    bool ok = true;
    if (HasParameterNamed(base, kUdsacParameter, kUdsacName)) {
        ok = base.ReadValueU16(kUdsacParameter, &udsacValue_) == kParaOk;
    }
    ok = ok && base.ReadValueFloat(kFirmwareVersionParameter, &firmwareVersion_) == kParaOk;
    ok = ok && base.ReadValueU16(kDeviceCodeParameter, &firmwareRevision_) == kParaOk;
    if (ok && PresentParameterName(base, kSerialNumberParameter).find(kSerialNumberNamePart) != std::string::npos) {
        ok = base.ReadValueString(kSerialNumberParameter, serialNumber_) == kParaOk;
    }
    if (!ok) ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
    return ok;
}

// Installed as the serial bus's identity check in OpenTarnBus. Any address other than the active
// one, or no active base or serial bus, counts as the same device; a failed read gives kUnknown.
IdentityVerdict Main::IdentityBehind(int address) {
    if (address != activeAddress_ || activeBase_ == nullptr || serialBus_ == nullptr) return IdentityVerdict::kSame;
    // Read through the bus itself: the base may be in the middle of the
    // access that brought the line back.
    int32_t versionBits = 0;
    int32_t code = 0;
    if (!serialBus_->ReadParameterValue(kFirmwareVersionParameter, versionBits, address) ||
        !serialBus_->ReadParameterValue(kDeviceCodeParameter, code, address)) {
        return IdentityVerdict::kUnknown;
    }
    float version = 0.0f;
    // The version comes over the bus as raw 32-bit integer bits and is copied into a float bit for
    // bit.
    std::memcpy(&version, &versionBits, sizeof version);
    // Version and device code are compared exactly; either one different means another device.
    if (version != firmwareVersion_ || static_cast<uint16_t>(code) != firmwareRevision_) return IdentityVerdict::kOther;
    // The serial number is compared only when the active base names that parameter with "S_NR",
    // the same rule as in ReadSignature.
    if (PresentParameterName(*activeBase_, kSerialNumberParameter).find(kSerialNumberNamePart) != std::string::npos) {
        dstring serialNumber;
        if (!serialBus_->ReadParameterText(kSerialNumberParameter, serialNumber, address)) {
            return IdentityVerdict::kUnknown;
        }
        if (serialNumber.View() != serialNumber_.View()) return IdentityVerdict::kOther;
    }
    return IdentityVerdict::kSame;
}

bool Main::HasPowerOnFlag() const {
    return activeBase_ != nullptr && HasParameterNamed(*activeBase_, kPowerOnParameter, kPowerOnName);
}

// The previous context is retired even when no new one can be made, so without an active base the
// setup context is left retired.
void Main::CreateSetupContext() {
    RetireSetupContext(setupContext_);
    if (activeBase_ == nullptr) return;
    setupContext_ = CreateSetupContextForFamily(GetActiveDeviceFamily(), GetMainWindow(), *activeBase_, true);
}

// Gives 0 for families outside 3 to 7 and, after showing the error, when the read fails.
uint16_t Main::ReadRunMode() {
    if (!IsDeviceFamily(GetActiveDeviceFamily())) return 0;
    uint16_t mode = 0;
    if (activeBase_->ReadValueU16(kRunModeReadParameter, &mode) != kParaOk) {
        ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
        return 0;
    }
    return mode;
}

// Reads every value of the run-mode parameter from the bus, then returns the dispatched text of
// value 0; outside families 3 to 7 or on a failed read the text is empty.
std::string Main::ReadActiveDeviceInfoText() {
    if (!IsDeviceFamily(GetActiveDeviceFamily())) return {};
    if (activeBase_->ReadBusParameter(kRunModeReadParameter, 0, activeBase_->GetValueCount(kRunModeReadParameter)) !=
        kParaOk) {
        ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
        return {};
    }
    return activeBase_->GetDispatchedValueText(kRunModeReadParameter, 0);
}

// Returns 1 when the device is taken as unchanged or the check cannot tell, and
// GetDeviceSignatureFalseValue otherwise. A pending uncoupling uncouples every device first and
// also returns 1.
uint8_t Main::DeviceSignatureCheck() {
    if (UncouplingPending) {
        UncoupleAllDevices();
        return 1;
    }
    if (activeBase_ == nullptr) return 1;
    const uint8_t changed = GetDeviceSignatureFalseValue();
    // A line that came back with another device behind the active address:
    // the bus refuses that address until the devices are found again. (A
    // device changed behind another address is that address's, see
    // FindChangedDevicesAgain.)
    const auto changedBehindAddress = [this] {
        const BusDeviceRecord* record = activeBus_ != nullptr ? activeBus_->GetDevice(activeAddress_) : nullptr;
        if (record == nullptr || record->behind != DeviceBehindAddress::kChanged) return false;
        Log("CheckDeviceSignature: Another device behind the active address");
        return true;
    };
    if (changedBehindAddress()) return changed;
    float version = 0.0f;
    uint16_t revision = 0;
    if (activeBase_->ReadValueFloat(kFirmwareVersionParameter, &version) != kParaOk ||
        activeBase_->ReadValueU16(kDeviceCodeParameter, &revision) != kParaOk) {
        // Checked again after a failed read, since that read may be the one that marked the
        // address as changed.
        if (changedBehindAddress()) return changed;
        ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
        return 1;
    }
    if (version != firmwareVersion_ || revision != firmwareRevision_) {
        Log("CheckDeviceSignature: Different revision detected");
        return changed;
    }
    // A set power-on flag is cleared first. After IgnoreNextRunModeChange a changed run mode is
    // adopted and the waiting ends; each further power-on report with an unchanged mode counts
    // ignoreCountdown_ down, and at 0 the waiting ends as well.
    if (HasPowerOnFlag()) {
        uint8_t powerOn = 0;
        if (activeBase_->ReadValueU8(kPowerOnParameter, &powerOn) != kParaOk) {
            ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
            return 1;
        }
        if (powerOn != 0) {
            if (activeBase_->WriteValueU8(kPowerOnParameter, 0) != kParaOk) {
                ShowActiveDeviceError(kParaBaseErrorMessage, nullptr);
                return 1;
            }
            if (ignoreRunMode_) {
                const uint16_t mode = ReadRunMode();
                if (mode == storedRunMode_) {
                    if (--ignoreCountdown_ <= 0) {
                        Log("DeviceSignatureCheck: Timeout for awaited runmode change");
                        ignoreCountdown_ = 0;
                        ignoreRunMode_ = false;
                        storedRunMode_ = mode;
                        UpdateMainTitle();
                    }
                } else {
                    Log("DeviceSignatureCheck: Runmode change detected and ignored");
                    ignoreRunMode_ = false;
                    storedRunMode_ = mode;
                    UpdateMainTitle();
                }
            } else if (!BusTransferFlag) {
                Log("DeviceSignatureCheck: PWRON message from Device");
                return changed;
            } else {
                Log("DeviceSignatureCheck: PWRON message from Device ignored");
            }
        }
    }
    // When an awaited change was adopted above, storedRunMode_ already equals the mode read here,
    // so that path returns 1.
    if (ReadRunMode() == storedRunMode_) return 1;
    Log("DeviceSignatureCheck: Runmode change detected");
    return changed;
}

// Lets up to kIgnoreRunModeReports power-on reports pass before the run mode is expected to
// change.
void Main::IgnoreNextRunModeChange() {
    Log("IgnoreNextRunModeChange adjusted");
    ignoreCountdown_ = kIgnoreRunModeReports;
    ignoreRunMode_ = true;
}

// Families 3 and 4 use subindex offset 0; any other family, for example 5, uses 1.
void SetCanBlockOffsetForFamily(int family) { CanArraySubindexOffset = family == 3 || family == 4 ? 0 : 1; }

// With no application object the family is 0, which gives offset 1.
void SetCanBlockOffsetFlag() {
    Main* main = GetMain();
    SetCanBlockOffsetForFamily(main != nullptr ? main->GetActiveDeviceFamily() : 0);
}
