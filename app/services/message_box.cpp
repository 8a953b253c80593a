// Message boxes by number or text.
#include "app/services/message_box.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/services/device_caller.h"
#include "app/services/device_error.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "motor/datalogger/data_logger.h"
#include "platform/base/format.h"
#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_message_box.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

struct BoxKind {
    const char* definition;  // window definition of the box
    const char* captionKey;  // caption in section "Titles"
    const char* ending;      // appended to a numbered text
    const char* answerLine;  // log line before the answer, or null
};

constexpr BoxKind kKinds[] = {
    {"x_ErrorBox", "ErrorBanner", "!", "ShowErrorMessage answer = "},
    {"x_WarningBox", "WarningBanner", "!", "ShowWarningMessage answer = "},
    {"x_InfoBox", "InfoBanner", "!", nullptr},
    {"x_QuestionBox", "QuestionBanner", "?", "ShowQuestionMessage answer = "},
};

// Callers pass only the four kinds; anything else is shown as an error box
// rather than read past the table.
const BoxKind& KindOf(int kind) { return kKinds[kind >= kErrorBox && kind <= kQuestionBox ? kind : kErrorBox]; }

// Re-entrance flags of the warning, info and question kinds; the error kind
// uses the program-wide ErrorBoxFlag, which the timer guard reads.
struct MessageBoxState {
    bool WarningOpen = false;
    bool InfoOpen = false;
    bool QuestionOpen = false;
};

MessageBoxState& TheMessageBoxState() {
    static MessageBoxState state;
    return state;
}

platform::ResetHook MessageBoxResetHook([] { TheMessageBoxState() = MessageBoxState(); });

bool& OpenFlag(int kind) {
    switch (kind) {
        case kWarningBox:
            return TheMessageBoxState().WarningOpen;
        case kInfoBox:
            return TheMessageBoxState().InfoOpen;
        case kQuestionBox:
            return TheMessageBoxState().QuestionOpen;
        default:
            return ErrorBoxFlag;
    }
}

// Modality of every box: modal over the whole application.
constexpr int kBoxModality = 2;
// Button set of the toolkit's own box: a single cancel button.
constexpr int kCancelButtonOnly = 0x10000;

// Largest text a box shows: the 512-byte buffers with their terminator.
constexpr size_t kMaxBoxText = kMessageTextSize - 1;

std::string MainMessage(int number) {
    char buffer[kMessageTextSize];
    const std::string key = platform::Format(kMainMessageKeyFormat, static_cast<unsigned>(number));
    return GetMessageText(buffer, kMainMessagesSection, key.c_str(), kMessageTextSize);
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

std::string ParaBaseErrorText(const ParaBase* base) {
    ServicesHooks* hooks = GetServicesHooks();
    const char* text = hooks != nullptr && base != nullptr ? hooks->ParaBaseErrorText(base) : nullptr;
    return text != nullptr ? text : "";
}

ParaBase* ActiveParaBase() {
    ServicesHooks* hooks = GetServicesHooks();
    return hooks != nullptr ? hooks->ActiveParaBase() : nullptr;
}

void LogAnswer(int kind, bool answer) {
    if (const char* line = KindOf(kind).answerLine) TheDataLogger().WriteLine(std::string(line) + (answer ? "1" : "0"));
}

// Steps shared by every entry function: the re-entrance check, the box and
// the answer line. `busy` is what a request returns while its kind is open.
template <typename Show>
bool Enter(int kind, bool busy, Show show) {
    bool& open = OpenFlag(kind);
    if (open) return busy;
    open = true;
    const bool answer = show();
    LogAnswer(kind, answer);
    open = false;
    return answer;
}

bool Numbered(int kind, int number, const ParaBase* base, GwCore* parent, bool busy) {
    // Inside an access whose world changed no box is shown: it answers as
    // while a box of its kind is open.
    if (AccessWorldChanged(base)) return busy;
    return Enter(kind, busy, [&] { return ShowMessageByNumber(number, base, kind, parent); });
}

bool Text(int kind, const char* text, GwCore* parent) {
    return Enter(kind, true, [&] { return ShowMessageBox(text, kind, parent, nullptr); });
}

// The label of a box's quit button, in the message file under [Titles];
// without the key the lookup gives the key itself.
constexpr char kQuitTextKey[] = "QuitText";

// A box stands over a window the user sees: the window it belongs to, and
// each window that one belongs to, comes back from the task bar first.
void ShowMinimisedOwners(GwCore* parent) {
    for (GwCore* frame = parent != nullptr ? parent->frame() : nullptr; frame != nullptr;
         frame = frame->parent() != nullptr ? frame->parent()->frame() : nullptr) {
        if (frame->frame_state() == GwSTATE_MINIMIZED) frame->restore();
    }
}

// The toolkit's own box, for a kind whose window definition is missing.
int RunFallbackBox(const std::string& text, const std::string& caption, GwCore* parent) {
    char quit[kMessageTextSize];
    GetMessageText(quit, kTitlesSection, kQuitTextKey, kMessageTextSize);
    GwCore* main = GetMainWindow();
    GwPosition position = main != nullptr && GwRcMgr::is_valid_child(main) ? main->position() : GwPosition{};
    GwMessageBox box(caption, parent, position);
    box.set_modality(kBoxModality);
    box.set_buttons(kCancelButtonOnly);
    box.set_button_text(GwBUTTONBOX_CANCEL_TEXT, quit);
    box.set_bitmap("mb_stop");
    box.set_text(text);
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    const int result = box.go();
    box.destroy();
    return result;
}

// `text` ending with main message `question` and "?" (see AskWarningMessage).
std::string Asking(std::string text, int question) {
    if (question == 0) return Cut(text, kMaxBoxText);
    const size_t last = text.find_last_not_of(" \n");
    if (last != std::string::npos && text[last] == '?') return Cut(text, kMaxBoxText);
    const std::string words = MainMessage(question);
    // A message file without the question (the lookup gives the key) asks
    // nothing rather than show the key.
    if (words.empty() || words == platform::Format(kMainMessageKeyFormat, static_cast<unsigned>(question)))
        return Cut(text, kMaxBoxText);
    // The text ends with the question's words (and its "!" or "."): they
    // are asked there.
    const size_t end = last != std::string::npos && (text[last] == '!' || text[last] == '.') ? last : last + 1;
    if (last != std::string::npos && end >= words.size() &&
        text.compare(end - words.size(), words.size(), words) == 0) {
        text.replace(end, std::string::npos, "?");
        return Cut(text, kMaxBoxText);
    }
    const std::string line = "\n" + words + "?";
    if (line.size() >= kMaxBoxText) return Cut(text, kMaxBoxText);
    return Cut(text, kMaxBoxText - line.size()) + line;
}

// The box of main message `number` of `kind` (see ShowMessageByNumber), with
// `more` as lines of their own before the question, if any.
bool ShowNumberedBox(int number, const ParaBase* paraBase, int kind, const std::string& more, int question,
                     GwCore* parent);

// Whether a numbered error box about a device's failure is to be left out
// under the episode rule (never while another error box is open: that one
// answers). A poll's fields show as not available either way.
bool RepeatedDeviceFault(int number, const ParaBase* base) {
    if (number != kBusErrorMessage && number != kParaBaseErrorMessage && number != kWorkingBaseErrorMessage)
        return false;
    ServicesHooks* hooks = GetServicesHooks();
    if (hooks == nullptr) return false;
    if (number == kWorkingBaseErrorMessage) base = hooks->WorkingParaBase();
    MarkPollFieldsUnavailable(base);
    if (ErrorBoxFlag) return false;
    return !DeviceFaultNeedsBox(hooks->FaultOf(base), CallerOf(base));
}

}  // namespace

bool IsPositiveBoxResult(int resultCode) {
    return resultCode == 6 || resultCode == 8 || resultCode == 9 || resultCode == 10;
}

// Only ShowErrorMessageFor answers false while an error box is open; the
// other entry functions of the kind answer true.
bool ShowErrorMessage(int number, GwCore* parent) {
    ParaBase* base = ActiveParaBase();
    if (RepeatedDeviceFault(number, base)) return true;
    return Numbered(kErrorBox, number, base, parent, true);
}
bool ShowErrorMessageFor(int number, const ParaBase* paraBase, GwCore* parent) {
    if (RepeatedDeviceFault(number, paraBase)) return false;
    return Numbered(kErrorBox, number, paraBase, parent, false);
}
bool ShowErrorMessageForFault(int number, const ParaBase* paraBase, GwCore* parent) {
    return Numbered(kErrorBox, number, paraBase, parent, false);
}
bool ShowErrorTextBox(const char* text, GwCore* parent) { return Text(kErrorBox, text, parent); }
bool ShowErrorText(const char* text, GwCore* parent) { return ShowErrorTextBox(text, parent); }

bool ShowWarningMessage(int number, GwCore* parent) { return ShowWarningMessageFor(number, ActiveParaBase(), parent); }
// A device's failure asked about as a warning (whether to try again) is a
// box of its episode as an error box is: a poll of the same device shows no
// box of its own after it, and a repeated one from a poll is not asked
// (no retry).
bool ShowWarningMessageFor(int number, const ParaBase* paraBase, GwCore* parent) {
    if (RepeatedDeviceFault(number, paraBase)) return false;
    return Numbered(kWarningBox, number, paraBase, parent, true);
}
bool ShowWarningTextBox(const char* text, GwCore* parent) { return Text(kWarningBox, text, parent); }
bool ShowWarningText(const char* text, GwCore* parent) { return ShowWarningTextBox(text, parent); }

bool AskWarningMessage(int number, int question, GwCore* parent) {
    return AskWarningMessageFor(number, ActiveParaBase(), question, parent);
}
// Of a device's failure's episode as ShowWarningMessageFor is.
bool AskWarningMessageFor(int number, const ParaBase* paraBase, int question, GwCore* parent) {
    if (RepeatedDeviceFault(number, paraBase)) return false;
    return Enter(
        kWarningBox, true, [&] { return ShowMessageByNumberAsking(number, paraBase, kWarningBox, question, parent); });
}
bool AskWarningMessageForWith(int number, const ParaBase* paraBase, const std::string& more, int question,
                              GwCore* parent) {
    if (RepeatedDeviceFault(number, paraBase)) return false;
    return Enter(
        kWarningBox, true, [&] { return ShowNumberedBox(number, paraBase, kWarningBox, more, question, parent); });
}
bool AskWarningText(const char* text, int question, GwCore* parent) {
    const std::string asked = Asking(text != nullptr ? text : "", question);
    return Text(kWarningBox, asked.c_str(), parent);
}

bool AskWarningTextTitled(const char* text, const char* caption, int question, GwCore* parent) {
    const std::string asked = Asking(text != nullptr ? text : "", question);
    return Enter(kWarningBox, false, [&] { return ShowMessageBox(asked.c_str(), kWarningBox, parent, caption); });
}

bool ShowInfoMessage(int number, GwCore* parent) { return ShowInfoMessageFor(number, ActiveParaBase(), parent); }
bool ShowInfoMessageFor(int number, const ParaBase* paraBase, GwCore* parent) {
    return Numbered(kInfoBox, number, paraBase, parent, true);
}
void ShowInfoTextBox(const char* text, GwCore* parent) { Text(kInfoBox, text, parent); }
void ShowInfoText(const char* text, GwCore* parent) { ShowInfoTextBox(text, parent); }
void ShowInfoMessageWith(int number, const std::vector<std::string>& arguments, GwCore* parent) {
    const dstring format = GetMessageString(static_cast<unsigned>(number), kMainMessagesSection);
    std::vector<platform::FormatArg> values(arguments.begin(), arguments.end());
    const std::string text = platform::FormatChecked(format.Text(), values).text + "!";
    Text(kInfoBox, text.c_str(), parent);
}

bool ShowQuestionMessage(int number, GwCore* parent) {
    return ShowQuestionMessageFor(number, ActiveParaBase(), parent);
}
bool ShowQuestionMessageFor(int number, const ParaBase* paraBase, GwCore* parent) {
    return Numbered(kQuestionBox, number, paraBase, parent, true);
}
bool ShowQuestionTextBox(const char* text, GwCore* parent) { return Text(kQuestionBox, text, parent); }
bool ShowQuestionText(const char* text, GwCore* parent) { return ShowQuestionTextBox(text, parent); }

bool IsMessageBoxOpen() {
    return ErrorBoxFlag || TheMessageBoxState().WarningOpen || TheMessageBoxState().InfoOpen ||
           TheMessageBoxState().QuestionOpen;
}

bool ShowMessageByNumber(int number, const ParaBase* paraBase, int kind, GwCore* parent) {
    return ShowMessageByNumberAsking(number, paraBase, kind, 0, parent);
}

bool ShowMessageByNumberAsking(int number, const ParaBase* paraBase, int kind, int question, GwCore* parent) {
    return ShowNumberedBox(number, paraBase, kind, std::string(), question, parent);
}

namespace {

bool ShowNumberedBox(int number, const ParaBase* paraBase, int kind, const std::string& more, int question,
                     GwCore* parent) {
    ServicesHooks* hooks = GetServicesHooks();
    std::string text;
    std::string caption;
    bool hasCaption = false;
    const char* busName = hooks != nullptr ? hooks->ActiveBusName() : nullptr;
    if (number == kBusErrorMessage && busName != nullptr) {
        caption = MainMessage(kBusErrorMessage) + " " + busName;
        const char* busError = hooks->ActiveBusErrorText();
        text = busError != nullptr ? busError : "";
        hasCaption = true;
    } else if (number == kBusErrorMessage) {
        text = MainMessage(kNoBusMessage);
    } else if (number == kParaBaseErrorMessage) {
        caption = MainMessage(kParaBaseErrorMessage);
        text = paraBase != nullptr ? ParaBaseErrorText(paraBase) : MainMessage(kNoParaBaseMessage);
        hasCaption = true;
    } else if (number == kWorkingBaseErrorMessage) {
        caption = MainMessage(kWorkingBaseErrorMessage);
        text = ParaBaseErrorText(hooks != nullptr ? hooks->WorkingParaBase() : nullptr);
        hasCaption = true;
    } else {
        text = MainMessage(number);
    }
    const std::string ending = KindOf(kind).ending;
    text = Cut(text, kMaxBoxText - ending.size()) + ending;
    if (!more.empty()) text += "\n" + more;
    text = Asking(text, question);
    caption = Cut(caption, kMaxBoxText);
    return ShowMessageBox(text.c_str(), kind, parent, hasCaption ? caption.c_str() : nullptr);
}

}  // namespace

bool ShowMessageBox(const char* text, int kind, GwCore* parent, const char* caption) {
    const BoxKind& boxKind = KindOf(kind);
    const std::string message = Cut(text != nullptr ? text : "", kMaxBoxText);
    // Every timer guard refuses its work while a box is open: through the
    // modal flag and the bus-transfer flag, each lowered only by whoever
    // raised it.
    const bool raisedBusy = !BusTransferFlag;
    const bool raisedModal = !ModalFlag;
    BusTransferFlag = true;
    ModalFlag = true;
    MessageBoxOpenFlag = true;
    auto lowerFlags = [raisedBusy, raisedModal] {
        MessageBoxOpenFlag = false;
        if (raisedModal) ModalFlag = false;
        if (raisedBusy) BusTransferFlag = false;
    };

    char captionBuffer[kMessageTextSize];
    GetMessageText(captionBuffer, kTitlesSection, boxKind.captionKey, kMessageTextSize);
    const std::string title = caption != nullptr ? Cut(caption, kMaxBoxText) : std::string(captionBuffer);
    if (parent == nullptr || !GwRcMgr::is_valid_child(parent)) parent = GetMainWindow();
    if (parent != nullptr && !GwRcMgr::is_valid_child(parent)) parent = nullptr;

    if (!MessageBoxesEnabled) {
        lowerFlags();
        return true;
    }
    const int savedCursor = GwCore::global_cursor();
    GwCore::set_global_cursor(GwCURSOR_ARROW);
    TheDataLogger().WriteEntry((parent != nullptr ? parent->identifier() : std::string()) + "-> " + title + " -> " +
                               message);
    int result = 0;
    ShowMinimisedOwners(parent);
    if (GwCore* box = GwRcMgr::load(parent, boxKind.definition, 1)) {
        box->set_modality(kBoxModality);
        box->set_title(title);
        if (GwCore* child = box->child("Message")) child->set_text(message);
        if (GwCore* quit = box->child("Quit")) {
            char label[kMessageTextSize];
            GetMessageText(label, kTitlesSection, kQuitTextKey, kMessageTextSize);
            if (std::strcmp(label, kQuitTextKey) != 0) quit->set_label(label);
        }
        GwCore::set_global_cursor(GwCURSOR_ARROW);
        // Closing the window the box belongs to while it is open takes the
        // box with it.
        const GwRef<> open(box);
        result = box->go();
        if (open != nullptr) open->destroy();
    } else {
        result = RunFallbackBox(message, title, parent);
    }
    GwCore::set_global_cursor(savedCursor);
    lowerFlags();
    return IsPositiveBoxResult(result);
}
