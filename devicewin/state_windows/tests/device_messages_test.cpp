// The device messages window docked as "AutoMessage" on a virtual drive with
// a fixed clock, and the per-device text file it keeps its log in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_dispatch.h"
#include "app/services/app_files.h"
#include "devicewin/fixtures/io_state_fixture.h"
#include "devicewin/state_windows/device_messages.h"
#include "devicewin/state_windows/device_text_file.h"
#include "parameters/parabase/para_base.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "platform/system/sound.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace iostatetest {
namespace {

// The version-specific and class message files in the tree. The class text has a default template
// with %d and one device message, 3, whose text holds an escaped line break.
constexpr char kVersionFile[] = "FIRMDATA/4_002_10.ERR";
constexpr char kClassFile[] = "FIRMDATA/4000_ERR.TXT";
constexpr char kMessages[] = "[PREMESSAGE]\nDefault=Message %d\n[DeviceMessages]\n3=first\\nsecond\n";

class DeviceMessagesTest : public StateWindowTest {
public:
    // A Ruvex of version 2.10 with the type text "X4", no alias and the
    // serial number "1234".
    void ConnectX4(const std::function<void(sim::DriveTable&)>& adjust = {}, int32_t baud = 9600) {
        // adjust runs after Version210, so a case can override the table of the 2.10 drive.
        Connect(
            kRuvexType,
            [&adjust](sim::DriveTable& t) {
                Version210(t);
                if (adjust) adjust(t);
            },
            baud);
        Label("X4", "", "1234");
    }
    // The type text and alias go into the bus record. The serial number is written as parameter
    // 127 of the active base.
    void Label(const char* typeText, const char* alias, const char* serial) {
        BusDeviceRecord* record = main_->GetActiveBus()->GetDevice(maintest::kAddress);
        record->typeText = typeText;
        record->alias = alias;
        main_->ActiveParaBase()->SetValueString(127, dstring(serial));
    }
    // Opens the frame as the user would from the "View" menu; its log widget
    // with the timer stopped.
    GwCore* Open() {
        // Heard() and NewBoxes() drain the telegrams and boxes of the opening, so later checks see
        // only those of the tick under test.
        EXPECT_TRUE(docking_->OpenDockingFrame("AutoMessage", true));
        window_ = Docked("AutoMessage");
        EXPECT_NE(window_, nullptr);
        if (window_ == nullptr) return nullptr;
        GwCore* log = W("MessageText");
        EXPECT_TRUE(log->is_timer_running());
        EXPECT_EQ(log->timer_interval(), 500u);
        log->stop_timer();
        Heard();
        NewBoxes();
        return log;
    }
    // The timer is started before the dispatch, as a real tick would find it. The result is
    // whatever DMSG_Timer returns.
    int Tick(GwCore* log) {
        log->start_timer(500);
        return WithCallContext<DMSG_Timer>(log, nullptr, GwUD());
    }
    static std::string FileText(const std::string& path) { return platform::ReadBinaryFile(path).value_or("<none>"); }
};

TEST_F(DeviceMessagesTest, DeviceTextFileNames) {
    struct Case {
        const char* alias;
        const char* serial;
        bool online;
        const char* path;
    };
    // The expected name joins type, alias, serial and version with "_". An offline device gets the
    // default name.
    const Case cases[] = {
        {"", "1234", true, "..\\TMP\\X4_1234_V2_10.txt"},
        {"Belt", "1234", true, "..\\TMP\\X4_Belt_1234_V2_10.txt"},
        {"", "1234", false, "..\\TMP\\DefaultName.txt"},
        // Device texts never leave the directory nor give an extension.
        {"../a", "1234", true, "..\\TMP\\X4____a_1234_V2_10.txt"},
        {"", "a:b", true, "..\\TMP\\X4_a_b_V2_10.txt"},
    };
    ConnectX4();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Label("X4", c.alias, c.serial);
        // The next case starts online again because of the SetActiveOnline(true) at the end of
        // each pass.
        SetActiveOnline(c.online);
        // substr(7) strips the seven characters "..\TMP\", because SetToActiveDevice returns the
        // name without directory and without ".txt".
        EXPECT_EQ(TheDeviceTextFile().SetToActiveDevice(main_) + ".txt", std::string(c.path).substr(7));
        EXPECT_EQ(TheDeviceTextFile().GetPath(), c.path);
        ASSERT_TRUE(TheDeviceTextFile().Save("log"));
        EXPECT_EQ(FileText(c.path), "log");
        SetActiveOnline(true);
    }
}

TEST_F(DeviceMessagesTest, TheVersionFileComesBeforeTheClassFile) {
    struct Case {
        bool versionFile;
        const char* line;
    };
    for (const Case& c : {Case{true, "From version"}, Case{false, "From class"}}) {
        SCOPED_TRACE(c.line);
        // Only the first case writes the version file, and it is removed at the end of each case.
        // The second case therefore sees the class file alone.
        if (c.versionFile) WriteTreeFile(kVersionFile, "[PREMESSAGE]\nDefault=From version\n[DeviceMessages]\n");
        WriteTreeFile(kClassFile, "[PREMESSAGE]\nDefault=From class\n[DeviceMessages]\n");
        // Parameter 205 = 9 is not listed under [DeviceMessages], so the Default line gives the
        // text.
        ConnectX4([](sim::DriveTable& t) { t.Find(205)->value = 9; });
        GwCore* log = Open();
        EXPECT_EQ(Tick(log), 1);
        EXPECT_NE(log->text().find(std::string("\t") + c.line + "\n"), std::string::npos) << log->text();
        RemoveTreeFile(kVersionFile);
        // The frame is closed and the devices uncoupled, so the next case connects and opens anew.
        docking_->CloseDockingFrame("AutoMessage");
        main_->UncoupleAllDevices();
    }
}

TEST_F(DeviceMessagesTest, ATickLogsTheReportedMessage) {
    struct Case {
        uint32_t number;
        bool speaker;
        const char* text;  // null: no line
    };
    // 17 and the low byte of 0x113, which is 0x13 = 19, fill the %d of Default. 3 has its own text
    // with a line break. 0 logs nothing and sends only the read telegram.
    const Case cases[] = {
        {17, false, "Message 17"},
        {3, true, "first\nsecond"},
        {0, true, nullptr},
        {0x113, false, "Message 19"},  // the low byte
    };
    WriteTreeFile(kClassFile, kMessages);
    ConnectX4();
    GwCore* log = Open();
    auto* speaker = dynamic_cast<GwToggle*>(W("Speaker"));
    ASSERT_NE(speaker, nullptr);
    // The 19-character time stamp that starts each logged line.
    const std::regex dateTime(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        log->set_text("old\n");
        speaker->set_checked(c.speaker);
        P(205)->value = c.number;
        const size_t sounds = platform::RecordedSounds().size();
        EXPECT_EQ(Tick(log), 1);
        const std::vector<std::string> heard = Heard();
        if (c.text == nullptr) {
            EXPECT_EQ(log->text(), "old\n");
            EXPECT_EQ(heard, (std::vector<std::string>{"R 20205"}));
            EXPECT_EQ(platform::RecordedSounds().size(), sounds);
            continue;
        }
        const std::string text = log->text();
        ASSERT_GE(text.size(), 20u);
        EXPECT_TRUE(std::regex_match(text.substr(0, 19), dateTime)) << text;
        // The new line goes before the old text, not after it.
        EXPECT_EQ(text.substr(19), std::string("\t") + c.text + "\nold\n");
        char written[16];
        // The logged number is written back as its low byte in hexadecimal: 0x113 gives "W
        // 20205=13".
        std::snprintf(written, sizeof written, "W 20205=%X", c.number & 0xFF);  // telegrams carry hexadecimal
        EXPECT_EQ(heard.back(), written);
        // A sound is played only when the speaker toggle is on, and only for a logged message.
        EXPECT_EQ(platform::RecordedSounds().size(), sounds + (c.speaker ? 1 : 0));
        if (c.speaker) {
            EXPECT_EQ(platform::RecordedSounds().back().file, ".\\chord.wav");
        }
    }
    EXPECT_TRUE(log->is_timer_running());
    // At 9600 baud the restarted timer runs at 2000 ms. The 38400-baud test below sees 1000 ms.
    EXPECT_EQ(log->timer_interval(), 2000u);
}

TEST_F(DeviceMessagesTest, AFullLogIsEmptiedBeforeTheNewLine) {
    WriteTreeFile(kClassFile, kMessages);
    ConnectX4([](sim::DriveTable& t) { t.Find(205)->value = 3; });
    auto* log = dynamic_cast<GwEdit*>(Open());
    ASSERT_NE(log, nullptr);
    // With this limit, 100 kept characters survive a tick, but one character more makes the tick
    // empty the log before it writes the new line.
    log->set_max_length(2148);
    const std::string kept(100, 'k');
    log->set_text(kept);
    Tick(log);
    EXPECT_NE(log->text().find(kept), std::string::npos);
    log->set_text(kept + "k");
    Tick(log);
    EXPECT_EQ(log->text().find('k'), std::string::npos);
    EXPECT_EQ(log->text().substr(19), "\tfirst\nsecond\n");
}

TEST_F(DeviceMessagesTest, NoLineWithoutAReadOrAMessageFile) {
    ConnectX4([](sim::DriveTable& t) { t.Find(205)->value = 17; }, 38400);
    GwCore* log = Open();
    log->set_text("old");
    // Without any message file the tick returns 0, leaves the log alone, shows no box and still
    // restarts the timer.
    EXPECT_EQ(Tick(log), 0);  // no message file
    EXPECT_EQ(log->text(), "old");
    EXPECT_EQ(log->timer_interval(), 1000u);
    EXPECT_TRUE(NewBoxes().empty());

    // A refused read shows one error box, returns 1 and keeps the timer running.
    RefuseReadsOf(205);
    EXPECT_EQ(Tick(log), 1);
    EXPECT_EQ(NewBoxes().size(), 1u);
    EXPECT_EQ(log->text(), "old");
    EXPECT_TRUE(log->is_timer_running());
}

TEST_F(DeviceMessagesTest, TheLogLivesInTheDeviceTextFileWhileClosed) {
    const std::string file = "..\\TMP\\X4_1234_V2_10.txt";
    ConnectX4();
    // The file named after the device exists before the frame opens, so opening loads its text
    // into the log.
    ASSERT_TRUE(platform::ReplaceFile(file, "kept\n"));
    GwCore* log = Open();
    EXPECT_EQ(log->text(), "kept\n");

    log->set_text("");
    // Hiding the frame stops the timer and saves the log to the file.
    Docked("AutoMessage")->parent()->hide();
    EXPECT_EQ(FileText(file), "kept\n");
    EXPECT_FALSE(log->is_timer_running());

    Docked("AutoMessage")->parent()->show();
    EXPECT_EQ(log->text(), "kept\n");
    log->set_text("new\n");
    Docked("AutoMessage")->parent()->hide();
    EXPECT_EQ(FileText(file), "new\n");

    Docked("AutoMessage")->parent()->show();
    // Reset empties both the file and the log.
    DMSG_Reset(W("Reset"), nullptr, GwUD());
    EXPECT_EQ(FileText(file), "");
    EXPECT_EQ(log->text(), "");

    // Another active device ends the frame without hiding it first.
    log->set_text("last\n");
    docking_->CloseDockingFrame("AutoMessage");
    EXPECT_EQ(FileText(file), "last\n");
}

TEST_F(DeviceMessagesTest, SaveAsOffersTextFilesAndRemembersTheFolder) {
    ConnectX4();
    GwCore* log = Open();
    log->set_text("line\n");
    // The folder must exist for the answered paths to be saved.
    std::filesystem::create_directories(platform::ToNativePath("..\\TMP\\logs"));
    gwtest::AnswerFile("..\\TMP\\logs\\a.txt");
    WithCallContext<DMSG_SaveAs>(W("SaveAs"), nullptr, GwUD());
    gwtest::AnswerFile("..\\TMP\\logs\\b.txt");
    WithCallContext<DMSG_SaveAs>(W("SaveAs"), nullptr, GwUD());
    const std::vector<GwFileRequest>& requests = GwRecorder::FileRequests();
    ASSERT_GE(requests.size(), 2u);
    const GwFileRequest& first = requests[requests.size() - 2];
    EXPECT_EQ(first.filter, "Text files (*.txt)|*.txt|All files (*.*)|*|");
    EXPECT_EQ(first.directory, GetUserDataDir());
    // The second request starts in the folder of the first answer, with a trailing backslash. The
    // first request starts in the user data directory.
    EXPECT_EQ(requests.back().directory, "..\\TMP\\logs\\");
    EXPECT_EQ(FileText("..\\TMP\\logs\\a.txt"), "line\n");
    EXPECT_EQ(FileText("..\\TMP\\logs\\b.txt"), "line\n");
}

}  // namespace
}  // namespace iostatetest
