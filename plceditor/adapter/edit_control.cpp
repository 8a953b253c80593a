/*
 * Wraps a toolkit text field around an edit buffer (`buffer_`) that holds the text and selection,
 * and keeps the two in step. Keys arrive through `OnKey` into `HandleKey`. A key the field would
 * edit exactly as the buffer does is let through and kept in `pending_key_`, and the field's
 * change callback (`OnBaseChange`, then `TakeBaseEdit`) then replays it on the buffer. Every other
 * key is applied to the buffer here and stopped. `Apply` redraws the field from the buffer and
 * sends error, limit and change notifications through `notify_`, in that order. The clipboard is
 * one string shared by every control, and a reset hook empties it.
 */
#include "plceditor/adapter/edit_control.h"

#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_types.h"

namespace sindel {

namespace {

// The function-local static is created on first use and shared by all controls, so a cut in one
// control can be pasted into another.
std::string& ClipboardText() {
    static std::string text;
    return text;
}

// Registered at static initialisation, so each platform reset starts with an empty clipboard.
platform::ResetHook g_reset_clipboard([] { ClipboardText().clear(); });

constexpr int kFirstPrintable = 0x20;
constexpr int kLastAscii = 0x7E;
constexpr int kFirstHighByte = 0x80;
constexpr int kLastHighByte = 0xFF;

// Printable ASCII (0x20..0x7E) and the high bytes 0x80..0xFF count as typed characters. Control
// codes and 0x7F do not: 'A' (0x41) is a text key, 0x7F is not.
bool IsTextKey(int key) {
    return (key >= kFirstPrintable && key <= kLastAscii) || (key >= kFirstHighByte && key <= kLastHighByte);
}

}  // namespace

// Gives face, height, weight and the three style flags, joined by commas. For example, face
// "Mono", height -13, weight 400 and italic only gives "Mono,-13,400,1,0,0".
std::string FontText(const LogFont& font) {
    return font.face_name + "," + std::to_string(font.height) + "," + std::to_string(font.weight) + "," +
           (font.italic ? "1" : "0") + "," + (font.underline ? "1" : "0") + "," + (font.strike_out ? "1" : "0");
}

// Both callbacks are static and get this control back from the user data, so the callbacks stay
// bound to this object.
EditControl::EditControl(const std::string& name, GwCore* parent) : GwEdit(name, parent, GwTEXT_CLASS) {
    set_callback(GwCB_KEY, &EditControl::OnKey, GwUD(static_cast<void*>(this)));
    set_callback(GwCB_CHANGE, &EditControl::OnBaseChange, GwUD(static_cast<void*>(this)));
}

const std::string& EditControl::Clipboard() { return ClipboardText(); }
void EditControl::SetClipboard(const std::string& text) { ClipboardText() = text; }

// Copies the buffer into the field and puts the field's cursor at the selection end. It is used
// after edits the field did not make itself.
void EditControl::Show() {
    GwEdit::set_text(buffer_.Text());
    set_cursor_position(buffer_.SelEnd());
}

// Unlike `Apply`, this sends no notification: text set by the program is not reported as a change.
void EditControl::set_text(const std::string& text) {
    buffer_.SetText(text);
    Show();
}

void EditControl::SetSel(int start, int end) {
    buffer_.SetSel(start, end);
    set_cursor_position(buffer_.SelEnd());
}

// A change is redrawn only while the field is alive. Space and limit notices go out before
// `kChange`, so a truncated insert reports `kMaxText` and then `kChange`.
void EditControl::Apply(const EditResult& result) {
    if (result.changed && is_alive()) Show();
    if (!notify_) return;
    if (result.no_memory) notify_(EditNotification::kErrSpace);
    if (result.max_text) notify_(EditNotification::kMaxText);
    if (result.changed) notify_(EditNotification::kChange);
}

void EditControl::ReplaceSel(const std::string& text, bool can_undo) { Apply(buffer_.ReplaceSel(text, can_undo)); }

void EditControl::Undo() { Apply(buffer_.Undo()); }

// With an empty selection the clipboard keeps its old text.
void EditControl::Copy() {
    if (buffer_.SelStart() != buffer_.SelEnd()) SetClipboard(buffer_.SelectedText());
}

void EditControl::Cut() {
    if (buffer_.SelStart() == buffer_.SelEnd()) return;
    Copy();
    // Replacing the selection with nothing removes it, and the removal can be undone.
    Apply(buffer_.ReplaceSel({}, true));
}

void EditControl::Paste() {
    // An empty clipboard leaves the text and the undo state untouched.
    if (!Clipboard().empty()) Apply(buffer_.ReplaceSel(Clipboard(), true));
}

// Passes only the selection start to `record`; nothing scrolls here.
void EditControl::ScrollCaret() { record("scroll caret", std::to_string(buffer_.SelStart())); }

void EditControl::SetLogFont(const LogFont& font) {
    font_ = font;
    set_font(FontText(font));
    record("font", FontText(font));
}

// Returns 1 to let the field go on with the key, and 0 when the control or event is missing or the
// key was done here.
int EditControl::OnKey(GwCore*, GwEvent* event, GwUD ud) {
    auto* self = ud.pointer_as<EditControl>();
    return self != nullptr && event != nullptr && self->HandleKey(event->key) ? 1 : 0;
}

// Always returns 1; the field has already changed its own text.
int EditControl::OnBaseChange(GwCore*, GwEvent*, GwUD ud) {
    auto* self = ud.pointer_as<EditControl>();
    if (self != nullptr) self->TakeBaseEdit();
    return 1;
}

// True only when the field's own handling of `key` gives the same text as the buffer's. Otherwise
// the selection must be collapsed at the field's cursor. A typed character must fit under the
// limit. Backspace and Delete must not touch a "\r\n", which the buffer removes as one unit.
bool EditControl::BaseEditsAlike(int key) const {
    if (all_selected()) return true;  // both replace or clear the whole text
    const int caret = buffer_.SelStart();
    if (caret != buffer_.SelEnd() || caret != cursor_position()) return false;
    const std::string& text = buffer_.Text();
    if (IsTextKey(key)) return buffer_.Length() < buffer_.Limit();
    // With "ab\r\ncd" and the caret at 4, the two characters before it are "\r\n", so this is
    // false and the buffer does the Backspace.
    if (key == GwKEY_BACKSPACE) return caret > 0 && !(caret >= 2 && text.compare(caret - 2, 2, "\r\n") == 0);
    if (key == GwKEY_DELETE) return caret < buffer_.Length() && text.compare(caret, 2, "\r\n") != 0;
    return false;
}

// The base field has done a key exactly as the buffer does it; the buffer
// follows, and the notifications go out.
void EditControl::TakeBaseEdit() {
    // Cleared before use, so each pending key is replayed on the buffer at most once.
    const int key = pending_key_;
    pending_key_ = -1;
    EditResult result;
    if (IsTextKey(key))
        result = buffer_.TypeChar(static_cast<char>(key));
    else if (key == GwKEY_BACKSPACE)
        result = buffer_.Backspace();
    else if (key == GwKEY_DELETE)
        result = buffer_.Delete();
    else
        return;
    // Redraws only if the field's text differs from the buffer's; `changed` is then cleared so
    // `Apply` does not redraw a second time.
    if (text() != buffer_.Text()) Show();
    result.changed = false;  // shown already
    // `Apply` still reports space or limit errors. The change itself is reported on the next line,
    // because the field did change.
    Apply(result);
    if (notify_) notify_(EditNotification::kChange);
}

// Returns whether the base text field may go on with the key. Keys it edits
// the same way as the buffer it does itself (so typing through it reports
// the key as taken); the others are done here and stopped.
bool EditControl::HandleKey(int key) {
    // A caret the user put elsewhere on the screen (a click, the arrow and
    // Home keys) is where the key goes.
    if (all_selected())
        buffer_.SetSel(0, -1);
    else if (buffer_.SelStart() == buffer_.SelEnd() && cursor_position() != buffer_.SelEnd())
        buffer_.SetSel(cursor_position(), cursor_position());
    // Editing keys are either passed to the field, to be replayed later, or done on the buffer and
    // blocked.
    if (IsTextKey(key) || key == GwKEY_BACKSPACE || key == GwKEY_DELETE) {
        if (BaseEditsAlike(key)) {
            pending_key_ = key;
            return true;
        }
        if (IsTextKey(key))
            Apply(buffer_.TypeChar(static_cast<char>(key)));
        else
            Apply(key == GwKEY_BACKSPACE ? buffer_.Backspace() : buffer_.Delete());
        // Returning false stops the field from editing the text a second time.
        return false;
    }
    // Every key below returns true. Return and the Ctrl edits change the buffer first. Keys that
    // are not handled go to `key_handler_`.
    switch (key) {
        case GwKEY_RETURN:
            Apply(buffer_.TypeReturn());
            return true;  // the base field only fires its (unbound) activate
        case GwKEY_TAB:
            return true;
        case CtrlKey('Z'):
            Undo();
            return true;
        case CtrlKey('X'):
            Cut();
            return true;
        case CtrlKey('C'):
            Copy();
            return true;
        case CtrlKey('V'):
            Paste();
            return true;
        default:
            if (key_handler_) key_handler_(key);
            return true;
    }
}

}  // namespace sindel
