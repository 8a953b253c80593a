/*
 * Shows a modal font dialog seeded from a `LogFont`. It has fields for face, size in points and
 * weight, plus three style check boxes. The seed's pixel height is turned into tenths of a point
 * for display, and on OK the entered size is turned back into a negative pixel height.
 * `std::nullopt` is returned on cancel or when the size or weight does not parse. The window is
 * destroyed in every case.
 */
#include "plceditor/adapter/font_dialog.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/format.h"
#include "platform/base/number_text.h"
#include "toolkit/base/gw_number.h"
#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_types.h"

namespace sindel {

namespace {

// Sizes are kept in tenths of a point, at 72 points per inch.
constexpr int kTenthsPerPoint = 10;
constexpr int kPointsPerInch = 72;

GwEdit* AddEdit(GwCore* parent, const char* name, const std::string& text, int format) {
    auto* edit = new GwEdit(name, parent, GwFORMATEDIT_CLASS);
    edit->set_format_type(format);
    edit->set_text(text);
    return edit;
}

GwToggle* AddCheck(GwCore* parent, const char* name, bool on) {
    auto* check = new GwToggle(name, parent, GwCHECK_CLASS);
    check->set_checked(on);
    return check;
}

void AddButton(GwCore* parent, const char* name, const char* text, int result) {
    auto* button = new GwPushButton(name, parent);
    button->set_text(text);
    button->set_result_code(result);
}

}  // namespace

std::optional<FontChoice> ChooseFont(GwCore* owner, const LogFont& seed) {
    auto* window = new GwDialogFrame("FontDialog", owner, true, "Font");
    // In floating point: a height from a hand-edited profile times the
    // scale would overflow an int.
    const double seed_tenths =
        std::round(std::abs(double(seed.height)) * kPointsPerInch * kTenthsPerPoint / kFontDialogScreenDpi);
    GwEdit* face = AddEdit(window, "FaceName", seed.face_name, GwFORMAT_TEXT);
    // The seed's sign is dropped and the size is shown in points with one decimal. At 96 dots per
    // inch, a height of -16 gives 16*720/96 = 120 tenths, shown as "12.0".
    GwEdit* size = AddEdit(window, "Size", platform::Format("%.1f", seed_tenths / kTenthsPerPoint), GwFORMAT_DECIMAL);
    size->set_precision(1);
    GwEdit* weight = AddEdit(window, "Weight", std::to_string(seed.weight), GwFORMAT_INTEGER);
    GwToggle* italic = AddCheck(window, "Italic", seed.italic);
    GwToggle* underline = AddCheck(window, "Underline", seed.underline);
    GwToggle* strike_out = AddCheck(window, "StrikeOut", seed.strike_out);
    AddButton(window, "OK", "OK", GwRESULT_OK);
    AddButton(window, "Cancel", "Cancel", GwRESULT_CANCEL);

    // Stays empty unless OK was pressed on a live window and both numbers parsed.
    std::optional<FontChoice> choice;
    double points = 0.0;
    int weightValue = 0;
    // A size or weight that is not wholly a number chooses nothing.
    if (window->go() == GwRESULT_OK && window->is_alive() && platform::ParseDecimalText(size->text(), &points) &&
        platform::ParseWholeText(weight->text(), &weightValue)) {
        FontChoice chosen;
        // Points are rounded to tenths, then turned back into pixels and negated. "12.0" gives 120
        // tenths, and at 96 dots per inch that gives a height of -round(120*96/720) = -16.
        chosen.point_size_tenths = static_cast<int>(std::lround(points * kTenthsPerPoint));
        chosen.font.face_name = face->text();
        chosen.font.height = -static_cast<int>(
            std::lround(chosen.point_size_tenths * double(kFontDialogScreenDpi) / (kPointsPerInch * kTenthsPerPoint)));
        chosen.font.weight = weightValue;
        chosen.font.italic = italic->is_checked();
        chosen.font.underline = underline->is_checked();
        chosen.font.strike_out = strike_out->is_checked();
        choice = chosen;
    }
    // Runs after the fields are read, on OK and cancel alike.
    window->destroy();
    return choice;
}

}  // namespace sindel
