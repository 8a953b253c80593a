/*
 * Implements the exchanges declared in the header over the serial port that InitTarnBus opens.
 * TarnBusTelegram checks address, code and value, then calls TarnReadTelegram or TarnWriteTelegram
 * once per try. When a write is answered with a NAK, it reads the drive's status word through
 * TarnReadTelegram and looks it up in kStatusRules to decide whether to retry. The module-level
 * counters, try count, settle flag and last init arguments are shared by every caller, and the
 * reset hook puts them back to their starting values.
 */
#include "bus/serial/tarn_telegram.h"

#include <cstring>
#include <string>

#include "app/services/program_flags.h"
#include "bus/base/hex_text.h"
#include "bus/base/timeout.h"
#include "bus/serial/striowin.h"
#include "bus/serial/tarn_error_texts.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"

// Incremented at the start of every TarnBusTelegram call, even one refused as implausible, so log
// lines can be matched to calls.
uint32_t TelegramNumber = 0;
int TelegramTryCount = 3;
bool WriteSettleWait = false;
std::array<uint32_t, kTelegramStatisticsCount> TelegramStatistics{};

namespace {

// Must match TelegramTryCount's initial value, which the reset hook restores.
constexpr int kDefaultTryCount = 3;
constexpr char kAddressBase = '@';
// Waits between tries (ms).
constexpr uint32_t kNoReplyWaitMs = 5;
constexpr uint32_t kRetryWaitMs = 50;
constexpr uint32_t kStatusRetryWaitMs = 50;
constexpr uint32_t kEepromBusyWaitMs = 80;
constexpr uint32_t kChecksumRetryWaitMs = 5;
// Settle waits for slow drives (ms): after a read, and per written character.
constexpr uint32_t kReadSettleMs = 10;
constexpr uint32_t kWriteSettlePerCharacterMs = 40;
// Codes that are longer than this are echoed by the device with its own
// contents (block codes carry the element count the device delivers).
constexpr size_t kFixedCodeLength = 5;

// The last InitTarnBus arguments. They are stored before the port is opened, so they are kept even
// when opening fails.
struct InitArguments {
    unsigned port = 0;
    int32_t baud = 0;
    int settle = 0;
};
InitArguments g_init;

platform::ResetHook TarnTelegramResetHook([] {
    TelegramNumber = 0;
    TelegramTryCount = kDefaultTryCount;
    WriteSettleWait = false;
    TelegramStatistics.fill(0);
    g_init = InitArguments();
});

// How a NAK on a write ends, by the status word's bits, first match wins.
struct StatusRule {
    uint16_t bit;
    int result;
    bool retry;
    uint32_t waitMs;
};
// Table order decides, not bit order. Status 0x0C hits 0x04 first and gives 20 with an 80 ms
// retry. Status 0x21 hits 0x01 first and gives 22 without a retry.
constexpr StatusRule kStatusRules[] = {
    {0x01, 22, false, 0},
    {0x02, 16, false, 0},
    {0x20, 17, false, 0},
    {0x40, 18, false, 0},
    {0x80, 19, false, 0},
    {0x04, 20, true, kEepromBusyWaitMs},
    {0x08, 21, true, kChecksumRetryWaitMs},
};
// A NAK whose status word has none of the listed bits ends the exchange with 22.
constexpr StatusRule kNoStatusBit{0, 22, false, 0};

const StatusRule& RuleForStatus(uint16_t status) {
    for (const StatusRule& rule : kStatusRules) {
        if ((status & rule.bit) != 0) return rule;
    }
    return kNoStatusBit;
}

void LogTelegramError(int code) {
    TheDataLogger().WriteEntry(platform::Format("TarnBus error in telegram %lu: ", TelegramNumber) +
                               TarnErrorLogText(code));
}

int Send(const std::string& bytes) {
    return iSerioTransmittString(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

int SendEot() { return Send(std::string(1, static_cast<char>(kEOT))); }

// Sends a request. Whatever is still arriving from an earlier exchange is
// dropped first, so it is never taken for the answer to this one.
int SendRequest(const std::string& bytes) {
    SerioPurgeInput();
    return Send(bytes);
}

// The reply must come from the device addressed; address 0 takes a reply
// from any device.
bool FromAddressedDevice(const uint8_t* reply, char addressChar) {
    return addressChar == kAddressBase || reply[0] == static_cast<uint8_t>(addressChar);
}

// Results outside 0..25 are not counted, so the array index cannot overrun.
void CountTry(int result) {
    if (result >= 0 && result < kTelegramStatisticsCount) ++TelegramStatistics[static_cast<size_t>(result)];
}

// After a NAK on a write: reads the status word until it comes; false when
// the tries ran out.
bool ReadStatusWord(char addressChar, uint16_t& status) {
    // Each failed read counts as kTarnCanceled, whatever its cause. With TelegramTryCount 3, the
    // fourth failure gives false after three 50 ms waits.
    int failures = 0;
    for (;;) {
        char code[kTarnCodeSize] = {};
        std::strcpy(code, kStatusWordCode);
        char text[kTarnValueSize] = {};
        if (TarnReadTelegram(code, text, addressChar) == 0) {
            status = static_cast<uint16_t>(HexFieldValue(text));
            return true;
        }
        CountTry(kTarnCanceled);
        if (++failures > TelegramTryCount) return false;
        BusyWait(kStatusRetryWaitMs);
    }
}

}  // namespace

// A null text is refused. An empty text passes.
bool IsTelegramValueText(const char* text) {
    if (text == nullptr) return false;
    for (const char* c = text; *c != '\0'; ++c) {
        // The line carries seven data bits: a character above them would
        // reach the device as another one.
        if (static_cast<uint8_t>(*c) > 0x7F) return false;
        switch (static_cast<uint8_t>(*c)) {
            case kSTX:
            case kETX:
            case kEOT:
            case kENQ:
            case kACK:
            case kNAK:
                return false;
            default:
                break;
        }
    }
    return true;
}

int InitTarnBus(unsigned port, int32_t baud, int settleFlag) {
    g_init = InitArguments{port, baud, settleFlag};
    TheDataLogger().WriteEntry(platform::Format("InitTarnBus: COM%u, %ld Baud", port, baud));
    // The drive line is 7 data bits, even parity and 1 stop bit. Any open failure is reported as
    // 14, and statistics are cleared only after a successful open.
    if (iInitSerio(port, baud, 7, 1, 'e') != kSerioOk) {
        LogTelegramError(kTarnPlausibility);
        return kTarnPlausibility;
    }
    WriteSettleWait = settleFlag != 0;
    ClearTelegramStatistics();
    return 0;
}

bool ExitTarnBus(bool waitForTransmit) { return CloseSerio(waitForTransmit); }

unsigned TarnBusPort() { return g_init.port; }

int32_t TarnBusBaud() { return g_init.baud; }

// The address is changed only when accepted. For example, 5 becomes '@' + 5, the 'E' seen on the
// line.
int TarnAddressChar(int& address) {
    if (address < 0 || address > kBroadcastAddress) return kTarnPlausibility;
    address += kAddressBase;
    return 0;
}

void ClearTelegramStatistics() { TelegramStatistics.fill(0); }

int TarnReadTelegram(char* code, char* value, char addressChar) {
    // The broadcast address gets no reply, so a read from it could never succeed.
    if (addressChar == kAddressBase + kBroadcastAddress) {
        LogTelegramError(kTarnPlausibility);
        return kTarnPlausibility;
    }
    const size_t codeLength = std::strlen(code);
    std::string request;
    // The request is EOT, address character, code, ENQ. Address 5 with code 20091 sends EOT E
    // 20091 ENQ.
    request += static_cast<char>(kEOT);
    request += addressChar;
    request.append(code, codeLength);
    request += static_cast<char>(kENQ);
    int result = SendRequest(request);
    if (result != 0) {
        if (result != kTarnCanceled) LogTelegramError(result);
        return result;
    }

    uint8_t reply[kTarnReplySize];
    SerioReply info;
    result = SerioReceiveReply(reply, kTarnReplySize, info);
    if (result != 0) {
        // The exchange is closed with EOT even after a failed receive. A failing EOT's code
        // replaces the receive error.
        const int eot = SendEot();
        if (eot != 0) return eot;
        if (result != kTarnCanceled) LogTelegramError(result);
        return result;
    }
    result = SendEot();
    if (result != 0) return result;

    // A read needs a whole frame; a bare ACK carries no value.
    if (!info.framed) {
        LogTelegramError(kSerioBadFrame);
        return kSerioBadFrame;
    }
    if (!FromAddressedDevice(reply, addressChar)) {
        LogTelegramError(kTarnWrongAddress);
        return kTarnWrongAddress;
    }
    // The reply holds the address at index 0 and the code from index 2, so a 5-character code puts
    // '=' at 7 and the value from 8 up to the ETX.
    const size_t equalsIndex = 2 + codeLength;
    // A code longer than 5 characters is not compared. The device's echo is copied over the
    // caller's code, and an ETX is first required to lie past the place where '=' should be.
    if (codeLength > kFixedCodeLength) {
        if (equalsIndex >= static_cast<size_t>(info.etxIndex)) {
            LogTelegramError(kTarnSyntax);
            return kTarnSyntax;
        }
        std::memcpy(code, reply + 2, codeLength);
    } else if (std::memcmp(reply + 2, code, codeLength) != 0) {
        LogTelegramError(kTarnWrongCode);
        return kTarnWrongCode;
    }
    if (equalsIndex >= static_cast<size_t>(info.etxIndex) || reply[equalsIndex] != '=') {
        LogTelegramError(kTarnSyntax);
        return kTarnSyntax;
    }
    const char* valueStart = reinterpret_cast<const char*>(reply + equalsIndex + 1);
    // The value is the text between '=' and the ETX. With '=' at 7 and ETX at 11, it is 3
    // characters.
    CopyCut(value, kTarnValueSize, std::string_view(valueStart, static_cast<size_t>(info.etxIndex) - equalsIndex - 1));
    if (WriteSettleWait) BusyWait(kReadSettleMs);
    return 0;
}

int TarnWriteTelegram(const char* code, const char* value, char addressChar) {
    if (BusWriteLogging) {
        TheDataLogger().WriteEntry(std::string("TarnBus parameter write access\n\tCode = ") + code +
                                   "\n\tValue = " + value);
    }
    std::string frame;
    // The frame is EOT, address, STX, code, '=', value, ETX, block check character.
    frame += static_cast<char>(kEOT);
    frame += addressChar;
    frame += static_cast<char>(kSTX);
    frame += code;
    frame += '=';
    frame += value;
    frame += static_cast<char>(kETX);
    uint8_t bcc = 0;
    // The check XORs every character from the one after STX through the ETX. EOT, address and STX
    // are left out.
    for (size_t i = 3; i < frame.size(); ++i) bcc ^= static_cast<uint8_t>(frame[i]);
    frame += static_cast<char>(bcc);
    int result = SendRequest(frame);
    if (result != 0) {
        LogTelegramError(result);
        return result;
    }
    // A broadcast write awaits no reply and succeeds once it is sent.
    if (addressChar == kAddressBase + kBroadcastAddress) return 0;

    uint8_t reply[kTarnReplySize];
    SerioReply info;
    result = SerioReceiveReply(reply, kTarnReplySize, info);
    if (result != 0) {
        LogTelegramError(result);
        const int eot = SendEot();
        if (eot != 0) return eot;
        return result;
    }
    result = SendEot();
    if (result != 0) return result;
    if (!FromAddressedDevice(reply, addressChar)) {
        LogTelegramError(kTarnWrongAddress);
        return kTarnWrongAddress;
    }
    // A NAK is returned as kTarnCanceled, which TarnBusTelegram answers by reading the status
    // word.
    if (reply[1] == kNAK) {
        LogTelegramError(kTarnCanceled);
        return kTarnCanceled;
    }
    // A write is taken only by an ACK; a data frame is no acknowledgement.
    if (reply[1] != kACK) {
        LogTelegramError(kSerioBadFrame);
        return kSerioBadFrame;
    }
    // The settle wait grows with the value. A 3-character value waits 120 ms.
    if (WriteSettleWait) BusyWait(kWriteSettlePerCharacterMs * static_cast<uint32_t>(std::strlen(value)));
    return 0;
}

int TarnBusTelegram(char* code, char* value, int address, int mode) {
    ++TelegramNumber;
    int addressChar = address;
    // TarnAddressChar works on a copy, so the caller's address is left unchanged.
    if (TarnAddressChar(addressChar) != 0 || code == nullptr || value == nullptr) {
        LogTelegramError(kTarnPlausibility);
        return kTarnPlausibility;
    }
    if (std::strlen(code) > static_cast<size_t>(kTarnMaxCodeLength)) {
        LogTelegramError(kTarnPlausibility);
        return kTarnPlausibility;
    }
    // With no tries allowed, the call succeeds without traffic and leaves value as it was.
    if (TelegramTryCount == 0) return 0;

    // i counts tries, and the loop ends once it reaches TelegramTryCount.
    for (int i = 0;;) {
        int result;
        if (mode == kTelegramWrite) {
            // A value that is too long or would end the frame early never
            // reaches the line.
            if (std::strlen(value) > static_cast<size_t>(kTarnMaxValueLength) || !IsTelegramValueText(value)) {
                result = kTarnPlausibility;
                LogTelegramError(result);
            } else {
                result = TarnWriteTelegram(code, value, static_cast<char>(addressChar));
            }
        } else if (mode == kTelegramRead) {
            result = TarnReadTelegram(code, value, static_cast<char>(addressChar));
        } else {
            result = kTarnPlausibility;
            LogTelegramError(result);
        }

        if (result == 0) {
            ++TelegramStatistics[0];
            return 0;
        }
        if (result == kSerioNoReply) {
            LogTelegramError(result);
            BusyWait(kNoReplyWaitMs);
        } else if (result == kTarnCanceled && mode != kTelegramWrite) {
            return result;
        } else if (result == kTarnCanceled) {
            LogTelegramError(result);
            // A NAK on a write advances i here and again below, so each NAK uses two tries. With 3
            // tries, two NAKs in a row end the call.
            ++i;
            uint16_t status = 0;
            // If the status word cannot be read, the call gives 15, not the NAK's 22.
            if (!ReadStatusWord(static_cast<char>(addressChar), status)) return kTarnCannotReadStatus;
            const StatusRule& rule = RuleForStatus(status);
            if (!rule.retry) {
                LogTelegramError(rule.result);
                return rule.result;
            }
            BusyWait(rule.waitMs);
            // A retried NAK is counted under the rule's code, 20 or 21, not under 22.
            result = rule.result;
        } else {
            LogTelegramError(result);
            BusyWait(kRetryWaitMs);
        }
        CountTry(result);
        ++i;
        // When the tries run out, the last try's result is returned.
        if (i >= TelegramTryCount) return result;
    }
}
