/*
 * Runs the device-message log window. On show it loads the active device's message profile and the
 * stored log. Each timer tick reads the drive's message parameter and turns a nonzero number into
 * text from the profile. It puts that text at the top of the log with a timestamp, can play a
 * chord, and writes the number back. Hide stores the log, Reset empties it and SaveAs exports it
 * to a chosen file. The profile and the last save folder live in one program-wide state that a
 * reset hook sets back to empty.
 */
#include "devicewin/state_windows/device_messages.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/services/app_files.h"
#include "app/services/line_breaks.h"
#include "app/services/message_text.h"
#include "bus/base/device_parameters.h"
#include "devicewin/services/poll_timer.h"
#include "devicewin/state_windows/device_text_file.h"
#include "devicewin/state_windows/state_window_support.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/system/sound.h"
#include "toolkit/base/gw_path.h"
#include "toolkit/base/gw_string.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// The message profile of the active device and the folder of the last
// saved log, for the whole program run.
struct DeviceMessagesState {
    std::unique_ptr<GwProfile> Messages;  // null: no message file loaded
    std::string SaveFolder;               // empty: the user data directory
};

DeviceMessagesState& TheDeviceMessagesState() {
    static DeviceMessagesState state;
    return state;
}

// Replacing the state with a default one drops the loaded profile and the remembered folder.
const platform::ResetHook kResetDeviceMessagesState([] { TheDeviceMessagesState() = DeviceMessagesState{}; });

constexpr char kFirmwareDataDirectory[] = "..\\FIRMDATA";
constexpr char kMessageFileExtension[] = "ERR";
constexpr char kClassMessageFileFormat[] = "%d_ERR";
constexpr char kClassMessageFileExtension[] = "TXT";
constexpr char kMessagesSection[] = "DeviceMessages";
constexpr char kDefaultSection[] = "PREMESSAGE";
constexpr char kDefaultKey[] = "Default";
constexpr char kLogName[] = "MessageText";
constexpr char kSpeakerName[] = "Speaker";
constexpr char kChordFile[] = ".\\chord.wav";
constexpr char kSaveFilterFormat[] = "%s (*.txt)|*.txt|%s (*.*)|*|";
// With the 100000 ms maximum and a poll-rate factor of 1, the message poll runs every 2000 ms at
// 9600 baud. At 19200 baud or faster it runs every 1000 ms, because the minimum holds.
constexpr uint32_t kMessagePollWeightMs = 2000;
constexpr uint32_t kMessagePollMinimumMs = 1000;

// The device's message file: the firmware-version file, nearest versions
// allowed, else the one of its type class.
std::string MessageFilePath(ProgramView& main) {
    const DataBus* bus = main.GetActiveBus();
    const BusDeviceRecord* record = bus != nullptr ? bus->GetDevice(main.GetActiveAddress()) : nullptr;
    char path[kParaPathSize] = {};
    if (record != nullptr && ParaBase::FindVersionFile(kFirmwareDataDirectory,
                                                       kMessageFileExtension,
                                                       path,
                                                       record->typeNumber,
                                                       main.GetActiveDeviceVersion(),
                                                       true)) {
        return path;
    }
    // Fallback by type class: class 4 gives the name "4_ERR" with the extension TXT in the
    // firmware data folder.
    const std::string name = platform::Format(kClassMessageFileFormat, main.GetActiveDeviceTypeClass());
    return GwMakepath("", kFirmwareDataDirectory, name.c_str(), kClassMessageFileExtension).str();
}

// The profile of an existing message file; null without one.
std::unique_ptr<GwProfile> LoadMessages(ProgramView& main) {
    const std::string path = MessageFilePath(main);
    // A missing file gives null without building a profile; an unreadable one is dropped on the
    // next line.
    if (!platform::FindExisting(path)) return nullptr;
    auto profile = std::make_unique<GwProfile>(path);
    return profile->is_valid() ? std::move(profile) : nullptr;
}

// The value of the key in the section; null when either is missing.
const char* Entry(GwProfile& profile, const char* section, const char* key) {
    // Neither key_exists nor read is given a section, so the selection has to come first.
    if (!profile.select_section(section) || !profile.key_exists(key)) return nullptr;
    return profile.read(key);
}

// The number the drive reports, truncated to its low byte.
uint8_t MessageNumber(double value) {
    // Non-finite values and values of magnitude 2^31 or more count as 0, the no-message value. Any
    // other value is truncated toward zero and masked: 300.7 gives 44, -1 gives 255 and 256 gives
    // 0.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0) return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
}

// The text of message m, or nothing when the file has no messages section.
bool MessageText(GwProfile& messages, uint8_t m, std::string* text) {
    const std::string pre = ExpandLineBreaks(Entry(messages, kDefaultSection, kDefaultKey));
    // Without a messages section the result is false and no text is set, even when a default
    // exists.
    if (!messages.section_exists(kMessagesSection)) return false;
    const std::string key = std::to_string(m);
    if (const char* own = Entry(messages, kMessagesSection, key.c_str())) {
        *text = ExpandLineBreaks(own);
        return true;
    }
    // The default comes from a file: its conversions are checked.
    *text = platform::FormatChecked(pre, {platform::FormatArg(static_cast<int>(m))}).text;
    return true;
}

void AddLogLine(GwCore* log, const std::string& text) {
    std::string current = log->text();
    auto* edit = dynamic_cast<GwEdit*>(log);
    const size_t maximum = edit != nullptr ? static_cast<size_t>(edit->max_length()) : 0;
    // A maximum of 0, as for a log that is not an edit, never clears the log. Otherwise the old
    // text is dropped once its length plus the headroom would exceed the maximum.
    if (maximum > 0 && current.size() + kDeviceMessageHeadroom > maximum) current.clear();
    // Newest line first: timestamp, tab, message, newline, then the earlier log.
    log->set_text(GwString::CurrentDateTime().str() + "\t" + text + "\n" + current);
}

bool SpeakerOn(GwCore* log) {
    auto* speaker = dynamic_cast<GwToggle*>(log->frame_child(kSpeakerName));
    return speaker != nullptr && speaker->is_checked();
}

GwCore* LogOf(GwCore* widget) { return widget != nullptr ? widget->frame_child(kLogName) : nullptr; }

}  // namespace

int DMSG_Show(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    DeviceMessagesState& state = TheDeviceMessagesState();
    // The profile is dropped first, so a show without an online device leaves no profile for the
    // timer; that early return also starts no timer.
    state.Messages.reset();
    ProgramView* main = call.Program();
    if (widget == nullptr || main == nullptr || !main->HasOnlineDevice()) return 1;
    state.Messages = LoadMessages(*main);
    DeviceTextFile& file = TheDeviceTextFile();
    file.SetToActiveDevice(GetMain());
    std::string log;
    file.Load(log);
    widget->set_text(log);
    // Only the first tick uses this period; after that each tick restarts the timer with the
    // interval PollTimer computes.
    widget->start_timer(kFirstPollPeriodMs);
    return 1;
}

int DMSG_Hide(GwCore* widget, GwEvent*, GwUD) {
    if (widget == nullptr) return 1;
    widget->stop_timer();
    const std::string log = widget->text();
    // An empty log is not written, so the stored text stays as it was; Reset is what clears it.
    if (!log.empty()) TheDeviceTextFile().Save(log);
    return 1;
}

int DMSG_Timer(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    ProgramView* main = call.Program();
    if (main == nullptr || widget == nullptr || !main->CheckTimerIntegrity(widget, true)) return 1;
    PollTimer timer{kDeviceWindowPollMaximumMs, kMessagePollWeightMs, kMessagePollMinimumMs, widget};
    // The timer is stopped for the tick. The guard restarts it on every return after this point,
    // including the return of 0.
    widget->stop_timer();
    PollTimerRestartAtEnd restart(timer);
    // Without a present and online device nothing is read, but the guard still restarts the timer.
    if (!call.ActiveDevice().Present() || !main->HasOnlineDevice()) return 1;
    double value = 0.0;
    if (AccessFailed(call, widget, [&value](DeviceSession& session) {
            return session.ReadValueDouble(kDeviceMessageParameter, &value);
        }))
        return 1;
    const uint8_t m = MessageNumber(value);
    if (m == 0) return 1;
    GwProfile* messages = TheDeviceMessagesState().Messages.get();
    std::string text;
    // Without a profile or a messages section nothing is logged or written back, so the device's
    // number is left as it is.
    if (messages == nullptr || !MessageText(*messages, m, &text)) return 0;
    AddLogLine(widget, text);
    if (SpeakerOn(widget)) platform::PlaySoundFile(kChordFile);
    // The number is written back as an unsigned byte. When the result does not report a change,
    // its code is reported as a device access error over the window's frame.
    const DeviceResult<int> acknowledged = call.ActiveDevice().Exchange(
        [m](DeviceSession& session) { return session.WriteValueU8(kDeviceMessageParameter, m); });
    if (acknowledged.Changed()) return 1;
    ReportDeviceAccessError(acknowledged.Code(), widget->frame(), nullptr);
    return 1;
}

int DMSG_Reset(GwCore* widget, GwEvent*, GwUD) {
    // Clears the stored log as well as the shown one. The log is looked up among the frame's
    // children, so the widget can be any control in that window.
    TheDeviceTextFile().Save("");
    if (GwCore* log = LogOf(widget)) log->set_text("");
    return 1;
}

int DMSG_SaveAs(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD) {
    char textFiles[kMessageTextSize] = {};
    char allFiles[kMessageTextSize] = {};
    GetMessageText(textFiles, kTitlesSection, "TextFiles", kMessageTextSize);
    GetMessageText(allFiles, kTitlesSection, "AllFiles", kMessageTextSize);
    DeviceMessagesState& state = TheDeviceMessagesState();
    GwFileSelector selector(widget != nullptr ? widget->frame() : nullptr);
    selector.set_mode(GwFILESELECTOR_SAVE);
    selector.set_filter(platform::Format(kSaveFilterFormat, textFiles, allFiles));
    // The first save starts in the user data folder. The chosen folder is kept once the dialog is
    // confirmed, even when the selection then turns out empty.
    selector.set_directory(state.SaveFolder.empty() ? GetUserDataDir() : state.SaveFolder);
    if (!selector.go()) return 1;
    state.SaveFolder = selector.directory();
    const std::string path = selector.selection();
    if (path.empty()) return 1;
    // The log is read from a window still open; it does not depend on the
    // device.
    // (so the pump's answer, which counts the device too, is not the test).
    if (!call.PumpEvents() && !call.WindowOpen()) return 1;
    GwCore* log = LogOf(widget);
    SaveTextAs(log != nullptr ? log->text() : std::string(), path);
    return 1;
}
