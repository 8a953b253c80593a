/*
 * Keeps one double for each (parameter, element) pair of a table, read through the caller's device
 * handle. The constructor reads every pair through ReadAll, and ReadValue looks a pair up with
 * IndexOf and reads it again through ReadEntry. Any failed read goes to Fail, which empties the
 * count, the table and the values, so later IndexOf and Value calls see an empty list. A world
 * change seen during a read or the error box sets changed_, and it stays set.
 */
#include "devicewin/window_frame/local_parameter_list.h"

#include <string>

#include "app/services/message_box.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"

namespace {

constexpr char kNotMemberFormat[] =
    "Parameter %d.%d is not member of local parameter list!\n Please contact your manufactor.";

}  // namespace

// A null table or a count of 0 or less leaves count_ at 0; values_ is sized from count_, which is
// set first, so a count of -3 gives an empty list and ReadAll reads nothing.
LocalParameterList::LocalParameterList(WindowDevice device, const LocalParameter* entries, int count)
    : count_(entries != nullptr && count > 0 ? count : 0),
      entries_(entries),
      values_(static_cast<size_t>(count_), 0.0),
      device_(device) {
    static_cast<void>(ReadAll());
}

bool LocalParameterList::ReadEntry(int index) {
    // Once changed_ is set no exchange is tried, and the false result sends callers to Fail, which
    // then shows no box.
    if (changed_) return false;
    const LocalParameter& entry = entries_[index];
    double& value = values_[static_cast<size_t>(index)];
    const DeviceResult<int> read = device_.Exchange([&entry, &value](DeviceSession& session) {
        return session.ReadOrGetDouble(entry.Number, &value, entry.Element);
    });
    // The changed world is noted before returning false, so the Fail that follows skips the device
    // error box.
    if (read.Changed()) {
        changed_ = true;
        return false;
    }
    return read.Ok();
}

void LocalParameterList::Fail() {
    // The error box appears only while the world still stands, and its answer kChanged marks the
    // list as well.
    if (!changed_ && device_.DeviceError(kParaBaseErrorMessage) == Answer::kChanged) changed_ = true;
    count_ = 0;
    entries_ = nullptr;
    values_.clear();
}

bool LocalParameterList::ReadAll() {
    for (int i = 0; i < count_; ++i) {
        if (!ReadEntry(i)) {
            Fail();
            return false;
        }
    }
    return true;
}

bool LocalParameterList::ReadValue(int number, int element) {
    const int index = IndexOf(number, element);
    if (index < 0) return false;
    if (!ReadEntry(index)) {
        Fail();
        return false;
    }
    return true;
}

int LocalParameterList::IndexOf(int number, int element) const {
    // Emptied by a changed world: nothing more is shown.
    if (changed_) return -1;
    for (int i = 0; i < count_; ++i) {
        if (entries_[i].Number == number && entries_[i].Element == element) return i;
    }
    ShowErrorTextBox(platform::Format(kNotMemberFormat, number, element).c_str());
    return -1;
}

double LocalParameterList::Value(int index) const {
    return index >= 0 && index < count_ ? values_[static_cast<size_t>(index)] : 0.0;
}
