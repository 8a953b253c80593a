/*
 * Passes each call of a ParaExchange straight to the ParaBase it was made on and returns that
 * base's code unchanged. The only logic lives in the four combined methods at the end. Each of
 * them asks IsOnline at the moment of the call and then picks a device exchange or a table
 * operation of the same base, so a base that goes offline between two calls is handled by the
 * table on the second call.
 */
#include "parameters/parabase/para_exchange.h"

#include "parameters/parabase/para_base.h"

// The online state is not cached here, so each combined call below sees the base's current state.
bool ParaExchange::IsOnline() const { return base_.IsOnline(); }

int ParaExchange::ReadValueDouble(int number, double* out, int element) {
    return base_.ReadValueDouble(number, out, element);
}

int ParaExchange::ReadValueFloat(int number, float* out, int element) {
    return base_.ReadValueFloat(number, out, element);
}

int ParaExchange::ReadValueU8(int number, uint8_t* out, int element) { return base_.ReadValueU8(number, out, element); }

int ParaExchange::ReadValueU16(int number, uint16_t* out, int element) {
    return base_.ReadValueU16(number, out, element);
}

int ParaExchange::ReadValueU32(int number, uint32_t* out, int element) {
    return base_.ReadValueU32(number, out, element);
}

int ParaExchange::ReadValueS8(int number, int8_t* out, int element) { return base_.ReadValueS8(number, out, element); }

int ParaExchange::ReadRawValue(int number, int32_t* out, int element) {
    return base_.ReadRawValue(number, out, element);
}

int ParaExchange::ReadValueString(int number, dstring& out, int element) {
    return base_.ReadValueString(number, out, element);
}

int ParaExchange::WriteValueDouble(int number, double value, int element) {
    return base_.WriteValueDouble(number, value, element);
}

int ParaExchange::WriteValueU8(int number, uint8_t value, int element) {
    return base_.WriteValueU8(number, value, element);
}

int ParaExchange::WriteValueU16(int number, uint16_t value, int element) {
    return base_.WriteValueU16(number, value, element);
}

int ParaExchange::WriteValueU32(int number, uint32_t value, int element) {
    return base_.WriteValueU32(number, value, element);
}

int ParaExchange::WriteValueS16(int number, int16_t value, int element) {
    return base_.WriteValueS16(number, value, element);
}

int ParaExchange::WriteRawValue(int number, int32_t raw, int element) {
    return base_.WriteRawValue(number, raw, element);
}

int ParaExchange::WriteValueString(int number, const dstring& text, int element) {
    return base_.WriteValueString(number, text, element);
}

int ParaExchange::ReadBusParameter(int number, int first, int count) {
    return base_.ReadBusParameter(number, first, count);
}

// Forwards under a different name to GetBitText, which can trigger a device read of the whole
// parameter before it answers.
const char* ParaExchange::BitText(int number, int bit, int extra) { return base_.GetBitText(number, bit, extra); }

int ParaExchange::SetValueDouble(int number, double value, int element) {
    return base_.SetValueDouble(number, value, element);
}

int ParaExchange::SetValueString(int number, const dstring& text, int element) {
    return base_.SetValueString(number, text, element);
}

int ParaExchange::ReadOrGetDouble(int number, double* out, int element) {
    // Offline, the value comes from the table through GetValueDouble, which this class offers
    // nowhere else; online it comes from the device, and the table is not consulted.
    return IsOnline() ? ReadValueDouble(number, out, element) : base_.GetValueDouble(number, out, element);
}

int ParaExchange::StoreDouble(int number, double value, int element) {
    // Offline, the value reaches only the table, through SetValueDouble; nothing is sent to the
    // device.
    return IsOnline() ? WriteValueDouble(number, value, element) : SetValueDouble(number, value, element);
}

int ParaExchange::ReadOrGetString(int number, dstring& out) {
    // Both branches use element 0: ReadValueString falls back to its default element, and
    // GetValueString is given none.
    return IsOnline() ? ReadValueString(number, out) : base_.GetValueString(number, out);
}

int ParaExchange::StoreString(int number, const dstring& text, int element) {
    return IsOnline() ? WriteValueString(number, text, element) : SetValueString(number, text, element);
}
