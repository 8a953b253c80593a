/*
 * Builds the world the setup-context tests run in: a simulated drive of type 3012 at address 3
 * attached to an in-memory serial line, a serial bus opened on COM1 through that line, and a
 * device base on the bus whose table is written to a device file. Tests then define each parameter
 * in the table alone or in the table and on the drive, and read back what the drive heard as a
 * string of telegram codes. TearDown undoes SetUp in reverse: the description file, the base
 * before the bus it points to, then the serial port and its opener.
 */
#include "families/setup_contexts/tests/families_fixture.h"

#include <cstring>
#include <filesystem>

#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "bus/serial/striowin.h"
#include "platform/system/serial_port.h"
#include "testsupport/test_env.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/testdriver/gw_test_driver.h"

namespace familiestest {

namespace {

// Names a table type as the drive expects it; any type not listed, unsigned 16-bit included, falls
// back to "USIGN16".
const char* DriveTypeName(char type) {
    switch (type) {
        case kTypeFloat32:
            return "FLOAT32";
        case kTypeString:
            return "STRING";
        case kTypeUsign8:
            return "USIGN8";
        case kTypeInt16:
            return "INT16";
        default:
            return "USIGN16";
    }
}

}  // namespace

// Copies the bytes rather than casting the pointer, so the float is read without breaking aliasing
// rules; 1.0f gives 0x3F800000.
uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void FamiliesTest::SetUp() {
    ParaBaseTest::SetUp();
    sim::DriveTable table;
    table.type_number = 3012;
    drive_ = std::make_unique<sim::VirtualDrive>(table, kAddress);
    drive_->AttachTo(line_);
    // The opener must be set before the bus is made, so that opening port 1 reaches the in-memory
    // line; the assert stops the test if it did not.
    platform::SetSerialPortOpener(line_.Opener("COM1"));
    bus_ = std::make_unique<TarnBus>(1, 9600);
    ASSERT_TRUE(bus_->IsOpen());
    bus_->AddDevice(kAddress, 3012, 1.0f);
    base_ = std::make_unique<ParaBase>(bus_.get(), kAddress);
    base_->TableLoaded = 1;
    // A copy takes the value texts and the description file from the
    // source's files.
    testsupport::WriteFile(testsupport::RuntimePath("LANGUAGE/044/tarn_std.PIT"), "[parameterdescription]\n");
    base_->SetPath(kDescriptionFilePath, "..\\LANGUAGE\\044\\tarn_std.PIT");
    base_->InitFile("..\\userdata\\device.00D");
    ASSERT_EQ(base_->WriteFileBase(), 0) << base_->MessageBuffer;
    // Dropped so that Heard() in a test reports only the requests made after set-up.
    drive_->ClearCapture();
}

void FamiliesTest::TearDown() {
    std::filesystem::remove(testsupport::RuntimePath("LANGUAGE/044/tarn_std.PIT"));
    // The base was made with the bus pointer, so it goes first.
    base_.reset();
    bus_.reset();
    CloseSerio(false);
    platform::SetSerialPortOpener(nullptr);
    ParaBaseTest::TearDown();
}

void FamiliesTest::Both(int number, const char* name, char type, int32_t tableValue, uint32_t driveValue) {
    TableOnly(number, name, type, tableValue);
    sim::DriveParameter* p = drive_->Table().PutFullRange(number, name, DriveTypeName(type), driveValue);
    // A string parameter also needs its text on the drive; it is the decimal form of driveValue, 7
    // giving "7".
    if (type == kTypeString) p->text = std::to_string(driveValue);
}

void FamiliesTest::TableOnly(int number, const char* name, char type, int32_t tableValue) {
    const bool isFloat = type == kTypeFloat32;
    // Float bounds are stored as float bits of ±1e30, in the same bit form as float values; any
    // other type gets the whole int32 range.
    const int32_t minimum = isFloat ? static_cast<int32_t>(FloatBits(-1e30f)) : INT32_MIN;
    const int32_t maximum = isFloat ? static_cast<int32_t>(FloatBits(1e30f)) : INT32_MAX;
    parabasetest::Define(
        *base_,
        {.number = number, .name = name, .type = type, .minimum = minimum, .maximum = maximum, .value = tableValue});
}

std::string FamiliesTest::Heard() const {
    std::string heard;
    // Requests are joined by single spaces: reads of 92 and 468 give "R20092 R20468", and no
    // request gives "".
    for (const std::string& request : drive_->Capture().Requests()) heard += (heard.empty() ? "" : " ") + request;
    return heard;
}

void FamiliesTest::EnableBoxes() {
    // The resource file must be in use before the main frame is made; message boxes need that main
    // window, and each box not scripted by a test is answered OK.
    ASSERT_TRUE(GwRcMgr::use(testsupport::RuntimePath("bin/torvan.cgw").c_str()));
    GwCore* main = new GwApplFrame("MainWindow");
    main->show();
    SetMainWindow(main);
    MessageBoxesEnabled = true;
    gwtest::SetDefaultBoxAnswer(GwRESULT_OK);
}

}  // namespace familiestest
