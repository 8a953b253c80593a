// A desktop of the test's own: private XDG data and configuration folders
// with desktop entries and MIME defaults, no desktop session named, and the
// program's look-up of them switched on. The environment is put back when the
// object ends.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/system/desktop_applications.h"

namespace testsupport {

class TestDesktop {
public:
    explicit TestDesktop(const std::filesystem::path& root) : root_(root) {
        std::filesystem::create_directories(root_ / "data/applications");
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "programs");
        Set("XDG_DATA_HOME", (root_ / "data").string());
        Set("XDG_CONFIG_HOME", (root_ / "config").string());
        Set("XDG_DATA_DIRS", (root_ / "system").string());
        Set("XDG_CONFIG_DIRS", (root_ / "system").string());
        const char* path = std::getenv("PATH");
        Set("PATH", (root_ / "programs").string() + (path != nullptr ? ":" + std::string(path) : ""));
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            Set(name, std::nullopt);
        platform::UseDesktopMimeDefaults(true);
    }
    ~TestDesktop() {
        platform::UseDesktopMimeDefaults(false);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // An installed program (a script that does nothing) with its desktop
    // entry `id`, whose Exec line is the program's path followed by `arguments`
    // (and that runs in a terminal with `terminal`); returns the program's path.
    std::string AddApplication(const std::string& id, const std::string& arguments, bool terminal = false) {
        const std::string program = AddProgram(id.substr(0, id.find('.')));
        std::ofstream(root_ / "data/applications" / id)
            << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << program << " " << arguments << "\n"
            << (terminal ? "Terminal=true\n" : "");
        return program;
    }
    // A program (a script that does nothing) in the desktop's own folder of
    // programs, which stands first on the PATH; returns its path.
    std::string AddProgram(const std::string& name) {
        const std::filesystem::path program = root_ / "programs" / name;
        std::ofstream(program) << "#!/bin/sh\nexit 0\n";
        ::chmod(program.c_str(), 0755);
        return program.string();
    }
    // The user's default application for a MIME type.
    // A type's default set again replaces the one before.
    void SetDefault(const std::string& mime_type, const std::string& id) {
        defaults_[mime_type] = id;
        std::ofstream list(root_ / "config/mimeapps.list");
        list << "[Default Applications]\n";
        for (const auto& [type, application] : defaults_) list << type << "=" << application << "\n";
    }

private:
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
    std::map<std::string, std::string> defaults_;
};

}  // namespace testsupport
