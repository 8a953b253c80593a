#include "app/main/act_writes.h"

#include <algorithm>
#include <cstring>

#include "app/services/user_level.h"
#include "parameters/parabase/para_base.h"

namespace {

constexpr char kOpenWindow[] = "CB_CallDeviceWindow";

// The windows list the parameters of their fields and of the commands their
// own buttons send; a window opened from a window has its own row.
const std::vector<WritingAct> kWritingActs = {
    // The setup windows' own commands.
    {"CB_InstallRunMode", "", ActWrites::kEach, {152}},                          // the chosen run mode
    {"CB_SaveDevice", "", ActWrites::kEach, {150}},                              // the store command
    {"CB3_StartMotorIdent", "", ActWrites::kEach, {163}},                        // the identification command
    {"CB_4_CallProgramEditor", "", ActWrites::kEach, {751}},                     // the program channel
    {"CB_4_CallPosTabFileEditor", "", ActWrites::kAny, {727, 728, 729, 730}},    // the position tables
    {"CallPosTabEditor", "", ActWrites::kAny, {727, 728, 729, 730}},             // the same from the main menu
    {"CB_4_ResetError", "", ActWrites::kEach, {74}},                             // the error reset
    {"CB_4_ResetCPULoad", "", ActWrites::kEach, {173}},                          // the CPU load reset
    {"CB_4_200_CallMotorData", "", ActWrites::kAny, {154, 155, 156, 157, 158}},  // the rated data
    // Family 3.
    {kOpenWindow, "3_200_Control", ActWrites::kAny, {300}},
    {kOpenWindow, "3_200_AOP1", ActWrites::kAny, {971, 972, 973, 974, 975, 976, 977}},
    // Family 4.
    {kOpenWindow, "4_Motordata", ActWrites::kAny, {153, 154, 158}},
    {kOpenWindow, "4_Encoder", ActWrites::kAny, {886, 431, 450, 451}},  // the offset and the encoder chosen
    {kOpenWindow, "4_EncSim", ActWrites::kAny, {889}},
    {kOpenWindow, "4_ActValues", ActWrites::kAny, {74}},
    {kOpenWindow, "4_Control_Profi", ActWrites::kAny, {817}},
    {kOpenWindow, "4_SCDSC", ActWrites::kAny, {46}},
    {kOpenWindow, "4_NodeActions", ActWrites::kAny, {747, 748, 749, 750}},
    {kOpenWindow, "4_SpeedCtrlAdjust", ActWrites::kAny, {473, 810, 812, 818}},
    {kOpenWindow, "4_CurrentCtrl", ActWrites::kEach, {42, 43, 120}},  // the test signal alone
    {kOpenWindow, "4_200_FirstCom1", ActWrites::kAny, {153}},
    {kOpenWindow, "4_200_EncoderOffset", ActWrites::kEach, {120}},
    {kOpenWindow, "4_200_CurrentCtrl", ActWrites::kEach, {42, 43, 120}},
    {kOpenWindow, "4_200_CoggingCtrl", ActWrites::kAny, {919, 921}},
    {"CB4_CtrlTestSignal", "", ActWrites::kEach, {42, 43, 120}},
    {"CB_4_200_CtrlTestSignal", "", ActWrites::kEach, {42, 43, 120}},
    {"CB_4_200_StartEncoderOffsetDetection", "", ActWrites::kEach, {120}},
    {"CB_4_200_TeachCogingTorque", "", ActWrites::kEach, {919, 921}},
    {"CB_4_TakeMotor", "", ActWrites::kEach, {153, 154, 155, 156, 157, 158}},
    // Family 5.
    {kOpenWindow, "5_NodeActions", ActWrites::kAny, {747, 748, 749, 750}},
    {kOpenWindow, "5_Norm1", ActWrites::kAny, {780, 781, 782, 783, 784, 785, 792, 793, 796}},
    {kOpenWindow, "5_Norm2", ActWrites::kAny, {786, 787, 788, 789}},
    {kOpenWindow, "5_MotorData", ActWrites::kAny, {154, 155, 157, 158, 817}},
    {kOpenWindow, "5_MotorIdent", ActWrites::kAny, {153, 154, 155, 156, 157, 158, 160, 852}},
    {kOpenWindow, "5_LinearMotor", ActWrites::kAny, {157, 158, 160, 430, 432, 803, 813, 817, 840, 841, 842, 844, 852}},
    {kOpenWindow, "5_ControllerSetup", ActWrites::kAny, {473, 810, 812, 818}},
    {kOpenWindow, "5_NewMotor", ActWrites::kAny, {153, 154, 155, 156, 157, 158}},
    {kOpenWindow, "1_200_AdjustAutotuning", ActWrites::kAny, {895, 896}},
    {kOpenWindow, "5_PortA", ActWrites::kAny, {308, 773, 774, 775}},
    {kOpenWindow, "5_SequenceStep", ActWrites::kAny, {272, 274, 761, 762, 763, 764, 765}},
    {"CB_1_200_StartAutoTuning", "", ActWrites::kEach, {896}},
    {"CB_1_200_DefaultAutoTuningAdjustment", "", ActWrites::kEach, {895}},
    {"CB2_DetectEncoderOffset", "", ActWrites::kEach, {120}},
    {"CB_2_CtrlTestSignal", "", ActWrites::kEach, {42, 43, 120}},
    {"CB_5_IdentMotor", "", ActWrites::kEach, {120, 260}},  // the command and the operating mode it runs in
    {"CB_5_TakeMotor", "", ActWrites::kEach, {153, 154, 155, 156, 157, 158}},
};

}  // namespace

const std::vector<WritingAct>& WritingActs() { return kWritingActs; }

const WritingAct* FindWritingAct(const char* callback, const char* argument) {
    for (const WritingAct& act : kWritingActs) {
        if (std::strcmp(callback, act.callback) == 0 &&
            (act.argument[0] == '\0' || std::strcmp(argument, act.argument) == 0))
            return &act;
    }
    return nullptr;
}

int LevelOfWrites(const WritingAct& act, const ParaBase& base) {
    int level = 0;
    for (int number : act.parameters) {
        // A parameter the drive lacks is not written, and one that no level
        // may write is refused whatever the level: neither asks for one.
        const int lowest = base.LowestWriteLevel(number);
        if (lowest == 0 || lowest > kHighestUserLevel) continue;
        if (act.writes == ActWrites::kEach) {
            level = std::max(level, lowest);
        } else {
            level = level == 0 ? lowest : std::min(level, lowest);
        }
    }
    return level;
}
