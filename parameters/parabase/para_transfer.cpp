// Whole-table transfer between the device and the base: the table built from
// the device, the data set read, and the data set written under the drive's
// download handshake on parameter 80.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "bus/base/basic_bus.h"
#include "bus/base/device_kind.h"
#include "motor/datalogger/data_logger.h"
#include "parameters/parabase/operation_log.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/present_entry.h"
#include "parameters/parabase/value_text_table.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"

namespace {

// Elements of an array read with the table, at most.
constexpr int kMaxTableArrayElements = kArrayReadLimit;
constexpr int kMaxElementWidth = 4;
// The highest progress index of the value-text pass, which does not walk
// the parameter numbers in order (an indicator shows 996 on as the end).
constexpr int kLastProgressIndex = 995;

// The download handshake: 80 := -1 opens a data set, 80 := -2 closes it; the
// device clears bit 15 of 80 when it has checked the set, leaving 0 or the
// number of a parameter it refused; 15 := 1 ends the download.
constexpr int16_t kHandshakeSetStart = -1;
constexpr int16_t kHandshakeSetEnd = -2;
constexpr uint16_t kHandshakeBusyBit = 0x8000;
constexpr int kHandshakePolls = 10;
constexpr int kHandshakePollSeconds = 1;
constexpr int kDownloadEndParameter = 15;
constexpr uint8_t kDownloadEnd = 1;

// Device kinds whose data sets move between device classes after a question.
constexpr int kFirstRelatedKind = 5;
constexpr int kLastRelatedKind = 7;
// Main messages of a data set from another device class.
constexpr unsigned kOtherDeviceTypeMessage = 114;
constexpr int kOtherDeviceClassQuestion = 160;
// The same refusals and the question where the set comes from another drive.
constexpr unsigned kOtherDriveTypeMessage = 3101;
constexpr unsigned kDriveSetMismatchMessage = 3102;
constexpr unsigned kDriveTypeDiffersMessage = 3103;
constexpr unsigned kDriveSizeDiffersMessage = 3104;
constexpr unsigned kOtherDriveClassQuestion = 3105;

std::string MainText(unsigned number, const std::vector<platform::FormatArg>& args) {
    return platform::FormatChecked(GetMessageString(number, kMainMessagesSection).Text(), args).text;
}

// Serial bus errors after which a data-set write goes on: the device has no
// such parameter, or does not let it be written.
constexpr uint16_t kSerialNoParameter = 17;
constexpr uint16_t kSerialWriteRefused = 18;

// Keeps the serial bus's write log off for a whole-table run and turns it on
// again at the end, on every path.
class WriteLoggingOff {
public:
    WriteLoggingOff() { BusWriteLogging = false; }
    ~WriteLoggingOff() { BusWriteLogging = true; }
    WriteLoggingOff(const WriteLoggingOff&) = delete;
    WriteLoggingOff& operator=(const WriteLoggingOff&) = delete;
};

// Tells the bus that a whole table is being read (see
// DataBus::SetWholeTableRead): many parameters share a unit, and each would
// read its text again; the value texts share the device's index register.
// The bus is asked again at the end, as it may have gone meanwhile.
class WholeTableRead {
public:
    explicit WholeTableRead(DataBus* const& bus) : bus_(bus) {
        if (bus_ != nullptr) bus_->SetWholeTableRead(true);
    }
    ~WholeTableRead() {
        if (bus_ != nullptr) bus_->SetWholeTableRead(false);
    }
    WholeTableRead(const WholeTableRead&) = delete;
    WholeTableRead& operator=(const WholeTableRead&) = delete;

private:
    DataBus* const& bus_;
};

bool IsRelatedKind(int kind) { return kind >= kFirstRelatedKind && kind <= kLastRelatedKind; }

// One line of the program log for each parameter a data-set write sends, so
// the log tells what reached the device when the write stops part way.
void LogDataSetWrite(int number, const std::string& name, const char* outcome) {
    std::string trimmed = name;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    TheDataLogger().WriteLine(platform::Format("ParaBase->WriteBusData parameter %d-%s: ", number, trimmed.c_str()) +
                              outcome);
}

// The types whose values the data-set copy moves: those with a number.
bool HasNumericValue(char type) {
    return IsPlainIntegerType(type) || type == kTypeFixpt16 || type == kTypeInt32Q16 || type == kTypeFloat32;
}

}  // namespace

int ParaBase::ReadBusBase() {
    LogParaBaseOperation("ReadBusBase");
    // An uncoupled device keeps the table it has.
    if (bus_ != nullptr && DevicesUncoupled) return kParaOk;
    BusTransferGuard transfer;
    WriteLoggingOff noWriteLog;
    const WholeTableRead wholeTable(bus_);
    UnloadTable();
    entries_.assign(kParameterCount, ParameterEntry{});
    EntryCount = kParameterCount;

    for (int i = 0; i < EntryCount; ++i) {
        if (bus_ == nullptr) return SetMessage(kParaNoBus);
        if (DevicesUncoupled) return kParaOk;
        ParameterEntry& e = entries_[i];
        e.number = 0;
        e.valid = 0;
        ReportProgress(i);
        if (const int r = ReadBusDescriptionEntry(i, &e)) {
            ReportProgress(0);
            return r;
        }
        e.valid = e.number != 0;
        if (e.valid == 0) continue;

        int result = kParaOk;
        if (e.flags & kFlagArray) {
            // An array whose type has no array class keeps no values.
            if (HasArrayClass(e.type)) {
                std::array<uint8_t, kMaxTableArrayElements * kMaxElementWidth> buffer{};
                uint16_t count = kMaxTableArrayElements;
                const int width = ElementSizeOfType(e.type);
                CurrentParameter = static_cast<uint16_t>(i);
                if (SendKept()) return SetMessage(kParaNoBus);
                if (!bus_->ReadBlock(i, buffer.data(), 0, count, width, address_)) {
                    const int r = CheckBusResult(false);
                    ReportProgress(0);
                    return r;
                }
                if (count > kMaxTableArrayElements) count = kMaxTableArrayElements;
                std::unique_ptr<darray> array = CreateArrayForType(e.type, count);
                array->WriteBytes(buffer.data(), count * width, 0);
                values_[i].array = std::move(array);
            }
        } else {
            if (e.type == kTypeString) values_[i].text = std::make_unique<dstring>();
            result = ReadBusParameter(i, 0, 1);
        }
        if (result != kParaOk) {
            if (!ShowErrorMessageFor(kParaBaseErrorMessage, this)) {
                ReportProgress(0);
                return result;
            }
            // The user goes on without this value: it stays out of the data set.
            continue;
        }
        e.markA = 1;
        e.transfer = 1;
        e.markB = 1;
    }

    // The value texts are asked index by index across the parameters: the
    // device selects a text through one index register, which is then
    // written once per index instead of once per text. They enter the table
    // in parameter order, as read one parameter after the other.
    valueTexts_->Clear();
    struct Texts {
        int number = 0;
        int highest = 0;
        bool ended = false;
        std::vector<std::string> read;
    };
    std::vector<Texts> withTexts;
    int highestIndex = -1;
    int toRead = 0;
    for (int i = 0; i < kParameterCount; ++i) {
        const ParameterEntry& e = entries_[i];
        if (!IsPresentEntry(e) || (e.flags & kFlagValueTexts) == 0) continue;
        withTexts.push_back(Texts{i, static_cast<int>(e.maximum & 0xFF), false, {}});
        highestIndex = std::max(highestIndex, static_cast<int>(e.maximum & 0xFF));
        toRead += static_cast<int>(e.maximum & 0xFF) + 1;
    }
    int done = 0;
    for (int k = 0; k <= highestIndex; ++k) {
        for (Texts& t : withTexts) {
            if (t.ended || k > t.highest) continue;
            CurrentParameter = static_cast<uint16_t>(t.number);
            // The indicator runs once over the whole pass, short of its end.
            ReportProgress(done * kLastProgressIndex / toRead);
            if (bus_ == nullptr) return SetMessage(kParaNoBus);
            if (DevicesUncoupled) return kParaOk;
            if (SendKept()) return SetMessage(kParaNoBus);
            dstring text;
            if (bus_->ReadValueText(t.number, static_cast<uint8_t>(k), text, address_) == nullptr) {
                const int r = CheckBusResult(false);
                ReportProgress(0);
                return r;
            }
            ++done;
            if (k > 0 && entries_[t.number].type == kTypeErrStruc && text.View() == ValueTextTable::kEmptyTextMark) {
                t.ended = true;
                continue;
            }
            t.read.emplace_back(text.View());
        }
    }
    for (const Texts& t : withTexts) {
        for (size_t k = 0; k < t.read.size(); ++k) {
            const bool added = k == 0 ? valueTexts_->AddFirstText(t.number, t.read[k].c_str())
                                      : valueTexts_->AddNextText(t.number, t.read[k].c_str());
            if (!added) {
                SetMessage(kParaTooManyValueTexts);
                ReportProgress(0);
                return kParaTooManyValueTexts;
            }
        }
    }

    if (const int r = OpenDescriptionFileForTable()) return r;
    TableLoaded = 1;
    return kParaOk;
}

int ParaBase::ReadBusData(bool selectedOnly) {
    LogParaBaseOperation("ReadBusData");
    BusTransferGuard transfer;
    ArraysCut.clear();
    if (TableLoaded == 0) return SetMessage(kParaNoValidBase);
    for (int i = 0; i < EntryCount && i < kParameterCount; ++i) {
        ReportProgress(i);
        const ParameterEntry& e = entries_[i];
        if (!IsPresentEntry(e) || e.transfer == 0 || (selectedOnly && e.markB == 0)) continue;
        if (const int r = ReadBusParameter(i, 0, GetValueCount(i))) {
            ReportProgress(0);
            return r;
        }
        if (HoldsMoreThanReadLimit(i)) ArraysCut.push_back(i);
    }
    return kParaOk;
}

bool ParaBase::HoldsMoreThanReadLimit(int number) {
    const ParameterEntry& e = entries_[number];
    if ((e.flags & kFlagArray) == 0 || !HasArrayClass(e.type) || GetValueCount(number) < kArrayReadLimit) return false;
    if (bus_ == nullptr || DevicesUncoupled) return false;
    CurrentParameter = static_cast<uint16_t>(number);
    if (SendKept()) return false;
    // One element past the limit: a device without it answers none.
    std::array<uint8_t, kMaxElementWidth> element{};
    uint16_t count = 1;
    return bus_->ReadBlock(number, element.data(), kArrayReadLimit, count, ElementSizeOfType(e.type), address_) &&
           count == 1;
}

bool ParaBase::LacksSourceParameter(int number, const ParaBase& source) const {
    const ParameterEntry* here = GetEntry(number);
    const ParameterEntry* there = source.GetEntry(number);
    return there != nullptr && IsPresentEntry(*there) && there->transfer != 0 && there->SCGroup != 0 &&
           (here == nullptr || !IsPresentEntry(*here));
}

bool ParaBase::InDataSet(int number, const ParaBase& source) const {
    const ParameterEntry* here = GetEntry(number);
    const ParameterEntry* there = source.GetEntry(number);
    return here != nullptr && there != nullptr && IsPresentEntry(*here) && IsPresentEntry(*there) &&
           here->transfer != 0 && there->transfer != 0 && here->SCGroup != 0 &&
           IsWriteAllowed(number, kSetterWriteLevel);
}

int ParaBase::CheckDataSetMatch(const ParaBase& other, DataSetSource from) {
    const bool drive = from == DataSetSource::kDrive;
    uint16_t deviceCode = 0, sourceCode = 0;
    const bool deviceKnown = StoredDeviceCode(&deviceCode);
    const bool sourceKnown = other.StoredDeviceCode(&sourceCode);
    const bool sameClass = deviceCode / kDeviceClassDivisor == sourceCode / kDeviceClassDivisor;
    // The kind as GetDeviceKind gives it: 0 for a base without a table or code.
    auto kindOf = [](const ParaBase& base, bool known, uint16_t code) {
        return base.TableLoaded != 0 && known ? DeviceKindFromTypeNumber(code) : 0;
    };
    if (!IsRelatedKind(kindOf(*this, deviceKnown, deviceCode)) ||
        !IsRelatedKind(kindOf(other, sourceKnown, sourceCode))) {
        if (!sameClass) {
            const std::string sourceType = GetDeviceTypeName(sourceCode);
            const std::string deviceType = GetDeviceTypeName(deviceCode);
            const std::string text =
                drive ? MainText(kOtherDriveTypeMessage,
                                 {static_cast<int>(other.address_), sourceType, static_cast<int>(address_), deviceType})
                      : MainText(kOtherDeviceTypeMessage, {sourceType, deviceType});
            ShowErrorText(text.c_str());
            return -1;
        }
    }
    if (!sameClass) {
        const bool go =
            drive ? ShowQuestionText(
                        (MainText(kOtherDriveClassQuestion, {static_cast<int>(other.address_)}) + "?").c_str())
                  : ShowQuestionMessage(kOtherDeviceClassQuestion);
        if (!go) return -1;
    }
    for (int i = 0; i < kParameterCount; ++i) {
        if (!InDataSet(i, other)) continue;
        const bool textHere = entries_[i].type == kTypeString;
        const bool textThere = other.entries_[i].type == kTypeString;
        if (textHere != textThere || EntryName(i) != other.EntryName(i)) return i;
    }
    return 0;
}

int ParaBase::CheckParameterFits(int number, const ParaBase& file, DataSetSource from) const {
    const bool drive = from == DataSetSource::kDrive;
    const ParameterEntry& here = entries_[number];
    const ParameterEntry& there = file.entries_[number];
    if (here.type != there.type) {
        if (drive)
            return SetMainMessage(kParaFileTypeDiffers,
                                  kDriveTypeDiffersMessage,
                                  {number,
                                   file.EntryName(number),
                                   TypeName(there.type),
                                   static_cast<int>(file.address_),
                                   TypeName(here.type),
                                   static_cast<int>(address_)});
        return SetMessage(
            kParaFileTypeDiffers,
            {number, file.EntryName(number), file.paths_[kDFilePath], TypeName(there.type), TypeName(here.type)});
    }
    const bool arrayHere = (here.flags & kFlagArray) != 0;
    const bool arrayThere = (there.flags & kFlagArray) != 0;
    const int countHere = GetValueCount(number);
    const int countThere = file.GetValueCount(number);
    if (arrayHere != arrayThere || countHere != countThere) {
        if (drive)
            return SetMainMessage(kParaFileSizeDiffers,
                                  kDriveSizeDiffersMessage,
                                  {number,
                                   file.EntryName(number),
                                   countThere,
                                   static_cast<int>(file.address_),
                                   countHere,
                                   static_cast<int>(address_)});
        return SetMessage(kParaFileSizeDiffers,
                          {number, file.EntryName(number), file.paths_[kDFilePath], countThere, countHere});
    }
    return kParaOk;
}

int ParaBase::CheckDataSetFits(const ParaBase& file, DataSetSource from) const {
    for (int i = 0; i < kParameterCount; ++i) {
        if (!InDataSet(i, file)) continue;
        if (const int r = CheckParameterFits(i, file, from)) return r;
    }
    return kParaOk;
}

int ParaBase::CopyDataSetValues(const ParaBase& source) {
    for (int i = 0; i < kParameterCount; ++i) {
        if (!InDataSet(i, source)) continue;
        const char type = entries_[i].type;
        if (type == kTypeString) {
            const dstring* text = source.values_[i].text.get();
            if (const int r = SetValueString(i, text != nullptr ? *text : dstring())) return r;
            continue;
        }
        // Raw values, so every value (a FLOAT32 above all) arrives bit for bit.
        if (!HasNumericValue(type) || !HasNumericValue(source.entries_[i].type)) continue;
        const int count = GetValueCount(i);
        for (int element = 0; element < count; ++element) {
            int32_t raw = 0;
            if (source.StoredRaw(i, element, &raw) != kParaOk) continue;
            if (const int r = SetRawValue(i, raw, element)) return r;
        }
    }
    return kParaOk;
}

int ParaBase::WriteBusData(const ParaBase& source, DataSetSource from) {
    LogParaBaseOperation("WriteBusData");
    BusTransferGuard transfer;
    WriteLoggingOff noWriteLog;
    NothingWritten = 1;
    WriteStoppedAt = 0;
    NotTaken.clear();
    if (TableLoaded == 0) return SetMessage(kParaNoValidBase);

    const int match = CheckDataSetMatch(source, from);
    if (match > 0 && from == DataSetSource::kDrive)
        return SetMainMessage(
            kParaSetMismatch,
            kDriveSetMismatchMessage,
            {match, source.EntryName(match), static_cast<int>(source.address_), static_cast<int>(address_)});
    if (match > 0) return SetMessage(kParaSetMismatch, {match, source.EntryName(match), source.paths_[kDFilePath]});
    if (match < 0) {
        MessageBuffer[0] = '\0';
        return kParaOk;
    }
    // A set that does not fit would be written only in part.
    if (const int r = CheckDataSetFits(source, from)) return r;
    if (const int r = CopyDataSetValues(source)) return r;

    NothingWritten = 0;
    if (const int r = WriteValueS16(kDownloadHandshakeParameter, kHandshakeSetStart)) return r;
    for (int i = 0; i < EntryCount && i < kParameterCount; ++i) {
        ReportProgress(i);
        if (!InDataSet(i, source)) {
            if (LacksSourceParameter(i, source)) NotTaken.push_back(i);
            continue;
        }
        const int r = WriteBusParameter(i, 0, GetValueCount(i));
        if (r == kParaOk) {
            LogDataSetWrite(i, EntryName(i), "written");
            continue;
        }
        if (r == kParaNoParameter || r == kParaWriteLevel ||
            (r == kParaBusErrorInParameter && bus_ != nullptr && bus_->GetBusType() == kSerialBusType &&
             (bus_->GetLastError() == kSerialNoParameter || bus_->GetLastError() == kSerialWriteRefused))) {
            LogDataSetWrite(i, EntryName(i), "not taken by the device");
            NotTaken.push_back(i);
            continue;
        }
        LogDataSetWrite(i, EntryName(i), "failed");
        WriteStoppedAt = i;
        ReportProgress(0);
        return r;
    }
    if (const int r = WriteValueS16(kDownloadHandshakeParameter, kHandshakeSetEnd)) return r;

    int16_t state = 0;
    bool checked = false;
    for (int poll = 0; poll < kHandshakePolls && !checked; ++poll) {
        WaitSeconds(kHandshakePollSeconds);
        checked = ReadValueS16(kDownloadHandshakeParameter, &state) == kParaOk &&
                  (static_cast<uint16_t>(state) & kHandshakeBusyBit) == 0;
    }
    if (!checked) return SetMessage(kParaDownloadTimeout);
    const int refused = static_cast<uint16_t>(state);
    if (refused != 0) return SetMessage(kParaRefusedByDevice, {refused, source.EntryName(refused)});

    // The device may store and restart on the end of the download without an
    // answer, so the write's result does not decide the transfer.
    WriteValueU8(kDownloadEndParameter, kDownloadEnd);
    return kParaOk;
}
