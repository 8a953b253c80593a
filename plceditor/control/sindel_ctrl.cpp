/*
 * Exposes the PLC editor to an OLE host as a dispatch control. The host calls numbered methods
 * through Invoke, which checks each call against kSindelMethods and forwards most of them to the
 * owned PlcEditorDialog. The dialog reports back through the Fire methods, which raise events on
 * the connection point events_. The control is reference counted and deletes itself on its last
 * Release. Invoke and every Fire path hold an extra reference, so a host that lets go of the
 * control inside an event does not free it in the middle of the call. The temporary file name and
 * the project path are only stored here and read back by the getters.
 */
#include "plceditor/control/sindel_ctrl.h"

#include "plceditor/control/plc_editor_dialog.h"
#include "toolkit/draw/gw_device_context.h"
#include "toolkit/hosting/gw_ole_control.h"

namespace sindel {

using namespace platform;

// The module's object count goes up before the editor is built, and the destructor lowers it only
// after the editor is gone.
CSindelCtrl::CSindelCtrl(ModuleUsage& usage, std::string profile_path) : usage_(usage) {
    usage_.ObjectCreated();
    editor_ = std::make_unique<PlcEditorDialog>(Link(), std::move(profile_path));
}

CSindelCtrl::~CSindelCtrl() {
    // The editor is reset explicitly so that its window is torn down while the module still counts
    // this object.
    editor_.reset();
    usage_.ObjectDestroyed();
}

HRESULT CSindelCtrl::QueryInterface(const IID& iid, void** out) {
    // IUnknown, IDispatch and the control's own dispatch interface all resolve to the same
    // IDispatch face; the bool tells AnswerQuery whether the IID matched.
    if (iid == IID_IConnectionPointContainer) return AnswerQuery<IConnectionPointContainer>(this, true, out);
    return AnswerQuery<IDispatch>(this, iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DSindel, out);
}

uint32_t CSindelCtrl::Release() {
    uint32_t left = refs_.Remove();
    // After delete this no member may be touched, so the count is returned from the local copy.
    if (left == 0) delete this;
    return left;
}

HRESULT CSindelCtrl::FindConnectionPoint(const IID& events, IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    // Because *point is cleared first, the caller sees null on every failure.
    if (!(events == DIID__DSindelEvents)) return E_NOINTERFACE;
    *point = &events_;
    // The caller gets its own reference to the embedded connection point.
    events_.AddRef();
    return S_OK;
}

HRESULT CSindelCtrl::Invoke(DISPID member, std::span<VARIANT> args, VARIANT* result) {
    const DispatchMember* method = nullptr;
    // Unknown member numbers, wrong argument counts and wrong argument types are refused here
    // (DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH). The cases below can
    // therefore read every argument the method declares, including args[1] for kPlcSetVersion.
    HRESULT hr = CheckDispatchCall(kSindelMethods, member, args, &method);
    if (Failed(hr)) return hr;
    // The host may let go of the control from inside one of its events.
    ComPtr<IDispatch> keep_alive = KeepAlive();
    std::string text;
    // The first argument is converted to text for every method, but only the file, name and path
    // cases use it.
    if (!args.empty()) VariantToText(args[0], &text);
    bool answer = false;
    switch (member) {
        case kPlcCreate: {
            // The editor's window belongs to the window the control lies in.
            GwOleControl* site = GwOleControl::calling();
            answer = editor_->Create(site != nullptr ? site->frame() : nullptr);
            break;
        }
        case kPlcSetOnline:
            answer = editor_->SetOnline(true);
            break;
        case kPlcSetOffline:
            answer = editor_->SetOnline(false);
            break;
        case kPlcFileOpen:
            answer = editor_->OpenFromHost(text);
            break;
        case kPlcDestroy:
            answer = editor_->CloseForHost();
            break;
        case kPlcSetFocus:
            answer = editor_->SetFocus();
            break;
        case kPlcSetTmpFileName:
            // The value is stored as given, even when empty, and an empty value makes the matching
            // getter return false.
            tmp_file_name_ = text;
            break;
        case kPlcSetPlcProjPath:
            plc_proj_path_ = text;
            break;
        case kPlcBinaryFileOpen:
            // Without an open editor the file is not read at all and the answer stays false.
            answer = editor_->IsOpen() && editor_->Extensions().ReadProgrammeFile(text);
            break;
        case kPlcSetVersion: {
            double version = 0;
            int32_t length = 0;
            VariantToDouble(args[0], &version);
            VariantToLong(args[1], &length);
            answer = editor_->SetVersion(version, length);
            break;
        }
        default:
            break;
    }
    // Methods declared with an empty result type get an empty VARIANT, and all others get the bool
    // answer; answer stays false for the two store-only cases.
    if (result != nullptr) *result = method->result == VT_EMPTY ? VARIANT() : VariantFromBool(answer);
    return S_OK;
}

void CSindelCtrl::OnDraw(GwDeviceContext& dc, const GwRect& bounds) const {
    // fill_rect takes two corners, so the far corner is origin plus size. For bounds 10,20,100,50
    // the text anchor lands at x 10 + 100 / 2 = 60 on the top edge, y 20.
    dc.fill_rect(bounds.x, bounds.y, bounds.x + bounds.width, bounds.y + bounds.height, "white");
    dc.draw_text(bounds.x + bounds.width / 2.0, bounds.y, "PlcEdit", GwALIGN_CENTER);
}

bool CSindelCtrl::GetTmpFileName(std::string* name) const {
    *name = tmp_file_name_;
    // The string is copied out even when empty; false only means no value is set or the host set
    // "".
    return !name->empty();
}

bool CSindelCtrl::GetPlcProjPath(std::string* path) const {
    *path = plc_proj_path_;
    return !path->empty();
}

ComPtr<IDispatch> CSindelCtrl::KeepAlive() {
    // The extra reference is handed to the returned pointer, which drops it when it leaves scope,
    // so the object outlives the caller's frame.
    AddRef();
    return ComPtr<IDispatch>::Adopt(this);
}

void CSindelCtrl::Fire(DISPID event, std::span<VARIANT> args) {
    ComPtr<IDispatch> keep_alive = KeepAlive();
    events_.Fire(event, args);
}

void CSindelCtrl::FireText(DISPID event, const std::string& text) {
    VARIANT arg = VariantFromString(text);
    Fire(event, std::span<VARIANT>(&arg, 1));
    // Fire has returned by now, so the string VARIANT can be freed.
    VariantClear(&arg);
}

bool CSindelCtrl::FireForPath(DISPID event, std::string* file) {
    // The host answers by writing a path into the buffer the event carries, and an empty answer
    // means no file and gives false.
    ComPtr<IDispatch> keep_alive = KeepAlive();
    *file = events_.FireWithPathBuffer(event);
    return !file->empty();
}

void CSindelCtrl::FirePlcFileToArchiv(const std::string& file) { FireText(kPlcFileToArchiv, file); }
bool CSindelCtrl::FirePlcFileFromArchiv(std::string* file) { return FireForPath(kPlcFileFromArchiv, file); }
void CSindelCtrl::FirePlcOnCancel() { Fire(kPlcOnCancel, {}); }
bool CSindelCtrl::FirePlcFileFromDevice(std::string* file) { return FireForPath(kPlcFileFromDevice, file); }
void CSindelCtrl::FirePlcFileToDevice(const std::string& file) { FireText(kPlcFileToDevice, file); }

void CSindelCtrl::FirePlcUpDateProjName(const std::string& name, bool online) {
    VARIANT args[2] = {VariantFromString(name), VariantFromBool(online)};
    Fire(kPlcUpDateProjName, args);
    // Only the string VARIANT owns memory; the bool needs no clearing.
    VariantClear(&args[0]);
}

}  // namespace sindel
