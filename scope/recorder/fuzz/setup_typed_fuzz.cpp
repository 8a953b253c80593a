// Fuzz target of the setup-file reader as a whole, with the recorder's
// parameters of the types a drive gives them: the first 19 bytes choose the
// type of each setup parameter, the rest is the file. Every value a line
// gives goes through the type's checks and conversion; nothing but the
// setup parameters changes, and nothing crashes or overflows. The setup read
// is written out again, and that file read into a recorder of the same
// types gives the same setup values, to the file's six decimals.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/services/device_gate.h"
#include "app/services/program_flags.h"
#include "app/services/window_surroundings.h"
#include "parameters/parabase/fuzz/fuzz_parameter.h"
#include "parameters/parabase/fuzz/fuzz_work_dir.h"
#include "parameters/parabase/fuzz/uncoupled_bus.h"
#include "parameters/parabase/para_base.h"
#include "scope/recorder/scope_recorder.h"

namespace {

constexpr char kTypes[] = {kTypeUsign8,
                           kTypeUsign16,
                           kTypeInt8,
                           kTypeInt16,
                           kTypeInt32,
                           kTypeUsign32,
                           kTypeFixpt16,
                           kTypeInt32Q16,
                           kTypeFloat32};
constexpr int kOthers[] = {0, 28, 35, 61, 69, 74, 91, 999};
constexpr int32_t kUntouched = 17;

void Define(ParaBase& base, int number, char type) { parabasefuzz::DefineParameter(base, number, type, kUntouched); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const parabasefuzz::WorkDirectory work("torvan_scs_typed_fuzz_");
    if (size < kScopeSetupParameterCount) return 0;
    parabasefuzz::UncoupledBus bus;
    auto base = std::make_shared<ParaBase>(&bus, 1);
    DevicesUncoupled = true;  // a new base clears it
    for (int i = 0; i < kScopeSetupParameterCount; ++i)
        Define(*base, kScopeSetupParameters[i], kTypes[data[i] % std::size(kTypes)]);
    for (int number : kOthers) Define(*base, number, kTypeInt32);
    const std::string path =
        work.Write("input.scs", data + kScopeSetupParameterCount, size - kScopeSetupParameterCount);
    ScopeRecorder engine(DeviceGate(base, std::make_shared<WindowSurroundings>(nullptr), DeviceCaller{}), "");
    if (!engine.ReadSetupFile(path.c_str())) std::abort();
    for (int number : kOthers)
        if (base->GetEntry(number)->value != kUntouched) std::abort();

    const std::string written = work.File("written.scs");
    if (!engine.WriteSetupFile(written.c_str())) std::abort();
    auto again = std::make_shared<ParaBase>(&bus, 1);
    DevicesUncoupled = true;
    for (int i = 0; i < kScopeSetupParameterCount; ++i)
        Define(*again, kScopeSetupParameters[i], kTypes[data[i] % std::size(kTypes)]);
    for (int number : kOthers) Define(*again, number, kTypeInt32);
    ScopeRecorder reread(DeviceGate(again, std::make_shared<WindowSurroundings>(nullptr), DeviceCaller{}), "");
    if (!reread.ReadSetupFile(written.c_str())) std::abort();
    for (int i = 0; i < kScopeSetupParameterCount; ++i) {
        // The file keeps six decimals: whole numbers come back as they were,
        // others within that, the float's own precision and one raw step of
        // a scaled type (its reading cuts toward zero).
        const int number = kScopeSetupParameters[i];
        double read = 0.0;
        double reread = 0.0;
        if (base->GetValueDouble(number, &read) != kParaOk || again->GetValueDouble(number, &reread) != kParaOk)
            std::abort();
        const char type = base->GetEntry(number)->type;
        double step = 0.0;
        if (type == kTypeFixpt16 || type == kTypeInt32Q16) NumberOfRaw(type, 1, &step);
        if (!(std::fabs(reread - read) <= 5e-7 + std::fabs(read) * 2e-7 + step)) std::abort();
    }
    DevicesUncoupled = false;
    return 0;
}
