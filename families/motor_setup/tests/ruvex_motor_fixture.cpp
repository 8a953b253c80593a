/*
 * Implements the Ruvex motor fixture. Each test's drive is built from the stock table file, minus
 * the parameters listed in missing_. SetUp loads the three Ruvex definition files and registers
 * the callbacks that windows fire by themselves. TearDown deletes the firmware-description files
 * the activation cached for the drive. The remaining helpers filter what the drive heard and what
 * the test driver recorded, so tests only see entries made after a clear or a mark.
 */
#include "families/motor_setup/tests/ruvex_motor_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/main/window_call_dispatch.h"
#include "app/services/window_handler.h"
#include "families/motor_setup/ruvex_encoder_functions.h"
#include "families/motor_setup/ruvex_motor_functions.h"
#include "platform/base/format.h"
#include "sim/drive_table.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// The callbacks the windows the tests open fire by themselves (show and
// close); the tests call the others.
const GwFuncDesc kWindowCallbacks[] = {
    {"CB_4_200_ExitEncoderOffsetDetection", WithCallContext<CB_4_200_ExitEncoderOffsetDetection>},
    {"CB4_Mot_ShowEncoderFunc", WithCallContext<CB4_Mot_ShowEncoderFunc>},
    {"CB4_ShowEncSim", WithCallContext<CB4_ShowEncSim>},
    {"CB_ShowResolutionOfEncoderSim", WithCallContext<CB_ShowResolutionOfEncoderSim>},
    {"CB_4_700_DvFctShowToggleContainerMotor", WithCallContext<CB_4_700_DvFctShowToggleContainerMotor>},
    {"CB4_ShowMotorIdentfication", WithCallContext<CB4_ShowMotorIdentfication>},
    {nullptr, nullptr},
};

}  // namespace

sim::DriveTable RuvexMotorTest::MakeTable() {
    std::string error;
    auto table = sim::DriveTable::Load(sim::StockFixturePath("ruvex_motor_drive.tbl"), &error);
    EXPECT_TRUE(table.has_value()) << error;
    // A load failure is reported through the expectation and an empty table is returned, so the
    // test still runs and fails on its own checks.
    if (!table) return sim::DriveTable();
    for (int number : missing_) table->Remove(number);
    return *table;
}

void RuvexMotorTest::SetUp() {
    DeviceWindowTest::SetUp();
    for (const char* file : {"bin/ruvex.cgw", "bin/ruvex_v200.cgw", "bin/ruvex_v700.cgw"}) {
        ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath(file).c_str())) << file;
    }
    GwRcMgr::use_func_desc(kWindowCallbacks);
}

void RuvexMotorTest::TearDown() {
    // The parameter descriptions the activation cached for the drive's type
    // and firmware: the next test's drive may have other parameters.
    const sim::DriveTable& table = Drive().Table();
    // The stem is built from the type number and the version divided by 20. For example, a version
    // of 4100 gives 205.00, and %06.2f zero-pads to six characters, so a version of 190 gives
    // 009.50.
    const std::string stem =
        platform::Format("FIRMDATA/%u_%06.2f", table.type_number, static_cast<double>(table.version) / 20.0);
    DeviceWindowTest::TearDown();
    for (const char* extension : {"D", "X", "T"}) RemoveTreeFile(stem + extension);
}

std::vector<std::string> RuvexMotorTest::Writes() {
    std::vector<std::string> writes;
    for (const std::string& t : Heard()) {
        if (t.rfind("W ", 0) == 0) writes.push_back(t);
    }
    return writes;
}

std::vector<Timed> RuvexMotorTest::TimedOf(const std::string& code, uint64_t startUs) {
    std::vector<Timed> out;
    for (const sim::HeardTelegram& t : Drive().Capture().Telegrams()) {
        // This is a substring match, so "20163" collects both the writes and the reads of that
        // parameter. Times are whole milliseconds, truncated by the integer division.
        if (t.text.find(code) == std::string::npos) continue;
        out.push_back({t.text, (t.time_us - startUs) / 1000});
    }
    return out;
}

void RuvexMotorTest::MarkTexts() { textsSeen_ = gwtest::Effects("text").size(); }

std::set<std::string> RuvexMotorTest::ShownTexts() {
    const std::vector<GwEffect> effects = gwtest::Effects("text");
    std::set<std::string> texts;
    // The min keeps the loop empty when fewer effects exist than were counted at MarkTexts.
    for (size_t i = std::min(textsSeen_, effects.size()); i < effects.size(); ++i) texts.insert(effects[i].value);
    return texts;
}

size_t RuvexMotorTest::EffectCount(const std::string& what, GwCore* widget) {
    size_t count = 0;
    // Counts effects of whatever kind `what` names, not only shows, by comparing each effect's
    // widget with the widget's identifier.
    for (const GwEffect& effect : gwtest::Effects(what)) count += effect.widget == widget->identifier();
    return count;
}

void RuvexMotorTest::CloseListed() { TheWindowHandler().CloseAll(); }

}  // namespace devicewintest
