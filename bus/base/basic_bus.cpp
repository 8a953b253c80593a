/*
 * Implements the bookkeeping shared by all buses and the device table of DataBus. A failed request
 * goes through Finish into SetError, which keeps the code and counts it in the category that the
 * bus's ErrorCategoryOf returns, while every request moves the process-wide counters. GetErrorText
 * turns the kept code into a message key under the bus name. Each bus must call
 * SetErrorBookkeeping before its first request; until then no category is counted and success
 * clears the last error. A reset hook empties the shared counters, the shared text and the silence
 * observer.
 */
#include "bus/base/basic_bus.h"

#include "app/services/message_text.h"
#include "bus/base/device_kind.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"

// One set for every bus, so ClearStatistics on any bus zeroes the counts of all of them.
BusRequestCounterSet BusRequestCounters;

namespace {

// The last error text of any bus; every call of GetErrorText overwrites it,
// and a pointer once handed out stays valid.
char g_errorText[kBusErrorTextSize];

// Set by SetDeviceSilenceObserver; while it is null, NoteSilence does nothing.
DeviceSilenceObserver g_silenceObserver = nullptr;

// Runs with the other layers' reset hooks, so no run starts with another run's counts, text or
// observer.
platform::ResetHook ResetState([] {
    BusRequestCounters = BusRequestCounterSet();
    g_errorText[0] = '\0';
    g_silenceObserver = nullptr;
});

bool IsDeviceAddress(int address) { return address >= 0 && address <= kHighestDeviceAddress; }

}  // namespace

BasicBus::BasicBus() { ClearStatistics(); }

BasicBus::~BasicBus() = default;

const char* BasicBus::GetErrorText() {
    // For a bus named "SIO" with last error 5, the section is "SIO-Messages" and the key
    // "SIO_M05"; a code of 123 gives "SIO_M123", since %02u only pads.
    const std::string section = std::string(name_.Text()) + "-Messages";
    const std::string key = platform::Format("%s_M%02u", name_.Text(), unsigned{lastError_});
    GetMessageTextFrom(g_errorText, section.c_str(), key.c_str(), kBusErrorTextSize);
    // Logged on every call, even when no new request has failed since the last one.
    TheDataLogger().WriteEntry(std::string("BasicBus message: ") + g_errorText);
    return g_errorText;
}

void BasicBus::ClearStatistics() {
    categoryCounts_.fill(0);
    BusRequestCounters = BusRequestCounterSet();
}

void BasicBus::CountErrorCategory(uint32_t category) {
    // Codes of category 16 or above leave lastCategory_ and the counts as they were.
    if (category >= kErrorCategoryCount) return;
    ++categoryCounts_[category];
    lastCategory_ = category;
}

void BasicBus::SetErrorBookkeeping(ErrorCategoryOf categoryOf, LastErrorOnSuccess onSuccess) {
    categoryOf_ = categoryOf;
    onSuccess_ = onSuccess;
}

void BasicBus::SetError(int code) {
    lastError_ = static_cast<uint16_t>(code);
    // Without a category function the code is only stored, never counted.
    const int category = categoryOf_ != nullptr ? categoryOf_(code) : -1;
    if (category >= 0) CountErrorCategory(static_cast<uint32_t>(category));
}

bool BasicBus::Finish(int code) {
    if (code != 0) {
        SetError(code);
        ++BusRequestCounters.failed;
        return false;
    }
    // With kKept, Finish(0) leaves an earlier failure's code in GetLastError.
    if (onSuccess_ == LastErrorOnSuccess::kCleared) lastError_ = 0;
    ++BusRequestCounters.succeeded;
    return true;
}

// The same code means different faults per bus type: code 8 is kAbsent on CANopen but falls to
// kTransmission on the serial bus.
DeviceFaultKind BusFaultKind(int16_t busType, int code) {
    if (code == 0) return DeviceFaultKind::kNone;
    if (busType == kSerialBusType) {
        switch (code) {
            case 2:  // no connection
            case 3:  // time-out of the PC
            case 4:  // the line failed (the port's other end went away)
            case 5:  // no acknowledge: the device is silent
            case 6:  // an answer cut off
            case 24:
            case 26:  // the bus is not open
            case 27:  // no device on this address (any more)
            case 29:
                return DeviceFaultKind::kNoAnswer;
            case 17:
                return DeviceFaultKind::kAbsent;
            case 18:
            case 19:
            case 20:
            case 22:
            case 30:
                return DeviceFaultKind::kRefused;
            default:
                return DeviceFaultKind::kTransmission;
        }
    }
    if (busType == kCanOpenBusType) {
        switch (code) {
            case 1:  // the bus is not open
            case 2:
            case 3:   // no device on this address (any more)
            case 4:   // the adapter refused the frame
            case 5:   // SDO time-out
            case 11:  // the adapter could not be opened
                return DeviceFaultKind::kNoAnswer;
            case 8:
                return DeviceFaultKind::kAbsent;
            case 6:
            case 9:
            case 10:
                return DeviceFaultKind::kRefused;
            default:
                return DeviceFaultKind::kTransmission;
        }
    }
    return DeviceFaultKind::kNone;
}

DeviceFaultKind ReadFaultKind(int16_t busType, int code) {
    // The telegram layer's code for a read the device answered with NAK.
    constexpr int kSerialReadRefused = 22;
    // Code 22 on the serial bus is kRefused in BusFaultKind; only for a read does it mean the
    // parameter is absent.
    if (busType == kSerialBusType && code == kSerialReadRefused) return DeviceFaultKind::kAbsent;
    return BusFaultKind(busType, code);
}

uint32_t BasicBus::AnswerCount(int address) const {
    return address >= 0 && address < kBusDeviceSlots ? answers_[static_cast<size_t>(address)] : 0;
}

void BasicBus::NoteAnswer(int address) {
    if (address >= 0 && address < kBusDeviceSlots) ++answers_[static_cast<size_t>(address)];
}

void SetDeviceSilenceObserver(DeviceSilenceObserver observer) { g_silenceObserver = observer; }

void BasicBus::NoteSilence(int address, bool lineGone) const {
    if (g_silenceObserver != nullptr) g_silenceObserver(*this, address, lineGone);
}

// Only the records go; answer counts stay, so two counts compared across a new search still agree.
void BasicBus::ClearDevices() {
    for (auto& record : devices_) record.reset();
    deviceCount_ = 0;
}

BusDeviceRecord* BasicBus::GetDevice(int address) const {
    return IsDeviceAddress(address) ? devices_[address].get() : nullptr;
}

bool BasicBus::AnyDeviceChangedBehindAddress() const {
    for (const auto& record : devices_) {
        if (record && record->behind == DeviceBehindAddress::kChanged) return true;
    }
    return false;
}

uint32_t BasicBus::GetCategoryCount(int category) const {
    return category >= 0 && category < kErrorCategoryCount ? categoryCounts_[category] : 0;
}

bool DataBus::AddDevice(int address, uint16_t typeNumber, float version) {
    if (!IsDeviceAddress(address)) return false;
    // RemoveDevice lowers deviceCount_ first, so a replaced record leaves the count unchanged.
    if (devices_[address]) RemoveDevice(address);
    auto record = std::make_unique<BusDeviceRecord>();
    record->typeNumber = typeNumber;
    record->version = version;
    devices_[address] = std::move(record);
    ++deviceCount_;
    return true;
}

void DataBus::RemoveDevice(int address) {
    if (!IsDeviceAddress(address) || !devices_[address]) return;
    devices_[address].reset();
    if (deviceCount_ > 0) --deviceCount_;
}

int DataBus::GetDeviceKind(int address) const {
    const BusDeviceRecord* record = GetDevice(address);
    return record != nullptr ? DeviceKindFromTypeNumber(record->typeNumber) : 0;
}

uint16_t DataBus::ReadDeviceState(int address) {
    const int kind = GetDeviceKind(address);
    // Kinds outside 3..8 read nothing from the device.
    if (kind < 3 || kind > 8) return kDeviceStateNoDevice;
    int32_t value = 0;
    if (!ReadParameterValue(kDeviceStateParameter, value, address)) return kDeviceStateReadFailed;
    const uint32_t raw = static_cast<uint32_t>(value);
    // Example: a value of 0x5123 gives state 5 for kind 3 and 0x5123 for kind 5.
    if (kind == 3 || kind == 4 || kind == 8) return static_cast<uint16_t>((raw >> 12) & 0xF);
    return static_cast<uint16_t>(raw & 0xFFFF);
}
