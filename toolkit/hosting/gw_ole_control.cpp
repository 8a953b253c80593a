/*
 * Hosts dispatch-based controls as widgets. A kind factory registered during static initialization
 * makes GwOleControl widgets, and apply_definition turns a slot's class id, or the class id of a
 * named wrapper, into a CLSID for create_object. create_object instantiates the object and, when
 * the host registered an event table for that CLSID, connects an EventSink that fires the widget's
 * callbacks by event name. Program-side wrappers register themselves by name in a process-wide map
 * and, once bound with set_wrapper, forward calls to the widget's invoke. The widget and its
 * wrapper point at each other, and each side clears the other's pointer when it unbinds or goes
 * away.
 */
#include "toolkit/hosting/gw_ole_control.h"

#include <map>

#include "platform/base/log_sink.h"
#include "platform/base/reset_hooks.h"
#include "platform/com/com_registry.h"
#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_widget_store.h"

using namespace platform;

namespace {

// The event interface to connect to and the member table that maps dispatch numbers to event
// names; each EventSink gets its own copy of the members.
struct ControlEvents {
    IID events;
    std::vector<DispatchMember> members;
};

// Keyed by GuidToString of the CLSID, so registration and the lookup in create_object must both
// use that text form; registering a class again replaces its table.
std::map<std::string, ControlEvents>& EventTables() {
    static std::map<std::string, ControlEvents> tables;
    return tables;
}

// Runs at static initialization so definitions of the OLE-control kind produce GwOleControl
// widgets; the bool only exists to run the lambda.
const bool g_registered = [] {
    GwSetKindFactory(GwOLECONTROL_CLASS,
                     [](GwKind, const std::string& n, GwCore* p) -> GwCore* { return new GwOleControl(n, p); });
    return true;
}();

// Each host registers the events of the controls it places.
platform::ResetHook GwOleControlResetHook([] { EventTables().clear(); });

// One entry per name: the most recently constructed object of a name holds it.
std::map<std::string, GwComObject*>& Wrappers() {
    static std::map<std::string, GwComObject*> wrappers;
    return wrappers;
}

}  // namespace

// --- wrappers -------------------------------------------------------------------

GwComObject::GwComObject(const std::string& name) : name_(name) { Wrappers()[name] = this; }

// Erases only when the entry is still this object, so destroying an older object whose name was
// taken over leaves the newer one registered.
GwComObject::~GwComObject() {
    auto it = Wrappers().find(name_);
    if (it != Wrappers().end() && it->second == this) Wrappers().erase(it);
}

GwComObject* GwComObject::find(const std::string& name) {
    auto it = Wrappers().find(name);
    return it != Wrappers().end() ? it->second : nullptr;
}

// Unbinds so the control keeps no pointer to a destroyed wrapper.
GwOleControlWrapper::~GwOleControlWrapper() {
    if (control_ != nullptr) control_->wrapper_ = nullptr;
}

// E_FAIL without a bound control; the control's invoke also fails when it is dead or holds no
// object.
HRESULT GwOleControlWrapper::Invoke(DISPID id, std::span<VARIANT> args, VARIANT* result) {
    if (control_ == nullptr) return E_FAIL;
    return control_->invoke(id, args, result);
}

// The arguments are cleared after the call whatever its outcome; TRUE needs both a successful call
// and a result that converts to true, so failure and a false result look alike.
BOOL GwOleControlWrapper::InvokeBool(DISPID id, std::vector<VARIANT> args) {
    VARIANT result;
    HRESULT hr = Invoke(id, args, &result);
    for (VARIANT& a : args) VariantClear(&a);
    bool flag = false;
    bool ok = Succeeded(hr) && Succeeded(VariantToBool(result, &flag));
    VariantClear(&result);
    return ok && flag ? TRUE : FALSE;
}

bool GwOleControlWrapper::InvokeVoid(DISPID id, std::vector<VARIANT> args) {
    HRESULT hr = Invoke(id, args, nullptr);
    for (VARIANT& a : args) VariantClear(&a);
    return Succeeded(hr);
}

// --- events ---------------------------------------------------------------------

void GwRegisterControlEvents(const CLSID& clsid, const IID& events, std::span<const DispatchMember> members) {
    // The members are copied, so the caller's span need not outlive this call.
    EventTables()[GuidToString(clsid)] = ControlEvents{events, {members.begin(), members.end()}};
}

// A control event is recognized by its shape: no callback type, a name and data. The returned
// pointer points into the sink's argument array and is valid only while the callback runs.
VARIANT* GwOleEventArgument(const GwEvent* event, int index) {
    if (event == nullptr || event->type != GwCB_NONE || event->name.empty() || event->data == nullptr) return nullptr;
    const auto* args = static_cast<const GwOleEventArgs*>(event->data);
    return index >= 0 && index < args->count ? &args->args[index] : nullptr;
}

// Receives the control's events and fires the callbacks bound to their names.
class GwOleControl::EventSink final : public IDispatch {
public:
    // The raw control pointer is cleared by Detach when the control releases the sink, because the
    // connected object may still hold references and call Invoke later.
    EventSink(GwOleControl* control, std::vector<DispatchMember> members)
        : control_(control), members_(std::move(members)) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        // Also answers for the events IID set by set_events, so connecting under events_ finds the
        // sink as that interface.
        return AnswerQuery<IDispatch>(this, iid == IID_IUnknown || iid == IID_IDispatch || iid == events_, out);
    }
    uint32_t AddRef() override { return refs_.Add(); }
    uint32_t Release() override {
        uint32_t left = refs_.Remove();
        // The control holds one reference and the connected object may hold others; the last
        // Release deletes the sink.
        if (left == 0) delete this;
        return left;
    }

    HRESULT Invoke(DISPID member, std::span<VARIANT> args, VARIANT*) override {
        const DispatchMember* found = nullptr;
        // Rejects dispatch numbers missing from the member table and sets found to the matching
        // member.
        HRESULT hr = CheckDispatchCall(members_, member, args, &found);
        if (Failed(hr)) return hr;
        // Events after Detach or the control's destruction are accepted and dropped.
        if (control_ == nullptr || !control_->is_alive()) return S_OK;
        GwDispatchGuard guard;
        // The arguments are passed by pointer, not copied, so a callback's writes to by-reference
        // arguments reach the control.
        GwOleEventArgs event_args{args.data(), static_cast<int>(args.size())};
        GwEvent ev;
        ev.data = &event_args;
        control_->fire_named(std::string(found->name), ev);
        return S_OK;
    }

    void Detach() { control_ = nullptr; }
    void set_events(const IID& events) { events_ = events; }

private:
    // Private so the sink is only deleted through Release.
    ~EventSink() override = default;
    RefCount refs_;
    GwOleControl* control_;
    std::vector<DispatchMember> members_;
    IID events_{};
};

// --- the control widget ------------------------------------------------------------

GwOleControl::GwOleControl(const std::string& name, GwCore* parent) : GwCore(GwOLECONTROL_CLASS, name, parent) {}

// Release runs from both the destructor and on_destroyed; every step checks and clears its own
// state, so a second run does nothing.
GwOleControl::~GwOleControl() { Release(); }

void GwOleControl::on_destroyed() { Release(); }

// The sink is detached before the disconnect, so an event arriving during disconnection is
// dropped. The disconnect only happens with a nonzero cookie, and then the control's sink
// reference and its object are dropped.
void GwOleControl::Release() {
    if (wrapper_ != nullptr) {
        wrapper_->control_ = nullptr;
        wrapper_ = nullptr;
    }
    if (sink_ != nullptr) {
        sink_->Detach();
        if (object_ && cookie_ != 0) DisconnectEvents(object_.Get(), events_, cookie_);
        sink_->Release();
        sink_ = nullptr;
        cookie_ = 0;
    }
    object_.Reset();
}

// Binding is one-to-one. If wrapper W is bound to control A and B calls set_wrapper(W), then B's
// old wrapper is unbound, A's wrapper_ becomes null, and W points to B.
void GwOleControl::set_wrapper(GwOleControlWrapper* wrapper) {
    if (!is_alive() || wrapper == wrapper_) return;
    if (wrapper_ != nullptr) wrapper_->control_ = nullptr;
    if (wrapper != nullptr && wrapper->control_ != nullptr) wrapper->control_->wrapper_ = nullptr;
    wrapper_ = wrapper;
    if (wrapper_ != nullptr) wrapper_->control_ = this;
}

bool GwOleControl::create_object(const CLSID& clsid) {
    if (!is_alive()) return false;
    // Releases first, so a second create replaces the earlier object and its event connection.
    Release();
    HRESULT hr = CreateInstance(clsid, IID_IDispatch, object_.Put());
    if (Failed(hr) || !object_) {
        object_.Reset();
        platform::LogLine("GwOleControl: \"" + identifier() + "\" cannot create " + GuidToString(clsid) + " (HRESULT " +
                          std::to_string(hr) + ")");
        return false;
    }
    // Events are connected only for classes the host registered. If connecting fails, it logs and
    // still returns true: the object stays usable without events, and the sink is released later
    // by Release.
    auto table = EventTables().find(GuidToString(clsid));
    if (table != EventTables().end()) {
        events_ = table->second.events;
        sink_ = new EventSink(this, table->second.members);
        sink_->set_events(events_);
        if (Failed(ConnectEvents(object_.Get(), events_, sink_, &cookie_))) {
            platform::LogLine("GwOleControl: \"" + identifier() + "\" cannot connect to the events of " +
                              GuidToString(clsid));
            cookie_ = 0;
        }
    }
    return true;
}

namespace {
// The control currently inside invoke; a GwRef, so the pointer is not used after the control is
// destroyed.
GwRef<GwOleControl>& Calling() {
    static GwRef<GwOleControl> calling;
    return calling;
}
}  // namespace

GwOleControl* GwOleControl::calling() { return Calling().get(); }

HRESULT GwOleControl::invoke(DISPID id, std::span<VARIANT> args, VARIANT* result) {
    if (!is_alive() || !object_) return E_FAIL;
    GwDispatchGuard guard;  // events inside the call may destroy widgets
    // A reference of our own: an event callback may destroy this control.
    ComPtr<IDispatch> object = object_;
    // Calls nest (an event's callback calls the control again).
    const GwRef<GwOleControl> outer = Calling();
    // Saves and restores the previous caller. If A's call fires an event whose callback invokes B,
    // then calling() is B during B's call, A again afterwards, and null once A's call returns.
    Calling() = GwRef<GwOleControl>(this);
    const HRESULT hr = object->Invoke(id, args, result);
    Calling() = outer;
    return hr;
}

// A class_id wins over a wrapper name. An unknown wrapper or a malformed id is logged and leaves
// the control empty, and a slot with neither does nothing.
void GwOleControl::apply_definition(const GwDefinition& def, int language) {
    GwCore::apply_definition(def, language);
    std::string class_id = def.text("class_id", language, "");
    std::string wrapper_name = def.text("wrapper", language, "");
    if (class_id.empty() && !wrapper_name.empty()) {
        if (GwComObject* wrapper = GwComObject::find(wrapper_name)) {
            class_id = wrapper->GetClassId();
        } else {
            platform::LogLine("GwOleControl: \"" + identifier() + "\" names the unknown wrapper \"" + wrapper_name +
                              "\"");
            return;
        }
    }
    if (class_id.empty()) return;
    std::optional<CLSID> clsid = GuidFromString(class_id);
    if (!clsid) {
        platform::LogLine("GwOleControl: \"" + identifier() + "\" has the malformed class id \"" + class_id + "\"");
        return;
    }
    create_object(*clsid);
}
