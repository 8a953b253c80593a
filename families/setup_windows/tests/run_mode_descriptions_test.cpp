// The run-mode descriptions of the setup main windows on a virtual drive:
// application pictures from "APP_<code>.ini" with the option module's
// picture, introduction pages copied into the window, and the family-5
// run-mode text files.
#include "families/setup_windows/run_mode_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/window_call_dispatch.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "sim/drive_faults.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_picture.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

// The window body the picture tests open: the picture 3_APP_ at 50 by 40, the run-mode list
// _PN_152, the label Modified and the option-module button hollin. The firmware-200 test checks
// that selecting keeps this 50 by 40 size.
constexpr char kPictureWindow[] =
    "picture 3_APP_ { rect = 300, 10, 50, 40 }\n combo _PN_152 { }\n label Modified { }\n button hollin { }";

// A drive of `code` and firmware `version` whose 151 and 152 name their run
// modes "None", "Speed", "Torque", "Position".
class RunModeTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = DeviceWindowTable();
        // The firmware version below comes from version_ and absent_. 205.5 gives 4110 + 1 = 4111.
        // The firmware-200 drive's 205.0 gives 4101, and the same drive without 152 gives 4102.
        table.type_number = static_cast<uint32_t>(code_);
        // A firmware of its own: the descriptions cached for another test's
        // drive of that type do not apply.
        table.version = static_cast<uint32_t>(version_ * 20.0f) + (absent_ != 0 ? 2 : 1);
        // 91 carries the type code and 92 the version as float bits. The introduction tests change
        // 92 alone to pick another firmware line of the same drive.
        table.Find(91)->value = static_cast<uint32_t>(code_);
        table.Find(92)->value = maintest::FloatBits(version_);
        // 151 (MODE) is the mode the drive runs and 152 (APPL) the mode chosen for it. Both share
        // the texts None to Position for the values 0 to 3.
        for (int number : {151, 152}) {
            sim::DriveParameter* p = table.PutFullRange(number, number == 151 ? "MODE" : "APPL", "USIGN8", 2);
            // minimum_ is 1 on the firmware-200 drives. There the list entry and the run-mode
            // value differ, which the list-counting test relies on.
            p->minimum = static_cast<uint32_t>(minimum_);
            p->maximum = 3;
            p->flags |= sim::kFlagValueTexts;
            p->value_texts = {{0, "None"}, {1, "Speed"}, {2, "Torque"}, {3, "Position"}};
        }
        // Removing the parameter after building the table leaves the drive without it. 0 removes
        // nothing.
        if (absent_ != 0) table.Remove(absent_);
        return table;
    }
    void TearDown() override {
        // Both profiles are removed whether or not the test wrote them, so no later test reads a
        // leftover file.
        for (const char* file : {"bin/APP_3000.ini", "bin/APP_4000.ini"}) RemoveTreeFile(file);
        DeviceWindowTest::TearDown();
    }
    // dynamic_cast yields null if _PN_152 is not a combo, so every window body here declares it as
    // one.
    GwCombo* List() { return dynamic_cast<GwCombo*>(W("_PN_152")); }
    // Opens the body on an online context with the list filled and `entry`
    // selected.
    void Open(const std::string& body, int entry) {
        OpenWindow(body, MakeContext(true));
        // The items go in value order, so without a minimum the entry index equals the value:
        // entry 2 is Torque, value 2.
        for (const char* item : {"None", "Speed", "Torque", "Position"}) List()->append(item);
        List()->select_item(entry);
    }
    std::string Bitmap() { return dynamic_cast<GwPicture*>(W("3_APP_"))->bitmap(); }

    int code_ = 3012;
    float version_ = 205.5f;
    int minimum_ = 0;
    int absent_ = 0;  // a parameter the drive does not have
};

// 3012 and 3999 both read APP_3000.ini, and 205.5 and 209.9 both read the section [200], while
// 305.0 reads [300]. A missing file, section or key, or an empty value, falls back to the built-in
// name: the code's thousands digit, _APP_, then the mode, as in 3_APP_2 or 4_APP_2.
TEST_F(RunModeTest, PictureNameComesFromTheProfileOrTheBuiltInName) {
    WriteTreeFile("bin/APP_3000.ini", "[200]\n2=PicA\n3=\n[300]\n2=PicB\n");
    EXPECT_EQ(ApplicationPictureName(3012, 205.5, 2), "PicA");
    EXPECT_EQ(ApplicationPictureName(3999, 209.9, 2), "PicA");
    EXPECT_EQ(ApplicationPictureName(3012, 305.0, 2), "PicB");
    EXPECT_EQ(ApplicationPictureName(3012, 205.5, 3), "3_APP_3");  // empty value
    EXPECT_EQ(ApplicationPictureName(3012, 205.5, 1), "3_APP_1");  // no key
    EXPECT_EQ(ApplicationPictureName(3012, 190.0, 2), "3_APP_2");  // no section
    EXPECT_EQ(ApplicationPictureName(4012, 205.0, 2), "4_APP_2");  // no file
}

// The picture comes from the profile, and the hollin button is enabled only when a bitmap named
// after that picture with _1 exists, here PicA_1.
TEST_F(RunModeTest, SelectShowsTheProfilesPictureAndEnablesTheOptionModuleByItsPicture) {
    WriteTreeFile("bin/APP_3000.ini", "[200]\n2=PicA\n");
    GwRcMgr::add_bitmap("PicA", 40, 30);
    GwRcMgr::add_bitmap("3_APP_2", 40, 30);
    for (bool optionPicture : {false, true}) {
        SCOPED_TRACE(optionPicture);
        if (optionPicture) GwRcMgr::add_bitmap("PicA_1", 40, 30);
        Open(kPictureWindow, 2);
        // hollin is first set to the opposite of the expected state, so the check shows that the
        // select call itself sets it.
        W("hollin")->set_sensitive(!optionPicture);
        EXPECT_EQ(WithCallContext<CB_3_SelectRunMode>(List(), nullptr, GwUD()), 1);
        EXPECT_EQ(Bitmap(), "PicA");
        EXPECT_EQ(W("hollin")->is_enabled(), optionPicture);
        // Each round destroys its window so that the next Open builds a fresh one.
        window_->destroy();
    }
    // Without the profile the picture falls back to 3_APP_2. No 3_APP_2_1 is registered, so hollin
    // stays disabled.
    RemoveTreeFile("bin/APP_3000.ini");
    Open(kPictureWindow, 2);
    WithCallContext<CB_3_SelectRunMode>(List(), nullptr, GwUD());
    EXPECT_EQ(Bitmap(), "3_APP_2");
    EXPECT_FALSE(W("hollin")->is_enabled());
}

// Show selects the entry of the running mode 151 and shows Modified only when the chosen 152
// differs. Only 3_APP_2 is registered, so a running mode 1 leaves the picture empty.
TEST_F(RunModeTest, ShowSelectsTheRunningModeAndMarksAChosenOneNotYetRunning) {
    GwRcMgr::add_bitmap("3_APP_2", 40, 30);
    struct Case {
        uint32_t running;
        uint32_t chosen;
        bool marked;
    };
    for (const Case& c : {Case{2, 2, false}, Case{2, 3, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.chosen));
        Drive().Table().Find(151)->value = c.running;
        Drive().Table().Find(152)->value = c.chosen;
        Open(kPictureWindow, 0);
        if (c.marked) {
            // The label starts in the opposite state, so only the show call can bring it to the
            // expected one.
            W("Modified")->hide();
        } else {
            W("Modified")->show();
        }
        EXPECT_EQ(WithCallContext<CB_3_ShowRunMode>(W("3_APP_"), nullptr, GwUD()), 1);
        EXPECT_EQ(List()->first_selected(), static_cast<int>(c.running));
        EXPECT_EQ(W("Modified")->is_visible(), c.marked);
        EXPECT_EQ(Bitmap(), c.running == 2 ? "3_APP_2" : "");
        window_->destroy();
    }
}

TEST_F(RunModeTest, FailedReadShowsError5AndEndsTheShow) {
    GwRcMgr::add_bitmap("3_APP_2", 40, 30);
    // 152 first: a fault stays for the rest of the test.
    for (const char* code : {"20152", "20151"}) {
        for (int answer : {GwRESULT_OK, 2}) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(answer));
            Open(kPictureWindow, 0);
            // The fault is added after the window opens, so only the show call meets it, and
            // kForever makes every later read of that code fail as well.
            Drive().AddFault(sim::DriveFault::Nak(sim::kStatusNoParameter).For(code).Times(sim::kForever));
            // MarkBoxes sets the point from which NewBoxes counts, so only boxes raised by the
            // show are seen.
            MarkBoxes();
            gwtest::AnswerBox(answer);
            WithCallContext<CB_3_ShowRunMode>(W("3_APP_"), nullptr, GwUD());
            const std::vector<GwBoxRecord> boxes = NewBoxes();
            // Whichever answer the box gets, OK or 2, exactly one error box appears and the list
            // and picture stay untouched.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, "error");
            EXPECT_EQ(List()->first_selected(), 0);
            EXPECT_EQ(Bitmap(), "");
            window_->destroy();
        }
    }
}

// ShowHollin opens the dialog 3_200_Hollin for the 3012 drive at 205.5 and gives its picture the
// profile's name with _1, here PicA_1.
TEST_F(RunModeTest, OptionModuleWindowTakesTheProfilesPictureThroughTheVersionedLookup) {
    WriteTreeFile("bin/APP_3000.ini", "[200]\n2=PicA\n");
    GwRcMgr::add_bitmap("PicA_1", 40, 30);
    // use_text loads the dialog definition from this text as if it came from hollin.cgw.
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe 3_200_Hollin { picture Picture { } }\n", "hollin.cgw"));
    Open(kPictureWindow, 2);
    EXPECT_EQ(WithCallContext<CB_3_ShowHollin>(W("hollin"), nullptr, GwUD()), 1);
    GwCore* hollin = window_->child("3_200_Hollin");
    ASSERT_NE(hollin, nullptr);
    EXPECT_TRUE(hollin->is_visible());
    EXPECT_EQ(dynamic_cast<GwPicture*>(hollin->first_control())->bitmap(), "PicA_1");
}

class Firmware200RunModeTest : public RunModeTest {
public:
    // The firmware-200 drive: type 4012, version 205.0, and run modes counted from 1.
    Firmware200RunModeTest() {
        code_ = 4012;
        version_ = 205.0f;
        minimum_ = 1;
    }
};

TEST_F(Firmware200RunModeTest, TheListCountsFromTheMinimumAndThePictureTakesItsBitmapsSize) {
    GwRcMgr::add_bitmap("4_APP_3", 64, 48);
    GwRcMgr::add_bitmap("4_200_APP_3_1", 20, 20);
    // The profile and the bitmap Other exist only until the window opens. The picture then takes
    // the built-in 4_APP_3 although Other is a registered bitmap.
    WriteTreeFile("bin/APP_4000.ini", "[200]\n3=Other\n");
    GwRcMgr::add_bitmap("Other", 10, 10);
    RemoveTreeFile("bin/APP_4000.ini");
    Drive().Table().Find(151)->value = 3;
    Drive().Table().Find(152)->value = 3;
    Open(kPictureWindow, 0);
    // The running run mode 3 is the entry 3 (the list starts at the entry
    // of value 1 only for the picture).
    List()->select_item(2);
    WithCallContext<CB_4_200_SelectRunMode>(List(), nullptr, GwUD());
    EXPECT_EQ(Bitmap(), "4_APP_3");
    EXPECT_EQ(W("3_APP_")->dimension(), (GwDimension{50, 40}));  // select keeps the size

    Drive().Table().Find(151)->value = 2;
    // Show with 151 at 2 selects entry 2 and resizes the picture to its bitmap's 64 by 48, where
    // select kept the window's 50 by 40.
    WithCallContext<CB_4_200_ShowRunMode>(W("3_APP_"), nullptr, GwUD());
    EXPECT_EQ(List()->first_selected(), 2);
    EXPECT_EQ(Bitmap(), "4_APP_3");
    EXPECT_EQ(W("3_APP_")->dimension(), (GwDimension{64, 48}));

    // The option module's picture never comes from the profile.
    WriteTreeFile("bin/APP_4000.ini", "[200]\n3=Other\n");
    // Even with a profile naming Other, the 4_200 option-module dialog shows the built-in
    // 4_200_APP_3_1.
    ASSERT_TRUE(GwRcMgr::use_text("dialogframe 4_200_Hollin { picture Picture { } }\n", "hollin.cgw"));
    EXPECT_EQ(WithCallContext<CB_4_200_ShowHollin>(W("hollin"), nullptr, GwUD()), 1);
    GwCore* hollin = window_->child("4_200_Hollin");
    ASSERT_NE(hollin, nullptr);
    EXPECT_TRUE(hollin->is_visible());
    EXPECT_EQ(dynamic_cast<GwPicture*>(hollin->first_control())->bitmap(), "4_200_APP_3_1");
}

// A firmware-200 drive without the run-mode choice 152 (the family-4 type
// 4012 has none): every show finds it absent without an error box and
// without asking the drive, and does not offer the list.
class NoRunModeChoiceTest : public Firmware200RunModeTest {
public:
    // 152 is removed from this drive's table, and its version becomes 4102 instead of 4101.
    NoRunModeChoiceTest() { absent_ = 152; }
};

TEST_F(NoRunModeChoiceTest, ShowsWithoutABoxAndDoesNotOfferTheList) {
    // The show callbacks of families 3, 4 with firmware 200, and 5, run on the same window.
    const GwCallback shows[] = {
        WithCallContext<CB_3_ShowRunMode>, WithCallContext<CB_4_200_ShowRunMode>, WithCallContext<CB_5_ShowRunMode>};
    Open(kPictureWindow, 0);
    MarkBoxes();
    ClearCaptures();
    // A second round checks that repeated shows still raise no box and send no request for 152.
    for (int round = 0; round < 2; ++round) {
        for (GwCallback show : shows) EXPECT_EQ(show(W("3_APP_"), nullptr, GwUD()), 1);
    }
    EXPECT_EQ(NewBoxes().size(), 0u);
    // 20152 is the code used for 152 in the drive traffic, as in the fault codes, so no captured
    // exchange may contain it.
    for (const std::string& heard : Heard()) EXPECT_EQ(heard.find("20152"), std::string::npos) << heard;
    EXPECT_FALSE(List()->is_enabled());
    EXPECT_EQ(List()->tip_text(), kNoRunModeChoiceTip);
    EXPECT_FALSE(W("Modified")->is_visible());
}

// IntroCont, 200 by 100, is the container the introduction page is copied into.
constexpr char kIntroductionWindow[] =
    "combo _PN_152 { }\n label Modified { }\n container IntroCont { rect = 0, 0, 200, 100 }";

// Introduction windows of the firmware lines: the page of each run mode
// holds its text as first child.
constexpr char kIntroductions[] =
    "dialogframe 4_Introduction {\n"
    " container Speed { label SpeedText { text = \"Common speed\"; rect = 5, 5, 80, 20 } }\n"
    " container Torque { label TorqueText { text = \"Common torque\"; rect = 5, 5, 80, 20 } }\n}\n"
    "dialogframe 4_510_Introduction {\n"
    " container Speed { label SpeedText { text = \"Speed of 510\"; rect = 5, 5, 80, 20 } }\n}\n"
    "dialogframe 4_100_Introduction {\n"
    " container Speed { label SpeedText { text = \"Speed of 100\"; rect = 5, 5, 80, 20 } }\n}\n";

// A 4012 drive at the default 205.5 whose parameter 90 is 0.
class IntroductionTest : public RunModeTest {
public:
    IntroductionTest() { code_ = 4012; }
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = RunModeTest::MakeTable();
        table.Find(90)->value = 0;  // no firmware line of its own
        return table;
    }
    void SetUp() override {
        RunModeTest::SetUp();
        // The introduction dialogs are loaded before each test, and a failed load stops the test
        // in SetUp.
        ASSERT_TRUE(GwRcMgr::use_text(kIntroductions, "introductions.cgw"));
    }
    // The texts IntroCont holds, in order.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (GwCore* child : W("IntroCont")->children()) texts.push_back(child->text());
        return texts;
    }
    // After a copy, none of the three source dialogs may remain as a child of the window.
    bool NoIntroductionLeft() {
        return window_->child("4_Introduction") == nullptr && window_->child("4_510_Introduction") == nullptr &&
               window_->child("4_100_Introduction") == nullptr;
    }
};

TEST_F(IntroductionTest, ShowCopiesTheRunningModesPageOfTheFirmwareLine) {
    struct Case {
        float version;
        uint32_t running;
        std::vector<std::string> shown;
    };
    // 512 takes the 510 window, while 100 and 305 take the common 4_Introduction even though a
    // 4_100 window exists. A line window without the page leaves IntroCont empty rather than
    // falling back to the common page.
    const Case cases[] = {
        {512.0f, 1, {"Speed of 510"}},
        {512.0f, 2, {}},  // the window of the 510 line has no page "Torque"
        {100.0f, 1, {"Common speed"}},
        {305.0f, 1, {"Common speed"}},  // no window of the 300 line
        {512.0f, 3, {}},                // no page "Position"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.running));
        Drive().Table().Find(92)->value = maintest::FloatBits(c.version);
        Drive().Table().Find(151)->value = c.running;
        Open(kIntroductionWindow, 0);
        EXPECT_EQ(WithCallContext<CB_4_ShowRunMode>(W("IntroCont"), nullptr, GwUD()), 1);
        EXPECT_EQ(Shown(), c.shown);
        if (!c.shown.empty()) {
            // The copied page sits at 1,1 inside IntroCont and is visible.
            EXPECT_EQ(W("IntroCont")->first_control()->position(), (GwPosition{1, 1}));
            EXPECT_TRUE(W("IntroCont")->first_control()->is_visible());
        }
        EXPECT_TRUE(NoIntroductionLeft());
        window_->destroy();
    }
}

TEST_F(IntroductionTest, SelectReplacesThePageByTheSelectedModes) {
    Drive().Table().Find(92)->value = maintest::FloatBits(100.0f);
    Open(kIntroductionWindow, 0);
    WithCallContext<CB_4_ShowRunMode>(W("IntroCont"), nullptr, GwUD());
    ASSERT_EQ(Shown(), std::vector<std::string>{"Common torque"});
    List()->select_item(1);
    // Selecting entry 1 swaps the shown page for the Speed page of the same window.
    EXPECT_EQ(WithCallContext<CB_4_SelectRunMode>(List(), nullptr, GwUD()), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Common speed"});
    EXPECT_TRUE(NoIntroductionLeft());
    // A run mode without a page changes nothing.
    List()->select_item(3);
    WithCallContext<CB_4_SelectRunMode>(List(), nullptr, GwUD());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Common speed"});
    EXPECT_TRUE(NoIntroductionLeft());
}

class RunModeTextTest : public RunModeTest {
public:
    // A family-5 drive, whose run-mode descriptions come from text files.
    RunModeTextTest() { code_ = 5123; }
    void TearDown() override {
        // The text file is removed so no later test finds it.
        RemoveTreeFile("LANGUAGE/044/BA5_Speed.TXT");
        RunModeTest::TearDown();
    }
};

TEST_F(RunModeTextTest, ShowAndSelectReadTheModesTextFile) {
    // BA5_ followed by the mode's text names the file. Its CRLF line ends come out as LF and the
    // final line end is dropped.
    WriteTreeFile("LANGUAGE/044/BA5_Speed.TXT", "Runs at a set speed.\r\nSecond line.\r\n");
    Drive().Table().Find(151)->value = 1;
    Drive().Table().Find(152)->value = 1;
    Open("combo _PN_152 { }\n label Modified { }\n text Shown { }\n text BaText { }", 0);
    EXPECT_EQ(WithCallContext<CB_5_ShowRunMode>(W("Shown"), nullptr, GwUD()), 1);
    EXPECT_EQ(W("Shown")->text(), "Runs at a set speed.\nSecond line.");
    EXPECT_EQ(List()->first_selected(), 1);
    EXPECT_FALSE(W("Modified")->is_visible());
    EXPECT_EQ(WithCallContext<CB_5_SelectRunMode>(List(), nullptr, GwUD()), 1);
    // Select writes the same text into BaText with a leading space. For a mode without a file it
    // writes the space alone, while show writes an empty text.
    EXPECT_EQ(W("BaText")->text(), " Runs at a set speed.\nSecond line.");

    List()->select_item(2);  // "Torque" has no file
    WithCallContext<CB_5_SelectRunMode>(List(), nullptr, GwUD());
    EXPECT_EQ(W("BaText")->text(), " ");
    Drive().Table().Find(151)->value = 2;
    WithCallContext<CB_5_ShowRunMode>(W("Shown"), nullptr, GwUD());
    EXPECT_EQ(W("Shown")->text(), "");
}

}  // namespace
}  // namespace devicewintest
