// The PLC program's transfer between the program parameters "PLCC0" ..
// "PLCC8" and a word file: golden bytes of the export, the import's word
// placement and mismatch text, the activity windows and their waits, and the
// device traffic of online transfers against the virtual drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/main/tests/main_fixture.h"
#include "app/services/device_gate.h"
#include "app/services/window_surroundings.h"
#include "parameters/parabase/tests/parabase_fixture.h"
#include "parameters/values/darray.h"
#include "platform/system/clock.h"
#include "plchost/plc_transfer.h"
#include "plchost/plc_word_file.h"
#include "sim/drive_faults.h"
#include "sim/drive_plc.h"
#include "testsupport/test_env.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

using parabasetest::Define;
using parabasetest::Param;

// This is the path handed to the transfer functions, while the helpers below read and write
// RuntimePath("TMP/PlcWords.txt"); the tests rely on both naming the same file.
constexpr char kWordFile[] = "..\\TMP\\PlcWords.txt";
// This text marks an activity entry in the program log, and ActivityTexts takes what follows it up
// to the end of that line.
constexpr char kProgramLine[] = "\tActive Message from MainWindow:\t";

// A gate on a base the test holds, in a world of no window that stays (the
// transfer itself, apart from a caller's world).
DeviceGate GateOn(ParaBase* base) {
    // The aliasing constructor with an empty owner yields a shared_ptr that owns nothing, so the
    // gate never deletes the base and the test's unique_ptr stays its only owner; the base must
    // therefore outlive the gate.
    return DeviceGate(std::shared_ptr<ParaBase>(std::shared_ptr<ParaBase>(), base),
                      std::make_shared<WindowSurroundings>(nullptr),
                      DeviceCaller{});
}

// The file is compared as raw bytes, so CR LF line ends count exactly.
std::string WordFileBytes() { return testsupport::ReadFile(testsupport::RuntimePath("TMP/PlcWords.txt")); }
void WriteWordFile(const std::string& bytes) {
    testsupport::WriteFile(testsupport::RuntimePath("TMP/PlcWords.txt"), bytes);
}
// Builds count lines of consecutive values starting at first, each in the form FormatPlcWord
// gives; for example, Words(1, 1024) holds the words 1 through 1024, one per line.
std::string Words(uint32_t first, int count, bool lowerCase = false) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = FormatPlcWord(first + static_cast<uint32_t>(i));
        if (lowerCase)
            for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text += line;
    }
    return text;
}

class PlcTransferTest : public maintest::MainTest {
protected:
    // Each test starts with no word file left over from another, message boxes answer OK at once,
    // and NewLogText drains the log so that ActivityTexts sees only this test's entries.
    void SetUp() override {
        MainTest::SetUp();
        std::filesystem::remove(testsupport::RuntimePath("TMP/PlcWords.txt"));
        gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
        NewLogText();
    }
    void TearDown() override {
        std::filesystem::remove(testsupport::RuntimePath("TMP/PlcWords.txt"));
        MainTest::TearDown();
    }

    // An offline base with a PLC project and the program parameters given
    // by number, name and element count (0: a scalar).
    void DefineProgram(std::vector<std::tuple<int, const char*, int>> parameters, bool withProject = true) {
        // Parameter 468 "PLCPJ" is the project, and export refuses to run without it.
        if (withProject) Define(*base_, Param{468, "PLCPJ", kTypeString});
        for (auto [number, name, elements] : parameters) {
            Param p{number, name, kTypeUsign32, 0, -1};
            // Only a positive count makes an array; a count of 0 leaves a scalar that holds one
            // word.
            if (elements > 0) p.flags = kFlagArray;
            Define(*base_, p, elements);
        }
    }
    std::vector<uint32_t> Stored(int number) {
        std::vector<uint32_t> words;
        // Elements are read in index order, so a scalar gives a vector with one word.
        for (int i = 0; i < base_->GetValueCount(number); ++i) {
            uint32_t w = 0;
            base_->GetValueU32(number, &w, i);
            words.push_back(w);
        }
        return words;
    }
    // The activity texts the program log gained.
    std::vector<std::string> ActivityTexts() {
        std::vector<std::string> texts;
        const std::string log = NewLogText();
        // Each match of kProgramLine yields one text, and searching again from at + 1 finds the
        // next one.
        for (size_t at = log.find(kProgramLine); at != std::string::npos; at = log.find(kProgramLine, at + 1)) {
            const size_t start = at + std::strlen(kProgramLine);
            // When the last text has no newline, find returns npos and substr takes the rest of
            // the log.
            texts.push_back(log.substr(start, log.find('\n', start) - start));
        }
        return texts;
    }
    // A drive with the PLC, activated.
    sim::VirtualDrive& ActivatePlcDrive() {
        // This is the activation table plus the PLC parameters; the returned drive lets a test set
        // values, add faults and read the telegrams the drive heard.
        sim::DriveTable table = maintest::ActivationTable();
        sim::AddPlc(table);
        sim::VirtualDrive& drive = AddDrive(maintest::kAddress, table);
        Activate();
        return drive;
    }

    // Tests that loop over cases replace the base per case, so parameters defined in one case
    // never reach the next.
    std::unique_ptr<ParaBase> base_ = std::make_unique<ParaBase>();
};

TEST_F(PlcTransferTest, ExportWritesOneWordPerLineWithCrLf) {
    DefineProgram({{700, "PLCC0", 2}});
    base_->SetValueU32(700, 0x000000AE, 0);
    base_->SetValueU32(700, 0x00250001, 1);
    // The export must take at least kExportSettleMs, measured with the platform tick count.
    const uint32_t start = platform::GetTickCount();
    EXPECT_TRUE(ExportPlcProgram(GateOn(base_.get()), kWordFile, false));
    // Each word becomes eight upper-case hex digits followed by CR LF, so 0xAE gives
    // "000000AE\r\n".
    EXPECT_EQ(WordFileBytes(), "000000AE\r\n00250001\r\n");
    EXPECT_GE(platform::GetTickCount() - start, kExportSettleMs);
    EXPECT_EQ(ActivityTexts(), std::vector<std::string>{"Reading the PLC program from the file ..."});
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlcTransferTest, ExportFindsProgramParametersInRisingNumbers) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, const char*, int>> parameters;
        std::string bytes;
    };
    // With no PLCC0 the export still succeeds and writes an empty file; a PLCC1 numbered below
    // PLCC0 is left out; a scalar PLCC0 adds one word before PLCC1's two.
    const Case cases[] = {
        {"no PLCC0: an empty file", {{701, "PLCC1", 1}}, ""},
        {"PLCC1 below PLCC0 is not found", {{650, "PLCC1", 1}, {700, "PLCC0", 1}}, "00000001\r\n"},
        {"a scalar is one word", {{700, "PLCC0", 0}, {702, "PLCC1", 2}}, "00000001\r\n00000001\r\n00000002\r\n"},
    };
    for (const Case& c : cases) {
        base_ = std::make_unique<ParaBase>();
        DefineProgram(c.parameters);
        for (auto [number, name, elements] : c.parameters)
            for (int i = 0; i < std::max(elements, 1); ++i) base_->SetValueU32(number, static_cast<uint32_t>(i + 1), i);
        EXPECT_TRUE(ExportPlcProgram(GateOn(base_.get()), kWordFile, false)) << c.what;
        EXPECT_EQ(WordFileBytes(), c.bytes) << c.what;
    }
}

TEST_F(PlcTransferTest, ExportRefusesWithoutProjectOrFile) {
    // Passing false leaves out the PLCPJ project parameter.
    DefineProgram({{700, "PLCC0", 2}}, false);
    EXPECT_FALSE(ExportPlcProgram(GateOn(base_.get()), kWordFile, false));
    EXPECT_FALSE(std::filesystem::exists(testsupport::RuntimePath("TMP/PlcWords.txt")));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"warning: The device holds no PLC project!"});
    EXPECT_TRUE(ActivityTexts().empty());

    // With the project now defined, the next refusal comes from the path, because a folder that
    // does not exist cannot be opened.
    Define(*base_, Param{468, "PLCPJ", kTypeString});
    const std::string missing = "..\\NoSuchFolder\\PlcWords.txt";
    EXPECT_FALSE(ExportPlcProgram(GateOn(base_.get()), missing, false));
    // back() is the newest box.
    EXPECT_EQ(BoxTexts().back(), "error: Cannot open file \"" + missing + "\"!");
}

TEST_F(PlcTransferTest, OnlineExportReadsTheDeviceBeforeWritingTheFile) {
    sim::VirtualDrive& drive = ActivatePlcDrive();
    sim::DriveParameter* program = drive.Table().Find(sim::kPlcProgramFirstParameter);
    // Only the first program parameter gets set values, 0x100 + i; the other program parameters
    // keep what the drive table gave them.
    for (int i = 0; i < sim::kPlcProgramWords; ++i) program->elements[i] = 0x100 + i;
    // This drains the log of the activation, so only the export's activity text is compared.
    NewLogText();
    EXPECT_TRUE(ExportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    const std::string bytes = WordFileBytes();
    EXPECT_EQ(bytes.substr(0, 20), "00000100\r\n00000101\r\n");
    // The file holds three program parameters of kPlcProgramWords words each, at ten bytes per
    // line (eight digits plus CR LF).
    EXPECT_EQ(bytes.size(), 3u * sim::kPlcProgramWords * 10);
    EXPECT_EQ(ActivityTexts(), std::vector<std::string>{"Reading the PLC program from the device ..."});
    const std::vector<std::string> heard = drive.Capture().TelegramTexts();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().substr(0, 7), "R 70600");

    // A Nak fault that never runs out makes the device read fail, so the export returns false and
    // shows an error box.
    drive.AddFault(sim::DriveFault::Nak(0x0008).For("706010000099").Times(sim::kForever));
    EXPECT_FALSE(ExportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back().substr(0, 7), "error: ");
}

// The file is written beside the target and put in place only when the export
// is whole: a failure part way leaves the earlier file byte for byte, and no
// half-written file or temporary one behind.
TEST_F(PlcTransferTest, AFailedExportLeavesTheEarlierFileAsItWas) {
    sim::VirtualDrive& drive = ActivatePlcDrive();
    // These known bytes stand in for an earlier export and must survive the failed one.
    WriteWordFile("earlier export\r\n");
    drive.AddFault(sim::DriveFault::Nak(0x0008).For("706010000099").Times(sim::kForever));
    EXPECT_FALSE(ExportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back().substr(0, 7), "error: ");
    EXPECT_EQ(WordFileBytes(), "earlier export\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::RuntimePath("TMP"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count_if(names.begin(),
                            names.end(),
                            [](const std::string& name) { return name.find("PlcWords") != std::string::npos; }),
              1)
        << ::testing::PrintToString(names);

    // Whole, it replaces the earlier file.
    drive.ClearFaults();
    EXPECT_TRUE(ExportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    // With the faults cleared, the same export completes and overwrites the earlier bytes with the
    // full program size.
    EXPECT_EQ(WordFileBytes().size(), 3u * sim::kPlcProgramWords * 10);
}

TEST_F(PlcTransferTest, ImportFillsTheParametersInOrder) {
    DefineProgram({{700, "PLCC0", 512}, {710, "PLCC1", 512}});
    // The 1024 words fill both 512-word parameters in order: PLCC0 takes 1 to 512 and PLCC1 takes
    // 513 to 1024, which the front and back checks confirm.
    WriteWordFile(Words(1, 1024));
    const uint32_t start = platform::GetTickCount();
    EXPECT_TRUE(ImportPlcProgram(GateOn(base_.get()), kWordFile, false));
    // The import must take at least kImportSettleMs.
    EXPECT_GE(platform::GetTickCount() - start, kImportSettleMs);
    EXPECT_EQ(ActivityTexts(), std::vector<std::string>{"Writing the PLC program to the file ..."});
    EXPECT_EQ(Stored(700).front(), 1u);
    EXPECT_EQ(Stored(700).back(), 512u);
    EXPECT_EQ(Stored(710).front(), 513u);
    EXPECT_EQ(Stored(710).back(), 1024u);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlcTransferTest, ImportOfMoreWordsThanParametersNamesTheLineCount) {
    DefineProgram({{700, "PLCC0", 512}, {710, "PLCC1", 512}});
    // The 1100 lines are 76 more than the 1024 elements available, so the import fails and the
    // message names the line count.
    WriteWordFile(Words(1, 1100));
    EXPECT_FALSE(ImportPlcProgram(GateOn(base_.get()), kWordFile, false));
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"error: The PLC-program out of file \"..\\TMP\\PlcWords.txt\" (1100 lines)\n"
                                       "doesn´t match with count of PLC-program-parameter PLCCx!"});
    // The first 1024 words were stored before the surplus was detected, so PLCC1 still ends with
    // 1024.
    EXPECT_EQ(Stored(710).back(), 1024u) << "what was stored stays";
}

TEST_F(PlcTransferTest, ImportTakesShortFilesAndEitherCase) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<uint32_t> first;  // PLCC0 after the import
    };
    // An empty file stores nothing; lower-case hex and LF-only lines are read; a short file fills
    // only the front; a line that is not one whole word stops the import, so 00000004 after it is
    // never stored.
    const Case cases[] = {
        {"empty file", "", {0, 0, 0}},
        {"lower case", "000000ae\nabcdef01\n", {0xAE, 0xABCDEF01, 0}},
        {"ends inside", "00000001\r\n", {1, 0, 0}},
        {"a line that is no word ends it", "00000001\n00000002 3\n00000004\n", {1, 0, 0}},
    };
    for (const Case& c : cases) {
        base_ = std::make_unique<ParaBase>();
        DefineProgram({{700, "PLCC0", 3}, {701, "PLCC1", 3}});
        WriteWordFile(c.bytes);
        EXPECT_TRUE(ImportPlcProgram(GateOn(base_.get()), kWordFile, false)) << c.what;
        EXPECT_EQ(Stored(700), c.first) << c.what;
        // None of the cases has enough words to reach PLCC1.
        EXPECT_EQ(Stored(701), std::vector<uint32_t>({0, 0, 0})) << c.what;
    }
    // No case raises a box, because short and empty files are accepted.
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(ImportPlcProgram(GateOn(base_.get()), "..\\TMP\\NoWords.txt", false));
    EXPECT_EQ(BoxTexts().back(), "error: Cannot open file \"..\\TMP\\NoWords.txt\"!");
}

TEST_F(PlcTransferTest, OnlineImportWritesEachParameterToTheDrive) {
    sim::VirtualDrive& drive = ActivatePlcDrive();
    // The 768 words spread over three 256-word parameters, with parameter k starting at 0x1000 +
    // 256k; for example, the second holds 0x1100 to 0x11FF.
    WriteWordFile(Words(0x1000, 768));
    NewLogText();
    const uint32_t start = platform::GetTickCount();
    EXPECT_TRUE(ImportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    EXPECT_GE(platform::GetTickCount() - start, kImportSettleMs);
    EXPECT_EQ(ActivityTexts(), std::vector<std::string>{"Writing the PLC program to the device ..."});
    for (int k = 0; k < 3; ++k) {
        const sim::DriveParameter* program = drive.Table().Find(sim::kPlcProgramFirstParameter + k);
        EXPECT_EQ(program->elements.front(), 0x1000u + 256u * k);
        EXPECT_EQ(program->elements.back(), 0x1000u + 256u * k + 255u);
    }
    std::vector<std::string> written;
    // Keeps the seven-character head of each write telegram and drops repeats of the previous one,
    // so a parameter written over several telegrams counts once and the order of the parameters
    // shows.
    for (const std::string& text : drive.Capture().TelegramTexts())
        if (text.rfind("W 70", 0) == 0 && (written.empty() || written.back() != text.substr(0, 7)))
            written.push_back(text.substr(0, 7));
    EXPECT_EQ(written, std::vector<std::string>({"W 70600", "W 70601", "W 70602"}));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PlcTransferTest, FailedDeviceWriteKeepsWhatWasWrittenBefore) {
    sim::VirtualDrive& drive = ActivatePlcDrive();
    WriteWordFile(Words(0x2000, 768));
    // This lasting fault makes a write fail, and the box names parameter 601-PLCC1.
    drive.AddFault(sim::DriveFault::Nak(0x0080).For("706010000012").Times(sim::kForever));
    EXPECT_FALSE(ImportPlcProgram(GateOn(main_->ActiveParaBase()), kWordFile, true));
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0],
              "error: RS232 transmission error in parameter 601-PLCC1: \nInvalid new value for parameter!");
    // The first parameter was written in full before the failure, and the third was never written,
    // so its first element is still 0.
    EXPECT_EQ(drive.Table().Find(sim::kPlcProgramFirstParameter)->elements.back(), 0x2000u + 255u);
    EXPECT_EQ(drive.Table().Find(sim::kPlcProgramFirstParameter + 2)->elements.front(), 0u);
    uint32_t stored = 0;
    // The active base holds the file's words even where the device refused them: PLCC1 starts with
    // 0x2100, which is 0x2000 + 256, the 257th word.
    main_->ActiveParaBase()->GetValueU32(sim::kPlcProgramFirstParameter + 1, &stored, 0);
    EXPECT_EQ(stored, 0x2100u);
}

}  // namespace
