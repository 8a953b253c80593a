// The bus operations of the CANopen bus: parameters as SDO objects, device
// search and network scan, and the error bookkeeping.
#include <cmath>
#include <cstring>

#include "app/services/basic_slider.h"
#include "app/services/program_flags.h"
#include "bus/base/device_parameters.h"
#include "bus/can/can_open_tarn.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"

namespace {

// Parameter numbers below this are objects of the drive's parameter area.
constexpr int kFirstPlainIndex = 4096;
// Parameter numbers below kFirstPlainIndex are offset into this area, e.g. parameter 91 becomes
// object 0x2000 + 91 = 0x205B.
constexpr uint16_t kParameterAreaIndex = 0x2000;
constexpr int kHighestIndex = 0xFFFF;
constexpr int kHighestSubindex = 0xFF;
constexpr uint8_t kScalarSubindex = 0;
// Only used when CheckSlot does not require a device record.
constexpr int kHighestCanNode = 127;
// Search and scan ask nodes 0..31; node 31 has no place in the device table.
constexpr int kScannedNodes = 32;

// Width of one SDO scalar value; replies are packed into and read from buffers of this size.
constexpr size_t kValueBytes = 4;

}  // namespace

// Category counted for each bus error code; -1: none.
int CanErrorCategory(int code) {
    // Both kCanErrorAdapterRefused and kCanErrorAdapter count in category 5; any unlisted code
    // gives -1.
    switch (code) {
        case kCanErrorNotOpen:
            return 4;
        case kCanErrorAdapterRefused:
            return 5;
        case kCanErrorNoDeviceFound:
            return 2;
        case kCanErrorNoDeviceRecord:
            return 1;
        case kCanErrorSdoTimeout:
            return 7;
        case kCanErrorAbort:
            return 12;
        case kCanErrorValueTooLong:
            return 6;
        case kCanErrorNoObject:
            return 10;
        case kCanErrorUnsupportedAccess:
            return 9;
        case kCanErrorValueRange:
            return 11;
        case kCanErrorAdapter:
            return 5;
        case kCanErrorTransfer:
            return 15;
        default:
            return -1;
    }
}

namespace {

bool IsElementWidth(int width) { return width == 1 || width == 2 || width == 4; }

// Fails for numbers outside 0..0xFFFF. Numbers from kFirstPlainIndex up pass through unchanged;
// lower ones land in the parameter area, e.g. 4095 becomes 0x2FFF.
bool ObjectIndex(int number, uint16_t& index) {
    if (number < 0 || number > kHighestIndex) return false;
    index = static_cast<uint16_t>(number < kFirstPlainIndex ? kParameterAreaIndex + number : number);
    return true;
}

// The subindex of array element `element`; false beyond what a subindex holds.
bool ElementSubindex(int element, uint8_t& subindex) {
    // The sum is formed before the sign test, but a negative element still fails. Element 0 maps
    // to subindex CanArraySubindexOffset.
    const int value = element + CanArraySubindexOffset;
    if (element < 0 || value > kHighestSubindex) return false;
    subindex = static_cast<uint8_t>(value);
    return true;
}

// Assembles little-endian bytes, e.g. {0x78, 0x56, 0x34, 0x12} gives 0x12345678.
uint32_t LittleValue(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// The firmware version from object 92. The drives hold it as a float there
// (1.3 for firmware 1.30); one that counts it in version units holds no more
// than 16 bits, which no float of a version has.
float FirmwareVersion(uint32_t raw) {
    // A raw value above 0xFFFF is reinterpreted as float bits. A NaN, infinite or negative float
    // falls back to the low 16 bits counted in kVersionUnit steps.
    constexpr uint32_t kUnitCountBits = 0xFFFF;
    if (raw > kUnitCountBits) {
        float version = 0.0f;
        std::memcpy(&version, &raw, sizeof version);
        if (std::isfinite(version) && version >= 0.0f) return version;
    }
    return static_cast<float>(raw & kUnitCountBits) * kVersionUnit;
}

// A null slider is allowed, so searches can run without progress display.
void StartSlider(BasicSlider* slider, unsigned maximum) {
    if (slider != nullptr) slider->SetMaximum(maximum);
}

void MoveSlider(BasicSlider* slider, unsigned value) {
    if (slider != nullptr) slider->SetValue(value);
}

// The short reply wait of searches and scans, restored however they end.
class ScanTimeoutScope {
public:
    // Both search routines create this before their first transfer. Its destructor restores the
    // saved wait on every return, after the Finish call in the return statement has run.
    explicit ScanTimeoutScope(CCanOpenTarn& bus) : bus_(bus), saved_(bus.GetSdoTimeout()) {
        bus_.SetSdoTimeout(kSdoScanTimeoutMs);
    }
    ~ScanTimeoutScope() { bus_.SetSdoTimeout(saved_); }

private:
    CCanOpenTarn& bus_;
    uint32_t saved_;
};

}  // namespace

// Only three abort codes get their own error; every other code becomes kCanErrorAbort.
int CanAbortToError(uint32_t abortCode) {
    switch (abortCode) {
        case kSdoAbortUnsupportedAccess:
            return kCanErrorUnsupportedAccess;
        case kSdoAbortNoObject:
            return kCanErrorNoObject;
        case kSdoAbortValueRange:
            return kCanErrorValueRange;
        default:
            return kCanErrorAbort;
    }
}

// Returns 0 when the slot may be used, so callers test it in an if-initializer. With needsRecord
// false, any node 0..127 passes without being in the device table, which lets RegisterNode read a
// node's identity before it is registered.
int CCanOpenTarn::CheckSlot(int address, bool needsRecord) const {
    if (!open_) return kCanErrorNotOpen;
    if (needsRecord ? GetDevice(address) == nullptr : address < 0 || address > kHighestCanNode)
        return kCanErrorNoDeviceRecord;
    return 0;
}

// The caller picks what an overflowing reply means. An abort is translated from lastAbortCode_,
// which RunTransfer stores when a transfer ends aborted.
int CCanOpenTarn::TransferError(int sdoResult, int tooLongError) const {
    switch (sdoResult) {
        case kSdoTimedOut:
            return kCanErrorSdoTimeout;
        case kSdoAborted:
            return CanAbortToError(lastAbortCode_);
        case kSdoTooLong:
            return tooLongError;
        case kSdoAdapterRefused:
            return kCanErrorAdapterRefused;
        default:
            return kCanErrorTransfer;
    }
}

bool CCanOpenTarn::ReadParameterValue(int number, int32_t& value, int address) {
    if (const int error = CheckSlot(address, false)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    // Zeroed so that a reply shorter than four bytes leaves the high bytes 0; length is not
    // consulted. A two-byte reply 0x34 0x12 gives 0x1234.
    uint8_t bytes[kValueBytes] = {};
    size_t length = 0;
    // A longer object is still taken to its end, so the drive is not left in
    // an open transfer.
    const int result = CanSdoUpload(index, kScalarSubindex, bytes, sizeof bytes, length, address, SdoOverflow::kDrain);
    if (result != kSdoOk) return Finish(TransferError(result, kCanErrorValueTooLong));
    // Read as signed, so FF FF FF FF yields -1.
    value = static_cast<int32_t>(LittleValue(bytes, kValueBytes));
    return Finish(0);
}

bool CCanOpenTarn::ReadParameterText(int number, dstring& text, int address) {
    if (const int error = CheckSlot(address, true)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    size_t length = 0;
    // Room is kept for the terminator.
    const int result = CanSdoUpload(index, kScalarSubindex, transfer_, sizeof transfer_ - 1, length, address);
    if (result != kSdoOk) return Finish(TransferError(result, kCanErrorTransfer));
    // Terminates at the received length; a NUL inside the data ends the text earlier when it is
    // assigned.
    transfer_[length] = '\0';
    text.AssignText(reinterpret_cast<const char*>(transfer_));
    return Finish(0);
}

bool CCanOpenTarn::WriteParameterValue(int number, int32_t value, int address) {
    if (const int error = CheckSlot(address, true)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    uint8_t bytes[kValueBytes];
    // Sent little-endian in all four bytes, e.g. 0x12345678 goes out as 78 56 34 12.
    for (size_t i = 0; i < kValueBytes; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    const int result = CanSdoDownload(index, kScalarSubindex, kValueBytes, bytes, address);
    return Finish(result == kSdoOk ? 0 : TransferError(result, kCanErrorTransfer));
}

bool CCanOpenTarn::WriteParameterText(int number, const char* text, int address) {
    if (const int error = CheckSlot(address, true)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    if (text == nullptr) return Finish(kCanErrorTransfer);
    // The length includes the terminating NUL, so the drive receives it too.
    const int result =
        CanSdoDownload(index, kScalarSubindex, std::strlen(text) + 1, reinterpret_cast<const uint8_t*>(text), address);
    // Apart from an adapter refusal, every failure, including timeouts and aborts, is reported as
    // kCanErrorTransfer here.
    if (result == kSdoAdapterRefused) return Finish(kCanErrorAdapterRefused);
    return Finish(result == kSdoOk ? 0 : kCanErrorTransfer);
}

bool CCanOpenTarn::ReadBlock(int number, void* destination, int first, uint16_t& count, int width, int address) {
    const uint16_t wanted = count;
    // count is both input and output; zeroing it first makes every early failure report no
    // elements.
    count = 0;
    if (const int error = CheckSlot(address, true)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    if (!IsElementWidth(width)) return Finish(kCanErrorValueRange);
    if (destination == nullptr) return Finish(kCanErrorTransfer);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Stops early once the subindex would pass 0xFF. When it returns with an error, the elements
    // copied so far stay in the buffer and count holds them.
    for (int k = 0; k < wanted; ++k) {
        uint8_t subindex = 0;
        if (!ElementSubindex(first + k, subindex)) break;
        uint8_t bytes[kValueBytes] = {};
        size_t length = 0;
        const int result = CanSdoUpload(index, subindex, bytes, sizeof bytes, length, address);
        // An element longer than a value is no element; it is not the end,
        // and neither is an adapter that refused to send.
        if (result == kSdoTooLong) return Finish(kCanErrorValueTooLong);
        if (result == kSdoAdapterRefused) return Finish(kCanErrorAdapterRefused);
        // The array ends where the device refuses the next element.
        if (result != kSdoOk) break;
        // Takes the low width bytes of the little-endian value; element k lands at k*width, e.g.
        // width 2, k 3 at offset 6.
        std::memcpy(out + static_cast<size_t>(k) * static_cast<size_t>(width), bytes, static_cast<size_t>(width));
        ++count;
    }
    // A partial read counts as success; only zero elements is an error.
    return Finish(count == 0 ? kCanErrorTransfer : 0);
}

bool CCanOpenTarn::WriteBlock(int number, const void* source, int first, uint16_t count, int width, int address) {
    if (const int error = CheckSlot(address, true)) return Finish(error);
    uint16_t index = 0;
    if (!ObjectIndex(number, index)) return Finish(kCanErrorValueRange);
    if (!IsElementWidth(width)) return Finish(kCanErrorValueRange);
    // A null source is accepted when count is 0, since the loop then never runs.
    if (source == nullptr && count > 0) return Finish(kCanErrorTransfer);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (int k = 0; k < count; ++k) {
        uint8_t subindex = 0;
        // Elements already written before an out-of-range subindex stay written on the drive.
        if (!ElementSubindex(first + k, subindex)) return Finish(kCanErrorValueRange);
        const int result = CanSdoDownload(index,
                                          subindex,
                                          static_cast<size_t>(width),
                                          in + static_cast<size_t>(k) * static_cast<size_t>(width),
                                          address);
        if (result != kSdoOk) return Finish(TransferError(result, kCanErrorTransfer));
    }
    return Finish(0);
}

// Goes through neither CheckSlot nor Finish, so a node that stays silent only yields false.
// ObjectIndex cannot fail for these fixed parameter numbers, which is why its result is not
// checked.
bool CCanOpenTarn::ReadIdentity(int node, uint16_t& typeNumber, float& version) {
    uint16_t typeIndex = 0;
    uint16_t versionIndex = 0;
    ObjectIndex(kDeviceCodeParameter, typeIndex);
    ObjectIndex(kFirmwareVersionParameter, versionIndex);
    uint8_t type[kValueBytes] = {};
    uint8_t versionBytes[kValueBytes] = {};
    size_t length = 0;
    if (CanSdoUpload(typeIndex, kScalarSubindex, type, sizeof type, length, node) != kSdoOk ||
        CanSdoUpload(versionIndex, kScalarSubindex, versionBytes, sizeof versionBytes, length, node) != kSdoOk) {
        return false;
    }
    // Only the low two bytes of the device code are kept.
    typeNumber = static_cast<uint16_t>(LittleValue(type, 2));
    version = FirmwareVersion(LittleValue(versionBytes, kValueBytes));
    return true;
}

// Rebuilds the device table from every node 0..31 that answers; it succeeds if at least one was
// registered. The slider runs from 1 to 32.
bool CCanOpenTarn::CheckDevice(BasicSlider* slider) {
    if (!open_) return Finish(kCanErrorNotOpen);
    ScanTimeoutScope scanWait(*this);
    ClearDevices();
    StartSlider(slider, kScannedNodes);
    bool found = false;
    for (int node = 0; node < kScannedNodes; ++node) {
        MoveSlider(slider, static_cast<unsigned>(node + 1));
        uint16_t typeNumber = 0;
        float version = 0.0f;
        if (!ReadIdentity(node, typeNumber, version)) continue;
        // A node that answers but cannot be stored (node 31) is logged by Register and does not
        // count as found.
        if (Register(node, typeNumber, version)) found = true;
    }
    return Finish(found ? 0 : kCanErrorNoDeviceFound);
}

bool CCanOpenTarn::Register(int node, uint16_t typeNumber, float version) {
    if (AddDevice(node, typeNumber, version)) return true;
    TheDataLogger().WriteEntry(platform::Format(
        "CANopen device search: node %d answered, but the device table holds nodes 0 to %d only; not registered",
        node,
        kHighestDeviceAddress));
    return false;
}

// Reads through ReadParameterValue, so each failed read records its error via Finish before false
// is returned.
bool CCanOpenTarn::RegisterNode(int node) {
    int32_t type = 0;
    int32_t version = 0;
    if (!ReadParameterValue(kDeviceCodeParameter, type, node) ||
        !ReadParameterValue(kFirmwareVersionParameter, version, node)) {
        return false;
    }
    return Register(node, static_cast<uint16_t>(type), FirmwareVersion(static_cast<uint32_t>(version)));
}

bool CCanOpenTarn::ConnectDevice(BasicSlider* slider) {
    if (!open_) return Finish(kCanErrorNotOpen);
    ScanTimeoutScope scanWait(*this);
    // If the own node is already in the table it is only re-read, and the table is kept; a failure
    // passes on the error the last read left in lastError_.
    if (searchOwnNodeFirst_ && GetDevice(ownNode_) != nullptr) return Finish(RegisterNode(ownNode_) ? 0 : lastError_);
    ClearDevices();
    StartSlider(slider, kScannedNodes);
    // Unlike CheckDevice, the search stops at the first node that registers, leaving only that
    // node in the table.
    for (int node = 0; node < kScannedNodes; ++node) {
        MoveSlider(slider, static_cast<unsigned>(node + 1));
        if (RegisterNode(node)) return Finish(0);
    }
    return Finish(kCanErrorNoDeviceFound);
}
