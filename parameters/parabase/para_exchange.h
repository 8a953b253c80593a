// What a helper that reads from or writes to a device works through: the
// base for look-ups, lent const, and each exchange with the device as a call
// of its own. A window's exchange lends one (DeviceSession converts to it):
// every exchange through it asks the call's world first, as every exchange
// of that window's base does. Code below the windows, and tests, make one on
// a base they own. A helper takes it by reference and never keeps it; the
// codes it answers are the helper's to look at.
#pragma once

#include <cstdint>

class ParaBase;
class dstring;

class ParaExchange {
public:
    explicit ParaExchange(ParaBase& base) : base_(base) {}
    ParaExchange(const ParaExchange&) = delete;
    ParaExchange& operator=(const ParaExchange&) = delete;
    ParaExchange* operator&() = delete;
    const ParaExchange* operator&() const = delete;

    // The base for look-ups (a name, a format, a limit, the table's values).
    const ParaBase& LookUp() const { return base_; }
    bool IsOnline() const;

    // Exchanges with the device; each gives its code.
    int ReadValueDouble(int number, double* out, int element = 0);
    int ReadValueFloat(int number, float* out, int element = 0);
    int ReadValueU8(int number, uint8_t* out, int element = 0);
    int ReadValueU16(int number, uint16_t* out, int element = 0);
    int ReadValueU32(int number, uint32_t* out, int element = 0);
    int ReadValueS8(int number, int8_t* out, int element = 0);
    int ReadRawValue(int number, int32_t* out, int element = 0);
    int ReadValueString(int number, dstring& out, int element = 0);
    int WriteValueDouble(int number, double value, int element = 0);
    int WriteValueU8(int number, uint8_t value, int element = 0);
    int WriteValueU16(int number, uint16_t value, int element = 0);
    int WriteValueU32(int number, uint32_t value, int element = 0);
    int WriteValueS16(int number, int16_t value, int element = 0);
    int WriteRawValue(int number, int32_t raw, int element = 0);
    int WriteValueString(int number, const dstring& text, int element = 0);
    // Elements first .. first+count-1 of parameter `number` read from the
    // device into the table.
    int ReadBusParameter(int number, int first, int count);
    // The explanation of a bit of parameter `number`; it may read the
    // parameter from the device.
    const char* BitText(int number, int bit, int extra);
    // Into the table alone (a base offline).
    int SetValueDouble(int number, double value, int element = 0);
    int SetValueString(int number, const dstring& text, int element = 0);

    // The read and store rule of a base without a setup context: the device
    // when online, the table when offline.
    int ReadOrGetDouble(int number, double* out, int element = 0);
    int StoreDouble(int number, double value, int element = 0);
    int ReadOrGetString(int number, dstring& out);
    int StoreString(int number, const dstring& text, int element = 0);

private:
    ParaBase& base_;
};
