// The positioning-program transfers against a family-4 virtual drive: what
// the drive's program channel heard, the file an upload writes, the boxes
// shown and the answers that end or repeat a step.
#include "families/pos_programs/pos_program_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/window_handler.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/fixtures/devicewin_fixture.h"
#include "families/pos_programs/tests/pos_program_drive.h"
#include "platform/system/clock.h"
#include "sim/drive_faults.h"
#include "sim/pos_program_channel.h"
#include "testsupport/test_env.h"
#include "testsupport/world_change_cases.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace devicewintest {
namespace {

const std::string kEnd = sim::kPosProgramEndMarker;

class PosProgramTransferTest : public DeviceWindowTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = PosProgramDriveTable();
        table.pos_programs.programs = {{"01", {"POS100", "GOA5"}}, {"07", {"GO 0"}}};
        table.pos_programs.listing = {"P01", "XYZ", "P07"};
        return table;
    }
    sim::PosProgramChannel& Channel() { return Drive().Table().pos_programs; }
    // Every text the program channel took, in order.
    std::vector<std::string>& ChannelLog() { return Drive().Table().Find(sim::kPosProgramChannelParameter)->text_log; }
    static std::string Path(const std::string& name) { return testsupport::RuntimePath("userdata/" + name).string(); }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const GwBoxRecord& box : NewBoxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(PosProgramTransferTest, UploadReadsEveryListedProgramIntoOneFile) {
    MarkBoxes();
    EXPECT_TRUE(UploadPosPrograms(WindowCallContext(nullptr), Path("all.prg").c_str()));
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR", "%RDP01", "%RDP07"}));
    EXPECT_EQ(testsupport::ReadFile(Path("all.prg")), "POS100\r\nGOA5\r\n\r\nGO 0\r\n\r\n");
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(PosProgramParameter(), 751);
}

TEST_F(PosProgramTransferTest, UploadAppendsTheExtensionOnlyToAPathWithoutDot) {
    for (const auto& [given, written] : {std::pair{"prog", "prog.prg"}, std::pair{"a.b", "a.b"}}) {
        EXPECT_TRUE(UploadPosPrograms(WindowCallContext(nullptr), Path(given).c_str())) << given;
        EXPECT_EQ(testsupport::ReadFile(Path(written)), "POS100\r\nGOA5\r\n\r\nGO 0\r\n\r\n") << given;
    }
}

TEST_F(PosProgramTransferTest, UploadFailuresShowTheirMessage) {
    struct Case {
        const char* what;
        std::string path;
        void (*script)(sim::PosProgramChannel&);
        bool result;
        std::vector<std::string> written;
        std::vector<std::string> boxes;
        std::string file;              // what the file holds afterwards ("-": no file)
        const char* before = nullptr;  // what the file held before (null: no file)
    };
    const std::vector<Case> cases = {
        {"empty path",
         "",
         [](sim::PosProgramChannel&) {},
         false,
         {},
         {"The positioning program file could not be opened!"},
         "-"},
        {"file not created",
         Path("missing/dir/x.prg"),
         [](sim::PosProgramChannel&) {},
         false,
         {},
         {"The positioning program file could not be opened!"},
         "-"},
        {"listing refused",
         Path("r.prg"),
         [](sim::PosProgramChannel& c) { c.refused = {"%DIR"}; },
         false,
         {},
         {"The positioning programs could not be read from the device!"},
         "-"},
        // A failed upload stores nothing: a file holding the programs read
        // so far would look like all of the device's programs.
        {"second program refused",
         Path("s.prg"),
         [](sim::PosProgramChannel& c) { c.refused = {"%RDP07"}; },
         false,
         {"%DIR", "%RDP01"},
         {"The positioning programs could not be read from the device!"},
         "-"},
        {"an older file kept",
         Path("k.prg"),
         [](sim::PosProgramChannel& c) { c.refused = {"%RDP07"}; },
         false,
         {"%DIR", "%RDP01"},
         {"The positioning programs could not be read from the device!"},
         "GO 9\r\n\r\n",
         "GO 9\r\n\r\n"},
        {"listing ended by a failed read",
         Path("f.prg"),
         [](sim::PosProgramChannel& c) { c.listing_ends = false; },
         true,
         {"%DIR", "%RDP01", "%RDP07"},
         {},
         "POS100\r\nGOA5\r\n\r\nGO 0\r\n\r\n"},
        {"lines never end",
         Path("n.prg"),
         [](sim::PosProgramChannel& c) { c.programs_end = false; },
         false,
         {"%DIR", "%RDP01"},
         {"The positioning programs could not be read from the device!"},
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::PosProgramChannel& channel = Channel();
        ChannelLog().clear();
        channel.refused.clear();
        channel.listing_ends = true;
        channel.programs_end = true;
        c.script(channel);
        if (c.before != nullptr) testsupport::WriteFile(c.path, c.before);
        MarkBoxes();
        EXPECT_EQ(UploadPosPrograms(WindowCallContext(nullptr), c.path.c_str()), c.result);
        EXPECT_EQ(ChannelLog(), c.written);
        EXPECT_EQ(Texts(), c.boxes);
        if (c.file == "-") {
            EXPECT_TRUE(c.path.empty() || !std::filesystem::exists(c.path));
        } else {
            EXPECT_EQ(testsupport::ReadFile(c.path), c.file);
        }
    }
}

TEST_F(PosProgramTransferTest, UploadGivesUpAfterTenFailedLineReads) {
    Channel().programs_end = false;
    ClearCaptures();
    EXPECT_FALSE(UploadPosPrograms(WindowCallContext(nullptr), Path("n.prg").c_str()));
    int refusedReads = 0;
    for (const sim::HeardTelegram& t : Drive().Capture().Telegrams())
        if (t.text == "R 20751") ++refusedReads;
    // Three replies of the listing and its end marker, two lines, then ten
    // reads that the drive refused.
    EXPECT_EQ(refusedReads, 4 + 2 + 10);
}

// What the user meets while a transfer waits for the drive: the progress
// window with its Cancel button, and the program answering meanwhile (a
// timer of another window ticks, and is what clicks Cancel here).
struct WaitProbe {
    int ticks = 0;
    int cancelAtTick = 0;  // 0: never
    std::string shownText;
};
WaitProbe& Probe() {
    static WaitProbe probe;
    return probe;
}
int ProbeTick(GwCore*, GwEvent*, GwUD) {
    WaitProbe& probe = Probe();
    ++probe.ticks;
    GwCore* progress = TheWindowHandler().FindByName(kCancellableProgressMessage);
    if (progress != nullptr && progress->child("Message") != nullptr)
        probe.shownText = progress->child("Message")->text();
    if (progress != nullptr && probe.ticks == probe.cancelAtTick) gwtest::Click(progress->child("Cancel"));
    return 1;
}

class PosProgramWaitTest : public PosProgramTransferTest {
public:
    void SetUp() override {
        PosProgramTransferTest::SetUp();
        Probe() = WaitProbe{};
        GwCore* probe = OpenWindow("label Probe { }", nullptr);
        probe->set_callback(GwCB_TIMER, ProbeTick);
        probe->start_timer(kProbeMs);
    }
    uint64_t NowMs() { return platform::TheClock().NowUs() / 1000; }
    static constexpr uint32_t kProbeMs = 500;
};

// A drive that answers the listing without ever ending it holds the upload
// no longer than the transfer's bound (with a telegram and the closing of the
// progress window), and the user is told so; one that does not answer at all
// ends it with the failed request.
TEST_F(PosProgramWaitTest, AnUploadTheDriveDoesNotEndStopsWithinItsBound) {
    struct Case {
        const char* what;
        void (*script)(PosProgramTransferTest&);
        std::vector<std::string> boxes;
        uint64_t atMostMs;
    } cases[] = {
        {"listing never ends",
         [](PosProgramTransferTest& t) {
             t.Channel().listing_ends = false;
             t.Channel().idle_reply = "X";
         },
         {"The device did not end its answer within 30 seconds. The positioning program transfer was stopped"},
         32000},
        {"program never ends",
         [](PosProgramTransferTest& t) {
             t.Channel().programs_end = false;
             t.Channel().idle_reply = "GO 0";
         },
         {"The device did not end its answer within 30 seconds. The positioning program transfer was stopped"},
         33000},
        {"no answer",
         [](PosProgramTransferTest& t) { t.Drive().AddFault(sim::DriveFault::Silence().Times(sim::kForever)); },
         {"The positioning programs could not be read from the device!"},
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Channel().listing_ends = true;
        Channel().programs_end = true;
        Channel().idle_reply.reset();
        Drive().ClearFaults();
        c.script(*this);
        MarkBoxes();
        Probe().ticks = 0;
        const uint64_t start = NowMs();
        EXPECT_FALSE(UploadPosPrograms(WindowCallContext(nullptr), Path("bound.prg").c_str()));
        EXPECT_LE(NowMs() - start, c.atMostMs);
        EXPECT_EQ(Texts(), c.boxes);
        // The program answered while it waited, and showed what it waits for.
        EXPECT_GT(Probe().ticks, 0);
        EXPECT_EQ(Probe().shownText, "Reading the positioning programs from the device ...");
        EXPECT_EQ(TheWindowHandler().FindByName(kCancellableProgressMessage), nullptr);
    }
}

TEST_F(PosProgramWaitTest, CancelEndsTheUploadAndTheDownload) {
    // An upload whose listing never ends, cancelled at the third tick.
    Channel().listing_ends = false;
    Channel().idle_reply = "X";
    Probe().cancelAtTick = 3;
    MarkBoxes();
    const uint64_t start = NowMs();
    EXPECT_FALSE(UploadPosPrograms(WindowCallContext(nullptr), Path("cancel.prg").c_str()));
    EXPECT_LE(NowMs() - start, 3 * kProbeMs + 1000);
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%DIR"}));
    EXPECT_EQ(TheWindowHandler().FindByName(kCancellableProgressMessage), nullptr);

    // A download cancelled on its way ends as an aborted one.
    std::string program;
    for (int i = 0; i < 200; ++i) program += "POS" + std::to_string(i) + "\n";
    const std::string path = Path("long.prg");
    testsupport::WriteFile(path, program);
    ChannelLog().clear();
    Probe() = WaitProbe{};
    Probe().cancelAtTick = 2;
    EXPECT_FALSE(DownloadPosProgram(WindowCallContext(nullptr), path.c_str()));
    const std::vector<std::string>& log = ChannelLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_LT(log.size(), 200u);
    EXPECT_EQ(log.front(), "%CLPxx");
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (std::vector<std::string>{"END", kEnd}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "%SAV"), 0);
    EXPECT_EQ(Probe().shownText, "Loading the positioning program into the device ...");
}

// The scrambled form: header, 32-bit little-endian length, scrambled bytes.
std::string Scrambled(const std::string& text, uint32_t length) {
    std::string bytes = "\x50\x4d\x8b\x16";
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
    for (char ch : text) {
        uint8_t b = static_cast<uint8_t>(static_cast<uint8_t>(ch) ^ 0x96);
        b = static_cast<uint8_t>((b << 1) | (b >> 7));
        bytes += static_cast<char>(b ^ 0x3C);
    }
    return bytes;
}

TEST_F(PosProgramTransferTest, UnscrambleRestoresTheGoldenBytes) {
    uint8_t bytes[] = {0xD3, 0xD5, 0xD7};
    UnscramblePosProgram(bytes, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
    EXPECT_EQ(Scrambled("abc", 3), std::string("\x50\x4d\x8b\x16\x03\x00\x00\x00\xd3\xd5\xd7", 11));
}

TEST_F(PosProgramTransferTest, DownloadSendsTheCleanedLines) {
    const std::string plain = "  pos 100 ; go\r\n; c\r\n   \r\nGOA 5\r\n";
    struct Case {
        const char* what;
        std::string file;
        bool result;
        std::vector<std::string> written;
        std::vector<std::string> boxes;
    };
    const std::vector<std::string> sent = {"%CLPxx", "POS100", "GOA5", kEnd, "%SAV"};
    const std::vector<Case> cases = {
        {"plain CR LF", plain, true, sent, {}},
        {"plain LF", "  pos 100 ; go\n; c\n   \nGOA 5\n", true, sent, {}},
        {"control character",
         "  pos 100 ; go\r\n; c\r\nG\x01O\r\nGOA 5\r\n",
         false,
         {"%CLPxx", "POS100", "END", kEnd},
         {"Error in line 3 of the positioning program"}},
        {"DEL passes", "GO\x7f\r\n", true, {"%CLPxx", "GO\x7f", kEnd, "%SAV"}, {}},
        {"byte above DEL",
         "POS1\r\nGO\x80\r\n",
         false,
         {"%CLPxx", "POS1", "END", kEnd},
         {"Error in line 2 of the positioning program"}},
        {"scrambled",
         std::string("\x50\x4d\x8b\x16\x03\x00\x00\x00\xd3\xd5\xd7", 11),
         true,
         {"%CLPxx", "ABC", kEnd, "%SAV"},
         {}},
        // Blanks stay; the CR of the line end goes: no control character
        // reaches the drive from either form.
        {"scrambled lines keep blanks, not the CR",
         Scrambled("go a\r\n\n\nx;y\n", 13),
         true,
         {"%CLPxx", "GO A", "X", kEnd, "%SAV"},
         {}},
        {"scrambled control character",
         Scrambled("go\nx\x01y\nz\n", 9),
         false,
         {"%CLPxx", "GO", "END", kEnd},
         {"Error in line 2 of the positioning program"}},
        // A NUL would have cut the line short and sent its start alone.
        {"NUL inside a line",
         std::string("POS1\r\nGO\0X\r\n", 12),
         false,
         {"%CLPxx", "POS1", "END", kEnd},
         {"Error in line 2 of the positioning program"}},
        {"NUL after the comment", std::string("GO;\0\r\n", 6), true, {"%CLPxx", "GO", kEnd, "%SAV"}, {}},
        {"line of 511 characters",
         "POS1\r\n" + std::string(509, ' ') + "GO\r\nGOA5\r\n",
         true,
         {"%CLPxx", "POS1", "GO", "GOA5", kEnd, "%SAV"},
         {}},
        // Cut, the longer line would give the drive another program than the
        // file's: the file is refused before any of it is sent.
        {"line of 512 characters",
         "POS1\r\n" + std::string(510, ' ') + "GO\r\nGOA5\r\n",
         false,
         {"END", kEnd},
         {"Error in line 2 of the positioning program"}},
        {"scrambled length beyond the file", Scrambled("abc", 100), true, {"%CLPxx", "ABC", kEnd, "%SAV"}, {}},
        {"scrambled header alone",
         Scrambled("", 5),
         false,
         {"%CLPxx", "END", kEnd},
         {"The positioning program file could not be read!"}},
        // A length of 0 reads nothing, whatever follows: the drive must not
        // store an empty program in place of its own.
        {"scrambled length 0 before bytes",
         Scrambled("abc", 0),
         false,
         {"%CLPxx", "END", kEnd},
         {"The positioning program file could not be read!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(Path("d.prg"), c.file);
        ChannelLog().clear();
        MarkBoxes();
        EXPECT_EQ(DownloadPosProgram(WindowCallContext(nullptr), Path("d.prg").c_str()), c.result);
        EXPECT_EQ(ChannelLog(), c.written);
        EXPECT_EQ(Texts(), c.boxes);
    }
}

TEST_F(PosProgramTransferTest, DownloadFailuresEndWithTheAbortTexts) {
    const std::string plain = "  pos 100 ; go\r\n; c\r\n   \r\nGOA 5\r\n";
    testsupport::WriteFile(Path("d.prg"), plain);
    const std::string missing = Path("none.prg");
    struct Case {
        const char* what;
        std::string path;
        std::vector<int> answers;
        std::string refused;
        std::vector<std::string> written;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"file missing, OK then Quit",
         missing,
         {GwRESULT_OK, GwRESULT_CANCEL},
         "",
         {"END", kEnd},
         {"The positioning program file could not be opened!", "The positioning program file could not be opened!"}},
        {"start refused, Quit",
         Path("d.prg"),
         {GwRESULT_CANCEL},
         "%CLPxx",
         {"END", kEnd},
         {"The device did not accept the positioning program!"}},
        {"store refused",
         Path("d.prg"),
         {},
         "%SAV",
         {"%CLPxx", "POS100", "GOA5", kEnd, "END", kEnd},
         {"The positioning program could not be stored in the device (4 lines read)"}},
        {"empty path, Quit",
         "",
         {GwRESULT_CANCEL},
         "",
         {"END", kEnd},
         {"No active device or no file for the positioning program!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelLog().clear();
        Channel().refused.clear();
        if (!c.refused.empty()) Channel().refused.insert(c.refused);
        MarkBoxes();
        for (int answer : c.answers) gwtest::AnswerBox(answer);
        EXPECT_FALSE(DownloadPosProgram(WindowCallContext(nullptr), c.path.c_str()));
        EXPECT_EQ(ChannelLog(), c.written);
        EXPECT_EQ(Texts(), c.boxes);
    }
}

TEST_F(PosProgramTransferTest, DownloadIsFalseAfterARepeatedStepSucceeded) {
    testsupport::WriteFile(Path("d.prg"), "GO\r\n");
    Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20751"));
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_OK);
    EXPECT_FALSE(DownloadPosProgram(WindowCallContext(nullptr), Path("d.prg").c_str()));
    EXPECT_EQ(ChannelLog(), (std::vector<std::string>{"%CLPxx", "GO", kEnd, "%SAV"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The device did not accept the positioning program!"}));
}

class PosProgramOtherFamilyTest : public PosProgramTransferTest {
public:
    sim::DriveTable MakeTable() override {
        sim::DriveTable table = PosProgramTransferTest::MakeTable();
        table.type_number = 3012;
        table.Find(91)->value = 3012;
        return table;
    }
};

TEST_F(PosProgramOtherFamilyTest, BothTransfersShowNoDeviceAndSendNothing) {
    testsupport::WriteFile(Path("d.prg"), "GO\r\n");
    MarkBoxes();
    gwtest::AnswerBox(GwRESULT_CANCEL);  // the upload's box
    gwtest::AnswerBox(GwRESULT_CANCEL);  // the download's: "Quit"
    EXPECT_FALSE(UploadPosPrograms(WindowCallContext(nullptr), Path("u.prg").c_str()));
    EXPECT_FALSE(DownloadPosProgram(WindowCallContext(nullptr), Path("d.prg").c_str()));
    EXPECT_TRUE(ChannelLog().empty());
    const std::string box = "No active device or no file for the positioning program!";
    EXPECT_EQ(Texts(), (std::vector<std::string>{box, box}));
}

// A transfer works on the device that was active when it began. While it
// waits (the progress window running events, a box, a telegram slow enough
// that the line lets events run) the user uncouples the devices or makes
// another one active: the transfer ends there, sends nothing more (not even
// the abort texts) and tells of no failure of a device it no longer has.
class PosProgramWorldChangeTest : public PosProgramTransferTest,
                                  public ::testing::WithParamInterface<worldchange::Case> {
public:
    static constexpr int kOtherAddress = 5;
    PosProgramWorldChangeTest() {
        // At 1200 baud the line lets events run after each second of a wait.
        if (GetParam().wait == worldchange::WaitKind::kSlowRead) baud_ = 1200;
    }
    void SetUp() override {
        PosProgramTransferTest::SetUp();
        if (HasFatalFailure()) return;
        CoupleDrive(kOtherAddress, MakeTable());
        ClearCaptures();
        MarkBoxes();
    }
    void MakeChange() {
        const std::vector<std::string> heard = Heard();
        lastHeardAtChange_ = heard.empty() ? std::string() : heard.back();
        switch (GetParam().change) {
            case worldchange::Change::kUncouple:
                main_->UncoupleAllDevices();
                break;
            case worldchange::Change::kOtherDevice:
                // Inside a serial exchange the line refuses another one, so
                // the activation fails; the user cancels its retry boxes.
                gwtest::SetDefaultBoxAnswer(GetParam().wait == worldchange::WaitKind::kSlowRead ? GwRESULT_CANCEL
                                                                                                : GwRESULT_OK);
                main_->SetActiveDevice(kOtherAddress);
                break;
            default:
                break;
        }
        heardAtChange_ = Heard();
        // A box open meanwhile is recorded once it is answered.
        boxesAtChange_ = NewBoxes().size() + (GetParam().wait == worldchange::WaitKind::kBox ? 1 : 0);
        changed_ = true;
    }
    // Runs the wait kind's transfer with the change made during its wait.
    bool RunWithChange() {
        const auto change = [this] { MakeChange(); };
        const std::string path = Path("moved.prg");
        switch (GetParam().wait) {
            case worldchange::WaitKind::kPump:
                // A listing that never ends holds the upload in its progress
                // window, which lets the events run between two telegrams.
                Channel().listing_ends = false;
                Channel().idle_reply = "X";
                gwtest::At(1000, change);
                return UploadPosPrograms(WindowCallContext(nullptr), path.c_str());
            case worldchange::WaitKind::kBox:
                // The start is refused once; the change comes while its box
                // is open, and the user answers "repeat".
                testsupport::WriteFile(path, "POS1\r\nGO\r\n");
                Drive().AddFault(sim::DriveFault::Nak(sim::kStatusInvalidValue).For("20751"));
                gwtest::AnswerBox(GwRESULT_OK, [change](const GwBoxRecord&) { change(); });
                return DownloadPosProgram(WindowCallContext(nullptr), path.c_str());
            default: {
                // The replies slow down once the download is on its way, so
                // the change comes while a program line waits for its reply.
                testsupport::WriteFile(path, "POS1\r\nGO\r\nGOA5\r\n");
                Drive().SetReplyDelayUs(1'500'000);
                gwtest::At(500, change);
                const bool result = DownloadPosProgram(WindowCallContext(nullptr), path.c_str());
                Drive().SetReplyDelayUs(sim::kDefaultReplyDelayUs);
                return result;
            }
        }
    }

    bool changed_ = false;
    std::string lastHeardAtChange_;
    std::vector<std::string> heardAtChange_;
    size_t boxesAtChange_ = 0;
};

TEST_P(PosProgramWorldChangeTest, TheTransferEndsWithNothingMoreSent) {
    EXPECT_FALSE(RunWithChange());
    ASSERT_TRUE(changed_) << "the change came during the transfer";
    if (GetParam().wait == worldchange::WaitKind::kSlowRead) {
        EXPECT_EQ(lastHeardAtChange_.rfind("W 20751=", 0), 0u) << lastHeardAtChange_;
    }
    EXPECT_EQ(Heard(), heardAtChange_) << "nothing sent after the change";
    EXPECT_EQ(NewBoxes().size(), boxesAtChange_) << "no failure told of a device the transfer no longer has";
}

std::vector<worldchange::Case> TransferCases() {
    using worldchange::Change;
    using worldchange::WaitKind;
    // A transfer waits without a timer of its own, and belongs to the
    // active device rather than to a window or a setup context: the window
    // that started it may close while it goes on.
    std::vector<worldchange::Case> cases;
    for (WaitKind wait : {WaitKind::kPump, WaitKind::kBox, WaitKind::kSlowRead})
        for (Change change : {Change::kUncouple, Change::kOtherDevice}) cases.push_back({wait, change});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WaitAndChange, PosProgramWorldChangeTest, ::testing::ValuesIn(TransferCases()),
                         worldchange::CaseName);

}  // namespace
}  // namespace devicewintest
