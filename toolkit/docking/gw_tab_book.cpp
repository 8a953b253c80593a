/*
 * Keeps track of which tab-page child of a book is the active one. A page counts only while it is
 * a valid direct child of the tab-page class, and it is included while it is shown; include_page
 * sets its considered flag and tells content observers that the pages changed. Each change of the
 * active page notifies the selection property and is recorded; only a user selection fires
 * GwCB_SELECT.
 */
#include "toolkit/docking/gw_tab_book.h"

#include "toolkit/core/gw_rcmgr.h"

namespace {

const bool g_tabBookRegistered = [] {
    GwSetKindFactory(GwTABBOOK_CLASS,
                     [](GwKind, const std::string& n, GwCore* p) -> GwCore* { return new GwTabBook(n, p); });
    return true;
}();

}  // namespace

bool GwTabBook::IsPage(const GwCore* page) const {
    return GwRcMgr::is_valid_child(page) && page->parent() == this && page->is_class(GwTABPAGE_CLASS);
}

bool GwTabBook::include_page(GwCore* page, bool on) {
    if (!IsPage(page)) return false;
    page->set_considered(on);
    GwContentChange change;
    change.kind = GwContentKind::kPagesChanged;
    notify_content(change);
    // Excluding the active page moves activation to the first included page, or to none.
    if (!on && page == active_) activate_first_page();
    return true;
}

bool GwTabBook::is_page_included(const GwCore* page) const { return IsPage(page) && page->is_shown(); }

bool GwTabBook::activate_first_page() {
    active_ = nullptr;
    for (GwCore* c : children()) {
        if (is_page_included(c)) {
            active_ = c;
            notify(GwProperty::kSelection);
            record("active page", c->name());
            return true;
        }
    }
    return false;
}

GwCore* GwTabBook::active_page() const { return IsPage(active_) && active_->is_shown() ? active_ : nullptr; }

bool GwTabBook::user_select_page(GwCore* page) {
    if (!is_page_included(page) || !is_sensitive()) return false;
    active_ = page;
    notify(GwProperty::kSelection);
    record("active page", page->name());
    GwEvent ev;
    for (GwCore* c : children()) {
        if (c == page) break;
        // The value is the chosen page's index among pages only: with children page A, a button
        // and page B, choosing B gives 1.
        if (IsPage(c)) ++ev.value;
    }
    fire(GwCB_SELECT, ev);
    return true;
}
