#include "platform/system/desktop_applications.h"

#include <gtest/gtest.h>

#include "testsupport/test_desktop.h"
#include "testsupport/test_env.h"

namespace {

using Words = std::vector<std::string>;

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
        SCOPED_TRACE(c.exec.back());
        EXPECT_EQ(platform::CommandToOpen({"x.desktop", c.exec}, "../userdata/a.txt"), c.expected);
    }
}

TEST(DesktopApplications, TheDesktopsDefaultIsReadFromItsEntry) {
    EXPECT_FALSE(platform::DefaultApplicationFor("text/csv")) << "no test asks the machine's desktop by chance";
    testsupport::TestDesktop desktop(testsupport::RuntimePath("TMP/desktop"));
    const std::string program = desktop.AddApplication("calc.desktop", "--calc \"My Sheets\" %U");
    desktop.SetDefault("text/csv", "calc.desktop");
    desktop.SetDefault("application/pdf", "gone.desktop");

    const std::optional<platform::DesktopApplication> calc = platform::DefaultApplicationFor("text/csv");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->id, "calc.desktop");
    EXPECT_EQ(calc->exec, (Words{program, "--calc", "My Sheets", "%U"}));
    EXPECT_FALSE(platform::DefaultApplicationFor("text/plain")) << "no default for the type";
    EXPECT_FALSE(platform::DefaultApplicationFor("application/pdf")) << "a default without its entry";
    platform::UseDesktopMimeDefaults(false);
    EXPECT_FALSE(platform::DefaultApplicationFor("text/csv"));
}

}  // namespace
