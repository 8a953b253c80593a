#include "motor/ident/ident_access.h"

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "app/services/wait.h"
#include "motor/ident/ident_parameters.h"
#include "parameters/parabase/on_off_base.h"

IdentAccess::IdentAccess(const WindowCallContext& call) : base_(call.SetupBaseRef()), world_(call.World()) {}

bool IdentAccess::ReadQuiet(int role, double* out, int element) {
    const int number = IdentParameter(role);
    // Checked again after the access: the line lets events run while it waits.
    return number != kNoIdentParameter && Unchanged() && base_->ReadValue(number, out, element) == 0 && Unchanged();
}

bool IdentAccess::WriteQuiet(int role, double value, int element) {
    const int number = IdentParameter(role);
    return number != kNoIdentParameter && Unchanged() && base_->WriteValue(number, value, element) == 0 && Unchanged();
}

bool IdentAccess::Read(int role, double* out, int element) {
    return ReadQuiet(role, out, element) || ShowAccessError();
}

bool IdentAccess::Write(int role, double value, int element) {
    return WriteQuiet(role, value, element) || ShowAccessError();
}

bool IdentAccess::ShowAccessError() {
    // A run whose window or device went away ends without a word: the
    // user made the change, and the base is no longer the one shown.
    if (Unchanged()) ShowErrorMessageFor(kParaBaseErrorMessage, base_.get());
    return false;
}

bool IdentAccess::Wait(unsigned ms) {
    WaitMilliseconds(ms);
    return Unchanged();
}
