/*
 * Opens bit windows for a parameter whose type is an unsigned 8-, 16- or 32-bit integer, and
 * parses the texts that name which parameter and element to open. The four public openers differ
 * only in the stem and in how the setup context is attached. Each checks the context for null and
 * hands a lambda to OpenBitWindow. OpenBitWindow loads the resource named stem plus width word,
 * fills the heading, the bit container's binding name and each bit's text, attaches the context,
 * then registers and shows the window. CB_CallOtherBitEditWindow parses its user data and opens
 * the edit window in separate device exchanges, then ends the caller's window.
 */
#include "devicewin/parameter_widgets/bit_windows.h"

#include <cctype>
#include <functional>
#include <memory>

#include "app/main/window_call_context.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/window_handler.h"
#include "devicewin/widget_binding/widget_name.h"
#include "devicewin/window_frame/device_window_frame.h"
#include "families/setup_contexts/setup_context.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_exchange.h"
#include "parameters/parabase/para_types.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"

namespace {

// `attach` lets the window carry the caller's setup context.
void OpenBitWindow(const char* stem, const WindowSurroundings& call, GwCore* caller, ParaExchange& io,
                   const std::function<void(GwCore*)>& attach, int n, int element) {
    if (caller == nullptr) return;
    const ParaBase* base = &io.LookUp();
    const ParameterEntry* entry = base->GetEntry(n);
    if (entry == nullptr) return;
    // An empty word (any type other than the three unsigned ones) opens nothing and shows no
    // error.
    const std::string word = BitWindowWord(entry->type);
    if (word.empty()) return;
    const std::string name = stem + word;

    // One window of a name: a listed one is closed, not only hidden, so that
    // repeated openings do not fill the window list.
    WindowHandler& windows = call.Windows();
    if (GwCore* listed = windows.FindByName(name.c_str())) windows.Close(listed);

    // The window is loaded with the caller's frame as its frame.
    GwCore* window = GwRcMgr::load(caller->frame(), name.c_str(), 1);
    if (window == nullptr) {
        ShowErrorText(("Unable to open window " + name).c_str(), caller->frame());
        return;
    }
    GwCore* intro = window->child(kBitIntroName);
    GwCore* first = window->first_control();
    GwCore* bits = first != nullptr ? first->child(1) : nullptr;
    // Both the heading label and the first control's child 1 must exist; the window is destroyed
    // before the error is shown, so a malformed resource does not stay open.
    if (intro == nullptr || bits == nullptr) {
        window->destroy();
        ShowErrorText(("Error in construction of bit state window " + name).c_str(), caller->frame());
        return;
    }
    window->set_title(base->GetParameterDescription(n));
    std::string number = std::to_string(n);
    // For array parameter 12, element 3, number becomes "12[3]": the heading reads "12[3]-" plus
    // the parameter name, and the bit container is named the binding marker followed by "12[3]". A
    // plain parameter uses "12" and ignores element.
    if ((entry->flags & kFlagArray) != 0) number += "[" + std::to_string(element) + "]";
    intro->set_text(number + "-" + base->GetParameterName(n));
    bits->set_name(kBindingMarker + number);
    // Bit children are named "0", "1", ...; the loop stops at the first missing one, so a window
    // holding children 0 to 7 gets eight texts even when kHighestBit is larger.
    for (int bit = 0; bit <= kHighestBit; ++bit) {
        GwCore* child = bits->child(std::to_string(bit));
        if (child == nullptr) break;
        child->set_text(io.BitText(n, bit, element));
    }
    // The context is attached before the window is added to the handler and shown.
    attach(window);
    window->set_modality(kDeviceWindowModality);
    window->set_close_mode(kDeviceWindowCloseMode);
    // The window handler gets 1 for an online base and 0 otherwise.
    windows.Add(window, base->IsOnline() ? 1 : 0);
    window->show();
}

}  // namespace

// Example: kTypeUsign16 gives "Word", so the edit window's resource name is "5_BitEdit_Word".
std::string BitWindowWord(char typeCode) {
    switch (typeCode) {
        case kTypeUsign8:
            return "Byte";
        case kTypeUsign16:
            return "Word";
        case kTypeUsign32:
            return "DWord";
        default:
            return std::string();
    }
}

void OpenBitEditWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, const SetupView& context,
                       int n, int element) {
    // With no context, nothing opens and no error is shown; the same holds for each overload
    // below.
    if (context == nullptr) return;
    OpenBitWindow(
        kBitEditStem, call, caller, io, [&](GwCore* window) { context.AttachTo(window); }, n, element);
}

void OpenBitStateWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, const SetupView& context,
                        int n, int element) {
    if (context == nullptr) return;
    OpenBitWindow(
        kBitStateStem, call, caller, io, [&](GwCore* window) { context.AttachTo(window); }, n, element);
}

void OpenBitEditWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, DeviceSetupContext* context,
                       int n, int element) {
    if (context == nullptr) return;
    OpenBitWindow(
        kBitEditStem, call, caller, io, [&](GwCore* window) { AttachSetupContext(window, context); }, n, element);
}

void OpenBitStateWindow(const WindowSurroundings& call, GwCore* caller, ParaExchange& io, DeviceSetupContext* context,
                        int n, int element) {
    if (context == nullptr) return;
    OpenBitWindow(
        kBitStateStem, call, caller, io, [&](GwCore* window) { AttachSetupContext(window, context); }, n, element);
}

bool ParseBitTarget(const ParaBase& device, const std::string& text, int* n, int* element) {
    if (text.size() >= kMaxBitTargetText) return false;
    const ParaBase* base = &device;
    *n = LeadingNumber(text);
    // *n is already written here and keeps the leading number even when the parameter is absent
    // and false is returned.
    if (!base->IsPresent(*n)) return false;
    *element = 0;
    // For a plain parameter, any text after the number is ignored and element stays 0.
    if ((base->GetEntry(*n)->flags & kFlagArray) == 0) return true;
    // Example: for "12 , 3" the separator is found at index 2 and the first character that is
    // neither blank nor comma at index 5, so element is 3. For an array parameter, "12" alone
    // gives false.
    const size_t separator = text.find_first_of(" ,");
    if (separator == std::string::npos) return false;
    const size_t digit = text.find_first_not_of(" ,", separator);
    if (digit == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[digit]))) return false;
    *element = LeadingNumber(text, digit);
    return true;
}

int CB_CallOtherBitEditWindow(WindowCallContext& call, GwCore* widget, GwEvent*, GwUD userData) {
    // The window opened carries the same setup context.
    const SetupView context = call.Setup();
    if (context == nullptr) return 1;
    WindowDevice device = call.Device();
    int n = 0;
    int element = 0;
    // The parse runs in its own exchange; when the world changed or the text is no target, the
    // callback stops with 1 before touching any window.
    const DeviceResult<bool> parsed = device.Exchange(
        [&](DeviceSession& session) { return ParseBitTarget(session.LookUp(), userData.string(), &n, &element); });
    if (parsed.Changed() || !*parsed) return 1;
    // The new window goes beside the caller's, which is ended below (it may
    // be ended already when it was a listed window of the same name).
    GwRef<> own(widget->frame());
    // When the caller's window has no owner, the main window becomes the owner passed to the
    // opener.
    GwCore* owner = own->owner() != nullptr ? own->owner() : call.GetMainWindow();
    const DeviceResult<bool> opened =
        device.Exchange([&](DeviceSession& session) { OpenBitEditWindow(call, owner, session, context, n, element); });
    // The opening's outcome is not looked at; the caller's window is ended either way, and the
    // callback returns 0.
    static_cast<void>(opened);
    // The GwRef is null here when the opening already closed the caller's window as a listed one
    // of the same name. Only a surviving window is removed from the handler, hidden and destroyed.
    if (own.get() != nullptr) {
        call.Windows().DeleteWindow(own.get());
        own->hide();
        own->destroy();
    }
    return 0;
}
