/*
 * Implements a tree widget that owns one root entry and keeps a selection pointer and a redraw
 * switch. Mutating methods check ownership through Owns, change state, notify listeners through
 * Tell, then call Changed, which redraws only while redraw_ is on. Displayed rows are rebuilt on
 * demand by a depth-first walk that descends only into shown entries, and key handling, hit
 * testing and drawing all work from that list. User-facing methods wrap selection in a
 * GwDispatchGuard, fire callbacks, and recheck liveness or popup validity afterwards.
 */
#include "toolkit/tree/gw_tree.h"

#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_widget_store.h"
#include "toolkit/draw/gw_bitmap.h"

namespace {

// Registers a factory for GwTREE_CLASS during static initialization, so widgets of this kind can
// be created by their class id.
const bool g_registered = [] {
    GwSetKindFactory(GwTREE_CLASS, [](GwKind, const std::string& n, GwCore* p) -> GwCore* { return new GwTree(n, p); });
    return true;
}();

// Every visited entry gets a row, but its children are walked only when it is shown; a closed root
// with two children yields a single row at level 0.
void CollectRows(GwTreeEntry* entry, int level, std::vector<GwTreeRow>* rows) {
    rows->push_back({entry, level});
    if (!entry->is_shown()) return;
    for (GwTreeEntry* c : entry->children()) CollectRows(c, level + 1, rows);
}

}  // namespace

GwTree::GwTree(const std::string& name, GwCore* parent) : GwCore(GwTREE_CLASS, name, parent) {}

GwTree::~GwTree() { on_destroyed(); }

// Detaches the root before deleting it, so the deleted subtree no longer counts as owned by this
// tree.
void GwTree::on_destroyed() {
    GwTreeEntry* root = root_;
    root_ = nullptr;
    selected_ = nullptr;
    if (root != nullptr) {
        root->tree_ = nullptr;
        delete root;
    }
}

// The selection is dropped if it lies anywhere inside the vanishing subtree; root_ is cleared only
// when the root itself goes.
void GwTree::forget(GwTreeEntry* entry) {
    if (selected_ != nullptr && selected_->is_descendant_of(entry)) selected_ = nullptr;
    if (entry == root_) {
        root_->tree_ = nullptr;
        root_ = nullptr;
    }
}

bool GwTree::set_entries(GwTreeEntry* root) {
    if (!is_alive()) return false;
    // A new root must be loose, with no parent and no tree; passing the current root again changes
    // nothing but still notifies and redraws.
    if (root != nullptr && root != root_ && (root->parent_ != nullptr || root->tree_ != nullptr)) return false;
    if (root != root_) {
        if (root_ != nullptr) delete root_;  // forgets itself
        root_ = root;
        if (root_ != nullptr) root_->tree_ = this;
    }
    Tell(GwContentKind::kEntriesReplaced, root_);
    Changed();
    return true;
}

bool GwTree::add_entry(GwTreeEntry* parent, GwTreeEntry* entry) {
    if (!Owns(parent) || !parent->add_child(entry)) return false;
    Tell(GwContentKind::kEntryAdded, entry);
    Changed();
    return true;
}

bool GwTree::delete_entry(GwTreeEntry* entry) {
    if (!Owns(entry)) return false;
    // Listeners are told before the delete, while the entry is still valid.
    Tell(GwContentKind::kEntryRemoved, entry);
    delete entry;
    Changed();
    return true;
}

bool GwTree::select_entry(GwTreeEntry* entry) {
    if (!is_alive() || (entry != nullptr && !Owns(entry))) return false;
    selected_ = entry;
    Tell(GwContentKind::kEntrySelected, entry);
    // A cleared selection is recorded with an empty id.
    record("select", entry != nullptr ? entry->id() : std::string());
    return true;
}

bool GwTree::user_select(GwTreeEntry* entry) {
    // Unlike select_entry, the user path also requires the tree to be sensitive and visible.
    if (!Owns(entry) || !is_sensitive() || !is_visible()) return false;
    GwDispatchGuard guard;
    select_entry(entry);
    GwEvent ev;
    ev.data = entry;
    fire(GwCB_SELECT, ev);
    return true;
}

bool GwTree::KindKey(int key) {
    const std::vector<GwTreeRow> all = rows();
    if (all.empty()) return GwCore::KindKey(key);
    size_t at = 0;
    while (at < all.size() && all[at].entry != selected_) ++at;
    // False when nothing is selected or the selection sits inside a closed entry and so has no
    // row.
    const bool highlighted = at < all.size();
    GwTreeEntry* entry = highlighted ? all[at].entry : nullptr;
    GwTreeEntry* target = nullptr;
    switch (key) {
        case GwKEY_DOWN:
            // With three rows and the highlight on the last, Down keeps target equal to entry, so
            // no select fires.
            target = !highlighted ? all.front().entry : at + 1 < all.size() ? all[at + 1].entry : entry;
            break;
        case GwKEY_UP:
            target = !highlighted ? all.front().entry : at > 0 ? all[at - 1].entry : entry;
            break;
        case GwKEY_HOME:
            target = all.front().entry;
            break;
        case GwKEY_END:
            target = all.back().entry;
            break;
        case GwKEY_RIGHT:
            // On a highlighted leaf, Right reports the key as handled without doing anything.
            if (entry == nullptr || entry->child_count() == 0) return entry != nullptr;
            if (!entry->is_shown()) return expand_entry(entry, true);
            // The next row is the first child, because the walk lists an open entry's children
            // directly after it.
            target = all[at + 1].entry;
            break;
        case GwKEY_LEFT:
            if (entry == nullptr) return false;
            if (entry->is_shown() && entry->child_count() > 0) return expand_entry(entry, false);
            // Left on a closed or childless entry moves to its parent; at the root the highlight
            // stays.
            target = entry->parent() != nullptr ? entry->parent() : entry;
            break;
        case GwKEY_RETURN:
        case ' ':
            if (entry == nullptr) return GwCore::KindKey(key);
            target = entry;
            break;
        default:
            return GwCore::KindKey(key);
    }
    // Staying on the highlighted entry at an end selects nothing anew.
    if (target == entry && key != GwKEY_RETURN && key != ' ') return true;
    // Return and Space reach here even when staying on the same entry, so the select callback
    // fires again.
    return user_select(target);
}

bool GwTree::expand_entry(GwTreeEntry* entry, bool open) {
    if (!Owns(entry)) return false;
    entry->set_shown(open);
    Tell(GwContentKind::kEntryExpanded, entry);
    Changed();
    return true;
}

bool GwTree::user_context_menu(GwTreeEntry* entry) {
    if (!Owns(entry) || !is_sensitive() || !is_visible()) return false;
    GwCore* popup = entry->popup();
    if (!GwRcMgr::is_valid_child(popup)) return false;
    GwDispatchGuard guard;
    user_select(entry);
    // The popup is checked again because the select callback may have removed it.
    if (!GwRcMgr::is_valid_child(popup)) return false;
    popup->open_menu();
    return true;
}

bool GwTree::user_click(GwTreeEntry* entry, int state) {
    if (!Owns(entry) || !is_sensitive() || !is_visible()) return false;
    GwDispatchGuard guard;
    user_select(entry);
    // The select callback may destroy the tree; the click still counts as handled.
    if (!is_alive()) return true;
    GwEvent mouse;
    mouse.data = entry;
    mouse.button = 1;
    mouse.state = state;
    mouse.click_count = (state & GwMOUSE_DOUBLE) != 0 ? 2 : 1;
    GwRect row;
    // Coordinates are the row's top-left corner when the entry is displayed, otherwise they keep
    // the event's defaults.
    if (entry_rect(entry, &row)) {
        mouse.x = row.x;
        mouse.y = row.y;
    }
    fire(GwCB_MOUSE, mouse);
    // Activate fires only for double clicks and only if the mouse callback left the tree alive.
    if (mouse.click_count == 2 && is_alive()) {
        GwEvent activate = mouse;
        fire(GwCB_ACTIVATE, activate);
    }
    return true;
}

void GwTree::Tell(GwContentKind kind, const GwTreeEntry* entry) {
    GwContentChange change;
    change.kind = kind;
    change.entry = entry;
    notify_content(change);
}

std::vector<GwTreeRow> GwTree::rows() const {
    std::vector<GwTreeRow> out;
    if (root_ != nullptr && is_alive()) CollectRows(root_, 0, &out);
    return out;
}

GwTreeEntry* GwTree::locate_entry(int x, int y) const {
    // Only the x range and negative y are rejected; y=40 gives index 2, and an index past the last
    // row yields null.
    if (x < 0 || y < 0 || x >= width()) return nullptr;
    std::vector<GwTreeRow> all = rows();
    size_t index = static_cast<size_t>(y / kGwTreeRowHeight);
    return index < all.size() ? all[index].entry : nullptr;
}

bool GwTree::entry_rect(const GwTreeEntry* entry, GwRect* rect) const {
    std::vector<GwTreeRow> all = rows();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].entry != entry) continue;
        // An entry at level 2 starts at x=32 and spans the remaining width().
        int x = all[i].level * kGwTreeIndent;
        if (rect != nullptr) *rect = {x, static_cast<int>(i) * kGwTreeRowHeight, width() - x, kGwTreeRowHeight};
        return true;
    }
    return false;
}

void GwTree::set_redraw(bool on) {
    redraw_ = on;
    // Switching redraw back on draws at once, catching up on changes made while it was off.
    if (on) redraw();
}

void GwTree::Changed() {
    if (redraw_) redraw();
}

void GwTree::redraw() {
    if (!is_alive() || !is_visible()) return;
    record("redraw", std::to_string(row_texts().size()));
}

std::vector<std::string> GwTree::row_texts() const {
    std::vector<std::string> out;
    for (const GwTreeRow& row : rows()) {
        // A level-2 entry starts with four blanks.
        std::string line(static_cast<size_t>(row.level) * 2, ' ');
        line += row.entry->text();
        if (GwBitmap* icon = row.entry->bitmap()) line += " [" + icon->name() + "]";
        out.push_back(line);
    }
    return out;
}
