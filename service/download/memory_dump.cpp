/*
 * Keeps one dump address and refresh count in a function-local state that the reset hook restores
 * to zero; each callback checks Ready first, then sets, steps or clears that address, and each
 * returns 1.
 */
#include "service/download/memory_dump.h"

#include <cstdio>

#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

namespace {

constexpr uint32_t kDumpStep = 80;
// Refreshes the window needs before it acts.
constexpr int kDumpReadyCount = 4;

struct MemoryDumpState {
    int refreshCount = 0;
    uint32_t address = 0;
};

MemoryDumpState& TheMemoryDumpState() {
    static MemoryDumpState state;
    return state;
}

platform::ResetHook MemoryDumpResetHook([] { TheMemoryDumpState() = MemoryDumpState{}; });

bool Ready() { return TheMemoryDumpState().refreshCount > kDumpReadyCount; }

}  // namespace

MemoryDumpView MemoryDumpNow() { return {TheMemoryDumpState().refreshCount, TheMemoryDumpState().address}; }

void SetMemoryDumpForTest(int refreshCount, uint32_t address) { TheMemoryDumpState() = {refreshCount, address}; }

int CB_SetDumpAddress(GwCore* widget, GwEvent*, GwUD) {
    if (!Ready() || widget == nullptr) return 1;
    unsigned int address = 0;
    // Text that does not parse as hexadecimal leaves the address as it was; "1f40" gives 0x1F40.
    if (std::sscanf(widget->text().c_str(), "%X", &address) == 1) TheMemoryDumpState().address = address;
    return 1;
}

int CB_IncrementAdr(GwCore*, GwEvent*, GwUD) {
    // One step of 80 moves 0x1F40 to 0x1F90.
    if (Ready()) TheMemoryDumpState().address += kDumpStep;
    return 1;
}

int CB_DecrementAdr(GwCore*, GwEvent*, GwUD) {
    // Clamps rather than subtracting when a step would pass zero: 50 becomes 0, not a wrapped
    // value.
    if (Ready())
        TheMemoryDumpState().address =
            TheMemoryDumpState().address > kDumpStep ? TheMemoryDumpState().address - kDumpStep : 0;
    return 1;
}

int CB_HideDump(GwCore* widget, GwEvent*, GwUD) {
    if (!Ready()) return 1;
    if (GwCore* frame = widget != nullptr ? widget->frame() : nullptr) frame->hide();
    // This also zeroes the refresh count, so every callback stays inert until the count passes 4
    // again.
    TheMemoryDumpState() = MemoryDumpState{};
    return 1;
}
