// The setup context of one device: the per-device object behind the setup
// windows of a drive family. It owns a copy of the device's parameter base
// (online: reads go to the device; offline: the table only), the table that
// maps a run mode to its setup page, the setup window's layout and the mark
// of changes not yet saved. Its virtual operations answer what the generic
// device-window callbacks ask without knowing the family.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "bus/base/device_parameters.h"
#include "parameters/parabase/on_off_base.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_types.h"

class FirmwareTexts;
class GwCore;
class dstring;

// Parameters every context reads.
inline constexpr int kRunModeParameter = 151;
inline constexpr int kSaveParameter = 150;
inline constexpr int kDeviceStateWordParameter = 403;
inline constexpr int kPescoStatusWordParameter = 410;
inline constexpr int kModeSelectionParameter = 578;
inline constexpr int kModeSelectionAltParameter = 579;
// The application list widget that installs a run mode.
inline constexpr char kApplicationListName[] = "_PN_152";
inline constexpr char kSetupControlName[] = "Setup";
// Places of the setup window's widgets, in this order.
inline constexpr int kContFuncRect = 0;
inline constexpr int kFirstControlRect = 1;
inline constexpr int kContValRect = 2;
inline constexpr int kContSaveRect = 3;

// What a setup context knows of its window and its run modes, without its
// device: the parameters that name the run mode and the save, the table of
// setup pages, the setup window's layout and the mark of changes not yet
// saved. A window's callback sees this part alone (WindowCallContext's
// SetupView); the device behind it is reached through the call's handle.
struct SetupLayout {
    // The setup page of run mode `mode`; 0 when the mode has none or lies
    // beyond the table.
    int32_t SetupPageOf(int mode) const;

    int32_t RunModeParameter = kRunModeParameter;
    int32_t SaveParameter = kSaveParameter;
    GwRef<> SetupControl;
    const char* ApplicationListName = kApplicationListName;
    const char* SpecialsPageName = nullptr;
    const int32_t* SetupPageTable = nullptr;
    int32_t SetupPageTableLength = 0;
    bool Expanded = false;
    std::array<GwRect, 4> Rects;
    // Set once the show callback has recorded the full layout into Rects
    // and folded the window; a window that never folds (family 4) has no
    // layout to switch.
    bool LayoutRecorded = false;
    GwRef<> Window;
    bool Modified = false;
};

// The life of a setup context, one model for every holder:
// - Its owner (the program for the active device, a family's setup window)
//   holds it by std::shared_ptr; a window's callback holds it the same way
//   for the length of the call, so it is never freed under a running
//   callback.
// - What outlives a call without owning it (a window, a state kept between
//   callbacks, a run on the drive) holds a std::weak_ptr to it, or to its
//   base (WeakBase()), which expires when the context is destroyed.
// - A window carries its context in the context's own slot
//   (AttachSetupContext / SetupContextOf below), keyed by the window: a
//   destroyed window carries nothing, and a window never keeps its context
//   alive.
// - An owner that lets go of it (a setup window made again for the family,
//   a new active device) retires it (RetireSetupContext). The mark is part
//   of the same model and still needed: a callback that holds the context
//   keeps it alive, so the weak references cannot expire while the call
//   runs, yet the call must learn that its context is no longer the
//   window's device view. Retired is final.
class DeviceSetupContext : public std::enable_shared_from_this<DeviceSetupContext>, public SetupLayout {
public:
    // Copies `base` into the context's own base with the online flag.
    DeviceSetupContext(GwCore* window, const ParaBase& base, bool online);
    virtual ~DeviceSetupContext();
    DeviceSetupContext(const DeviceSetupContext&) = delete;
    DeviceSetupContext& operator=(const DeviceSetupContext&) = delete;

    // The text that names `value` of parameter `number`; callers treat a text
    // equal to the plain number as "no name". The base gives the number.
    virtual void GetValueText(dstring& out, int number, int32_t value);
    // Brings the firmware texts up to date; the base does nothing.
    virtual void ReloadFirmwareTexts();
    // True while the drive reports the status bit that forbids a change of
    // run mode.
    virtual bool CheckStatusWordBit() = 0;
    // A second status bit (the error reset is sent only while it is set).
    virtual bool CheckStatusWordBitAlt() = 0;
    // Option-slot tests behind the "NoHollin" and "NoQuarn" marks.
    virtual bool CheckModeSelection() = 0;
    virtual bool CheckModeSelectionAlt() = 0;
    // Empties the firmware text profile, then loads it from the version
    // profile's path when there is one. Nothing for contexts without texts.
    void ReloadProfile();

    // The firmware text profile, or null for contexts without one.
    FirmwareTexts* Texts() const { return texts_; }

    // Reads a value by the read rule: from the device when the context's base
    // is online, else from the table.
    int ReadDouble(int number, double* out);
    int ReadString(int number, dstring& out);
    // A weak reference to the context, and one to its base that keeps the
    // whole context alive while locked; both expire when the context is
    // destroyed. Empty for a context no shared owner holds.
    std::weak_ptr<DeviceSetupContext> WeakRef() { return weak_from_this(); }
    std::weak_ptr<OnOffBase> WeakBase();
    // Set by the owner when it lets go of the context: whoever still holds
    // it works with a device view that is no longer the window's.
    void Retire() { retired_ = true; }
    bool IsRetired() const { return retired_; }
    // Stores a value by the same rule: written to the device when online,
    // else set in the table.
    int StoreDouble(int number, double value, int element = 0);
    int StoreString(int number, const dstring& text, int element = 0);

    std::unique_ptr<OnOffBase> Base;

protected:
    // A failed state read: device error 5 for the context's base.
    void ReportReadError();
    // Bit `bit` of parameter `number` read by the read rule; true after
    // device error 5 when the read fails.
    bool StatusBit(int number, int bit);
    // Bit `bit` of parameter `number` read from the device; true when the
    // read fails.
    bool DeviceStatusBit(int number, int bit);
    // Whether each of `numbers` differs from `value`; false (after device
    // error 5) when a read fails.
    bool AllDiffer(std::initializer_list<int> numbers, int value);

    FirmwareTexts* texts_ = nullptr;

private:
    bool retired_ = false;
};

// Lets go of the owner's context: retires it and empties `owner`; the
// context lives on while a callback still holds it.
void RetireSetupContext(std::shared_ptr<DeviceSetupContext>& owner);

// The window's slot for its setup context. `window` carries `context` from
// now on (null: nothing); the window's own user data is emptied, so nothing
// reads the context from it. The slot holds a weak reference: a context no
// shared owner holds cannot be carried (the window then carries nothing).
void AttachSetupContext(GwCore* window, DeviceSetupContext* context);
void AttachSetupContext(GwCore* window, const std::shared_ptr<DeviceSetupContext>& context);
// Whether `window` carries `context` (its owner closing the windows that
// hold it); false for a null context.
bool CarriesSetupContext(const GwCore* window, const DeviceSetupContext* context);

// Set by the PLC host when the PLC editor reports a new project name;
// ReloadFirmwareTexts clears it.
extern bool FirmwareTextsReloadRequest;
