// The base object: construction, the value objects beside the table, error
// messages, access levels, selection marks and the texts of a parameter.
#include "parameters/parabase/para_base.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/user_level.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/present_entry.h"
#include "parameters/parabase/strings_profile.h"
#include "parameters/parabase/value_text_table.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"
#include "scope/varlist/scope_variable_list.h"
#include "toolkit/base/gw_path.h"

namespace {

// Init joins these with GwMakepath into one scratch path per extension, each cut to kParaPathSize;
// the order of the extensions gives the scratch path indexes 0, 1 and 2.
constexpr char kScratchDir[] = "..\\TMP";
constexpr char kScratchName[] = "Scope";
constexpr const char* kScratchExtensions[kScratchFileCount] = {"HEX", "DAT", "SDC"};

// The program's own wording of the messages, used when the message file has
// no usable text: it is missing, or its conversions do not fit the
// arguments.
constexpr const char* kBuiltInTexts[] = {
    "OK",
    "Cannot open file \"%s\"",
    "Cannot read file \"%s\"",
    "Cannot write to file \"%s\"",
    "Access error on file \"%s\"",
    "No valid parameterbase available for this operation",
    "There's no valid parameter on number %d",
    "Device has too much parametervalue substitutiontext",
    "Timeout during data transmission of parameterbase to device",
    "New value of parameter %d-%s is out of valid range",
    ("Mismatch by type (%s) of parameter %d-%s and type of delivered variable (%s) of actual "
     "function"),
    "New Value for parameter %d-%s (%s %s) is out of valid range",
    "Data of parameter %d-%s is invalid",
    "%s transmission error:\n%s",
    "%s transmission error in parameter %d-%s:\n%s",
    "Insuffucient RAM for scope function",
    "There are no parameters available in actual parametergroup",
    "Parameters out of this case of datatype are not editable",
};
// Eighteen texts, so the built-in wording covers codes 0 to 17 in enum order; SetMessage has no
// built-in fallback for codes from 18 on.
constexpr int kBuiltInTextCount = sizeof kBuiltInTexts / sizeof kBuiltInTexts[0];

// Names of the only parameters that may be written at the lowest user levels.
constexpr std::string_view kLowLevelWritableNames[] = {"MODE ", "PWRON"};
// IsWriteAllowed compares the program-wide user level with this, so levels 1 and below may write
// only the names above.
constexpr uint16_t kLowestRestrictedUserLevel = 1;

// Copies at most size - 1 bytes and always terminates, so size must be at least 1; for example,
// size 4 and "Scope" give "Sco".
void CopyCut(char* destination, size_t size, std::string_view text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

// The name field may fill all kEntryNameSize bytes without a terminator, so strnlen bounds it;
// comparisons then need an exact match, including the trailing blank of "MODE ".
std::string_view NameOf(const ParameterEntry& e) { return std::string_view(e.name, strnlen(e.name, kEntryNameSize)); }

// Hands back the chosen mark by reference, so the selection functions set either mark through one
// code path.
uint8_t& Mark(ParameterEntry& e, bool markB) { return markB ? e.markB : e.markA; }

}  // namespace

ParaBase::ParaBase() { Init(); }

ParaBase::ParaBase(DataBus* bus, int address) {
    // Init runs first because it clears bus_, address_ and online_; setting them before it would
    // be undone.
    Init();
    bus_ = bus;
    // The address is kept as a byte: 300 is stored as 44.
    address_ = static_cast<uint8_t>(address);
    online_ = bus_ != nullptr ? 1 : 0;
    if (bus_ != nullptr) {
        int32_t ignored = 0;
        bus_->ReadParameterValue(kIdentificationParameter, ignored, address_);
    }
}

ParaBase::~ParaBase() = default;

void ParaBase::Init() {
    CurrentParameter = 0;
    DevicesUncoupled = false;
    recorder_ = ScopeRecording{};
    bus_ = nullptr;
    address_ = 0;
    online_ = 0;
    entries_.assign(kParameterCount, ParameterEntry{});
    // Clearing before resizing resets every slot to null; resize alone would keep the value
    // objects already held.
    values_.clear();
    values_.resize(kParameterCount);
    // Each Init starts with a fresh, empty value text table, dropping the previous one.
    valueTexts_ = std::make_unique<ValueTextTable>();
    descriptionFile_.reset();
    stringsProfile_.reset();
    NothingWritten = 0;
    TableLoaded = 0;
    CancelRequested = 0;
    for (char* path : paths_) path[0] = '\0';
    // The scratch paths are rebuilt on every Init, so a copy or reset base starts from the default
    // export paths.
    for (int i = 0; i < kScratchFileCount; ++i) {
        const GwString path = GwMakepath("", kScratchDir, kScratchName, kScratchExtensions[i]);
        CopyCut(recorder_.scratchPaths[i], kParaPathSize, path.c_str());
    }
}

// Does nothing in the base; only overriding windows show progress.
void ParaBase::ReportProgress(int) {}

// The percent is ignored here; clearing the flag makes the cancel one-shot, so the next transfer
// runs again.
bool ParaBase::ContinueProgress(float) {
    if (CancelRequested == 0) return true;
    CancelRequested = 0;
    return false;
}

// The key uses only the low 16 bits: code 6 and code 0x10006 both look up "PB_06". The static
// buffer is overwritten by the next call from any base.
const char* ParaBase::GetErrorText(int code) const {
    static char text[kMessageTextSize];
    const std::string key = platform::Format("PB_%02u", static_cast<unsigned>(code & 0xffff));
    return GetMessageText(text, kParaBaseMessagesSection, key.c_str(), kMessageTextSize);
}

// Unlike SetMessage, this has no built-in fallback: whatever the checked format yields from the
// main message file is stored, cut to the buffer.
int ParaBase::SetMainMessage(int code, unsigned number, const std::vector<platform::FormatArg>& args) const {
    const dstring format = GetMessageString(number, kMainMessagesSection);
    CopyCut(MessageBuffer, sizeof MessageBuffer, platform::FormatChecked(format.Text(), args).text);
    MessageCode = code;
    MessageBusError = 0;
    MessageOfRead = false;
    return code;
}

int ParaBase::SetMessage(int code, const std::vector<platform::FormatArg>& args) const {
    const std::string key = platform::Format("PB_%02u", static_cast<unsigned>(code & 0xffff));
    const char* tmpl = GetErrorText(code);
    platform::FormatResult result = platform::FormatChecked(tmpl != nullptr ? tmpl : "", args);
    // A returned text equal to the key itself counts as no text from the file.
    const bool fromFile = tmpl != nullptr && key != tmpl;
    // When the file text is missing or its conversions do not fit the arguments, codes 0 to 17 are
    // formatted again from the built-in wording. For example, code 9 with no file text uses "New
    // value of parameter %d-%s is out of valid range".
    if ((!result.ok || !fromFile) && code >= 0 && code < kBuiltInTextCount)
        result = platform::FormatChecked(kBuiltInTexts[code], args);
    CopyCut(MessageBuffer, sizeof MessageBuffer, result.text);
    MessageCode = code;
    MessageBusError = 0;
    MessageOfRead = false;
    return code;
}

// The path is the only format argument; a non-empty reason is appended after ": " and cut to the
// buffer again, so a long path can push the reason out.
int ParaBase::SetFileMessage(int code, const char* path, const std::string& reason) const {
    SetMessage(code, {path});
    if (!reason.empty()) {
        const std::string text = std::string(MessageBuffer) + ": " + reason;
        CopyCut(MessageBuffer, sizeof MessageBuffer, text);
    }
    return code;
}

// --- the table ---

ParameterEntry* ParaBase::GetEntry(int number) {
    // Negative numbers and numbers above kHighestParameter give null, so callers that index
    // values_ check this first.
    if (number < 0 || number > kHighestParameter) return nullptr;
    return &entries_[number];
}

// The non-const overload only returns a pointer, so casting away const here writes nothing.
const ParameterEntry* ParaBase::GetEntry(int number) const { return const_cast<ParaBase*>(this)->GetEntry(number); }

bool ParaBase::IsPresent(int number) const {
    const ParameterEntry* e = GetEntry(number);
    return e != nullptr && IsPresentEntry(*e);
}

int ParaBase::GetElementSize(int number) const {
    const ParameterEntry* e = GetEntry(number);
    return e != nullptr ? ElementSizeOfType(e->type) : 0;
}

// Null both for a number outside the table and for an entry without a text object.
dstring* ParaBase::GetTextObject(int number) {
    return GetEntry(number) != nullptr ? values_[number].text.get() : nullptr;
}

darray* ParaBase::GetArrayObject(int number) {
    return GetEntry(number) != nullptr ? values_[number].array.get() : nullptr;
}

const darray* ParaBase::GetArrayObject(int number) const { return const_cast<ParaBase*>(this)->GetArrayObject(number); }

// For a number outside the table the object is not stored and is destroyed when the parameter goes
// out of scope.
void ParaBase::SetTextObject(int number, std::unique_ptr<dstring> text) {
    if (GetEntry(number) != nullptr) values_[number].text = std::move(text);
}

void ParaBase::SetArrayObject(int number, std::unique_ptr<darray> array) {
    if (GetEntry(number) != nullptr) values_[number].array = std::move(array);
}

// Non-array entries and numbers outside the table count 1; an array entry with no array object yet
// counts 0.
int ParaBase::GetValueCount(int number) const {
    const ParameterEntry* e = GetEntry(number);
    if (e == nullptr || (e->flags & kFlagArray) == 0) return 1;
    const darray* array = values_[number].array.get();
    return array != nullptr ? array->GetCount() : 0;
}

ParameterEntry* ParaBase::EditableEntry(int number) const {
    // A look-up cuts an entry's texts to their fields in place; the entries
    // are the base's own and no base is made const, so this writes nothing a
    // caller holds as constant.
    return const_cast<ParameterEntry*>(GetEntry(number));
}

// Indexes values_ directly, so `number` must be one GetEntry accepts.
const char* ParaBase::StoredText(int number) const {
    const dstring* text = values_[number].text.get();
    return text != nullptr ? text->Text() : "";
}

// Creates the text object on first use, so writers never need a null check.
dstring& ParaBase::TextOf(int number) {
    std::unique_ptr<dstring>& text = values_[number].text;
    if (!text) text = std::make_unique<dstring>();
    return *text;
}

// An index outside the path range gives "" rather than null.
const char* ParaBase::GetPath(int which) const { return which >= 0 && which < kFilePathCount ? paths_[which] : ""; }

void ParaBase::SetPath(int which, const char* path) {
    if (which < 0 || which >= kFilePathCount) return;
    // A null path stores an empty path.
    CopyCut(paths_[which], kParaPathSize, path != nullptr ? path : "");
}

const char* ParaBase::GetScratchPath(int which) const {
    return which >= 0 && which < kScratchFileCount ? recorder_.scratchPaths[which] : "";
}

// Replaces the current description file and destroys the previous one.
void ParaBase::SetDescriptionFile(std::unique_ptr<ParaDescriptionFile> file) { descriptionFile_ = std::move(file); }

// --- checks of values read from the device ---

bool ParaBase::CheckRange(int32_t raw, const ParameterEntry* e) const {
    return e != nullptr && IsPresentEntry(*e) && IsRawWithinLimits(*e, raw);
}

// A null text is accepted. The length check fires only on reaching the 129th character: 128
// characters pass, 129 fail.
bool ParaBase::CheckText(const char* s) {
    if (s == nullptr) return true;
    size_t length = 0;
    for (const char* p = s; *p != '\0'; ++p, ++length) {
        if (static_cast<unsigned char>(*p) > 0x7F || length >= kMaxDeviceTextLength) return false;
    }
    return true;
}

// --- access levels and marks ---

bool ParaBase::IsReadAllowed(int number, int level) const {
    const ParameterEntry* e = GetEntry(number);
    // The low nibble of access is the read level: with access 0x53, reading needs level 3 or more.
    return e != nullptr && IsPresentEntry(*e) && level >= (e->access & 0x0F);
}

namespace {

bool WritableAtLowestLevels(const ParameterEntry& e) {
    for (std::string_view name : kLowLevelWritableNames) {
        if (NameOf(e) == name) return true;
    }
    return false;
}

}  // namespace

// The low-level restriction uses the program's user level, not `level`; `level` is compared only
// with the high nibble. With access 0x53, user level 1 and name "PWRON", level 6 may write and
// level 4 may not.
bool ParaBase::IsWriteAllowed(int number, int level) const {
    const ParameterEntry* e = GetEntry(number);
    if (e == nullptr) return false;
    if (GetUserLevel() <= kLowestRestrictedUserLevel && !WritableAtLowestLevels(*e)) return false;
    return IsPresentEntry(*e) && level >= (e->access >> 4);
}

int ParaBase::LowestWriteLevel(int number) const {
    const ParameterEntry* e = GetEntry(number);
    if (e == nullptr || !IsPresentEntry(*e)) return 0;
    // A parameter not in the list and with access 0x13 gives max(2, 1) = 2; "MODE " with access
    // 0x03 gives max(1, 0) = 1.
    const int lowest = WritableAtLowestLevels(*e) ? kLowestRestrictedUserLevel : kLowestRestrictedUserLevel + 1;
    return std::max(lowest, e->access >> 4);
}

void ParaBase::RestrictSelectionToReadLevel(int level, bool markB) {
    for (int i = 0; i < kParameterCount; ++i) {
        ParameterEntry& e = entries_[i];
        // Only marked, present entries are reconsidered; unmarked ones never gain a mark. A kept
        // mark becomes 1.
        if (IsPresentEntry(e) && Mark(e, markB) != 0) Mark(e, markB) = IsReadAllowed(i, level);
    }
}

void ParaBase::RestrictSelectionToWriteLevel(int level, bool markB) {
    for (int i = 0; i < kParameterCount; ++i) {
        ParameterEntry& e = entries_[i];
        if (IsPresentEntry(e) && Mark(e, markB) != 0) Mark(e, markB) = IsWriteAllowed(i, level);
    }
}

bool ParaBase::KPGroupHasMarkedParameter(int group, bool markB) const {
    for (const ParameterEntry& e : entries_) {
        const uint8_t mark = markB ? e.markB : e.markA;
        if (IsPresentEntry(e) && e.KPGroup == group && mark != 0) return true;
    }
    return false;
}

void ParaBase::SelectByKeypadGroup(int group, bool markB) {
    // Overwrites every mark: entries outside the group, absent entries and entries with transfer 0
    // are cleared, so this replaces the selection rather than adding to it.
    for (ParameterEntry& e : entries_) Mark(e, markB) = IsPresentEntry(e) && e.transfer != 0 && e.KPGroup == group;
}

void ParaBase::SelectBySCGroup(int group, bool markB) {
    for (ParameterEntry& e : entries_) Mark(e, markB) = IsPresentEntry(e) && e.transfer != 0 && e.SCGroup == group;
}

void ParaBase::SelectAll(bool markB) {
    for (ParameterEntry& e : entries_) Mark(e, markB) = IsPresentEntry(e) && e.transfer != 0;
}

int ParaBase::SelectParameter(int index, bool markB) {
    ParameterEntry* e = GetEntry(index);
    // A valid entry that is not present or not transferable gets mark 0 while the call still
    // returns kParaOk.
    if (e == nullptr || e->valid == 0) return SetMessage(kParaNoParameter, {index});
    Mark(*e, markB) = IsPresentEntry(*e) && e->transfer != 0;
    return kParaOk;
}

void ParaBase::DeselectParameter(int index, bool markB) {
    // A number outside the table is ignored without a message.
    if (ParameterEntry* e = GetEntry(index)) Mark(*e, markB) = 0;
}

void ParaBase::DeselectAll(bool markB) {
    for (ParameterEntry& e : entries_) Mark(e, markB) = 0;
}

// --- texts of a parameter ---

const char* ParaBase::GetParameterDescription(int number) const {
    if (descriptionFile_ == nullptr) return "";
    // The key is the number padded to three digits: parameter 7 is looked up as "P007".
    const char* text = descriptionFile_->GetDescription(platform::Format("P%03d", number).c_str());
    return text != nullptr ? text : "";
}

const char* ParaBase::GetParameterName(int index) const {
    ParameterEntry* e = EditableEntry(index);
    if (e == nullptr) return "";
    // The edit is lasting: an absent entry's stored name stays empty afterwards, and the last byte
    // is forced to a terminator, so a name filling the field loses its last character.
    if (!IsPresentEntry(*e)) e->name[0] = '\0';
    e->name[kEntryNameSize - 1] = '\0';
    return e->name;
}

const char* ParaBase::GetParameterUnit(int index) const {
    ParameterEntry* e = EditableEntry(index);
    if (e == nullptr) return "";
    // The same lasting edits as GetParameterName, applied to the unit field.
    if (!IsPresentEntry(*e)) e->unit[0] = '\0';
    e->unit[kEntryUnitSize - 1] = '\0';
    return e->unit;
}
