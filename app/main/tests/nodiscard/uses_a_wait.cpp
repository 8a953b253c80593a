// Compiles with -Werror=unused-result: the same calls with their answers
// looked at (the counterpart of drops_a_wait.cpp, so the check fails for the
// dropped answer and for nothing else).
#include "app/main/window_call_context.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"

int CB_UsesTheWait(GwCore* widget) {
    WindowCallContext call(widget);
    if (!call.Wait(300)) return 1;
    if (!call.PumpEvents()) return 1;
    if (call.Question([] { return true; }) != Answer::kYes) return 1;
    WindowDevice device = call.Device();
    if (device.Store(550, 1.0).Changed()) return 1;
    if (device.Access([](const ParaBase& base) { return base.GetAddress(); }).Changed()) return 1;
    if (device.Exchange([](DeviceSession& session) { return session.WriteValueDouble(550, 1.0); }).Changed()) return 1;
    if (device.DeviceError(5) == Answer::kChanged) return 1;
    const DeviceResult<double> speed = device.ReadDouble(550);
    if (!speed.Ok()) return 1;
    const double value = *speed + speed.Value();
    const DeviceResult<bool> running = device.StatusWordBit();
    if (running.Ok() && running.Value() && value > 0.0) return 1;
    if (device.DeviceState().Changed() || device.LastBusError().Changed()) return 1;
    if (device.Write(551, 0.0).Code() != 0) return 1;
    if (!call.Transfer([] { return 0; }).Ok() || call.Checked([] { return true; }).Changed()) return 1;
    if (call.Setup() == nullptr || call.Setup()->Modified) return 1;
    return 1;
}
