/*
 * The constructor takes the write lock under a fresh owner token. It reads the four saved values,
 * writes 0 to them and to 284, and reads 260. It then protects the parameters and disables the
 * frame. Only a construction that reaches its end sets active_, so any early return leaves nothing
 * for Restore to write back. Read and Write go through the weak base, to the drive when online and
 * to the table when offline, and answer -1 once the base is gone. Restore undoes the freeze in
 * order, and Abandon undoes a construction that failed.
 */
#include "families/drive_runs/parameter_freeze.h"

#include "app/services/message_box.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_write_lock.h"
#include "platform/system/token_source.h"
#include "toolkit/core/gw_core.h"

namespace {

// What a read or write answers once the base is gone.
constexpr int kParaBaseGone = -1;

}  // namespace

ParameterFreeze::ParameterFreeze(std::weak_ptr<ParaBase> base, GwCore* window)
    : base_(std::move(base)), window_(window) {
    ownerToken_ = platform::NewToken();
    // A base already gone takes no lock; the freeze stays inactive.
    if (base_.expired()) return;
    ParaWriteLock& lock = TheParaWriteLock();
    // When another owner holds the lock, the freeze shows message 140 and reads or writes nothing.
    if (!lock.Acquire(ownerToken_)) {
        ShowErrorMessage(kFreezeLockedMessage);
        return;
    }
    for (size_t i = 0; i < kFrozenParameters.size(); ++i) {
        // Nothing has been written yet, so Abandon(0) only gives the lock up.
        if (Read(kFrozenParameters[i], &saved_[i]) != 0) {
            ReportDeviceError();
            Abandon(0);
            return;
        }
    }
    // The reference values: a failure is shown and the freeze goes on.
    for (size_t i = 0; i < 2; ++i) {
        if (Write(kFrozenParameters[i], 0.0) != 0) ReportDeviceError();
    }
    // The limits: without them at 0 the test may not run.
    for (size_t i = 2; i < kFrozenParameters.size(); ++i) {
        if (Write(kFrozenParameters[i], 0.0) != 0) {
            ReportDeviceError();
            // Abandon(i) puts back the values written before the refused one. A refused 289 (i =
            // 2) writes back 280 and 281.
            Abandon(static_cast<int>(i));
            return;
        }
    }
    if (Write(kFrozenUnsavedParameter, 0.0) != 0) ReportDeviceError();
    if (Read(kFreezeSavedParameter, &saved260_) != 0) ReportDeviceError();
    for (int number : kFrozenParameters) lock.Protect(ownerToken_, number);
    lock.Protect(ownerToken_, kFrozenUnsavedParameter);
    // Set last, so the destructor of a freeze that returned early writes nothing.
    EnableFrame(false);
    active_ = true;
}

ParameterFreeze::~ParameterFreeze() { Restore(); }

bool ParameterFreeze::Restore() {
    EnableFrame(true);
    // An inactive freeze, whether failed or already restored, only enables the frame. This makes a
    // second Restore, or the destructor after Restore, write nothing.
    if (!active_) return true;
    active_ = false;
    ParaWriteLock& lock = TheParaWriteLock();
    bool restored = true;
    for (size_t i = 0; i < kFrozenParameters.size(); ++i) {
        // The parameters are still protected, so each write back is let through one at a time.
        lock.AllowNextWrite(ownerToken_);
        if (Write(kFrozenParameters[i], saved_[i]) != 0) {
            ReportDeviceError();
            restored = false;
            // The first refused write ends the write back: the later parameters stay at 0 and 260
            // is not written.
            break;
        }
    }
    // 260 is written back only once all four values were restored.
    if (restored && Write(kFreezeSavedParameter, saved260_) != 0) ReportDeviceError();
    // Released on every path, marks and all, so that a later freeze can take
    // the lock again.
    lock.Release(ownerToken_);
    return restored;
}

int ParameterFreeze::Read(int number, double* out) {
    const std::shared_ptr<ParaBase> base = base_.lock();
    if (base == nullptr) return kParaBaseGone;
    return base->IsOnline() ? base->ReadValueDouble(number, out) : base->GetValueDouble(number, out);
}

int ParameterFreeze::Write(int number, double value) {
    const std::shared_ptr<ParaBase> base = base_.lock();
    if (base == nullptr) return kParaBaseGone;
    return base->IsOnline() ? base->WriteValueDouble(number, value) : base->SetValueDouble(number, value);
}

void ParameterFreeze::Abandon(int count) {
    // Best effort: the results are ignored, and the lock is released whatever they were.
    for (int i = 0; i < count; ++i) Write(kFrozenParameters[static_cast<size_t>(i)], saved_[static_cast<size_t>(i)]);
    TheParaWriteLock().Release(ownerToken_);
}

void ParameterFreeze::EnableFrame(bool on) {
    if (GwCore* window = window_.get()) {
        // The frame is enabled or disabled only while the window still lives.
        if (GwCore* frame = window->frame()) on ? frame->enable() : frame->disable();
    }
}

void ParameterFreeze::ReportDeviceError() {
    // A base that is gone has no device to report on.
    const std::shared_ptr<ParaBase> base = base_.lock();
    if (base == nullptr) return;
    GwCore* window = window_.get();
    ShowErrorMessageFor(kFreezeDeviceErrorMessage, base.get(), window != nullptr ? window->frame() : nullptr);
}
