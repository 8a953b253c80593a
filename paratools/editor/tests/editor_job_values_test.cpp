// The online editor's cyclic update and the values a job of the program
// changed in the drive through a window with a setup context of its own:
// the 4012's motor-data calculation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main/editor_context.h"
#include "app/main/window_call_dispatch.h"
#include "families/motor_setup/ruvex_motor_functions.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_factory.h"
#include "parameters/parabase/para_base.h"
#include "paratools/editor/parameter_editor_state.h"
#include "paratools/editor/tests/editor_fixture.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace editortest {
namespace {

constexpr uint64_t kCalculationUs = 2'000'000;
// What the drive computes: 280 = 66.67, 281 = 20.5, 289 = 1.27, 290 = 19.11.
constexpr std::pair<int, float> kComputed[] = {{280, 66.67f}, {281, 20.5f}, {289, 1.27f}, {290, 19.11f}};

class EditorJobValuesTest : public EditorTest {
protected:
    // The language folder as the run command lays it out for the run drive
    // and the 4012.
    void SetUp() override {
        WriteTreeFile("LANGUAGE/044/4_001_30.PIT", testsupport::ReadFile(sim::StockFixturePath("run_drive.PIT")));
        WriteTreeFile("LANGUAGE/044/4_205_00.PIT", testsupport::ReadFile(sim::StockFixturePath("ruvex_drive.PIT")));
        EditorTest::SetUp();
    }
    sim::DriveTable Table() override {
        std::string error;
        auto table = sim::DriveTable::Load(sim::StockFixturePath("ruvex_motor_drive.tbl"), &error);
        EXPECT_TRUE(table.has_value()) << error;
        if (!table) return sim::DriveTable();
        table->ScriptCommandResults(kMotorCalcParameter, 2, kCalculationUs, [](const sim::DriveTable&) {
            std::vector<std::pair<int, uint32_t>> results;
            for (const auto& [number, value] : kComputed) results.emplace_back(number, maintest::FloatBits(value));
            return results;
        });
        return *table;
    }
    void TearDown() override {
        if (window_ != nullptr) window_->destroy();
        context_.reset();
        EditorTest::TearDown();
        for (const char* extension : {"D", "X", "T"}) RemoveTreeFile(std::string("FIRMDATA/4012_205.00") + extension);
    }

    std::string Shown(int number) { return List()->cell(RowOf(number), 4); }

    GwRef<> window_;
    std::shared_ptr<DeviceSetupContext> context_;
};

// A setup window works on a copy of the device's base of its own: the values
// its calculation left in the drive reach the editor's list within one pass
// over the rows the list shows. The window is tall enough to show the list
// from its top down to 290 (the screen tells the list how many rows its view
// shows).
TEST_F(EditorJobValuesTest, TheListShowsTheCalculatedValuesWithinOneCycle) {
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    const int shownRows = RowOf(290) + 1;
    List()->set_first_visible(0);
    List()->set_visible_count(shownRows);
    EXPECT_EQ(Shown(280), "10");
    EXPECT_EQ(Shown(290), "40");

    ASSERT_TRUE(GwRcMgr::use_text("dialogframe CalcWin { button Calc { } }\n", "calc.cgw"));
    window_ = GwRcMgr::load(mainWindow_, "CalcWin", 1);
    ASSERT_NE(window_, nullptr);
    window_->show();
    context_ = CreateSetupContextForFamily(4, window_.get(), *main_->ActiveParaBase(), true);
    AttachSetupContext(window_.get(), context_);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    EXPECT_EQ(WithCallContext<CB_4_200_StartMotorCalc>(window_->child("Calc"), nullptr, GwUD()), 1);
    ASSERT_FALSE(gwtest::Boxes().empty());
    EXPECT_NE(gwtest::Boxes().back().text.find("280 = 66.67"), std::string::npos) << gwtest::Boxes().back().text;

    gwtest::Advance(static_cast<uint64_t>(shownRows + 1) * List()->timer_interval());
    for (const auto& [number, value] : kComputed)
        EXPECT_EQ(std::stof(Shown(number)), value) << number << ": " << Shown(number);
}

// The 4012 (firmware 205) is described by its own firmware's file, not by
// the run drive's (4120, firmware 1.30), where 280 is another parameter.
TEST_F(EditorJobValuesTest, TheDriveIsDescribedByItsOwnFirmwaresFile) {
    ParaBase& base = *main_->ActiveParaBase();
    EXPECT_EQ(std::string(base.GetPath(kDescriptionFilePath)), "..\\LANGUAGE\\044\\4_205_00.PIT");
    EXPECT_STREQ(base.GetParameterDescription(280), "Current controller gain");
    EXPECT_STREQ(base.GetParameterDescription(290), "Speed controller reset time");
    OpenEditor(kEditorModeOnline);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    EXPECT_NE(List()->row_text(RowOf(280)).find("Current controller gain"), std::string::npos)
        << List()->row_text(RowOf(280));
}

}  // namespace
}  // namespace editortest
