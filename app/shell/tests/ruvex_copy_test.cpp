// The copy of a Ruvex drive's whole data between a file set and the device,
// through the shipped windows and callback tables: the chooser and its
// remembered paths, the parts a file set offers, the checks before the copy
// window opens, the hand-over for other families, what the drive hears and
// the files written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/window_handler.h"
#include "app/shell/data_set_callbacks.h"
#include "app/shell/tests/shell_fixture.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/pos_programs/ruvex_data_set_copy.h"
#include "families/setup_windows/ruvex_side_windows.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/files/paths.h"
#include "platform/files/staged_file.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "sim/pos_program_channel.h"
#include "sim/ruvex_setup_parameters.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

constexpr uint32_t kRuvexType = 4001;
constexpr char kSetDir[] = "userdata/fileset";
constexpr char kSetPath[] = "..\\userdata\\fileset\\";
const std::string kToDevice = "4_CopyDataToDevice";
const std::string kToFile = "4_CopyDeviceToFile";
const std::string kEnd = sim::kPosProgramEndMarker;

// A family-4 drive with a small data set (120, 121 in group 1, 123 in group
// 3), the download handshake (80, 15), the store command 150, the script 89
// ("Drive script"), the listed parameters 727 to 730 and the program channel
// with program 01.
sim::DriveTable RuvexCopyTable(uint32_t type = kRuvexType) {
    sim::DriveTable table = maintest::ActivationTable(type);
    sim::PutRuvexSetupParameters(table, {0, 0, std::nullopt, "Drive script"});
    table.PutFullRange(15, "DLEND", "USIGN8", 0);
    sim::DriveParameter* handshake = table.PutFullRange(80, "DLHS", "INT16", 0);
    handshake->minimum = static_cast<uint32_t>(-32768);
    handshake->maximum = 32767;
    table.handshake.enabled = true;
    table.PutFullRange(120, "MODE", "USIGN8", 1)->sc_group = 1;
    table.PutFullRange(121, "DIR", "USIGN8", 0)->sc_group = 1;
    table.PutFullRange(123, "SPEED", "INT32", 1500)->sc_group = 3;
    table.PutFullRange(150, "STORE", "USIGN8", 0);
    table.PutFullRange(sim::kPosProgramChannelParameter, "POSPRG", "STRING", 0);
    table.pos_programs.programs = {{"01", {"POS100"}}};
    return table;
}

class RuvexCopyTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        RemoveCaches();
        ShellTest::SetUp();
        ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/ruvex.cgw").c_str()));
        ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/marlo.cgw").c_str()));
        std::filesystem::create_directories(testsupport::RuntimePath(kSetDir));
    }
    void TearDown() override {
        std::filesystem::remove_all(testsupport::RuntimePath(kSetDir));
        ShellTest::TearDown();
        RemoveCaches();
    }
    static void RemoveCaches() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::RuntimePath("FIRMDATA"), error)) {
            const std::string name = entry.path().filename().string();
            for (const char* type : {"4001_", "5001_", "8001_"}) {
                if (name.rfind(type, 0) == 0) std::filesystem::remove(entry.path());
            }
        }
    }
    void ActivateDrive(sim::DriveTable table = RuvexCopyTable()) {
        AddDrive(maintest::kAddress, std::move(table));
        Activate();
        // The program channel, on after the activation read it, answers an
        // empty text while no command queued a reply (a read of the whole
        // data set reads it too).
        Drive().Table().pos_programs.enabled = true;
        Drive().Table().pos_programs.idle_reply = "";
        ClearCaptures();
        NewBoxes();
    }
    sim::VirtualDrive& Drive() { return *drives_.at(maintest::kAddress); }
    GwCore* Caller() {
        if (caller_.get() == nullptr) caller_ = ListedOnlineWindow("RuvexCaller", frame_);
        return caller_.get();
    }
    // The device's base written as "<name>" of the file set after `change`.
    void WriteFileSet(const std::string& name, const std::function<void(ParaBase&)>& change = {}) {
        ParaBase file;
        file.InitFile((kSetPath + name).c_str());
        ASSERT_EQ(file.CopyBase(*main_->ActiveParaBase()), 0) << file.MessageBuffer;
        if (change) change(file);
        ASSERT_EQ(file.WriteFileBase(), 0) << file.MessageBuffer;
    }
    static void WriteSetFile(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(testsupport::RuntimePath(std::string(kSetDir) + "/" + name), bytes);
    }
    static std::filesystem::path SetFile(const std::string& name) {
        return testsupport::RuntimePath(std::string(kSetDir) + "/" + name);
    }
    // The data set "x.00D" of the device with 120 := 2, 123 := 7 and the
    // script "File script"; the device type as given (0: the drive's own).
    void WriteDataSet(uint16_t type = 0, float version = 0.0f) {
        WriteFileSet("x.00D", [type, version](ParaBase& file) {
            file.GetEntry(120)->value = 2;
            file.GetEntry(123)->value = 7;
            ASSERT_EQ(file.SetValueString(89, dstring("File script")), 0);
            if (type != 0) file.GetEntry(91)->value = type;
            if (version != 0.0f) {
                ASSERT_EQ(file.SetValueFloat(92, version), 0);
            }
        });
    }
    // The listed parameters "x.01D" with 727 to 730 := 1 to 4.
    void WriteListed() {
        WriteFileSet("x.01D", [](ParaBase& file) {
            for (int number = 727; number <= 730; ++number) file.GetEntry(number)->value = number - 726;
        });
    }
    // The copy window of the data set "x.00D", its data set checked, for a
    // drive that stops answering at parameter 123.
    void OpenCopyIntoADriveThatFallsSilentAt123() {
        ActivateDrive();
        WriteDataSet();
        ASSERT_EQ(OpenToDevice("x.00d"), 1);
        Check(kToDevice, true, false, false);
        Drive().AddFault(sim::DriveFault::Silence().For("20123").Times(sim::kForever));
        NewBoxes();
    }
    // The chooser answered with the file, the risk note confirmed.
    int OpenToDevice(const std::string& name, GwCore* caller = nullptr) {
        gwtest::AnswerFile(kSetPath + name);
        gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteAdjustmentChanged);
        return WithCallContext<CB_CopyFileData2Device>(caller != nullptr ? caller : Caller(), nullptr, GwUD());
    }
    static GwToggle* Box(const std::string& window, const std::string& name) {
        return dynamic_cast<GwToggle*>(gwtest::Find(window + "/" + name));
    }
    // "checked enabled shown" of a box of the window, e.g. "1 1 1".
    static std::string BoxState(const std::string& window, const std::string& name) {
        GwToggle* box = Box(window, name);
        if (box == nullptr) return "missing";
        return std::to_string(box->is_checked()) + " " + std::to_string(box->is_enabled()) + " " +
               std::to_string(box->is_shown());
    }
    static void Check(const std::string& window, bool device, bool move, bool posmod) {
        Box(window, "device")->set_checked(device);
        Box(window, "move")->set_checked(move);
        Box(window, "posmod")->set_checked(posmod);
    }
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& t : Drive().Capture().TelegramTexts()) {
            if (t.rfind("W ", 0) == 0) writes.push_back(t);
        }
        return writes;
    }
    static std::vector<std::string> ActivityTexts() {
        std::vector<std::string> texts;
        for (const GwEffect& e : gwtest::Effects("text")) {
            if (e.value.find(" ...") != std::string::npos) texts.push_back(e.value);
        }
        return texts;
    }

    // The shipped CPU-load window on an online context of the drive, its
    // timer stopped: the test ticks it.
    GwCore* OpenCpuLoadWindow() {
        loadContext_ = std::make_unique<devicewintest::TestContext>(nullptr, *main_->ActiveParaBase(), true);
        GwCore* load = GwRcMgr::load(GetMainWindow(), "4_CPULoad", 1);
        if (load == nullptr) return nullptr;
        AttachSetupContext(load, loadContext_.get());
        load->show();
        load->stop_timer();
        return load;
    }

    GwRef<> caller_;
    std::unique_ptr<devicewintest::TestContext> loadContext_;
};

// --- opening the copy into the device ---

TEST_F(RuvexCopyTest, ChooserRemembersTheLastChoiceOfItsDirection) {
    ActivateDrive();
    WriteListed();
    gwtest::CancelFile();
    EXPECT_EQ(WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD()), 1);
    EXPECT_EQ(OpenToDevice("x.01d"), 1);
    gwtest::CancelFile();
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    gwtest::CancelFile();
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].id, "id");
    EXPECT_EQ(requests[0].title, "Choose parameter file");
    EXPECT_EQ(requests[0].filter, "Parameter files (*.00d *.01d *.prg)|*.00d;*.01d;*.prg|All files (*.*)|*|");
    EXPECT_EQ(requests[0].directory, GetUserDataDir());
    EXPECT_EQ(requests[0].parent, "MainWindow.RuvexCaller");
    EXPECT_EQ(requests[1].directory, GetUserDataDir());
    // The last choice: its folder, its name preset.
    EXPECT_EQ(requests[2].directory, kSetPath);
    EXPECT_EQ(requests[2].preset, "x.01d");
    // The other direction keeps its own path.
    EXPECT_EQ(requests[3].directory, GetUserDataDir());
    // Only the chosen file opened a window.
    EXPECT_EQ(TheWindowHandler().FindByName(kToDevice.c_str()), nullptr);
}

TEST_F(RuvexCopyTest, TheWindowOffersThePartsBesideTheChosenFile) {
    ActivateDrive();
    WriteListed();
    WriteSetFile("X.PRG", "GO 0\r\n");
    ASSERT_EQ(OpenToDevice("x.01d"), 1);
    ASSERT_NE(gwtest::Find(kToDevice), nullptr);
    EXPECT_EQ(BoxState(kToDevice, "device"), "0 0 1");
    EXPECT_FALSE(gwtest::Find(kToDevice + "/Script")->is_shown());
    EXPECT_EQ(BoxState(kToDevice, "move"), "1 1 1");
    EXPECT_EQ(BoxState(kToDevice, "posmod"), "1 1 1");
    gwtest::Find(kToDevice)->destroy();

    WriteDataSet();
    std::filesystem::remove(SetFile("X.PRG"));
    ASSERT_EQ(OpenToDevice("x.01d"), 1);
    EXPECT_EQ(BoxState(kToDevice, "device"), "1 1 1");
    EXPECT_TRUE(gwtest::Find(kToDevice + "/Script")->is_shown());
    EXPECT_EQ(gwtest::Find(kToDevice + "/Script")->text(), "File script");
    EXPECT_EQ(BoxState(kToDevice, "posmod"), "0 0 1");
}

TEST_F(RuvexCopyTest, DataSetOfAnotherDeviceTypeOpensNothing) {
    struct Case {
        uint16_t type;
        float version;
        std::vector<std::string> boxes;
        std::string move;  // "missing" when no window opened
    } cases[] = {
        {5123,
         0.0f,
         {"warning: The file belongs to device type Pesco5123, the device is of type Ruvex4001"},
         "missing"},
        {4123, 0.0f, {}, "1 1 1"},
        {4123, 205.0f, {}, "0 1 0"},
    };
    ActivateDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        WriteDataSet(c.type, c.version);
        WriteListed();
        NewBoxes();
        gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
        if (c.boxes.empty()) gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteAdjustmentChanged);
        WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
        EXPECT_EQ(NewBoxes(), c.boxes);
        EXPECT_EQ(BoxState(kToDevice, "move"), c.move);
        if (GwCore* window = gwtest::Find(kToDevice)) window->destroy();
    }
}

TEST_F(RuvexCopyTest, ChecksBeforeTheChooser) {
    ActivateDrive();
    WriteListed();
    // An open device control window: "No" ends, "Yes" closes it.
    const GwRef<> control(ListedOnlineWindow("DeviceControl", frame_));
    ASSERT_NE(TheWindowHandler().FindByName("DeviceControl"), nullptr);
    gwtest::AnswerBox(GwRESULT_NO);
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"question: The device control window is open. Close it?"});
    EXPECT_TRUE(GwRecorder::FileRequests().empty());
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::CancelFile();
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(TheWindowHandler().FindByName("DeviceControl"), nullptr);
    EXPECT_EQ(control.get(), nullptr);
    EXPECT_EQ(GwRecorder::FileRequests().size(), 1u);

    // A declined risk note opens nothing.
    NewBoxes();
    gwtest::AnswerFile(std::string(kSetPath) + "x.01d");
    gwtest::AnswerModal(0, kRiskNoteAdjustmentChanged);
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(gwtest::Find(kToDevice), nullptr);

    // A running drive is told to stop first.
    Drive().Table().Find(403)->value = 0x3000;
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"info: The active device is running. Stop it first!"});
    EXPECT_EQ(GwRecorder::FileRequests().size(), 2u);
}

TEST_F(RuvexCopyTest, TheDeviceIsBusyFromTheChooserToTheEnd) {
    ActivateDrive();
    WriteListed();
    GwCore* load = OpenCpuLoadWindow();
    ASSERT_NE(load, nullptr);
    bool busyInNote = false;
    gwtest::AnswerFile(std::string(kSetPath) + "x.01d");
    gwtest::ScriptModal(
        kRiskNoteAdjustmentChanged,
        [&](GwCore*) {
            busyInNote = DeviceBusyFlag;
            ClearCaptures();
            WithCallContext<CB_Timer_CPU_LOAD>(load, nullptr, GwUD());
            EXPECT_TRUE(Drive().Capture().TelegramTexts().empty());
            EXPECT_EQ(gwtest::Text("4_CPULoad/PN_170[0]"), "");
        },
        kRiskNoteConfirmed);
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_TRUE(busyInNote);
    EXPECT_FALSE(DeviceBusyFlag);
    EXPECT_NE(gwtest::Find(kToDevice), nullptr);
    load->destroy();
}

TEST_F(RuvexCopyTest, SetupWindowsAndTheToolbarReachTheCopyCallbacks) {
    const struct {
        const char* window;
        const char* widget;
        GwCallback callback;
    } bindings[] = {
        {"3_SetupMain", "CopyToDevice", WithCallContext<CB_CopyFileData2Device>},
        {"3_SetupMain", "CopyToFile", WithCallContext<CB_CopyDevice2File>},
        {"4_SetupMain", "CopyToDevice", WithCallContext<CB_CopyFileData2Device>},
        {"4_SetupMain", "CopyToFile", WithCallContext<CB_CopyDevice2File>},
        {"4_SetupMain", "PosModProgramEditor", WithCallContext<CB_4_CallProgramEditor>},
        {"4_SetupMain", "ResetError", WithCallContext<CB_4_ResetError>},
        {"4_200_SetupMain", "CopyToDevice", WithCallContext<CB_CopyFileData2Device>},
        {"MainWindow", "TB_Fi2Dv", WithCallContext<CB_CopyFileData2Device>},
        {"MainWindow", "TB_Dv2Fi", WithCallContext<CB_CopyDevice2File>},
    };
    for (const auto& b : bindings) {
        SCOPED_TRACE(std::string(b.window) + "/" + b.widget);
        GwCore* window = std::string(b.window) == "MainWindow" ? frame_ : GwRcMgr::load(nullptr, b.window, 1);
        ASSERT_NE(window, nullptr);
        GwCore* widget = window->frame_child(b.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(GwRcMgr::lookup_callback(widget, GwCB_ACTIVATE), b.callback);
        if (window != frame_) window->destroy();
    }
}

TEST_F(RuvexCopyTest, OtherFamiliesHandOver) {
    // Family 5: the script-window copy of its data set.
    ActivateDrive(maintest::ActivationTable(5001));
    ParaBase file;
    file.InitFile((std::string(kSetPath) + "p.00D").c_str());
    ASSERT_EQ(file.CopyBase(*main_->ActiveParaBase()), 0);
    ASSERT_EQ(file.WriteFileBase(), 0);
    gwtest::AnswerFile(std::string(kSetPath) + "p.00D");
    gwtest::AnswerModal(kRiskNoteConfirmed, kRiskNoteAdjustmentChanged);
    EXPECT_EQ(WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD()), 1);
    EXPECT_NE(gwtest::Find("3_CopyDataToDevice"), nullptr);
    EXPECT_EQ(gwtest::Find(kToDevice), nullptr);
}

TEST_F(RuvexCopyTest, OtherFamiliesHandOverToThePlainCopy) {
    ActivateDrive(maintest::ActivationTable(8001));
    gwtest::CancelFile();
    EXPECT_EQ(WithCallContext<CB_CopyFileData2Device>(frame_->frame_child("TB_Fi2Dv"), nullptr, GwUD("4")), 1);
    gwtest::CancelFile();
    EXPECT_EQ(WithCallContext<CB_CopyDevice2File>(frame_->frame_child("TB_Dv2Fi"), nullptr, GwUD("2")), 1);
    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, "FileToDevice");
    EXPECT_EQ(requests[1].id, "DeviceToFile");
}

// --- copying into the device ---

const std::vector<std::string> kDataSetWrite = {
    "W 20080=FFFFFFFF", "W 20120=2", "W 20121=0", "W 20123=7", "W 20080=FFFFFFFE", "W 20015=1"};
const std::vector<std::string> kListedWrite = {"W 20728=2", "W 20729=3", "W 20727=1", "W 20730=4"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(RuvexCopyTest, CopiesTheCheckedPartsIntoTheDevice) {
    struct Case {
        const char* what;
        bool device, move, posmod;
        std::vector<std::string> writes;
        std::vector<std::string> activities;
    } cases[] = {
        {"device",
         true,
         false,
         false,
         Join({kDataSetWrite, {"W 20089=S1", "W 20150=1"}}),
         {"Copying parameter sets ...", "Writing the data set to the device ..."}},
        {"move",
         false,
         true,
         false,
         Join({kListedWrite, {"W 20150=1"}}),
         {"Copying parameter sets ...", "Storing the parameters in the device ..."}},
        {"posmod",
         false,
         false,
         true,
         {"W 20751=%CLPxx", "W 20751=GO1", "W 20751=" + kEnd, "W 20751=%SAV"},
         {"Copying parameter sets ...", "Loading the positioning program into the device ..."}},
        {"all",
         true,
         true,
         true,
         Join({kDataSetWrite,
               {"W 20089=S1"},
               kListedWrite,
               {"W 20150=1", "W 20751=%CLPxx", "W 20751=GO1", "W 20751=" + kEnd, "W 20751=%SAV"}}),
         {}},
    };
    ActivateDrive();
    WriteDataSet();
    WriteListed();
    WriteSetFile("x.prg", "GO 1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenToDevice("x.00d"), 1);
        Check(kToDevice, c.device, c.move, c.posmod);
        gwtest::Find(kToDevice + "/Script")->set_text("S1");
        ClearCaptures();
        const size_t activitiesBefore = ActivityTexts().size();
        const uint64_t before = platform::TheClock().NowUs();
        ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
        EXPECT_EQ(gwtest::Find(kToDevice), nullptr);
        std::vector<std::string> writes = Writes();
        EXPECT_EQ(writes, c.writes);
        if (!c.activities.empty()) {
            const std::vector<std::string> all = ActivityTexts();
            EXPECT_EQ(std::vector<std::string>(all.begin() + activitiesBefore, all.end()), c.activities);
        }
        if (c.posmod) {
            EXPECT_GE(platform::TheClock().NowUs() - before, 1000000u);
        }
        EXPECT_FALSE(BusTransferFlag);
    }
}

TEST_F(RuvexCopyTest, ARefusedDataSetAsksAgainAndAnUnreadableOneWritesNothing) {
    ActivateDrive();
    WriteDataSet();
    ASSERT_EQ(OpenToDevice("x.00d"), 1);
    Check(kToDevice, true, false, false);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20120"));
    ClearCaptures();
    // The copy window is gone before the first write.
    gwtest::AnswerBox(GwRESULT_YES, [](const GwBoxRecord&) { EXPECT_EQ(gwtest::Find(kToDevice), nullptr); });
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    const std::vector<GwBoxRecord>& boxes = gwtest::Boxes();
    ASSERT_GE(boxes.size(), 2u);
    // The refusal, then the word that the copy was done.
    const GwBoxRecord& refusal = boxes[boxes.size() - 2];
    EXPECT_EQ(refusal.kind, "warning");
    EXPECT_EQ(refusal.text,
              "RS232 transmission error in parameter 120-MODE : \nInvalid new value for parameter!\nThe device now "
              "holds a partly written data set: parameter 120-MODE and those after it may have kept their old "
              "values.\nWrite the data set again, or compare the device with the file!\nWrite the data set again?");
    EXPECT_EQ(refusal.parent, "MainWindow");
    const std::string asked = "warning: " + refusal.text;
    EXPECT_EQ(boxes.back().kind, "info");
    const std::vector<std::string> writes = Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "W 20080=FFFFFFFF"), 2);
    EXPECT_EQ(writes.back(), "W 20150=1");

    // "No" to writing the partly written set again ends the copy with what
    // was done: nothing more is asked.
    ASSERT_EQ(OpenToDevice("x.00d"), 1);
    Check(kToDevice, true, true, false);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20120"));
    ClearCaptures();
    NewBoxes();
    gwtest::AnswerBox(GwRESULT_NO);
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 20080=FFFFFFFF", "W 20120=2"}));
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{asked});

    // A data set that does not load: error 5 over the main window.
    ASSERT_EQ(OpenToDevice("x.00d"), 1);
    Check(kToDevice, true, false, false);
    testsupport::WriteFile(SetFile("x.00D"), "broken");
    ClearCaptures();
    NewBoxes();
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    EXPECT_TRUE(Writes().empty());
    ASSERT_EQ(gwtest::Boxes().back().kind, "error");
    EXPECT_EQ(gwtest::Boxes().back().parent, "MainWindow");
}

// A data set that stops part way: one question says why and that the drive
// holds part of it, with the parameter from which on and what to do, and
// asks whether to write the set again; its No ends the copy without another
// box. The program log names every parameter the write sent.
TEST_F(RuvexCopyTest, AWriteThatStopsPartWaySaysWhatTheDriveHoldsAndLogsEachParameter) {
    OpenCopyIntoADriveThatFallsSilentAt123();
    NewLogText();
    gwtest::AnswerBox(GwRESULT_NO);
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    EXPECT_EQ(NewBoxes(),
              (std::vector<std::string>{
                  "warning: RS232 transmission error in parameter 123-SPEED: \nNo acknowlege of device!\nThe device "
                  "now holds a partly written data set: parameter 123-SPEED and those after it may have kept their "
                  "old values.\nWrite the data set again, or compare the device with the file!\nWrite the data set "
                  "again?"}));
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    const std::string log = NewLogText();
    for (const char* line : {"ParaBase->WriteBusData parameter 120-MODE: written\n",
                             "ParaBase->WriteBusData parameter 121-DIR: written\n",
                             "ParaBase->WriteBusData parameter 123-SPEED: failed\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // Nothing follows the stopped set: no script, no store.
    for (const std::string& write : Writes()) {
        EXPECT_NE(write, "W 20150=1");
        EXPECT_EQ(write.rfind("W 20089=", 0), std::string::npos) << write;
    }
}

// Yes to the partly written set writes it again: once the drive answers,
// the whole set goes in and the copy ends as a whole one does.
TEST_F(RuvexCopyTest, YesToAPartlyWrittenSetWritesItAgain) {
    OpenCopyIntoADriveThatFallsSilentAt123();
    ClearCaptures();
    // The drive answers again while the question is up.
    gwtest::AnswerBox(GwRESULT_YES, [this](const GwBoxRecord&) { Drive().ClearFaults(); });
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    const std::vector<GwBoxRecord> boxes = gwtest::Boxes();
    const std::vector<std::string> texts = NewBoxes();
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("\nThe device now holds a partly written data set"), std::string::npos) << texts[0];
    EXPECT_EQ(boxes.back().kind, "info");
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    const std::vector<std::string> writes = Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "W 20080=FFFFFFFF"), 2);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "W 20120=2"), 2) << ::testing::PrintToString(writes);
    EXPECT_EQ(writes.back(), "W 20150=1");
}

// The copy into the drive ends with its word: done, and what of the file the
// drive did not take.
TEST_F(RuvexCopyTest, TheEndOfACopyNamesWhatTheDriveDidNotTake) {
    struct Case {
        const char* what;
        bool extraParameter;
        float version;  // 0: the drive's own
        std::string word;
    } cases[] = {
        {"all taken",
         false,
         0.0f,
         "info: The copy of " + platform::ShownPath(std::string(kSetPath) + "x.00D") + " into the device is done."},
        {"a parameter the drive lacks",
         true,
         0.0f,
         "info: The copy of " + platform::ShownPath(std::string(kSetPath) + "x.00D") +
             " into the device is done.\nThe device did not take these parameters of the file (it has no such "
             "parameter, or it does not let it be written): 124-EXTRA."},
        {"another firmware",
         false,
         1.1f,
         "info: The copy of " + platform::ShownPath(std::string(kSetPath) + "x.00D") +
             " into the device is done.\nThe file was made for firmware 1.1, the device has firmware 1.3. Compare "
             "the device with the file."},
    };
    ActivateDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileSet("x.00D", [&c](ParaBase& file) {
            file.GetEntry(120)->value = 2;
            if (c.extraParameter) {
                ParameterEntry* extra = file.GetEntry(124);
                *extra = *file.GetEntry(123);
                extra->number = 124;
                std::memcpy(extra->name, "EXTRA ", kEntryNameSize);
            }
            if (c.version != 0.0f) {
                ASSERT_EQ(file.SetValueFloat(92, c.version), 0);
            }
        });
        ASSERT_EQ(OpenToDevice("x.00d"), 1);
        Check(kToDevice, true, false, false);
        NewBoxes();
        ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{c.word});
        EXPECT_EQ(Drive().Table().Find(120)->value, 2u);
        Drive().Table().Find(120)->value = 1;
    }
}

// A file that is no data set of a drive is refused for what it is, before
// the risk note and before anything else opens; the box asks whether to
// choose another file, and No ends there.
TEST_F(RuvexCopyTest, AFileThatIsNoDataSetIsRefusedBeforeTheRiskNote) {
    ActivateDrive();
    WriteFileSet("n.00D", [](ParaBase& file) { file.GetEntry(91)->value = 0; });
    const std::string noData = testsupport::ReadFile(SetFile("n.00D"));
    WriteDataSet();
    const std::string valid = testsupport::ReadFile(SetFile("x.00D"));
    ASSERT_EQ(valid.size(), 64000u);
    std::string renumbered = valid;
    renumbered[120 * 64] = 121;
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8);
    const std::string picture = png + std::string(70000, 'p');
    // A picture renamed, smaller than a data set.
    const std::string smallPicture = png + std::string(19970 - png.size(), 'p');
    std::string cutRenumbered = valid.substr(0, 1000);
    cutRenumbered[10 * 64] = 11;
    const std::string shown = platform::ShownPath(std::string(kSetPath) + "x.00d");
    const std::string another = "\nChoose another file?";
    const struct {
        const char* what;
        std::string bytes;
        std::string box;
    } cases[] = {
        {"empty", "", "warning: The file " + shown + " is empty: it holds no data set!" + another},
        {"cut short",
         valid.substr(0, 1000),
         "warning: The file " + shown + " is cut short: it holds 1000 of the 64000 bytes of a data set!" + another},
        {"cut short in a record's number",
         valid.substr(0, 64 * 5 + 1),
         "warning: The file " + shown + " is cut short: it holds 321 of the 64000 bytes of a data set!" + another},
        {"a picture", picture, "warning: The file " + shown + " is not a data set!" + another},
        {"a picture smaller than a data set",
         smallPicture,
         "warning: The file " + shown + " is not a data set!" + another},
        {"a short text", "ab", "warning: The file " + shown + " is not a data set!" + another},
        {"records of other parameters", renumbered, "warning: The file " + shown + " is not a data set!" + another},
        {"cut short, with records of other parameters",
         cutRenumbered,
         "warning: The file " + shown + " is not a data set!" + another},
        {"no device type", noData, "warning: The file belongs to device type Nesk0, the device is of type Ruvex4001"},
    };
    int notes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSetFile("x.00D", c.bytes);
        NewBoxes();
        if (c.box.find(another) != std::string::npos) gwtest::AnswerBox(GwRESULT_NO);
        gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
        gwtest::ScriptModal(
            kRiskNoteAdjustmentChanged, [&notes](GwCore*) { ++notes; }, kRiskNoteConfirmed);
        WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{c.box});
        if (c.box.find("The file " + shown) != std::string::npos) {
            EXPECT_EQ(gwtest::Boxes().back().caption, "Parameter file error");
        }
        EXPECT_EQ(notes, 0);
        EXPECT_EQ(gwtest::Find(kToDevice), nullptr);
    }
    // Yes chooses another file: the picture, then a data set, which gets the
    // scripted note that is still waiting.
    WriteSetFile("x.00D", smallPicture);
    WriteFileSet("y.00D");
    NewBoxes();
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::AnswerFile(std::string(kSetPath) + "y.00d");
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"warning: The file " + shown + " is not a data set!" + another});
    EXPECT_EQ(notes, 1);
    EXPECT_NE(gwtest::Find(kToDevice), nullptr);
}

// A file set whose array is longer than the drive's is refused before the
// risk note, as a file error naming the parameter and both sizes: nothing
// reaches the drive, neither of the data set nor of the listed parameters.
TEST_F(RuvexCopyTest, AFileWhoseArrayDoesNotFitTheDriveIsRefusedBeforeTheRiskNote) {
    sim::DriveTable table = RuvexCopyTable();
    for (int number : {124, 728}) {
        sim::DriveParameter* array = table.PutFullRange(number, number == 124 ? "PTTAB" : "PTVAR", "USIGN16", 0);
        array->flags |= sim::kFlagArray;
        array->elements.assign(16, 0);
        array->sc_group = number == 124 ? 1 : 0;
    }
    ActivateDrive(std::move(table));
    const struct {
        const char* what;
        const char* part;
        int number;
        const char* label;
    } cases[] = {
        {"in the data set", "x.00D", 124, "124-PTTAB "},
        {"among the listed parameters", "x.01D", 728, "728-PTVAR "},
    };
    int notes = 0;
    gwtest::ScriptModal(
        kRiskNoteAdjustmentChanged, [&notes](GwCore*) { ++notes; }, kRiskNoteConfirmed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDataSet();
        WriteListed();
        WriteFileSet(c.part,
                     [&c](ParaBase& file) { file.SetArrayObject(c.number, CreateArrayForType(kTypeUsign16, 4096)); });
        ClearCaptures();
        NewBoxes();
        gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
        WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
        EXPECT_EQ(NewBoxes(),
                  std::vector<std::string>{"error: Parameter " + std::string(c.label) + "of file \"" + kSetPath +
                                           c.part + "\" holds 4096 elements, in the device 16!"});
        EXPECT_EQ(gwtest::Boxes().back().caption, "Parameter file error");
        EXPECT_EQ(notes, 0);
        EXPECT_EQ(gwtest::Find(kToDevice), nullptr);
        EXPECT_TRUE(Writes().empty()) << ::testing::PrintToString(Writes());
    }
    // The scripted note is still waiting: a file set that fits gets it.
    WriteDataSet();
    WriteListed();
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyFileData2Device>(Caller(), nullptr, GwUD());
    EXPECT_EQ(notes, 1);
    EXPECT_NE(gwtest::Find(kToDevice), nullptr);
}

TEST_F(RuvexCopyTest, ATimerTickDuringTheCopyReadsNothing) {
    ActivateDrive();
    WriteSetFile("x.prg", "GO 1\r\n");
    GwCore* load = OpenCpuLoadWindow();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(OpenToDevice("x.prg"), 1);
    Check(kToDevice, false, false, true);
    bool transferDuringCopy = false;
    // Due inside the wait before the programs go out, which pumps events.
    gwtest::At(500, [&] {
        transferDuringCopy = BusTransferFlag;
        WithCallContext<CB_Timer_CPU_LOAD>(load, nullptr, GwUD());
    });
    ClearCaptures();
    ASSERT_TRUE(gwtest::Click(kToDevice + "/OK"));
    EXPECT_TRUE(transferDuringCopy);
    EXPECT_FALSE(BusTransferFlag);
    for (const std::string& t : Drive().Capture().TelegramTexts()) EXPECT_EQ(t.find("0170"), std::string::npos) << t;
    EXPECT_EQ(gwtest::Text("4_CPULoad/PN_170[0]"), "");
    load->destroy();
}

// --- copying from the device ---

TEST_F(RuvexCopyTest, TheWindowFromTheDeviceHoldsItsScript) {
    ActivateDrive();
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    EXPECT_EQ(WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD()), 1);
    EXPECT_EQ(gwtest::Text(kToFile + "/Script"), "Drive script");
    EXPECT_EQ(BoxState(kToFile, "move"), "1 1 1");
    EXPECT_EQ(GwRecorder::FileRequests().back().directory, GetUserDataDir());
    gwtest::Find(kToFile)->destroy();

    // A failed read: error 5 and the calling window goes.
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20089"));
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    EXPECT_EQ(GwRecorder::FileRequests().back().directory, kSetPath);
    EXPECT_EQ(GwRecorder::FileRequests().back().preset, "x.00d");
    EXPECT_EQ(gwtest::Find(kToFile), nullptr);
    EXPECT_EQ(caller_.get(), nullptr);
    EXPECT_EQ(gwtest::Boxes().back().kind, "error");
}

// Called from the toolbar (or with the main window itself), a failed read
// of the script shows the error and leaves the main window.
TEST_F(RuvexCopyTest, AFailedReadOfTheScriptKeepsTheMainWindow) {
    ActivateDrive();
    for (GwCore* caller : {frame_->frame_child("TB_Dv2Fi"), frame_}) {
        ASSERT_NE(caller, nullptr);
        SCOPED_TRACE(caller->name());
        Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20089"));
        gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
        NewBoxes();
        EXPECT_EQ(WithCallContext<CB_CopyDevice2File>(caller, nullptr, GwUD()), 1);
        EXPECT_EQ(gwtest::Find(kToFile), nullptr);
        const std::vector<std::string> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("error: ", 0), 0u) << boxes[0];
        EXPECT_EQ(gwtest::Boxes().back().parent, "MainWindow");
        ASSERT_TRUE(GwRcMgr::is_valid_child(frame_));
        EXPECT_EQ(GetMainWindow(), frame_);
        EXPECT_TRUE(frame_->is_shown());
    }
}

TEST_F(RuvexCopyTest, CopyFromAVersion200DriveHidesThePositioningParts) {
    sim::DriveTable table = RuvexCopyTable();
    table.Find(92)->value = maintest::FloatBits(205.0f);
    ActivateDrive(std::move(table));
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    EXPECT_EQ(BoxState(kToFile, "move"), "0 1 0");
    EXPECT_EQ(BoxState(kToFile, "posmod"), "0 1 0");
}

TEST_F(RuvexCopyTest, AnExistingFileSetIsOverwrittenOnlyAfterYes) {
    ActivateDrive();
    WriteSetFile("X.00D", "old");
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    Check(kToFile, false, true, false);
    NewBoxes();
    ClearCaptures();
    // Only "move" checked, only the data set there: no question, only the
    // note of what was written.
    ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
    const std::vector<std::string> written = NewBoxes();
    ASSERT_EQ(written.size(), 1u) << ::testing::PrintToString(written);
    EXPECT_EQ(written[0].rfind("info: ", 0), 0u) << written[0];
    EXPECT_TRUE(std::filesystem::exists(SetFile("x.01D")));

    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    Check(kToFile, true, false, false);
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_NO);
    ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
    EXPECT_EQ(NewBoxes(), std::vector<std::string>{"question: The file set already exists. Overwrite it?"});
    EXPECT_EQ(gwtest::Find(kToFile), nullptr);
    EXPECT_EQ(testsupport::ReadFile(SetFile("X.00D")), "old");
    EXPECT_TRUE(Drive().Capture().TelegramTexts().empty());
}

TEST_F(RuvexCopyTest, CopiesTheCheckedPartsIntoTheFileSet) {
    ActivateDrive();
    Drive().Table().Find(728)->value = 99;
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    gwtest::Find(kToFile + "/Script")->set_text("Saved script");
    ClearCaptures();
    ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
    EXPECT_EQ(gwtest::Find(kToFile), nullptr);
    const std::vector<std::string> activities = ActivityTexts();
    ASSERT_FALSE(activities.empty());
    EXPECT_EQ(activities.back(), "Writing the data set to the file ...");

    for (const char* name : {"x.00D", "x.00T", "x.00X", "x.01D", "x.prg"}) {
        EXPECT_TRUE(std::filesystem::exists(SetFile(name))) << name;
    }
    ParaBase dataSet(dstring((std::string(kSetPath) + "x.00D").c_str()));
    ASSERT_NE(dataSet.TableLoaded, 0);
    dstring script;
    dataSet.GetValueString(89, script);
    EXPECT_STREQ(script.Text(), "Saved script");
    double speed = 0.0;
    dataSet.GetValueDouble(728, &speed);
    EXPECT_EQ(speed, 99.0);

    ParaBase listed(dstring((std::string(kSetPath) + "x.01D").c_str()));
    ASSERT_NE(listed.TableLoaded, 0);
    std::vector<int> used;
    for (int number = 0; number < 1000; ++number) {
        const ParameterEntry* e = listed.GetEntry(number);
        if (e != nullptr && listed.IsPresent(number) && e->transfer != 0) used.push_back(number);
    }
    EXPECT_EQ(used, (std::vector<int>{727, 728, 729, 730}));
    EXPECT_EQ(testsupport::ReadFile(SetFile("x.prg")), "POS100\r\n\r\n");
}

TEST_F(RuvexCopyTest, AFailedReadOfTheDataSetIsRepeatedOnOk) {
    ActivateDrive();
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    Check(kToFile, true, false, false);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20123"));
    gwtest::AnswerBox(GwRESULT_OK);
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20123"));
    gwtest::AnswerBox(2);  // Quit
    NewBoxes();
    ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[2], "info: No file was written!");
    EXPECT_FALSE(std::filesystem::exists(SetFile("x.00D")));
}

// A drive that stops answering while its data set is read: reading again
// cannot help before it answers, so one box ends the copy and says that no
// file was written.
TEST_F(RuvexCopyTest, ASilentDriveEndsTheReadWithOneBoxThatSaysNoFileWasWritten) {
    ActivateDrive();
    gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
    WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
    Check(kToFile, true, true, false);
    Drive().AddFault(sim::DriveFault::Silence().For("20123").Times(sim::kForever));
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    NewBoxes();
    ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
    EXPECT_EQ(NewBoxes(),
              std::vector<std::string>{"error: RS232 transmission error in parameter 123-SPEED: \nNo acknowlege of "
                                       "device!\nNo file was written."});
    EXPECT_EQ(gwtest::Boxes().back().caption, "Device access error");
    for (const char* name : {"x.00D", "x.01D", "x.prg"}) EXPECT_FALSE(std::filesystem::exists(SetFile(name))) << name;
}

// The file set cannot be written: a full file system (its writes fail) and
// a folder without write rights (its files cannot be made; as the superuser
// the system would let it, so the refusal is made as the system would make
// it for anyone else). One box with OK alone, as writing again changes
// nothing: it names the file and the system's reason and says that no file
// was written; the job ends there, and no part of the set, nor any
// temporary file, is left in the folder. Where the disk fills only at the
// second part, the first stays and the box does not say that no file was
// written.
TEST_F(RuvexCopyTest, AFileSetThatCannotBeWrittenSaysWhyInOneOkBoxAndLeavesNoFile) {
    struct Case {
        const char* what;
        int error;
        platform::StagedStep step;
        const char* failing;  // the part whose files fail
        std::string box;
        std::vector<std::string> left;
    };
    const std::string place = "\"..\\userdata\\fileset\\full1.";
    const Case cases[] = {
        {"a full file system",
         ENOSPC,
         platform::StagedStep::kWrite,
         ".",
         "info: Cannot write to file " + place + "00D\": No space left on device!\nNo file was written.",
         {}},
        {"a folder without write rights",
         EACCES,
         platform::StagedStep::kCreate,
         ".",
         "info: Cannot open file " + place + "00D\": Permission denied!\nNo file was written.",
         {}},
        {"a file system full after the data set",
         ENOSPC,
         platform::StagedStep::kWrite,
         ".01",
         "info: Cannot write to file " + place + "01D\": No space left on device!",
         {"full1.00D", "full1.00T", "full1.00X"}},
    };
    ActivateDrive();
    const std::filesystem::path folder = testsupport::RuntimePath(kSetDir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.error == EACCES && ::geteuid() != 0) {
            std::filesystem::permissions(
                folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        } else {
            platform::SetStagedFileFault([&c](const std::string& target, platform::StagedStep step) {
                const bool failing = target.find("/fileset/full1" + std::string(c.failing)) != std::string::npos;
                return failing && step == c.step ? c.error : 0;
            });
        }
        gwtest::AnswerFile(std::string(kSetPath) + "full1.00d");
        WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
        Check(kToFile, true, true, false);
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        NewBoxes();
        ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
        const std::vector<std::string> boxes = NewBoxes();
        platform::SetStagedFileFault(nullptr);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(gwtest::Boxes().back().caption, "Parameter file error");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(gwtest::Find(kToFile), nullptr);
    }
}

}  // namespace

namespace {

// The programs part of a copy into a file set fails as the drive's program
// channel fails: the upload's own error is the one box, the copy is not
// reported as done, and no program file is left that looks complete; the
// parts written before it stay.
TEST_F(RuvexCopyTest, AFailedProgramUploadIsReportedAndLeavesNoProgramFile) {
    struct Case {
        const char* what;
        std::function<void(sim::VirtualDrive&)> fail;
    };
    // The data set's read asks the channel once; the request for the
    // listing is the next telegram to it.
    const Case cases[] = {
        {"the listing request refused",
         [](sim::VirtualDrive& drive) { drive.Table().pos_programs.refused = {"%DIR"}; }},
        {"the drive stops answering",
         [](sim::VirtualDrive& drive) {
             drive.AddFault(sim::DriveFault::Silence().For("20751").After(1).Times(sim::kForever));
         }},
        {"the drive answers an error",
         [](sim::VirtualDrive& drive) {
             drive.AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20751").After(1).Times(sim::kForever));
         }},
        {"no listing after the request",
         [](sim::VirtualDrive& drive) {
             drive.AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For("20751").After(2).Times(sim::kForever));
         }},
    };
    ActivateDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(testsupport::RuntimePath(kSetDir));
        std::filesystem::create_directories(testsupport::RuntimePath(kSetDir));
        Drive().ClearFaults();
        Drive().Table().pos_programs.refused.clear();
        gwtest::AnswerFile(std::string(kSetPath) + "x.00d");
        WithCallContext<CB_CopyDevice2File>(Caller(), nullptr, GwUD());
        Check(kToFile, true, true, true);
        c.fail(Drive());
        NewBoxes();
        ASSERT_TRUE(gwtest::Click(kToFile + "/OK"));
        EXPECT_EQ(NewBoxes(),
                  std::vector<std::string>{"error: The positioning programs could not be read from the device!"});
        EXPECT_TRUE(std::filesystem::exists(SetFile("x.00D")));
        EXPECT_TRUE(std::filesystem::exists(SetFile("x.01D")));
        EXPECT_FALSE(std::filesystem::exists(SetFile("x.prg")));
    }
}

}  // namespace
