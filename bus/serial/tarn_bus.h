// The serial drive bus: the bus interface over the telegram protocol, with
// device search over the baud rates and the network scan of addresses 1..30.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "bus/base/basic_bus.h"
#include "bus/base/device_parameters.h"
#include "bus/serial/tarn_telegram.h"

// Highest parameter number a telegram code can carry.
inline constexpr int kHighestParameterNumber = 999;
// Bus error codes beyond the protocol's.
// The port failed: its far end is gone ("No connection to device").
inline constexpr int kTarnNoConnection = 2;
inline constexpr int kTarnBusClosed = 26;
inline constexpr int kTarnNoDeviceRecord = 27;
inline constexpr int kTarnNoDeviceFound = 29;
inline constexpr int kTarnBufferOverflow = 11;
// Times a failed write of the download handshake parameter is repeated.
inline constexpr int kHandshakeWriteRepeats = 10;

// What the owner of a bus tells of the device answering at an address, once
// its type and firmware version are those registered there.
enum class IdentityVerdict {
    kSame,     // the device registered there
    kOther,    // another device of the same type and version
    kUnknown,  // it could not be told (a read failed)
};
using IdentityCheck = std::function<IdentityVerdict(int address)>;

class TarnBus : public DataBus {
public:
    // Opens "COM<port>" at `baud`; IsOpen tells whether it came up, and the
    // last error why not.
    TarnBus(unsigned port, int32_t baud);
    ~TarnBus() override;

    void SetWriteSettleWait(bool on);
    // Once the line failed and came back, every registered device is
    // identified again, as the scan identifies it, before the first exchange
    // with it; where the type or version differs, or `check` (run with the
    // exchanges to that device open to it) says another device answers, the
    // record stands for nothing: every exchange with that address fails with
    // kTarnNoDeviceRecord until a search or scan registers what answers
    // there.
    void SetIdentityCheck(IdentityCheck check) { identityCheck_ = std::move(check); }
    unsigned GetPortNumber() const { return port_; }
    // The rate the bus was opened with: the user's. A search may leave the
    // line at another rate, the one its device answered at.
    uint32_t GetUserBaudRate() const { return userBaud_; }
    // Whether the port did not open because another program holds it.
    bool PortInUse() const { return portInUse_; }

    bool ReadBlock(int number, void* destination, int first, uint16_t& count, int width, int address) override;
    bool ReadParameterText(int number, dstring& text, int address) override;
    bool WriteBlock(int number, const void* source, int first, uint16_t count, int width, int address) override;
    // A text holding a character that frames telegrams is refused with 19.
    bool WriteParameterText(int number, const char* text, int address) override;
    bool ReadParameterValue(int number, int32_t& value, int address) override;
    bool WriteParameterValue(int number, int32_t value, int address) override;
    // Finds the one device of a point-to-point line at address 0, trying the
    // baud rates until one answers; the port keeps the rate found, unless
    // the device answers at the user's rate as well (a device that woke up
    // during the search).
    bool ConnectDevice(BasicSlider* slider) override;
    // Registers every device that answers at addresses 1..30.
    bool CheckDevice(BasicSlider* slider) override;
    // Registers the device that answers at `address` now, as the network
    // scan would; false, with nothing registered there, when none answers.
    bool IdentifyDeviceAt(int address);
    bool ReadParameterInfo(int number, ParameterEntry& entry, bool& notPresent, int address) override;
    void SetWholeTableRead(bool reading) override;
    const char* ReadValueText(int number, uint8_t index, dstring& text, int address) override;
    // The sample block's hex byte pairs; a '!' marks the last block.
    bool ReadSampleBlock(uint8_t* destination, uint16_t& count, bool& lastBlock, int address) override;

private:
    // 0 when a slot may talk to the device at the address, else its error.
    int CheckSlot(int address) const;
    int CheckSlot(int number, int address) const;
    // One exchange of `code` (copied into the code buffer) at `address`.
    int Exchange(const char* code, int address, int mode);
    void SetBaud(int32_t baud);
    // Reads type number, status word and version at `address`.
    int ReadIdentity(int address, uint16_t& typeNumber, float& version);
    void ReopenAt(int32_t baud);
    // Marks every registered device to be identified again.
    void MarkDevicesToConfirm();
    // Identifies the device at the address again when it is marked so; 0
    // when exchanges with it may go on, else the error for them.
    int ConfirmDevice(int address);

    unsigned port_;
    uint32_t userBaud_ = 0;
    // Set when the port itself failed in the last exchange (not only the
    // device's silence): the next exchange opens it again first.
    bool lineFailed_ = false;
    bool portInUse_ = false;
    // Set while a device is identified again: its own exchanges go through.
    bool identifying_ = false;
    IdentityCheck identityCheck_;
    int32_t settleFlag_ = 0;
    char code_[kTarnCodeSize] = {};
    char value_[kTarnValueSize] = {};
    uint8_t unitIndex_ = 0;
    // While a table is read: unit texts by device address and unit index,
    // and the value-text index each device was last sent.
    bool wholeTableRead_ = false;
    std::map<std::pair<int, uint8_t>, std::string> unitTexts_;
    std::map<int, uint8_t> valueTextIndex_;
};
