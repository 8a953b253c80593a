// The found-device list and the records' display texts, rebuilt from the
// active bus's device table after every search, scan and uncoupling.
#include <cstring>

#include "app/main/main_access.h"
#include "app/main/main_display.h"
#include "app/services/app_files.h"
#include "platform/base/format.h"
#include "toolkit/profile/gw_profile.h"

namespace {

constexpr char kAliasName[] = "NAME";
constexpr char kAliasSection[] = "AliasNames";

// The name field is read up to its first NUL, or over its full size when it has none, then trimmed
// of spaces at both ends: "  NAME " matches, "NAMES" does not.
bool IsAliasParameterName(const char* name, size_t size) {
    dstring text(std::string(name, strnlen(name, size)).c_str());
    text.TrimLeft(' ');
    text.TrimRight(' ');
    return text.View() == kAliasName;
}

// The device's alias parameter is used only when the drive has it and its name reads NAME, and a
// failed text read leaves the alias empty. A key in the profile's AliasNames section then
// overrides it; for example, address 5 looks up "Device05".
void FillRecordTexts(DataBus& bus, int address, BusDeviceRecord& record) {
    record.typeText = dstring(GetDeviceTypeName(record.typeNumber));
    ParameterEntry entry;
    bool notPresent = false;
    if (bus.ReadParameterInfo(kAliasParameter, entry, notPresent, address) && !notPresent &&
        IsAliasParameterName(entry.name, sizeof entry.name)) {
        dstring alias;
        if (!bus.ReadParameterText(kAliasParameter, alias, address)) alias.Clear();
        record.alias = alias;
    }
    GwProfile* profile = MainProfile();
    const std::string key = platform::Format("Device%02u", static_cast<unsigned>(address));
    if (profile != nullptr && profile->select_section(kAliasSection) && profile->key_exists(key.c_str())) {
        record.alias = dstring(profile->read(key.c_str()));
    }
    // The flag follows the final text, so an empty profile value clears an alias read from the
    // drive.
    record.hasAlias = record.alias.Length() > 0;
}

}  // namespace

void RebuildDeviceList() {
    Main* main = GetMain();
    if (main == nullptr) return;
    std::array<int32_t, kBusDeviceSlots>& found = main->FoundDevices();
    // Unused slots keep -1 after the found addresses: devices at 3 and 7 give {3, 7, -1, ...}.
    found.fill(-1);
    if (DataBus* bus = main->GetActiveBus()) {
        size_t next = 0;
        for (int address = 0; address < kBusDeviceSlots; ++address) {
            BusDeviceRecord* record = bus->GetDevice(address);
            if (record == nullptr) continue;
            found[next++] = address;
            FillRecordTexts(*bus, address, *record);
        }
    }
    // The menus and the list are refilled even without an active bus, so after uncoupling they
    // show no devices.
    FillDeviceMenus();
    FillDeviceList();
}
