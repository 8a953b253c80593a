/*
 * Supplies the test driver's helpers for menus, trees, spreadsheets, docking frames, printing,
 * drawings and DDE. A process-wide `KindsScript` holds queued print-dialog answers, a fallback
 * answer, the last dialog request and the fake DDE server; a reset hook clears it between runs.
 * Most helpers resolve a Target to the expected widget kind with `As` and then call the widget's
 * user entry point, reporting a refusal through `Refused`. Print dialogs take queued answers
 * first, then the default answer, and fail the test otherwise.
 */
#include "toolkit/testdriver/gw_test_driver_kinds.h"

#include <deque>
#include <memory>
#include <optional>

#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/menus/gw_menu_item.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace gwtest {

namespace {

struct KindsScript {
    // Answers are consumed from the front, in the order they were queued.
    std::deque<GwPrintDialogAnswer> print_answers;
    std::optional<GwPrintDialogAnswer> default_print_answer;
    std::optional<GwPrintDialogRequest> last_print_request;
    std::unique_ptr<FakeDdeServer> dde;
};

KindsScript& K() {
    // Built on first use and shared by every helper until the reset hook clears it.
    static KindsScript script;
    return script;
}

GwPrintDialogAnswer AnswerDialog(const GwPrintDialogRequest& request) {
    auto& k = K();
    // The request is recorded before answering, so it stays readable even when the dialog was
    // unscripted.
    k.last_print_request = request;
    if (!k.print_answers.empty()) {
        GwPrintDialogAnswer answer = k.print_answers.front();
        k.print_answers.pop_front();
        return answer;
    }
    if (k.default_print_answer) return *k.default_print_answer;
    // For example, a parent "main" gives: unscripted print dialog of "main". An empty parent adds
    // nothing.
    Fail("unscripted print dialog" + (request.parent.empty() ? std::string() : " of \"" + request.parent + "\""));
    return GwPrintDialogAnswer{};
}

void InstallKindDrivers() {
    // The toolkit is detached from the server before `dde.reset()` destroys it, so it never holds
    // a pointer to a freed server.
    GwSetDdeServer(nullptr);
    K().print_answers.clear();
    K().default_print_answer.reset();
    K().last_print_request.reset();
    K().dde.reset();
    SetPrintDialogScript(AnswerDialog);
}

// Builds a ResetHook from the lambda, so a reset clears the script and reinstalls the dialog
// handler.
platform::ResetHook GwTestDriverKindsResetHook([] { InstallKindDrivers(); });

// Depth-first search in pre-order: when ids repeat, the first entry in tree order wins.
GwTreeEntry* FindById(GwTreeEntry* entry, const std::string& id) {
    if (entry == nullptr) return nullptr;
    if (entry->id() == id) return entry;
    for (GwTreeEntry* c : entry->children())
        if (GwTreeEntry* found = FindById(c, id)) return found;
    return nullptr;
}

// For example, CellName(2, 3) gives "cell 2,3".
std::string CellName(int row, int column) { return "cell " + std::to_string(row) + "," + std::to_string(column); }

// Starts the edit of a cell and replaces the editor's text.
GwSpreadSheet* StartEdit(const Target& sheet, int row, int column, const std::string& text) {
    auto* s = As<GwSpreadSheet>(sheet, "a spreadsheet");
    if (s == nullptr) return nullptr;
    if (!s->user_edit(row, column)) {
        Refused(sheet, "editing " + CellName(row, column));
        return nullptr;
    }
    // The editor stays open on return; the caller confirms it, cancels it or leaves it open.
    if (!Replace(static_cast<GwCore*>(s->editor()), text)) return nullptr;
    return s;
}

}  // namespace

void InstallKindScripts() {
    // Reinstalls the handler and adds the print log to the recording observers without clearing
    // any queued answers.
    SetPrintDialogScript(AnswerDialog);
    AddRecordingObserver(GwPrintLog());
}

// --- menus ---------------------------------------------------------------------------

bool ChooseMenuItem(const Target& item) {
    auto* i = As<GwMenuItem>(item, "a menu item");
    // When choose refuses, the result of `Refused` becomes the result.
    return i != nullptr && (i->choose() || Refused(item, "being chosen"));
}

// --- trees -----------------------------------------------------------------------------

GwTreeEntry* FindTreeEntry(const Target& tree, const std::string& id) {
    auto* t = As<GwTree>(tree, "a tree");
    if (t == nullptr) return nullptr;
    // The search starts at the tree's root entry list; a missing id fails the test.
    GwTreeEntry* entry = FindById(t->entries(), id);
    if (entry == nullptr) Fail(tree.Describe() + " has no entry \"" + id + "\"");
    return entry;
}

bool SelectTreeEntry(const Target& tree, const std::string& id) {
    GwTreeEntry* entry = FindTreeEntry(tree, id);
    return entry != nullptr && (entry->tree()->user_select(entry) || Refused(tree, "selecting \"" + id + "\""));
}

bool OpenEntryPopup(const Target& tree, const std::string& id) {
    GwTreeEntry* entry = FindTreeEntry(tree, id);
    return entry != nullptr && (entry->tree()->user_context_menu(entry) || Refused(tree, "a popup on \"" + id + "\""));
}

bool ClickTreeEntry(const Target& tree, const std::string& id, int state) {
    GwTreeEntry* entry = FindTreeEntry(tree, id);
    return entry != nullptr && (entry->tree()->user_click(entry, state) || Refused(tree, "a click on \"" + id + "\""));
}

bool ExpandTreeEntry(const Target& tree, const std::string& id, bool open) {
    GwTreeEntry* entry = FindTreeEntry(tree, id);
    // A refused expand returns false without being reported through `Refused`.
    return entry != nullptr && entry->tree()->expand_entry(entry, open);
}

std::vector<std::string> TreeRows(const Target& tree) {
    auto* t = As<GwTree>(tree, "a tree");
    return t != nullptr ? t->row_texts() : std::vector<std::string>();
}

// --- spreadsheets -------------------------------------------------------------------------

bool EditCell(const Target& sheet, int row, int column, const std::string& text) {
    GwSpreadSheet* s = StartEdit(sheet, row, column, text);
    // False when activate or confirm refuses; the cell then keeps its old text.
    return s != nullptr && s->user_confirm();
}

bool CancelCell(const Target& sheet, int row, int column, const std::string& text) {
    GwSpreadSheet* s = StartEdit(sheet, row, column, text);
    // The typed text is put in the editor and then dropped by the cancel.
    return s != nullptr && s->user_cancel();
}

bool TypeInCell(const Target& sheet, int row, int column, const std::string& text) {
    // Leaves the edit open with the new text, so a later LeaveSheet fires focus-out while editing.
    return StartEdit(sheet, row, column, text) != nullptr;
}

bool LeaveSheet(const Target& sheet) {
    auto* s = As<GwSpreadSheet>(sheet, "a spreadsheet");
    // True also when no cell was being edited.
    return s != nullptr && s->user_focus_out();
}

bool DoubleClickCell(const Target& sheet, int row, int column) {
    auto* s = As<GwSpreadSheet>(sheet, "a spreadsheet");
    return s != nullptr &&
           (s->user_default(row, column) || Refused(sheet, "a double click on " + CellName(row, column)));
}

std::string Cell(const Target& sheet, int row, int column) {
    auto* s = As<GwSpreadSheet>(sheet, "a spreadsheet");
    return s != nullptr ? s->contents(row, column) : std::string();
}

// --- docking ---------------------------------------------------------------------------------

bool ShowDockingFrame(const Target& frame) {
    auto* f = As<GwDockingFrame>(frame, "a docking frame");
    if (f == nullptr) return false;
    // Showing cannot be refused, so this is true for any docking frame.
    f->show();
    return true;
}

bool HideDockingFrame(const Target& frame) {
    auto* f = As<GwDockingFrame>(frame, "a docking frame");
    return f != nullptr && f->close();
}

// --- printing and drawing ------------------------------------------------------------------------

namespace {

GwPrintDialogAnswer Answer(bool ok, int copies, bool collate) {
    GwPrintDialogAnswer answer;
    answer.ok = ok;
    answer.copies = copies;
    answer.collate = collate;
    return answer;
}

}  // namespace

// Queued answers take priority over the default answer.
void AnswerPrintDialog(bool ok, int copies, bool collate) { K().print_answers.push_back(Answer(ok, copies, collate)); }

void AnswerPrintDialog(const GwPrintDialogAnswer& answer) { K().print_answers.push_back(answer); }

std::optional<GwPrintDialogRequest> LastPrintDialogRequest() { return K().last_print_request; }

// Replaces any earlier default; it is used only when the queue is empty.
void SetDefaultPrintDialogAnswer(bool ok, int copies, bool collate) {
    K().default_print_answer = Answer(ok, copies, collate);
}

// Lets a test check that every queued answer was used.
int UnusedPrintAnswers() { return static_cast<int>(K().print_answers.size()); }

const std::vector<GwPrintDocument>& PrintedDocuments() { return GwPrintedDocuments(); }

std::vector<std::string> PageDrawing(const GwPrintDocument& document, int page) {
    std::vector<std::string> out;
    // An out-of-range page fails the test, naming the document and page, and gives an empty list.
    if (page < 0 || static_cast<size_t>(page) >= document.pages.size()) {
        Fail("the document \"" + document.name + "\" has no page " + std::to_string(page));
        return out;
    }
    for (const auto& op : document.pages[page].operations) out.push_back(op.describe());
    return out;
}

std::vector<std::string> Drawing(const Target& drawing) {
    auto* d = As<GwDrawing>(drawing, "a drawing");
    return d != nullptr ? d->device_context()->operation_texts() : std::vector<std::string>();
}

std::vector<std::string> Drawing(const GwDeviceContext& context) { return context.operation_texts(); }

// --- DDE ---------------------------------------------------------------------------------------------

bool FakeDdeServer::Connect(const std::string& s, const std::string& t) {
    // Every attempt is logged as "service|topic"; it succeeds only on an exact, case-sensitive
    // match of both.
    connects.push_back(s + "|" + t);
    return s == service && t == topic;
}

bool FakeDdeServer::Execute(const std::string& command) {
    commands.push_back(command);
    return execute_result;
}

FakeDdeServer& StartDdeServer(const std::string& service, const std::string& topic, bool execute_result) {
    auto& k = K();
    // Replaces any earlier server; the returned reference is valid until the next start or reset.
    k.dde = std::make_unique<FakeDdeServer>();
    k.dde->service = service;
    k.dde->topic = topic;
    k.dde->execute_result = execute_result;
    GwSetDdeServer(k.dde.get());
    return *k.dde;
}

}  // namespace gwtest
