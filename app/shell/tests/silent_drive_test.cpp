// A drive that falls silent while the parameter editor, the docked state and
// value panes and the setup window are open: one box in a minute, none after
// OK until the drive answered, the polled fields shown as not available
// meanwhile, and values again once it answers, without opening anything anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/net_list.h"
#include "app/services/window_handler.h"
#include "app/shell/callback_tables.h"
#include "app/shell/data_set_callbacks.h"
#include "app/shell/program_main.h"
#include "app/shell/window_callbacks.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/state_window_fixture.h"
#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "paratools/editor/parameter_editor_state.h"
#include "platform/testing/memory_serial_line.h"
#include "sim/ruvex_setup_parameters.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"
#include "toolkit/testdriver/gw_test_driver_kinds.h"

namespace {

using statewintest::kRuvexAddress;

constexpr uint32_t kMinute = 60000;
// A parameter the editor lists and the drive holds as its own number.
constexpr int kListed = 75;
// A second drive on the line.
constexpr int kSecondAddress = statewintest::kRuvex200Address;
// Ends the line (as a pulled adapter or a drive whose far end went away)
// once it has heard a number of characters from the program.
class LineCutter : public platform::LineDevice {
public:
    explicit LineCutter(int characters) : left_(characters) {}
    void OnCharacter(platform::MemorySerialLine& line, const platform::LineCharacter&) override {
        if (left_ > 0 && --left_ == 0) line.SetDisconnected(true);
    }
    bool Cut() const { return left_ == 0; }

private:
    int left_;
};

class SilentDriveTest : public statewintest::StateWindowTest {
protected:
    void SetUp() override {
        StateWindowTest::SetUp();
        for (const GwFuncDesc* table : CallbackTables()) ASSERT_NE(GwRcMgr::use_func_desc(table), 0);
        for (const std::string& file : DefinitionFiles()) {
            ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/" + file).c_str())) << file;
        }
        // With its data-set script, so "Device to file" can copy its set.
        sim::VirtualDrive& drive = AddModel(kRuvexAddress);
        drive.SetBaud(baud_);
        sim::PutRuvexSetupParameters(drive.Table(), {});
        // The I/O pane's status word (ENPO lit), and the download handshake
        // a data set written into the drive goes through.
        drive.Table().PutFullRange(495, "IOSTA", "USIGN16", 0x0001);
        drive.Table().PutFullRange(15, "DLEND", "USIGN8", 0);
        sim::DriveParameter* handshake = drive.Table().PutFullRange(80, "DLHS", "INT16", 0);
        handshake->minimum = static_cast<uint32_t>(-32768);
        handshake->maximum = 32767;
        drive.Table().handshake.enabled = true;
        ActivateModel(kRuvexAddress);
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");

        ASSERT_EQ(CB_CallParameterEditor(nullptr, nullptr, GwUD("online")), 1);
        ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
        ASSERT_EQ(OpenSetupMainOnline(), 1);
        ASSERT_NE(Listed("4_SetupMain"), nullptr);
    }
    void TearDown() override {
        TheWindowHandler().CloseAllOnExit();
        StateWindowTest::TearDown();
    }

    static GwCore* Listed(const std::string& name) {
        for (GwCore* w = TheWindowHandler().First(); w != nullptr; w = TheWindowHandler().Next()) {
            if (w->name() == name) return w;
        }
        return nullptr;
    }
    static GwMultiList* EditorList() {
        ParameterEditorState* editor = GetParameterEditor();
        return editor != nullptr ? editor->ParaList.get() : nullptr;
    }
    // The editor's row of `number`, made the first visible one so that the
    // list timer reads it.
    static int ShowEditorRow(int number) {
        GwMultiList* list = EditorList();
        for (int row = 0; list != nullptr && row < list->row_count(); ++row) {
            if (std::atoi(list->cell(row, 0).c_str()) != number) continue;
            list->set_first_visible(row);
            list->set_visible_count(3);
            NextListRow = static_cast<uint16_t>(row);
            return row;
        }
        ADD_FAILURE() << "no row of " << number;
        return -1;
    }
    // The fields the panes and the editor keep up to date, with whether
    // each shows as not available.
    std::vector<std::pair<std::string, bool>> Unavailable() {
        std::vector<std::pair<std::string, bool>> fields;
        for (const char* name : {"state", "error"}) {
            fields.emplace_back(std::string("Ruvex_State/") + name, In("Ruvex_State", name)->is_unavailable());
        }
        for (const char* name : {"PosState", "PosProg", "PosLine"}) {
            fields.emplace_back(std::string("Ruvex_PosMod_State/") + name,
                                In("Ruvex_PosMod_State", name)->is_unavailable());
        }
        GwCore* value = In("Ruvex_Reference", "nist")->child("value");
        fields.emplace_back("Ruvex_Reference/nist", value->is_unavailable());
        for (const char* lamp : {"enpo", "is00", "os00"}) {
            fields.emplace_back(std::string("Ruvex_IO_State/") + lamp, In("Ruvex_IO_State", lamp)->is_unavailable());
        }
        fields.emplace_back("ParameterEditor/ParaList", EditorList()->is_unavailable());
        return fields;
    }
    // The network list's state column, row by row.
    static std::vector<std::string> StateCells() {
        std::vector<std::string> cells;
        auto* list = dynamic_cast<GwMultiList*>(gwtest::Find("NetList/DeviceList"));
        for (int row = 0; list != nullptr && row < list->row_count(); ++row) cells.push_back(list->cell(row, 3));
        return cells;
    }
    static std::vector<std::pair<std::string, bool>> All(const std::vector<std::pair<std::string, bool>>& fields,
                                                         bool unavailable) {
        std::vector<std::pair<std::string, bool>> all = fields;
        for (auto& field : all) field.second = unavailable;
        return all;
    }
    std::vector<std::string> ErrorBoxes() {
        std::vector<std::string> texts;
        for (const GwBoxRecord& box : NewBoxes()) texts.push_back(box.kind + ": " + box.text);
        MarkBoxes();
        return texts;
    }
};

TEST_F(SilentDriveTest, OneBoxTheFieldsGreyedAndValuesAgainWhenTheDriveAnswers) {
    const int row = ShowEditorRow(kListed);
    ASSERT_GE(row, 0);
    gwtest::Advance(5000);
    ASSERT_TRUE(ErrorBoxes().empty());
    const std::vector<std::pair<std::string, bool>> fields = Unavailable();
    EXPECT_EQ(fields, All(fields, false));
    EXPECT_EQ(EditorList()->cell(row, 4), "75");
    const std::string program = In("Ruvex_PosMod_State", "PosProg")->text();

    // The line goes silent: one box in a minute, whatever every window polls,
    // and every polled field greyed.
    DriveAt(kRuvexAddress).Detach();
    gwtest::Advance(kMinute);
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("error: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("No acknowlege of device"), std::string::npos) << boxes[0];
    EXPECT_EQ(Unavailable(), All(fields, true));
    // Greyed, not disabled: what the program enabled stays enabled.
    EXPECT_TRUE(EditorList()->is_enabled());
    EXPECT_FALSE(EditorList()->is_sensitive());

    // After OK no further box while it stays silent.
    gwtest::Advance(kMinute);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(Unavailable(), All(fields, true));

    // The drive answers again with new values: every window shows them,
    // nothing greyed, no box, and the same windows are still open.
    DriveAt(kRuvexAddress).Table().Find(kListed)->value = 4242;
    DriveAt(kRuvexAddress).Table().Find(744)->value = 5;
    DriveAt(kRuvexAddress).AttachTo(line_);
    gwtest::Advance(10000);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(Unavailable(), All(fields, false));
    EXPECT_EQ(EditorList()->cell(row, 4), "4242");
    EXPECT_NE(In("Ruvex_PosMod_State", "PosProg")->text(), program);
    EXPECT_NE(Listed("4_SetupMain"), nullptr);
    EXPECT_NE(Listed("ParameterEditor"), nullptr);

    // A new silence is a new episode: one box again, the fields greyed again.
    DriveAt(kRuvexAddress).Detach();
    gwtest::Advance(kMinute);
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(Unavailable(), All(fields, true));
}

// The port itself fails (the drive's end of the line is gone, as with a
// pulled adapter) and a drive comes back behind the same port: the program's
// own polls open the port again, and every window shows values without a
// search and without being opened anew.
TEST_F(SilentDriveTest, AFailedPortIsOpenedAgainByThePollsAndTheWindowsFillAgain) {
    const int row = ShowEditorRow(kListed);
    ASSERT_GE(row, 0);
    gwtest::Advance(5000);
    ASSERT_TRUE(ErrorBoxes().empty());
    const std::vector<std::pair<std::string, bool>> fields = Unavailable();

    line_.SetDisconnected(true);
    gwtest::Advance(kMinute);
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("No connection to device"), std::string::npos) << boxes[0];
    EXPECT_EQ(Unavailable(), All(fields, true));

    DriveAt(kRuvexAddress).Table().Find(kListed)->value = 4343;
    line_.Replug();
    gwtest::Advance(10000);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(Unavailable(), All(fields, false));
    EXPECT_EQ(EditorList()->cell(row, 4), "4343");
    EXPECT_NE(Listed("4_SetupMain"), nullptr);
    EXPECT_NE(Listed("ParameterEditor"), nullptr);
}

// The drive falls silent while "Device to file" reads its data set, the
// panes and the editor polling in the read's waits: one box, the job's,
// which says that no file was written; none from the polls, before or after.
TEST_F(SilentDriveTest, ADataSetReadOnASilentLineEndsWithTheJobsOneBox) {
    gwtest::Advance(5000);
    ASSERT_TRUE(ErrorBoxes().empty());
    const std::filesystem::path folder = testsupport::RuntimePath("userdata/fileset");
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "gone.00d");
    gwtest::AnswerFile("..\\userdata\\fileset\\gone.00d");
    ASSERT_EQ(WithCallContext<CB_CopyDevice2File>(frame_->frame_child("TB_Dv2Fi"), nullptr, GwUD("2")), 1);
    ASSERT_NE(gwtest::Find("4_CopyDeviceToFile"), nullptr) << ::testing::PrintToString(ErrorBoxes());

    DriveAt(kRuvexAddress).Detach();
    ASSERT_TRUE(gwtest::Click("4_CopyDeviceToFile/OK"));
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("error: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("No file was written."), std::string::npos) << boxes[0];
    gwtest::Advance(kMinute);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "gone.00d"));
    EXPECT_FALSE(std::filesystem::exists(folder / "gone.00D"));
    std::filesystem::remove_all(folder);
}

// The line dies in the middle of a job on the drive (its data set read for
// "Device to file", a file's data set written into it): from the first
// failed exchange on, before the job's own box, no pane, lamp or row of the
// network list shows a value from before: the panes' and the editor's
// fields show as not available, the I/O lamps among them, and the list
// says of every drive on the line that it does not answer. Once the line is
// back, they show the drives' values again.
TEST_F(SilentDriveTest, ALineThatDiesInAJobShowsNoValueFromBeforeFromItsFirstFailedExchange) {
    // A second drive on the line, listed.
    AddModel(kSecondAddress);
    main_->GetSerialBus()->AddDevice(kSecondAddress, maintest::kTypeNumber, 1.3f);
    RebuildDeviceList();
    GwCore* list = GwRcMgr::load(frame_, kNetListWindow, 1);
    ASSERT_NE(list, nullptr);
    list->show();
    ASSERT_GE(ShowEditorRow(kListed), 0);
    const std::filesystem::path folder = testsupport::RuntimePath("userdata/fileset");
    std::filesystem::create_directories(folder);

    // Each job dies after the first few of its telegrams.
    struct Job {
        const char* name;
        int characters;
        std::function<void()> run;
    };
    const Job jobs[] = {
        {"Device to file",
         200,
         [this] {
             gwtest::AnswerFile("..\\userdata\\fileset\\dead.00d");
             ASSERT_EQ(WithCallContext<CB_CopyDevice2File>(frame_->frame_child("TB_Dv2Fi"), nullptr, GwUD("2")), 1);
             ASSERT_TRUE(gwtest::Click("4_CopyDeviceToFile/OK"));
         }},
        {"File to device",
         120,
         [this] {
             ParaBase file;
             file.InitFile("..\\TMP\\x.00D");
             ASSERT_EQ(file.CopyBase(*main_->ActiveParaBase()), 0) << file.MessageBuffer;
             // What the write then says and asks is its own; here only what the
             // windows show at its first box counts.
             static_cast<void>(WriteFileDataSetToDevice(Listed("4_SetupMain"), file, dstring("")));
         }},
    };
    gwtest::Advance(10000);
    ASSERT_EQ(ErrorBoxes(), std::vector<std::string>{});
    const std::vector<std::pair<std::string, bool>> fields = Unavailable();
    ASSERT_EQ(fields, All(fields, false));
    const std::vector<std::string> states = StateCells();
    ASSERT_EQ(states.size(), 2u);
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        ASSERT_EQ(StateCells(), states);

        LineCutter cutter(job.characters);
        const platform::LineAttachment cutting = line_.Attach(&cutter);
        std::vector<std::pair<std::string, bool>> seen;
        std::vector<std::string> rows;
        gwtest::AnswerBox(GwRESULT_NO, [&](const GwBoxRecord&) {
            seen = Unavailable();
            rows = StateCells();
        });
        gwtest::SetDefaultBoxAnswer(GwRESULT_NO);
        job.run();
        EXPECT_TRUE(cutter.Cut());
        EXPECT_FALSE(ErrorBoxes().empty());
        EXPECT_EQ(seen, All(fields, true));
        EXPECT_EQ(rows, (std::vector<std::string>(2, "Bus error")));
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK, "error");

        // The line back: values again, without a box.
        line_.Replug();
        gwtest::Advance(10000);
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
        EXPECT_EQ(Unavailable(), All(fields, false));
        EXPECT_EQ(StateCells(), states);
    }
    std::filesystem::remove_all(folder);
}

// The port fails while the parameter editor and the setup window are open.
// "Search device" works on the dead line from the tool bar and from the
// Device menu alike: it asks before it ends the online work, finds nothing
// and says so; once the drive answers behind the same port, the search that
// finds it brings back the windows the first one closed, showing the
// drive's values.
TEST_F(SilentDriveTest, SearchOnADeadLineBringsTheWindowsBackWithTheDrive) {
    InstallAutostartWindowsReopener();
    ASSERT_GE(ShowEditorRow(kListed), 0);
    gwtest::Advance(5000);
    line_.SetDisconnected(true);
    gwtest::Advance(kMinute);
    ASSERT_EQ(ErrorBoxes().size(), 1u);

    struct Entry {
        const char* path;
        bool asks;  // a device is still active
    };
    for (const Entry& entry : {Entry{"TB_Bus/TK_SeDev", true}, Entry{"M_Device/MN_SearchDevice", false}}) {
        SCOPED_TRACE(entry.path);
        if (entry.asks) gwtest::AnswerBox(GwRESULT_YES);
        gwtest::AnswerBox(GwRESULT_OK);
        ASSERT_TRUE(gwtest::Click(entry.path));
        std::vector<std::string> boxes = ErrorBoxes();
        ASSERT_EQ(boxes.size(), entry.asks ? 2u : 1u) << ::testing::PrintToString(boxes);
        if (entry.asks) EXPECT_EQ(boxes[0], "question: This ends the online work with the active device. Continue?");
        EXPECT_EQ(boxes.back().rfind("info: ", 0), 0u) << boxes.back();
        EXPECT_EQ(main_->GetActiveAddress(), -1);
        EXPECT_EQ(Listed("ParameterEditor"), nullptr);
        EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    }

    DriveAt(kRuvexAddress).Table().Find(kListed)->value = 4545;
    line_.Replug();
    ASSERT_TRUE(gwtest::Click("M_Device/MN_SearchDevice"));
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(main_->GetActiveAddress(), kRuvexAddress);
    EXPECT_NE(Listed("4_SetupMain"), nullptr);
    ASSERT_NE(Listed("ParameterEditor"), nullptr);
    ASSERT_TRUE(gwtest::SelectTreeEntry("ParameterEditor/GroupTree", "Root"));
    const int row = ShowEditorRow(kListed);
    ASSERT_GE(row, 0);
    gwtest::Advance(5000);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_FALSE(EditorList()->is_unavailable());
    EXPECT_EQ(EditorList()->cell(row, 4), "4545");
}

// The drive ends during a data-set write from the setup window while the
// docked panes and the parameter editor poll it: the write's own box (the
// failure with what the drive now holds, answered no) is the episode's one
// question; the polls then show their fields as not available and raise no
// box of their own.
TEST_F(SilentDriveTest, ADataSetWriteThatFailsIsTheOnlyBoxOfItsEpisode) {
    gwtest::Advance(5000);
    ASSERT_TRUE(ErrorBoxes().empty());
    ParaBase file;
    file.InitFile("..\\TMP\\x.00D");
    ASSERT_EQ(file.CopyBase(*main_->ActiveParaBase()), 0) << file.MessageBuffer;
    DriveAt(kRuvexAddress).Detach();
    gwtest::AnswerBox(GwRESULT_NO);
    EXPECT_FALSE(WriteFileDataSetToDevice(Listed("4_SetupMain"), file, dstring("")));
    std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("warning: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("\nThe device did not confirm the data set it was sent: it may hold a partly written set"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - 26), "\nWrite the data set again?") << boxes[0];
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);

    gwtest::Advance(kMinute);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
    EXPECT_TRUE(In("Ruvex_Reference", "nist")->child("value")->is_unavailable());
    EXPECT_TRUE(In("Ruvex_State", "state")->is_unavailable());
}

// The line runs at 115200 baud.
class FastSilentDriveTest : public SilentDriveTest {
protected:
    void SetUp() override {
        baud_ = 115200;
        SilentDriveTest::SetUp();
    }
};

// A search after the port failed, with the drive back behind it: the search
// asks on the port opened again at the line's own rate, so the drive hears
// every character of it (nothing at another rate), and the state line names
// the rate the line runs at.
TEST_F(FastSilentDriveTest, ASearchAfterTheLineFailedAsksAtTheLinesRateAndTheStateLineSaysIt) {
    ASSERT_EQ(gwtest::Text("BusState"), "RS232 : 115200 Baud");
    line_.SetDisconnected(true);
    gwtest::Advance(kMinute);
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    line_.Replug();
    DriveAt(kRuvexAddress).ClearCapture();
    gwtest::AnswerBox(GwRESULT_YES);
    ASSERT_TRUE(gwtest::Click("TB_Bus/TK_SeDev"));
    EXPECT_EQ(ErrorBoxes(),
              std::vector<std::string>{"question: This ends the online work with the active device. Continue?"});
    EXPECT_EQ(main_->GetActiveAddress(), kRuvexAddress);
    EXPECT_EQ(DriveAt(kRuvexAddress).Capture().GarbledCount(), 0u);
    EXPECT_EQ(main_->GetSerialBus()->GetBaudRate(), 115200u);
    EXPECT_EQ(gwtest::Text("BusState"), "RS232 : 115200 Baud");
}

}  // namespace
