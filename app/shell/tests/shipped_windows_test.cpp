// Every shipped window of a device family, opened against a virtual drive of
// that family as the setup window opens its windows: nothing crashes, and no
// window greets the user with an error box about a parameter the drive has.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/main/tests/main_fixture.h"
#include "app/services/window_handler.h"
#include "app/shell/program_main.h"
#include "app/shell/tests/shell_fixture.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "platform/base/format.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace shelltest {
namespace {

struct FamilyDrive {
    const char* table;     // the virtual drive's table in sim/fixtures
    const char* families;  // the window name prefixes of its family
    const char* setup;     // its setup main window (or a firmware variant of it)
};

const FamilyDrive kDrives[] = {
    {"marlo_drive.tbl", "3", "3_SetupMain"},
    {"ruvex_motor_drive.tbl", "4", "4_SetupMain"},
    {"run_drive.tbl", "4", "4_SetupMain"},
    {"pesco_drive.tbl", "15", "5_SetupMain"},
    {"run_drive_2.tbl", "15", "5_SetupMain"},
};

class ShippedWindowsTest : public ShippedDefinitionsTest {};

// The dialog frames of the shipped files whose names begin with one of the
// family digits ("3_X", "3_200_X").
std::vector<std::string> FamilyWindows(const std::string& families) {
    std::vector<std::string> names;
    for (const std::string& file : DefinitionFiles()) {
        const std::string text = testsupport::ReadFile(testsupport::RuntimePath("bin/" + file));
        static const std::regex frame(R"((?:^|\n)dialogframe\s+([0-9])_(\S+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it) {
            if (families.find((*it)[1].str()) != std::string::npos)
                names.push_back((*it)[1].str() + "_" + (*it)[2].str());
        }
    }
    return names;
}

// The parameter number a box names ("... on number 495!"), or -1.
int BoxParameter(const std::string& text) {
    static const std::regex number(R"(number (\d+))");
    std::smatch m;
    return std::regex_search(text, m, number) ? std::stoi(m[1].str()) : -1;
}

TEST_F(ShippedWindowsTest, EveryFamilyWindowOpensAgainstItsDrive) {
    // One drive of each table on the line, each at its own address.
    int address = 0;
    for (const FamilyDrive& d : kDrives) {
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath(d.table), &error);
        ASSERT_TRUE(table.has_value()) << error;
        AddDrive(++address, *table);
    }
    OpenSerialBus();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // A risk note a window opens with is declined: the drive is not moved.
    gwtest::SetDefaultModalResult(0);
    address = 0;
    for (const FamilyDrive& d : kDrives) {
        SCOPED_TRACE(d.table);
        TheWindowHandler().CloseAllOnExit();
        sim::VirtualDrive& drive = *drives_.at(++address);
        NewBoxes();
        // The activation opens the setup window, as the program does when it
        // finds the drive.
        frame_->child("MD_Edit")->enable();
        ASSERT_TRUE(main_->SetActiveDevice(address));
        GwRef<> setup(Listed(d.setup));
        for (GwCore* w = TheWindowHandler().First(); w != nullptr && !setup; w = TheWindowHandler().Next()) {
            if (w->name().size() > 9 && w->name().compare(w->name().size() - 9, 9, "SetupMain") == 0) setup = w;
        }
        ASSERT_TRUE(setup) << d.setup;
        gwtest::Advance(3000);
        const std::shared_ptr<DeviceSetupContext> context = SetupContextOf(setup.get());
        ASSERT_NE(context, nullptr);

        std::vector<std::string> faults;
        auto check = [&](const std::string& window) {
            for (const std::string& box : NewBoxes()) {
                const int n = BoxParameter(box);
                if (box.rfind("error", 0) == 0 && n >= 0 && drive.Table().Find(n) != nullptr)
                    faults.push_back(window + ": " + box);
            }
        };
        check(d.setup);
        for (const std::string& name : FamilyWindows(d.families)) {
            // The other firmware line's setup window would take this one's place.
            if (name.find("SetupMain") != std::string::npos) continue;
            GwRef<> window(GwRcMgr::load(setup.get(), name.c_str(), 1));
            if (!window) {
                faults.push_back(name + ": not loaded");
                continue;
            }
            AttachSetupContext(window, context);
            window->set_close_mode(GwCLOSE_DESTROY);
            TheWindowHandler().Add(window.get(), 1, nullptr, nullptr, 0);
            window->show();
            gwtest::Advance(3000);
            check(name);
            if (window) window->destroy();
            ASSERT_TRUE(setup) << name << " took the setup window with it";
        }
        EXPECT_EQ(faults, std::vector<std::string>());
    }
}

}  // namespace
}  // namespace shelltest
