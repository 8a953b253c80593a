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
#include "toolkit/core/gw_ref.h"

class ParaBase;
class GwCore;
class Main;
class WindowCallContext;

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
    virtual bool SetCtrlType(uint8_t type);
    virtual uint8_t GetCtrlType();
    virtual int GetCtrlTypeCount();
    virtual std::string GetCtrlTypeName(int index);
    virtual bool SetRefVal(double value);
    virtual double GetRefVal();
    virtual double GetActVal();
    virtual bool Start();
    virtual bool Stop();
    virtual bool Reverse();
    virtual bool Halt();
    virtual bool ErrorReset();
    virtual bool IsStartEnabled();
    virtual bool IsStopEnabled();
    virtual bool IsReverseEnabled();
    virtual bool IsHaltEnabled();
    virtual bool IsErrorResetEnabled();
    virtual bool IsCtrlTypeEnabled();
    virtual std::string GetActValUnit();
    virtual uint8_t UpdateDeviceState();

    // Both stop, false, once the call's world changed during one of their
    // waits.
    // The shut-down, now, for a panel whose window goes: a key's call that
    // still runs on the panel (in a box) ends on it without touching the
    // drive again, and the panel is deleted after that.
    void Close(WindowCallContext& call);
    // The stop of the model, then the drive's state read back until no Stop
    // or Halt key is usable in it, for at most kStopReadBackMs; true once the
    // drive is read back stopped. False, with nothing more written, when a
    // write failed or the world changed meanwhile.
    bool StopAndReadBack();
    static constexpr uint32_t kStopReadBackMs = 5000;

    bool ProtectParameters(WindowCallContext& call);
    bool RestoreParameters(WindowCallContext& call);
    // Shows error 5 for a non-zero code (a negative answer sets the close
    // request); true when there was an error.
    bool ReportError(int code);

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
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    DeviceControl();
    // Steps 2 to 4 of the construction: the drive must be of `typeClass`
    // (0: any) and stopped; then the panel works on the active base. A
    // running drive is refused with the offer to stop it (the model's Stop),
    // so that a drive some other window left running is never out of reach.
    bool FindDrive(WindowCallContext& call, int typeClass);
    // Asks `question` in `parent` and, on yes, stops the active drive with the
    // model's Stop; the panel holds the active base only for that stop.
    Answer AskAndStop(WindowCallContext& call, int question, GwCore* parent);
    // Steps 6 to 9 of the construction, after the model's own checks; a
    // world that changed during it leaves the panel closed.
    void TakeOver(WindowCallContext& call);
    // Info 31 and true while the drive runs: its control type stays.
    bool RefuseWhileRunning();
    // The shut-down of an opened panel; the model's destructor runs it, so
    // that the model's operations still answer. Its world is the one at its
    // start: the panel's window and the active device as they are then.
    void ShutDown(bool stopFirst);
    // Reads the device state into DeviceState by the model's table.
    uint8_t ReadMappedState(bool* readAsIs);
    bool KeyOn(bool ControlKeys::*key) const;
    bool ReverseReference();
    // 300 := type, then 15 := 1, past the write lock.
    bool WriteCtrlType(uint8_t type);
    // 300 from the device as 8-bit; 0 on error.
    uint8_t ReadCtrlTypeRaw();
    double ReadDoubleOr(int number, double fallback);

    // Shared with the program: uncoupling or another active device leaves the
    // panel a base that still lives until the panel closes.
    std::shared_ptr<ParaBase> Base;
    // The application object of the call that made the panel; it outlives
    // every window, so the panel's operations ask it about the active device
    // (running, online, its bus) without a call of their own.
    Main* Program = nullptr;
    ControlTable Table{};

private:
    // Whether the shut-down stops the drive before it waits for it.
    virtual bool StopsFirst() const { return true; }
    // The model's own parameters beyond the table, set after the take-over
    // and written back before the table's values.
    virtual void ForceModelParameters() {}
    virtual void RestoreModelParameters() {}
    bool DecideActive(WindowCallContext& call, int entry, bool* active);
    bool RestoreEntries(WindowCallContext& call, int count);
    void ShutDown(WindowCallContext& call, bool stopFirst);

    std::array<uint8_t, kSlots> Active{};
    std::array<int32_t, kSlots> Saved{};
};

class Marlo_Control : public DeviceControl {
public:
    explicit Marlo_Control(WindowCallContext& call);
    ~Marlo_Control() override;
    bool SetCtrlType(uint8_t type) override;
    uint8_t GetCtrlType() override;
    int GetCtrlTypeCount() override { return 3; }
    std::string GetCtrlTypeName(int index) override;
    bool SetRefVal(double value) override;
    double GetRefVal() override;
    double GetActVal() override;
    bool Start() override;
    bool Stop() override;
    bool Reverse() override { return ReverseReference(); }
    bool Halt() override;
    bool ErrorReset() override;
    bool IsStartEnabled() override { return KeyOn(&ControlKeys::Start); }
    bool IsStopEnabled() override { return KeyOn(&ControlKeys::Stop); }
    bool IsReverseEnabled() override { return RefMin < 0.0 && KeyOn(&ControlKeys::Reverse); }
    bool IsHaltEnabled() override { return KeyOn(&ControlKeys::Halt); }
    bool IsErrorResetEnabled() override { return KeyOn(&ControlKeys::ErrorReset); }
    bool IsCtrlTypeEnabled() override;
    std::string GetActValUnit() override { return "Hz"; }
    uint8_t UpdateDeviceState() override;

protected:
    // For the models that share Marlo's operations, and for the stop alone.
    explicit Marlo_Control(bool);
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    // 551 (16-bit) AND 0xFF7F, then OR 0x80, then a stop.
    bool ResetErrorBit();

private:
    void OpenOn(WindowCallContext& call);
};

class Ruvex_Control : public Marlo_Control {
public:
    explicit Ruvex_Control(WindowCallContext& call);
    ~Ruvex_Control() override;
    bool SetCtrlType(uint8_t type) override;
    uint8_t GetCtrlType() override;
    int GetCtrlTypeCount() override;
    std::string GetCtrlTypeName(int index) override;
    bool SetRefVal(double value) override;
    double GetRefVal() override;
    double GetActVal() override;
    bool Start() override;
    bool Stop() override;
    bool Halt() override;
    bool IsHaltEnabled() override;
    bool IsCtrlTypeEnabled() override;
    std::string GetActValUnit() override;
    uint8_t UpdateDeviceState() override;

private:
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    // The stop alone: nothing found or taken over.
    explicit Ruvex_Control(bool) : Marlo_Control(true) {}
    void OpenOn(WindowCallContext& call);
    bool StopsFirst() const override { return false; }
    void ForceModelParameters() override;
    void RestoreModelParameters() override;
    bool ScalesBy60();

    int UserLevel = 0;
    uint16_t Saved365 = 0;
    uint8_t Saved1 = 0;
};

class Pesco_Control : public Marlo_Control {
public:
    explicit Pesco_Control(WindowCallContext& call);
    ~Pesco_Control() override;
    bool SetCtrlType(uint8_t type) override;
    double GetActVal() override;
    bool Start() override;
    bool Stop() override;
    bool Halt() override;
    bool ErrorReset() override;
    std::string GetActValUnit() override { return Unit; }

private:
    friend Answer OfferStopOfRunningDrive(WindowCallContext& call, int question, GwCore* parent);
    // The stop alone: nothing found or taken over.
    explicit Pesco_Control(bool) : Marlo_Control(true) {}
    void OpenOn(WindowCallContext& call);
    std::string Unit;
};
