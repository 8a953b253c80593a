/*
 * Serves drives of class 4000. Opening reads firmware parameter 92 into a program-wide variant,
 * and for one variant a flag from 981; these later shape the reference range, its scaling by 60
 * and the unit shown. Users at or below level 4 see three control types shifted up by one, so
 * drive type 0 is out of their reach. Control-word keys write fixed words, and a state read as-is
 * can trigger an error-bit reset.
 */
#include <cmath>
#include <cstring>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "app/services/user_level.h"
#include "devicewin/control_panels/device_control.h"
#include "devicewin/control_panels/ruvex_control_testing.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/base/reset_hooks.h"

namespace {

constexpr int kRuvexClass = 4000;
// At or below this level, control types are offset by one and only three are offered.
constexpr int kBasicLevel = 4;

// Parameter 180 counts only at value 46.
constexpr ParameterCondition kRuvexOn180[] = {{180, 46, 46}};
constexpr ProtectedParameter kRuvexTable[] = {
    {150, 0, nullptr, 0},
    {280, 3, nullptr, 0},
    {281, 0, nullptr, 0},
    {260, 3, nullptr, 0},
    {476, 0, nullptr, 0},
    {300, 2, nullptr, 0},
    {180, 0, kRuvexOn180, 1},
    {289, 0, nullptr, 0},
    {290, 0, nullptr, 0},
    {28, 0, nullptr, 0},
};
static_assert(std::size(kRuvexTable) == 10);

constexpr ControlKeys kStart{true, false, false, false, false};
constexpr ControlKeys kStop{false, true, false, false, false};
constexpr ControlKeys kRuvexKeys[14] = {
    {},
    {},
    kStart,
    kStop,
    {false, true, true, true, false},
    kStart,
    kStop,
    {},
    {},
    {false, false, false, false, true},
    {},
    kStop,
    kStop,
    kStop,
};

// The program-wide values of the Ruvex panels, which outlive a panel.
struct RuvexControlState {
    // Stays 0 unless opening finds a known firmware line: 2 for tens 20, and 1 for tens 60, 70 or
    // 99.
    int Variant = 0;
    // Integer part of 981, read for variant 1 only.
    int Flag981 = 0;
    // The last state that ReadMappedState gave as read as-is and at most 11.
    uint8_t PreviousState = 0;
};

RuvexControlState& State() {
    static RuvexControlState state;
    return state;
}

platform::ResetHook ruvexStateReset([] { State() = {}; });

}  // namespace

int RuvexControlVariantForTesting() { return State().Variant; }

Ruvex_Control::Ruvex_Control(WindowCallContext& call) : Marlo_Control(true) { OpenOn(call); }

void Ruvex_Control::OpenOn(WindowCallContext& call) {
    Table = {kRuvexTable, static_cast<int>(std::size(kRuvexTable)), kRuvexKeys, 14, 12, 13};
    if (!FindDrive(call, kRuvexClass)) return;
    UserLevel = GetUserLevel();
    RuvexControlState& state = State();
    // A drive of another firmware line never inherits the scaling of the
    // drive before it.
    state.Variant = 0;
    state.Flag981 = 0;
    WindowDevice device = DeviceIn(call);
    const DeviceResult<bool> variantRead = Run(device, [&state, this](ParaExchange& io, WindowDevice& device) {
        double firmware = 0.0;
        if (ReportError(device, io.ReadValueDouble(92, &firmware))) return false;
        // Example: 203.0 gives tens 20 and variant 2; 605.0 gives 60 and variant 1; any other tens
        // keeps variant 0.
        const int tens = static_cast<int>(firmware / 10.0);
        if (tens == 20) {
            state.Variant = 2;
        } else if (tens == 60 || tens == 70 || tens == 99) {
            state.Variant = 1;
            double flag = 0.0;
            // A failed read of 981 keeps the flag at 0, while the variant stays 1 and opening goes
            // on.
            if (!ReportError(device, io.ReadValueDouble(981, &flag))) state.Flag981 = static_cast<int>(flag);
        }
        return true;
    });
    // A failed Run or firmware read leaves the drive without TakeOver.
    if (!variantRead.Ok() || !*variantRead) return;
    TakeOver(call);
}

Ruvex_Control::~Ruvex_Control() { ShutDown(false); }

// Runs above the basic level only: saves 365 and 1, then writes 0 and 5.0. Failures are reported,
// but the remaining steps still run.
void Ruvex_Control::ForceModelParameters(ParaExchange& io, WindowDevice& device) {
    if (UserLevel <= kBasicLevel) return;
    ReportError(device, io.ReadValueU16(365, &Saved365));
    ReportError(device, io.ReadValueU8(1, &Saved1));
    ReportError(device, io.WriteValueU16(365, 0));
    ReportError(device, io.WriteValueDouble(1, 5.0));
}

// Writes back the values ForceModelParameters saved; at the basic level neither one runs.
void Ruvex_Control::RestoreModelParameters(ParaExchange& io, WindowDevice& device) {
    if (UserLevel <= kBasicLevel) return;
    ReportError(device, io.WriteValueU16(365, Saved365));
    ReportError(device, io.WriteValueU8(1, Saved1));
}

bool Ruvex_Control::SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) {
    if (RefuseWhileRunning(device)) return false;
    // A basic user's index 0 becomes drive type 1, so 803 is read for it.
    if (UserLevel <= kBasicLevel) ++type;
    if (!WriteCtrlType(io, device, type)) return false;
    const RuvexControlState& state = State();
    auto read = [this, &io, &device](int number, double* value) {
        return !ReportError(device, io.ReadValueDouble(number, value));
    };
    double maximum = 0.0;
    double a = 0.0, b = 0.0, c = 0.0;
    switch (type) {
        case 0:
            if (!read(844, &a) || !read(856, &b)) return false;
            // Example: 844 = 3000 and 856 = 50 give 2500; variant 1 with a 981 flag of 0 turns
            // this into 150000.
            maximum = a * b / 60.0;
            if (state.Variant == 1 && state.Flag981 == 0) maximum *= 60.0;
            break;
        case 1:
            if (!read(803, &maximum)) return false;
            break;
        case 2:
            if (state.Variant == 2) {
                if (!read(813, &a) || !read(960, &b) || !read(961, &c)) return false;
                // A divisor of 0 would give no limit at all.
                if (b == 0.0) return false;
                // Example: 813 = 10, 960 = 4 and 961 = 2 give 10 / 4 × 2 = 5.
                maximum = a / b * c;
            } else if (!read(813, &maximum)) {
                return false;
            }
            break;
        case 3:
            RefMin = -kReferenceWholeRange;
            RefMax = kReferenceWholeRange;
            // The range stays whole even if the start-reference read fails.
            return read(400, &StartRef);
        default:
            return false;
    }
    RefMax = maximum;
    RefMin = -maximum;
    StartRef = 0.0;
    return true;
}

// Undoes the shift of SetCtrlTypeIn; a drive type 0 is still reported as 0 to a basic user.
uint8_t Ruvex_Control::GetCtrlTypeIn(ParaExchange& io, WindowDevice& device) {
    const uint8_t type = Marlo_Control::GetCtrlTypeIn(io, device);
    return UserLevel <= kBasicLevel && type != 0 ? type - 1 : type;
}

int Ruvex_Control::GetCtrlTypeCount() { return UserLevel <= kBasicLevel ? 3 : 4; }

std::string Ruvex_Control::GetCtrlTypeNameIn(ParaExchange& io, WindowDevice& device, int index) {
    return Marlo_Control::GetCtrlTypeNameIn(io, device, UserLevel <= kBasicLevel ? index + 1 : index);
}

// Only variant 1 with flag 1 and raw type 0 scales, so SetRefValIn writes 25 as 1500 and
// GetRefValIn shows 1500 as 25.
bool Ruvex_Control::ScalesBy60(ParaExchange& io, WindowDevice& device) {
    const RuvexControlState& state = State();
    return state.Variant == 1 && state.Flag981 == 1 && ReadCtrlTypeRaw(io, device) == 0;
}

bool Ruvex_Control::SetRefValIn(ParaExchange& io, WindowDevice& device, double value) {
    if (ScalesBy60(io, device)) value *= 60.0;
    return Marlo_Control::SetRefValIn(io, device, value);
}

double Ruvex_Control::GetRefValIn(ParaExchange& io, WindowDevice& device) {
    const double value = Marlo_Control::GetRefValIn(io, device);
    return ScalesBy60(io, device) ? value / 60.0 : value;
}

// Takes 300 and 844 from io.LookUp() rather than ReadDoubleOr, so failures there go unreported and
// leave 0. Type 0 example: 77 = 1000 and 844 = 3 show 50.
double Ruvex_Control::GetActValIn(ParaExchange& io, WindowDevice& device) {
    uint8_t type = 0;
    io.LookUp().GetValueU8(300, &type);
    if (type != 0) return ReadDoubleOr(io, device, 400, 0.0);
    const double actual = ReadDoubleOr(io, device, 77, 0.0);
    double scale = 0.0;
    io.LookUp().GetValueDouble(844, &scale);
    return scale * actual / 60.0;
}

// Writes 0 and then 1, so the word always passes through 0 before starting; if the first write
// fails, the second is skipped.
bool Ruvex_Control::StartIn(ParaExchange& io, WindowDevice& device) {
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, 0)) &&
           !ReportError(device, io.WriteValueU32(kControlWordParameter, 1));
}

bool Ruvex_Control::StopIn(ParaExchange& io, WindowDevice& device) {
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, 0));
}

// Writes the whole word as 5, dropping any other bits.
bool Ruvex_Control::HaltIn(ParaExchange& io, WindowDevice& device) {
    return !ReportError(device, io.WriteValueU32(kControlWordParameter, 5));
}

// Also disabled while the shifted control type is 0.
bool Ruvex_Control::IsHaltEnabledIn(ParaExchange& io, WindowDevice& device) {
    return KeyOn(&ControlKeys::Halt) && GetCtrlTypeIn(io, device) != 0;
}

// Reads nothing from the drive: it judges the DeviceState member as it stands.
bool Ruvex_Control::IsCtrlTypeEnabledIn(ParaExchange&, WindowDevice&) {
    switch (DeviceState) {
        case 3:
        case 4:
        case 6:
        case 11:
            return false;
        default:
            return true;
    }
}

// Chosen by the looked-up value of 300. For type 2, a 981 named UNTAC supplies its stored value as
// text, and a null text gives an empty unit.
std::string Ruvex_Control::GetActValUnitIn(ParaExchange& io, WindowDevice&) {
    uint8_t type = 0;
    io.LookUp().GetValueU8(300, &type);
    switch (type) {
        case 0:
            return "Hz";
        case 1:
            return "Nm";
        case 2: {
            if (State().Variant == 2) return "m/s";
            const char* name = io.LookUp().GetParameterName(981);
            if (name != nullptr && std::strcmp(name, "UNTAC") == 0) {
                const char* text = io.LookUp().FormatStoredValue(981, 0, false);
                return text != nullptr ? text : "";
            }
            return "1/min";
        }
        case 3:
            return "r";
        default:
            return {};
    }
}

// Only a state read as-is and at most 11 is remembered; a change from 9 to 1 runs ResetErrorBit
// once. The DeviceState member is returned, not the state just read.
uint8_t Ruvex_Control::UpdateDeviceStateIn(ParaExchange& io, WindowDevice& device) {
    bool readAsIs = false;
    const uint8_t state = ReadMappedState(device, &readAsIs);
    if (readAsIs && state <= 11) {
        RuvexControlState& shared = State();
        if (shared.PreviousState == 9 && state == 1) ResetErrorBit(io, device);
        shared.PreviousState = state;
    }
    return DeviceState;
}
