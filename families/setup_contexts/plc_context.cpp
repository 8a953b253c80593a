/*
 * Keeps the global PlcParaBase and the value texts of PLC contexts. A PLC context names itself in
 * PlcParaBase while it is constructed and clears it when destroyed. Otherwise a weak reference set
 * from a device gate is used. GetValueText writes the operand prefix, then lets the firmware texts
 * append the value's text.
 */
#include "families/setup_contexts/plc_context.h"

#include <string>

#include "app/services/device_gate.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"

PlcBaseRef PlcParaBase;

namespace {

platform::ResetHook PlcContextResetHook([] { PlcParaBase.Reset(); });

struct OperandPrefix {
    int number;
    const char* format;
};
// PLC operand parameters and how their values are written.
constexpr OperandPrefix kOperandPrefixes[] = {
    {460, "H%03d"},
    {461, "M%03d"},
    {462, "Z%02d"},
    {463, "C%02d"},
    {465, "F%03d"},
};

}  // namespace

// A made context's Base is used directly. A weak base is locked only for this call, so the pointer
// stays good only while another owner keeps it.
ParaBase* PlcBaseRef::get() const { return made_ != nullptr ? made_->Base.get() : base_.lock().get(); }

std::shared_ptr<ParaBase> PlcBaseRef::lock() const {
    return made_ != nullptr ? made_->WeakBase().lock() : base_.lock();
}

void PlcBaseRef::Set(const DeviceGate& setup) {
    made_ = nullptr;
    base_ = std::static_pointer_cast<OnOffBase>(setup.Held());
}

void PlcBaseRef::SetMadeContext(DeviceSetupContext& context) {
    base_.reset();
    made_ = &context;
}

PlcContext::PlcContext(GwCore* window, const ParaBase& base, bool online) : DeviceSetupContext(window, base, online) {
    texts_ = &FirmwareTextProfile;
    PlcParaBase.SetMadeContext(*this);
}

PlcContext::~PlcContext() { PlcParaBase.Reset(); }

void PlcContext::GetValueText(dstring& out, int number, int32_t value) {
    out.Clear();
    for (const OperandPrefix& p : kOperandPrefixes) {
        // Example: parameter 460 with value 7 gives "H007"; 462 with value 3 gives "Z03".
        if (p.number == number) out = dstring(platform::Format(p.format, value).c_str());
    }
    FirmwareTextProfile.ValueText(*this, out, number, value);
}

void PlcContext::ReloadFirmwareTexts() {
    if (!Base->IsPresent(kFirmwareNameParameter)) return;
    dstring name;
    if (ReadString(kFirmwareNameParameter, name) != kParaOk) return;
    if (name == FirmwareName && !FirmwareTextsReloadRequest) return;
    FirmwareTextsReloadRequest = false;
    FirmwareName = name;
    // Reloading first drops the old firmware's texts before the new firmware file is added.
    ReloadProfile();
    FirmwareTextProfile.LoadFirmwareFile(FirmwareName.Text());
}

void PlcContext::LoadVersionProfile() { FirmwareTextProfile.LoadVersionProfile(*this); }
