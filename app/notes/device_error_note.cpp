/*
 * Finds and shows the explanation of a device error code. The device's code and firmware version
 * come either from a ParaExchange read or, without a base, from the active bus record.
 * ErrorFilePath prefers the version-specific ERR file in the language directory and otherwise
 * builds a class file name from the type class with the %d_ERR pattern and the TXT extension.
 * ShowNote reads the DIALOG section's Pre and Post texts and the error's entry, passes each
 * through ErrorNoteText, and picks an info, warning or fallback main-message box.
 */
#include "app/notes/device_error_note.h"

#include <string>

#include "app/main/main_access.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "platform/base/format.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/profile/gw_profile.h"

namespace {

constexpr char kErrorFileExtension[] = "ERR";
constexpr char kClassErrorFileFormat[] = "%d_ERR";
constexpr char kClassErrorFileExtension[] = "TXT";
constexpr char kDialogSection[] = "DIALOG";

struct DeviceIdentity {
    uint16_t code = 0;
    float version = 0.0f;
    int typeClass = 0;
};

// The read results are ignored, so the identity holds whatever the reads left, starting from
// zeros.
DeviceIdentity IdentityOf(ParaExchange& device) {
    DeviceIdentity id;
    device.ReadValueU16(kDeviceCodeParameter, &id.code);
    device.ReadValueFloat(kFirmwareVersionParameter, &id.version);
    // Integer division drops the part of the code below the divisor. If the divisor were 100, code
    // 4123 would give class 4100.
    id.typeClass = id.code / kDeviceClassDivisor * kDeviceClassDivisor;
    return id;
}

// Without main, bus, active address or record, code and version stay 0. The type class is taken
// from main on its own, so it can be set while the code is 0.
DeviceIdentity ActiveIdentity() {
    DeviceIdentity id;
    Main* main = GetMain();
    DataBus* bus = main != nullptr ? main->GetActiveBus() : nullptr;
    // A negative active address means none is active, and no record is looked up.
    const BusDeviceRecord* record =
        bus != nullptr && main->GetActiveAddress() >= 0 ? bus->GetDevice(main->GetActiveAddress()) : nullptr;
    if (record != nullptr) {
        id.code = record->typeNumber;
        id.version = record->version;
    }
    id.typeClass = main != nullptr ? main->GetActiveDeviceTypeClass() : 0;
    return id;
}

std::string ErrorFilePath(const DeviceIdentity& id) {
    const std::string& dir = GetLanguageDir();
    char path[kParaPathSize] = {};
    // Only when FindVersionFile finds no file for this code and version is the class file used.
    // Its path is returned whether or not it exists, and ShowNote checks that through is_valid.
    if (ParaBase::FindVersionFile(dir.c_str(), kErrorFileExtension, path, id.code, id.version, false)) return path;
    const std::string name = platform::Format(kClassErrorFileFormat, id.typeClass);
    return GwMakepath("", dir.c_str(), name.c_str(), kClassErrorFileExtension).str();
}

}  // namespace

// Copies up to the terminator and turns each backslash-n pair into a blank and a line feed.
// Because two characters become two, the length is kept, so the cut to kErrorNoteTextSize - 1
// (511) characters acts as on the raw text. A lone backslash stays as it is.
std::string ErrorNoteText(const char* raw) {
    std::string text;
    for (const char* p = raw; *p != '\0'; ++p) {
        // p[1] is read only after p[0] is a backslash, so at worst it reads the terminator.
        if (p[0] == '\\' && p[1] == 'n') {
            text += " \n";
            ++p;
        } else {
            text += *p;
        }
    }
    if (text.size() > kErrorNoteTextSize - 1) text.resize(kErrorNoteTextSize - 1);
    return text;
}

namespace {

bool ShowNote(int number, uint16_t errorCode, GwCore* parent, bool infoOnly, const DeviceIdentity& device) {
    const std::string path = ErrorFilePath(device);
    GwProfile file(path);
    std::string explanation;
    std::string lead;
    std::string closing;
    if (file.is_valid()) {
        if (file.select_section(kDialogSection)) {
            lead = ErrorNoteText(file.read("Pre"));
            closing = ErrorNoteText(file.read("Post"));
        }
        // The low byte picks the section and the second byte the key: error code 0x0305 looks in
        // section E5 for key 3. Without that key, the section's first value is used.
        const std::string section = platform::Format("E%u", static_cast<unsigned>(errorCode & 0xFF));
        const std::string key = platform::Format("%u", static_cast<unsigned>((errorCode >> 8) & 0xFF));
        if (file.select_section(section.c_str())) {
            explanation = ErrorNoteText(file.key_exists(key.c_str()) ? file.read(key.c_str()) : file.first_value());
        }
    }
    // Lead-in and closing text frame only the warning; the info box shows the explanation alone
    // and always answers true.
    if (!explanation.empty()) {
        if (infoOnly) {
            ShowInfoText(explanation.c_str(), parent);
            return true;
        }
        return ShowWarningText((lead + explanation + closing).c_str(), parent);
    }
    // A missing file, a missing section or an empty text all fall back to main message number.
    if (infoOnly) {
        ShowInfoMessage(number, parent);
        return true;
    }
    return ShowQuestionMessage(number, parent);
}

}  // namespace

bool ShowDeviceErrorNote(int number, uint16_t errorCode, GwCore* parent, bool infoOnly, ParaExchange& device) {
    return ShowNote(number, errorCode, parent, infoOnly, IdentityOf(device));
}

bool ShowDeviceErrorNote(int number, uint16_t errorCode, GwCore* parent, bool infoOnly, ParaBase* base) {
    if (base == nullptr) return ShowNote(number, errorCode, parent, infoOnly, ActiveIdentity());
    // A ParaExchange over the caller's base serves only to read the identity.
    ParaExchange device(*base);
    return ShowDeviceErrorNote(number, errorCode, parent, infoOnly, device);
}
