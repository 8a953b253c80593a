/*
 * Runs a modal setup dialog for the code generator and the available memory. `Run` seeds `index_`,
 * `shown_` and `accepted_`, and builds a version list, a memory label and a memory field; the
 * memory controls are hidden while the V1 generator is selected. OK calls `Accept`, which ends the
 * dialog only when the entry passes. `Run` returns true only for OK, and the results stay in the
 * members.
 */
#include "plceditor/control/codegen_dialog.h"

#include <string>

#include "platform/base/number_text.h"
#include "plceditor/adapter/message_box.h"
#include "plceditor/control/dialog_widgets.h"
#include "plceditor/control/plc_editor_dialog.h"
#include "plceditor/control/sindel_strings.h"
#include "toolkit/base/gw_number.h"
#include "toolkit/core/gw_combo.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_label.h"
#include "toolkit/core/gw_types.h"

namespace sindel {

namespace {

// List entries by generator index.
constexpr const char* kEntries[kGeneratorCount] = {
    "PLC V1.xx (Marlo, Vanta)",
    "PLC V2.xx (Zarek, Vanta in special projects)",
    "PLC V3.xx (Vanta, RCAM support)",
};

}  // namespace

bool CodeGeneratorDialog::Run(GwCore* owner, int index, int memory_size) {
    index_ = index;
    shown_ = memory_size;
    // Stays the caller's size unless `Accept` takes a valid new one, so V1 or a cancel leaves it
    // unchanged.
    accepted_ = memory_size;
    window_ = new GwDialogFrame(kWindowName, owner, true, "Code generator setup");
    GwCore* group = new GwContainer("CompilerVersion", window_);
    group->set_text("Compiler version");
    list_ = new GwCombo("Version", group);
    for (const char* entry : kEntries) list_->append(entry);
    list_->select_item(index_);
    // This dialog is passed as user data so the static callbacks reach it.
    const GwUD self(static_cast<void*>(this));
    list_->set_callback(GwCB_SELECT, &CodeGeneratorDialog::OnSelect, self);
    memory_label_ = new GwLabel("MemoryLabel", group);
    memory_label_->set_text("Available memory (size of 32-Bit elements):");
    memory_edit_ = new GwEdit("MemorySize", group, GwFORMATEDIT_CLASS);
    memory_edit_->set_format_type(GwFORMAT_INTEGER);
    memory_edit_->set_text(std::to_string(shown_));
    AddButton(window_, "OK", "OK", &CodeGeneratorDialog::OnOk, self);
    AddButton(window_, "Cancel", "Cancel", GwRESULT_CANCEL);
    // Sets the initial visibility for the seeded index before the dialog runs.
    ShowMemoryControls();

    const bool accepted = window_->go() == GwRESULT_OK;
    // The callbacks run only inside `go`, so `window_` can be cleared afterwards.
    window_->destroy();
    window_ = nullptr;
    return accepted;
}

void CodeGeneratorDialog::ShowMemoryControls() {
    // Only V1 hides the memory controls; with no selection (-1) they show.
    const bool shown = list_->selected_index() != kGeneratorV110;
    for (GwCore* control : {memory_label_.get(), static_cast<GwCore*>(memory_edit_)}) {
        if (shown)
            control->show();
        else
            control->hide();
    }
}

int CodeGeneratorDialog::OnSelect(GwCore*, GwEvent*, GwUD ud) {
    ud.pointer_as<CodeGeneratorDialog>()->ShowMemoryControls();
    return 1;
}

int CodeGeneratorDialog::OnOk(GwCore*, GwEvent*, GwUD ud) {
    auto* self = ud.pointer_as<CodeGeneratorDialog>();
    // A refused entry leaves the dialog open for correction.
    if (self->Accept()) self->window_->end_modal(GwRESULT_OK);
    return 1;
}

bool CodeGeneratorDialog::Accept() {
    // The parse result is checked only after the V1 case, so V1 accepts any memory text.
    const bool number = platform::ParseWholeText(memory_edit_->text(), &shown_);
    const int selected = list_->selected_index();
    // An out-of-range selection falls back to V1, and `index_` is updated even when the size is
    // later refused.
    index_ = selected >= 0 && selected < kGeneratorCount ? selected : kGeneratorV110;
    if (index_ == kGeneratorV110) return true;
    // A size that is not wholly a number is refused with a beep.
    if (!number) {
        window_->beep();
        return false;
    }
    // The stores would clamp a size outside 0..4096 and keep a memory that is
    // not the one written to the profile.
    if (shown_ < 0 || shown_ > kMaxMemoryWords) {
        ShowMessageBox(window_,
                       FormatString(ids::kMaximumMemory, std::to_string(kMaxMemoryWords)),
                       PlcEditorDialog::kBoxCaption,
                       BoxButtons::kOk,
                       BoxIcon::kError);
        return false;
    }
    // The only place `accepted_` changes, and only for a size in 0..`kMaxMemoryWords`.
    accepted_ = shown_;
    return true;
}

}  // namespace sindel
