/*
 * Implements the serial drive bus on the telegram protocol. Each public read or write checks its
 * slot, builds a telegram code ("20" for a parameter value, "70" for a block, "30" for an
 * attribute record, "61" for a value text, the sample block code), fills value_ for writes, and
 * runs Exchange, whose reply lands in the shared code_ and value_ buffers; every result then goes
 * through Finish. Exchange reopens a port whose line failed and has each registered device
 * identified again before its first exchange after that. Arrays are split into telegrams of at
 * most 99 elements to read or 100 hex characters to write. During a whole-table read, unit texts
 * and each device's value-text index are cached.
 */
#include "bus/serial/tarn_bus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "bus/base/device_kind.h"
#include "bus/base/hex_text.h"
#include "bus/base/new_bus.h"
#include "bus/serial/striowin.h"
#include "platform/base/format.h"

namespace {

// Elements of one block read request, at most (two decimal digits).
constexpr int kMaxBlockReadElements = 99;
// Hex characters of one block write.
constexpr int kBlockWriteCharacters = 100;
constexpr char kSampleBlockCode[] = "60002";
constexpr char kLastSampleBlockMark = '!';

// Category counted for each error code; -1: none.
int ErrorCategory(int code) {
    // Error codes are mapped to the category counted for them by the bookkeeping the constructor
    // installs; codes 5 and 6 share category 7, and any code not listed counts nowhere.
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 15:
        case 21:
        case 25:
            return 5;
        case 4:
            return 15;
        case 5:
        case 6:
            return 7;
        case 8:
        case 13:
        case 14:
        case 23:
            return 6;
        case 16:
            return 8;
        case 17:
            return 10;
        case 18:
            return 9;
        case 19:
            return 11;
        case 20:
            return 13;
        case 22:
            return 12;
        case 24:
            return 4;
        default:
            return -1;
    }
}

// Versions compared in the steps the device counts them in: a record may
// hold a version given as a decimal number.
bool SameVersion(float a, float b) { return std::lround(a / kVersionUnit) == std::lround(b / kVersionUnit); }

// Element widths in bytes that ReadBlock and WriteBlock copy between hex groups and the caller's
// array.
bool IsElementWidth(int width) { return width == 1 || width == 2 || width == 4; }

// Positions of the attribute record of "30%03u".
constexpr TextField kNameField{0, 6};
// The unit index is not returned in the entry: it selects the unit text, which is read through
// ReadValueText.
constexpr TextField kUnitIndexField{6, 2};
constexpr size_t kKindPos = 8;
constexpr size_t kTypePos = 9;
constexpr TextField kMinimumField{10, 8};
constexpr TextField kMaximumField{18, 8};
constexpr TextField kDefaultField{26, 8};
constexpr TextField kAccessField{34, 2};
constexpr TextField kFlagsField{36, 4};
constexpr TextField kFirstWordField{40, 4};
constexpr TextField kSecondWordField{44, 4};
constexpr TextField kKeypadGroupField{48, 2};
constexpr TextField kScGroupField{50, 2};
// A reply shorter than this is refused with kTarnSyntax; characters beyond it are ignored.
constexpr size_t kAttributeRecordLength = 52;

}  // namespace

// Error bookkeeping is installed before the port is opened, so the Finish of the open result is
// counted like any other. portInUse_ is asked only when the open failed.
TarnBus::TarnBus(unsigned port, int32_t baud) : port_(port), userBaud_(static_cast<uint32_t>(baud)) {
    SetErrorBookkeeping(ErrorCategory, LastErrorOnSuccess::kCleared);
    name_.AssignText("RS232");
    busType_ = kSerialBusType;
    SetBaud(baud);
    TelegramTryCount = 3;
    const int result = InitTarnBus(port_, baud, settleFlag_);
    open_ = result == 0;
    portInUse_ = !open_ && SerioPortInUse();
    Finish(result);
}

// open_ is cleared before the port is released, so nothing reads the bus as open while it closes.
TarnBus::~TarnBus() {
    if (open_) {
        open_ = false;
        ExitTarnBus(true);
    }
    lastError_ = 0;
}

void TarnBus::SetWriteSettleWait(bool on) { WriteSettleWait = on; }

// The settings text follows the rate; 9600 gives "9600 Baud".
void TarnBus::SetBaud(int32_t baud) {
    baudRate_ = static_cast<uint32_t>(baud);
    settingsText_.AssignText(platform::Format("%ld Baud", baud).c_str());
}

// A closed bus reports kTarnBusClosed before the device table is looked at.
int TarnBus::CheckSlot(int address) const {
    if (!open_) return kTarnBusClosed;
    // The broadcast address and anything beyond the table hold no device.
    if (GetDevice(address) == nullptr) return kTarnNoDeviceRecord;
    return 0;
}

int TarnBus::CheckSlot(int number, int address) const {
    if (const int result = CheckSlot(address)) return result;
    // A code carries three decimal digits, so 1000 or -1 is refused with kTarnPlausibility before
    // any telegram.
    return number < 0 || number > kHighestParameterNumber ? kTarnPlausibility : 0;
}

int TarnBus::Exchange(const char* code, int address, int mode) {
    // The flag is read before the telegram runs. A call re-entered from inside a running exchange
    // skips reopening and confirming, and its result touches neither lineFailed_ nor the silence
    // bookkeeping.
    const bool reentered = ActivFlag;
    if (!reentered && !identifying_) {
        // A port whose line failed is opened again by its name before the
        // next exchange: a device back behind it (a cable plugged in again,
        // a new drive on the same port) then answers the program's own
        // requests, its polls among them, without a search. What answers
        // may be another device, so none is taken on trust.
        if (lineFailed_) {
            ReopenAt(static_cast<int32_t>(baudRate_));
            MarkDevicesToConfirm();
        }
        if (const int result = ConfirmDevice(address)) return result;
    }
    // code_ is overwritten by the telegram with the reply's code, which ReadBlock checks as an
    // echo.
    CopyCut(code_, kTarnCodeSize, code);
    int result = TarnBusTelegram(code_, value_, address, mode);
    // The port itself failed (its far end went away, an adapter was pulled):
    // to the user that is no connection to the device, not an unknown error.
    // A refused re-entrance keeps its own code.
    if (!reentered) lineFailed_ = result == kSerioLineFailed;
    if (result == kSerioLineFailed && !reentered) result = kTarnNoConnection;
    // With no tries at all nothing was sent, so nothing answered. A device
    // being identified again has not answered as the device it stands for.
    if (result == 0 && TelegramTryCount != 0 && !identifying_) NoteAnswer(address);
    // What shows the device's values knows of its silence from this first
    // failed exchange on, not from its own next read.
    if (!reentered && BusFaultKind(kSerialBusType, result) == DeviceFaultKind::kNoAnswer)
        NoteSilence(address, lineFailed_);
    return result;
}

// Only registered records are marked; one already marked changed stays changed until a search or
// scan registers it again.
void TarnBus::MarkDevicesToConfirm() {
    for (int address = 0; address < kBusDeviceSlots; ++address) {
        BusDeviceRecord* record = GetDevice(address);
        if (record != nullptr && record->behind == DeviceBehindAddress::kRegistered) {
            record->behind = DeviceBehindAddress::kToConfirm;
        }
    }
}

// identifying_ lets ReadIdentity's own exchanges pass Exchange without confirming again (no
// recursion) and without noting an answer. value_ is saved and restored because those reads
// overwrite it while a write's caller may already have filled it. A failed read returns its error
// and leaves the mark, so the next exchange tries again; kUnknown leaves it too and gives
// kTarnNoConnection.
int TarnBus::ConfirmDevice(int address) {
    BusDeviceRecord* record = GetDevice(address);
    if (record == nullptr || record->behind == DeviceBehindAddress::kRegistered) return 0;
    if (record->behind == DeviceBehindAddress::kChanged) return kTarnNoDeviceRecord;
    // The caller may have filled the value of a write already.
    char value[kTarnValueSize];
    std::memcpy(value, value_, sizeof value);
    identifying_ = true;
    uint16_t typeNumber = 0;
    float version = 0.0f;
    int result = ReadIdentity(address, typeNumber, version);
    IdentityVerdict verdict = IdentityVerdict::kUnknown;
    if (result == 0) {
        if (typeNumber != record->typeNumber || !SameVersion(version, record->version)) {
            verdict = IdentityVerdict::kOther;
        } else {
            verdict = identityCheck_ ? identityCheck_(address) : IdentityVerdict::kSame;
        }
    }
    identifying_ = false;
    std::memcpy(value_, value, sizeof value);
    if (result != 0) return result;
    // The check reads through this bus; the record may have gone meanwhile.
    record = GetDevice(address);
    if (record == nullptr) return kTarnNoDeviceRecord;
    switch (verdict) {
        case IdentityVerdict::kSame:
            record->behind = DeviceBehindAddress::kRegistered;
            return 0;
        case IdentityVerdict::kOther:
            record->behind = DeviceBehindAddress::kChanged;
            return kTarnNoDeviceRecord;
        case IdentityVerdict::kUnknown:
            break;
    }
    return kTarnNoConnection;
}

bool TarnBus::ReadParameterValue(int number, int32_t& value, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    const int result = Exchange(platform::Format("20%03d", number).c_str(), address, kTelegramRead);
    if (result == 0) value = static_cast<int32_t>(HexFieldValue(value_));
    return Finish(result);
}

bool TarnBus::WriteParameterValue(int number, int32_t value, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    const std::string code = platform::Format("20%03d", number);
    // The value goes out as uppercase hex; 255 gives "FF".
    const std::string text = platform::Format("%lX", value);
    CopyCut(value_, kTarnValueSize, text);
    int result = Exchange(code.c_str(), address, kTelegramWrite);
    // The download handshake must get through; the loader waits for it.
    for (int repeat = 0; result != 0 && number == kDownloadHandshakeParameter && repeat < kHandshakeWriteRepeats;
         ++repeat) {
        CopyCut(value_, kTarnValueSize, text);
        result = Exchange(code.c_str(), address, kTelegramWrite);
    }
    return Finish(result);
}

bool TarnBus::ReadParameterText(int number, dstring& text, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    const int result = Exchange(platform::Format("20%03d", number).c_str(), address, kTelegramRead);
    if (result == 0) text.AssignText(value_);
    return Finish(result);
}

bool TarnBus::WriteParameterText(int number, const char* text, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    if (text == nullptr) return Finish(kTarnPlausibility);
    if (!IsTelegramValueText(text)) return Finish(kTarnInvalidValue);
    CopyCut(value_, kTarnValueSize, text);
    return Finish(Exchange(platform::Format("20%03d", number).c_str(), address, kTelegramWrite));
}

// count is the number of elements wanted on entry and those delivered on return. Each request is
// "70", three digits of number, five of the first element, two of the count. For 150 elements from
// 0, the first asks 99; if 99 come, the second asks 51 from 99. The loop ends when all arrived or
// the device delivered none; kTarnCanceled ends it with what was collected and success.
bool TarnBus::ReadBlock(int number, void* destination, int first, uint16_t& count, int width, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    if (!IsElementWidth(width) || destination == nullptr || first < 0) return Finish(kTarnPlausibility);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t groupLength = 2 * static_cast<size_t>(width);
    int remaining = count;
    int element = first;
    count = 0;
    int delivered = 0;
    do {
        const std::string request =
            platform::Format("70%03d%05d%02d", number, element, std::min(remaining, kMaxBlockReadElements));
        const int result = Exchange(request.c_str(), address, kTelegramRead);
        // The device says no when the array has no more elements.
        if (result == kTarnCanceled) break;
        if (result != 0) return Finish(result);
        const std::string_view echo(code_);
        // The reply's code must match the request's length, number and first element; its last two
        // digits are how many elements the value holds.
        if (echo.size() != request.size() || echo.substr(0, 10) != std::string_view(request).substr(0, 10) ||
            !std::isdigit(static_cast<unsigned char>(echo[10])) ||
            !std::isdigit(static_cast<unsigned char>(echo[11]))) {
            return Finish(kTarnWrongCode);
        }
        delivered = (echo[10] - '0') * 10 + (echo[11] - '0');
        // Never more than was asked for, and only elements the value holds.
        const int taken = std::min(delivered, remaining);
        const std::string_view digits(value_);
        // Each element is 2*width hex characters, so a width of 2 takes four per element.
        if (digits.size() < static_cast<size_t>(taken) * groupLength) return Finish(kTarnSyntax);
        for (int i = 0; i < taken; ++i) {
            const uint32_t element32 = HexFieldValue(digits.substr(static_cast<size_t>(i) * groupLength, groupLength));
            uint8_t* target = out + static_cast<size_t>(count + i) * static_cast<size_t>(width);
            if (width == 1) {
                *target = static_cast<uint8_t>(element32);
            } else if (width == 2) {
                const uint16_t element16 = static_cast<uint16_t>(element32);
                // Elements are copied with memcpy into the caller's byte buffer, which need not be
                // aligned for the width.
                std::memcpy(target, &element16, sizeof element16);
            } else {
                std::memcpy(target, &element32, sizeof element32);
            }
        }
        element += taken;
        count = static_cast<uint16_t>(count + taken);
        remaining -= taken;
    } while (remaining != 0 && delivered != 0);
    return Finish(0);
}

// With count 0 nothing is sent and the result is success. At the first failed chunk the method
// returns, leaving earlier chunks written on the device.
bool TarnBus::WriteBlock(int number, const void* source, int first, uint16_t count, int width, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    if (!IsElementWidth(width) || (source == nullptr && count != 0) || first < 0) {
        return Finish(kTarnPlausibility);
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // Elements per telegram: width 1 gives 50, width 2 gives 25, width 4 gives 12 (96 characters).
    // For 30 four-byte elements the chunks are 12, 12 and 6.
    const int perTelegram = kBlockWriteCharacters / (2 * width);
    int done = 0;
    while (done < count) {
        const int chunk = std::min(count - done, perTelegram);
        std::string text;
        for (int i = 0; i < chunk; ++i) {
            const uint8_t* element = in + static_cast<size_t>(done + i) * static_cast<size_t>(width);
            if (width == 1) {
                text += platform::Format("%02X", unsigned{*element});
            } else if (width == 2) {
                uint16_t element16;
                std::memcpy(&element16, element, sizeof element16);
                text += platform::Format("%04X", unsigned{element16});
            } else {
                int32_t element32;
                std::memcpy(&element32, element, sizeof element32);
                text += platform::Format("%08lX", element32);
            }
        }
        CopyCut(value_, kTarnValueSize, text);
        const int result =
            Exchange(platform::Format("70%03d%05d%02d", number, first + done, chunk).c_str(), address, kTelegramWrite);
        if (result != 0) return Finish(result);
        done += chunk;
    }
    return Finish(0);
}

// notPresent is true only when the device refused the record (kTarnCanceled); any other failure
// leaves it false.
bool TarnBus::ReadParameterInfo(int number, ParameterEntry& entry, bool& notPresent, int address) {
    if (const int result = CheckSlot(number, address)) return Finish(result);
    const int result =
        Exchange(platform::Format("30%03u", static_cast<unsigned>(number)).c_str(), address, kTelegramRead);
    if (result != 0) {
        notPresent = result == kTarnCanceled;
        return Finish(result);
    }
    notPresent = false;
    const std::string record(value_);
    if (record.size() < kAttributeRecordLength) return Finish(kTarnSyntax);
    entry.number = static_cast<int16_t>(number);
    // The entry keeps five characters of the name and its terminator.
    CopyCut(entry.name, kEntryNameSize, std::string_view(record).substr(kNameField.pos, kNameField.length));
    unitIndex_ = static_cast<uint8_t>(HexFieldValue(record, kUnitIndexField));
    entry.kind = record[kKindPos];
    entry.type = record[kTypePos];
    entry.minimum = static_cast<int32_t>(HexFieldValue(record, kMinimumField));
    entry.maximum = static_cast<int32_t>(HexFieldValue(record, kMaximumField));
    entry.defaultValue = static_cast<int32_t>(HexFieldValue(record, kDefaultField));
    entry.access = static_cast<uint8_t>(HexFieldValue(record, kAccessField));
    entry.flags = static_cast<uint16_t>(HexFieldValue(record, kFlagsField));
    entry.extraWords[0] = static_cast<uint16_t>(HexFieldValue(record, kFirstWordField));
    entry.extraWords[1] = static_cast<uint16_t>(HexFieldValue(record, kSecondWordField));
    entry.KPGroup = static_cast<uint8_t>(HexFieldValue(record, kKeypadGroupField));
    entry.SCGroup = static_cast<uint8_t>(HexFieldValue(record, kScGroupField));
    const std::pair<int, uint8_t> unitKey{address, unitIndex_};
    // The cache is consulted only during a whole-table read, keyed by address and unit index.
    const auto known = wholeTableRead_ ? unitTexts_.find(unitKey) : unitTexts_.end();
    std::string unit;
    if (known != unitTexts_.end()) {
        unit = known->second;
    } else {
        dstring read;
        // ReadValueText has already finished with its error, so false is returned without a second
        // Finish.
        if (ReadValueText(kUnitTextParameter, unitIndex_, read, address) == nullptr) return false;
        unit = std::string(read.View());
        if (wholeTableRead_) unitTexts_[unitKey] = unit;
    }
    // A unit text starting with '-' gives an empty unit.
    CopyCut(entry.unit, kEntryUnitSize, !unit.empty() && unit[0] == '-' ? std::string_view() : std::string_view(unit));
    return Finish(0);
}

// Either transition drops both caches, so nothing from one table read serves another.
void TarnBus::SetWholeTableRead(bool reading) {
    wholeTableRead_ = reading;
    unitTexts_.clear();
    valueTextIndex_.clear();
}

const char* TarnBus::ReadValueText(int number, uint8_t index, dstring& text, int address) {
    if (const int result = CheckSlot(number, address)) {
        text.Clear();
        Finish(result);
        return nullptr;
    }
    // Within a table read the device's index is known once written: the
    // texts are asked index by index, and each index is written once.
    const auto held = valueTextIndex_.find(address);
    // The index is written unless a table read holds exactly this index for the address. The held
    // entry is erased first, so a failed write leaves no stale index.
    if (!wholeTableRead_ || held == valueTextIndex_.end() || held->second != index) {
        valueTextIndex_.erase(address);
        if (!WriteParameterValue(kValueIndexParameter, index, address)) {
            text.Clear();
            return nullptr;
        }
        if (wholeTableRead_) valueTextIndex_[address] = index;
    }
    // For a device of unknown kind no text is read: the index itself becomes the text, 7 giving
    // "7".
    if (GetDeviceKind(address) == kUnknownDeviceKind) {
        text.AssignText(platform::Format("%u", unsigned{index}).c_str());
        Finish(0);
        return text.Text();
    }
    const int result = Exchange(platform::Format("61%03d", number).c_str(), address, kTelegramRead);
    // A refused text is an empty text and success, not an error.
    if (result == kTarnCanceled) {
        text.Clear();
        Finish(0);
        return text.Text();
    }
    if (result != 0) {
        text.Clear();
        Finish(result);
        return nullptr;
    }
    text.AssignText(value_);
    Finish(0);
    return text.Text();
}

// count is room on entry and bytes stored on return; it stays 0 when anything fails. With a '!' at
// position 4, as in "0A0B!", two bytes are taken; without one, an odd length rounds up, "A1B"
// giving two bytes, the last from "B" alone.
bool TarnBus::ReadSampleBlock(uint8_t* destination, uint16_t& count, bool& lastBlock, int address) {
    const uint16_t room = count;
    count = 0;
    if (const int result = CheckSlot(address)) return Finish(result);
    if (const int result = Exchange(kSampleBlockCode, address, kTelegramRead)) return Finish(result);
    const std::string_view reply(value_);
    const size_t mark = reply.find(kLastSampleBlockMark);
    lastBlock = mark != std::string_view::npos;
    const size_t bytes = lastBlock ? mark / 2 : (reply.size() + 1) / 2;
    // A block the destination cannot hold is refused whole.
    if (bytes > room || (bytes > 0 && destination == nullptr)) return Finish(kTarnBufferOverflow);
    for (size_t i = 0; i < bytes; ++i) {
        destination[i] = static_cast<uint8_t>(HexFieldValue(reply.substr(2 * i, 2)));
    }
    count = static_cast<uint16_t>(bytes);
    return Finish(0);
}
