#include "paratools/print/external_viewers.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/system/desktop_applications.h"
#include "platform/system/program_start.h"

namespace {

constexpr char kSpreadsheetCommandKey[] = "HKEY_CLASSES_ROOT\\Excel.CSV\\shell\\Open\\command";
constexpr char kTextClassKey[] = "HKEY_CLASSES_ROOT\\.txt";
constexpr char kOpenCommandSuffix[] = "\\shell\\open\\command";
// What the desktop calls the two files.
constexpr const char* kSpreadsheetTypes[] = {"text/tab-separated-values", "text/csv"};
// Main message: the file written, with no program to show it.
constexpr unsigned kFileWithoutTextProgram = 2980;

std::optional<std::string> DefaultValue(const std::string& key) {
    std::string data;
    if (platform::TheRegistry().ReadValue(key, "", kRegistryValueLimit, &data) != platform::RegistryStatus::kOk)
        return std::nullopt;
    return data;
}

std::string Removed(const std::string& text, const char* what) {
    dstring d(text.c_str());
    d.Replace(what, "");
    return d.Text();
}

// The store's spreadsheet command; none when it has no value.
std::optional<std::string> StoredSpreadsheetCommand() {
    auto command = DefaultValue(kSpreadsheetCommandKey);
    if (command && command->empty()) command.reset();
    return command;
}

// The desktop's program for the tab-separated file, or for comma-separated ones.
std::optional<platform::DesktopApplication> DesktopSpreadsheetProgram() {
    for (const char* type : kSpreadsheetTypes)
        if (auto application = platform::DefaultApplicationFor(type)) return application;
    return std::nullopt;
}

}  // namespace

bool IsSpreadsheetProgramRegistered() { return StoredSpreadsheetCommand() || DesktopSpreadsheetProgram(); }

void OpenInTextViewer(const std::string& path) {
    const auto fileClass = DefaultValue(kTextClassKey);
    const auto command =
        fileClass ? DefaultValue("HKEY_CLASSES_ROOT\\" + *fileClass + kOpenCommandSuffix) : std::nullopt;
    if (command) {
        const std::string program = Removed(*command, "%1");
        platform::StartProgram(program, {program, path}, false);
        return;
    }
    // Never a program that needs a terminal (the desktop's default may be
    // one, and so may be what its opener would start): without a terminal it
    // shows nothing and says nothing. The next graphical one is tried, and
    // without any the user is told where the file is.
    for (const platform::DesktopApplication& editor : platform::DesktopTextEditors()) {
        if (platform::StartDesktopApplication(editor, path) == 0) return;
    }
    const dstring format = GetMessageString(kFileWithoutTextProgram, kMainMessagesSection);
    ShowInfoText((platform::FormatChecked(format.Text(), {platform::ShownPath(path)}).text + "!").c_str());
}

bool OpenInSpreadsheetProgram(const std::string& path) {
    int started = -1;
    if (const auto command = StoredSpreadsheetCommand()) {
        const std::string program = Removed(Removed(*command, "\""), "/e");
        started = platform::StartProgram(program, {"\"" + program + "\"", "\"" + path + "\""}, false);
    } else if (const auto program = DesktopSpreadsheetProgram()) {
        started = platform::StartDesktopApplication(*program, path);
    } else {
        return false;
    }
    if (started != 0) {
        ShowErrorTextBox(std::strerror(errno));
        return false;
    }
    return true;
}
