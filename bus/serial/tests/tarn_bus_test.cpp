// The serial bus's slots against the virtual drive: exact bytes on the wire,
// the checks before any telegram, error categories, blocks, sample blocks,
// descriptions, value texts and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bus/base/device_parameters.h"
#include "bus/base/new_bus.h"
#include "bus/serial/tarn_bus.h"
#include "bus/serial/tarn_telegram.h"
#include "bus/serial/tests/serial_fixture.h"
#include "platform/base/format.h"
#include "platform/system/clock.h"

namespace bustest {
namespace {

// Address of the drive that SetUp attaches and registers.
constexpr int kAddress = 5;

class TarnBusTest : public SerialLineTest {
protected:
    // The drive is attached before the bus opens port 1 at 9600. The device is then registered at
    // kAddress with kTypeNumber and 5.0f.
    void SetUp() override {
        drive_ = &AddDrive(kAddress);
        bus_ = std::make_unique<TarnBus>(1, 9600);
        ASSERT_TRUE(bus_->IsOpen());
        bus_->AddDevice(kAddress, kTypeNumber, 5.0f);
    }
    // Destroying the bus closes its port before the base fixture's own teardown runs.
    void TearDown() override { bus_.reset(); }

    // Lets the last bytes reach the drive.
    void Settle() {
        // Ten virtual milliseconds let the transmitted bytes finish, and Service hands them to the
        // drive.
        platform::TheVirtualClock()->AdvanceMs(10);
        line_.Service();
    }
    std::string Heard() {
        Settle();
        // Returns everything captured towards the drive since it was attached or since its capture
        // was last cleared.
        return drive_->Capture().ToDrive();
    }

    sim::VirtualDrive* drive_ = nullptr;
    std::unique_ptr<TarnBus> bus_;
};

TEST_F(TarnBusTest, ExactBytesOfAWriteAndARead) {
    ASSERT_TRUE(bus_->WriteParameterValue(kWritableParameter, 500, kAddress));
    // Exact bytes of the write, with the drive's two-byte answer checked next, followed by the
    // stored value and no error.
    EXPECT_EQ(Hex(Heard()), "04 45 02 32 30 31 32 33 3D 31 46 34 03 4F 04");
    EXPECT_EQ(Hex(drive_->Capture().FromDrive()), "45 06");
    EXPECT_EQ(drive_->Table().Find(kWritableParameter)->value, 500u);
    EXPECT_EQ(bus_->GetLastError(), 0);

    // The check character of this reply equals ACK and is still a check
    // character.
    drives_.clear();
    // Clearing drives_ removes the drive at kAddress; a drive at address 0 answers the read
    // instead.
    sim::VirtualDrive& atZero = AddDrive(0);
    bus_->AddDevice(0, kTypeNumber, 5.0f);
    int32_t value = 0;
    ASSERT_TRUE(bus_->ReadParameterValue(kValueParameter, value, 0));
    EXPECT_EQ(value, 5000);
    Settle();
    EXPECT_EQ(Hex(atZero.Capture().ToDrive()), "04 40 32 30 30 39 31 05 04");
    EXPECT_EQ(Hex(atZero.Capture().FromDrive()), "40 02 32 30 30 39 31 3D 31 33 38 38 03 06");
}

TEST_F(TarnBusTest, NegativeValuesTravelAs32BitHex) {
    // -1 is stored as 0xFFFFFFFF and read back as -1, so values travel as 32-bit two's complement.
    ASSERT_TRUE(bus_->WriteParameterValue(kWritableParameter, -1, kAddress));
    EXPECT_EQ(drive_->Table().Find(kWritableParameter)->value, 0xFFFFFFFFu);
    int32_t value = 0;
    ASSERT_TRUE(bus_->ReadParameterValue(kWritableParameter, value, kAddress));
    EXPECT_EQ(value, -1);
}

TEST_F(TarnBusTest, SlotsRefuseBeforeAnyTelegram) {
    const struct {
        const char* name;
        int number;
        int address;
        int error;
    } cases[] = {
        {"no record", 91, 4, 27},
        {"broadcast address", 91, 31, 27},
        {"beyond the table", 91, 40, 27},
        {"negative address", 91, -1, 27},
        {"number above 999", 1000, kAddress, 14},
        {"negative number", -1, kAddress, 14},
    };
    // Addresses 4, 31, 40 and -1 give 27, and numbers 1000 and -1 give 14. Every slot is tried for
    // each case and the code is checked again afterwards, so each slot sets the same error. The
    // empty Heard at the end shows that no byte was sent.
    for (const auto& c : cases) {
        int32_t value = 0;
        dstring text;
        uint16_t count = 1;
        uint8_t bytes[8];
        EXPECT_FALSE(bus_->ReadParameterValue(c.number, value, c.address)) << c.name;
        EXPECT_EQ(bus_->GetLastError(), c.error) << c.name;
        EXPECT_FALSE(bus_->WriteParameterValue(c.number, 1, c.address)) << c.name;
        EXPECT_FALSE(bus_->ReadParameterText(c.number, text, c.address)) << c.name;
        EXPECT_FALSE(bus_->WriteParameterText(c.number, "x", c.address)) << c.name;
        EXPECT_FALSE(bus_->ReadBlock(c.number, bytes, 0, count, 1, c.address)) << c.name;
        EXPECT_FALSE(bus_->WriteBlock(c.number, bytes, 0, 1, 1, c.address)) << c.name;
        EXPECT_EQ(bus_->ReadValueText(c.number, 0, text, c.address), nullptr) << c.name;
        EXPECT_EQ(bus_->GetLastError(), c.error) << c.name;
    }
    // A closed bus refuses everything with 26.
    TarnBus closed(2, 9600);
    // Port 2 cannot be opened on this line. Null devices given to ConnectDevice and CheckDevice
    // are refused with the same 26.
    EXPECT_FALSE(closed.IsOpen());
    int32_t value = 0;
    EXPECT_FALSE(closed.ReadParameterValue(91, value, kAddress));
    EXPECT_EQ(closed.GetLastError(), 26);
    EXPECT_FALSE(closed.ConnectDevice(nullptr));
    EXPECT_FALSE(closed.CheckDevice(nullptr));
    EXPECT_EQ(closed.GetLastError(), 26);
    EXPECT_EQ(Heard(), "");
}

TEST_F(TarnBusTest, OpeningCountsOneRequestAndAFailedOpenKeeps14) {
    EXPECT_STREQ(bus_->GetName().Text(), "RS232");
    EXPECT_EQ(bus_->GetBusType(), kSerialBusType);
    EXPECT_STREQ(bus_->GetSettingsText().Text(), "9600 Baud");
    // A successful open sets three telegram tries and counts one succeeded request.
    EXPECT_EQ(TelegramTryCount, 3);
    EXPECT_EQ(BusRequestCounters.succeeded, 1u);
    bus_.reset();
    EXPECT_FALSE(line_.HostPortOpen());

    // The failed open keeps error 14 and counts once in category 6. The settings text still shows
    // the requested 19200 baud.
    TarnBus failed(2, 19200);
    EXPECT_FALSE(failed.IsOpen());
    EXPECT_EQ(failed.GetLastError(), 14);
    EXPECT_EQ(failed.GetCategoryCount(6), 1u);
    EXPECT_STREQ(failed.GetSettingsText().Text(), "19200 Baud");
    EXPECT_EQ(BusRequestCounters.failed, 1u);
}

TEST_F(TarnBusTest, ErrorsAreCountedByCategory) {
    // Indexed by error code 0 to 30, each entry is the category that code must count in, with -1
    // meaning none. For example, code 4 counts in category 15 and code 24 in category 4, while 0
    // and 26 to 30 count nowhere.
    const int categories[31] = {-1, 5,  5, 5,  15, 7, 7,  5, 6, 5, 5,  5,  5,  6,  6, 5,
                                8,  10, 9, 11, 13, 5, 12, 6, 4, 5, -1, -1, -1, -1, -1};
    for (int code = 0; code <= 30; ++code) {
        // Statistics are cleared for each code, so exactly one category, or none, may show a count
        // of 1.
        bus_->ClearStatistics();
        bus_->SetError(code);
        EXPECT_EQ(bus_->GetLastError(), code);
        for (int category = 0; category < kErrorCategoryCount; ++category) {
            EXPECT_EQ(bus_->GetCategoryCount(category), category == categories[code] ? 1u : 0u)
                << "code " << code << " category " << category;
        }
    }
}

TEST_F(TarnBusTest, WriteBlockSendsAHundredHexCharactersATime) {
    // Thirty elements of two bytes each make 120 hex characters. They go out as 25 elements (100
    // characters) and then 5 (20 characters).
    std::vector<uint16_t> elements(30);
    std::string first;
    std::string second;
    for (uint16_t i = 0; i < 30; ++i) {
        elements[i] = static_cast<uint16_t>(0xA000 + i);
        (i < 25 ? first : second) += platform::Format("%04X", unsigned{elements[i]});
    }
    ASSERT_TRUE(bus_->WriteBlock(kArrayParameter, elements.data(), 0, 30, 2, kAddress));
    EXPECT_EQ(first.size(), 100u);
    EXPECT_EQ(second.size(), 20u);
    // Each telegram is sent between two EOT bytes. The second telegram's header carries start 0025
    // and count 05, following the first's 0000 and 25.
    EXPECT_EQ(Hex(Heard()),
              Hex("\x04" + Frame('E', "702000000025=" + first) + "\x04" + "\x04" +
                  Frame('E', "702000002505=" + second) + "\x04"));
    EXPECT_EQ(drive_->Table().Find(kArrayParameter)->elements[29], 0xA01Du);

    drive_->ClearCapture();
    // A count of zero succeeds and sends nothing.
    EXPECT_TRUE(bus_->WriteBlock(kArrayParameter, elements.data(), 0, 0, 2, kAddress));
    EXPECT_EQ(Heard(), "");
}

TEST_F(TarnBusTest, ReadBlockFollowsTheDevicesCounts) {
    // The drive answers at most 7 elements per telegram. Reading 20 from element 3 takes requests
    // at 3 for 20, at 10 for 13 and at 17 for 6, which gives 7 + 7 + 6 = 20.
    drive_->SetBlockLimit(7);
    std::vector<uint16_t> elements(20, 0xEEEE);
    uint16_t count = 20;
    ASSERT_TRUE(bus_->ReadBlock(kArrayParameter, elements.data(), 3, count, 2, kAddress));
    EXPECT_EQ(count, 20);
    // The drive's elements hold three times their index, so element 3 + i reads as 3 * (3 + i).
    for (uint16_t i = 0; i < 20; ++i) EXPECT_EQ(elements[i], 3 * (3 + i)) << i;
    const std::string heard = Heard();
    EXPECT_NE(heard.find("E702000000320\x05"), std::string::npos);
    EXPECT_NE(heard.find("E702000001013\x05"), std::string::npos);
    EXPECT_NE(heard.find("E702000001706\x05"), std::string::npos);

    // Past the end of the array the device delivers nothing more.
    count = 10;
    // Asking for 10 from element 35 returns 5, the last being element 39 with 3 * 39.
    ASSERT_TRUE(bus_->ReadBlock(kArrayParameter, elements.data(), 35, count, 2, kAddress));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(elements[4], 3 * 39);

    // A NAK ends the read successfully with what was read.
    count = 4;
    // A read of a non-array parameter is refused by the drive. It still ends as a success with
    // count 0.
    ASSERT_TRUE(bus_->ReadBlock(kValueParameter, elements.data(), 0, count, 2, kAddress));
    EXPECT_EQ(count, 0);
}

TEST_F(TarnBusTest, ReadBlockStoresNoMoreThanWasAskedFor) {
    const struct {
        const char* name;
        std::string reply;
        bool ok;
        int error;
        uint16_t count;
    } cases[] = {
        {"more elements than asked", Frame('E', "702000000005=0001000200030004FFFF"), true, 0, 2},
        {"fewer elements than counted", Frame('E', "702000000002=0001"), false, 13, 0},
        {"count not decimal", Frame('E', "7020000000x2=00010002"), false, 23, 0},
        {"other element echoed", Frame('E', "702000000102=00010002"), false, 23, 0},
    };
    for (const auto& c : cases) {
        // Each case injects one raw reply for the next request and asks for 2 elements.
        drive_->AddFault(sim::DriveFault::RawReply(std::vector<uint8_t>(c.reply.begin(), c.reply.end())));
        uint16_t elements[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
        uint16_t count = 2;
        EXPECT_EQ(bus_->ReadBlock(kArrayParameter, elements, 0, count, 2, kAddress), c.ok) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        if (!c.ok) {
            EXPECT_EQ(bus_->GetLastError(), c.error) << c.name;
        }
        // In every case, including the failed ones, elements 2 and 3 must keep 0xEEEE, so nothing
        // is stored past the requested count.
        EXPECT_EQ(elements[2], 0xEEEE) << c.name;
        EXPECT_EQ(elements[3], 0xEEEE) << c.name;
    }
}

TEST_F(TarnBusTest, BlockArgumentsAreCheckedBeforeAnyTelegram) {
    uint8_t bytes[16] = {};
    const struct {
        int first;
        int width;
    } cases[] = {{0, 0}, {0, 3}, {0, 8}, {0, -2}, {-1, 2}};
    for (const auto& c : cases) {
        uint16_t count = 2;
        EXPECT_FALSE(bus_->ReadBlock(kArrayParameter, bytes, c.first, count, c.width, kAddress)) << c.width;
        EXPECT_EQ(bus_->GetLastError(), 14) << c.width;
        EXPECT_FALSE(bus_->WriteBlock(kArrayParameter, bytes, c.first, 2, c.width, kAddress)) << c.width;
        EXPECT_EQ(bus_->GetLastError(), 14) << c.width;
    }
    EXPECT_EQ(Heard(), "");
}

TEST_F(TarnBusTest, SampleBlocksEndAtTheMark) {
    drive_->SetSamples({0x0A, 0x0B});
    uint8_t bytes[64] = {};
    uint16_t count = sizeof bytes;
    bool last = false;
    // Two samples come back in a block ending with '!'. The count is 2, last is true, and bytes[2]
    // is left untouched.
    ASSERT_TRUE(bus_->ReadSampleBlock(bytes, count, last, kAddress));
    EXPECT_EQ(Hex(drive_->Capture().FromDrive()), Hex(Frame('E', "60002=0A0B!")));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(last);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    EXPECT_EQ(bytes[2], 0);

    std::vector<uint8_t> samples(61);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i);
    drive_->SetSamples(samples);
    count = sizeof bytes;
    // Sixty-one samples yield a first block of 60 with last false.
    ASSERT_TRUE(bus_->ReadSampleBlock(bytes, count, last, kAddress));
    EXPECT_EQ(count, 60);
    EXPECT_FALSE(last);
    EXPECT_EQ(bytes[59], 59);
    // A block the destination cannot hold is refused whole.
    count = 0;
    // A count of 0 cannot hold the next block. The read fails with 11 and the count stays 0.
    EXPECT_FALSE(bus_->ReadSampleBlock(bytes, count, last, kAddress));
    EXPECT_EQ(bus_->GetLastError(), 11);
    EXPECT_EQ(count, 0);
}

TEST_F(TarnBusTest, DescriptionComesFromTheAttributeRecord) {
    sim::DriveParameter* p = drive_->Table().Find(kEnumParameter);
    p->name = "MODEXY";
    p->unit_index = 3;
    p->kind = '1';
    p->read_level = 2;
    p->write_level = 3;
    p->keypad_group = 5;
    p->sc_group = 10;
    p->default_value = 1;
    ParameterEntry entry;
    bool notPresent = true;
    // Three telegrams are expected. The description is read, the index 3 is written, and a text
    // request follows.
    ASSERT_TRUE(bus_->ReadParameterInfo(kEnumParameter, entry, notPresent, kAddress));
    EXPECT_FALSE(notPresent);
    EXPECT_EQ(entry.number, kEnumParameter);
    // A six-character name is cut to five, and unit index 3 gives "rpm".
    EXPECT_STREQ(entry.name, "MODEX");
    EXPECT_STREQ(entry.unit, "rpm");
    EXPECT_EQ(entry.kind, '1');
    EXPECT_EQ(entry.type, '2');
    EXPECT_EQ(entry.minimum, 0);
    EXPECT_EQ(entry.maximum, 1);
    EXPECT_EQ(entry.defaultValue, 1);
    // 0x32 puts the write level 3 in the high nibble and the read level 2 in the low nibble.
    EXPECT_EQ(entry.access, 0x32);
    EXPECT_EQ(entry.flags, sim::kFlagValueTexts);
    EXPECT_EQ(entry.KPGroup, 5);
    EXPECT_EQ(entry.SCGroup, 10);
    const std::string heard = Heard();
    EXPECT_NE(heard.find("E30017\x05"), std::string::npos);
    EXPECT_NE(heard.find("E\x02"
                         "20108=3\x03"),
              std::string::npos);
    EXPECT_NE(heard.find("E61107\x05"), std::string::npos);

    p->unit_index = 4;  // the unit text "-"
    ASSERT_TRUE(bus_->ReadParameterInfo(kEnumParameter, entry, notPresent, kAddress));
    // Unit index 4 has the text "-", which is expected as an empty unit.
    EXPECT_STREQ(entry.unit, "");

    // The drive lacks parameter 999. The read fails with 22 and notPresent set.
    EXPECT_FALSE(bus_->ReadParameterInfo(999, entry, notPresent, kAddress));
    EXPECT_TRUE(notPresent);
    EXPECT_EQ(bus_->GetLastError(), 22);

    const std::string shortRecord = Frame('E', "30017=MODE  031200000000");
    drive_->AddFault(sim::DriveFault::RawReply(std::vector<uint8_t>(shortRecord.begin(), shortRecord.end())));
    // A record reply shorter than a full one fails, but notPresent stays false.
    EXPECT_FALSE(bus_->ReadParameterInfo(kEnumParameter, entry, notPresent, kAddress));
    EXPECT_FALSE(notPresent);
}

TEST_F(TarnBusTest, ValueTexts) {
    dstring text("old");
    // The text for index 1 is returned and also written into text, replacing "old".
    EXPECT_STREQ(bus_->ReadValueText(kEnumParameter, 1, text, kAddress), "EIN");
    EXPECT_STREQ(text.Text(), "EIN");
    // No text for the index: the device says no, and the text stays empty.
    EXPECT_STREQ(bus_->ReadValueText(kEnumParameter, 7, text, kAddress), "");
    EXPECT_EQ(bus_->GetLastError(), 0);

    // A device of unknown family has no texts; the index stands for itself.
    bus_->AddDevice(kAddress, 7000, 1.0f);
    drive_->ClearCapture();
    EXPECT_STREQ(bus_->ReadValueText(kEnumParameter, 1, text, kAddress), "1");
    const std::string heard = Heard();
    EXPECT_NE(heard.find("20108=1"), std::string::npos);
    EXPECT_EQ(heard.find("61017"), std::string::npos);
}

TEST_F(TarnBusTest, TextsCannotBreakTheFraming) {
    // Each framing control character in a text is refused with 19 before anything is sent.
    for (char framing : {'\x02', '\x03', '\x04', '\x05', '\x06', '\x15'}) {
        const std::string text = std::string("ab") + framing + "cd";
        EXPECT_FALSE(bus_->WriteParameterText(kTextParameter, text.c_str(), kAddress)) << int{framing};
        EXPECT_EQ(bus_->GetLastError(), 19);
    }
    // Seven data bits: a character above them would arrive as another one.
    for (const char* eightBit : {"1\x88.50", "Sp\xE4ter", "\xFF"}) {
        EXPECT_FALSE(bus_->WriteParameterText(kTextParameter, eightBit, kAddress)) << eightBit;
        EXPECT_EQ(bus_->GetLastError(), 19);
    }
    EXPECT_EQ(Heard(), "");

    // Positioning programs carry escape and carriage return.
    ASSERT_TRUE(bus_->WriteParameterText(kTextParameter, "G1\x1bX\r", kAddress));
    EXPECT_EQ(drive_->Table().Find(kTextParameter)->text, "G1\x1bX\r");
    dstring text;
    ASSERT_TRUE(bus_->ReadParameterText(kTextParameter, text, kAddress));
    EXPECT_STREQ(text.Text(), "G1\x1bX\r");

    const std::string longText(200, 'x');
    // A 200-character text is accepted and stored as its first 128 characters.
    ASSERT_TRUE(bus_->WriteParameterText(kTextParameter, longText.c_str(), kAddress));
    EXPECT_EQ(drive_->Table().Find(kTextParameter)->text, std::string(128, 'x'));
}

TEST_F(TarnBusTest, TheDownloadHandshakeIsRepeatedUntilItGetsThrough) {
    // Two NAKs on the handshake write are followed by success. With endless NAKs the write fails
    // with 22.
    drive_->AddFault(sim::DriveFault::Nak(0x0001).For("20080").Times(2));
    EXPECT_TRUE(bus_->WriteParameterValue(kDownloadHandshakeParameter, 1, kAddress));
    drive_->ClearCapture();
    drive_->AddFault(sim::DriveFault::Nak(0x0001).For("20080").Times(sim::kForever));
    EXPECT_FALSE(bus_->WriteParameterValue(kDownloadHandshakeParameter, 1, kAddress));
    EXPECT_EQ(bus_->GetLastError(), 22);
    const std::string heard = Heard();
    int writes = 0;
    // Counts every handshake write heard after the capture was cleared. Eleven are expected, the
    // first write and ten repeats.
    for (size_t at = heard.find("20080=1"); at != std::string::npos; at = heard.find("20080=1", at + 1)) ++writes;
    EXPECT_EQ(writes, 11);
}

TEST_F(TarnBusTest, DeviceStateIsReadFromParameter403) {
    drive_->Table().Find(kStateParameter)->value = 0x3ABC;
    // The expected state 3 equals 0x3ABC shifted right by twelve bits.
    EXPECT_EQ(bus_->ReadDeviceState(kAddress), 3);
    EXPECT_NE(Heard().find("E20403\x05"), std::string::npos);
}

}  // namespace
}  // namespace bustest

namespace bustest {
namespace {

// What a device answered is counted per address, only for exchanges it
// answered; a port that failed (the far end gone) is no connection to the
// device, a silent device no acknowledgement; a read the device refuses
// (a NAK: it lacks the parameter, or will not give it) was answered.
TEST_F(TarnBusTest, AnswersAreCountedPerDeviceAndFailuresTellTheirKind) {
    int32_t value = 0;
    ASSERT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
    ASSERT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
    // Two answered reads count 2 at kAddress. Any other address, including -1, counts 0.
    EXPECT_EQ(bus_->AnswerCount(kAddress), 2u);
    EXPECT_EQ(bus_->AnswerCount(kAddress + 1), 0u);
    EXPECT_EQ(bus_->AnswerCount(-1), 0u);

    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
        int code;
        DeviceFaultKind kind;
    };
    const Case cases[] = {
        {"the device is silent",
         [&] { drive_->Detach(); },
         [&] { drive_->AttachTo(line_); },
         5,
         DeviceFaultKind::kNoAnswer},
        {"the port failed",
         [&] { line_.SetDisconnected(true); },
         [&] { line_.SetDisconnected(false); },
         2,
         DeviceFaultKind::kNoAnswer},
        {"a refused read", [] {}, [] {}, 22, DeviceFaultKind::kRefused},
    };
    for (const Case& c : cases) {
        c.make();
        // The refused case reads 999, which the drive lacks. The other cases read a parameter that
        // exists.
        const int number = c.code == 22 ? 999 : kValueParameter;
        EXPECT_FALSE(bus_->ReadParameterValue(number, value, kAddress)) << c.what;
        EXPECT_EQ(bus_->GetLastError(), c.code) << c.what;
        EXPECT_EQ(BusFaultKind(kSerialBusType, bus_->GetLastError()), c.kind) << c.what;
        // The per-address count must stay at 2 after each of the three failures.
        EXPECT_EQ(bus_->AnswerCount(kAddress), 2u) << c.what;
        c.undo();
    }
    // The fault kind depends on both the bus type and the code, so code 5 on CANopen is no answer,
    // and 8 there means absent.
    EXPECT_EQ(BusFaultKind(kSerialBusType, 17), DeviceFaultKind::kAbsent);
    EXPECT_EQ(BusFaultKind(kSerialBusType, 0), DeviceFaultKind::kNone);
    EXPECT_EQ(BusFaultKind(kCanOpenBusType, 5), DeviceFaultKind::kNoAnswer);
    EXPECT_EQ(BusFaultKind(kCanOpenBusType, 8), DeviceFaultKind::kAbsent);
}

// A port whose line failed (the far end gone, as with a pulled adapter) is
// opened again by the next request, whoever makes it: a device plugged in
// again behind the same port answers without a search, at the bus's rate.
TEST_F(TarnBusTest, APortWhoseLineFailedIsOpenedAgainByTheNextRequest) {
    int32_t value = 0;
    line_.SetDisconnected(true);
    // Each request while the line is down fails with kTarnNoConnection.
    EXPECT_FALSE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
    EXPECT_EQ(bus_->GetLastError(), kTarnNoConnection);
    EXPECT_FALSE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
    EXPECT_EQ(bus_->GetLastError(), kTarnNoConnection);
    // After Replug, the next read reopens the port and both reads and writes succeed at the
    // unchanged 9600 baud.
    line_.Replug();
    ASSERT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress)) << bus_->GetLastError();
    EXPECT_EQ(value, 5000);
    ASSERT_TRUE(bus_->WriteParameterValue(kWritableParameter, 7, kAddress));
    EXPECT_EQ(drive_->Table().Find(kWritableParameter)->value, 7u);
    EXPECT_EQ(bus_->GetBaudRate(), 9600u);
}

// A line that came back may have another device behind it (an adapter
// plugged into the next drive, a cable moved to another axis at the same
// address): each registered device is identified again, as the scan does,
// before its first exchange. Another type or version, or another device by
// the owner's check, leaves its address refused without a telegram of the
// request; the same device takes the request as before.
TEST_F(TarnBusTest, ADeviceBehindALineThatCameBackIsIdentifiedBeforeItsFirstExchange) {
    const struct {
        const char* name;
        uint32_t type;
        uint32_t versionSteps;
        IdentityVerdict verdict;
        bool same;
    } cases[] = {
        {"the same device", kTypeNumber, kVersionSteps, IdentityVerdict::kSame, true},
        {"another type", 4012, kVersionSteps, IdentityVerdict::kSame, false},
        {"another firmware version", kTypeNumber, kVersionSteps + 1, IdentityVerdict::kSame, false},
        {"the same type and version, another device", kTypeNumber, kVersionSteps, IdentityVerdict::kOther, false},
        {"a device that cannot be told", kTypeNumber, kVersionSteps, IdentityVerdict::kUnknown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One port at a time: the old bus closes it as it goes.
        bus_.reset();
        drives_.clear();
        drive_ = &AddDrive(kAddress);
        bus_ = std::make_unique<TarnBus>(1, 9600);
        ASSERT_TRUE(bus_->IsOpen());
        bus_->AddDevice(kAddress, kTypeNumber, 5.0f);
        int checks = 0;
        // The check asserts the address, counts its calls and returns the case's verdict.
        bus_->SetIdentityCheck([&](int address) {
            EXPECT_EQ(address, kAddress);
            ++checks;
            return c.verdict;
        });
        int32_t value = 0;
        ASSERT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
        EXPECT_EQ(checks, 0) << "a line that never failed identifies nothing";

        // The line fails, the drive is replaced by one with the case's type and version, and the
        // line is replugged before the write.
        line_.SetDisconnected(true);
        EXPECT_FALSE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
        drives_.clear();
        drive_ = &AddDrive(kAddress);
        drive_->Table().type_number = c.type;
        drive_->Table().version = c.versionSteps;
        line_.Replug();

        const bool wrote = bus_->WriteParameterValue(kWritableParameter, 7, kAddress);
        EXPECT_EQ(wrote, c.same);
        EXPECT_EQ(drive_->Table().Find(kWritableParameter)->value == 7u, c.same);
        const std::string heard = Heard();
        // The type number is asked after every replug, and the write's parameter 20123 is heard
        // only when the device is taken as the same.
        EXPECT_NE(heard.find(kTypeNumberCode), std::string::npos) << Hex(heard);
        EXPECT_EQ(heard.find("20123") != std::string::npos, c.same) << Hex(heard);
        const bool typeAndVersionAgree = c.type == kTypeNumber && c.versionSteps == kVersionSteps;
        // The owner's check is consulted only when type and version both agree.
        EXPECT_EQ(checks, typeAndVersionAgree ? 1 : 0);
        // Another type, another version or a kOther verdict refuses the address. A kUnknown
        // verdict leaves the address untold instead.
        const bool refused = !c.same && c.verdict != IdentityVerdict::kUnknown;
        EXPECT_EQ(bus_->AnyDeviceChangedBehindAddress(), refused);
        if (refused) {
            // Refused for good, with nothing sent, until the devices are found again.
            EXPECT_EQ(bus_->GetLastError(), kTarnNoDeviceRecord);
            drive_->ClearCapture();
            EXPECT_FALSE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
            EXPECT_EQ(bus_->GetLastError(), kTarnNoDeviceRecord);
            EXPECT_EQ(Heard(), "");
            // Registering the address again with the found type and version clears the changed
            // flag, and reads work again.
            bus_->AddDevice(kAddress, static_cast<uint16_t>(c.type), c.versionSteps * kVersionUnit);
            EXPECT_FALSE(bus_->AnyDeviceChangedBehindAddress());
            EXPECT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
        } else if (!c.same) {
            // Not told yet: the next exchange tries again.
            EXPECT_EQ(bus_->GetLastError(), kTarnNoConnection);
            EXPECT_FALSE(bus_->ReadParameterValue(kValueParameter, value, kAddress));
            // The failed read asked again, so the check has now run twice.
            EXPECT_EQ(checks, 2);
        } else {
            // Identified once: what follows is not asked again.
            EXPECT_TRUE(bus_->ReadParameterValue(kValueParameter, value, kAddress)) << bus_->GetLastError();
            EXPECT_EQ(checks, 1);
        }
    }
}

// A port that another program holds is told apart from one that is missing
// or cannot be set up.
TEST_F(TarnBusTest, APortHeldByAnotherProgramIsToldApart) {
    bus_.reset();
    std::string error;
    // With the bus gone, another holder takes port 1 directly on the line.
    std::unique_ptr<platform::SerialPort> other = line_.OpenHostPort(&error);
    ASSERT_NE(other, nullptr) << error;
    const TarnBus held(1, 9600);
    EXPECT_FALSE(held.IsOpen());
    // Held port 1 reports PortInUse, while missing port 7 fails without it. Once the holder is
    // released, port 1 opens.
    EXPECT_TRUE(held.PortInUse());
    const TarnBus missing(7, 9600);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.PortInUse());
    other.reset();
    const TarnBus free(1, 9600);
    EXPECT_TRUE(free.IsOpen());
    EXPECT_FALSE(free.PortInUse());
}

}  // namespace
}  // namespace bustest
