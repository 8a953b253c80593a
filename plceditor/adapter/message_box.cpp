/*
 * Builds message boxes from toolkit resource definitions made on demand. The icon and button set
 * pick a window name, such as "SindelBoxErrorOk". If `GwRcMgr` has no definition under that name,
 * one is written from the icon's box kind and the set's button lines. The box is then loaded,
 * given its caption and text, sized to the text by character counts, run modally and destroyed.
 * Its result code is returned.
 */
#include "plceditor/adapter/message_box.h"

#include <algorithm>
#include <vector>

#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_types.h"

namespace sindel {

namespace {

// `kind` goes into the definition's `box` line, and `name` forms part of the window name.
struct IconInfo {
    BoxIcon icon;
    const char* kind;
    const char* name;
};
constexpr IconInfo kIcons[] = {
    {BoxIcon::kNone, "message", "Plain"},
    {BoxIcon::kError, "error", "Error"},
    {BoxIcon::kWarning, "warning", "Warning"},
    {BoxIcon::kQuestion, "question", "Question"},
    {BoxIcon::kInformation, "info", "Info"},
};

struct ButtonSet {
    BoxButtons buttons;
    const char* name;
    const char* definition;  // the buttons with their result codes
};
// clang-format off
constexpr ButtonSet kButtonSets[] = {
    {BoxButtons::kOk, "Ok", "    button Ok { text = \"OK\"; result = 8 }\n"},
    {BoxButtons::kYesNo, "YesNo",
     "    button Yes { text = \"&Yes\"; result = 6 }\n    button No { text = \"&No\"; result = 7 }\n"},
    {BoxButtons::kYesNoCancel, "YesNoCancel",
     "    button Yes { text = \"&Yes\"; result = 6 }\n    button No { text = \"&No\"; result = 7 }\n"
     "    button Cancel { text = \"Cancel\"; result = 2 }\n"},
};
// clang-format on

const IconInfo& Icon(BoxIcon icon) {
    // A linear search of the table; an unlisted icon falls back to the first entry, `kNone`.
    for (const IconInfo& info : kIcons)
        if (info.icon == icon) return info;
    return kIcons[0];
}

const ButtonSet& Buttons(BoxButtons buttons) {
    for (const ButtonSet& set : kButtonSets)
        if (set.buttons == buttons) return set;
    // An unlisted button set falls back to the OK-only set.
    return kButtonSets[0];
}

// The box windows are the control's own definitions; the toolkit forgets
// definitions when it is reset, so they are made again whenever missing.
void DefineBoxWindow(const std::string& name, const IconInfo& icon, const ButtonSet& buttons) {
    if (GwRcMgr::exists(name.c_str())) return;
    // For `kError` with `kOk`, this gives "dialogframe SindelBoxErrorOk {", then "box = error", an
    // empty Message label and the OK button line.
    std::string text =
        "dialogframe " + name + " {\n    box = " + icon.kind + "\n    label Message { }\n" + buttons.definition + "}\n";
    GwRcMgr::use_text(text, "Sindel message boxes");
}

}  // namespace

void LayOutMessageBox(GwCore* box, const std::string& text) {
    if (box == nullptr) return;
    constexpr int kMargin = 16;
    constexpr int kCharWidth = 7;
    constexpr int kLineHeight = 16;
    constexpr int kButtonWidth = 90;
    constexpr int kButtonHeight = 26;
    constexpr int kGap = 12;
    constexpr int kLeast = 240;
    int lines = 1;
    int longest = 0;
    int current = 0;
    // Counts lines by '\n' and skips '\r', so CRLF text measures the same as LF text.
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if (c != '\r') {
            ++current;
        }
    }
    longest = std::max(longest, current);
    // Only push buttons are placed, in the order the box lists its children.
    std::vector<GwCore*> buttons;
    for (GwCore* child : box->children())
        if (child->is_class(GwPUSHBUTTON_CLASS)) buttons.push_back(child);
    const int count = static_cast<int>(buttons.size());
    // The max with 0 keeps a box with no buttons at a row width of 0 rather than -12.
    const int row = count * kButtonWidth + std::max(count - 1, 0) * kGap;
    // For "The program has errors. Save it anyway?\r\nLine 12: unknown operand": 39*7 = 273, and
    // three buttons need 3*90 + 2*12 = 294, so the width is 294. The buttons' top is 16 + 32 + 16
    // = 64, and the box becomes 326 by 106.
    const int width = std::max({longest * kCharWidth, row, kLeast});
    if (GwCore* message = box->child("Message")) message->set_rect({kMargin, kMargin, width, lines * kLineHeight});
    const int top = kMargin + lines * kLineHeight + kMargin;
    // Centres the button row under the text.
    int x = kMargin + (width - row) / 2;
    for (GwCore* button : buttons) {
        button->set_rect({x, top, kButtonWidth, kButtonHeight});
        x += kButtonWidth + kGap;
    }
    const GwRect r = box->rect();
    // Keeps the box's position and changes only its size.
    box->set_rect({r.x, r.y, width + 2 * kMargin, top + kButtonHeight + kMargin});
}

std::string BoxWindowName(BoxButtons buttons, BoxIcon icon) {
    return std::string("SindelBox") + Icon(icon).name + Buttons(buttons).name;
}

int ShowMessageBox(GwCore* owner, const std::string& text, const std::string& caption, BoxButtons buttons,
                   BoxIcon icon) {
    const std::string name = BoxWindowName(buttons, icon);
    DefineBoxWindow(name, Icon(icon), Buttons(buttons));
    // An owner the resource manager does not accept is dropped, and the box is loaded without an
    // owner.
    if (owner != nullptr && !GwRcMgr::is_valid_child(owner)) owner = nullptr;
    GwCore* box = GwRcMgr::load(owner, name.c_str(), 1);
    // A box that fails to load reads as a cancel to callers.
    if (box == nullptr) return GwRESULT_CANCEL;
    box->set_title(caption);
    if (GwCore* message = box->child("Message")) message->set_text(text);
    // Laid out after the text is set and before the modal run.
    LayOutMessageBox(box, text);
    int result = box->go();
    box->destroy();
    return result;
}

}  // namespace sindel
