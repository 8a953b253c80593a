// The side functions of the Ruvex setup windows against a family-4 virtual
// drive: the program editor online (upload, editor, question, download and
// the repeat after a failed download) and for a file, the CPU-load timer and
// its interval by baud rate, the two resets, the bus-system marks and the
// two visibility rules.
#include "families/setup_windows/ruvex_side_windows.h"
#include "families/setup_windows/ruvex_side_windows_testing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/pos_programs/pos_program_editor_dialog.h"
#include "families/pos_programs/tests/pos_program_drive.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "platform/system/program_start.h"
#include "sim/drive_faults.h"
#include "sim/pos_program_channel.h"
#include "sim/ruvex_setup_parameters.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_func_desc.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {
namespace ruvex_side_windows_test {

// kEnd is the marker closing a program sent over the channel. It appears in the expected channel
// logs.
const std::string kEnd = sim::kPosProgramEndMarker;
const std::string kExchange = kPosProgramExchangeFile;

// The callback table ends with a null pair. It is registered in SetUp, so the window body's timer
// line resolves CB_Timer_CPU_LOAD by name.
const GwFuncDesc kSideCallbacks[] = {
    {"CB_Timer_CPU_LOAD", WithCallContext<CB_Timer_CPU_LOAD>},
    {nullptr, nullptr},
};

// The CPU-load window ticks every 1000 ms. Its labels name elements of 170 and 171, and elements 0
// and 1 of 172.
constexpr char kCpuLoadWindow[] =
    "timer = 1000\n on timer = CB_Timer_CPU_LOAD\n"
    " label PN_170[0] { }\n label PN_170[1] { }\n label PN_170[2] { }\n label PN_170[3] { }\n"
    " label PN_171[0] { }\n label PN_171[3] { }\n label PN_172[0] { }\n label PN_172[1] { }";

class RuvexSideTest : public DeviceWindowTest {
public:
    // A positioning-program drive with the Ruvex setup parameters chosen by options_, holding one
    // program 01 with the line POS100.
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = PosProgramDriveTable();
        sim::PutRuvexSetupParameters(table, options_);
        table.pos_programs.programs = {{"01", {"POS100"}}};
        return table;
    }
    void SetUp() override {
        // The cached base of an earlier test would hide the parameters this
        // test's drive has or lacks.
        RemoveCachedBases();
        DeviceWindowTest::SetUp();
        GwRcMgr::use_func_desc(kSideCallbacks);
    }
    static void RemoveCachedBases() {
        std::error_code error;
        // directory_iterator with an error_code gives an empty range when FIRMDATA cannot be read,
        // so the loop removes nothing. Only files whose names start with 4012_ are removed.
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::RuntimePath("FIRMDATA"), error)) {
            if (entry.path().filename().string().rfind("4012_", 0) == 0) std::filesystem::remove(entry.path());
        }
    }
    // A reference is returned so a test can clear the log between calls.
    std::vector<std::string>& ChannelLog() { return Drive().Table().Find(sim::kPosProgramChannelParameter)->text_log; }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const GwBoxRecord& box : NewBoxes()) texts.push_back(box.text);
        return texts;
    }
    // Only captures that start with "W " are kept, which are the writes to the drive.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Heard()) {
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        return writes;
    }
    // The editor: one entry of `saves` per start, in order; a text is
    // written into the exchange file with a later time, none leaves it.
    void UseEditor(std::vector<std::optional<std::string>> saves) {
        saves_ = std::move(saves);
        platform::SetProgramStartHandler([this](const platform::ProgramStart&) {
            // The main window's state is recorded at each start, which lets the tests check that
            // it is minimized while the editor runs.
            statesDuringEdit_.push_back(GetMainWindow()->frame_state());
            const size_t start = starts_++;
            if (start < saves_.size() && saves_[start].has_value()) {
                const std::string exchange = platform::FindExisting(kExchange).value_or("");
                const auto before = std::filesystem::last_write_time(exchange);
                testsupport::WriteFile(exchange, *saves_[start]);
                // The write time is set 1 ms past the earlier time, so the file counts as changed
                // even when the clock would leave the time equal.
                std::filesystem::last_write_time(exchange, before + std::chrono::milliseconds(1));
            }
            // afterStart_ lets a test change the drive between one editor start and the next.
            if (afterStart_) afterStart_(start);
            return 0;
        });
    }
    GwCore* OpenOnline(const std::string& body) { return OpenWindow(body, MakeContext(true)); }

    sim::RuvexSetupOptions options_;
    std::vector<std::optional<std::string>> saves_;
    std::function<void(size_t)> afterStart_;
    size_t starts_ = 0;
    std::vector<int> statesDuringEdit_;
};

// notepad.exe is started with /p and the exchange file.
const platform::ProgramStart kOnlineEditorStart{"notepad.exe", {"/p", kExchange}, true};

TEST_F(RuvexSideTest, ProgramEditorDownloadsAChangedFileAfterYesAndWaits) {
    UseEditor({std::string("GO 1\r\n")});
    OpenOnline("button Edit { }");
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_YES);
    const uint64_t before = platform::TheClock().NowUs();
    EXPECT_EQ(WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD()), 1);
    // The callback takes at least 1500000 us, which is 1.5 s on the test clock.
    EXPECT_GE(platform::TheClock().NowUs() - before, 1500000u);
    EXPECT_EQ(platform::RecordedProgramStarts(), (std::vector<platform::ProgramStart>{kOnlineEditorStart}));
    EXPECT_EQ(statesDuringEdit_, (std::vector<int>{GwSTATE_MINIMIZED}));
    // Afterwards as the user had it.
    EXPECT_EQ(GetMainWindow()->frame_state(), GwSTATE_NORMAL);
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The positioning program was changed. Load it into the device?");
    EXPECT_EQ(boxes[0].parent, "MainWindow.DevWin");
    // The upload reads program 01. After Yes, the saved line GO 1 goes down as GO1, followed by
    // the end marker and %SAV.
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01", "%CLPxx", "GO1", kEnd, "%SAV"}));
    const std::vector<GwEffect> activity = gwtest::Effects("text");
    bool shown = false;
    for (const GwEffect& e : activity) shown |= e.value == "Loading the positioning program into the device ...";
    EXPECT_TRUE(shown);
}

// Three endings: an unchanged file raises no question, a refused upload starts no editor, and No
// sends nothing down.
TEST_F(RuvexSideTest, ProgramEditorEndsOnAnUnchangedFileAFailedUploadOrNo) {
    UseEditor({std::nullopt});
    OpenOnline("button Edit { }");
    MarkBoxes();
    WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01"}));

    // With %DIR refused the upload fails, so the editor start count stays at 1.
    Drive().Table().pos_programs.refused = {"%DIR"};
    WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD());
    EXPECT_EQ(platform::RecordedProgramStarts().size(), 1u);
    Drive().Table().pos_programs.refused.clear();

    // starts_ is reset because saves_ is indexed by it, and the new save must be the first.
    starts_ = 0;
    UseEditor({std::string("GO 2\r\n")});
    ChannelLog().clear();
    gwtest::AnswerBox(GwRESULT_NO);
    WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD());
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01"}));
}

// A failed download shows 109 and reopens the editor on the same file; the
// second time the question comes without the file being touched, and a
// successful download ends the loop.
TEST_F(RuvexSideTest, ProgramEditorRepeatsAfterAFailedDownloadUntilItSucceeds) {
    UseEditor({std::string("GO 1\r\n"), std::nullopt});
    Drive().Table().pos_programs.refused = {"%SAV"};
    afterStart_ = [this](size_t start) {
        if (start == 1) Drive().Table().pos_programs.refused.clear();
    };
    OpenOnline("button Edit { }");
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_YES);
    // The two OK answers acknowledge the two error boxes of the failed download, and the second
    // Yes answers the question after the second edit.
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::AnswerBox(GwRESULT_OK);
    gwtest::AnswerBox(GwRESULT_YES);
    WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD());
    EXPECT_EQ(platform::RecordedProgramStarts(),
              (std::vector<platform::ProgramStart>{kOnlineEditorStart, kOnlineEditorStart}));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "The positioning program was changed. Load it into the device?");
    EXPECT_EQ(texts[1], "The positioning program could not be stored in the device (1 lines read)");
    EXPECT_EQ(texts[2], "The positioning program could not be loaded into the device!");
    EXPECT_EQ(texts[3], "The positioning program was changed. Load it into the device?");
    // One upload, two downloads: the second sends the same file again.
    EXPECT_EQ(ChannelLog(),
              (std::vector<std::string>{
                  "%DIR", "%RDP01", "%CLPxx", "GO1", kEnd, "END", kEnd, "%CLPxx", "GO1", kEnd, "%SAV"}));
    // The drive stores the program once, from the download that succeeds.
    EXPECT_EQ(Drive().Table().pos_programs.saved, (std::vector<std::vector<std::string>>{{"GO1"}}));
}

// With a file context, the editor opens the quoted .prg path that shares the .00D file's folder
// and base name, and no request reaches a drive.
TEST_F(RuvexSideTest, ProgramEditorOnAFileEditsTheProgramFileBesideIt) {
    UseEditor({std::nullopt});
    TestContext* context = MakeContext(false);
    context->Base->SetPath(kDFilePath, "C:\\sets\\axis.00D");
    OpenWindow("button Edit { }", context);
    ClearCaptures();
    WithCallContext<CB_4_CallProgramEditor>(W("Edit"), nullptr, GwUD());
    EXPECT_EQ(platform::RecordedProgramStarts(),
              (std::vector<platform::ProgramStart>{{"notepad.exe", {"\"C:\\sets\\axis.prg\""}, true}}));
    EXPECT_EQ(statesDuringEdit_, (std::vector<int>{GwSTATE_MINIMIZED}));
    // Afterwards as the user had it.
    EXPECT_EQ(GetMainWindow()->frame_state(), GwSTATE_NORMAL);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(RuvexSideTest, CpuLoadTickShowsEveryElementAndRestartsItsTimer) {
    OpenOnline(kCpuLoadWindow);
    ClearCaptures();
    EXPECT_EQ(WithCallContext<CB_Timer_CPU_LOAD>(window_, nullptr, GwUD()), 1);
    // One tick reads 170 and 171 as four-element arrays and 172 as a scalar.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"R 701700000004", "R 701710000004", "R 20172"}));
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"PN_170[0]", "11"},
        {"PN_170[1]", "22"},
        {"PN_170[2]", "33"},
        {"PN_170[3]", "44"},
        {"PN_171[0]", "55"},
        {"PN_171[3]", "88"},
        {"PN_172[0]", "42"},
        {"PN_172[1]", ""},  // a scalar has element 0 only
    };
    for (const auto& [name, text] : shown) EXPECT_EQ(W(name)->text(), text) << name;
    EXPECT_TRUE(window_->is_timer_running());
    // The fixture's drive gives 2500 ms, the same interval as 9600 baud in the rate test.
    EXPECT_EQ(window_->timer_interval(), 2500u);

    // A new value reaches the window with the next tick.
    Drive().Table().Find(172)->value = 7;
    WithCallContext<CB_Timer_CPU_LOAD>(window_, nullptr, GwUD());
    EXPECT_EQ(W("PN_172[0]")->text(), "7");
}

TEST_F(RuvexSideTest, CpuLoadTickRefusedByTheGuardChangesNothing) {
    OpenOnline(kCpuLoadWindow);
    // A 300 ms timer is started first, so the check shows that a refused tick does not restart it.
    window_->start_timer(300);
    ClearCaptures();
    DeviceBusyFlag = true;
    WithCallContext<CB_Timer_CPU_LOAD>(window_, nullptr, GwUD());
    // The flag is cleared right after the call so that no later check meets a busy device.
    DeviceBusyFlag = false;
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(W("PN_170[0]")->text(), "");
    EXPECT_EQ(window_->timer_interval(), 300u);
}

TEST_F(RuvexSideTest, CpuLoadTimerWaits1500MsWithoutAnOnlineDevice) {
    main_->UncoupleAllDevices();
    ASSERT_FALSE(main_->HasOnlineDevice());
    EXPECT_EQ(CpuLoadIntervalForTesting(), 1500u);
}

class RuvexCpuLoadRateTest : public RuvexSideTest, public ::testing::WithParamInterface<std::pair<int32_t, uint32_t>> {
public:
    // The baud rate is set in the constructor, before SetUp builds the drive.
    RuvexCpuLoadRateTest() { baud_ = GetParam().first; }
};

TEST_P(RuvexCpuLoadRateTest, TheIntervalFollowsTheBaudRate) {
    OpenOnline(kCpuLoadWindow);
    WithCallContext<CB_Timer_CPU_LOAD>(window_, nullptr, GwUD());
    EXPECT_EQ(window_->timer_interval(), GetParam().second);
}

// Doubling 9600 to 19200 halves 2500 to 1250, while 38400 gives 1000 rather than 625.
INSTANTIATE_TEST_SUITE_P(Rates, RuvexCpuLoadRateTest,
                         ::testing::Values(std::pair<int32_t, uint32_t>{9600, 2500},
                                           std::pair<int32_t, uint32_t>{19200, 1250},
                                           std::pair<int32_t, uint32_t>{38400, 1000}));

// Each reset writes its command and says how it went: a word of success, or
// the drive's refusal.
TEST_F(RuvexSideTest, ResetsWriteTheirParameterAndSayHowItWent) {
    struct Case {
        const char* what;
        int (*callback)(GwCore*, GwEvent*, GwUD);
        const char* code;
        bool refused;
        std::string kind;
        std::string text;  // the box's text, or a part of it for a refusal
    } cases[] = {
        {"CPU load", WithCallContext<CB_4_ResetCPULoad>, "20173", false, "info", "The CPU load was reset!"},
        {"CPU load refused",
         WithCallContext<CB_4_ResetCPULoad>,
         "20173",
         true,
         "error",
         "RS232 transmission error in parameter 173-CPURS: \nInvalid new value for parameter!"},
        {"error", WithCallContext<CB_4_ResetError>, "20074", false, "info", "The device's error was reset!"},
        {"error refused", WithCallContext<CB_4_ResetError>, "20074", true, "error", "Invalid new value for parameter!"},
    };
    OpenOnline("button Reset { }");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case adds a fault for its own code before the callback runs.
        if (c.refused) Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For(c.code));
        ClearCaptures();
        MarkBoxes();
        EXPECT_EQ(c.callback(W("Reset"), nullptr, GwUD()), 1);
        // Each reset writes 1 to its parameter, as in W 20173=1 for 173.
        EXPECT_EQ(Writes(), (std::vector<std::string>{std::string("W ") + c.code + "=1"}));
        const std::vector<GwBoxRecord> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, c.kind);
        EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].parent, "MainWindow.DevWin");
    }
}

// The CPU_Load button is shown from user level 5 upward: level 4 hides it, and levels 5 and 6 show
// it.
TEST_F(RuvexSideTest, CpuLoadIsConsideredFromUserLevelFive) {
    OpenOnline("button CPU_Load { }");
    for (const auto& [level, shown] : {std::pair{5, true}, std::pair{4, false}, std::pair{6, true}}) {
        SetUserLevel(static_cast<uint16_t>(level));
        // CB_ShowActValues is called directly, without WithCallContext.
        EXPECT_EQ(CB_ShowActValues(window_, nullptr, GwUD()), 1);
        EXPECT_EQ(W("CPU_Load")->is_shown(), shown) << level;
    }
}

constexpr char kBusPage[] = "label NoCM_CAN1 { }\n label NoCM_CAN2 { }\n label NoProfibus { }\n container PRSEL { }";

// One drive per case: the protocol text 654 (absent when empty) and the
// module types of the slots, 579 and 578, to the marks shown.
struct BusCase {
    const char* what;
    std::optional<std::string> protocol;
    uint32_t slot2;
    uint32_t slot1;
    bool can1;
    bool can2;
    bool profibus;
    // PrintTo gives each parametrized case its label in the test output.
    friend void PrintTo(const BusCase& c, std::ostream* os) { *os << c.what; }
};

class RuvexBusSystemTest : public RuvexSideTest, public ::testing::WithParamInterface<BusCase> {
public:
    // The options go into options_ in the constructor, so the drive table built in SetUp already
    // has them.
    RuvexBusSystemTest() {
        options_.protocol = GetParam().protocol;
        options_.slot2 = GetParam().slot2;
        options_.slot1 = GetParam().slot1;
    }
};

TEST_P(RuvexBusSystemTest, MarksTheModulesTheDriveLacks) {
    const BusCase& c = GetParam();
    OpenOnline(kBusPage);
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_DvFctShowBusSystemRuvex>(window_, nullptr, GwUD()), 1);
    EXPECT_EQ(W("NoCM_CAN1")->is_shown(), c.can1);
    EXPECT_EQ(W("NoCM_CAN2")->is_shown(), c.can2);
    EXPECT_EQ(W("NoProfibus")->is_shown(), c.profibus);
    EXPECT_TRUE(window_->is_shown());
    EXPECT_TRUE(NewBoxes().empty());
    // The preselection follows the presence of 654.
    EXPECT_EQ(WithCallContext<CB4_ShowPRESEL>(W("PRSEL"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("PRSEL")->is_shown(), c.protocol.has_value());
}

// Each case gives the expected visibility of the CAN1, CAN2 and Profibus marks. In the no-module
// case all three marks stay shown.
INSTANTIATE_TEST_SUITE_P(Modules, RuvexBusSystemTest,
                         ::testing::Values(BusCase{"CAN module without 654", std::nullopt, 6, 0, false, true, true},
                                           BusCase{"CAN module, other protocol", "XYZ", 1, 0, true, true, true},
                                           BusCase{"CAN module in slot 1", "COPEN", 0, 1, false, true, true},
                                           BusCase{"no module", std::nullopt, 0, 0, true, true, true},
                                           BusCase{"second CAN and Profibus", "CTARN", 2, 3, true, false, false}));

// A failed read of 579 hides the whole page after one error box parented to MainWindow. The
// callback still returns 1.
TEST_F(RuvexSideTest, BusSystemPageHidesItselfAfterAFailedRead) {
    OpenOnline(kBusPage);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20579"));
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB_DvFctShowBusSystemRuvex>(window_, nullptr, GwUD()), 1);
    EXPECT_FALSE(window_->is_shown());
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "RS232 transmission error in parameter 579-OPT2 : \nDevice canceled last telegram!");
    EXPECT_EQ(boxes[0].parent, "MainWindow");
}

// Called on a window without PRSEL, the preselection returns 0 and raises one box that starts with
// the load-failure message.
TEST_F(RuvexSideTest, PreselectionWithoutItsWidgetShowsError7) {
    OpenOnline("label Other { }");
    MarkBoxes();
    EXPECT_EQ(WithCallContext<CB4_ShowPRESEL>(W("Other"), nullptr, GwUD()), 0);
    const std::vector<GwBoxRecord> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("A window or one of its elements could not be loaded", 0), 0u) << boxes[0].text;
}

}  // namespace ruvex_side_windows_test
}  // namespace
}  // namespace devicewintest
