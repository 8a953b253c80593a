// A bus for the fuzz targets whose base works uncoupled (DevicesUncoupled):
// the base reads and writes its own table and never reaches the bus, but a
// base without any bus refuses every read and write.
#pragma once

#include "bus/base/basic_bus.h"

namespace parabasefuzz {

class UncoupledBus : public DataBus {
public:
    bool ReadBlock(int, void*, int, uint16_t& count, int, int) override {
        count = 0;
        return false;
    }
    bool ReadParameterText(int, dstring&, int) override { return false; }
    bool WriteBlock(int, const void*, int, uint16_t, int, int) override { return false; }
    bool WriteParameterText(int, const char*, int) override { return false; }
    bool ReadParameterValue(int, int32_t&, int) override { return false; }
    bool WriteParameterValue(int, int32_t, int) override { return false; }
    bool ConnectDevice(BasicSlider*) override { return false; }
    bool CheckDevice(BasicSlider*) override { return false; }
    bool ReadParameterInfo(int, ParameterEntry&, bool& notPresent, int) override {
        notPresent = false;
        return false;
    }
    const char* ReadValueText(int, uint8_t, dstring&, int) override { return nullptr; }
    bool ReadSampleBlock(uint8_t*, uint16_t& count, bool&, int) override {
        count = 0;
        return false;
    }
};

}  // namespace parabasefuzz
