/*
 * Gives each window at most one setup context and implements the DeviceSetupContext helpers.
 * Windows map to slots that hold a window reference and a weak context reference. Dead slots are
 * pruned on attach, and on lookup when an address has been reused. The read, store and status
 * helpers go through the context's OnOffBase.
 */
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"

#include <string>
#include <unordered_map>

#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "families/setup_contexts/firmware_texts.h"
#include "families/setup_contexts/plc_context.h"
#include "families/setup_contexts/setup_page_tables.h"
#include "parameters/values/dstring.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

// Makes the next PLC ReloadFirmwareTexts reload even when the firmware name is unchanged; that
// call clears it.
bool FirmwareTextsReloadRequest = false;

namespace {

platform::ResetHook ResetState([] { FirmwareTextsReloadRequest = false; });

constexpr GwRect kStartRect{0, 0, 10, 10};

// The windows' slots. A slot keeps a reference to its window (a new window
// made at a destroyed one's address does not inherit its slot) and a weak
// reference to the context.
struct Slot {
    GwRef<> Window;
    std::weak_ptr<DeviceSetupContext> Context;
};

std::unordered_map<const GwCore*, Slot>& Slots() {
    static std::unordered_map<const GwCore*, Slot> slots;
    return slots;
}

// Drops the slots of destroyed windows and of destroyed contexts.
void PruneSlots() {
    for (auto it = Slots().begin(); it != Slots().end();) {
        // A slot goes once its window is destroyed or no owner of its context remains.
        if (it->second.Window.get() == nullptr || it->second.Context.expired()) {
            it = Slots().erase(it);
        } else {
            ++it;
        }
    }
}

platform::ResetHook ResetSlots([] { Slots().clear(); });

}  // namespace

void AttachSetupContext(GwCore* window, const std::shared_ptr<DeviceSetupContext>& context) {
    if (window == nullptr) return;
    PruneSlots();
    // The window's user data is cleared on every attach, also when the context is only detached.
    window->set_user_data(GwUD());
    if (context == nullptr) {
        Slots().erase(window);
        return;
    }
    Slots()[window] = Slot{GwRef<>(window), context};
}

void AttachSetupContext(GwCore* window, DeviceSetupContext* context) {
    // A context without a shared owner locks to null, which detaches the window.
    AttachSetupContext(window, context != nullptr ? context->WeakRef().lock() : nullptr);
}

bool CarriesSetupContext(const GwCore* window, const DeviceSetupContext* context) {
    return context != nullptr && SetupContextOf(window).get() == context;
}

std::shared_ptr<DeviceSetupContext> SetupContextOf(const GwCore* window) {
    if (window == nullptr) return nullptr;
    const auto it = Slots().find(window);
    if (it == Slots().end()) return nullptr;
    if (it->second.Window.get() != window) {
        // The slot's window was destroyed; this is another at its address.
        Slots().erase(it);
        return nullptr;
    }
    // May be null when the context is gone; the slot then stays until the next prune.
    return it->second.Context.lock();
}

std::weak_ptr<OnOffBase> DeviceSetupContext::WeakBase() {
    std::shared_ptr<DeviceSetupContext> self = weak_from_this().lock();
    if (self == nullptr || Base == nullptr) return {};
    // Aliasing: the pointer shows the base but shares the context's ownership, so holding it keeps
    // the whole context alive. It is empty while no owner exists, as during construction.
    return std::shared_ptr<OnOffBase>(self, Base.get());
}

DeviceSetupContext::DeviceSetupContext(GwCore* window, const ParaBase& base, bool online)
    : Base(std::make_unique<OnOffBase>(base, online)) {
    Window = window;
    Rects.fill(kStartRect);
}

DeviceSetupContext::~DeviceSetupContext() = default;

void RetireSetupContext(std::shared_ptr<DeviceSetupContext>& owner) {
    // Retire runs while the owner still holds the context, before the reset that may destroy it.
    if (owner != nullptr) owner->Retire();
    owner.reset();
}

void DeviceSetupContext::GetValueText(dstring& out, int, int32_t value) {
    out = dstring(std::to_string(value).c_str());
}

void DeviceSetupContext::ReloadFirmwareTexts() {}

void DeviceSetupContext::ReloadProfile() {
    if (texts_ != nullptr) texts_->Reload();
}

int32_t SetupLayout::SetupPageOf(int mode) const {
    // Example: with a 17-entry table, mode 3 gives entry 3, while mode 17 or -1 gives page 0.
    if (SetupPageTable == nullptr || mode < 0 || mode >= SetupPageTableLength) return 0;
    return SetupPageTable[mode];
}

int DeviceSetupContext::ReadDouble(int number, double* out) { return Base->ReadValue(number, out); }

int DeviceSetupContext::ReadString(int number, dstring& out) {
    // Online the string is read from the device; offline the stored value is used.
    return Base->IsOnline() ? Base->ReadValueString(number, out) : Base->GetValueString(number, out);
}

int DeviceSetupContext::StoreDouble(int number, double value, int element) {
    return Base->WriteValue(number, value, element);
}

int DeviceSetupContext::StoreString(int number, const dstring& text, int element) {
    return Base->IsOnline() ? Base->WriteValueString(number, text, element)
                            : Base->SetValueString(number, text, element);
}

void DeviceSetupContext::ReportReadError() { ShowDeviceError(kParaBaseErrorMessage, Base.get(), nullptr); }

bool DeviceSetupContext::StatusBit(int number, int bit) {
    double value = 0.0;
    if (ReadDouble(number, &value) != kParaOk) {
        ReportReadError();
        // A failed read is reported and counts as the bit being set.
        return true;
    }
    // Example: value 16 with bit 4 gives (16 >> 4) & 1 = 1, so true.
    return ((static_cast<int32_t>(value) >> bit) & 1) != 0;
}

bool DeviceSetupContext::DeviceStatusBit(int number, int bit) {
    uint16_t value = 0;
    // A failed 16-bit read counts as set, with no report.
    if (Base->ReadValueU16(number, &value) != kParaOk) return true;
    return ((value >> bit) & 1) != 0;
}

bool DeviceSetupContext::AllDiffer(std::initializer_list<int> numbers, int value) {
    bool differ = true;
    for (int number : numbers) {
        double v = 0.0;
        if (ReadDouble(number, &v) != kParaOk) {
            ReportReadError();
            // A failed read reports and gives false, also after a match was already found.
            return false;
        }
        if (static_cast<int32_t>(v) == value) differ = false;
    }
    return differ;
}

GwCore* FindSetupControl(GwCore* window) {
    return window != nullptr ? window->frame_child(kSetupControlName) : nullptr;
}
