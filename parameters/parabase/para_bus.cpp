// Device access of one parameter through the base's bus: the read with its
// range check, the description read, the write with the write lock, and the
// read and write families built on them.
#include <array>
#include <cstring>
#include <string>

#include "app/services/program_flags.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_read_gate.h"
#include "parameters/parabase/para_write_lock.h"
#include "parameters/values/darray.h"
#include "parameters/values/dstring.h"

namespace {

// The transfer buffer of array reads, shared by all bases: room for the
// largest array object.
std::array<uint8_t, darray::kMaxByteSize + 1> g_transferBuffer;

// Bytes are joined least significant first and never sign-extended, so width 2 with bytes {0x34,
// 0x12} gives 0x1234, and {0xFF, 0xFF} gives 65535, not -1.
int32_t ElementFromBuffer(const uint8_t* p, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// What a read delivered, by the kind of entry it was made for.
struct ReadValue {
    // Scalars land in raw and texts in text; array elements stay in g_transferBuffer and are only
    // described here by width and count.
    bool isArray = false;
    bool isText = false;
    int width = 0;
    int count = 0;
    int32_t raw = 0;
    dstring text;
};

// After the description is read again, the entry must still have the same array flag, string type
// and element width as the data already read; otherwise checking again would decode the buffer
// under another layout.
bool SameKind(const ParameterEntry& e, const ReadValue& v) {
    return ((e.flags & kFlagArray) != 0) == v.isArray && (e.type == kTypeString) == v.isText &&
           ElementSizeOfType(e.type) == v.width;
}

// The program's watch over value reads; none: every read goes to the bus.
ParaReadGate* g_readGate = nullptr;

}  // namespace

// The gate is kept as a plain pointer and is not owned here, so it has to outlive its use; passing
// null makes every read go to the bus again.
void SetParaReadGate(ParaReadGate* gate) { g_readGate = gate; }
ParaReadGate* GetParaReadGate() { return g_readGate; }

// True for a no-parameter message, or for a bus error of a read that ReadFaultKind, for this bus's
// type, judges as absent; any other message, or a failure outside a read, gives false.
bool ParaBase::LastFailureLacksParameter() const {
    if (MessageCode == kParaNoParameter) return true;
    if (!MessageOfRead || bus_ == nullptr) return false;
    if (MessageCode != kParaBusError && MessageCode != kParaBusErrorInParameter) return false;
    return ReadFaultKind(bus_->GetBusType(), MessageBusError) == DeviceFaultKind::kAbsent;
}

// Without a gate nothing is held back; with one, each send needs its consent.
bool ParaBase::SendKept() const { return g_readGate != nullptr && !g_readGate->MaySend(*this); }

// MessageOfRead is set after CheckBusResult and before LastFailureLacksParameter, which needs it
// to see the failure as a read's and tell the gate the parameter is lacking.
int ParaBase::ReadFailed(int number) {
    const int code = CheckBusResult(false);
    MessageOfRead = true;
    if (g_readGate != nullptr && LastFailureLacksParameter()) g_readGate->Lacks(*this, number);
    return code;
}

// Reads a scalar, a text or the array slice [first, first+count) into dst, checks it against dst's
// limits and stores it only if it passes; uncoupled devices return kParaOk and leave dst as it
// was.
int ParaBase::ReadBusEntry(int number, ParameterEntry* dst, int first, int count) {
    const int width = GetElementSize(number);
    if (bus_ == nullptr) return SetMessage(kParaNoBus);
    if (DevicesUncoupled) return kParaOk;
    if (dst == nullptr || GetEntry(number) == nullptr) return SetMessage(kParaNoParameter, {number});
    CurrentParameter = static_cast<uint16_t>(dst->number);
    // An entry that was never described (number 0) has its marks, transfer and valid flags cleared
    // before the presence check.
    if (dst->number == 0) {
        dst->markB = 0;
        dst->transfer = 0;
        dst->valid = 0;
    }
    if (!IsPresent(number)) return SetMessage(kParaNoParameter, {number});
    // One the device was found to lack is not asked for again.
    if (g_readGate != nullptr && !g_readGate->MayRead(*this, number)) return SetMessage(kParaNoParameter, {number});
    // A send that the gate holds back is reported as if there were no bus.
    if (SendKept()) return SetMessage(kParaNoBus);
    const ParameterEntry& e = entries_[number];

    ReadValue read;
    read.isArray = (e.flags & kFlagArray) != 0;
    read.isText = !read.isArray && e.type == kTypeString;
    read.width = width;
    read.count = count;
    if (read.isArray) {
        if (!HasArrayClass(e.type)) return SetMessage(kParaInvalidData, {number, GetParameterName(number)});
        const darray* array = values_[number].array.get();
        // The slice must lie within the array, and the sum is taken in 64 bits so it cannot
        // overflow: with 10 elements, first 8 and count 3 give 11 > 10, and kParaShortArray
        // returns without setting a message.
        if (array == nullptr || first < 0 || count < 0 || int64_t{first} + count > array->GetCount())
            return kParaShortArray;
        uint16_t n = static_cast<uint16_t>(count);
        // The elements fill the shared buffer from offset 0; they are moved to their place in the
        // array only after they pass the range check.
        if (!bus_->ReadBlock(number, g_transferBuffer.data(), first, n, width, address_)) return ReadFailed(number);
        // After ReadBlock, n is compared with count; a mismatch is reported with the asked end
        // first+count and the delivered end first+n.
        if (n != count) return SetMessage(kParaShortArray, {number, first + count, first + n});
    } else if (read.isText) {
        if (!bus_->ReadParameterText(number, read.text, address_)) return ReadFailed(number);
    } else {
        if (!bus_->ReadParameterValue(number, read.raw, address_)) return ReadFailed(number);
    }

    if (dst->kind != kKindUnchecked) {
        // refused keeps the value the message shows: the raw scalar, or the first array element
        // that fails.
        int32_t refused = read.raw;
        auto fits = [&]() {
            if (read.isText) return CheckText(read.text.Text());
            if (!read.isArray) return CheckRange(read.raw, dst);
            for (int i = 0; i < read.count; ++i) {
                // Element i starts at byte i*width, so width 2 and i 3 read bytes 6 and 7.
                refused = ElementFromBuffer(&g_transferBuffer[static_cast<size_t>(i) * width], width);
                if (!CheckRange(refused, dst)) return false;
            }
            return true;
        };
        if (!fits()) {
            // Name, unit and shown text are taken before the description is read again, since that
            // read rewrites dst.
            const std::string name = GetParameterName(number);
            const std::string unit = GetParameterUnit(number);
            const std::string shown =
                read.isText ? std::string(read.text.Text()) : FormatRawValue(number, refused, false);
            // The device may have changed the limits since they were read.
            const bool reread = ReadBusDescriptionEntry(number, dst) == kParaOk;
            // fits() runs a second time against the limits just read; only if it passes does the
            // value get stored.
            if (!reread || !SameKind(*dst, read) || !fits())
                return SetMessage(kParaOutOfRange, {number, name, shown, unit});
        }
    }

    if (read.isArray) {
        // With width 4, first 2 and count 3, twelve bytes go to offset 8 of the array.
        values_[number].array->WriteBytes(g_transferBuffer.data(), width * count, width * first);
    } else if (read.isText) {
        TextOf(number).Assign(read.text);
    } else {
        dst->value = read.raw;
    }
    // valid is set only after a read that passed the check and was stored.
    dst->valid = 1;
    return kParaOk;
}

// Reads the description of an entry into dst. A failure the bus marks as not present returns
// kParaOk; any other failure becomes a bus message through CheckBusResult.
int ParaBase::ReadBusDescriptionEntry(int number, ParameterEntry* dst) {
    if (bus_ == nullptr) return SetMessage(kParaNoBus);
    if (DevicesUncoupled) return kParaOk;
    if (dst == nullptr || GetEntry(number) == nullptr) return SetMessage(kParaNoParameter, {number});
    CurrentParameter = static_cast<uint16_t>(number);
    if (SendKept()) return SetMessage(kParaNoBus);
    bool notPresent = false;
    const bool ok = bus_->ReadParameterInfo(number, *dst, notPresent, address_);
    // A name of six characters keeps five and its terminator.
    TerminateTexts(*dst);
    if (ok) return kParaOk;
    // With no table loaded, an entry whose description failed is cleared so it is not taken as
    // described.
    if (TableLoaded == 0) {
        dst->number = 0;
        dst->valid = 0;
        dst->transfer = 0;
        dst->markB = 0;
    }
    if (!notPresent) return CheckBusResult(false);
    return kParaOk;
}

int ParaBase::ReadBusDescription(int number) { return ReadBusDescriptionEntry(number, GetEntry(number)); }

// A failure names the parameter only when CurrentParameter is nonzero and its entry is valid, and
// then CurrentParameter is reset to 0; the bus's last error is read before SetMessage and kept in
// MessageBusError for LastFailureLacksParameter.
int ParaBase::CheckBusResult(bool ok) {
    if (ok) return kParaOk;
    if (bus_ == nullptr) return SetMessage(kParaNoBus);
    const char* errorText = bus_->GetErrorText();
    // A null error text becomes an empty string, because a std::string cannot be built from null.
    const std::string busText = errorText != nullptr ? errorText : "";
    const std::string busName = bus_->GetName().Text();
    const int number = CurrentParameter;
    const ParameterEntry* e = GetEntry(number);
    const uint16_t busError = bus_->GetLastError();
    int code = kParaBusError;
    if (number != 0 && e != nullptr && e->valid != 0) {
        CurrentParameter = 0;
        code = SetMessage(kParaBusErrorInParameter, {busName, number, GetParameterName(number), busText});
    } else {
        code = SetMessage(kParaBusError, {busName, busText});
    }
    MessageBusError = busError;
    return code;
}

int ParaBase::ReadBusParameter(int index, int first, int count) {
    return ReadBusEntry(index, GetEntry(index), first, count);
}

// Value and validity come from source (or this base), but type, flags and element size come from
// this base's entries_, so both must describe the same parameter.
int ParaBase::WriteBusParameter(int index, int first, int count, const ParaBase* source) {
    if (bus_ == nullptr) return SetMessage(kParaNoBus);
    if (DevicesUncoupled) return kParaOk;
    const ParaBase& src = source != nullptr ? *source : *this;
    if (const int r = RequirePresent(index)) return r;
    const ParameterEntry& from = src.entries_[index];
    // strnlen bounds the name, because a name that fills kEntryNameSize has no terminator.
    const std::string name(from.name, strnlen(from.name, kEntryNameSize));
    if (from.valid == 0) return SetMessage(kParaInvalidData, {index, name});
    ParaWriteLock& lock = TheParaWriteLock();
    // A held lock blocks only protected parameters, and only when no write permission can be
    // taken; the caller then gets kParaInvalidData while the stored message says write-locked.
    if (lock.IsHeld() && lock.IsProtected(index) && !lock.TakeWritePermission()) {
        SetMessage(kParaWriteLocked, {index, name});
        return kParaInvalidData;
    }
    CurrentParameter = static_cast<uint16_t>(index);
    if (SendKept()) return SetMessage(kParaNoBus);
    const ParameterEntry& e = entries_[index];
    if (e.flags & kFlagArray) {
        const darray* array = src.values_[index].array.get();
        // The bytes go out at this base's element size, so the source array's element size must
        // match it.
        if (!HasArrayClass(e.type) || array == nullptr || array->GetElementSize() != GetElementSize(index))
            return SetMessage(kParaInvalidData, {index, name});
        if (first < 0 || count < 0 || int64_t{first} + count > array->GetCount()) return kParaShortArray;
        // The data starts first elements in: element size 2 and first 5 put it 10 bytes from the
        // start.
        return CheckBusResult(bus_->WriteBlock(index,
                                               array->Data() + first * array->GetElementSize(),
                                               first,
                                               static_cast<uint16_t>(count),
                                               GetElementSize(index),
                                               address_));
    }
    if (e.type == kTypeString) {
        const dstring* text = src.values_[index].text.get();
        if (text == nullptr) return SetMessage(kParaInvalidData, {index, name});
        return CheckBusResult(bus_->WriteParameterText(index, text->Text(), address_));
    }
    // For this parameter the bus write's result is not checked, and kParaOk is always returned.
    if (index == kUncheckedWriteParameter) {
        bus_->WriteParameterValue(index, from.value, address_);
        return kParaOk;
    }
    return CheckBusResult(bus_->WriteParameterValue(index, from.value, address_));
}

// --- read ---

namespace {

// The reader pattern: the device read of one element, then the getter.
template <typename Getter>
int ReadThen(ParaBase& base, int index, int element, Getter get) {
    // CurrentParameter is set first so that a bus failure names this parameter; a nonzero status
    // from the device read returns at once and the getter is never called.
    base.CurrentParameter = static_cast<uint16_t>(index);
    if (const int r = base.ReadBusParameter(index, element, 1)) return r;
    return get();
}

}  // namespace

int ParaBase::ReadValueU8(int index, uint8_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueU8(index, out, element); });
}

int ParaBase::ReadValueU16(int index, uint16_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueU16(index, out, element); });
}

int ParaBase::ReadValueU32(int index, uint32_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueU32(index, out, element); });
}

int ParaBase::ReadValueS8(int index, int8_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueS8(index, out, element); });
}

int ParaBase::ReadValueS16(int index, int16_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueS16(index, out, element); });
}

int ParaBase::ReadValueFloat(int index, float* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueFloat(index, out, element); });
}

int ParaBase::ReadValueDouble(int index, double* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetValueDouble(index, out, element); });
}

int ParaBase::ReadRawValue(int index, int32_t* out, int element) {
    return ReadThen(*this, index, element, [&] { return GetRawValue(index, out, element); });
}

int ParaBase::ReadValueString(int index, dstring& out, int element) {
    CurrentParameter = static_cast<uint16_t>(index);
    // Element 0 reads the whole value (all GetValueCount elements); any other element reads just
    // that one.
    const int r = element == 0 ? ReadBusParameter(index, 0, GetValueCount(index)) : ReadBusParameter(index, element, 1);
    if (r != kParaOk) return r;
    return GetValueString(index, out, element);
}

// --- write ---

template <typename Setter>
int ParaBase::WriteThrough(int index, int element, Setter set) {
    // If the setter refuses, for example against stale limits, the description is read from the
    // device and the setter gets one more try; only a value the setter accepted is written, and
    // only its one element.
    int r = set();
    if (r != kParaOk) {
        ParameterEntry* own = GetEntry(index);
        if (own == nullptr) return r;
        if (const int d = ReadBusDescriptionEntry(index, own)) return d;
        r = set();
        if (r != kParaOk) return r;
    }
    return WriteBusParameter(index, element, 1, nullptr);
}

int ParaBase::WriteValueU8(int index, uint8_t v, int element) {
    return WriteThrough(index, element, [&] { return SetValueU8(index, v, element); });
}

int ParaBase::WriteValueU16(int index, uint16_t v, int element) {
    return WriteThrough(index, element, [&] { return SetValueU16(index, v, element); });
}

int ParaBase::WriteValueS16(int index, int16_t v, int element) {
    return WriteThrough(index, element, [&] { return SetValueS16(index, v, element); });
}

int ParaBase::WriteValueU32(int index, uint32_t v, int element) {
    return WriteThrough(index, element, [&] { return SetValueU32(index, v, element); });
}

int ParaBase::WriteValueFloat(int index, float v, int element) {
    return WriteThrough(index, element, [&] { return SetValueFloat(index, v, element); });
}

int ParaBase::WriteValueDouble(int index, double v, int element) {
    return WriteThrough(index, element, [&] { return SetValueDouble(index, v, element); });
}

int ParaBase::WriteRawValue(int index, int32_t raw, int element) {
    // A raw number cannot be written into a text entry, so present string entries are refused
    // before anything is set.
    if (IsPresent(index) && entries_[index].type == kTypeString) return TypeMismatch(index, "(MultiDataType)");
    return WriteThrough(index, element, [&] { return SetRawValue(index, raw, element); });
}

int ParaBase::WriteValueString(int index, const dstring& text, int element) {
    if (const int r = SetValueString(index, text, element)) return r;
    // The write covers elements 0 through GetValueCount, whichever element was set.
    return WriteBusParameter(index, 0, GetValueCount(index), nullptr);
}
