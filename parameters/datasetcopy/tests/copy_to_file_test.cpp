// The copy of the device's data set into a file set: the question before an
// existing set is replaced, the script and group filter in the written set,
// and the retries of a failed read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/datasetcopy/tests/copy_fixture.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace {

// The fixture runs the first step of the copy into a file. It answers the chooser with a path, and
// the script window then shows the device's script.
class CopyToFileTest : public copytest::CopyTest {
protected:
    void OpenScriptWindow(const std::string& path) {
        gwtest::AnswerFile(path);
        EXPECT_EQ(RunCopyDevice2File(Caller(), nullptr, GwUD()), 1);
    }
    static std::string Child(const char* name) { return std::string(kCopyDeviceToFileWindow) + "/" + name; }
    // Reads the script parameter of a loaded set. A non-zero result fails the test and prints the
    // base's message.
    static std::string Script(ParaBase& base) {
        dstring text;
        EXPECT_EQ(base.GetValueString(kScriptParameter, text), 0) << base.MessageBuffer;
        return text.Text();
    }
    // Paths here are relative to the runtime tree, written as "userdata/...", unlike the "..\\"
    // form used for the chooser.
    static bool InTree(const std::string& relative) {
        return std::filesystem::exists(testsupport::RuntimePath(relative));
    }
};

// The success note names the file set written, by its full path.
bool SaysWritten(const std::string& box, const std::string& relative) {
    // Checks the prefix with rfind at 0 and the suffix with compare. The size check keeps the
    // suffix offset from going below zero, so a short box gives false.
    const std::string prefix = "info: The device's parameters were written to /";
    const std::string suffix = "/" + relative + "!";
    return box.rfind(prefix, 0) == 0 && box.size() >= prefix.size() + suffix.size() &&
           box.compare(box.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A "No" to the overwrite question closes the window, reads nothing from the drive, and leaves
// "old" in place. A second run answered "Yes" replaces the set.
TEST_F(CopyToFileTest, ExistingFileSetIsReplacedOnlyAfterYes) {
    ActivateDrive();
    WriteTreeFile("userdata/Pump.00d", "old");
    OpenScriptWindow("..\\userdata\\PUMP.00D");
    // "Pump A" is the script the fixture's drive holds, read when the window opens.
    EXPECT_EQ(gwtest::Text(Child("Script")), "Pump A");
    ClearCaptures();
    gwtest::AnswerBox(GwRESULT_NO);
    gwtest::Click(Child("Copy"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"question: The file set already exists. Overwrite it?"});
    EXPECT_EQ(gwtest::Find(kCopyDeviceToFileWindow), nullptr);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(testsupport::ReadFile(testsupport::RuntimePath("userdata/Pump.00d")), "old");

    OpenScriptWindow("..\\userdata\\PUMP.00D");
    gwtest::AnswerBox(GwRESULT_YES);
    gwtest::Click(Child("Copy"));
    // BoxTexts keeps the first run's question, so the three boxes are the old question, the new
    // question and the success note.
    ASSERT_EQ(BoxTexts().size(), 3u) << ::testing::PrintToString(BoxTexts());
    // The note names the existing "Pump.00d", not the upper-case name chosen.
    EXPECT_TRUE(SaysWritten(BoxTexts()[2], "userdata/Pump.00d")) << BoxTexts()[2];
    ParaBase file(dstring("..\\userdata\\Pump.00D"));
    ASSERT_EQ(file.TableLoaded, 1) << file.MessageBuffer;
    EXPECT_EQ(Script(file), "Pump A");
}

TEST_F(CopyToFileTest, WritesTheDevicesValuesWithTheScriptAndTheChosenGroup) {
    ActivateDrive();
    OpenScriptWindow("..\\userdata\\Pump.txt");  // the set is "Pump.00D" whatever was chosen
    gwtest::Select(Child("Group"), 0);           // "Alle" off
    gwtest::Select(Child("Group"), 2);           // group 3
    gwtest::Replace(Child("Script"), "Line 9");
    // Changed after the window opened, so 2000 in the file shows the value is read at Copy.
    Drive().Table().Find(123)->value = 2000;
    ClearCaptures();
    gwtest::Click(Child("Copy"));
    ASSERT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(SaysWritten(BoxTexts()[0], "userdata/Pump.00D")) << BoxTexts()[0];
    ASSERT_FALSE(ActivityTexts().empty());
    EXPECT_EQ(ActivityTexts().back(), "Writing the data set to the file ...");
    const std::vector<std::string> heard = Heard();
    // Only group 3 is read: 123 exactly once, and no write telegram at all.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "R 20123"), 1);
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& t) { return t[0] == 'W'; }), 0);

    // The set is written as three files sharing the stem.
    for (const char* ext : {"D", "X", "T"}) EXPECT_TRUE(InTree(std::string("userdata/Pump.00") + ext)) << ext;
    EXPECT_FALSE(InTree("userdata/Pump.txt"));
    ParaBase file(dstring("..\\userdata\\Pump.00D"));
    ASSERT_EQ(file.TableLoaded, 1) << file.MessageBuffer;
    EXPECT_EQ(Script(file), "Line 9");
    EXPECT_EQ(file.GetEntry(123)->value, 2000);
    std::vector<int> flags;
    // The transfer flags mark the chosen group: 120 and 121 off, 123 on.
    for (int number : {120, 121, 123}) flags.push_back(file.GetEntry(number)->transfer);
    EXPECT_EQ(flags, (std::vector<int>{0, 0, 1}));
}

// An array the drive holds more elements of than are read: the file holds
// the first ones, and the closing word says which array and how many.
TEST_F(CopyToFileTest, AnArrayLongerThanTheReadLimitIsNamedInTheClosingWord) {
    sim::DriveTable table = copytest::CopyTable();
    sim::DriveParameter* longArray = table.PutFullRange(124, "PTTAB", "USIGN16", 0);
    longArray->flags |= sim::kFlagArray;
    longArray->sc_group = 1;
    // This gives 4096 elements, each equal to its index, so element 255 holds 255.
    for (uint32_t i = 0; i < 4096; ++i) longArray->elements.push_back(i);
    ActivateDrive(std::move(table));
    OpenScriptWindow("..\\userdata\\Pump.00D");
    ClearCaptures();
    gwtest::Click(Child("Copy"));
    ASSERT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());
    const std::string box = BoxTexts()[0];
    const size_t line = box.find('\n');
    ASSERT_NE(line, std::string::npos) << box;
    EXPECT_TRUE(SaysWritten(box.substr(0, line), "userdata/Pump.00D")) << box;
    EXPECT_EQ(box.substr(line + 1),
              "The file holds only the first 256 elements of 124-PTTAB: the device holds more than are read.");
    ParaBase file(dstring("..\\userdata\\Pump.00D"));
    ASSERT_EQ(file.TableLoaded, 1) << file.MessageBuffer;
    ASSERT_EQ(file.GetValueCount(124), 256);
    uint16_t last = 0;
    // Index 255 is the last element kept under the 256-element limit.
    EXPECT_EQ(file.GetValueU16(124, &last, 255), 0);
    EXPECT_EQ(last, 255);
}

// An array of exactly the read limit is read whole and named nowhere.
TEST_F(CopyToFileTest, AnArrayOfTheReadLimitIsNotNamed) {
    sim::DriveTable table = copytest::CopyTable();
    sim::DriveParameter* fullArray = table.PutFullRange(124, "PTTAB", "USIGN16", 0);
    fullArray->flags |= sim::kFlagArray;
    fullArray->sc_group = 1;
    // Exactly 256 elements means no second line in the note.
    fullArray->elements.assign(256, 7);
    ActivateDrive(std::move(table));
    OpenScriptWindow("..\\userdata\\Pump.00D");
    gwtest::Click(Child("Copy"));
    ASSERT_EQ(BoxTexts().size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(SaysWritten(BoxTexts()[0], "userdata/Pump.00D")) << BoxTexts()[0];
}

TEST_F(CopyToFileTest, FailedReadIsRetriedWhileTheUserSaysYes) {
    struct Case {
        int answer;
        bool written;
    };
    for (const Case& c : {Case{GwRESULT_YES, true}, Case{GwRESULT_NO, false}}) {
        SCOPED_TRACE(c.answer);
        // The drive is activated only on the first pass; the second pass reuses it.
        if (drives_.empty()) ActivateDrive();
        // The file is removed so that no overwrite question adds a box.
        std::filesystem::remove(testsupport::RuntimePath("userdata/Pump.00D"));
        OpenScriptWindow("..\\userdata\\Pump.00D");
        Drive().AddFault(sim::DriveFault::Silence().For("20123").Times(3));
        gwtest::AnswerBox(c.answer);
        // BoxTexts accumulates over both passes, so counts are taken from here.
        const size_t boxesBefore = BoxTexts().size();
        gwtest::Click(Child("Copy"));
        // The read error, then what was written when the retry succeeded.
        ASSERT_EQ(BoxTexts().size(), boxesBefore + (c.written ? 2 : 1));
        EXPECT_EQ(BoxTexts()[boxesBefore],
                  "error: RS232 transmission error in parameter 123-SPEED: \nNo acknowlege of device!");
        EXPECT_EQ(InTree("userdata/Pump.00D"), c.written);
    }
}

TEST_F(CopyToFileTest, UnreadableScriptEndsTheFirstStepAndClosesTheCallingWindow) {
    ActivateDrive();
    // The caller is captured first because the failed step destroys it.
    GwCore* caller = Caller();
    Drive().AddFault(sim::DriveFault::Silence().For("20089").Times(sim::kForever));
    OpenScriptWindow("..\\userdata\\Pump.00D");
    EXPECT_EQ(
        BoxTexts(),
        std::vector<std::string>{"error: RS232 transmission error in parameter 89-SCRPT: \nNo acknowlege of device!"});
    EXPECT_EQ(gwtest::Find(kCopyDeviceToFileWindow), nullptr);
    EXPECT_FALSE(GwRcMgr::is_valid_child(caller));
}

}  // namespace
