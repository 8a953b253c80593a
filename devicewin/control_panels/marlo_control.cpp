/*
 * Runs drives of class 3000 through a table of protected parameters with their condition ranges
 * and 14 rows of key sets. Each operation reads or writes drive parameters through ParaExchange
 * and hands every status to ReportError, so a failure ends the step with false or a fallback
 * value. Opening sets Table, looks for the drive and takes it over only when one is found. The
 * bool constructor opens nothing, so the Pesco and Ruvex panels can set their own table and run
 * their own OpenOn.
 */
#include <algorithm>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "devicewin/control_panels/device_control.h"
#include "parameters/parabase/para_base.h"

namespace {

// The class handed to FindDrive; the Pesco panel passes 0 instead.
constexpr int kMarloClass = 3000;

// The ranges M for one condition parameter.
#define TORVAN_M(n) constexpr ParameterCondition kM##n[] = {{n, 1, 3}, {n, 5, 6}, {n, 15, 16}, {n, 26, 26}};
// Each use defines one array of four ranges for its own parameter, e.g. kM222 = {222,1,3},
// {222,5,6}, {222,15,16}, {222,26,26}; the table gives each a count of 4.
TORVAN_M(222)
TORVAN_M(223)
TORVAN_M(210)
TORVAN_M(211)
TORVAN_M(180)
TORVAN_M(181)
#undef TORVAN_M
constexpr ParameterCondition kOn820[] = {{820, 1, 1}};
constexpr ParameterCondition kOn821[] = {{821, 1, 1}};

// 212 and 213 test 211 on purpose.
constexpr ProtectedParameter kMarloTable[] = {
    {150, 0, nullptr, 0}, {152, 0, nullptr, 0}, {280, 0, nullptr, 0}, {281, 3, nullptr, 0}, {260, 3, nullptr, 0},
    {300, 0, nullptr, 0}, {510, 1, nullptr, 0}, {320, 0, nullptr, 0}, {222, 0, kM222, 4},   {223, 0, kM223, 4},
    {210, 0, kM210, 4},   {211, 0, kM211, 4},   {212, 0, kM211, 4},   {213, 0, kM211, 4},   {180, 0, kM180, 4},
    {181, 0, kM181, 4},   {597, 1, nullptr, 0}, {820, 0, kOn820, 1},  {821, 0, kOn821, 1},
};
// Keeps the table at 19 entries; each entry's last field equals the length of its condition array,
// and is 0 where the pointer is null.
static_assert(std::size(kMarloTable) == 19);

constexpr ControlKeys kMarloKeys[14] = {
    {},
    {},
    {true, false, false, false, false},
    {false, true, false, false, false},
    {false, true, true, true, false},
    {true, false, false, false, false},
    {false, true, false, false, false},
    {},
    {},
    {false, false, false, false, true},
    {},
    {},
    {false, true, false, false, false},
    {},
};

constexpr int kActual = 400;

}  // namespace

// Opens nothing; Pesco and Ruvex start from it and run their own OpenOn.
Marlo_Control::Marlo_Control(bool) {}

Marlo_Control::Marlo_Control(WindowCallContext& call) { OpenOn(call); }

void Marlo_Control::OpenOn(WindowCallContext& call) {
    Table = {kMarloTable, static_cast<int>(std::size(kMarloTable)), kMarloKeys, 14, 13, 14};
    if (!FindDrive(call, kMarloClass)) return;
    TakeOver(call);
}

Marlo_Control::~Marlo_Control() { ShutDown(true); }

// Refuses in the listed states, telling the user only when the device is present. Otherwise it
// writes the type and derives a symmetric reference range from five limits. Example: 650 = 2, 305
// = 3000 and 307 = 2500 give -2500 to 2500.
bool Marlo_Control::SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) {
    switch (UpdateDeviceStateIn(io, device)) {
        case 3:
        case 4:
        case 6:
        case 8:
        case 9:
        case 11:
        case 12:
            if (device.Present()) ShowInfoMessage(kTypeWhileRunningMessage, Window);
            return false;
        default:
            break;
    }
    if (!WriteCtrlType(io, device, type)) return false;
    float l303 = 0, l305 = 0, l306 = 0, l307 = 0, l650 = 0;
    const bool limitsRead =
        !ReportError(device, io.ReadValueFloat(303, &l303)) && !ReportError(device, io.ReadValueFloat(305, &l305)) &&
        !ReportError(device, io.ReadValueFloat(306, &l306)) && !ReportError(device, io.ReadValueFloat(307, &l307)) &&
        !ReportError(device, io.ReadValueFloat(650, &l650));
    // A failed read stops the chain at once and leaves this fallback; the type stays written and
    // true is still returned.
    double limit = 1600.0;
    if (limitsRead) limit = l650 >= 2.0f ? std::min(l305, l307) : std::min(l303, l306);
    RefMax = limit;
    RefMin = -limit;
    float s301 = 0, s302 = 0;
    const bool startRead =
        !ReportError(device, io.ReadValueFloat(301, &s301)) && !ReportError(device, io.ReadValueFloat(302, &s302));
    // Example: 301 = 50 and 302 = 30 give a start reference of 30; a failed read gives 0.
    StartRef = startRead ? std::min(s301, s302) : 0.0;
    return true;
}

uint8_t Marlo_Control::GetCtrlTypeIn(ParaExchange& io, WindowDevice& device) { return ReadCtrlTypeRaw(io, device); }

std::string Marlo_Control::GetCtrlTypeNameIn(ParaExchange& io, WindowDevice&, int index) {
    const char* text = io.LookUp().GetDispatchedDoubleText(300, index);
    return text != nullptr ? text : "";
}

bool Marlo_Control::SetRefValIn(ParaExchange& io, WindowDevice& device, double value) {
    return !ReportError(device, io.WriteValueDouble(kReferenceParameter, value));
}

double Marlo_Control::GetRefValIn(ParaExchange& io, WindowDevice& device) {
    return ReadDoubleOr(io, device, kReferenceParameter, 0.0);
}

double Marlo_Control::GetActValIn(ParaExchange& io, WindowDevice& device) {
    return ReadDoubleOr(io, device, kActual, 0.0);
}

// Read-modify-write that keeps the word's other bits: 0x10 becomes 0x15; a failed read writes
// nothing.
bool Marlo_Control::StartIn(ParaExchange& io, WindowDevice& device) {
    uint32_t word = 0;
    if (ReportError(device, io.ReadValueU32(kControlWordParameter, &word))) return false;
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, word | 5u));
}

// Once the read succeeds, writes the whole word as 0.
bool Marlo_Control::StopIn(ParaExchange& io, WindowDevice& device) {
    uint32_t word = 0;
    if (ReportError(device, io.ReadValueU32(kControlWordParameter, &word))) return false;
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, 0));
}

// Issues a start first; the reference is set to 0 only if that start succeeded.
bool Marlo_Control::HaltIn(ParaExchange& io, WindowDevice& device) {
    return StartIn(io, device) && !ReportError(device, io.WriteValueDouble(kReferenceParameter, 0.0));
}

// Gives bit 0x80 a rising edge from the word as read: 0x85 writes 0x05, then 0x85, and Stop then
// zeroes the word. Ruvex calls this when its state goes from 9 to 1.
bool Marlo_Control::ResetErrorBit(ParaExchange& io, WindowDevice& device) {
    uint16_t word = 0;
    if (ReportError(device, io.ReadValueU16(kControlWordParameter, &word))) return false;
    if (ReportError(device, io.WriteValueU16(kControlWordParameter, word & 0xFF7Fu))) return false;
    if (ReportError(device, io.WriteValueU16(kControlWordParameter, word | 0x80u))) return false;
    return StopIn(io, device);
}

bool Marlo_Control::ErrorResetIn(ParaExchange& io, WindowDevice& device) { return ResetErrorBit(io, device); }

bool Marlo_Control::IsCtrlTypeEnabledIn(ParaExchange&, WindowDevice& device) { return !Running(device); }

// The flag from ReadMappedState is ignored here; Ruvex uses it.
uint8_t Marlo_Control::UpdateDeviceStateIn(ParaExchange&, WindowDevice& device) {
    bool readAsIs = false;
    return ReadMappedState(device, &readAsIs);
}
