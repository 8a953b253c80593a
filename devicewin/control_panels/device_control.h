// The device control panel behind the manual control window: it takes the
// active drive over (forces a model's set of parameters to safe values and
// protects them through the parameter write lock), drives it by hand and,
// when it ends, waits for the drive to stop and writes the saved values back.
// One model per drive family: Marlo (3), Ruvex (4), Pesco (5 to 7).
//
// The take-over and the shut-down let events run (a pump per entry, the
// waits for the drive, the boxes): meanwhile the user may close the window
// the call came from, make the active device's setup context again, uncouple
// the devices or make another device active. The panel then stops at the end
// of that wait and writes nothing more to the drive; what it had forced stays
// as a failed step leaves it, and the write lock is given back as always.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/main/window_call_context.h"
#include "app/services/device_gate.h"
#include "toolkit/core/gw_ref.h"

class ParaBase;
class GwCore;
class WindowCallContext;

// The drive parameters every family's panel switches and zeroes: the control
// word (bit 0 enables) and the reference.
inline constexpr int kControlWordParameter = 551;
inline constexpr int kReferenceParameter = 284;
// The largest reference either way a panel's reference field takes.
inline constexpr double kReferenceWholeRange = 65535.9;
// The main message refusing input into a field while the drive runs.
inline constexpr int kTypeWhileRunningMessage = 31;

struct ParameterCondition {
    int Number;
    double Lowest;  // both inclusive
    double Highest;
};

struct ProtectedParameter {
    uint16_t Number;
    double Forced;
    const ParameterCondition* Conditions;  // null: always active
    int ConditionCount;
};

// The keys usable in one device state.
struct ControlKeys {
    bool Start, Stop, Reverse, Halt, ErrorReset;
};

struct ControlTable {
    const ProtectedParameter* Entries;
    int Count;
    const ControlKeys* Keys;
    int KeyRows;
    uint8_t NoOnlineState;  // the state without an online device (or a failed read)
    uint8_t UnknownState;   // the state of a device of no known kind
};

// The refusal of a running active drive that offers to stop it: `question`
// (the refusal's own text and the offer) with `parent`; on yes the drive gets
// the stop of its family's control panel, and nothing is protected or taken
// over. Windows and commands that refuse a running drive use it, so that a
// drive some other window left running is never out of the user's reach.
// kChanged when the world changed during the box; kCancel, with no box, for
// a drive of a family without a control panel.
Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);

// Waits n seconds by the tick count while the main window processes events.
uint32_t WaitSeconds(unsigned n);
// The text of ParaBase message n.
std::string GetParaBaseMessageText(int n);

class DeviceControl {
public:
    static constexpr int kSlots = 100;

    virtual ~DeviceControl();

    // The drive the panel took over, as a key's call reaches it: each access
    // checks that call's world and the take-over's (the active device then),
    // so a key pressed after the devices were uncoupled or another one was
    // made active sends nothing.
    WindowDevice DeviceIn(const WindowCallContext& call) const { return call.DeviceThrough(Gate); }

    // The keys' operations, on the device a call's DeviceIn() gives. Each
    // answers Changed() once the world changed before or during it (then
    // nothing more was sent and no box shown), else what it found: for the
    // keys, whether the drive took them (a failure shows its box).
    DeviceResult<bool> SetCtrlType(WindowDevice& device, uint8_t type);
    DeviceResult<uint8_t> GetCtrlType(WindowDevice& device);
    DeviceResult<std::string> GetCtrlTypeName(WindowDevice& device, int index);
    DeviceResult<bool> SetRefVal(WindowDevice& device, double value);
    DeviceResult<double> GetRefVal(WindowDevice& device);
    DeviceResult<double> GetActVal(WindowDevice& device);
    DeviceResult<std::string> GetActValUnit(WindowDevice& device);
    DeviceResult<bool> Start(WindowDevice& device);
    DeviceResult<bool> Stop(WindowDevice& device);
    DeviceResult<bool> Reverse(WindowDevice& device);
    DeviceResult<bool> Halt(WindowDevice& device);
    DeviceResult<bool> ErrorReset(WindowDevice& device);
    // Reads the drive's state into DeviceState (by the model's table).
    DeviceResult<uint8_t> UpdateDeviceState(WindowDevice& device);
    DeviceResult<bool> IsHaltEnabled(WindowDevice& device);
    DeviceResult<bool> IsCtrlTypeEnabled(WindowDevice& device);
    // The keys usable in the DeviceState read last.
    virtual int GetCtrlTypeCount();
    virtual bool IsStartEnabled();
    virtual bool IsStopEnabled();
    virtual bool IsReverseEnabled();
    virtual bool IsErrorResetEnabled();

    // Both stop, false, once the call's world changed during one of their
    // waits.
    // The shut-down, now, for a panel whose window goes: a key's call that
    // still runs on the panel (in a box) ends on it without touching the
    // drive again, and the panel is deleted after that.
    void Close(WindowCallContext& call);
    // The stop of the model, then the drive's state read back until no Stop
    // or Halt key is usable in it and it no longer ramps down (a drive with
    // a load takes its time), for at most kStopReadBackMs; true once the
    // drive is read back standing. False, with nothing more written, when a
    // write failed or the world changed meanwhile.
    bool StopAndReadBack(WindowCallContext& call);
    static constexpr uint32_t kStopReadBackMs = 5000;
    // The state in which a drive of every family with a panel ramps down to
    // standstill: no key is usable in it, yet the motor still turns.
    static constexpr uint8_t kStoppingState = 7;

    DeviceControl(const DeviceControl&) = delete;
    DeviceControl& operator=(const DeviceControl&) = delete;

    bool Opened = false;
    bool CloseRequest = false;
    double RefMin = 0.0;
    double RefMax = 0.0;
    double StartRef = 0.0;
    uint8_t DeviceState = 0;
    int32_t OwnerToken = 0;
    GwRef<> Window;

protected:
    // Runs `operation` with the exchange `device` lends for it and the
    // handle, whose world each box asks first; checked before and after. The
    // exchange is the operation's for that one call and never kept; the
    // operation answers its transfers' failures itself (a box, a default).
    template <typename Fn>
    auto Run(WindowDevice& device, Fn&& operation) {
        return device.Exchange([&](DeviceSession& session) { return operation(session, device); });
    }

    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    DeviceControl();
    // Steps 2 to 4 of the construction: the drive must be of `typeClass`
    // (0: any) and stopped; then the panel works on the active device. A
    // running drive is refused with the offer to stop it (the model's Stop),
    // so that a drive some other window left running is never out of reach.
    bool FindDrive(WindowCallContext& call, int typeClass);
    // Asks `question` in `parent` and, on yes, stops the active drive with the
    // model's Stop; the panel reaches the active device only for that stop.
    Answer AskAndStop(WindowCallContext& call, int question, GwCore* parent);
    // Steps 6 to 9 of the construction, after the model's own checks; a
    // world that changed during it leaves the panel closed.
    void TakeOver(WindowCallContext& call);
    // Info 31 and true while the drive runs: its control type stays.
    bool RefuseWhileRunning(WindowDevice& device);
    // Whether the drive reports a running state.
    bool Running(WindowDevice& device);
    // The shut-down of an opened panel; the model's destructor runs it, so
    // that the model's operations still answer. Its world is the one at its
    // start: the panel's window and the active device as they are then.
    void ShutDown(bool stopFirst);
    // Shows error 5 for a non-zero code (a negative answer sets the close
    // request); true when there was an error. No box once the world changed.
    bool ReportError(WindowDevice& device, int code);
    // Reads the device state into DeviceState by the model's table.
    uint8_t ReadMappedState(WindowDevice& device, bool* readAsIs);
    bool KeyOn(bool ControlKeys::*key) const;
    bool ReverseReference(ParaExchange& io, WindowDevice& device);
    // 300 := type, then 15 := 1, past the write lock.
    bool WriteCtrlType(ParaExchange& io, WindowDevice& device, uint8_t type);
    // 300 from the device as 8-bit; 0 on error.
    uint8_t ReadCtrlTypeRaw(ParaExchange& io, WindowDevice& device);
    double ReadDoubleOr(ParaExchange& io, WindowDevice& device, int number, double fallback);
    bool ProtectParameters(WindowCallContext& call, ParaExchange& io, WindowDevice& device);
    bool RestoreParameters(WindowCallContext& call, ParaExchange& io, WindowDevice& device);

    // The model's operations within one exchange.
    virtual bool SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type);
    virtual uint8_t GetCtrlTypeIn(ParaExchange& io, WindowDevice& device);
    virtual std::string GetCtrlTypeNameIn(ParaExchange& io, WindowDevice& device, int index);
    virtual bool SetRefValIn(ParaExchange& io, WindowDevice& device, double value);
    virtual double GetRefValIn(ParaExchange& io, WindowDevice& device);
    virtual double GetActValIn(ParaExchange& io, WindowDevice& device);
    virtual std::string GetActValUnitIn(ParaExchange& io, WindowDevice& device);
    virtual bool StartIn(ParaExchange& io, WindowDevice& device);
    virtual bool StopIn(ParaExchange& io, WindowDevice& device);
    virtual bool ReverseIn(ParaExchange& io, WindowDevice& device);
    virtual bool HaltIn(ParaExchange& io, WindowDevice& device);
    virtual bool ErrorResetIn(ParaExchange& io, WindowDevice& device);
    virtual uint8_t UpdateDeviceStateIn(ParaExchange& io, WindowDevice& device);
    virtual bool IsHaltEnabledIn(ParaExchange& io, WindowDevice& device);
    virtual bool IsCtrlTypeEnabledIn(ParaExchange& io, WindowDevice& device);

    // The active device as the take-over found it, in the take-over's
    // world: it holds the base while the panel lives and answers changed
    // once the devices were uncoupled or another one was made active.
    DeviceGate Gate{nullptr, nullptr, DeviceCaller{}};
    // The drive's family, as the take-over found it.
    int Family = 0;
    ControlTable Table{};

private:
    // Whether the shut-down stops the drive before it waits for it.
    virtual bool StopsFirst() const { return true; }
    // The model's own parameters beyond the table, set after the take-over
    // and written back before the table's values.
    virtual void ForceModelParameters(ParaExchange&, WindowDevice&) {}
    virtual void RestoreModelParameters(ParaExchange&, WindowDevice&) {}
    void TakeOverIn(WindowCallContext& call, ParaExchange& io, WindowDevice& device);
    bool DecideActive(ParaExchange& io, WindowDevice& device, int entry, bool* active);
    bool RestoreEntries(WindowCallContext& call, ParaExchange& io, WindowDevice& device, int count);
    void ShutDown(WindowCallContext& call, bool stopFirst);

    std::array<uint8_t, kSlots> Active{};
    std::array<int32_t, kSlots> Saved{};
};

class Marlo_Control : public DeviceControl {
public:
    explicit Marlo_Control(WindowCallContext& call);
    ~Marlo_Control() override;
    int GetCtrlTypeCount() override { return 3; }
    bool IsStartEnabled() override { return KeyOn(&ControlKeys::Start); }
    bool IsStopEnabled() override { return KeyOn(&ControlKeys::Stop); }
    bool IsReverseEnabled() override { return RefMin < 0.0 && KeyOn(&ControlKeys::Reverse); }
    bool IsErrorResetEnabled() override { return KeyOn(&ControlKeys::ErrorReset); }

protected:
    // For the models that share Marlo's operations, and for the stop alone.
    explicit Marlo_Control(bool);
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    bool SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) override;
    uint8_t GetCtrlTypeIn(ParaExchange& io, WindowDevice& device) override;
    std::string GetCtrlTypeNameIn(ParaExchange& io, WindowDevice& device, int index) override;
    bool SetRefValIn(ParaExchange& io, WindowDevice& device, double value) override;
    double GetRefValIn(ParaExchange& io, WindowDevice& device) override;
    double GetActValIn(ParaExchange& io, WindowDevice& device) override;
    std::string GetActValUnitIn(ParaExchange&, WindowDevice&) override { return "Hz"; }
    bool StartIn(ParaExchange& io, WindowDevice& device) override;
    bool StopIn(ParaExchange& io, WindowDevice& device) override;
    bool ReverseIn(ParaExchange& io, WindowDevice& device) override { return ReverseReference(io, device); }
    bool HaltIn(ParaExchange& io, WindowDevice& device) override;
    bool ErrorResetIn(ParaExchange& io, WindowDevice& device) override;
    uint8_t UpdateDeviceStateIn(ParaExchange& io, WindowDevice& device) override;
    bool IsHaltEnabledIn(ParaExchange&, WindowDevice&) override { return KeyOn(&ControlKeys::Halt); }
    bool IsCtrlTypeEnabledIn(ParaExchange& io, WindowDevice& device) override;
    // 551 (16-bit) AND 0xFF7F, then OR 0x80, then a stop.
    bool ResetErrorBit(ParaExchange& io, WindowDevice& device);

private:
    void OpenOn(WindowCallContext& call);
};

class Ruvex_Control : public Marlo_Control {
public:
    explicit Ruvex_Control(WindowCallContext& call);
    ~Ruvex_Control() override;
    int GetCtrlTypeCount() override;

private:
    bool SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) override;
    uint8_t GetCtrlTypeIn(ParaExchange& io, WindowDevice& device) override;
    std::string GetCtrlTypeNameIn(ParaExchange& io, WindowDevice& device, int index) override;
    bool SetRefValIn(ParaExchange& io, WindowDevice& device, double value) override;
    double GetRefValIn(ParaExchange& io, WindowDevice& device) override;
    double GetActValIn(ParaExchange& io, WindowDevice& device) override;
    std::string GetActValUnitIn(ParaExchange& io, WindowDevice& device) override;
    bool StartIn(ParaExchange& io, WindowDevice& device) override;
    bool StopIn(ParaExchange& io, WindowDevice& device) override;
    bool HaltIn(ParaExchange& io, WindowDevice& device) override;
    uint8_t UpdateDeviceStateIn(ParaExchange& io, WindowDevice& device) override;
    bool IsHaltEnabledIn(ParaExchange& io, WindowDevice& device) override;
    bool IsCtrlTypeEnabledIn(ParaExchange& io, WindowDevice& device) override;
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    // The stop alone: nothing found or taken over.
    explicit Ruvex_Control(bool) : Marlo_Control(true) {}
    void OpenOn(WindowCallContext& call);
    bool StopsFirst() const override { return false; }
    void ForceModelParameters(ParaExchange& io, WindowDevice& device) override;
    void RestoreModelParameters(ParaExchange& io, WindowDevice& device) override;
    bool ScalesBy60(ParaExchange& io, WindowDevice& device);

    int UserLevel = 0;
    uint16_t Saved365 = 0;
    uint8_t Saved1 = 0;
};

class Pesco_Control : public Marlo_Control {
public:
    explicit Pesco_Control(WindowCallContext& call);
    ~Pesco_Control() override;

private:
    bool SetCtrlTypeIn(ParaExchange& io, WindowDevice& device, uint8_t type) override;
    double GetActValIn(ParaExchange& io, WindowDevice& device) override;
    bool StartIn(ParaExchange& io, WindowDevice& device) override;
    bool StopIn(ParaExchange& io, WindowDevice& device) override;
    bool HaltIn(ParaExchange& io, WindowDevice& device) override;
    bool ErrorResetIn(ParaExchange& io, WindowDevice& device) override;
    std::string GetActValUnitIn(ParaExchange&, WindowDevice&) override { return Unit; }
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    // The stop alone: nothing found or taken over.
    explicit Pesco_Control(bool) : Marlo_Control(true) {}
    void OpenOn(WindowCallContext& call);
    std::string Unit;
};
