/*
 * Runs a modal dialog for the page margins and the editor font, and stores the accepted values in
 * the profile it was built with. Run reads the current values from the profile, builds the frame,
 * fills the font labels and blocks in go() until OK or Cancel ends the loop. The Font button calls
 * ChooseFont, which keeps the chosen font in the members and refreshes the labels. OK calls
 * Accept, which checks both margins and writes them. The font keys are written only when a font
 * was chosen during this run.
 */
#include "plceditor/control/page_setup_dialog.h"

#include "platform/base/format.h"
#include "platform/base/number_text.h"
#include "plceditor/adapter/font_dialog.h"
#include "plceditor/adapter/message_box.h"
#include "plceditor/control/dialog_widgets.h"
#include "plceditor/control/editor_settings.h"
#include "plceditor/control/plc_editor_dialog.h"
#include "plceditor/control/sindel_strings.h"
#include "toolkit/base/gw_number.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_label.h"

namespace sindel {

namespace {

// Suffix shown after each margin edit; margins are whole millimetres.
constexpr char kMarginUnit[] = "mm";

// Builds an integer-format edit under `parent`, with the prompt and unit, showing `value` in
// decimal (12 becomes "12").
GwEdit* AddMarginEdit(GwCore* parent, const char* name, const char* prompt, int value) {
    auto* edit = new GwEdit(name, parent, GwFORMATEDIT_CLASS);
    edit->set_format_type(GwFORMAT_INTEGER);
    edit->set_prompt(prompt);
    edit->set_suffix(kMarginUnit);
    edit->set_text(std::to_string(value));
    return edit;
}

}  // namespace

// Resets `font_changed_` on each run so that a choice from an earlier run is not written again;
// returns true only when OnOk ended the loop with GwRESULT_OK.
bool PageSetupDialog::Run(GwCore* owner, const LogFont& font) {
    using namespace profile_keys;
    log_font_ = font;
    font_changed_ = false;
    face_name_ = profile_.GetString(kFont, kFaceName, kDefaultFaceName);
    // The size is kept in tenths of a point, as ShowFont's division by 10 shows.
    size_ = profile_.GetInt(kFont, kSize, kDefaultFontSizeTenths);
    top_ = TopMarginMm(profile_);
    left_ = LeftMarginMm(profile_);

    window_ = new GwDialogFrame("PageSetupDialog", owner, true, "Page setup");
    GwCore* margins = new GwContainer("Margins", window_);
    margins->set_text("Margins");
    top_edit_ = AddMarginEdit(margins, "Top", "Top:", top_);
    left_edit_ = AddMarginEdit(margins, "Left", "Left:", left_);
    // The static callbacks get this object back through the user data, so the dialog must outlive
    // go().
    const GwUD self(static_cast<void*>(this));
    AddButton(window_, "Font", "Font...", &PageSetupDialog::OnFont, self);
    face_label_ = new GwLabel("FaceName", window_);
    size_label_ = new GwLabel("FontSize", window_);
    AddButton(window_, "OK", "OK", &PageSetupDialog::OnOk, self);
    // Cancel ends the loop without Accept, so nothing is written to the profile.
    AddButton(window_, "Cancel", "Cancel", GwRESULT_CANCEL);
    // Fills the labels before the loop starts, so they show the profile font.
    ShowFont();

    // go() blocks until end_modal; the frame is then destroyed and `window_` cleared, so no
    // handler can reach it afterwards.
    const bool accepted = window_->go() == GwRESULT_OK;
    window_->destroy();
    window_ = nullptr;
    return accepted;
}

void PageSetupDialog::ShowFont() {
    face_label_->set_text(face_name_);
    // Integer division drops the tenths: 125 is shown as "12".
    size_label_->set_text(platform::Format("%ld", static_cast<int32_t>(size_ / 10)));
}

int PageSetupDialog::OnFont(GwCore*, GwEvent*, GwUD ud) {
    ud.pointer_as<PageSetupDialog>()->ChooseFont();
    return 1;
}

// A cancelled font chooser returns an empty optional and changes nothing, so `font_changed_` keeps
// its value.
void PageSetupDialog::ChooseFont() {
    std::optional<FontChoice> choice = sindel::ChooseFont(window_, log_font_);
    if (!choice) return;
    font_changed_ = true;
    log_font_ = choice->font;
    size_ = choice->point_size_tenths;
    weight_ = choice->font.weight;
    italic_ = choice->font.italic;
    underline_ = choice->font.underline;
    strike_out_ = choice->font.strike_out;
    face_name_ = choice->font.face_name;
    ShowFont();
}

// The dialog closes only when Accept succeeds; a refused margin leaves it open for correction.
int PageSetupDialog::OnOk(GwCore*, GwEvent*, GwUD ud) {
    auto* self = ud.pointer_as<PageSetupDialog>();
    if (self->Accept()) self->window_->end_modal(GwRESULT_OK);
    return 1;
}

// Writes nothing until both margins parse and lie in range. Because of short-circuiting, the left
// margin is parsed only after the top margin succeeds.
bool PageSetupDialog::Accept() {
    using namespace profile_keys;
    // A margin that is not wholly a number is refused with a beep.
    if (!platform::ParseWholeText(top_edit_->text(), &top_) || !platform::ParseWholeText(left_edit_->text(), &left_)) {
        window_->beep();
        return false;
    }
    // The message names the range 0..100; a negative margin is outside it too.
    auto outside = [](int mm) { return mm < 0 || mm > kMaxMarginMm; };
    // For example, a top margin of 150 mm shows the warning and keeps the dialog open.
    if (outside(top_) || outside(left_)) {
        ShowMessageBox(window_,
                       std::string(LoadString(ids::kMarginsOutOfRange)),
                       PlcEditorDialog::kBoxCaption,
                       BoxButtons::kOk,
                       BoxIcon::kWarning);
        return false;
    }
    // Margins are written on every accepted OK, even when they are unchanged.
    profile_.WriteInt(kPage, kTop, top_);
    profile_.WriteInt(kPage, kLeft, left_);
    // Font keys are written only after the chooser returned a font during this run.
    if (font_changed_) {
        profile_.WriteInt(kFont, kSize, size_);
        profile_.WriteInt(kFont, kWeight, weight_);
        profile_.WriteInt(kFont, kIsItalic, italic_ ? 1 : 0);
        profile_.WriteInt(kFont, kIsUnderline, underline_ ? 1 : 0);
        profile_.WriteInt(kFont, kIsStrikeOut, strike_out_ ? 1 : 0);
        profile_.WriteString(kFont, kFaceName, face_name_);
    }
    return true;
}

}  // namespace sindel
