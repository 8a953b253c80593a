/*
 * Runs the models' value windows and three small status panes from per-kind tables. Each
 * ValueWindowKind names its groups, its layout period, whether it reads the run mode, and a layout
 * function. Show and the polls lay a window out inside one device access through a Layout, which
 * writes each group's parameter into a record kept per kind for the program run. The poll then
 * reads those parameters and prints them in each group's format, all at once or one per tick.
 * While any WholeValueReading lives, every window reads all entries.
 */
#include "devicewin/state_windows/device_value_windows.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

#include "app/main/window_call_context.h"
#include "app/services/message_text.h"
#include "devicewin/state_windows/state_window_support.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/values/dstring.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"

namespace {

// Only when parameter kRunModeParameter carries this name is its stored value taken as the mode;
// otherwise mode-taking windows lay out with -1 at show and 0 while polling.
constexpr char kRunModeName[] = "ASTPR";
constexpr int kControlTypeParameter = 300;
constexpr int kPositionUnitParameter = 766;
constexpr int kSpeedUnitParameter = 902;
constexpr int kScaledSpeedParameter = 997;
constexpr int kSpeedScaleParameter = 844;
constexpr char kWhole[] = "%0.0lf";
constexpr char kTwoPlaces[] = "%0.2lf";
constexpr char kMarloFormat[] = "%2.2lf";
// Size of each record's parameter array: the largest group table, Pesco's, has nine entries.
constexpr size_t kMaxGroups = 9;

// Indexes the records; kCount sizes the record array.
enum class ValueWindow { kRuvex, kRuvex200, kMarlo, kMarlo200, kPesco, kCount };

// A group's child widget name and the printf format its value is shown with.
struct ValueGroup {
    const char* Name;
    const char* Format;
    int FixedParameter = 0;  // the entry of windows whose entries never change
};

// What a value window keeps for the program run.
struct ValueWindowRecord {
    // One parameter per group, by its position in the kind's group table; 0 makes the entry show
    // an empty text.
    std::array<int, kMaxGroups> Parameters{};
    // The mode of the last layout, -1 at show when it is unknown; a mode-taking poll lays out
    // again when its mode differs.
    int8_t Mode = -1;
    // Polls so far, taken modulo LayoutEvery to time the periodic layout.
    uint32_t TickCount = 0;
    // The next entry for kinds that read one per poll, wrapped to 0 once past the last group.
    size_t EntryIndex = 0;
    // Set by the Marlo layouts from the control type; while false, the poll empties the actual
    // value groups.
    bool ShowsActualValues = false;
};

// One record per ValueWindow, so all windows of one kind share it and it outlives each showing.
struct ValueWindowsState {
    std::array<ValueWindowRecord, static_cast<size_t>(ValueWindow::kCount)> Windows{};
    // The WholeValueReading scopes alive.
    int WholeReadings = 0;
};

ValueWindowsState& State() {
    static ValueWindowsState state;
    return state;
}

// Puts every record and the scope count back to their start values.
const platform::ResetHook kResetValueWindows([] { State() = ValueWindowsState{}; });

class Layout;

// ReadsAllEntries makes each poll read every group, else one group per poll in turn; TakesMode
// makes show and poll read the run mode; LayoutEvery is the layout period in polls, e.g. 4 lays
// out on polls 0, 4, 8; Lay fills the record and widgets and returns false to end the current
// poll.
struct ValueWindowKind {
    ValueWindow Which;
    std::span<const ValueGroup> Groups;
    bool ReadsAllEntries;
    bool TakesMode;
    uint32_t LayoutEvery;
    PollRecord Poll;
    bool (*Lay)(Layout& layout, int mode);
};

ValueWindowRecord& RecordOf(const ValueWindowKind& kind) { return State().Windows.at(static_cast<size_t>(kind.Which)); }

// The groups of one window while it is laid out.
// A layout made and applied within one access of the call's device (the
// base is lent for it). Its reads go through the call's handle; once the
// world changed they give nothing and the window is no longer touched.
class Layout {
public:
    // Holds references only, so it must not outlive the access it was made in.
    Layout(const ValueWindowKind& kind, GwCore* window, WindowCallContext& call, const ParaBase& base)
        : kind_(kind), window_(window), call_(call), base_(base), record_(RecordOf(kind)) {}

    const ParaBase& LookUp() const { return base_; }
    GwCore* Window() { return window_; }
    ValueWindowRecord& Record() { return record_; }

    void Set(const char* group, int parameter, const std::string& unit) {
        Set(group, parameter);
        SetUnit(group, unit);
    }
    // Enabled with the parameter; the unit stays as it is.
    void Set(const char* group, int parameter) {
        // A group not in the table is ignored. The record is written even once the world changed;
        // only the widgets are then left alone.
        const int i = IndexOf(group);
        if (i < 0) return;
        record_.Parameters.at(static_cast<size_t>(i)) = parameter;
        SetEnabled(group, true);
    }
    void SetEnabled(const char* group, bool on) {
        if (!call_.Unchanged()) return;
        if (GwCore* g = window_->child(group)) on ? g->enable() : g->disable();
    }
    void SetUnit(const char* group, const std::string& unit) {
        if (!call_.Unchanged()) return;
        GwCore* g = window_->child(group);
        if (GwCore* text = g != nullptr ? g->child("unit") : nullptr) text->set_text(unit);
    }
    // Every group disabled with parameter 0, but the one named `keep`.
    void DisableAll(const char* keep = nullptr) {
        for (size_t i = 0; i < kind_.Groups.size(); ++i) {
            const char* name = kind_.Groups[i].Name;
            // The kept group's parameter and enabled state stay as the layout before left them.
            if (keep != nullptr && std::strcmp(name, keep) == 0) continue;
            record_.Parameters.at(i) = 0;
            SetEnabled(name, false);
        }
    }
    void ClearUnits() {
        for (const ValueGroup& g : kind_.Groups) SetUnit(g.Name, "");
    }
    // The control type; nothing after a reported read error or once the
    // world changed.
    bool ReadControlType(uint8_t* type) {
        return !AccessFailed(call_, window_, [type](DeviceSession& session) {
            return session.ReadValueU8(kControlTypeParameter, type);
        });
    }
    // "[" + the parameter's text read from the device + "]"; `fallback`
    // when it cannot be read, or when it is empty and `emptyGivesFallback`.
    std::string BracketedText(int number, const std::string& fallback, bool emptyGivesFallback = false) {
        dstring text;
        // Goes through Exchange, not AccessFailed, so a failed read is not reported and just gives
        // the fallback. Example: text "mm" gives "[mm]"; an empty text gives "[]", or `fallback`
        // with `emptyGivesFallback`.
        const DeviceResult<int> read = call_.ActiveDevice().Exchange(
            [&](DeviceSession& session) { return session.ReadValueString(number, text); });
        if (!read.Ok()) return fallback;
        if (emptyGivesFallback && text.View().empty()) return fallback;
        return "[" + std::string(text.View()) + "]";
    }

private:
    // The group's position in the kind's table, or -1 when it has none.
    int IndexOf(const char* group) const {
        for (size_t i = 0; i < kind_.Groups.size(); ++i) {
            if (std::strcmp(kind_.Groups[i].Name, group) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    const ValueWindowKind& kind_;
    GwCore* window_;
    WindowCallContext& call_;
    const ParaBase& base_;
    ValueWindowRecord& record_;
};

// A mode below 0 empties the window. Modes 1 to 9 show current, speed and torque, with the set
// speed from mode 2 on; modes 10 to 16 add the three position groups with the unit from parameter
// 766. Any other mode, 0 included, lays out by the control type, e.g. mode 0 with type 2 enables
// iist, mist, nist and nsoll.
bool LayRuvex(Layout& l, int mode) {
    if (mode < 0) {
        l.DisableAll();
        return true;
    }
    if (mode >= 1 && mode <= 16) {
        l.DisableAll();
        l.Set("iist", 75, "[A]");
        if (mode <= 9) {
            l.Set("nist", 77, "[1/min]");
            l.Set("msoll", 76, "[Nm]");
            l.Set("mist", 76, "[Nm]");
            if (mode >= 2) l.Set("nsoll", 406, "[1/min]");
            return true;
        }
        const std::string position = l.BracketedText(kPositionUnitParameter, "[incr]");
        l.Set("ssoll", 755, position);
        l.Set("sist", 754, position);
        l.Set("ds", 756, position);
        l.Set("nsoll", 77, "[1/min]");
        l.Set("nist", 77, "[1/min]");
        l.Set("msoll", 76, "[Nm]");
        l.Set("mist", 76, "[Nm]");
        return true;
    }
    uint8_t type = 0;
    if (!l.ReadControlType(&type)) return false;
    // "msoll" keeps what the layout before gave it.
    l.DisableAll("msoll");
    // Types above 3 leave only "msoll" as it was; a failed type read returns false above and ends
    // the poll.
    if (type > 3) return true;
    l.Set("iist", 75, "[A]");
    l.Set("mist", 76, "[Nm]");
    if (type >= 1) l.Set("nist", 77, "[1/min]");
    if (type == 2) l.Set("nsoll", 406, "[1/min]");
    if (type == 3) l.Set("ds", 79, "[Ink]");
    return true;
}

// Every mode from 0 up gives the same seven groups; only the speed unit from parameter 902 is read
// anew at each layout.
bool LayRuvex200(Layout& l, int mode) {
    if (mode < 0) {
        l.DisableAll();
        return true;
    }
    const std::string speed = l.BracketedText(kSpeedUnitParameter, "[m/s]");
    l.Set("vsoll", 293, speed);
    l.Set("vist", 77, speed);
    l.Set("nsoll", kScaledSpeedParameter, "[1/min]");
    l.Set("nist", 999, "[1/min]");
    l.Set("iist", 75, "[A]");
    l.Set("mist", 76, "[Nm]");
    l.Set("sbrake", 940, "[mm]");
    return true;
}

// Marlo and Marlo version 200: the control type enables the groups of the
// actual values. A failed read is reported and counts as done.
bool LayActualValues(Layout& l, std::initializer_list<const char*> actual) {
    uint8_t type = 0;
    // A failed read leaves ShowsActualValues as the last layout set it.
    if (!l.ReadControlType(&type)) return true;
    // Example: type 1 or 2 enables the actual groups, type 0 or 3 disables them.
    l.Record().ShowsActualValues = type == 1 || type == 2;
    for (const char* group : actual) l.SetEnabled(group, l.Record().ShowsActualValues);
    return true;
}

bool LayMarlo(Layout& l, int) { return LayActualValues(l, {"fist", "nist", "mist"}); }

bool LayMarlo200(Layout& l, int) {
    // Parameter 902 is read only when the base has it; else the unit is "[m/s]" without a device
    // read.
    const std::string speed =
        l.LookUp().IsPresent(kSpeedUnitParameter) ? l.BracketedText(kSpeedUnitParameter, "[m/s]") : "[m/s]";
    l.SetUnit("vsoll", speed);
    l.SetUnit("vist", speed);
    l.SetUnit("nist", "[1/min]");
    l.SetUnit("iist", "[A]");
    l.SetUnit("mist", "[Nm]");
    return LayActualValues(l, {"vist", "nist", "mist"});
}

// Each layout starts from empty units and every group disabled, so nothing of an earlier control
// type is left; a mode below 0 stops there.
bool LayPesco(Layout& l, int mode) {
    l.ClearUnits();
    l.DisableAll();
    if (mode < 0) return true;
    // "imot" is set before the type read, so it stays enabled even when that read fails and the
    // poll ends.
    l.Set("imot", 408, "[A]");
    uint8_t type = 0;
    if (!l.ReadControlType(&type)) return false;
    // Type 4 shows only the actual speed besides "imot"; types above 4 show "imot" alone.
    switch (type) {
        case 0:
            l.Set("nsoll", 406, "[1/min]");
            l.Set("nist", 77, "[1/min]");
            break;
        case 1:
            l.Set("msoll", 406, "[Nm]");
            l.Set("mist", 14, "[Nm]");
            l.Set("nist", 77, "[1/min]");
            break;
        case 2:
            l.Set("nsoll", 406, "[1/min]");
            l.Set("nist", 77, "[1/min]");
            l.Set("msoll", 14, "[Nm]");
            l.Set("mist", 14, "[Nm]");
            break;
        case 3: {
            // Empty or unreadable unit texts of parameters 792 and 793 give an empty unit.
            const std::string position = l.BracketedText(792, "", true);
            l.Set("ssoll", 755, position);
            l.Set("sist", 754, position);
            l.Set("ds", 756, position);
            l.Set("nistDrive", 752, l.BracketedText(793, "", true));
            l.Set("nist", 77, "[1/min]");
            l.Set("mist", 14, "[Nm]");
            break;
        }
        case 4:
            l.Set("nist", 77, "[1/min]");
            break;
        default:
            break;
    }
    return true;
}

// Table order fixes each group's record index, e.g. Ruvex's "iist" is index 7.
constexpr ValueGroup kRuvexGroups[] = {{"ssoll", kWhole},
                                       {"sist", kWhole},
                                       {"ds", kWhole},
                                       {"nsoll", kTwoPlaces},
                                       {"nist", kTwoPlaces},
                                       {"msoll", kTwoPlaces},
                                       {"mist", kTwoPlaces},
                                       {"iist", kTwoPlaces}};
constexpr ValueGroup kRuvex200Groups[] = {{"vsoll", kTwoPlaces},
                                          {"vist", "%0.02lf"},
                                          {"nsoll", kWhole},
                                          {"nist", kWhole},
                                          {"iist", kTwoPlaces},
                                          {"mist", kTwoPlaces},
                                          {"sbrake", kTwoPlaces}};
// Create writes these fixed parameters; the Marlo layouts only enable, disable and set units, so
// the parameters never change.
constexpr ValueGroup kMarloGroups[] = {
    {"fsoll", kMarloFormat, 406}, {"fist", kMarloFormat, 400}, {"nist", kMarloFormat, 401}, {"mist", kMarloFormat, 14}};
constexpr ValueGroup kMarlo200Groups[] = {{"vsoll", kMarloFormat, 950},
                                          {"vist", kMarloFormat, 951},
                                          {"nist", kMarloFormat, 401},
                                          {"iist", kMarloFormat, 409},
                                          {"mist", kMarloFormat, 14},
                                          {"sbrake", kMarloFormat, 940}};
constexpr ValueGroup kPescoGroups[] = {{"ssoll", kWhole},
                                       {"sist", kWhole},
                                       {"ds", kWhole},
                                       {"nsoll", kTwoPlaces},
                                       {"nist", kTwoPlaces},
                                       {"nistDrive", kWhole},
                                       {"msoll", kTwoPlaces},
                                       {"mist", kTwoPlaces},
                                       {"imot", kTwoPlaces}};

constexpr PollRecord kRuvexValuePoll{100000, 2000, 800};
constexpr PollRecord kOneEntryPoll{100000, 1000, 300};

// Only the two Ruvex kinds read all entries each poll; the Marlo kinds do not read the run mode.
const ValueWindowKind kRuvexValueWindow{ValueWindow::kRuvex, kRuvexGroups, true, true, 4, kRuvexValuePoll, LayRuvex};
const ValueWindowKind kRuvex200{ValueWindow::kRuvex200, kRuvex200Groups, true, true, 4, kRuvexValuePoll, LayRuvex200};
const ValueWindowKind kMarloValueWindow{ValueWindow::kMarlo, kMarloGroups, false, false, 6, kOneEntryPoll, LayMarlo};
const ValueWindowKind kMarlo200{ValueWindow::kMarlo200, kMarlo200Groups, false, false, 6, kOneEntryPoll, LayMarlo200};
const ValueWindowKind kPescoValueWindow{ValueWindow::kPesco, kPescoGroups, false, true, 10, kOneEntryPoll, LayPesco};

// The group's "value" child, or null when either widget is missing.
GwCore* ValueText(GwCore* window, const char* group) {
    GwCore* g = window->child(group);
    return g != nullptr ? g->child("value") : nullptr;
}

void SetValueText(GwCore* window, const char* group, const std::string& text) {
    if (GwCore* value = ValueText(window, group)) value->set_text(text);
}

bool IsRunModeNamed(const ParaBase& base) {
    return std::strcmp(base.GetParameterName(kRunModeParameter), kRunModeName) == 0;
}

// The mode at show time: the stored 151 as a signed byte when the device is
// online and 151 is the run mode, else -1.
int ShowMode(ProgramView* main, const ParaBase* base) {
    if (base == nullptr || main == nullptr || !main->HasOnlineDevice() || !IsRunModeNamed(*base)) return -1;
    int8_t mode = -1;
    // A nonzero result from GetValueS8 counts as no mode.
    if (base->GetValueS8(kRunModeParameter, &mode) != 0) return -1;
    return mode;
}

// Any group widget not found makes it return false before the fixed parameters are written.
bool Create(GwCore* window, const ValueWindowKind& kind) {
    for (const ValueGroup& g : kind.Groups) {
        if (!FindWindowWidgets(window, {g.Name})) return false;
    }
    ValueWindowRecord& record = RecordOf(kind);
    for (size_t i = 0; i < kind.Groups.size(); ++i) {
        // Fixed parameters are written at each create, over what the shared record held.
        if (kind.Groups[i].FixedParameter != 0) record.Parameters.at(i) = kind.Groups[i].FixedParameter;
    }
    return true;
}

// Mode-taking kinds go on with no device online, then laying out with mode -1, which empties them;
// the other kinds return at once and start no first poll here. A world change during either access
// also returns without the first poll; the layout's own false result is ignored.
int Show(WindowCallContext& call, GwCore* window, const ValueWindowKind& kind) {
    ProgramView* main = call.Program();
    WindowDevice device = call.ActiveDevice();
    ValueWindowRecord& record = RecordOf(kind);
    if (kind.TakesMode) {
        record.Mode = -1;
        const DeviceResult<int> mode =
            device.Exchange([main](DeviceSession& session) { return ShowMode(main, &session.LookUp()); });
        record.Mode = static_cast<int8_t>(mode.Changed() ? -1 : *mode);
    } else if (main == nullptr || !main->HasOnlineDevice()) {
        return 1;
    }
    if (device.Present()) {
        const DeviceResult<bool> laid = device.Exchange([&](DeviceSession& session) {
            Layout layout(kind, window, call, session.LookUp());
            return kind.Lay(layout, record.Mode);
        });
        if (laid.Changed()) return 1;
    }
    StartFirstPoll(window);
    return 1;
}

// The value of one entry, as the window prints it; false after a reported
// read error or once the world changed. An entry without parameter shows
// nothing.
bool ShowEntry(GwCore* window, const ValueWindowKind& kind, WindowCallContext& call, size_t index) {
    const ValueGroup& group = kind.Groups[index];
    const int parameter = RecordOf(kind).Parameters.at(index);
    if (parameter == 0) {
        SetValueText(window, group.Name, "");
        return true;
    }
    const auto read = [&](int number, double* value) {
        return AccessFailed(
            call, window, [number, value](DeviceSession& session) { return session.ReadValueDouble(number, value); });
    };
    double value = 0.0;
    if (read(parameter, &value)) return false;
    // Ruvex 200's parameter 997 is scaled only when the control type reads 0: value × 60 /
    // parameter 844. Example: 2 with scale 120 gives 1, printed "1" by the whole-number format; a
    // scale of 0 empties the entry.
    if (kind.Which == ValueWindow::kRuvex200 && parameter == kScaledSpeedParameter) {
        double controlType = 0.0;
        if (read(kControlTypeParameter, &controlType)) return false;
        if (controlType == 0.0) {
            double scale = 0.0;
            if (read(kSpeedScaleParameter, &scale)) return false;
            // Without a scale there is no speed to show.
            if (scale == 0.0) {
                SetValueText(window, group.Name, "");
                return true;
            }
            value = value * 60.0 / scale;
        }
    }
    SetValueText(window, group.Name, platform::Format(group.Format, value));
    return true;
}

// Offline, each group's text is emptied. Otherwise the mode is read, the window laid out when due,
// and one or all entries read; any failure or world change ends the poll where it stands.
void Poll(GwCore* window, const ValueWindowKind& kind, WindowCallContext& call, ProgramView& main) {
    WindowDevice device = call.ActiveDevice();
    if (!main.HasOnlineDevice() || !device.Present()) {
        for (const ValueGroup& g : kind.Groups) SetChildText(window, g.Name, "");
        return;
    }
    ValueWindowRecord& record = RecordOf(kind);
    int mode = 0;
    if (kind.TakesMode) {
        const DeviceResult<bool> named =
            device.Exchange([](DeviceSession& session) { return IsRunModeNamed(session.LookUp()); });
        if (named.Changed()) return;
        if (*named) {
            uint8_t stored = 0;
            if (AccessFailed(call, window, [&stored](DeviceSession& session) {
                    return session.Took(session.LookUp().GetValueU8(kRunModeParameter, &stored));
                }))
                return;
            mode = stored;
        }
    }
    // The layout runs on the first poll and each LayoutEvery-th after; mode-taking kinds also lay
    // out on a mode change and on every poll while the mode is 0. Example: Pesco with mode 5 and
    // the record at 5 lays out on polls 0, 10, 20.
    const uint32_t count = record.TickCount++;
    const bool modeChanged = static_cast<int8_t>(mode) != record.Mode;
    if (count % kind.LayoutEvery == 0 || (kind.TakesMode && (modeChanged || mode == 0))) {
        record.Mode = static_cast<int8_t>(mode);
        const DeviceResult<bool> laid = device.Exchange([&](DeviceSession& session) {
            Layout layout(kind, window, call, session.LookUp());
            return kind.Lay(layout, mode);
        });
        // A layout returning false, e.g. after a failed control type read, ends the poll before
        // any entry is read.
        if (laid.Changed() || !*laid) return;
        window->set_rect(window->rect());
    }
    // A live WholeValueReading makes one-entry kinds read all entries too.
    if (kind.ReadsAllEntries || State().WholeReadings > 0) {
        for (size_t i = 0; i < kind.Groups.size(); ++i) {
            if (!ShowEntry(window, kind, call, i)) return;
        }
    } else {
        // Example: Marlo's four groups are read in turn 0, 1, 2, 3, 0 across polls.
        if (record.EntryIndex >= kind.Groups.size()) record.EntryIndex = 0;
        if (!ShowEntry(window, kind, call, record.EntryIndex)) return;
        ++record.EntryIndex;
    }
    // Only the Marlo kinds get past this: when the control type hides the actual values, those
    // groups' value texts are emptied after each poll.
    if (kind.ReadsAllEntries || kind.Which == ValueWindow::kPesco || record.ShowsActualValues) return;
    for (const char* group :
         kind.Which == ValueWindow::kMarlo ? std::array{"fist", "nist", "mist"} : std::array{"vist", "nist", "mist"}) {
        SetValueText(window, group, "");
    }
}

int Tick(WindowCallContext& call, GwCore* window, const ValueWindowKind& kind) {
    return PollTick(call, window, true, kind.Poll, [&](WindowCallContext& call, ProgramView& main) {
        Poll(window, kind, call, main);
    });
}

constexpr PollRecord kPositioningPoll{100000, 2000, 800};
constexpr PollRecord kDataSetPoll{100000, 4000, 2000};
constexpr PollRecord kDriveSetPoll{100000, 3000, 800};
constexpr int kPositioningState = 757;
constexpr int kPositioningProgram = 744;
constexpr int kPositioningLine = 745;
constexpr uint8_t kNoProgram = 255;
constexpr int kFirstPositioningStateMessage = 2019;

void PollPositioning(GwCore* window, WindowCallContext& call, ProgramView& main) {
    WindowDevice device = call.ActiveDevice();
    if (!main.HasOnlineDevice() || !device.Present()) {
        for (const char* name : {"PosState", "PosProg", "PosLine"}) SetChildText(window, name, "");
        return;
    }
    std::string state = "???";
    const DeviceResult<bool> hasState =
        device.Access([](const ParaBase& base) { return base.IsPresent(kPositioningState); });
    if (hasState.Changed()) return;
    if (*hasState) {
        double value = 0.0;
        if (AccessFailed(call, window, [&value](DeviceSession& session) {
                return session.ReadValueDouble(kPositioningState, &value);
            }))
            return;
        const int number = static_cast<int>(value) + kFirstPositioningStateMessage;
        state = number >= 0 ? GetMessageString(static_cast<unsigned>(number), kMainMessagesSection).Text() : "???";
    }
    SetChildText(window, "PosState", state);
    uint8_t program = 0;
    if (AccessFailed(call, window, [&program](DeviceSession& session) {
            return session.ReadValueU8(kPositioningProgram, &program);
        }))
        return;
    // Program 255 shows "-" for program and line, and the line is not read.
    if (program == kNoProgram) {
        SetChildText(window, "PosProg", "-");
        SetChildText(window, "PosLine", "-");
        return;
    }
    SetChildText(window, "PosProg", platform::Format("%d", static_cast<int>(program)));
    double line = 0.0;
    if (AccessFailed(
            call, window, [&line](DeviceSession& session) { return session.ReadValueDouble(kPositioningLine, &line); }))
        return;
    SetChildText(window, "PosLine", platform::Format("%d", static_cast<int>(line)));
}

// Reads the whole parameter and shows its display text; false after a
// reported error or once the world changed.
bool ShowDisplayText(GwCore* window, WindowCallContext& call, int number, const char* name) {
    if (AccessFailed(call, window, [number](DeviceSession& session) { return session.ReadBusParameter(number); }))
        return false;
    // The stored value from the bus read is formatted in a second access.
    const DeviceResult<std::string> text = call.ActiveDevice().Exchange(
        [number](DeviceSession& session) { return std::string(session.LookUp().FormatStoredValue(number, 0, false)); });
    if (text.Changed()) return false;
    SetChildText(window, name, *text);
    return true;
}

void PollDataSet(GwCore* window, WindowCallContext& call, ProgramView& main) {
    if (!main.HasOnlineDevice() || !call.ActiveDevice().Present()) {
        SetChildText(window, "uds", "");
        SetChildText(window, "cds", "");
        return;
    }
    // "cds" is read only after "uds" succeeded.
    if (ShowDisplayText(window, call, 165, "uds")) static_cast<void>(ShowDisplayText(window, call, 650, "cds"));
}

void PollDriveSet(GwCore* window, WindowCallContext& call, ProgramView& main) {
    // Offline, the two texts keep what they showed last.
    if (!main.HasOnlineDevice() || !call.ActiveDevice().Present()) return;
    uint16_t value = 0;
    if (AccessFailed(call, window, [&value](DeviceSession& session) { return session.ReadValueU16(278, &value); }))
        return;
    SetChildText(window, "ChosenDS", platform::Format("%u", static_cast<unsigned>(value)));
    if (AccessFailed(call, window, [&value](DeviceSession& session) { return session.ReadValueU16(776, &value); }))
        return;
    SetChildText(window, "ActiveDS", platform::Format("%u", static_cast<unsigned>(value)));
}

}  // namespace

int Ruvex_Create_Val(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kRuvexValueWindow);
    return 1;
}
int Ruvex_Show_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Show(call, widget, kRuvexValueWindow);
}
int Ruvex_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, kRuvexValueWindow);
}

int Ruvex_200_Create_Val(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kRuvex200);
    return 1;
}
int Ruvex_200_Show_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Show(call, widget, kRuvex200);
}
int Ruvex_200_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, kRuvex200);
}

int Marlo_Create_Val(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kMarloValueWindow);
    return 1;
}
int Marlo_Show_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Show(call, widget, kMarloValueWindow);
}
int Marlo_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, kMarloValueWindow);
}

int Marlo_200_Create_Val(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kMarlo200);
    return 1;
}
int Marlo_200_Show_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Show(call, widget, kMarlo200);
}
int Marlo_200_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, kMarlo200);
}

// Scopes may nest: all entries are read while the count is above 0.
WholeValueReading::WholeValueReading() { ++State().WholeReadings; }
WholeValueReading::~WholeValueReading() { --State().WholeReadings; }

int Pesco_Create_Val(GwCore* widget, GwEvent*, GwUD) {
    Create(widget, kPescoValueWindow);
    return 1;
}
int Pesco_Show_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Show(call, widget, kPescoValueWindow);
}
int Pesco_Timer_Val(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return Tick(call, widget, kPescoValueWindow);
}

// These panes' create functions drop the widget check's result and keep no record.
int Ruvex_Create_PosMod(GwCore* widget, GwEvent*, GwUD) {
    FindWindowWidgets(widget, {"PosState", "PosProg", "PosLine"});
    return 1;
}
int Ruvex_Timer_PosMod(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, true, kPositioningPoll, [&](WindowCallContext& call, ProgramView& main) {
        PollPositioning(widget, call, main);
    });
}

int Marlo_Create_Set(GwCore* widget, GwEvent*, GwUD) {
    FindWindowWidgets(widget, {"uds", "cds"});
    return 1;
}
int Marlo_Timer_Set(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, true, kDataSetPoll, [&](WindowCallContext& call, ProgramView& main) {
        PollDataSet(widget, call, main);
    });
}

int Pesco_Create_DriveSet(GwCore* widget, GwEvent*, GwUD) {
    FindWindowWidgets(widget, {"ChosenDS", "ActiveDS"});
    return 1;
}
int Pesco_Timer_DriveSet(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    return PollTick(call, widget, true, kDriveSetPoll, [&](WindowCallContext& call, ProgramView& main) {
        PollDriveSet(widget, call, main);
    });
}
