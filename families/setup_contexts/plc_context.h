// The contexts of the families whose firmware carries a PLC: their value
// texts name PLC operands from the firmware texts, which follow the
// firmware's name (parameter 468). The newest such context's base is the one
// the PLC host works through.
#pragma once

#include <memory>

#include "families/setup_contexts/firmware_texts.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/values/dstring.h"

class DeviceGate;

// The parameter that names the firmware whose texts are loaded.
inline constexpr int kFirmwareNameParameter = 468;

class PlcContext : public DeviceSetupContext {
public:
    // Sets PlcParaBase to the context's base.
    PlcContext(GwCore* window, const ParaBase& base, bool online);
    // Sets PlcParaBase to null, whichever base it points to.
    ~PlcContext() override;

    // The operand letter and number of the PLC operand parameters, then the
    // firmware text of the value.
    void GetValueText(dstring& out, int number, int32_t value) override;
    // Reloads the texts when the firmware name changed or the PLC host asked
    // for it; nothing while parameter 468 was never read from the device.
    void ReloadFirmwareTexts() override;
    virtual void LoadVersionProfile();

    FirmwareTexts FirmwareTextProfile;
    dstring FirmwareName;
};

// A weak reference to the parameter base of a setup context: it expires
// with the context, so the PLC host never reaches a base that is gone. A PLC
// context names itself while it is made, before any shared owner holds it
// (so before a weak reference to it exists); its destructor clears the
// reference, so the context it names is always alive, and a lock then takes
// its weak reference.
class PlcBaseRef {
public:
    // The base while its context lives, else null; for one call.
    ParaBase* get() const;
    // The base held for the length of a call that waits (it holds the whole
    // context); null once the context is gone or while no shared owner holds
    // it.
    std::shared_ptr<ParaBase> lock() const;
    // The base of a setup context (a call's SetupGate(), whose base keeps
    // the context); it is kept as a weak reference.
    void Set(const DeviceGate& setup);
    // Called by a PLC context's constructor; its destructor calls Reset().
    void SetMadeContext(DeviceSetupContext& context);
    void Reset() {
        base_.reset();
        made_ = nullptr;
    }

private:
    std::weak_ptr<OnOffBase> base_;
    DeviceSetupContext* made_ = nullptr;
};

// The parameter base of the newest Marlo or Pesco context, or null.
extern PlcBaseRef PlcParaBase;
