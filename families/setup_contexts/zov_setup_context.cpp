/*
 * Builds the family-8 context with no run-mode parameter and no application list. Value texts go
 * through its own FirmwareTextProfile, and that profile's version data is loaded during
 * construction.
 */
#include "families/setup_contexts/zov_setup_context.h"

#include <string>

#include "parameters/values/dstring.h"

ZovSetupContext::ZovSetupContext(GwCore* window, const ParaBase& base, bool online)
    : DeviceSetupContext(window, base, online) {
    RunModeParameter = 0;
    ApplicationListName = nullptr;
    texts_ = &FirmwareTextProfile;
    // A virtual call made inside the constructor runs this class's LoadVersionProfile, not a
    // derived override.
    LoadVersionProfile();
}

void ZovSetupContext::GetValueText(dstring& out, int number, int32_t value) {
    out.Clear();
    FirmwareTextProfile.ValueText(*this, out, number, value);
}

bool ZovSetupContext::CheckStatusWordBit() { return false; }

bool ZovSetupContext::CheckStatusWordBitAlt() { return DeviceStatusBit(kDeviceStateWordParameter, 0); }

bool ZovSetupContext::CheckModeSelection() { return false; }

bool ZovSetupContext::CheckModeSelectionAlt() { return false; }

void ZovSetupContext::LoadVersionProfile() { FirmwareTextProfile.LoadVersionProfile(*this); }
