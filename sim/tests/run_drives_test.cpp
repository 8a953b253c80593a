#include "sim/run_drives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/system/clock.h"
#include "sim/drive_plc.h"
#include "sim/pos_program_channel.h"
#include "sim/tests/telegram_test_support.h"

namespace {
namespace run_drives_test {

using namespace simtest;

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The run command's two drives, talked to as the program talks to them.
class RunDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::MakeRunDrives(
            sim::StockFixturePath("run_drive.tbl"), sim::StockFixturePath("run_drive_2.tbl"), &drives_, &error))
            << error;
    }
    sim::VirtualDrive& Drive(int address) {
        for (const auto& drive : drives_.further) {
            if (drive->Address() == address) return *drive;
        }
        return address == 1 ? *drives_.servo : *drives_.second;
    }
    std::string Feed(int address, const std::string& bytes) {
        std::string out;
        const uint64_t now = platform::TheClock().NowUs();
        for (char c : bytes) out += Text(Drive(address).Receive(static_cast<uint8_t>(c), now));
        return out;
    }
    // The value of a read, or "refused".
    std::string Read(int address, const std::string& code) {
        const std::string reply = Feed(address, ReadRequest(address, code));
        if (reply.size() < 4 || reply[1] != kStx) return "refused";
        const std::string body = reply.substr(2, reply.size() - 4);
        return body.substr(body.find('=') + 1);
    }
    uint32_t ReadRaw(int address, int number) {
        char code[8];
        std::snprintf(code, sizeof code, "20%03d", number);
        const std::string value = Read(address, code);
        EXPECT_NE(value, "refused") << number;
        return value == "refused" ? 0 : static_cast<uint32_t>(std::stoul(value, nullptr, 16));
    }
    double ReadFloat(int address, int number) {
        const uint32_t bits = ReadRaw(address, number);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    bool Write(int address, const std::string& body) {
        return Feed(address, WriteRequest(address, body)) == std::string{AddressChar(address), kAck};
    }
    bool Write(int address, int number, uint32_t raw) {
        char body[32];
        std::snprintf(body, sizeof body, "20%03d=%X", number, raw);
        return Write(address, body);
    }
    static void Advance(uint64_t ms) { platform::TheVirtualClock()->AdvanceUs(ms * 1000); }

    sim::RunDrives drives_;
};

TEST_F(RunDrivesTest, TwoDrivesOfTwoFamiliesAnswerTheirAddresses) {
    EXPECT_EQ(Read(1, "00091"), "1018");  // 4120
    EXPECT_EQ(Read(2, "00091"), "1400");  // 5120
    // At the point-to-point address only the servo drive answers.
    EXPECT_EQ(Feed(1, ReadRequest(0, "00082")).empty(), false);
    EXPECT_EQ(Feed(2, ReadRequest(0, "00082")), "");
    EXPECT_EQ(ReadRaw(1, 91), 4120u);
    EXPECT_EQ(ReadRaw(2, 91), 5120u);
    // Each is ready once it has initialised, in its family's numbers.
    Advance(500);
    EXPECT_EQ(ReadRaw(1, 403) >> 12, 2u);
    EXPECT_EQ(ReadRaw(2, 403), 3u);
}

// What the manual control window of a family-4 drive writes and waits for,
// in its order: take-over, the protected parameters forced, speed control,
// start, a reference, stop, the protected parameters restored with the
// handshake of 80.
TEST_F(RunDrivesTest, ManualControlOfTheServoDriveRunsStopsAndRestores) {
    Advance(500);
    ASSERT_TRUE(Write(1, 84, 10));
    const int forced[][2] = {{150, 0}, {280, 3}, {281, 0}, {260, 3}, {476, 0}, {300, 2}, {289, 0}, {290, 0}, {28, 0}};
    std::vector<uint32_t> saved;
    for (const auto& [number, value] : forced) {
        saved.push_back(ReadRaw(1, number));
        ASSERT_TRUE(Write(1, number, static_cast<uint32_t>(value))) << number;
    }
    ASSERT_TRUE(Write(1, 15, 1));
    ASSERT_GT(ReadFloat(1, 813), 1000.0);  // the slider's limit
    ASSERT_TRUE(Write(1, 284, Bits(1000.0f)));
    ASSERT_TRUE(Write(1, 551, 0));
    ASSERT_TRUE(Write(1, 551, 1));
    Advance(500);
    EXPECT_EQ(ReadRaw(1, 403) >> 12, 4u);  // Stop, Reverse and Halt offered
    EXPECT_NEAR(ReadFloat(1, 400), 1000.0, 10.0);

    ASSERT_TRUE(Write(1, 551, 0));
    Advance(1000);
    EXPECT_EQ(ReadRaw(1, 403) >> 12, 2u);
    EXPECT_EQ(ReadFloat(1, 400), 0.0);

    ASSERT_TRUE(Write(1, 84, 0));
    ASSERT_TRUE(Write(1, 80, 0xFFFFFFFF));
    for (size_t i = std::size(forced); i-- > 0;) ASSERT_TRUE(Write(1, forced[i][0], saved[i])) << forced[i][0];
    ASSERT_TRUE(Write(1, 80, 0xFFFFFFFE));
    // Busy for one poll, then taken: the window's restore waits about a
    // second, not ten.
    EXPECT_EQ(ReadRaw(1, 80), 0xFFFFFFFEu);
    EXPECT_EQ(ReadRaw(1, 80), 0u);
    ASSERT_TRUE(Write(1, 15, 1));
}

TEST_F(RunDrivesTest, PositioningProgramChannelListsAndSendsTwoPrograms) {
    // Read with nothing queued, as a read of the whole parameter set does.
    EXPECT_EQ(Read(1, "20751"), "");
    ASSERT_TRUE(Write(1, "20751=%DIR"));
    EXPECT_EQ(Read(1, "20751"), "P01");
    EXPECT_EQ(Read(1, "20751"), "P02");
    EXPECT_EQ(Read(1, "20751"), sim::kPosProgramEndMarker);
    ASSERT_TRUE(Write(1, "20751=%RDP02"));
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
        const std::string line = Read(1, "20751");
        if (line == sim::kPosProgramEndMarker || line == "refused") break;
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "N070 END");
}

TEST_F(RunDrivesTest, SaveCommandKeepsTheDriveBusyForAMoment) {
    Advance(500);
    ASSERT_TRUE(Write(1, 150, 1));
    EXPECT_EQ(ReadRaw(1, 132), 1u);
    Advance(600);
    EXPECT_EQ(ReadRaw(1, 132), 0u);
    EXPECT_EQ(ReadRaw(1, 150), 0u);
}

TEST_F(RunDrivesTest, ServoDriveDescribesItsRecordableVariables) {
    const std::vector<sim::RecorderVariable> catalogue = sim::RunDriveCatalogue();
    ASSERT_TRUE(Write(1, 121, 1));
    EXPECT_EQ(Read(1, "20112"), catalogue[1].name);
    EXPECT_EQ(Read(1, "20113"), "1/min");
    ASSERT_TRUE(Write(1, 121, static_cast<uint32_t>(catalogue.size() - 1)));
    EXPECT_EQ(ReadRaw(1, 118), 2u);
    EXPECT_FALSE(Write(1, 121, static_cast<uint32_t>(catalogue.size())));
}

// The variable list files that come with the installation for both drives'
// firmware are the servo drive's catalogue, line by line: the oscilloscope
// names what the drives record.
TEST_F(RunDrivesTest, VariableListFilesAreTheCatalogue) {
    std::string expected;
    for (const sim::RecorderVariable& variable : sim::RunDriveCatalogue()) expected += sim::VariableListLine(variable);
    for (const char* name : {"4_001_30.MCW", "5_001_20.MCW"}) {
        std::string path = TORVAN_UI_DIR;
        path.append("/FIRMDATA/").append(name);
        std::FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr) << name;
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) text += buffer;
        std::fclose(file);
        EXPECT_EQ(text, expected) << name;
    }
}

TEST_F(RunDrivesTest, IdentificationResetIsAnswered) {
    ASSERT_TRUE(Write(1, 120, Bits(1.0f)));
    Advance(200);
    EXPECT_EQ(ReadFloat(1, 832), 0.0);
    EXPECT_EQ(ReadFloat(1, 120), 0.0);
}

TEST_F(RunDrivesTest, SecondDriveRunsAndCarriesThePlc) {
    Advance(500);
    // The family-5 panel's start: 551 with bit 0 set.
    ASSERT_TRUE(Write(2, 284, Bits(600.0f)));
    ASSERT_TRUE(Write(2, 551, 1));
    Advance(500);
    EXPECT_EQ(ReadRaw(2, 403), 5u);
    EXPECT_NEAR(ReadFloat(2, 77), 600.0, 6.0);
    ASSERT_TRUE(Write(2, 551, 0));
    Advance(1000);
    EXPECT_EQ(ReadRaw(2, 403), 3u);
    // A program written into the PLC is loaded.
    ASSERT_TRUE(Write(2, "706000000001=00000001"));
    EXPECT_EQ(ReadRaw(2, sim::kPlcLoadStateParameter), 2u);
}

}  // namespace run_drives_test
}  // namespace

namespace {
namespace run_drives_test {

using namespace simtest;

// A drive of another family or line given to the run command in the servo
// drive's place carries out what its windows start.
class OtherLineRunDriveTest : public RunDrivesTest {
protected:
    void Load(const char* table) {
        std::string error;
        drives_ = sim::RunDrives{};
        ASSERT_TRUE(sim::MakeRunDrives(
            sim::StockFixturePath(table), sim::StockFixturePath("run_drive_2.tbl"), &drives_, &error))
            << error;
    }
};

TEST_F(OtherLineRunDriveTest, AFamily3DriveIdentifiesItsMotorWithItsProgress) {
    Load("marlo_drive.tbl");
    ASSERT_TRUE(Write(1, 163, Bits(1.0f)));
    Advance(5000);
    const uint32_t half = ReadRaw(1, 167);
    EXPECT_GT(half, 30u);
    EXPECT_LT(half, 70u);
    Advance(6000);
    EXPECT_EQ(ReadRaw(1, 167), 100u);
    EXPECT_EQ(ReadRaw(1, 163), 0u);
}

// The screen check's line: a family-3 drive beside the two, found by a scan
// of its address and silent at the point-to-point one, identifying its motor.
TEST_F(RunDrivesTest, AFurtherDriveOfFamily3AnswersItsAddressAndIdentifies) {
    std::string error;
    ASSERT_TRUE(
        sim::AddRunFurtherDrive(sim::StockFixturePath("marlo_drive.tbl"), sim::kRunFamily3Address, &drives_, &error))
        << error;
    EXPECT_EQ(ReadRaw(3, 91), 3012u);
    EXPECT_EQ(Feed(3, ReadRequest(0, "00082")), "");
    EXPECT_EQ(Feed(3, ReadRequest(1, "00082")), "");
    ASSERT_TRUE(Write(3, 163, Bits(1.0f)));
    Advance(11000);
    EXPECT_EQ(ReadRaw(3, 167), 100u);
    EXPECT_EQ(ReadRaw(3, 163), 0u);
}

TEST_F(RunDrivesTest, AFurtherDriveNeedsAFreeAddressAndATable) {
    const struct {
        const char* table;
        int address;
        const char* reason;
    } cases[] = {
        {"marlo_drive.tbl", 1, "address 1 is taken"},
        {"marlo_drive.tbl", 2, "address 2 is taken"},
        {"marlo_drive.tbl", 0, "address 0 is not a drive's address"},
        {"marlo_drive.tbl", 31, "address 31 is not a drive's address"},
        {"no_such_drive.tbl", 3, "no_such_drive.tbl"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::AddRunFurtherDrive(sim::StockFixturePath(c.table), c.address, &drives_, &error))
            << c.table << " at " << c.address;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(drives_.further.empty());
    std::string error;
    ASSERT_TRUE(sim::AddRunFurtherDrive(sim::StockFixturePath("marlo_drive.tbl"), 3, &drives_, &error)) << error;
    EXPECT_FALSE(sim::AddRunFurtherDrive(sim::StockFixturePath("pesco_drive.tbl"), 3, &drives_, &error));
    EXPECT_EQ(error, "address 3 is taken");
}

TEST_F(OtherLineRunDriveTest, AFirmware200DriveCalculatesItsMotorDataAndDetectsItsEncoderOffset) {
    Load("ruvex_motor_drive.tbl");
    ASSERT_TRUE(Write(1, 163, 2));
    EXPECT_EQ(ReadRaw(1, 163), 2u);
    Advance(sim::kRunMotorCalcUs / 1000 + 100);
    EXPECT_EQ(ReadRaw(1, 163), 0u);
    for (uint32_t command : {4u, 5u}) {  // "ECOID", "ECOFF"
        ASSERT_TRUE(Write(1, 120, command));
        EXPECT_EQ(ReadRaw(1, 120), command);
        Advance(sim::kRunEncoderOffsetUs / 1000 + 100);
        EXPECT_EQ(ReadRaw(1, 120), 0u) << command;
    }
}

}  // namespace run_drives_test
}  // namespace
