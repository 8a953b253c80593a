// What a failed device access tells about its device, for the error boxes'
// episode rule: which device (its bus and address), what kind of failure,
// and how many exchanges that device had answered when it failed.
#pragma once

#include <cstdint>

enum class DeviceFaultKind {
    kNone,          // not a device fault, or nothing is known of it
    kNoAnswer,      // the device is silent (time-out, line gone)
    kTransmission,  // the line garbled the exchange
    kAbsent,        // the device has no such parameter
    kRefused,       // the device answered and refused the request
};

struct DeviceFault {
    const void* bus = nullptr;  // identity of the bus, null when none
    int address = -1;
    DeviceFaultKind kind = DeviceFaultKind::kNone;
    // The bus's count of exchanges the device answered, when it failed.
    uint32_t answers = 0;
};
