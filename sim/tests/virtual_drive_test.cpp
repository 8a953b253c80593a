/*
 * Runs VirtualDrive instances on an in-memory serial line driven by the virtual clock, then over a
 * pseudo-terminal on the real clock, and checks what a host port sees. On the memory line timing
 * is exact: each character takes ten bit times, replies start after kDefaultReplyDelayUs, and
 * Collect moves the clock a millisecond per read so that replies arrive while it polls. The line
 * also models drives at another rate, several drives, collisions, injected parity errors and
 * detaching, and each drive's capture records bytes with their times and direction. The pty tests
 * hand drives to a link that serves them on its own thread, so they poll with ReadAtLeast against
 * a real deadline.
 */
#include "sim/virtual_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/system/clock.h"
#include "platform/system/serial_port.h"
#include "platform/testing/pty_pair.h"
#include "sim/boot_drive.h"
#include "sim/line_pacer.h"
#include "sim/pty_boot_link.h"
#include "sim/pty_drive_link.h"
#include "sim/tests/telegram_test_support.h"

namespace {
namespace virtual_drive_test {

using namespace simtest;
using platform::TheVirtualClock;
using sim::HexBytes;

// The stock fixture table. On a load error the EXPECT reports it and an empty table is returned,
// so the test keeps running.
sim::DriveTable StockTable() {
    std::string error;
    auto table = sim::DriveTable::Load(sim::StockFixturePath("drive.tbl"), &error);
    EXPECT_TRUE(table.has_value()) << error;
    return table.value_or(sim::DriveTable{});
}

std::unique_ptr<platform::SerialPort> OpenAt(platform::MemorySerialLine& line, int32_t baud) {
    std::string error;
    auto port = line.OpenHostPort(&error);
    EXPECT_NE(port, nullptr) << error;
    if (port != nullptr) {
        // Seven data bits, even parity and one stop bit, plus the start bit, give the ten bits per
        // character that the timing tests count on.
        EXPECT_TRUE(port->Configure({baud, 7, 'e', 1}));
    }
    return port;
}

void Send(platform::SerialPort& port, const std::string& bytes) {
    ASSERT_EQ(port.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
}

// What the port receives until it has `count` bytes, or for at most 5 s of
// the real clock (the link serves on its own thread).
std::string ReadAtLeast(platform::SerialPort& port, size_t count) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Loops until count bytes have arrived or the real-time deadline passes. A read of zero sleeps
    // a millisecond instead of spinning, and a read error is reported and ends the loop.
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        uint8_t buffer[64];
        const int n = port.Read(buffer, sizeof buffer);
        EXPECT_GE(n, 0) << port.LastErrorText();
        if (n < 0) break;
        got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

// Everything that arrives within `ms` of virtual time.
std::string Collect(platform::SerialPort& port, uint32_t ms) {
    std::string got;
    // Each step reads first and then advances the clock, so bytes due during the final millisecond
    // are not collected.
    for (uint32_t i = 0; i < ms; ++i) {
        uint8_t buffer[256];
        int n = port.Read(buffer, sizeof buffer);
        if (n > 0) got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        TheVirtualClock()->AdvanceMs(1);
    }
    return got;
}

TEST(VirtualDriveOnLine, AnswersAfterTheRequestWithTenBitsPerCharacter) {
    platform::MemorySerialLine line;
    sim::VirtualDrive drive(StockTable(), 0, 9600);
    drive.AttachTo(line);
    auto port = OpenAt(line, 9600);
    const uint64_t t0 = TheVirtualClock()->NowUs();
    Send(*port, ReadRequest(0, "20091"));  // 8 characters

    // At 9600 baud a ten-bit character takes about 1042 µs (10/9600 s), so the eight-character
    // request ends 8 × 1042 µs after t0.
    const uint64_t request_end = t0 + 8 * 1042;
    // The 14-character reply starts after the default reply delay, and its last character
    // completes 14 × 1042 µs later.
    const uint64_t reply_end = request_end + sim::kDefaultReplyDelayUs + 14 * 1042;
    TheVirtualClock()->AdvanceToUs(reply_end - 1);
    // One microsecond earlier the last character is still in flight, so only 13 of the 14 are
    // waiting.
    EXPECT_EQ(port->BytesWaiting(), 13);
    TheVirtualClock()->AdvanceToUs(reply_end);
    EXPECT_EQ(port->BytesWaiting(), 14);
    EXPECT_EQ(HexBytes(Collect(*port, 1)), "40 02 32 30 30 39 31 3D 31 33 38 38 03 06");

    sim::DriveCapture capture = drive.Capture();
    // The capture holds the 8 request bytes and the 14 reply bytes, each timed when the character
    // finished. That puts the first reply byte, index 8, one character time after the delay.
    ASSERT_EQ(capture.Bytes().size(), 22u);
    EXPECT_EQ(capture.Bytes()[7].time_us, request_end);
    EXPECT_FALSE(capture.Bytes()[8].to_drive);
    EXPECT_EQ(capture.Bytes()[8].time_us, request_end + sim::kDefaultReplyDelayUs + 1042);
    EXPECT_EQ(capture.Bytes()[21].time_us, reply_end);
    EXPECT_EQ(capture.ToDrive(), ReadRequest(0, "20091"));
}

TEST(VirtualDriveOnLine, AScheduledValueIsAnsweredFromItsTimeOn) {
    platform::MemorySerialLine line;
    sim::VirtualDrive drive(StockTable(), 0, 9600);
    drive.AttachTo(line);
    auto port = OpenAt(line, 9600);
    const uint64_t at = TheVirtualClock()->NowUs() + 700000;
    // Reads of 91 answer 4711 from time at onwards, and 5000 before it.
    drive.Table().ScheduleValue(91, 4711, at);
    Send(*port, ReadRequest(0, "20091"));
    // Values go as hexadecimal digits: 5000 is 1388, 4711 is 1267.
    EXPECT_NE(Collect(*port, 40).find("20091=1388"), std::string::npos);
    // No event processing on the host's side: only the clock moves.
    TheVirtualClock()->AdvanceToUs(at);
    Send(*port, ReadRequest(0, "20091"));
    EXPECT_NE(Collect(*port, 40).find("20091=1267"), std::string::npos);
    EXPECT_EQ(drive.Table().Find(91)->value, 4711u);
}

TEST(VirtualDriveOnLine, DriveAtAnotherRateHearsOnlyGarbage) {
    platform::MemorySerialLine line;
    sim::VirtualDrive drive(StockTable(), 0, 19200);
    drive.AttachTo(line);
    auto port = OpenAt(line, 9600);
    Send(*port, ReadRequest(0, "00082"));
    // At 19200 the drive hears each of the eight characters sent at 9600 as garbled, counts them
    // and answers nothing.
    EXPECT_EQ(Collect(*port, 100), "");
    EXPECT_EQ(drive.Capture().GarbledCount(), 8u);
    EXPECT_EQ(drive.Capture().ToDrive(), "");

    // Reopened at the drive's rate, the same request is answered.
    port.reset();
    port = OpenAt(line, 19200);
    Send(*port, ReadRequest(0, "00082"));
    // Address 0 is answered with '@' (40), and the value read from 00082 is the drive's address,
    // 0.
    EXPECT_EQ(HexBytes(Collect(*port, 100)), "40 02 30 30 30 38 32 3D 30 03 34");
}

// 81 := 4, then 4 := 111: both acknowledged at 9600, later telegrams only at
// 19200. Without parameter 81 the command changes nothing.
TEST(VirtualDriveOnLine, TakesTheRateCodeOfParameter81OnCommand111) {
    // In the first pass, parameter 81 holds rate code 4, and command 111 (006F) on parameter 4
    // moves the drive to 19200 once acknowledged. In the second pass there is no 81, and the same
    // command leaves the drive at 9600.
    for (bool withCode : {true, false}) {
        platform::MemorySerialLine line;
        sim::DriveTable table = StockTable();
        table.PutFullRange(4, "CMD", "USIGN16", 0);
        if (withCode) table.PutFullRange(81, "SBAUD", "USIGN8", 0);
        sim::VirtualDrive drive(std::move(table), 0, 9600);
        drive.AttachTo(line);
        auto port = OpenAt(line, 9600);
        if (withCode) {
            Send(*port, WriteRequest(0, "20081=04"));
            EXPECT_NE(Collect(*port, 100), "");
        }
        Send(*port, WriteRequest(0, "20004=006F"));
        EXPECT_NE(Collect(*port, 100), "") << withCode;
        EXPECT_EQ(drive.Baud(), withCode ? 19200 : 9600);
        Send(*port, ReadRequest(0, "00082"));
        // After the switch a 9600 request goes unanswered and only a port reopened at 19200 is
        // answered; without the switch it is the other way round.
        EXPECT_EQ(Collect(*port, 100) != "", !withCode);
        port.reset();
        port = OpenAt(line, 19200);
        Send(*port, ReadRequest(0, "00082"));
        EXPECT_EQ(Collect(*port, 100) != "", withCode);
    }
}

TEST(VirtualDriveOnLine, OnlyTheAddressedDriveOfSeveralAnswers) {
    platform::MemorySerialLine line;
    sim::VirtualDrive d3(StockTable(), 3), d17(StockTable(), 17);
    d3.AttachTo(line);
    d17.AttachTo(line);
    auto port = OpenAt(line, 9600);
    std::string answered;
    // Each scan request ends in EOT. Only the first character of an answer, the address character,
    // is kept, so the result lists which addresses replied.
    for (int address = 1; address <= 30; ++address) {
        Send(*port, ReadRequest(address, "00091") + kEot);
        std::string reply = Collect(*port, 50);
        if (!reply.empty()) answered += reply.substr(0, 1);
    }
    EXPECT_EQ(answered, "CQ");  // 0x43 and 0x51: addresses 3 and 17
}

TEST(VirtualDriveOnLine, TwoDrivesAnsweringAtOnceCollide) {
    platform::MemorySerialLine line;
    sim::VirtualDrive a(StockTable(), 3), b(StockTable(), 17);
    a.AttachTo(line);
    b.AttachTo(line);
    auto port = OpenAt(line, 9600);
    Send(*port, ReadRequest(0, "00091"));  // address 0 reaches both
    // Both drives reply to address 0 at the same time, so the host receives only garbled
    // characters, 28 of them.
    EXPECT_EQ(Collect(*port, 100), std::string(28, static_cast<char>(platform::kGarbledCharacter)));
}

TEST(VirtualDriveOnLine, ParityErrorInAWriteIsRefusedAsBadTelegram) {
    platform::MemorySerialLine line;
    sim::VirtualDrive drive(StockTable(), 5);
    drive.AttachTo(line);
    auto port = OpenAt(line, 9600);
    std::string write = WriteRequest(5, "20123=1F4");
    Send(*port, write.substr(0, 4));
    // The parity fault is injected between the two halves of the write, after its first four
    // characters reached the drive cleanly.
    line.InjectFaultsToDevices(platform::kLineParityError, 1);
    Send(*port, write.substr(4));
    EXPECT_EQ(HexBytes(Collect(*port, 100)), "45 15");
    // The finished telegram is refused with a NAK and the checksum status, and 123 keeps its 0.
    EXPECT_EQ(drive.WriteError(), sim::kStatusTelegramChecksum);
    EXPECT_EQ(drive.Table().Find(123)->value, 0u);
}

TEST(VirtualDriveOnLine, DetachedDriveIsSilent) {
    platform::MemorySerialLine line;
    sim::VirtualDrive drive(StockTable(), 0);
    drive.AttachTo(line);
    // After Detach the drive neither answers nor captures anything sent on the line.
    drive.Detach();
    auto port = OpenAt(line, 9600);
    Send(*port, ReadRequest(0, "00082"));
    EXPECT_EQ(Collect(*port, 100), "");
    EXPECT_TRUE(drive.Capture().Bytes().empty());
}

// Over a pseudo-terminal on the real clock: the few tests that may wait.
TEST(VirtualDriveOnPty, AnswersAPortOpenedOnTheSlave) {
    platform::PtyPair pair;
    std::string error;
    ASSERT_TRUE(pair.Open(&error)) << error;
    sim::VirtualDrive drive(StockTable(), 5);
    sim::PtyDriveLink link(pair);
    // Once started, the link serves the drive on its own thread at the real clock. It is stopped
    // before the bytes and the capture are checked.
    link.Add(&drive);
    link.Start();

    auto port = platform::OpenSerialPort(pair.SlavePath(), &error);
    ASSERT_NE(port, nullptr) << error;
    ASSERT_TRUE(port->Configure({9600, 7, 'E', 1})) << port->LastErrorText();
    Send(*port, WriteRequest(5, "20123=1F4") + ReadRequest(5, "20123"));

    // The write's ACK comes first, then the read's frame showing the value just written. The
    // drive's capture of what it sent must equal exactly these bytes.
    const std::string expected = std::string{'E', kAck, 'E', kStx} + "20123=1F4" + kEtx + '\x4F';
    const std::string got = ReadAtLeast(*port, expected.size());
    link.Stop();
    EXPECT_EQ(HexBytes(got), HexBytes(expected));
    EXPECT_EQ(drive.Capture().FromDrive(), expected);
}

// The run command's line: the drive with the boot loader and another drive
// behind one terminal; both answer their telegrams.
TEST(VirtualDriveOnPty, BootLinkCarriesTheOtherDrivesOfTheLine) {
    platform::PtyPair pair;
    std::string error;
    ASSERT_TRUE(pair.Open(&error)) << error;
    sim::VirtualDrive firmware(StockTable(), 5);
    sim::VirtualDrive other(StockTable(), 6);
    // The boot drive wraps the firmware drive at address 5, and AddDrive puts the drive at address
    // 6 on the same terminal.
    sim::BootDrive boot(sim::BootDriveSetup{}, firmware);
    sim::PtyBootLink link(pair, boot);
    link.AddDrive(&other);
    link.Start();

    auto port = platform::OpenSerialPort(pair.SlavePath(), &error);
    ASSERT_NE(port, nullptr) << error;
    ASSERT_TRUE(port->Configure({9600, 7, 'E', 1})) << port->LastErrorText();
    Send(*port, WriteRequest(6, "20123=1F4") + WriteRequest(5, "20123=1F5"));

    // Answers come in request order: 'F' for address 6 and then 'E' for address 5, each followed
    // by an ACK.
    const std::string expected = std::string{'F', kAck, 'E', kAck};
    const std::string got = ReadAtLeast(*port, expected.size());
    link.Stop();
    EXPECT_EQ(HexBytes(got), HexBytes(expected));
    EXPECT_EQ(other.Table().Find(123)->value, 0x1F4u);
    EXPECT_EQ(firmware.Table().Find(123)->value, 0x1F5u);
}

// The run command's line: answers come no sooner than a real line at the
// port's rate carries the request and the answer, ten bits a character. (A
// lower bound only: a loaded machine may make them later, never sooner.)
TEST(PtyBootLinkTest, PacedLineTakesTheCharacterTimesOfThePortsRate) {
    // The run command's drives run on the real clock.
    platform::InstallClock(nullptr);
    struct Case {
        int32_t baud;
    };
    for (const Case c : {Case{9600}, Case{57600}}) {
        platform::PtyPair pair;
        std::string error;
        ASSERT_TRUE(pair.Open(&error)) << error;
        sim::VirtualDrive firmware(StockTable(), 5);
        sim::VirtualDrive other(StockTable(), 6);
        sim::BootDrive boot(sim::BootDriveSetup{}, firmware);
        sim::PtyBootLink link(pair, boot);
        link.AddDrive(&other);
        // The paced link delays characters by the time the port's rate needs, which the lower
        // bound below checks.
        link.PaceAtLineRate();
        link.Start();

        auto port = platform::OpenSerialPort(pair.SlavePath(), &error);
        ASSERT_NE(port, nullptr) << error;
        ASSERT_TRUE(port->Configure({c.baud, 7, 'E', 1})) << port->LastErrorText();
        const std::string request = WriteRequest(6, "20123=1F4") + WriteRequest(5, "20123=1F5");
        const auto start = std::chrono::steady_clock::now();
        Send(*port, request);
        const std::string expected = std::string{'F', kAck, 'E', kAck};
        const std::string got = ReadAtLeast(*port, expected.size());
        const auto took = std::chrono::steady_clock::now() - start;
        link.Stop();
        EXPECT_EQ(HexBytes(got), HexBytes(expected)) << c.baud;
        // The last answer follows the whole request and its own two characters.
        const int64_t lineUs = static_cast<int64_t>((request.size() + 2) * sim::CharacterTimeUs(c.baud));
        EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(took).count(), lineUs) << c.baud;
    }
}

}  // namespace virtual_drive_test
}  // namespace
