#include "families/pos_programs/pos_program_transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main/main_object.h"
#include "app/main/window_call_context.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/values/text_helpers.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/staged_file.h"
#include "platform/files/text_file.h"
#include "platform/system/clock.h"

namespace {

constexpr int kRuvexFamily = 4;
constexpr int kRuvexProgramParameter = 751;

constexpr char kEndMarker[] =
    "\x1b"
    "E";
constexpr char kScrambledHeader[] = "\x50\x4d\x8b\x16";
constexpr size_t kHeaderBytes = 8;
// Program numbers one listing keeps; further "P" replies are skipped.
constexpr size_t kMaxListedPrograms = 100;
// Failed reads of a program line in a row before the upload gives up.
constexpr int kMaxLineReadFailures = 10;
// The longest plain line the drive's program reader takes.
constexpr size_t kMaxPlainLine = 511;
// Takes a NUL's place while a line is cleaned (see TextBuffer).
constexpr char kNulStandIn = '\x01';

constexpr int kMsgLineNotSent = 2008;
constexpr int kMsgReadFailed = 2009;
constexpr int kMsgFileNotOpened = 2010;
constexpr int kMsgNoDevice = 2014;
constexpr int kMsgStartRefused = 2026;
constexpr int kMsgSaveRefused = 2028;
constexpr int kMsgScrambledNotRead = 2038;
constexpr int kMsgNoEnd = 2039;
constexpr int kActivityUpload = 51;

// A listing, or one program's lines, that the device has not ended by then
// is given up: a device that answers without ever ending would otherwise
// hold the program for good.
constexpr uint64_t kTransferPhaseTimeoutMs = 30000;
constexpr double kProgressSteps = 100.0;

struct PosProgramTransferState {
    int Parameter = 0;
};

PosProgramTransferState& TheTransferState() {
    static PosProgramTransferState state;
    return state;
}

platform::ResetHook ResetTransferState([] { TheTransferState() = {}; });

bool WriteText(ParaExchange* base, const std::string& text) {
    return base->WriteValueString(PosProgramParameter(), dstring(text.c_str())) == 0;
}

bool ReadText(ParaExchange* base, std::string* text) {
    dstring value;
    if (base->ReadValueString(PosProgramParameter(), value) != 0) return false;
    *text = std::string(value.View());
    return true;
}

// Runs `transfer` with the call's active device while it is online and
// still the active one, lent for the transfer (which asks after each wait
// whether it still is); with null when there is none. The transfer's own
// answer.
template <typename Transfer>
bool WithActiveDevice(const WindowCallContext& call, Transfer&& transfer) {
    ProgramView* main = call.Program();
    WindowDevice device = call.ActiveDeviceBeyondWindow();
    if (main == nullptr || !main->HasOnlineDevice() || !device.Present()) return transfer(nullptr);
    bool done = false;
    (void)device.Exchange([&](DeviceSession& session) {
        // The transfer's, for this exchange only (its functions take none
        // for a missing device).
        ParaExchange& exchange = session;
        done = transfer(std::addressof(exchange));
    });
    return done;
}

// The wait of one transfer as the user meets it: the progress window with its
// Cancel button, the program answering between two telegrams, and the bound
// of each phase. The device is held busy meanwhile, so that the windows'
// polls keep off the line the transfer uses.
class TransferWait {
public:
    explicit TransferWait(int activity) : progress_(activity, kProgressSteps) { StartPhase(); }
    // A new phase: its bound starts now.
    void StartPhase() { phaseStartMs_ = NowMs(); }
    // Lets the program answer; false when the user has cancelled or the phase
    // ran out of time (its message shown).
    bool GoOn() {
        progress_.Pump();
        if (progress_.Cancelled()) return false;
        if (NowMs() - phaseStartMs_ < kTransferPhaseTimeoutMs) return true;
        TransferMessenger::ShowWith(kMsgNoEnd, static_cast<int>(kTransferPhaseTimeoutMs / 1000));
        return false;
    }
    void Show(size_t done, size_t all) {
        progress_.SetValue(all == 0 ? 0.0 : kProgressSteps * static_cast<double>(done) / static_cast<double>(all));
    }
    bool Cancelled() const { return progress_.Cancelled(); }

private:
    static uint64_t NowMs() { return platform::TheClock().NowUs() / 1000; }

    DeviceBusyGuard busy_;
    CancellableProgressMessage progress_;
    uint64_t phaseStartMs_ = 0;
};

// The lines of the scrambled form, or the message that stops the download.
int ScrambledLines(const std::string& bytes, std::vector<std::string>* lines) {
    if (bytes.size() <= kHeaderBytes) return kMsgScrambledNotRead;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<uint8_t>(bytes[4 + static_cast<size_t>(i)]);
    // The length is held to the bytes that follow the header; nothing read
    // (a length of 0 too) stops the download before "%SAV" could store an
    // empty program.
    std::string text = bytes.substr(kHeaderBytes, length);
    if (text.empty()) return kMsgScrambledNotRead;
    UnscramblePosProgram(reinterpret_cast<uint8_t*>(text.data()), text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines->push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

// The C text helpers stop at a NUL byte, which would cut the line there and
// send its start alone; as the control character it is, it must reach the
// check instead.
std::vector<char> TextBuffer(const std::string& line) {
    std::vector<char> buffer(line.begin(), line.end());
    std::replace(buffer.begin(), buffer.end(), '\0', kNulStandIn);
    buffer.push_back('\0');
    return buffer;
}

// One plain line cleaned as it is sent; empty when nothing is sent.
std::string CleanPlainLine(const std::string& line) {
    std::vector<char> buffer = TextBuffer(line);
    RemoveBlanks(buffer.data());
    ToUpperInPlace(buffer.data());
    CutComment(buffer.data());
    TabsToBlanks(buffer.data());
    std::string cleaned(buffer.data());
    while (!cleaned.empty() && (cleaned.back() == '\n' || cleaned.back() == '\r')) cleaned.pop_back();
    return cleaned;
}

// A scrambled line keeps its blanks; the CR of a CR LF line end goes, as it
// does from a plain line: the drive never gets a control character.
std::string CleanScrambledLine(const std::string& line) {
    std::vector<char> buffer = TextBuffer(line);
    ToUpperInPlace(buffer.data());
    CutComment(buffer.data());
    TabsToBlanks(buffer.data());
    std::string cleaned(buffer.data());
    if (!cleaned.empty() && cleaned.back() == '\r') cleaned.pop_back();
    return cleaned;
}

// The lines of a plain file as read: LF ends a line, a CR before it stays
// to be cut by the cleaning.
std::vector<std::string> PlainLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Takes a cleaned line: false, with the message at its number, when it must
// not be sent.
bool TakeLine(const std::string& cleaned, int number, PosProgramLines* program) {
    if (HasControlChars(cleaned.c_str()) != 0) {
        program->Message = kMsgLineNotSent;
        program->Line = number;
        return false;
    }
    if (!cleaned.empty()) {
        program->Lines.push_back(cleaned);
        program->Numbers.push_back(number);
    }
    return true;
}

// The length of a plain line without the CR of its line end.
size_t PlainLength(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

}  // namespace

PosProgramLines ReadPosProgramLines(std::string_view bytes) {
    PosProgramLines program;
    const std::string file(bytes);
    if (file.compare(0, 4, kScrambledHeader) == 0) {
        std::vector<std::string> lines;
        if (const int message = ScrambledLines(file, &lines); message != 0) {
            program.Message = message;
            return program;
        }
        program.LinesRead = static_cast<int>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!TakeLine(CleanScrambledLine(lines[i]), static_cast<int>(i) + 1, &program)) break;
        }
        return program;
    }
    const std::vector<std::string> lines = PlainLines(file);
    program.LinesRead = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (PlainLength(lines[i]) > kMaxPlainLine) {
            program.Message = kMsgLineNotSent;
            program.Line = static_cast<int>(i) + 1;
            program.BeforeStart = true;
            return program;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!TakeLine(CleanPlainLine(lines[i]), static_cast<int>(i) + 1, &program)) break;
    }
    return program;
}

int& PosProgramParameter() { return TheTransferState().Parameter; }

void SelectPosProgramParameter() {
    ProgramView* main = Program();
    if (main != nullptr && main->GetActiveDeviceFamily() == kRuvexFamily)
        PosProgramParameter() = kRuvexProgramParameter;
}

void UnscramblePosProgram(uint8_t* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = static_cast<uint8_t>(buffer[i] ^ 0x3C);
        b = static_cast<uint8_t>((b >> 1) | (b << 7));
        buffer[i] = static_cast<uint8_t>(b ^ 0x96);
    }
}

bool TransferMessenger::Show(int number) { return ShowErrorMessage(number, GetMainWindow()); }

bool TransferMessenger::ShowWith(int number, int value) {
    const std::string format(GetMessageString(static_cast<unsigned>(number), "Main-Messages").View());
    const std::string text = platform::FormatChecked(format, {platform::FormatArg(std::to_string(value))}).text;
    ShowErrorTextBox(text.c_str(), GetMainWindow());
    return false;
}

namespace {

bool UploadPosProgramsTo(const WindowCallContext& call, ParaExchange* device, const char* path) {
    SelectPosProgramParameter();
    ParaExchange* base = device;
    if (base == nullptr || PosProgramParameter() == 0) {
        TransferMessenger::Show(kMsgNoDevice);
        return false;
    }
    if (path == nullptr || *path == '\0') {
        TransferMessenger::Show(kMsgFileNotOpened);
        return false;
    }
    std::string filePath = path;
    if (filePath.find('.') == std::string::npos) filePath += ".prg";
    // The file is put in place only when every listed program was read: a
    // failed upload leaves no file that looks like the device's programs,
    // and an older file of that name as it was.
    platform::StagedFile file;
    if (!file.Open(filePath)) {
        TransferMessenger::Show(kMsgFileNotOpened);
        return false;
    }
    TransferWait wait(kActivityUpload);
    // Ends the upload as a failed step does: the file stays unwritten.
    const auto fail = [](int message) {
        if (message != 0) TransferMessenger::Show(message);
        return false;
    };
    const auto moved = [&call] { return !call.ActiveDeviceUnchanged(); };
    const bool asked = WriteText(base, "%DIR");
    if (moved()) return fail(0);
    if (!asked) return fail(kMsgReadFailed);
    std::vector<std::string> listed;
    std::string reply;
    bool answered = false;
    for (;;) {
        const bool read = ReadText(base, &reply);
        if (moved()) return fail(0);
        if (!read || reply == kEndMarker) break;
        answered = true;
        if (!reply.empty() && reply[0] == 'P' && listed.size() < kMaxListedPrograms)
            listed.push_back(reply.substr(1, 2));
        if (!wait.GoOn() || moved()) return fail(0);
    }
    // A failed read ends a listing; one that fails before any reply is no
    // listing at all (the drive stopped answering), not a drive without
    // programs, which ends its listing at once.
    if (!answered && reply != kEndMarker) return fail(kMsgReadFailed);
    for (size_t i = 0; i < listed.size(); ++i) {
        wait.Show(i, listed.size());
        if (!wait.GoOn() || moved()) return fail(0);
        wait.StartPhase();
        const bool requested = WriteText(base, "%RDP" + listed[i]);
        if (moved()) return fail(0);
        if (!requested) return fail(kMsgReadFailed);
        std::string program;
        int failures = 0;
        for (;;) {
            if (!wait.GoOn() || moved()) return fail(0);
            const bool read = ReadText(base, &reply);
            if (moved()) return fail(0);
            if (!read) {
                if (++failures >= kMaxLineReadFailures) return fail(kMsgReadFailed);
                continue;
            }
            failures = 0;
            if (reply == kEndMarker) break;
            program += reply + "\r\n";
        }
        program += "\r\n";
        file.Write(program);
    }
    wait.Show(listed.size(), listed.size());
    // Read but not stored (a full disk): as much a failure as a file that
    // could not be made.
    if (!file.Commit()) {
        TransferMessenger::Show(kMsgFileNotOpened);
        return false;
    }
    return true;
}

bool DownloadPosProgramTo(const WindowCallContext& call, ParaExchange* device, const char* path) {
    bool shown = false;
    ParaExchange* base = nullptr;
    const auto moved = [&call] { return !call.ActiveDeviceUnchanged(); };
    // An aborted download tells the device to drop what it had; a device
    // that is no longer the active one is sent nothing more.
    auto abort = [&]() {
        if (base == nullptr || PosProgramParameter() == 0 || moved()) return false;
        WriteText(base, "END");
        if (!moved()) WriteText(base, kEndMarker);
        return false;
    };
    // A box lets events run: after its answer the device must still be the
    // active one.
    const auto repeat = [&](int message) {
        shown = true;
        return TransferMessenger::Show(message) && !moved();
    };
    for (;;) {
        SelectPosProgramParameter();
        base = device;
        if (base != nullptr && PosProgramParameter() != 0 && path != nullptr && *path != '\0') break;
        if (!repeat(kMsgNoDevice)) return abort();
    }
    std::string bytes;
    for (;;) {
        if (auto read = platform::ReadBinaryFile(path)) {
            bytes = std::move(*read);
            break;
        }
        if (!repeat(kMsgFileNotOpened)) return abort();
    }
    const PosProgramLines program = ReadPosProgramLines(bytes);
    if (program.BeforeStart) {
        TransferMessenger::ShowWith(program.Message, program.Line);
        return abort();
    }
    for (;;) {
        const bool started = WriteText(base, "%CLPxx");
        if (moved()) return false;
        if (started) break;
        if (!repeat(kMsgStartRefused)) return abort();
    }
    if (program.Message == kMsgScrambledNotRead) {
        TransferMessenger::Show(program.Message);
        return abort();
    }
    TransferWait wait(kPosProgramDownloadActivity);
    for (size_t i = 0; i < program.Lines.size(); ++i) {
        wait.Show(i, program.Lines.size());
        if (moved()) return false;
        // A cancelled download ends as an aborted one: the device drops the
        // lines it has had.
        if (wait.Cancelled()) return abort();
        const bool sent = WriteText(base, program.Lines[i]);
        if (moved()) return false;
        if (!sent) {
            TransferMessenger::ShowWith(kMsgLineNotSent, program.Numbers[i]);
            return abort();
        }
    }
    if (program.Message != 0) {
        TransferMessenger::ShowWith(program.Message, program.Line);
        return abort();
    }
    WriteText(base, kEndMarker);
    if (moved()) return false;
    const bool saved = WriteText(base, "%SAV");
    if (moved()) return false;
    if (!saved) {
        TransferMessenger::ShowWith(kMsgSaveRefused, program.LinesRead);
        return abort();
    }
    return !shown;
}

}  // namespace

bool UploadPosPrograms(const WindowCallContext& call, const char* path) {
    return WithActiveDevice(call, [&](ParaExchange* device) { return UploadPosProgramsTo(call, device, path); });
}

bool DownloadPosProgram(const WindowCallContext& call, const char* path) {
    return WithActiveDevice(call, [&](ParaExchange* device) { return DownloadPosProgramTo(call, device, path); });
}
