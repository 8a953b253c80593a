/*
 * Tests how desktop entries turn into commands: an entry's exec line with the file in place of its
 * field codes, the default application the test desktop names for a MIME type, and the ordered
 * list of text editors a file is offered to. Each test that reads desktop data first confirms
 * nothing is found before a testsupport::TestDesktop is set up under the runtime TMP folder, so
 * the machine's own desktop cannot decide a result. The editor test also checks that the
 * notepad.exe alias of NativeCommand resolves to the first editor of that list.
 */
#include "platform/system/desktop_applications.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/program_start.h"
#include "platform/tests/scoped_env.h"
#include "testsupport/test_desktop.h"
#include "testsupport/test_env.h"

namespace {

using Words = std::vector<std::string>;

// %f and %U become the file and %% becomes %. %i, %c and %k disappear, and a line without any file
// code gets the file appended at the end.
TEST(DesktopApplications, TheExecLineOpensTheFileInPlaceOfItsFieldCode) {
    struct Case {
        Words exec;
        Words expected;
    } cases[] = {
        {{"calc", "--view", "%f"}, {"calc", "--view", "../userdata/a.txt"}},
        {{"calc", "%U"}, {"calc", "../userdata/a.txt"}},
        {{"calc", "--file=%f", "--title=100%%"}, {"calc", "--file=../userdata/a.txt", "--title=100%"}},
        // icon, name and entry codes are left out; a line without a file code gets it last
        {{"calc", "%i", "%c", "%k"}, {"calc", "../userdata/a.txt"}},
        {{"viewer"}, {"viewer", "../userdata/a.txt"}},
        // an empty argument keeps its place
        {{"viewer", "", "--page", "%i", "%f"}, {"viewer", "", "--page", "../userdata/a.txt"}},
    };
    for (const Case& c : cases) {
        // The exec line's last word labels each case in failure output.
        SCOPED_TRACE(c.exec.back());
        EXPECT_EQ(platform::CommandToOpen({"x.desktop", c.exec}, "../userdata/a.txt"), c.expected);
    }
}

TEST(DesktopApplications, TheDesktopsDefaultIsReadFromItsEntry) {
    EXPECT_FALSE(platform::DefaultApplicationFor("text/csv")) << "no test asks the machine's desktop by chance";
    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    const std::string program = desktop.AddApplication("calc.desktop", "--calc \"My Sheets\" %U");
    desktop.SetDefault("text/csv", "calc.desktop");
    // A default that names an entry which was never added.
    desktop.SetDefault("application/pdf", "gone.desktop");

    const std::optional<platform::DesktopApplication> calc = platform::DefaultApplicationFor("text/csv");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->id, "calc.desktop");
    EXPECT_EQ(calc->exec, (Words{program, "--calc", "My Sheets", "%U"}));
    EXPECT_FALSE(platform::DefaultApplicationFor("text/plain")) << "no default for the type";
    EXPECT_FALSE(platform::DefaultApplicationFor("application/pdf")) << "a default without its entry";
    // With desktop MIME defaults switched off, even a type that has a default yields nothing.
    platform::UseDesktopMimeDefaults(false);
    EXPECT_FALSE(platform::DefaultApplicationFor("text/csv"));
}

// The text editors a file is offered to: the default for text files when it
// is graphical and there, then the known editors on the PATH in their order;
// notepad.exe without $VISUAL and $EDITOR is the first of them.
TEST(DesktopApplications, TextEditorsAreTheGraphicalDefaultThenTheKnownOnes) {
    // Passing nullptr unsets the variable for the scope of the test.
    platform_test::ScopedEnv visual("VISUAL", nullptr);
    platform_test::ScopedEnv editor("EDITOR", nullptr);
    EXPECT_TRUE(platform::DesktopTextEditors().empty()) << "no test asks the machine's desktop by chance";
    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    const std::string graphical = desktop.AddApplication("pad.desktop", "--tab %f");
    // The true marks this as a terminal program, which the vi.desktop case expects to be skipped.
    desktop.AddApplication("vi.desktop", "%f", true);
    const std::string gone = desktop.AddApplication("gone.desktop", "%f");
    // The entry stays but its program is removed.
    std::filesystem::remove(gone);
    const std::string second = platform::kKnownTextEditors[1];
    const std::string first = platform::kKnownTextEditors[0];
    // Added in reverse order, so the expected order can only come from kKnownTextEditors.
    desktop.AddProgram(second);
    desktop.AddProgram(first);
    struct Case {
        const char* defaultEntry;
        Words programs;
    } cases[] = {
        {"pad.desktop", {graphical, first, second}},
        {"vi.desktop", {first, second}},    // a terminal program needs a terminal
        {"gone.desktop", {first, second}},  // a program that is not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultEntry);
        desktop.SetDefault("text/plain", c.defaultEntry);
        Words programs;
        for (const platform::DesktopApplication& application : platform::DesktopTextEditors())
            if (programs.size() < c.programs.size()) programs.push_back(application.exec.front());
        EXPECT_EQ(programs, c.programs);
        Words alias = {c.programs.front(), "a.txt"};
        // A graphical default keeps the options from its exec line ("--tab") before the file.
        if (c.programs.front() == graphical) alias.insert(alias.begin() + 1, "--tab");
        EXPECT_EQ(platform::NativeCommand({"notepad.exe", {"notepad.exe", "a.txt"}, false}), alias)
            << "the editor alias";
    }
}

}  // namespace
