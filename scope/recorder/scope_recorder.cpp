// The engine's device protocol: attaching, the control parameter, trigger,
// channels, variables and the times of a recording.
#include "scope/recorder/scope_recorder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_surroundings.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "scope/recorder/scope_parameters.h"
#include "scope/varlist/scope_variable_list.h"
#include "toolkit/base/gw_path.h"

namespace {

// Parameter 65 by mode index: both edges, falling edge, rising edge,
// automatic, recorder off.
constexpr int16_t kTriggerModeValues[kScopeTriggerModeCount] = {4, 3, 2, 1, -1};

// Converts the stored base time, which is in seconds, into the milliseconds that the time base
// getters and SetTimeBase use.
constexpr double kMsPerSecond = 1000.0;
// Converts a millisecond interval back to seconds before it is divided by the base time.
constexpr double kSecondsPerMs = 0.001;
// SetTimeBase clamps the rounded interval count to this and writes one less, so parameter 60 never
// receives more than 65534.
constexpr double kLargestDivider = 65535.0;
// Rounding of the divider: a fraction of more than this goes down.
constexpr double kRoundDownAbove = 0.5;
// Sample count of a recording without an active channel when parameter 62
// has no minimum.
constexpr double kFallbackSampleCount = 32.0;
// A recording shorter than one interval becomes this many intervals.
constexpr double kShortestRecordIntervals = 100.0;

// Units of a variable of unit "variable", by control type (parameter 300).
constexpr const char* kRecorderControlTypeUnits[] = {"Hz", "Nm", "1/min", "incr"};
// Returned when there is no base or the control type has no entry in the unit table.
constexpr char kNoUnit[] = "none";
// Device class whose variables of unit "variable" are always in Hz.
constexpr int kFrequencyDeviceClass = 3;

// Valid channel numbers run from 0 to kScopeChannelCount - 1; every channel accessor checks this
// before it touches a parameter.
bool IsChannel(int channel) { return channel >= 0 && channel < kScopeChannelCount; }
// Each channel uses two consecutive parameters. For example, channel 3 is configured by parameter
// 26 and records the variable index held in parameter 27.
int ConfigParameter(int channel) { return kScopeFirstConfigParameter + 2 * channel; }
int VariableParameter(int channel) { return kScopeFirstVariableParameter + 2 * channel; }

// Shows the message for the parameter base that the services hooks report as active, not for this
// recorder's base. The box is owned by the window the recorder was made for.
void ShowActiveDeviceError(int number, const WindowSurroundings& surroundings) {
    ServicesHooks* hooks = GetServicesHooks();
    // When no services hooks are installed, the message is shown without a parameter base.
    ShowDeviceError(number, hooks != nullptr ? hooks->ActiveParaBase() : nullptr, surroundings.Owner());
}

}  // namespace

// Maps a window mode index to its parameter 65 value. For example, index 3 (automatic) gives 1. An
// index outside the table leaves *value untouched.
bool ScopeTriggerModeValue(int index, int16_t* value) {
    if (index < 0 || index >= kScopeTriggerModeCount) return false;
    *value = kTriggerModeValues[index];
    return true;
}

// Linear search of the same table. For example, 2 (rising edge) gives index 2; any unknown device
// value falls back to index 0, both edges.
int ScopeTriggerModeIndex(int16_t value) {
    for (int i = 0; i < kScopeTriggerModeCount; ++i)
        if (kTriggerModeValues[i] == value) return i;
    return 0;
}

// --- construction ---

ScopeRecorder::ScopeRecorder(DeviceGate device, const char* setupFile)
    : gate_(std::move(device)), surroundings_(gate_.Window()) {
    // When attaching fails, the engine is marked invalid and no setup file is saved, so the
    // destructor has nothing to restore.
    if (!Attach()) {
        valid_ = false;
        return;
    }
    // With a null or empty name, the settings are neither saved now nor written back at the end.
    if (setupFile == nullptr || setupFile[0] == '\0') return;
    setupFile_.AssignText(setupFile);
    // If saving fails, the name is dropped so that the destructor does not restore the device from
    // that file.
    if (!WriteSetupFile(setupFile)) setupFile_.Clear();
}

// The restore runs only when a base was attached and a setup file was saved at construction.
ScopeRecorder::~ScopeRecorder() {
    // The settings found at construction go back into the device.
    if (base_ != nullptr && setupFile_.Length() > 0) ReadSetupFile(setupFile_.Text());
}

// Both files share the default directory and name and differ only in extension. The drive is left
// empty.
void ScopeRecorder::SetDefaultExportPaths() {
    const GwString header = GwMakepath("", kScopeExportDir, kScopeExportName, kScopeHeaderExtension);
    const GwString value = GwMakepath("", kScopeExportDir, kScopeExportName, kScopeValueExtension);
    base_->SetScopeExportPaths(header.c_str(), value.c_str());
}

// The error flag and the attached flag are reset even when the gate has no base. In that case the
// list stays null and the call answers false.
bool ScopeRecorder::Attach() {
    base_ = gate_.Held();
    error_ = false;
    attached_ = true;
    list_ = nullptr;
    if (base_ == nullptr) return false;
    SetDefaultExportPaths();
    // The variable list is taken from the base even when loading it failed, so list_ may still
    // point at an earlier list.
    const bool loaded = Checked([&] { return base_->LoadScopeVariableList(); });
    list_ = base_->GetScopeVariables();
    return loaded;
}

// The access runs only inside the gate. When the gate refuses it, the answer is false with no box
// and no error flag; otherwise the returned code goes through CheckResult.
bool ScopeRecorder::Checked(const std::function<int()>& access) {
    // Once the caller's world changed nothing more reaches a drive.
    int code = 0;
    if (!gate_.Pass([&](ParaBase&) { code = access(); })) return false;
    return CheckResult(code);
}

// Non-zero codes are reported only while the world is unchanged. In that case main error 5 is
// shown over the main window and the error flag stays set until ClearError is called.
bool ScopeRecorder::CheckResult(int code) {
    if (code == 0) return true;
    // A failure after the caller's world changed (the drive uncoupled or no
    // longer the active one) is no longer the user's concern: no box.
    if (!Live()) return false;
    ShowDeviceError(kScopeDeviceErrorMessage, base_.get(), surroundings_.GetMainWindow());
    error_ = true;
    return false;
}

// --- reads with the stored value as fall-back ---

uint8_t ScopeRecorder::ReadU8(int number) {
    // The read helpers start at zero and, when the device read fails or is refused by the gate,
    // fall back to the value stored in the base, so callers always get a number.
    uint8_t v = 0;
    if (!Checked([&] { return base_->ReadValueU8(number, &v); })) base_->GetValueU8(number, &v);
    return v;
}

uint16_t ScopeRecorder::ReadU16(int number) {
    uint16_t v = 0;
    if (!Checked([&] { return base_->ReadValueU16(number, &v); })) base_->GetValueU16(number, &v);
    return v;
}

int16_t ScopeRecorder::ReadS16(int number) {
    int16_t v = 0;
    if (!Checked([&] { return base_->ReadValueS16(number, &v); })) base_->GetValueS16(number, &v);
    return v;
}

float ScopeRecorder::ReadFloat(int number) {
    float v = 0.0f;
    if (!Checked([&] { return base_->ReadValueFloat(number, &v); })) base_->GetValueFloat(number, &v);
    return v;
}

// The configuration is zeroed first, so a caller sees 0 after any failure. An invalid channel
// answers false without any access.
bool ScopeRecorder::ReadConfig(int channel, uint16_t* config) {
    *config = 0;
    return IsChannel(channel) && Checked([&] { return base_->ReadValueU16(ConfigParameter(channel), config); });
}

// --- the control parameter ---

bool ScopeRecorder::Start() {
    // Writes 1 to parameter 68. Stop below writes 0.
    return base_ != nullptr && Checked([&] { return base_->WriteValueU16(kScopeControlParameter, kScopeStart); });
}

bool ScopeRecorder::Stop() {
    return base_ != nullptr && Checked([&] { return base_->WriteValueU16(kScopeControlParameter, kScopeStop); });
}

// Running and stopped both answer false when the control parameter cannot be read, so IsStopped is
// not the same as !IsRunning.
bool ScopeRecorder::IsRunning() {
    uint16_t state = 0;
    return base_ != nullptr && Checked([&] { return base_->ReadValueU16(kScopeControlParameter, &state); }) &&
           (state & kScopeRunningBit) != 0;
}

bool ScopeRecorder::IsStopped() {
    uint16_t state = 0;
    return base_ != nullptr && Checked([&] { return base_->ReadValueU16(kScopeControlParameter, &state); }) &&
           (state & kScopeRunningBit) == 0;
}

bool ScopeRecorder::IsTriggered() {
    uint16_t state = 0;
    return base_ != nullptr && Checked([&] { return base_->ReadValueU16(kScopeControlParameter, &state); }) &&
           (state & kScopeTriggeredBit) != 0;
}

// --- trigger ---

bool ScopeRecorder::SetTriggerChannel(int channel) {
    // The range check guarantees the channel fits in the 8-bit value written.
    return base_ != nullptr && IsChannel(channel) &&
           Checked([&] { return base_->WriteValueU8(kScopeTriggerChannelParameter, static_cast<uint8_t>(channel)); });
}

// Falls back to the stored value when the read fails, and gives 0 without a base.
int ScopeRecorder::GetTriggerChannel() { return base_ != nullptr ? ReadU8(kScopeTriggerChannelParameter) : 0; }

// An index outside the mode table answers false without writing anything.
bool ScopeRecorder::SetTriggerMode(int index) {
    int16_t value = 0;
    return base_ != nullptr && ScopeTriggerModeValue(index, &value) &&
           Checked([&] { return base_->WriteValueS16(kScopeTriggerModeParameter, value); });
}

int ScopeRecorder::GetTriggerMode() {
    return base_ != nullptr ? ScopeTriggerModeIndex(ReadS16(kScopeTriggerModeParameter)) : 0;
}

bool ScopeRecorder::SetPreTrigger(double percent) {
    return base_ != nullptr &&
           Checked([&] { return base_->WriteValueFloat(kScopePreTriggerParameter, static_cast<float>(percent)); });
}

double ScopeRecorder::GetPreTrigger() { return base_ != nullptr ? ReadFloat(kScopePreTriggerParameter) : 0.0; }

// The width kind comes from the channel's 32-bit flag and the index from its variable parameter,
// and both are needed to find the entry. The factor is written only when a variable is found.
const ScopeVariable* ScopeRecorder::SelectChannelVariable(int channel, double* factor) {
    if (base_ == nullptr || list_ == nullptr || !IsChannel(channel)) return nullptr;
    const uint16_t config = ReadU16(ConfigParameter(channel));
    const uint16_t index = ReadU16(VariableParameter(channel));
    if (!list_->SelectByKindIndex(index, ScopeKindOfConfig(config))) return nullptr;
    *factor = list_->GetCurrentFactor();
    return list_->Current();
}

// Divides the level by the variable's factor and converts it to fixed point with the variable's
// fraction bits. For example, with factor 2 a level of 10 becomes 5 before conversion.
bool ScopeRecorder::SetTriggerLevel(double level) {
    if (base_ == nullptr) return false;
    double factor = 0.0;
    const ScopeVariable* variable = SelectChannelVariable(GetTriggerChannel(), &factor);
    if (variable == nullptr) {
        ShowActiveDeviceError(kScopeVariableMissingMessage, surroundings_);
        return false;
    }
    const auto x = static_cast<float>(level / factor);
    // A 32-bit variable keeps only the upper 16 bits of its 32-bit fixed-point value, because
    // parameter 64 holds 16 bits; ScopeRawToValue reverses this.
    const int16_t raw =
        variable->width_kind == kScopeKind32
            ? static_cast<int16_t>(static_cast<uint32_t>(FloatToFixedPoint32(x, variable->fraction_bits)) >> 16)
            : FloatToFixedPoint16(x, variable->fraction_bits);
    return Checked([&] { return base_->WriteValueS16(kScopeTriggerLevelParameter, raw); });
}

// Parameter 64 is read as a float and truncated to the 16-bit raw value. Without a variable on the
// trigger channel the answer is 0 and the integer width keeps its earlier value.
double ScopeRecorder::GetTriggerLevel() {
    if (base_ == nullptr) return 0.0;
    const float level = ReadFloat(kScopeTriggerLevelParameter);
    double factor = 0.0;
    const ScopeVariable* variable = SelectChannelVariable(GetTriggerChannel(), &factor);
    if (variable == nullptr) return 0.0;
    // The widest level the field must show is that of the most negative raw
    // value of the variable.
    const double lowest = variable->width_kind == kScopeKind32
                              ? FixedPoint32ToDouble(std::numeric_limits<int32_t>::min(), variable->fraction_bits)
                              : FixedPoint16ToDouble(std::numeric_limits<int16_t>::min(), variable->fraction_bits);
    const std::string widest = platform::Format("%f", factor * lowest);
    // The width is the number of characters before the decimal separator, plus one. For example,
    // "-327.680000" gives 4 + 1 = 5. If no separator is found, the whole string length is used.
    levelIntegerWidth_ = static_cast<int>(std::min(widest.find_first_of(".,"), widest.size())) + 1;
    return ScopeRawToValue(*variable, factor, static_cast<int16_t>(level));
}

// --- channels ---

bool ScopeRecorder::SetChannelActive(int channel, bool on) {
    // Read-modify-write of the configuration word, so the 32-bit flag and the other bits keep
    // their values.
    uint16_t config = 0;
    if (base_ == nullptr || !ReadConfig(channel, &config)) return false;
    config =
        on ? static_cast<uint16_t>(config | kScopeChannelActive) : static_cast<uint16_t>(config & ~kScopeChannelActive);
    return Checked([&] { return base_->WriteValueU16(ConfigParameter(channel), config); });
}

// Uses the stored configuration when the device read fails.
bool ScopeRecorder::IsChannelActive(int channel) {
    return base_ != nullptr && IsChannel(channel) && (ReadU16(ConfigParameter(channel)) & kScopeChannelActive) != 0;
}

// An unknown name, or no list, shows main message 12 before any device access.
bool ScopeRecorder::SetChannelVariable(int channel, const char* name) {
    if (base_ == nullptr) return false;
    if (list_ == nullptr || name == nullptr || !list_->SelectByName(name)) {
        ShowErrorMessage(kScopeVariableMissingMessage);
        return false;
    }
    const ScopeVariable variable = *list_->Current();
    return AssignChannelVariable(channel, variable.width_kind, variable.index_within_kind);
}

// Sets or clears the 32-bit flag and then writes the index. For example, kind 2, index 5 on
// channel 1 sets 0x40 in parameter 22 and writes 5 to parameter 23. The index is written only
// after the flag write succeeds.
bool ScopeRecorder::AssignChannelVariable(int channel, int kind, int index) {
    uint16_t config = 0;
    if (base_ == nullptr || !ReadConfig(channel, &config)) return false;
    config = kind == kScopeKind32 ? static_cast<uint16_t>(config | kScopeChannel32Bit)
                                  : static_cast<uint16_t>(config & ~kScopeChannel32Bit);
    return Checked([&] { return base_->WriteValueU16(ConfigParameter(channel), config); }) &&
           Checked([&] { return base_->WriteValueU16(VariableParameter(channel), static_cast<uint16_t>(index)); });
}

// Main message 12 is shown when the channel's kind and index match no entry in the list.
std::string ScopeRecorder::GetChannelVariableName(int channel) {
    double factor = 0.0;
    const ScopeVariable* variable = SelectChannelVariable(channel, &factor);
    if (variable == nullptr) {
        ShowErrorMessage(kScopeVariableMissingMessage);
        return {};
    }
    return variable->name;
}

// A unit spelled "variable" is replaced by the control type's unit; any other unit is returned as
// it stands.
std::string ScopeRecorder::UnitOf(const ScopeVariable& variable) {
    if (variable.unit == kScopeVariableUnit) return GetControlTypeUnit();
    return variable.unit;  // "none" is kept empty by the list
}

std::string ScopeRecorder::GetChannelUnit(int channel) {
    double factor = 0.0;
    const ScopeVariable* variable = SelectChannelVariable(channel, &factor);
    return variable != nullptr ? UnitOf(*variable) : std::string();
}

std::string ScopeRecorder::GetTriggerUnit() { return GetChannelUnit(GetTriggerChannel()); }

// The device class is taken from the stored device code, not read from the device. Class 3 always
// gives "Hz"; otherwise control types 0 to 3 give "Hz", "Nm", "1/min" or "incr".
const char* ScopeRecorder::GetControlTypeUnit() {
    if (base_ == nullptr) return kNoUnit;
    double code = 0.0;
    base_->GetValueDouble(kDeviceCodeParameter, &code);
    if (static_cast<int>(code) / kDeviceClassDivisor == kFrequencyDeviceClass) return kRecorderControlTypeUnits[0];
    const uint8_t type = ReadU8(kScopeControlTypeParameter);
    // Any other control type value gives "none".
    return type < std::size(kRecorderControlTypeUnits) ? kRecorderControlTypeUnits[type] : kNoUnit;
}

// The variable is looked up by name rather than from the channel's configuration, and channel c's
// raw value is read from parameter 70 + c.
double ScopeRecorder::GetChannelValue(int channel, const char* name) {
    if (base_ == nullptr || !IsChannel(channel)) return 0.0;
    if (list_ == nullptr || name == nullptr || !list_->SelectByName(name)) {
        ShowErrorMessage(kScopeVariableMissingMessage);
        return 0.0;
    }
    const ScopeVariable variable = *list_->Current();
    const double factor = list_->GetCurrentFactor();
    return ScopeRawToValue(variable, factor, ReadS16(kScopeFirstActualParameter + channel));
}

// For example, active channels 0 (16-bit) and 2 (32-bit) give 2 + 4 = 6. A single unreadable
// configuration makes the whole answer 0.
int ScopeRecorder::GetBytesPerRow() {
    if (base_ == nullptr) return 0;
    int bytes = 0;
    for (int channel = 0; channel < kScopeChannelCount; ++channel) {
        uint16_t config = 0;
        if (!ReadConfig(channel, &config)) return 0;
        if (config & kScopeChannelActive) bytes += ScopeBytesOfKind(ScopeKindOfConfig(config));
    }
    return bytes;
}

// --- times ---

double ScopeRecorder::BaseTime() { return ReadFloat(kScopeBaseTimeParameter); }

// Uses the limits stored in the base for parameter 60, without a device read.
double ScopeRecorder::Limit60(bool maximum) {
    double limit = 0.0;
    if (maximum)
        base_->GetMaximumAsDouble(kScopeDividerParameter, &limit);
    else
        base_->GetMinimumAsDouble(kScopeDividerParameter, &limit);
    return limit;
}

// For example, divider 9 with a base time of 0.0001 s gives 10 × 0.0001 × 1000 = 1 ms.
double ScopeRecorder::GetTimeBase() {
    if (base_ == nullptr) return 0.0;
    const double divider = ReadU16(kScopeDividerParameter);
    return (divider + 1) * BaseTime() * kMsPerSecond;
}

double ScopeRecorder::GetMinTimeBase() {
    return base_ != nullptr ? (Limit60(false) + 1) * BaseTime() * kMsPerSecond : 0.0;
}

double ScopeRecorder::GetMaxTimeBase() {
    return base_ != nullptr ? (Limit60(true) + 1) * BaseTime() * kMsPerSecond : 0.0;
}

double ScopeRecorder::MinIntervalSeconds() { return GetMinTimeBase() * kSecondsPerMs; }

// A recording with no active channel is counted as 2 bytes per row. For example, a length of 1000
// bytes at 6 bytes per row gives 166 rows; with divider 9 and base 0.0001 s that is 10 × 166 ×
// 0.0001 = 0.166 s.
double ScopeRecorder::RecordTimeFor(double divider, double length) {
    int bytesPerRow = GetBytesPerRow();
    if (bytesPerRow == 0) bytesPerRow = kScopeBytes16;
    const double rows = std::floor(length / bytesPerRow);
    return (divider + 1) * rows * BaseTime();
}

double ScopeRecorder::GetRecordTime() {
    if (base_ == nullptr) return 0.0;
    const double divider = ReadU16(kScopeDividerParameter);
    return RecordTimeFor(divider, ReadU16(kScopeLengthParameter));
}

double ScopeRecorder::GetMinRecordTime() {
    return base_ != nullptr ? RecordTimeFor(Limit60(false), ReadU16(kScopeLengthParameter)) : 0.0;
}

double ScopeRecorder::GetMaxRecordTime() {
    return base_ != nullptr ? RecordTimeFor(Limit60(true), ReadU16(kScopeLengthParameter)) : 0.0;
}

// Asks the base whether parameter 62 may be written at the setter level.
bool ScopeRecorder::IsSampleCountWritable() {
    return base_ != nullptr && base_->IsWriteAllowed(kScopeLengthParameter, kSetterWriteLevel);
}

// The fractional part of the sample count is dropped before the write.
bool ScopeRecorder::WriteSampleCount(double n) {
    return Checked([&] { return base_->WriteValueDouble(kScopeLengthParameter, std::trunc(n)); });
}

// A request of 0 ms first resets a writable length to its default.
bool ScopeRecorder::SetTimeBase(double ms) {
    if (base_ == nullptr) return false;
    if (ms == 0 && IsSampleCountWritable()) {
        double length = 0.0;
        base_->GetDefaultAsDouble(kScopeLengthParameter, &length);
        if (!WriteSampleCount(length)) return false;
    }
    const double baseTime = BaseTime();
    const double x = std::min(ms, GetMaxTimeBase());
    // For example, 0.25 ms with a base of 0.0001 s gives f = 2.5. ceil gives 3, and 0.5 is not
    // more than kRoundDownAbove, so 3 is kept and 2 is written (0.3 ms). With f = 2.4, ceil
    // overshoots by 0.6, so the result is 2.
    const double f = x * kSecondsPerMs / baseTime;
    double g = std::ceil(f);
    if (g - f > kRoundDownAbove) g = std::floor(f);
    // A broken base time (0, NaN) or a negative interval gives the shortest.
    if (!(g >= 1)) g = 1;
    g = std::min(g, kLargestDivider);
    return Checked([&] { return base_->WriteValueU16(kScopeDividerParameter, static_cast<uint16_t>(g - 1)); });
}

// When the length cannot be written, only the divider changes. When it can be written and the
// recorder is idle, the length is reset to its default first.
bool ScopeRecorder::SetRecordTime(double seconds) {
    if (base_ == nullptr) return false;
    double t = seconds;
    const bool writable = IsSampleCountWritable();
    double n = 0.0;
    base_->GetDefaultAsDouble(kScopeLengthParameter, &n);
    if (!writable) {
        n = ReadU16(kScopeLengthParameter);
    } else if (!IsRunning()) {
        if (!WriteSampleCount(n)) return false;
    }

    const double shortest = MinIntervalSeconds();
    const int bytesPerRow = GetBytesPerRow();
    // A request of 0 means one full buffer at the shortest interval. Anything below one interval
    // becomes 100 intervals.
    if (t == 0) t = shortest * std::floor(n / (bytesPerRow == 0 ? 1 : bytesPerRow));
    if (t < shortest) t = kShortestRecordIntervals * shortest;
    // With no active channel this asks for 0 ms, which SetTimeBase turns into the shortest
    // divider.
    if (!writable) return SetTimeBase(t * bytesPerRow / n * kMsPerSecond);

    // A time beyond reach raises the length to its maximum once. If the time is still too long, it
    // is cut to the longest reachable time.
    if (t > GetMaxRecordTime()) {
        double largest = 0.0;
        base_->GetMaximumAsDouble(kScopeLengthParameter, &largest);
        while (t > GetMaxRecordTime()) {
            if (n < largest) {
                if (!WriteSampleCount(largest)) return false;
                n = largest;
            } else {
                t = GetMaxRecordTime();
                break;
            }
        }
    } else if (t < GetMinRecordTime()) {
        // A time that is too short shrinks the length to the bytes needed for t at the shortest
        // interval. With no active channel, parameter 62's minimum is used instead, or 32 when
        // that minimum is 0.
        double count = 0.0;
        if (bytesPerRow == 0) {
            base_->GetMinimumAsDouble(kScopeLengthParameter, &count);
            if (count == 0) count = kFallbackSampleCount;
        } else {
            count = bytesPerRow * t / shortest;
        }
        if (!WriteSampleCount(count)) return false;
    }
    // The length is read back after any writes above, and the divider is set so the buffer spans
    // t. For example, 0.5 s with 1000 bytes at 4 bytes per row gives a 2 ms interval for 250 rows.
    n = ReadU16(kScopeLengthParameter);
    return SetTimeBase(t / n * bytesPerRow * kMsPerSecond);
}

// --- the variable list ---

const char* ScopeRecorder::NextVisibleVariable() {
    if (list_ != nullptr) {
        const auto& entries = list_->Entries();
        while (listCursor_ < entries.size()) {
            const ScopeVariable& variable = entries[listCursor_++];
            if (variable.level <= GetUserLevel()) return variable.name.c_str();
        }
    }
    listCursor_ = 0;
    return nullptr;
}

// --- reading and exporting ---

bool ScopeRecorder::ReadAndExport() {
    if (base_ == nullptr) return false;
    // The export paths are reset every time because ExportTo may have replaced them.
    SetDefaultExportPaths();
    // A buffer that cannot be read is said by the read itself.
    int read = -1;
    // A failed read answers false without a box or the error flag, whether the gate refused it or
    // the read returned non-zero.
    if (!gate_.Pass([&](ParaBase& base) { read = base.ReadScopeBuffer(); }) || read != 0) return false;
    return Checked([&] { return base_->ExportScopeData(); });
}

// For example, "C:\data\run1.csv" gives "C:\data\run1.SDC" and "C:\data\run1.DAT". The paths stay
// set until the next ReadAndExport resets them.
bool ScopeRecorder::ExportTo(const char* path) {
    if (base_ == nullptr || path == nullptr) return false;
    GwString drive, dir, name;
    GwSplitpath(path, &drive, &dir, &name, nullptr);
    const GwString header = GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), kScopeHeaderExtension);
    const GwString value = GwMakepath(drive.c_str(), dir.c_str(), name.c_str(), kScopeValueExtension);
    base_->SetScopeExportPaths(header.c_str(), value.c_str());
    return Checked([&] { return base_->ExportScopeData(); });
}
