// What a window's callback works with, reached through one object made at the
// start of the call: its window, the device (through a handle), the setup
// context its window carries, the program as its view (ProgramView: no
// base, no setup context), the window list and the main window. Events run
// during a wait (a timed wait, a pump, a box, a serial exchange that lets
// the user interface breathe), and meanwhile the
// user may close the window, open the family's setup window again (which
// retires its setup context), uncouple the devices or make another device
// active. Each wait says afterwards whether the callback's world is still the
// one it started with; a callback that finds it changed stops without
// touching what it held. The context holds the setup context and the base for
// the length of the call, so what a callback holds is never freed under it,
// and it hands out neither once they changed. The window, the window list,
// the main window and the waits come from WindowSurroundings, the part the
// windows below the application object use alone.
//
// How window code uses it (the one door to a window's device):
//
// 1. The callback's dispatch makes the context once, at the start of the
//    call, and passes it in (WithCallContext, app/main/window_call_dispatch.h:
//    the table entry, binding or direct call goes through it); a helper never
//    makes one, it takes its caller's by reference (`WindowCallContext&
//    call`), so the baseline of "unchanged" is the callback's start:
//
//     int CB_Example(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
//         WindowDevice device = call.Device();
//         if (!device.Present()) return 1;           // no device, or changed
//
// 2. Reads, writes and stores go through the handle. Each checks the world
//    before the access and again after it (a bus access is a wait: the
//    serial layer lets events run while it waits for the drive). The result
//    says Changed() once the world changed: then nothing was written, no box
//    may follow, the callback returns. Store/ReadDouble follow the setup
//    context's rule (device when online, table when offline); Write goes to
//    the device.
//
//         const DeviceResult<double> speed = device.ReadDouble(550);
//         if (speed.Changed()) return 1;
//         if (!speed.Ok()) {                          // the access failed
//             if (device.DeviceError(5) == Answer::kChanged) return 1;
//             return 1;
//         }
//         const DeviceResult<int> stored = device.Store(551, *speed + 1.0);
//         if (stored.Changed()) return 1;
//
// 3. A look-up that needs the base (a name, a limit, a path) runs inside
//    Access(), which lends it const; whatever reads or writes (a widget
//    binding, the refresh walk, a data-set transfer) runs inside
//    Exchange(), on a session (DeviceSession) whose every exchange with the
//    drive asks the world first, so nothing is sent once it changed. The
//    session lends no base: LookUp() is the base const, the transfers are
//    its own calls, and a helper that transfers takes the session as its
//    ParaExchange. Either is for that one call, and never kept. An
//    exchange's result has the code of the session's transfers: Ok() means
//    the same as for a Write.
//
//         const DeviceResult<int> read = device.Exchange(
//             [&](DeviceSession& session) { return session.ReadValueU16(kStatusParameter, &status); });
//         if (read.Changed()) return 1;
//         if (!read.Ok()) return ReportFailure(read.Code());
//         const DeviceResult<int> shown = device.Exchange(
//             [&](DeviceSession& session) { return ShowWidgetValue(session, field); });
//
// 4. Waits and questions cannot be ignored (all [[nodiscard]]). A question
//    answers Yes, No, Cancel or Changed; Question() is for a Yes/No box,
//    Confirm() for a box that goes on or cancels (an error or warning box):
//
//         if (!call.Wait(300)) return 1;             // closed, replaced, uncoupled
//         const Answer go = call.Question([&] { return ShowQuestionMessage(17, call.Owner()); });
//         if (go != Answer::kYes) return 1;           // No, or the world changed
//         call.Window()->set_title("done");
//         return 1;
//     }
//
// 5. What runs on after the callback (a timer's state, a print across the
//    wizard's pages, a take aimed at the window that built the motor tree,
//    the oscilloscope's recorder, a restore after the window closed) keeps
//    the call's world, World(), and asks it later: it answers as
//    Unchanged() does and keeps nothing alive. A handle on the setup
//    context of such a kept world is DeviceOf(world); the layers below the
//    application object get it as a WorldSurroundings.
//
// 6. The window's setup context is seen through Setup(), a view of its
//    layout and run-mode table (SetupView): it has no base and reaches no
//    bus. The family's status-bit reads are the handle's (StatusWordBit()
//    and the like), checked as every access.
//
// 7. A result's value is there only when the access succeeded: Value() (and
//    `*`) on a result that is not Ok() is a fault of the caller and stops
//    the program, so a failed read never shows as a value of 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/services/device_caller.h"
#include "app/services/device_gate.h"
#include "app/services/window_surroundings.h"
#include "parameters/parabase/data_set_source.h"
#include "parameters/parabase/para_exchange.h"
#include "toolkit/core/gw_ref.h"

class DeviceSetupContext;
class FirmwareTexts;
class GwCore;
class Main;
class ParaBase;
class ProgramView;
struct SetupLayout;
class WindowCallContext;
class dstring;

// A call's world as it was when its context was made, kept beyond the call
// without keeping anything of it alive: the window by a reference that
// knows when it is gone, the setup context and the active device's base by
// weak references, the active device by its activation. It is what runs
// on after a callback (a timer's state, a print run across the wizard's
// pages, a take aimed at another window's setup context, a restore after
// the window closed) keeps and asks, and it answers as the context itself
// answers: the context's own checks are these. Cheap to copy. A world made
// by no call (default) watches nothing and is always unchanged.
class CallWorld {
public:
    CallWorld() = default;

    // Whether the window, the setup context and the active device are all
    // still what they were (the active device does not count for a setup
    // context on a file's copy).
    bool Unchanged() const;
    // The same without the window.
    bool UnchangedBesidesWindow() const;
    bool WindowOpen() const { return !hadWindow_ || window_.get() != nullptr; }
    // The call's window while it is open; null otherwise or without one.
    GwCore* Window() const { return window_.get(); }
    // The setup context is neither retired by its owner nor freed.
    bool SetupUnchanged() const;
    bool ActiveDeviceUnchanged() const;
    // The same world without its window: for what may go on after the
    // window closed (a restore on the drive the run changed, a print whose
    // offering window closed).
    CallWorld WithoutWindow() const;

private:
    friend class WindowCallContext;
    friend class WindowDevice;
    // The tests' look at what a world keeps.
    friend class CallWorldPeer;
    // The setup context while it is unchanged; empty otherwise, or when
    // the call had none. Window code sees it through a call's Setup() and
    // reaches it through DeviceOf(world) alone.
    std::shared_ptr<DeviceSetupContext> Setup() const;
    GwRef<> window_;
    bool hadWindow_ = false;
    std::weak_ptr<DeviceSetupContext> setup_;
    bool hadSetup_ = false;
    // Whether the world includes the active device (false for a default
    // world).
    bool watchesDevice_ = false;
    Main* main_ = nullptr;
    std::weak_ptr<ParaBase> activeBase_;
    bool hadActiveBase_ = false;
    int activation_ = 0;
    int activeAddress_ = -1;
};

// A kept world for what lives below the application object and knows
// WindowSurroundings only (the recorder's engine of the oscilloscope
// window): its window is the owner of boxes while it is open, and its
// Unchanged() and waits answer by the kept world (which may leave the window
// out: see CallWorld::WithoutWindow).
class WorldSurroundings : public WindowSurroundings {
public:
    WorldSurroundings(GwCore* widget, CallWorld world) : WindowSurroundings(widget), world_(std::move(world)) {}
    bool Unchanged() const override { return world_.Unchanged(); }

private:
    CallWorld world_;
};

// The answer of a question asked through the context: the user's, or
// kChanged when the world changed while the box was open (the answer then
// no longer counts).
enum class Answer { kYes, kNo, kCancel, kChanged };

// Stops the program: a result's value was read where there is none (the
// access failed or the world changed), a fault of the caller, who asks Ok()
// first.
[[noreturn]] void DeviceResultWithoutValue(bool changed, int code);

// What a device access through the context gave: Changed() when the world
// was no longer the callback's before or after the access (nothing more may
// be done: no write, no box), else the access's own code, the transfer's (0
// for success), and, when it succeeded, the value read. The same for every
// access: a read, a write, a store, and an exchange, whose code is that of
// the transfers it made (see DeviceSession). The value is there only for an
// Ok() result: reading it on any other stops the program rather than showing
// a default as the drive's value.
template <typename T>
class [[nodiscard]] DeviceResult {
public:
    static DeviceResult ChangedWorld() { return DeviceResult(); }
    DeviceResult(int code, T value) : changed_(false), code_(code), value_(std::move(value)) {}

    [[nodiscard]] bool Changed() const { return changed_; }
    // The access ran in an unchanged world and its transfer succeeded.
    [[nodiscard]] bool Ok() const { return !changed_ && code_ == 0; }
    // The transfer's code (0 for success); -1 once the world changed.
    [[nodiscard]] int Code() const { return code_; }
    // The value of an Ok() result, kept in a variable first: a result used
    // in place (`*device.ReadDouble(550)`) has had no check, and the
    // compiler refuses it.
    const T& Value() const& {
        if (!Ok()) DeviceResultWithoutValue(changed_, code_);
        return value_;
    }
    const T& operator*() const& { return Value(); }
    const T& Value() const&& = delete;
    const T& operator*() const&& = delete;

private:
    DeviceResult() = default;
    bool changed_ = true;
    int code_ = -1;
    T value_{};
};

// What Exchange() lends its function: an exchange with the device for that
// one call, to use and not to keep (it is neither copied nor moved, nor its
// address taken). The base is lent const, for look-ups; the exchanges with
// the device are the session's own calls, or a helper's that takes the
// session as its ParaExchange (a widget binding's take or show, a box that
// reads the device it names). Each asks the call's world first. The
// session's own transfers answer their code and count it for the exchange:
// the exchange's result has the code of the first one that failed (0 when
// all succeeded or none was made), so its Ok() means what a Write's does. A
// helper answers its transfers' codes to its caller; one that counts for the
// exchange is given to Took(). The drive's bus is not in it: the state the
// drive reports is the handle's (WindowDevice::DeviceState).
class DeviceSession {
public:
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;
    DeviceSession(DeviceSession&&) = delete;
    DeviceSession& operator=(DeviceSession&&) = delete;
    DeviceSession* operator&() = delete;
    const DeviceSession* operator&() const = delete;

    // The base for look-ups (a name, a format, a limit, a path, the base a
    // box names).
    const ParaBase& LookUp() const { return base_; }
    // The session for a helper that reads or writes through it.
    operator ParaExchange&() { return helpers_; }

    // Transfers with the drive; each gives its code and counts it.
    int ReadValueDouble(int number, double* out, int element = 0);
    int ReadValueFloat(int number, float* out, int element = 0);
    int ReadValueU8(int number, uint8_t* out, int element = 0);
    int ReadValueU16(int number, uint16_t* out, int element = 0);
    int ReadValueU32(int number, uint32_t* out, int element = 0);
    int ReadRawValue(int number, int32_t* out, int element = 0);
    int ReadValueString(int number, dstring& out, int element = 0);
    int WriteValueDouble(int number, double value, int element = 0);
    int WriteValueU8(int number, uint8_t value, int element = 0);
    int WriteValueU16(int number, uint16_t value, int element = 0);
    int WriteValueU32(int number, uint32_t value, int element = 0);
    int WriteValueString(int number, const dstring& text, int element = 0);
    // All elements of parameter `number` read from the drive into the table.
    int ReadBusParameter(int number);
    // Elements first .. first+count-1 of parameter `number` sent to the
    // drive from the table.
    int WriteBusParameter(int number, int first, int count);
    int ReadBusData(bool selectedOnly);
    int WriteBusData(const ParaBase& source, DataSetSource from = DataSetSource::kFile);
    int WriteFileBase();
    // The explanation of a bit of parameter `number`; it may read the
    // parameter from the drive (a failed read leaves the table's text and
    // counts nothing: a text is no code).
    const char* BitText(int number, int bit, int extra);
    // The read and store rule of a base without a setup context: the drive
    // when online, the table when offline.
    int ReadOrGetDouble(int number, double* out, int element = 0);
    int StoreDouble(int number, double value, int element = 0);

    // The table and the file set the exchange works on (a data set into the
    // drive, a file written from it); they reach the drive by the transfers
    // above. Each that answers a code counts it.
    int SetValueDouble(int number, double value, int element = 0);
    int SetDefaultValue(int number);
    void SetPath(int which, const char* path);
    void InitFile(const char* path);
    // The listed parameters of the file at `path` into the table, and the
    // listed parameters from the table to the drive (a data set of them).
    int CopyListedFromFile(const char* path, bool markBOnly);
    int WriteListedToDevice(bool markBOnly);
    // Marks the data set as not written yet (ParaBase::NothingWritten, with
    // no parameter where it stopped).
    void MarkNothingWritten();
    // The code of a helper's transfer, or of a look-up whose failure fails
    // the exchange, counted as the session's own; given back.
    int Took(int code) { return Count(code); }

    bool IsOnline() const;

private:
    friend class WindowDevice;
    explicit DeviceSession(ParaBase& base) : base_(base), helpers_(base) {}
    int Count(int code) {
        if (code_ == 0) code_ = code;
        return code;
    }
    ParaBase& base_;
    ParaExchange helpers_;
    int code_ = 0;
};

// What Access() gives for a function's result type (true for none).
template <typename R>
using AccessValue = std::conditional_t<std::is_void_v<R>, bool, R>;

// The window's device as the call context hands it out: the base the
// callback started with, reached only while the world is unchanged. Cheap
// to copy; valid for the length of the call that made the context.
class WindowDevice {
public:
    // The window's device (the setup context's base, else the active
    // device's); with `active`, the active device's base even where the
    // window has a setup context (a command that reads the device into a
    // file beside the setup context's view).
    explicit WindowDevice(const WindowCallContext& call, bool active = false) : call_(&call), active_(active) {}
    // The active device for what goes on after the call's own window went
    // (a copy whose window closes at once): its accesses ask the setup
    // context and the active device, not the window.
    // With `active` false, the window's device on the same terms (a
    // run-mode install closes the device windows, its own among them).
    struct BeyondWindow {};
    WindowDevice(const WindowCallContext& call, BeyondWindow, bool active = true)
        : call_(&call), active_(active), beyondWindow_(true) {}
    // The device of another window's setup context (`other`'s, see
    // WindowCallContext::DeviceOf): held for the handle's life, reached
    // while both this call's world and `other` are unchanged.
    WindowDevice(const WindowCallContext& call, const CallWorld& other);
    // The base of `gate` (kept from an earlier call, see
    // WindowCallContext::DeviceThrough), reached while both this call's
    // world and the gate's are unchanged; reads and writes go to the device.
    WindowDevice(const WindowCallContext& call, const DeviceGate& gate);

    // There is a device and the world is unchanged.
    bool Present() const;
    bool IsOnline() const;
    // The device kind of the base (GetDeviceKind); -1 without a device.
    int Kind() const;

    // The read rule (the device when online, the table when offline).
    DeviceResult<double> ReadDouble(int number, int element = 0);
    DeviceResult<uint8_t> ReadU8(int number, int element = 0);
    DeviceResult<int> ReadString(int number, dstring& out);
    // The store rule (written to the device when online, set in the table
    // when offline).
    DeviceResult<int> Store(int number, double value, int element = 0);
    DeviceResult<int> StoreString(int number, const dstring& text, int element = 0);
    // Writes to the device itself.
    DeviceResult<int> Write(int number, double value, int element = 0);

    // The family's status bits, read through the setup context's rule (a
    // handle without a setup context fails them with code -1): the bit that
    // forbids a change of run mode, the one the error reset waits for, and
    // the option-slot tests behind the "NoHollin" and "NoQuarn" marks.
    DeviceResult<bool> StatusWordBit();
    DeviceResult<bool> StatusWordBitAlt();
    DeviceResult<bool> ModeSelection();
    DeviceResult<bool> ModeSelectionAlt();
    // Brings the setup context's firmware texts up to date (they may be read
    // from the device); true when done.
    DeviceResult<bool> ReloadTexts();
    // The state the drive reports through its bus (DataBus::ReadDeviceState,
    // kDeviceStateReadFailed and kDeviceStateNoDevice among the answers);
    // fails with code 1, without asking and without a box, for a device
    // offline (a file's base) or without a bus (see ReadDriveState).
    DeviceResult<uint16_t> DeviceState();
    // The code of the bus's last failed exchange (DataBus::GetLastError);
    // 0 for a device without a bus.
    DeviceResult<uint16_t> LastBusError();

    // Runs `lookUp` with the base for look-ups only (once, for this call
    // only): a name, a format, a limit, a path, the base a box names. The
    // base is lent const: nothing reaches the drive through it. Checked
    // before and after like every access. A function that returns nothing
    // gives a DeviceResult<bool> (true).
    template <typename Fn>
    auto Access(Fn&& lookUp) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, const ParaBase&>>>;
    // Runs `exchange` with a session on the base where it reads or writes
    // through it (a widget binding's take or show, the refresh walk, a
    // data-set transfer), once, for this call only. Each exchange with the
    // drive the function makes asks the call's world first: once it changed
    // (a box, a pump or a slow reply inside let the user close the window,
    // uncouple or make another device active), nothing more is sent, the
    // exchange fails as without a bus and shows no box. Checked before and
    // after like every access. The result's code is the session's (the
    // first failed transfer's), its value what the function returned.
    template <typename Fn>
    auto Exchange(Fn&& exchange) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, DeviceSession&>>>;

    // Device error `number` for the base (ShowDeviceError, a box over
    // `parent`; the user may uncouple there): kYes when confirmed, kCancel
    // when not, kChanged (no box) when the world changed before or while it
    // was open.
    [[nodiscard]] Answer DeviceError(int number, GwCore* parent = nullptr);
    // Main error `number` for the base (ShowErrorMessageFor, an OK/Cancel
    // box over `parent`).
    [[nodiscard]] Answer ErrorMessage(int number, GwCore* parent = nullptr);

private:
    // Whether this call's world (and another window's, for a handle on its
    // setup context) is still the one the handle was made in.
    bool Live() const;
    // Live() as the world each exchange of an access asks first.
    AccessWorld Watch() const {
        return {[](const void* device) { return static_cast<const WindowDevice*>(device)->Live(); }, this};
    }
    template <typename Base, typename Fn>
    auto Lend(Fn&& access) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, Base&>>>;
    ParaBase* LiveBase() const;
    // The setup context whose rule reads and stores follow; null for the
    // active device's base.
    DeviceSetupContext* LiveSetup() const;
    // Runs `read` on the live setup context, checked before and after.
    DeviceResult<bool> SetupRead(bool (*read)(DeviceSetupContext&));
    const WindowCallContext* call_;
    bool active_ = false;
    bool beyondWindow_ = false;
    bool forOther_ = false;
    std::shared_ptr<DeviceSetupContext> otherSetup_;
    CallWorld other_;
    // Set for a handle through a kept gate: its base and its world.
    std::shared_ptr<const DeviceGate> gate_;
};

// The window's setup context as its callback sees it: the layout, the
// run-mode table and the mark of changes (SetupLayout), the names of values
// and the firmware texts; no base and no bus (the handle reaches the
// device). Null when the window has none or its owner retired it. Valid for
// the call that made it, like the handle, and never kept.
class SetupView {
public:
    SetupView() = default;
    explicit operator bool() const { return layout_ != nullptr; }
    friend bool operator==(const SetupView& view, std::nullptr_t) { return view.layout_ == nullptr; }
    bool operator==(const SetupView& other) const { return layout_ == other.layout_; }
    SetupLayout* operator->() const { return layout_; }
    SetupLayout& operator*() const { return *layout_; }
    // The text that names `value` of parameter `number` (see
    // DeviceSetupContext::GetValueText).
    void GetValueText(dstring& out, int number, int32_t value) const;
    // The firmware text profile; null without one.
    FirmwareTexts* Texts() const;
    // Lets `window` carry the same setup context (a window the callback
    // opens on it).
    void AttachTo(GwCore* window) const;
    // Whether the setup context is one of `Context`'s kind (a family's own
    // context, whose tables the family's windows follow); false when null.
    template <typename Context>
    bool Is() const {
        return dynamic_cast<const Context*>(context_) != nullptr;
    }

private:
    friend class WindowCallContext;
    explicit SetupView(DeviceSetupContext* context);
    DeviceSetupContext* context_ = nullptr;
    SetupLayout* layout_ = nullptr;
};

class WindowCallContext : public WindowSurroundings {
public:
    // The world of a callback of `widget`: the widget's window (its frame),
    // the setup context that window carries (none for a window without one),
    // the base (the setup context's, else the active device's) and the
    // active device as they are now.
    explicit WindowCallContext(GwCore* widget);
    // The same for a command that works on the active device's setup
    // context rather than its window's (a command of the main window): the
    // setup context is the one the program made for the active device.
    struct ActiveDevicesSetup {};
    WindowCallContext(GwCore* widget, ActiveDevicesSetup);
    WindowCallContext(const WindowCallContext&) = delete;
    WindowCallContext& operator=(const WindowCallContext&) = delete;

    // The window's device: every access through it checks the world.
    WindowDevice Device() const { return WindowDevice(*this); }
    // The active device as it was when the context was made (see
    // WindowDevice).
    WindowDevice ActiveDevice() const { return WindowDevice(*this, true); }
    // The same for what goes on after the call's window closed (see
    // WindowDevice::BeyondWindow).
    WindowDevice ActiveDeviceBeyondWindow() const { return WindowDevice(*this, WindowDevice::BeyondWindow{}); }
    // The window's device on the same terms (its setup context's rule).
    WindowDevice DeviceBeyondWindow() const { return WindowDevice(*this, WindowDevice::BeyondWindow{}, false); }
    // The device of the setup context of another window's world (`other`,
    // kept from that window's call, e.g. the device window a motor
    // database takes its motor into): its reads, writes and stores follow
    // that setup context's rule, and each access checks this call's world
    // and `other` before and after. Present() is false when `other` has no
    // setup context or changed.
    WindowDevice DeviceOf(const CallWorld& other) const { return WindowDevice(*this, other); }
    // The device a kept gate reaches (a panel that took a drive over in an
    // earlier call): each access checks this call's world and the gate's
    // before and after, and goes to the device itself.
    WindowDevice DeviceThrough(const DeviceGate& gate) const { return WindowDevice(*this, gate); }

    // The call's world as it is now, to keep beyond the call (see
    // CallWorld); it answers as Unchanged() does.
    const CallWorld& World() const { return world_; }
    // The window's device (the base Device() reaches) for what runs on
    // after the call (a recorder, a run; see DeviceGate): its accesses stop
    // on the changes that stop the call, and carry the call's Caller(). The
    // gate's base is empty when there is no device or it changed already.
    DeviceGate Gate() const { return GateIn(world_); }
    // The same in `world`, a world kept from this call: World().
    // WithoutWindow() for what may go on after the window closed (the
    // settings a recorder gives back to the drive the run changed).
    DeviceGate GateIn(const CallWorld& world) const;
    // A gate on the active device as it was when the context was made (the
    // base ActiveDevice() reaches); in `world`, a world kept from this call.
    DeviceGate ActiveDeviceGate() const { return ActiveDeviceGateIn(world_); }
    DeviceGate ActiveDeviceGateIn(const CallWorld& world) const;

    // A view of the window's setup context (no base, no bus); null when it
    // has none or once its owner retired it.
    SetupView Setup() const;
    // A gate on the setup context's base (the identification run's, a
    // rated-point calculation's, a test signal's freeze, the PLC host's):
    // its accesses stop on what stops the call. The base is empty when
    // Setup() is null; in `world`, a world kept from this call.
    DeviceGate SetupGate() const { return SetupGateIn(world_); }
    DeviceGate SetupGateIn(const CallWorld& world) const;
    // Whether the active device is still the call's and reaches its drive
    // over the same bus as `other` (a recorder's copy of its base): what runs
    // on after the window closed asks this rather than the window's world.
    bool ActiveDeviceOnBusOf(const ParaBase& other) const;
    // The program as window code sees it (no base, no setup context; null
    // where the program has not made it).
    ProgramView* Program() const;
    // Whom the call's device accesses are for: a poll for a timer's
    // callback, else the user's act, and the callback's widget, as they were
    // when the context was made (the dispatch makes it at the call's start).
    // Every access through the call's handles carries it, so a timer run
    // inside a slow reply does not change what the access counts as.
    const DeviceCaller& Caller() const { return caller_; }

    // Whether the window, the setup context, the base and the active device
    // are all still what they were when the context was made.
    bool Unchanged() const override;
    bool SetupUnchanged() const;
    bool BaseUnchanged() const;
    bool ActiveDeviceUnchanged() const;

    // The waits (Wait() and PumpEvents() as well) run the events that come
    // meanwhile and return Unchanged() afterwards.
    // A Yes/No question (a call of the message box functions that returns
    // true for Yes): kYes, kNo, or kChanged when the world changed while the
    // box was open, or before it (then no box is shown).
    template <typename Box>
    [[nodiscard]] Answer Question(Box&& box) {
        if (!Unchanged()) return Answer::kChanged;
        const bool yes = std::forward<Box>(box)();
        if (!Unchanged()) return Answer::kChanged;
        return yes ? Answer::kYes : Answer::kNo;
    }
    // A box that goes on or cancels (an error or warning box, true to go
    // on): kYes, kCancel or kChanged.
    template <typename Box>
    [[nodiscard]] Answer Confirm(Box&& box) {
        if (!Unchanged()) return Answer::kChanged;
        const bool go = std::forward<Box>(box)();
        if (!Unchanged()) return Answer::kChanged;
        return go ? Answer::kYes : Answer::kCancel;
    }
    // Something that may let events run while it waits (a state asked of
    // the program, a text read through a view): its value, or Changed()
    // when the world changed before (it does not run) or during it. A
    // transfer's code is not a value: that is Transfer().
    template <typename Access>
    auto Checked(Access&& access) -> DeviceResult<std::invoke_result_t<Access>> {
        using R = std::invoke_result_t<Access>;
        static_assert(!std::is_same_v<R, int>,
                      "a transfer's code goes through Transfer(), whose Ok() is the transfer's");
        if (!Unchanged()) return DeviceResult<R>::ChangedWorld();
        R result = std::forward<Access>(access)();
        if (!Unchanged()) return DeviceResult<R>::ChangedWorld();
        return DeviceResult<R>(0, std::move(result));
    }
    // A transfer with the drive made on a base the window holds (an
    // editor's own copy): Changed() when the world changed before (the
    // transfer does not run) or during it, else the transfer's code, so
    // Ok() means what it means for a Write.
    template <typename Access>
    DeviceResult<int> Transfer(Access&& access) {
        static_assert(std::is_same_v<std::invoke_result_t<Access>, int>, "a transfer gives its code");
        if (!Unchanged()) return DeviceResult<int>::ChangedWorld();
        const int code = std::forward<Access>(access)();
        if (!Unchanged()) return DeviceResult<int>::ChangedWorld();
        return DeviceResult<int>(code, code);
    }

private:
    friend class WindowDevice;
    // The device's parameter base: the setup context's when the window has
    // one, else the active device's. Null when there is none, or once it is
    // no longer the one the callback started with. Reached through the
    // handle only.
    ParaBase* Base() const;
    // The window's setup context; null when it has none or once its owner
    // retired it.
    DeviceSetupContext* SetupContext() const;
    // The same as a shared owner; empty when Setup() is null. Window code
    // sees the setup context through Setup() and World() alone.
    std::shared_ptr<DeviceSetupContext> SetupRef() const { return Setup() != nullptr ? setup_ : nullptr; }
    // The active device's parameter base as it was when the context was
    // made; null once another one is active or none is.
    ParaBase* ActiveBase() const { return ActiveDeviceUnchanged() ? activeBase_.get() : nullptr; }

    // Held for the length of the call, so nothing the callback reaches is
    // freed under it; the checks are the world's.
    std::shared_ptr<DeviceSetupContext> setup_;
    std::shared_ptr<ParaBase> activeBase_;
    Main* main_ = nullptr;
    CallWorld world_;
    DeviceCaller caller_;
};

template <typename Fn>
auto WindowDevice::Access(Fn&& lookUp) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, const ParaBase&>>> {
    return Lend<const ParaBase>(std::forward<Fn>(lookUp));
}

template <typename Fn>
auto WindowDevice::Exchange(Fn&& exchange) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, DeviceSession&>>> {
    using Returned = std::invoke_result_t<Fn, DeviceSession&>;
    using R = AccessValue<Returned>;
    ParaBase* base = LiveBase();
    if (base == nullptr) return DeviceResult<R>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    DeviceSession session(*base);
    if constexpr (std::is_void_v<Returned>) {
        std::forward<Fn>(exchange)(session);
        if (!Live()) return DeviceResult<R>::ChangedWorld();
        return DeviceResult<R>(session.code_, true);
    } else {
        R result = std::forward<Fn>(exchange)(session);
        if (!Live()) return DeviceResult<R>::ChangedWorld();
        return DeviceResult<R>(session.code_, std::move(result));
    }
}

template <typename Base, typename Fn>
auto WindowDevice::Lend(Fn&& access) -> DeviceResult<AccessValue<std::invoke_result_t<Fn, Base&>>> {
    using R = AccessValue<std::invoke_result_t<Fn, Base&>>;
    Base* base = LiveBase();
    if (base == nullptr) return DeviceResult<R>::ChangedWorld();
    const DeviceCallerScope caller(*base, call_->Caller(), Watch());
    if constexpr (std::is_void_v<std::invoke_result_t<Fn, Base&>>) {
        std::forward<Fn>(access)(*base);
        if (!Live()) return DeviceResult<R>::ChangedWorld();
        return DeviceResult<R>(0, true);
    } else {
        R result = std::forward<Fn>(access)(*base);
        if (!Live()) return DeviceResult<R>::ChangedWorld();
        return DeviceResult<R>(0, std::move(result));
    }
}
