/*
 * Implements the row model that lists and combos share. Rows enter and leave only through
 * InsertRow and RemoveRow, which keep the focused row on the same row and report each change
 * through Changed. Program calls such as select, deselect_all and set_first_visible change state
 * and notify properties without firing callbacks. The user_ methods first check that the widget is
 * alive, sensitive and visible, then update selection and focus, then fire callbacks. They return
 * false when the widget cannot take the input, and true once they have acted, even if a callback
 * destroyed the widget meanwhile.
 */
#include "toolkit/core/gw_item_list.h"

#include <algorithm>

#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_widget_store.h"

// Resets focus to -1 and the insertion counter to 0, so rows added afterwards are numbered from 0
// again.
void GwItemList::clear() {
    rows_.clear();
    focused_ = -1;
    first_visible_ = 0;
    next_insertion_ = 0;
    Changed(GwContentKind::kCleared);
}

void GwItemList::Changed(GwContentKind kind, int index, int column) {
    GwContentChange change;
    change.kind = kind;
    change.index = index;
    change.column = column;
    // A single-row change counts 1 and a whole-list change (index -1) counts 0; for example, an
    // insert at 3 reports index 3 with count 1.
    change.count = index >= 0 ? 1 : 0;
    notify_content(change);
}

bool GwItemList::contains(const std::string& row_text) const {
    for (const auto& r : rows_) {
        std::string joined;
        // The cells are joined with '|' and compared whole, so a row with cells "a" and "b"
        // matches "a|b" only, and "a" alone does not match it.
        for (size_t i = 0; i < r.cells.size(); ++i) joined += (i ? "|" : "") + r.cells[i];
        if (joined == row_text) return true;
    }
    return false;
}

int GwItemList::SortedPosition(const std::vector<std::string>&) const { return count(); }

int GwItemList::InsertRow(int index, std::vector<std::string> cells) {
    // An out-of-range index, including -1, appends the row at the end.
    if (index < 0 || index > count()) index = count();
    rows_.insert(rows_.begin() + index, Row{std::move(cells), next_insertion_++, false});
    // A focus at or after the insertion point moves down with its row; for example, focus 2 with
    // an insert at 2 becomes focus 3.
    if (focused_ >= index) ++focused_;
    Changed(GwContentKind::kRowsAdded, index);
    return index;
}

void GwItemList::RemoveRow(int index) {
    if (!Valid(index)) return;
    rows_.erase(rows_.begin() + index);
    // Removing the focused row leaves no focus, and a focus below the removed row moves up by one.
    if (focused_ == index) {
        focused_ = -1;
    } else if (focused_ > index) {
        --focused_;
    }
    // The first visible row is clamped to the new last row, or to 0 when the list is now empty.
    if (first_visible_ >= count()) first_visible_ = count() > 0 ? count() - 1 : 0;
    Changed(GwContentKind::kRowsRemoved, index);
}

void GwItemList::select(int index, bool on) {
    if (!Valid(index)) return;
    // Turning a row on in single selection clears the others first; turning a row off touches only
    // that row.
    if (on && !multiple_)
        for (auto& r : rows_) r.selected = false;
    rows_[index].selected = on;
    notify(GwProperty::kSelection);
}

void GwItemList::deselect_all() {
    for (auto& r : rows_) r.selected = false;
    notify(GwProperty::kSelection);
}

bool GwItemList::is_selected(int index) const { return Valid(index) && rows_[index].selected; }

int GwItemList::first_selected() const {
    for (int i = 0; i < count(); ++i)
        if (rows_[i].selected) return i;
    return -1;
}

std::vector<int> GwItemList::selected_rows() const {
    std::vector<int> out;
    for (int i = 0; i < count(); ++i)
        if (rows_[i].selected) out.push_back(i);
    return out;
}

void GwItemList::set_multiple_selection(bool on) {
    multiple_ = on;
    if (!on) {
        int first = first_selected();
        deselect_all();
        // Leaving multiple selection keeps only the lowest selected row.
        if (first >= 0) rows_[first].selected = true;
    }
}

void GwItemList::set_focused_row(int index) {
    // An invalid index is ignored, and no property is notified.
    if (Valid(index)) focused_ = index;
}

void GwItemList::set_first_visible(int index) {
    if (!Valid(index)) return;
    first_visible_ = index;
    notify(GwProperty::kFirstVisible);
}

void GwItemList::scroll_to(int index) {
    if (!Valid(index)) return;
    if (index < first_visible_) {
        set_first_visible(index);
    } else if (index >= first_visible_ + visible_count_) {
        // The window moves only when the row lies outside it; for example, with first visible 0
        // and visible count 10, row 15 makes 6 the first visible row, so row 15 is the last one
        // shown.
        set_first_visible(index - visible_count_ + 1);
    }
}

bool GwItemList::user_select(int index) { return user_select(index, SelectWay::kToggle); }

bool GwItemList::user_select(int index, SelectWay way) {
    if (!is_alive() || !Valid(index) || !is_sensitive() || !is_visible()) return false;
    // Single selection, kOnly, or kRange without a valid focused row selects the row alone and
    // moves the focus to it.
    if (!multiple_ || way == SelectWay::kOnly || (way == SelectWay::kRange && !Valid(focused_))) {
        for (auto& r : rows_) r.selected = false;
        rows_[index].selected = true;
        notify(GwProperty::kSelection);
        focused_ = index;
    } else if (way == SelectWay::kRange) {
        // The range stays anchored at the row where it began.
        const int from = std::min(focused_, index);
        const int to = std::max(focused_, index);
        // Rows from the anchor to the clicked row, inclusive, are selected and all others cleared;
        // for example, focus 2 and a click on 5 selects rows 2 to 5.
        for (int i = 0; i < count(); ++i) rows_[i].selected = i >= from && i <= to;
        notify(GwProperty::kSelection);
    } else {
        // In multiple selection, select leaves the other rows as they are.
        select(index, !rows_[index].selected);
        focused_ = index;
    }
    AfterUserSelect(index);
    GwEvent ev;
    ev.row = index;
    fire(GwCB_SELECT, ev);
    return true;
}

bool GwItemList::user_activate(int index) {
    if (!is_alive() || !Valid(index) || !is_sensitive() || !is_visible()) return false;
    GwDispatchGuard guard;
    select(index, true);
    focused_ = index;
    GwEvent mouse;
    mouse.row = index;
    mouse.button = 1;
    mouse.click_count = 2;
    mouse.state = GwMOUSE_BUTTON1 | GwMOUSE_DOUBLE;
    fire(GwCB_MOUSE, mouse);
    // When the mouse callback destroyed the list, the activate callback is skipped, but the click
    // still counts as taken.
    if (!is_alive()) return true;
    GwEvent ev = mouse;
    fire(GwCB_ACTIVATE, ev);
    return true;
}

bool GwItemList::user_context_click(int index, int x, int y) {
    if (!is_alive() || !is_sensitive() || !is_visible()) return false;
    // Only -1 is accepted for a click below the rows; any other invalid index refuses the click.
    if (index != -1 && !Valid(index)) return false;
    GwDispatchGuard guard;
    if (index >= 0 && !rows_[index].selected) {
        user_select(index, SelectWay::kOnly);
        // user_select fires the select callback, which may destroy the list.
        if (!is_alive()) return true;
    } else if (index >= 0) {
        focused_ = index;
    }
    GwEvent mouse;
    mouse.row = index;
    mouse.button = 2;
    mouse.click_count = 1;
    mouse.x = x;
    mouse.y = y;
    fire(GwCB_MOUSE, mouse);
    return true;
}

bool GwItemList::KindKey(int key) {
    // Keys other than Return go to GwCore; Return with no selected row is refused.
    if (key != GwKEY_RETURN) return GwCore::KindKey(key);
    int row = first_selected();
    if (row < 0) return false;
    GwEvent ev;
    ev.row = row;
    ev.key = key;
    fire(GwCB_ACTIVATE, ev);
    return true;
}

void GwItemList::apply_definition(const GwDefinition& def, int language) {
    GwCore::apply_definition(def, language);
    // With no "multiple" flag the list is single selection; "visible_rows" keeps the current count
    // when absent and is clamped to at least 1.
    multiple_ = def.flag("multiple", language, false);
    set_visible_count(def.number("visible_rows", language, visible_count_));
}

void GwItemList::copy_state_to(GwCore* copy) const {
    GwCore::copy_state_to(copy);
    // Copies only into another item list. The insertion counter travels along, so rows added to
    // the copy keep numbering after the copied ones.
    if (auto* l = dynamic_cast<GwItemList*>(copy)) {
        l->rows_ = rows_;
        l->next_insertion_ = next_insertion_;
        l->multiple_ = multiple_;
        l->focused_ = focused_;
        l->first_visible_ = first_visible_;
        l->visible_count_ = visible_count_;
    }
}
