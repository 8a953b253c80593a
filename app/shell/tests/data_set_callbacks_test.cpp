/*
 * Drives the data-set callbacks against simulated drives. They are tested through copying a
 * device's set to a file and a file to the device, printing from a file or from the device,
 * building a partial base, starting a new parameter archive and resetting the device. Dialog
 * answers are queued before each call and used up in order: file choices, message boxes and modal
 * windows. Afterwards the tests check the recorded boxes, the requests the drive received, the
 * files written and the windows listed. Each TEST_F that runs several rounds drops the drives,
 * uncouples, closes the bus and removes the cache, so each round starts cold.
 */
#include "app/shell/data_set_callbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/mainwindow/main_window.h"
#include "app/services/app_files.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/tests/shell_fixture.h"
#include "parameters/parabase/para_base.h"
#include "paratools/print/print_wizard.h"
#include "platform/system/clock.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using shelltest::ShellTest;

// Resolves the path in the runtime tree the fixture works in.
bool TreeFileExists(const std::string& relative) { return std::filesystem::exists(testsupport::RuntimePath(relative)); }

// rfind(start, 0) == 0 tests whether a request begins with start. The loop counts those requests.
size_t CountRequests(const std::vector<std::string>& requests, const std::string& start) {
    size_t n = 0;
    for (const std::string& r : requests) n += r.rfind(start, 0) == 0;
    return n;
}

// The drive with the download handshake of parameter 80.
sim::DriveTable HandshakeTable(uint32_t type = maintest::kTypeNumber) {
    // Builds on the activation table and adds the download handshake on parameter 80 plus the
    // command parameter 4. The reset tests later read the code they wrote back from parameter 4.
    sim::DriveTable table = maintest::ActivationTable(type);
    sim::DriveParameter* handshake = table.PutFullRange(80, "DLHS", "INT16", 0);
    // These are the INT16 limits stored as 32-bit values: -32768 in two's complement, and 32767.
    handshake->minimum = 0xFFFF8000u;
    handshake->maximum = 0x7FFF;
    table.PutFullRange(4, "CMD", "USIGN16", 0);
    table.handshake.enabled = true;
    return table;
}

class DataSetTest : public ShellTest {
protected:
    // Using at() makes a test fail loudly if no drive was added at the main address.
    sim::VirtualDrive& Drive() { return *drives_.at(maintest::kAddress); }
    // Runs a copy in the call of a command of the main window.
    static void InCall(void (*copy)(WindowCallContext&)) {
        // Builds the context with a null argument and hands it to the copy, as a main-window
        // command call would.
        WindowCallContext call(nullptr);
        copy(call);
    }
};

// The first file chosen already exists, so a question box comes up. Answering No brings a second
// file dialog, which is answered with New.
TEST_F(DataSetTest, DeviceToFileAsksBeforeOverwritingAndNoChoosesAgain) {
    AddDrive(maintest::kAddress, HandshakeTable());
    MakeFileSet("Old");
    const std::string old = testsupport::ReadFile(testsupport::RuntimePath("userdata/Old.00D"));
    const std::string cache = main_->ActiveParaBase()->GetPath(kDFilePath);
    gwtest::AnswerFile("..\\userdata\\Old.00D");
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::AnswerFile("..\\userdata\\New.00D");
    InCall(CopyDevice2File);
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    // Exactly two boxes: the overwrite question, then the info naming the new file.
    EXPECT_EQ(boxes[0], "question: The file set already exists. Overwrite it?");
    EXPECT_EQ(boxes[1].rfind("info: The device's parameters were written to /", 0), 0u) << boxes[1];
    EXPECT_NE(boxes[1].find("/userdata/New.00D"), std::string::npos) << boxes[1];
    EXPECT_TRUE(TreeFileExists("userdata/New.00D"));
    // The written set file has a fixed size of 64000 bytes.
    EXPECT_EQ(std::filesystem::file_size(testsupport::RuntimePath("userdata/New.00D")), 64000u);
    // Answering No leaves the existing set byte for byte as it was.
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath("userdata/Old.00D")), old);
    // The device's base keeps its cache.
    EXPECT_EQ(main_->ActiveParaBase()->GetPath(kDFilePath), cache);
    // All three files of the new set are removed, so reruns start without New.
    std::filesystem::remove(testsupport::RuntimePath("userdata/New.00D"));
    std::filesystem::remove(testsupport::RuntimePath("userdata/New.00X"));
    std::filesystem::remove(testsupport::RuntimePath("userdata/New.00T"));
}

TEST_F(DataSetTest, AFailedDeviceReadWritesNoFile) {
    Activate();
    // The drive never answers, so reading its set fails.
    Drive().AddFault(sim::DriveFault::Silence().Times(sim::kForever));
    // Every box without a queued answer gets OK, so the error box closes by itself.
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    gwtest::AnswerFile("..\\userdata\\Lost.00D");
    InCall(CopyDevice2File);
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().rfind("error: ", 0), 0u) << boxes.front();
    EXPECT_FALSE(TreeFileExists("userdata/Lost.00D"));
}

TEST_F(DataSetTest, FileToDeviceNeedsTheRiskNoteAndRetriesAFailedWriteWhileAskedTo) {
    AddDrive(maintest::kAddress, HandshakeTable());
    MakeFileSet("Set");
    SetUserLevel(4);
    gwtest::AnswerFile("..\\userdata\\Set.00D");
    // A modal answer of 0 to the risk note lets no write through, so no W20080 request is sent.
    gwtest::AnswerModal(0, "RiskNote_AdjustmentChanged");
    InCall(CopyFileData2Device);
    EXPECT_EQ(CountRequests(Requests(), "W20080"), 0u);

    // Two sets the drive refuses: the first answered "retry", the second not.
    Drive().Table().handshake.result = 91;
    gwtest::AnswerFile("..\\userdata\\Set.00D");
    // With 6 the risk note lets the copy go on. The two box answers each go to one refusal
    // warning: Yes retries and No stops.
    gwtest::AnswerModal(6, "RiskNote_AdjustmentChanged");
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::AnswerBox(GwRESULT_NO);
    InCall(CopyFileData2Device);
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) EXPECT_EQ(box.rfind("warning: ", 0), 0u) << box;

    // A handshake result of 0 lets the write succeed, so no box appears.
    Drive().Table().handshake.result = 0;
    ClearCaptures();
    gwtest::AnswerFile("..\\userdata\\Set.00D");
    gwtest::AnswerModal(6, "RiskNote_AdjustmentChanged");
    InCall(CopyFileData2Device);
    EXPECT_TRUE(NewBoxes().empty());
    const std::vector<std::string> requests = Requests();
    ASSERT_FALSE(requests.empty());
    // The write starts with W20080, and exactly two such requests are sent.
    EXPECT_EQ(requests.front(), "W20080");
    EXPECT_EQ(CountRequests(requests, "W20080"), 2u);
    bool announced = false;
    for (const GwEffect& e : gwtest::Effects("text")) announced |= e.value == "Writing the data set to the device ...";
    EXPECT_TRUE(announced);
}

// A file that does not load is named, before the device windows close and
// the risk note comes, asking whether to choose another file: Yes chooses
// again, No ends there.
TEST_F(DataSetTest, FileToDeviceNamesAnUnreadableOrEmptyFile) {
    // Empty.00D holds 64000 zero bytes, and its companion files are empty.
    Activate();
    WriteTreeFile("userdata/Empty.00D", std::string(64000, '\0'));
    WriteTreeFile("userdata/Empty.00T", "");
    WriteTreeFile("userdata/Empty.00X", "");
    SetUserLevel(5);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // First call: Missing gets a warning, Yes chooses again, and Empty gets the no-data info.
    // Second call: Missing gets a warning, and No ends it.
    gwtest::AnswerFile("..\\userdata\\Missing.00D");
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::AnswerFile("..\\userdata\\Empty.00D");
    InCall(CopyFileData2Device);
    gwtest::AnswerFile("..\\userdata\\Missing.00D");
    gwtest::AnswerBox(GwRESULT_NO);
    InCall(CopyFileData2Device);
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    const std::string another = "\nChoose another file?";
    // Boxes 0 and 2 are the warnings of the two calls, and box 1 is the no-data info between them.
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(boxes[i].rfind("warning: ", 0), 0u) << boxes[i];
        EXPECT_NE(boxes[i].find("Missing.00D"), std::string::npos) << boxes[i];
        EXPECT_EQ(boxes[i].substr(boxes[i].size() - another.size()), another) << boxes[i];
    }
    EXPECT_EQ(boxes[1], "info: The parameter file holds no data!");
    // A count of 0 proves every queued answer was used, so no dialog was skipped or added.
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    // Neither call got as far as writing to the drive.
    EXPECT_EQ(CountRequests(Requests(), "W20080"), 0u);
}

TEST_F(DataSetTest, PrintingAFileStartsInTheUserDataDirectoryAndOpensTheWizardOnlyWithData) {
    MakeFileSet("Print");
    WriteTreeFile("userdata/Empty.00D", std::string(64000, '\0'));
    WriteTreeFile("userdata/Empty.00T", "");
    WriteTreeFile("userdata/Empty.00X", "");
    Define("dialogframe PrintPara0 { }\n");
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    // A file that does not load asks whether to choose another: No ends,
    // Yes chooses again.
    gwtest::AnswerFile("..\\TMP\\Missing.00D");
    gwtest::AnswerBox(GwRESULT_NO);
    // The callback returns 1 even when the user gives up.
    EXPECT_EQ(CB_PrintParaFile(nullptr, nullptr, GwUD()), 1);
    gwtest::AnswerFile("..\\TMP\\Missing.00D");
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::AnswerFile("..\\userdata\\Empty.00D");
    EXPECT_EQ(CB_PrintParaFile(nullptr, nullptr, GwUD()), 1);
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(boxes[i].rfind("warning: ", 0), 0u) << boxes[i];
        EXPECT_NE(boxes[i].find("Missing.00D"), std::string::npos) << boxes[i];
        // 21 is the length of the suffix: one newline plus the 20 characters of "Choose another
        // file?".
        EXPECT_EQ(boxes[i].substr(boxes[i].size() - 21), "\nChoose another file?") << boxes[i];
    }
    EXPECT_EQ(boxes[2], "info: The parameter file holds no data!");
    EXPECT_EQ(gwtest::UnusedAnswers(), 0);
    // Neither the missing file nor the empty one opened the wizard.
    EXPECT_EQ(gwtest::Find("PrintPara0"), nullptr);

    gwtest::AnswerFile("..\\userdata\\Print.00D");
    EXPECT_EQ(CB_PrintParaFile(nullptr, nullptr, GwUD()), 1);
    GwCore* wizard = gwtest::Find("PrintPara0");
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->user_data().pointer(), &PrintParaBase());
    // The wizard is handed the base's owner too, and holds it weakly.
    EXPECT_EQ(ThePrintWizard().offered.Lock().get(), &PrintParaBase());
    EXPECT_TRUE(PrintParaBase().TableLoaded);
    // Every file dialog of this test, the retries included, started in the user data directory.
    for (const GwFileRequest& request : GwRecorder::FileRequests()) EXPECT_EQ(request.directory, GetUserDataDir());
}

TEST_F(DataSetTest, DevicePrintOpensTheWizardOnTheActiveBase) {
    Activate();
    Define("dialogframe PrintPara0 { }\n");
    EXPECT_EQ(WithCallContext<CB_PrintADevPara>(nullptr, nullptr, GwUD()), 1);
    // Listed finds the wizard in the window handler's list, where it is marked as an online
    // window.
    GwCore* wizard = Listed("PrintPara0");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(TheWindowHandler().IsOnlineWindow(wizard));
    EXPECT_EQ(wizard->user_data().pointer(), main_->ActiveParaBase());
    EXPECT_EQ(ThePrintWizard().offered.Lock().get(), main_->ActiveParaBase());
}

TEST_F(DataSetTest, PartialBaseEditorOwnsItsBaseAndIsTitledWithTheFile) {
    MakeFileSet("Part");
    gwtest::CancelFile();
    // Cancelling the file dialog returns 0 and creates no window.
    EXPECT_EQ(CB_MakeParcialBase(nullptr, nullptr, GwUD()), 0);
    // Two successful rounds still leave exactly one window listed, as the count check below shows.
    for (int round = 0; round < 2; ++round) {
        gwtest::AnswerFile("..\\userdata\\Part.00D");
        EXPECT_EQ(CB_MakeParcialBase(nullptr, nullptr, GwUD()), 1);
    }
    GwCore* window = Listed("ChooseUsedPara");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetPartialBaseTitle(), "Partial parameter base");
    // The title is the base title followed by the chosen path in square brackets.
    EXPECT_EQ(window->title(), "Partial parameter base [..\\userdata\\Part.00D]");
    EXPECT_FALSE(TheWindowHandler().IsOnlineWindow(window));
    // The window's user data holds the ParaBase built from the file, with its table loaded.
    auto* base = window->user_data().pointer_as<ParaBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->TableLoaded);
    EXPECT_EQ(TheWindowHandler().Count(), 1);
}

class NewArchiveTest : public DataSetTest {
protected:
    // A drive whose variable list lies in "..\FIRMDATA", so the engine
    // attaches without a box.
    void Start(bool descriptionId) {
        sim::DriveTable table = maintest::ActivationTable();
        // Parameter 112 gets either the DSLID name or another one, which selects the two cases of
        // the test below.
        table.PutFullRange(112, descriptionId ? "DSLID" : "SCNAM", "USIGN16", 0);
        sim::DriveParameter* time = table.PutFullRange(304, "SCTB", "FLOAT32", maintest::FloatBits(1.0f));
        time->minimum = maintest::FloatBits(-1e6f);
        time->maximum = maintest::FloatBits(1e6f);
        AddDrive(maintest::kAddress, table);
        // The variable-list file is written under FIRMDATA, the folder the class comment names.
        WriteTreeFile("FIRMDATA/4_001_30.MCW", "Speed, 1/min, 8, 2.0, 1, 1\n");
        Activate();
        // The first found device is set to the drive's address. The test then expects that address
        // to be active again after the archive call.
        main_->FoundDevices()[0] = maintest::kAddress;
    }
};

TEST_F(NewArchiveTest, DeletesTheCacheAndTheDescriptionFileOnlyForADescriptionId) {
    for (bool descriptionId : {true, false}) {
        SCOPED_TRACE(descriptionId ? "DSLID" : "no DSLID");
        drives_.clear();
        main_->UncoupleAllDevices();
        main_->CloseTarnBus();
        RemoveCache();
        Start(descriptionId);
        ParaBase* base = main_->ActiveParaBase();
        ASSERT_NE(base->GetDescriptionFile(), nullptr);
        // The description path has a space and a semicolon, and a file named after its first word
        // sits beside it. The desc check shows the deletion treats the whole path as one name.
        WriteTreeFile("TMP/desc file;rm x.PIT", "[parameterdescription]\n");
        WriteTreeFile("TMP/desc", "kept");
        base->SetPath(kDescriptionFilePath, "..\\TMP\\desc file;rm x.PIT");
        const std::string cache = base->GetPath(kDFilePath);
        EXPECT_EQ(WithCallContext<CB_NewParameterArchiv>(nullptr, nullptr, GwUD()), 1);
        EXPECT_TRUE(NewBoxes().empty());
        // The description file is deleted only in the DSLID round.
        EXPECT_EQ(TreeFileExists("TMP/desc file;rm x.PIT"), !descriptionId);
        EXPECT_TRUE(TreeFileExists("TMP/desc"));
        // Activated again, with the descriptions read from the device anew.
        ASSERT_NE(main_->ActiveParaBase(), nullptr);
        EXPECT_EQ(main_->GetActiveAddress(), maintest::kAddress);
        // After the archive call the descriptions are read from the device again, which shows in
        // the R30 requests, while the cache path stays the same.
        EXPECT_GT(CountRequests(Requests(), "R30"), 0u);
        EXPECT_EQ(std::string(main_->ActiveParaBase()->GetPath(kDFilePath)), cache);
    }
}

class ResetTest : public DataSetTest {
protected:
    // Starts of the signature watch's timer, which the fixture stopped.
    static size_t ContainerTimerStarts() {
        size_t n = 0;
        // Counts timer starts whose widget is MainWindow.MainContainer.
        for (const GwEffect& e : gwtest::Effects("timer start")) n += e.widget == "MainWindow.MainContainer";
        return n;
    }
};

TEST_F(ResetTest, WritesTheFamilysCodeWaitsWithTimersHeldAndReadsBack) {
    struct Case {
        uint16_t type;
        uint32_t code;
        uint32_t seconds;
    };
    // Type 4120 has the code and wait of family 4 in CodesAndWaitsByFamily: 850 and 16 s. Type
    // 3120 has family 3's: 815 and 11 s.
    for (const Case& c : {Case{4120, 850, 16}, Case{3120, 815, 11}}) {
        SCOPED_TRACE(c.type);
        drives_.clear();
        main_->UncoupleAllDevices();
        main_->CloseTarnBus();
        RemoveCache();
        AddDrive(maintest::kAddress, HandshakeTable(c.type));
        Activate();
        SetUserLevel(5);
        gwtest::AnswerBox(GwRESULT_YES);
        // What the user sees and what the timers see during the wait.
        std::vector<bool> modalDuringWait;
        double end = -1.0;
        double lastValue = -1.0;
        // Samples are taken at 500, 1500, and so on, up to below seconds × 1000. For 16 s that
        // gives 16 samples, from 500 to 15500 ms.
        for (uint32_t at = 500; at < c.seconds * 1000; at += 1000) {
            gwtest::At(at, [&] {
                modalDuringWait.push_back(ModalFlag);
                auto* indicator = dynamic_cast<GwSlider*>(gwtest::Find("ProgressMessage/Indicator"));
                if (indicator == nullptr) return;
                end = indicator->end();
                lastValue = indicator->value();
            });
        }
        const uint32_t before = platform::GetTickCount();
        const size_t watchStarts = ContainerTimerStarts();
        EXPECT_EQ(WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD()), 1);
        const uint32_t elapsed = platform::GetTickCount() - before;
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{"question: Reset the device?"});
        // Each sample found the modal flag set, and the flag is cleared once the call returns.
        EXPECT_EQ(modalDuringWait, std::vector<bool>(c.seconds, true));
        EXPECT_FALSE(ModalFlag);
        // The indicator's end and last value are both seconds − 1. For example, 15 for the 16 s
        // wait.
        EXPECT_EQ(end, c.seconds - 1.0);
        EXPECT_EQ(lastValue, c.seconds - 1.0);
        EXPECT_GE(elapsed, c.seconds * 1000);
        // The wait lasts at least the family's seconds and less than two seconds more.
        EXPECT_LT(elapsed, (c.seconds + 2) * 1000);
        const std::vector<std::string> requests = Requests();
        // The reset writes parameter 4 with W20004, and the very next request reads it back with
        // R20004.
        const auto reset = std::find(requests.begin(), requests.end(), "W20004");
        ASSERT_NE(reset, requests.end());
        ASSERT_NE(reset + 1, requests.end());
        EXPECT_EQ(*(reset + 1), "R20004");
        EXPECT_EQ(Drive().Table().Find(4)->value, c.code);
        // Then the signature check ran, and its watch goes on.
        EXPECT_GT(ContainerTimerStarts(), watchStarts);
        bool progress = false;
        for (const GwEffect& e : gwtest::Effects("text")) progress |= e.value == "Resetting the device ...";
        EXPECT_TRUE(progress);
    }
}

// The reset's wait runs events: a device uncoupled or another made active
// meanwhile is neither read back nor reported on afterwards (the read would
// go to a base no longer the active device's, and its box would name it).
TEST_F(ResetTest, AChangeDuringTheResetWaitIsNeitherReadBackNorReported) {
    // A second drive lets the change at 1500 ms make another device active.
    constexpr int kOtherAddress = 5;
    for (const bool otherDevice : {false, true}) {
        SCOPED_TRACE(otherDevice ? "another device made active" : "uncoupled");
        drives_.clear();
        main_->UncoupleAllDevices();
        main_->CloseTarnBus();
        RemoveCache();
        AddDrive(maintest::kAddress, HandshakeTable());
        AddDrive(kOtherAddress, HandshakeTable());
        Activate();
        SetUserLevel(5);
        // Clears earlier boxes, so only the reset's own question is captured.
        NewBoxes();
        gwtest::AnswerBox(GwRESULT_YES);
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        size_t requestsAtChange = 0;
        std::vector<std::string> boxesBeforeChange;
        gwtest::At(1500, [&] {
            boxesBeforeChange = NewBoxes();
            if (otherDevice) {
                main_->SetActiveDevice(kOtherAddress);
            } else {
                main_->UncoupleAllDevices();
            }
            // Only requests after this count mark count. A read-back among them would be R20004.
            requestsAtChange = Requests().size();
            // What the change itself showed is not the reset's.
            NewBoxes();
        });
        EXPECT_EQ(WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD()), 1);
        const std::vector<std::string> requests = Requests();
        ASSERT_GE(requests.size(), requestsAtChange);
        EXPECT_EQ(
            CountRequests({requests.begin() + static_cast<std::ptrdiff_t>(requestsAtChange), requests.end()}, "R20004"),
            0u);
        // The question came before the change; nothing after it.
        EXPECT_EQ(boxesBeforeChange, std::vector<std::string>{"question: Reset the device?"});
        EXPECT_EQ(NewBoxes(), std::vector<std::string>{});
    }
}

TEST_F(ResetTest, CodesAndWaitsByFamily) {
    struct Case {
        int family;
        uint16_t code;
        int wait;
    };
    // Family 4 waits 16 s and every other family 11 s. Families 4 to 7 use code 850, while 3, 8
    // and 0 use 815.
    const Case cases[] = {
        {3, 815, 11}, {4, 850, 16}, {5, 850, 11}, {6, 850, 11}, {7, 850, 11}, {8, 815, 11}, {0, 815, 11}};
    for (const Case& c : cases) {
        const ResetStep step = ResetStepOf(c.family);
        EXPECT_EQ(step.code, c.code) << c.family;
        EXPECT_EQ(step.waitSeconds, c.wait) << c.family;
    }
}

TEST_F(ResetTest, NoAnswerAfterTheResetIsError88) {
    AddDrive(maintest::kAddress, HandshakeTable());
    Activate();
    SetUserLevel(5);
    // Only requests containing 20004 go unanswered, so the reset itself gets no answer.
    Drive().AddFault(sim::DriveFault::Silence().For("20004").Times(sim::kForever));
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD());
    const std::vector<std::string> boxes = NewBoxes();
    ASSERT_GE(boxes.size(), 2u);
    // Box 0 is the reset question, and box 1 reports that the device did not answer.
    EXPECT_EQ(boxes[1], "error: The device did not answer after the reset!");
}

TEST_F(ResetTest, ARunningDeviceIsNotResetAndWithoutADeviceOnlyTheSignatureIsChecked) {
    sim::DriveTable table = HandshakeTable();
    table.Find(403)->value = 0x3000;  // state 3: running
    AddDrive(maintest::kAddress, table);
    Activate();
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
    const size_t watchStarts = ContainerTimerStarts();
    // The refusal offers the stop; No leaves the drive as it is.
    gwtest::AnswerBox(GwRESULT_NO);
    WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD());
    EXPECT_EQ(NewBoxes(),
              std::vector<std::string>{"question: The device is running. Stop it first. \nStop the drive now?"});
    EXPECT_EQ(CountRequests(Requests(), "W20004"), 0u);
    EXPECT_EQ(ContainerTimerStarts(), watchStarts);

    // Without a coupled device, the reset asks nothing and sends no W20004.
    main_->UncoupleAllDevices();
    ClearCaptures();
    WithCallContext<CB_ResetDeviceParaSet>(frame_, nullptr, GwUD());
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(CountRequests(Requests(), "W20004"), 0u);
}

}  // namespace
