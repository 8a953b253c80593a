/*
 * Names and reads or writes the per-device text file. The program-wide DeviceTextFile holds a base
 * name, SetToActiveDevice rebuilds it from the active device, and Save and Load work on the path
 * GetPath builds from it. A reset hook puts the instance back to the default name.
 */
#include "devicewin/state_windows/device_text_file.h"

#include <optional>

#include "app/main/main_object.h"
#include "app/services/file_name_component.h"
#include "bus/base/device_parameters.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/text_file.h"

namespace {

constexpr char kDeviceTextExtension[] = ".txt";

const platform::ResetHook kResetDeviceTextFile([] { TheDeviceTextFile() = DeviceTextFile(); });

}  // namespace

std::string DeviceTextFile::GetPath() const {
    return std::string(kDeviceTextDirectory) + "\\" + baseName_ + kDeviceTextExtension;
}

bool DeviceTextFile::Save(const std::string& text) const { return SaveTextAs(text, GetPath()); }

bool DeviceTextFile::Load(std::string& text) const {
    std::optional<std::string> bytes = platform::ReadBinaryFile(GetPath());
    if (!bytes) return false;
    // The file's bytes are appended, not put in place of what `text` held, so a caller wanting
    // only the file passes an empty string.
    text += *bytes;
    return true;
}

std::string DeviceTextFile::MakeDeviceName(Main* main) {
    ParaBase* base = main != nullptr ? main->ActiveParaBase() : nullptr;
    // A null `main` is caught here, since the base is then null before `main` is used.
    if (base == nullptr || !main->HasOnlineDevice()) return kDefaultDeviceTextName;
    std::string name = RunModeFileComponent(main->GetActiveDeviceTypeText());
    const std::string alias = main->GetActiveDeviceAlias();
    if (!alias.empty()) name += "_" + RunModeFileComponent(alias);
    const char* serial = base->FormatStoredValue(kSerialNumberParameter, 0, false);
    // A missing serial number still adds "_", e.g. type "T", no alias, no serial and tag "2" give
    // "T__V2" when RunModeFileComponent leaves them as they are.
    name += "_" + RunModeFileComponent(serial != nullptr ? serial : "");
    name += std::string("_V") + main->GetVersionTag().Text();
    return name;
}

std::string DeviceTextFile::SetToActiveDevice(Main* main) {
    baseName_ = MakeDeviceName(main);
    return baseName_;
}

DeviceTextFile& TheDeviceTextFile() {
    static DeviceTextFile file;
    return file;
}

bool SaveTextAs(const std::string& text, const std::string& path) { return platform::ReplaceFile(path, text); }
