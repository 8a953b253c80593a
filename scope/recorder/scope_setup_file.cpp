// Setup files of the recorder: one "%d=%lf" line per recorder parameter,
// written from the device and written back to it.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/files/staged_file.h"
#include "platform/files/text_file.h"
#include "scope/recorder/scope_parameters.h"
#include "scope/recorder/scope_recorder.h"

namespace {

// Appended to every line that WriteSetupFile writes, so a setup file always has CR LF line ends.
constexpr char kSetupFileCrLf[] = "\r\n";
// Longest line the reader takes, without its line end.
constexpr size_t kMaxSetupLine = 127;

// Cuts spaces and tabs from both ends of the text. Text that is empty or all blanks gives an empty
// view, which WholeNumber rejects. Example: "  62\t" gives "62".
std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Parses the trimmed text as a single T with std::from_chars. It fails if anything other than
// outer blanks is left over, so "62x" and "1 2" are refused. std::from_chars also takes no leading
// plus sign.
template <typename T>
bool WholeNumber(std::string_view text, T* out) {
    text = TrimBlanks(text);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return error == std::errc() && end == text.data() + text.size();
}

// Makes a linear pass over kScopeSetupParameters, so only numbers in that list pass.
bool IsSetupParameter(int number) {
    for (int p : kScopeSetupParameters)
        if (p == number) return true;
    return false;
}

}  // namespace

// The order in which WriteSetupFile writes lines. The reader only checks that a number is in this
// list, so a file may hold its lines in any order.
const int kScopeSetupParameters[kScopeSetupParameterCount] = {
    20,
    22,
    24,
    26,
    21,
    23,
    25,
    27,
    kScopeSetupOnlyParameter,
    kScopeDividerParameter,
    kScopeLengthParameter,
    kScopeTriggerLevelParameter,
    kScopeTriggerModeParameter,
    kScopeTriggerChannelParameter,
    kScopePreTriggerParameter,
    70,
    71,
    72,
    73,
};

// Parses into a local and copies it out only at the end, so *out is left untouched on every
// rejection. Example: "62=1000.000000" gives number 62 and value 1000. "99=1" fails because 99 is
// not listed. "62=nan" fails the finiteness check.
bool ParseScopeSetupLine(const std::string& line, ScopeSetupLine* out) {
    if (line.size() > kMaxSetupLine) return false;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string_view text(line);
    ScopeSetupLine parsed;
    // Only the text before the first '=' is the number, so in "20=1=2" the value text is "1=2",
    // which fails.
    if (!WholeNumber(text.substr(0, equals), &parsed.number) || !IsSetupParameter(parsed.number)) return false;
    if (!WholeNumber(text.substr(equals + 1), &parsed.value) || !std::isfinite(parsed.value)) return false;
    *out = parsed;
    return true;
}

// Takes message `number` from the main messages section, puts the file name in place of "%s", and
// shows it as an error over the owner window of surroundings_.
void ScopeRecorder::ShowFileMessage(int number, const char* name) {
    dstring text = GetMessageString(static_cast<unsigned>(number), kMainMessagesSection);
    text.Replace("%s", name);
    ShowErrorText(text.Text(), surroundings_.Owner());
}

// Lines reach the file only through Commit. A failure to open or to commit shows the not-created
// message. A failed device read returns false before Commit, with no message from this method.
bool ScopeRecorder::WriteSetupFile(const char* name) {
    if (base_ == nullptr || name == nullptr) return false;
    platform::StagedFile file;
    if (!file.Open(name)) {
        ShowFileMessage(kScopeSetupNotCreatedMessage, name);
        return false;
    }
    for (int number : kScopeSetupParameters) {
        // Parameters the setter level may not write are skipped, so they never appear in the file.
        if (!base_->IsWriteAllowed(number, kSetterWriteLevel)) continue;
        double value = 0.0;
        if (!Checked([&] { return base_->ReadValueDouble(number, &value); })) return false;
        // "%lf" gives six decimals, so parameter 62 holding 1000 becomes "62=1000.000000\r\n".
        file.Write(platform::Format("%d=%lf", number, value) + kSetupFileCrLf);
    }
    if (!file.Commit()) {
        ShowFileMessage(kScopeSetupNotCreatedMessage, name);
        return false;
    }
    return true;
}

// An unreadable file shows the not-read message and returns false. After that the result is true
// even if every line is rejected or every write fails, because the results of Checked are not
// used. Lines are written in file order, so a repeated parameter ends up with its last value.
bool ScopeRecorder::ReadSetupFile(const char* name) {
    if (base_ == nullptr || name == nullptr) return false;
    const std::optional<std::vector<std::string>> lines = platform::ReadTextLines(name);
    if (!lines) {
        ShowFileMessage(kScopeSetupNotReadMessage, name);
        return false;
    }
    // Only the recorder's own parameters are taken, so a foreign or damaged
    // file cannot change anything else in the drive.
    for (const std::string& line : *lines) {
        ScopeSetupLine setting;
        if (!ParseScopeSetupLine(line, &setting)) continue;
        Checked([&] { return base_->WriteValueDouble(setting.number, setting.value); });
    }
    return true;
}
