// The listed parameters: the few that the family setup windows copy from a
// file set into the device on their own, apart from the data set.
#include <cstring>
#include <string>

#include "parameters/parabase/para_base.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"

namespace {

// The list of device class 4, in the order they are moved. Other classes
// have no list.
constexpr int kListedDeviceClass = 4;
// The copy and the device write both walk this array front to back, so a write that fails at 727
// has already sent 728 and 729.
constexpr int kListedParametersOfClass4[] = {728, 729, 727, 730};
// Progress index reported when the listed write ends.
constexpr int kListedWriteDoneProgress = 996;

// A null entry, from a number the base does not have, counts as not transferable, so either side
// lacking the parameter skips it.
bool IsTransferable(const ParameterEntry* e) {
    return e != nullptr && e->number != 0 && e->valid != 0 && e->transfer != 0;
}

}  // namespace

// The device class is the stored device code divided by kDeviceClassDivisor; any class other than
// 4 gets an empty list, and then every listed check, copy and write does nothing and succeeds.
std::vector<int> ParaBase::GetListedParameters() const {
    uint16_t code = 0;
    StoredDeviceCode(&code);
    if (code / kDeviceClassDivisor != kListedDeviceClass) return {};
    return std::vector<int>(std::begin(kListedParametersOfClass4), std::end(kListedParametersOfClass4));
}

// Only parameters transferable here and in the file, and writable at the setter level, are
// compared; the first nonzero result of CheckParameterFits is returned.
int ParaBase::CheckListedFits(const ParaBase& file) const {
    for (int b : GetListedParameters()) {
        const ParameterEntry* here = GetEntry(b);
        const ParameterEntry* there = file.GetEntry(b);
        if (!IsTransferable(here) || !IsTransferable(there) || !IsWriteAllowed(b, kSetterWriteLevel)) continue;
        if (const int r = CheckParameterFits(b, file)) return r;
    }
    return kParaOk;
}

// The file is read into a temporary base and checked before any value is copied, so a file that
// does not fit leaves this base unchanged; a single value the file fails to give keeps its old
// value.
int ParaBase::CopyListedFromFile(const char* path, bool markBOnly) {
    ParaBase file;
    file.InitFile(path);
    // The file base's message names the file that failed.
    if (const int r = file.ReadFileBase()) {
        // The caller shows this base's message, so the file's message is carried over.
        std::memcpy(MessageBuffer, file.MessageBuffer, sizeof MessageBuffer);
        return r;
    }
    const std::vector<int> listed = GetListedParameters();
    if (const int r = CheckListedFits(file)) return r;

    for (int e : listed) {
        const ParameterEntry* here = GetEntry(e);
        if (!IsTransferable(here) || (markBOnly && here->markB == 0) || !IsTransferable(file.GetEntry(e))) continue;
        if (here->type == kTypeString) {
            dstring text;
            if (file.GetValueString(e, text) == kParaOk) SetValueString(e, text);
            continue;
        }
        const int count = GetValueCount(e);
        for (int element = 0; element < count; ++element) {
            int32_t raw = 0;
            if (file.GetRawValue(e, &raw, element) == kParaOk) SetRawValue(e, raw, element);
        }
    }
    return kParaOk;
}

// WriteStoppedAt is set only after something was written: failing at 729 after 728 went through
// leaves NothingWritten 0 and WriteStoppedAt 729, while failing at 728 leaves NothingWritten 1 and
// WriteStoppedAt 0.
int ParaBase::WriteListedToDevice(bool markBOnly) {
    NothingWritten = 1;
    WriteStoppedAt = 0;
    if (TableLoaded == 0) return SetMessage(kParaNoValidBase);
    for (int b : GetListedParameters()) {
        ReportProgress(b);
        const ParameterEntry* e = GetEntry(b);
        if (!IsTransferable(e) || (markBOnly && e->markB == 0)) continue;
        int r = kParaOk;
        if (e->flags & kFlagArray) {
            // An array goes out as one block from element 0 over all its elements.
            r = WriteBusParameter(b, 0, GetValueCount(b));
        } else if (e->type == kTypeString) {
            dstring text;
            r = GetValueString(b, text);
            if (r == kParaOk) r = WriteValueString(b, text);
        } else {
            int32_t raw = 0;
            r = GetRawValue(b, &raw);
            if (r == kParaOk) r = WriteRawValue(b, raw);
        }
        if (r != kParaOk) {
            if (NothingWritten == 0) WriteStoppedAt = b;
            return r;
        }
        NothingWritten = 0;
    }
    ReportProgress(kListedWriteDoneProgress);
    return kParaOk;
}
