/*
 * Pesco drives reuse the Marlo panel's control-type reading, type names and reference access. They
 * bring their own table of 22 protected parameters, 9 key rows, range rules per control type,
 * actual-value sources and control-word bits. Opening looks for the drive with class 0 and takes
 * it over when one is found.
 */
#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "devicewin/control_panels/device_control.h"
#include "parameters/parabase/para_base.h"

namespace {

// Each use defines a single range 1 to 7 for its own parameter, matching the count 1 in the table.
#define TORVAN_ON(n) constexpr ParameterCondition kOn##n[] = {{n, 1, 7}};
TORVAN_ON(222)
TORVAN_ON(223)
TORVAN_ON(210)
TORVAN_ON(211)
TORVAN_ON(212)
TORVAN_ON(213)
TORVAN_ON(214)
TORVAN_ON(215)
TORVAN_ON(216)
TORVAN_ON(217)
TORVAN_ON(218)
TORVAN_ON(219)
TORVAN_ON(220)
TORVAN_ON(221)
TORVAN_ON(180)
TORVAN_ON(181)
#undef TORVAN_ON

constexpr ProtectedParameter kPescoTable[] = {
    {150, 0, nullptr, 0}, {152, 0, nullptr, 0}, {280, 0, nullptr, 0}, {281, 3, nullptr, 0}, {260, 3, nullptr, 0},
    {300, 2, nullptr, 0}, {222, 0, kOn222, 1},  {223, 0, kOn223, 1},  {210, 0, kOn210, 1},  {211, 0, kOn211, 1},
    {212, 0, kOn212, 1},  {213, 0, kOn213, 1},  {214, 0, kOn214, 1},  {215, 0, kOn215, 1},  {216, 0, kOn216, 1},
    {217, 0, kOn217, 1},  {218, 0, kOn218, 1},  {219, 0, kOn219, 1},  {220, 0, kOn220, 1},  {221, 0, kOn221, 1},
    {180, 0, kOn180, 1},  {181, 0, kOn181, 1},
};
static_assert(std::size(kPescoTable) == 22);

constexpr ControlKeys kPescoKeys[9] = {
    {},
    {},
    {},
    {true, false, false, false, false},
    {},
    {false, true, true, true, false},
    {false, true, false, false, false},
    {},
    {false, false, false, false, true},
};

}  // namespace

// Marlo's bool constructor opens nothing, so the opening here runs with this panel's table.
Pesco_Control::Pesco_Control(WindowCallContext& call) : Marlo_Control(true) { OpenOn(call); }

void Pesco_Control::OpenOn(WindowCallContext& call) {
    Table = {kPescoTable, static_cast<int>(std::size(kPescoTable)), kPescoKeys, 9, 10, 11};
    if (!FindDrive(call, 0)) return;
    TakeOver(call);
}

Pesco_Control::~Pesco_Control() { ShutDown(true); }

// Type 3 takes the whole reference range and reads its start reference from 400. Types 0 to 2 get
// a symmetric range from two parameters, with a start reference of 0.
bool Pesco_Control::SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) {
    if (RefuseWhileRunning(device)) return false;
    if (!WriteCtrlType(io, device, type)) return false;
    if (type > 3) return false;
    if (type == 3) {
        Unit = "inc";
        RefMin = -kReferenceWholeRange;
        RefMax = kReferenceWholeRange;
        return !ReportError(device, io.ReadValueDouble(400, &StartRef));
    }
    const bool torque = type == 1;
    Unit = torque ? "Nm" : "1/min";
    double a = 0.0, b = 0.0;
    if (ReportError(device, io.ReadValueDouble(torque ? 803 : 813, &a)) ||
        ReportError(device, io.ReadValueDouble(torque ? 852 : 157, &b))) {
        return false;
    }
    // Example: type 1 with 803 = 3000 and 852 = 80 gives 3000 × 80 × 0.01 = 2400, so the range is
    // -2400 to 2400.
    RefMax = a * b * 0.01;
    RefMin = -RefMax;
    StartRef = 0.0;
    return true;
}

// Type 1 reads 14, types 0 and 2 read 77, and any other type shows 0.
double Pesco_Control::GetActValIn(ParaExchange& io, WindowDevice& device) {
    switch (GetCtrlTypeIn(io, device)) {
        case 1:
            return ReadDoubleOr(io, device, 14, 0.0);
        case 0:
        case 2:
            return ReadDoubleOr(io, device, 77, 0.0);
        default:
            return 0.0;
    }
}

// Sets only the lowest bit, and StopIn clears only that bit: 0x10 starts as 0x11 and stops back to
// 0x10.
bool Pesco_Control::StartIn(ParaExchange& io, WindowDevice& device) {
    uint32_t word = 0;
    if (ReportError(device, io.ReadValueU32(kControlWordParameter, &word))) return false;
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, word | 1u));
}

bool Pesco_Control::StopIn(ParaExchange& io, WindowDevice& device) {
    uint32_t word = 0;
    if (ReportError(device, io.ReadValueU32(kControlWordParameter, &word))) return false;
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, word & ~1u));
}

// Only zeroes the reference and leaves the control word as it is.
bool Pesco_Control::HaltIn(ParaExchange& io, WindowDevice& device) {
    return !ReportError(device, io.WriteValueDouble(kReferenceParameter, 0.0));
}

// Writes 1.0 to parameter 74; no control-word bit is touched.
bool Pesco_Control::ErrorResetIn(ParaExchange& io, WindowDevice& device) {
    return !ReportError(device, io.WriteValueDouble(74, 1.0));
}
