/*
 * Moves a PLC program between a base's PLCCk parameters and a word file, under an activity window
 * that lets events run. Both transfers find the parameters in ascending number order, each search
 * starting at the number of the one before. Every base access goes through the gate's Pass, so a
 * changed world ends the transfer at that access. The activity window is closed before any box is
 * shown.
 */
#include "plchost/plc_transfer.h"

#include <optional>

#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/parameter_name.h"
#include "parameters/parabase/plc_project.h"
#include "platform/base/format.h"
#include "platform/files/staged_file.h"
#include "platform/files/text_file.h"
#include "plchost/plc_word_file.h"
#include "toolkit/core/gw_timers.h"

namespace {

// Only parameter numbers 0 to 999 are searched; a name above them counts as absent.
constexpr int kParameterLimit = 1000;

// The activity window of a transfer, open from the start until it is closed
// before a box or at the end.
class TransferActivity {
public:
    // Opens the window, lets pending events draw it, then waits settleMs; both steps let events
    // run, so callers check the gate afterwards.
    TransferActivity(int message, unsigned settleMs) {
        window_.emplace(message);
        GwProcessPendingEvents();
        WaitMilliseconds(settleMs);
    }
    void Close() { window_.reset(); }

private:
    // Empty once closed; the optional also resets at destruction, so a successful transfer closes
    // the window on return.
    std::optional<ActivMessage> window_;
};

std::string CannotOpenText(const std::string& path) { return "Cannot open file \"" + path + "\"!"; }

// A failed read, store or write of the base: the activity window closes and
// main error 5 names the base's error.
bool DeviceFailure(TransferActivity& activity, const DeviceGate& device) {
    activity.Close();
    [[maybe_unused]] const bool shown =
        device.Pass([](ParaBase& base) { ShowErrorMessageFor(kPlcDeviceErrorMessage, &base); });
    return false;
}

// The world changed during a wait: the transfer ends quietly, the user made
// the change.
bool WorldChanged(TransferActivity& activity) {
    activity.Close();
    return false;
}

}  // namespace

int FindPlcProgramParameter(const ParaBase& base, int k, int from) {
    const std::string name = "PLCC" + std::to_string(k);
    // A negative start searches from 0. Callers pass the previous parameter's number, so a PLCC1
    // numbered below PLCC0 is not found.
    for (int number = from < 0 ? 0 : from; number < kParameterLimit; ++number) {
        if (HasParameterNamed(base, number, name)) return number;
    }
    return -1;
}

bool ExportPlcProgram(const DeviceGate& device, const std::string& path, bool online) {
    const std::shared_ptr<const ParaBase> base = device.BaseRef();
    if (!HasPlcProject(base.get())) {
        ShowWarningMessage(kNoPlcProjectMessage);
        return false;
    }
    TransferActivity activity(online ? kExportOnlineActivity : kExportOfflineActivity, kExportSettleMs);
    // Events ran while the window opened; a world already changed stops the export before the file
    // is made.
    if (!device.Unchanged()) return WorldChanged(activity);
    // Written beside the target and put in place only when whole: a failed
    // export leaves an earlier file as it was.
    platform::StagedFile file;
    if (!file.Open(path)) {
        activity.Close();
        ShowErrorTextBox(CannotOpenText(path).c_str());
        return false;
    }
    int from = 0;
    for (int k = 0; k < kPlcProgramParameterCount; ++k) {
        const int number = FindPlcProgramParameter(*base, k, from);
        // A missing PLCCk ends the export, and the words of the parameters found so far are still
        // committed.
        if (number < 0) break;
        from = number;
        const int count = base->GetValueCount(number);
        if (online) {
            bool read = false;
            // Online, all count elements are read from the device into the base before they are
            // taken from it.
            if (!device.Pass([&](ParaBase& b) { read = b.ReadBusParameter(number, 0, count) == kParaOk; }))
                return WorldChanged(activity);
            if (!read) return DeviceFailure(activity, device);
        }
        for (int element = 0; element < count; ++element) {
            uint32_t word = 0;
            int code = kParaOk;
            if (!device.Pass([&](ParaBase& b) { code = b.GetValueU32(number, &word, element); }))
                return WorldChanged(activity);
            if (code != kParaOk) return DeviceFailure(activity, device);
            file.Write(FormatPlcWord(word));
        }
    }
    if (!file.Commit()) {
        activity.Close();
        ShowErrorTextBox(CannotOpenText(path).c_str());
        return false;
    }
    return true;
}

bool ImportPlcProgram(const DeviceGate& device, const std::string& path, bool online) {
    const std::shared_ptr<const ParaBase> base = device.BaseRef();
    if (!HasPlcProject(base.get())) {
        ShowWarningMessage(kNoPlcProjectMessage);
        return false;
    }
    TransferActivity activity(online ? kImportOnlineActivity : kImportOfflineActivity, kImportSettleMs);
    if (!device.Unchanged()) return WorldChanged(activity);
    // The whole file is read before any parameter is touched, so an unreadable file changes
    // nothing.
    const std::optional<std::string> text = platform::ReadBinaryFile(path);
    if (!text) {
        activity.Close();
        ShowErrorTextBox(CannotOpenText(path).c_str());
        return false;
    }
    PlcWordReader reader(*text);
    const int total = reader.CountWords();
    int placed = 0;
    int from = 0;
    for (int k = 0; k < kPlcProgramParameterCount; ++k) {
        const int number = FindPlcProgramParameter(*base, k, from);
        // Reached only while the file still has words that no further parameter takes.
        if (number < 0) {
            activity.Close();
            const std::string message = platform::Format(
                "The PLC-program out of file \"%s\" (%d lines)\ndoesn´t match with count of PLC-program-parameter "
                "PLCCx!",
                path,
                total);
            ShowErrorTextBox(message.c_str());
            return false;
        }
        from = number;
        const int count = base->GetValueCount(number);
        bool fileEnded = false;
        int stored = 0;
        // With parameters of 256 elements and a file of 300 words: PLCC0 takes 256 words, PLCC1
        // takes 44 before the file ends, and its other elements keep their values.
        for (; stored < count; ++stored) {
            uint32_t word = 0;
            if (!reader.Next(&word)) {
                fileEnded = true;
                break;
            }
            int code = kParaOk;
            if (!device.Pass([&](ParaBase& b) { code = b.SetValueU32(number, word, stored); }))
                return WorldChanged(activity);
            if (code != kParaOk) return DeviceFailure(activity, device);
            ++placed;
        }
        // The file ended exactly at a parameter boundary: this parameter is left untouched and not
        // written to the device.
        if (fileEnded && stored == 0) return true;
        if (online) {
            bool written = false;
            // The whole parameter is written, including elements the file did not reach.
            if (!device.Pass([&](ParaBase& b) { written = b.WriteBusParameter(number, 0, count) == kParaOk; }))
                return WorldChanged(activity);
            if (!written) return DeviceFailure(activity, device);
        }
        // placed == total stops after the parameter that took the last word, before the next
        // parameter is looked up.
        if (fileEnded || placed == total) return true;
    }
    return true;
}
