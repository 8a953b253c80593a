// What a data-set copy says about the file it was given and about how the
// copy ended: a file that is no data set, a read that wrote no file, a write
// that left the device with part of a set, and what of the file the device
// did not take.
#include <string>
#include <vector>

#include "app/services/device_error.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/services_hooks.h"
#include "bus/base/device_parameters.h"
#include "parameters/datasetcopy/dataset_copy.h"
#include "parameters/parabase/entry_record.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/files/paths.h"

namespace {

constexpr unsigned kFileErrorCaption = 10;
constexpr unsigned kFileWithoutData = 13;
constexpr unsigned kEmptyFile = 2890;
constexpr unsigned kCutShortFile = 2891;
constexpr unsigned kNotADataSetFile = 2892;
constexpr unsigned kCopiedIntoDevice = 2894;
constexpr unsigned kParametersNotTaken = 2895;
constexpr unsigned kOtherFirmware = 2896;
constexpr unsigned kPartlyWrittenFrom = 2897;
constexpr unsigned kSetNotConfirmed = 2898;
constexpr unsigned kNoFileWritten = 2899;
constexpr unsigned kArraysCutInFile = 2970;
// The parameters a closing word names at most; the rest is counted.
constexpr size_t kNamedParametersMax = 12;

std::string Message(unsigned number, const std::vector<platform::FormatArg>& arguments = {}) {
    const dstring format = GetMessageString(number, kMainMessagesSection);
    return platform::FormatChecked(format.Text(), arguments).text;
}

std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string ParameterLabel(const ParaBase& base, int number) {
    return platform::Format("%d-%s", number, Trimmed(base.GetParameterName(number)).c_str());
}

// The firmware version of a base as its raw stored value (0 when it has
// none), and as the text the user knows.
int32_t RawVersion(const ParaBase& base) {
    const ParameterEntry* e = base.GetEntry(kFirmwareVersionParameter);
    return e != nullptr && base.IsPresent(kFirmwareVersionParameter) ? e->value : 0;
}
std::string VersionText(const ParaBase& base) {
    float version = 0.0f;
    base.GetValueFloat(kFirmwareVersionParameter, &version);
    return platform::Format("%g", static_cast<double>(version));
}

std::string FileErrorCaption() { return GetMessageString(kFileErrorCaption, kMainMessagesSection).Text(); }

void FileBox(const std::string& text, int kind, GwCore* parent) {
    ShowMessageBox((text + "!").c_str(), kind, parent, FileErrorCaption().c_str());
}

// A file that cannot be copied: the user chooses another one or gives up.
FileCheck RefusedFile(const std::string& text, GwCore* parent) {
    const std::string caption = FileErrorCaption();
    return AskWarningTextTitled((text + "!").c_str(), caption.c_str(), kChooseAnotherFileQuestion, parent)
               ? FileCheck::kChooseAnother
               : FileCheck::kGiveUp;
}

}  // namespace

FileCheck CheckDataSetFileForCopy(const std::string& dPath, GwCore* parent) {
    size_t size = 0;
    const std::string shown = platform::ShownPath(dPath);
    switch (ParaBase::CheckDFile(dPath.c_str(), &size)) {
        case ParaBase::DFileCheck::kTable:
            return FileCheck::kUsable;
        case ParaBase::DFileCheck::kMissing:
            // The load that follows names the file it could not open.
            return FileCheck::kUsable;
        case ParaBase::DFileCheck::kEmpty:
            return RefusedFile(Message(kEmptyFile, {shown}), parent);
        case ParaBase::DFileCheck::kCutShort:
            return RefusedFile(Message(kCutShortFile,
                                       {shown,
                                        std::to_string(size),
                                        std::to_string(static_cast<size_t>(kParameterCount) * kEntryRecordSize)}),
                               parent);
        case ParaBase::DFileCheck::kNotATable:
            return RefusedFile(Message(kNotADataSetFile, {shown}), parent);
    }
    return FileCheck::kGiveUp;
}

FileCheck AskAfterFailedLoad(ParaBase& file, GwCore* parent) { return RefusedFile(file.MessageBuffer, parent); }

FileCheck CheckLoadedDataSetFile(ParaBase& file, GwCore* parent) {
    if (file.TableLoaded == 0) return AskAfterFailedLoad(file, parent);
    if (file.GetDeviceKind() == 0) {
        ShowInfoMessage(static_cast<int>(kFileWithoutData), parent);
        return FileCheck::kGiveUp;
    }
    return FileCheck::kUsable;
}

void ShowDataSetFileError(const ParaBase& file, int kind, GwCore* parent) { FileBox(file.MessageBuffer, kind, parent); }

bool CheckFileFitsDevice(const ParaBase& device, const ParaBase* dataSet, const ParaBase* listed, GwCore* parent) {
    int r = kParaOk;
    if (dataSet != nullptr && dataSet->TableLoaded != 0) r = device.CheckDataSetFits(*dataSet);
    if (r == kParaOk && listed != nullptr && listed->TableLoaded != 0) r = device.CheckListedFits(*listed);
    if (r == kParaOk) return true;
    ShowDataSetFileError(device, kErrorBox, parent);
    return false;
}

void ShowDeviceWrittenToFile(const std::string& shownPath, const ParaBase& read, GwCore* parent) {
    std::string text = Message(static_cast<unsigned>(kDeviceWrittenToFileInfo), {shownPath}) + "!";
    if (!read.ArraysCut.empty()) {
        std::string names;
        for (int number : read.ArraysCut) names += (names.empty() ? "" : ", ") + ParameterLabel(read, number);
        text += "\n" + Message(kArraysCutInFile, {kArrayReadLimit, names}) + ".";
    }
    ShowInfoTextBox(text.c_str(), parent);
}

bool AskReadDataSetAgain(ParaBase& base, GwCore* parent) {
    if (DeviceIsSilent(&base)) {
        // Reading again cannot succeed before the device answers: one box,
        // which also says that nothing was written. It opens the device's
        // episode, so the polls of the silent device show none after it.
        ServicesHooks* hooks = GetServicesHooks();
        if (hooks != nullptr && !DeviceFaultNeedsBox(hooks->FaultOf(&base), CallerOf(&base))) return false;
        const dstring caption = GetMessageString(kParaBaseErrorMessage, kMainMessagesSection);
        const std::string text = std::string(base.MessageBuffer) + "!\n" + Message(kNoFileWritten) + ".";
        ShowMessageBox(text.c_str(), kErrorBox, parent, caption.Text());
        return false;
    }
    if (ShowErrorMessageFor(kParaBaseErrorMessage, &base, parent)) return true;
    ShowInfoTextBox((Message(kNoFileWritten) + "!").c_str(), parent);
    return false;
}

void ShowFileSetNotWritten(const ParaBase& base, bool nothingWritten, GwCore* parent) {
    std::string text = std::string(base.MessageBuffer) + "!";
    if (nothingWritten) text += "\n" + Message(kNoFileWritten) + ".";
    ShowMessageBox(text.c_str(), kInfoBox, parent, FileErrorCaption().c_str());
}

namespace {

// What the device holds after a write that stopped part way; empty when
// nothing was written or the device refused the set (its refusal has said
// so: it was answered, not cut off).
std::string PartlyWrittenText(const ParaBase& device) {
    if (device.NothingWritten != 0 || device.MessageCode == kParaRefusedByDevice) return {};
    const std::string text = device.WriteStoppedAt > 0
                                 ? Message(kPartlyWrittenFrom, {ParameterLabel(device, device.WriteStoppedAt)})
                                 : Message(kSetNotConfirmed);
    return text + "!";
}

}  // namespace

bool AskWriteDataSetAgain(const ParaBase& device, GwCore* parent) {
    const std::string held = PartlyWrittenText(device);
    if (held.empty()) return AskWarningMessageFor(kParaBaseErrorMessage, &device, kWriteDeviceAgainQuestion, parent);
    return AskWarningMessageForWith(kParaBaseErrorMessage, &device, held, kWriteDataSetAgainQuestion, parent);
}

void ShowCopiedIntoDevice(const std::string& path, const ParaBase& device, const ParaBase* written, GwCore* parent) {
    std::string text = Message(kCopiedIntoDevice, {platform::ShownPath(path)}) + ".";
    if (written == nullptr) {
        ShowInfoTextBox(text.c_str(), parent);
        return;
    }
    const ParaBase& file = *written;
    if (!device.NotTaken.empty()) {
        std::string names;
        for (size_t i = 0; i < device.NotTaken.size() && i < kNamedParametersMax; ++i) {
            if (!names.empty()) names += ", ";
            names += ParameterLabel(file, device.NotTaken[i]);
        }
        if (device.NotTaken.size() > kNamedParametersMax)
            names += platform::Format(" (+%d)", static_cast<int>(device.NotTaken.size() - kNamedParametersMax));
        text += "\n" + Message(kParametersNotTaken, {names}) + ".";
    }
    if (RawVersion(file) != RawVersion(device))
        text += "\n" + Message(kOtherFirmware, {VersionText(file), VersionText(device)}) + ".";
    ShowInfoTextBox(text.c_str(), parent);
}
