/*
 * Sets up the simulated drive, files and plot tool that the oscilloscope window tests run against,
 * and gives them helpers to read what happened. SetUp takes one of two paths: the stock run drive
 * with its catalogue as the variable list, or the activation table with the recorder's parameters
 * merged in from kRecorderTable (or left out). Both paths end by pointing the plot tool at a fake
 * DDE server and activating the drive. Heard and Writes read the drive's capture since the last
 * clear, and NewBoxes counts from the mark MarkBoxes leaves.
 */
#include "scope/window/tests/scope_window_fixture.h"

#include "app/services/plot_tool_setting.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "scope/window/scope_window.h"
#include "sim/drive_table.h"
#include "sim/run_drives.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace scopewintest {

namespace {

// The recorder's parameters. 70..73 cannot be written at level 6; 350 is
// 0.0001 s; 304 is 1.0.
constexpr char kRecorderTable[] = R"(
drive type=4120 version=26 status=0
param 20  CFG0  USIGN16 max=0xFF value=0x20
param 21  VAR0  USIGN16 max=255
param 22  CFG1  USIGN16 max=0xFF value=0x20
param 23  VAR1  USIGN16 max=255 value=1
param 24  CFG2  USIGN16 max=0xFF
param 25  VAR2  USIGN16 max=255
param 26  CFG3  USIGN16 max=0xFF
param 27  VAR3  USIGN16 max=255
param 36  SCAUX INT32   min=-100000 max=100000
param 60  SCDIV USIGN16 max=999 value=1
param 62  SCLEN USIGN16 max=4000 default=1200 value=1200
param 64  TRLEV INT16
param 65  TRMOD INT16   min=-2 max=10 value=4
param 66  TRCH  USIGN8  max=3
param 67  PRETR FIXPT16 max=2000
param 68  SCCTL USIGN16 max=3
param 70  ACT0  INT16   write=15
param 71  ACT1  INT16   write=15
param 72  ACT2  INT16   write=15
param 73  ACT3  INT16   write=15
param 110 SCXFR USIGN8  max=2
param 300 CTYPE USIGN8  max=9 value=1
param 304 SCTB  FLOAT32 value=0x3F800000
param 350 BASET FLOAT32 value=0x38D1B717
)";
// The entries SetUp copies from the parsed table. Each number must also appear in kRecorderTable,
// because the result of Find is dereferenced without a check.
constexpr int kRecorderParameters[] = {20, 21, 22, 23, 24, 25, 26, 27, 36,  60,  62,  64,
                                       65, 66, 67, 68, 70, 71, 72, 73, 110, 300, 304, 350};

// Written as the language 044 description file. Its two ScopeEntryIntroduction lines are the texts
// the channel fields show for "Speed" and "Current".
constexpr char kDescriptionFile[] =
    "[parameterdescription]\nP092=Firmware version\n"
    "[ScopeEntryIntroduction]\nSpeed=Actual speed\nCurrent=Motor current\n";

}  // namespace

bool IsChecked(GwCore* widget) {
    auto* toggle = dynamic_cast<GwToggle*>(widget);
    return toggle != nullptr && toggle->is_checked();
}

bool IsReadOnly(GwCore* widget) {
    auto* edit = dynamic_cast<GwEdit*>(widget);
    return edit != nullptr && edit->is_read_only();
}

void ScopeWindowTest::SetUp() {
    maintest::MainTest::SetUp();
    ASSERT_NE(GwRcMgr::use_func_desc(ScopeWindowCallbacks()), 0);
    WriteTreeFile("LANGUAGE/044/tarn_std.PIT", kDescriptionFile);
    std::string error;
    // The run-drive branch returns early, so withRecorder_ and kListText only matter when
    // runDrive_ is false.
    if (runDrive_) {
        std::optional<sim::DriveTable> run = sim::DriveTable::Load(sim::StockFixturePath("run_drive.tbl"), &error);
        ASSERT_TRUE(run.has_value()) << error;
        std::string list;
        for (const sim::RecorderVariable& variable : sim::RunDriveCatalogue()) list += sim::VariableListLine(variable);
        WriteTreeFile(kListFile, list);
        sim::EquipRunServo(AddDrive(maintest::kAddress, std::move(*run)));
        SetPlotTool("extern");
        SetExternalPlotTool(kPlotTool);
        plotServer_ = &gwtest::StartDdeServer(kPlotTool);
        Activate();
        return;
    }
    WriteTreeFile(kListFile, kListText);
    std::optional<sim::DriveTable> recorder = sim::DriveTable::Parse(kRecorderTable, "scope", &error);
    ASSERT_TRUE(recorder.has_value()) << error;
    sim::DriveTable table = maintest::ActivationTable();
    // withRecorder_ is read here, so a subclass must set it before SetUp runs, as a constructor
    // does.
    if (withRecorder_) {
        for (int number : kRecorderParameters) table.Put(*recorder->Find(number));
    } else {
        // A firmware of its own: the descriptions kept for the drive with a
        // recorder do not apply.
        table.version += 1;
    }
    AddDrive(maintest::kAddress, std::move(table)).AddRecorder();
    SetPlotTool("extern");
    SetExternalPlotTool(kPlotTool);
    plotServer_ = &gwtest::StartDdeServer(kPlotTool);
    Activate();
}

void ScopeWindowTest::TearDown() {
    // A test may already have closed or destroyed the window, so is_alive keeps it from being
    // destroyed twice.
    if (window_ != nullptr && window_->is_alive()) window_->destroy();
    window_ = nullptr;
    maintest::MainTest::TearDown();
}

sim::DriveParameter& ScopeWindowTest::OnDrive(int number) { return *Drive().Table().Find(number); }

std::vector<std::string> ScopeWindowTest::Heard() { return Drive().Capture().TelegramTexts(); }

std::vector<std::string> ScopeWindowTest::Writes() {
    std::vector<std::string> writes;
    for (const std::string& text : Heard()) {
        // rfind with position 0 tests for a prefix: "W 20068=0" is kept and "R 20068" is not.
        if (text.rfind("W ", 0) == 0) writes.push_back(text);
    }
    return writes;
}

void ScopeWindowTest::ActivateAt(int32_t baud) {
    // The bus is closed before the drive's baud changes so that both ends reopen at the same rate.
    // The device is then added again before the list is rebuilt and the drive activated.
    main_->CloseTarnBus();
    Drive().SetBaud(baud);
    ASSERT_TRUE(main_->OpenTarnBus(baud, 1, true));
    main_->GetSerialBus()->AddDevice(
        maintest::kAddress, static_cast<uint16_t>(Drive().Table().type_number), Drive().Table().version / 20.0f);
    RebuildDeviceList();
    // Answers any box raised during activation with OK so that the activation runs to its end.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    ASSERT_TRUE(main_->SetActiveDevice(maintest::kAddress));
    ClearCaptures();
}

GwCore* ScopeWindowTest::OpenScope() {
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    window_ = GwRcMgr::load(mainWindow_, kScopeWindowName, 1);
    EXPECT_NE(window_, nullptr);
    if (window_ == nullptr) return nullptr;
    EXPECT_EQ(TheWindowHandler().Add(window_, 1), 1);
    window_->show();
    return window_;
}

GwCore* ScopeWindowTest::Child(const std::string& name) const {
    // Returns null once the window is gone, so lookups after a close get nullptr and never touch a
    // destroyed widget.
    return window_ != nullptr && window_->is_alive() ? window_->child(name) : nullptr;
}

std::vector<std::string> ScopeWindowTest::StateTexts() const {
    std::vector<std::string> texts;
    for (const GwEffect& effect : gwtest::Effects("text")) {
        // The length check stops compare from throwing on a name shorter than ".State"; only names
        // ending in that suffix count.
        if (effect.widget.size() >= 6 && effect.widget.compare(effect.widget.size() - 6, 6, ".State") == 0)
            texts.push_back(effect.value);
    }
    return texts;
}

std::vector<std::string> ScopeWindowTest::NewBoxes() const {
    std::vector<std::string> texts;
    const std::vector<GwBoxRecord>& boxes = gwtest::Boxes();
    // Starts at the mark from MarkBoxes; if the record holds fewer boxes than the mark, the result
    // is empty.
    for (size_t i = boxesSeen_; i < boxes.size(); ++i) texts.push_back(boxes[i].kind + ": " + boxes[i].text);
    return texts;
}

}  // namespace scopewintest
