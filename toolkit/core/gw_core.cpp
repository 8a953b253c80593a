/*
 * Implements the widget base every kind derives from: a tree of parents and children kept in the
 * shared GwWidgetStore, with the live set, the focus and the frame stacking order. Setters change
 * a field, then tell observers through notify and the recorder through record. Callbacks are bound
 * per event name and run through call_binding, which marks the running callback and holds a
 * dispatch guard. Any callback may destroy widgets, so methods recheck alive_ after each one.
 * Destruction fires destroy callbacks over the subtree first; mark_dead then clears registrations
 * before the store buries the widget.
 */
#include "toolkit/core/gw_core.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_interaction.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_recorder.h"
#include "toolkit/core/gw_screen.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/core/gw_widget_store.h"

namespace {

// The button a dialog that names no default button answers Return with.
constexpr char kDialogOkButton[] = "OK";

// The "rect" attribute of a definition, or `if_missing`.
GwRect DefinitionRect(const GwDefinition& def, int language, const GwRect& if_missing) {
    // Needs exactly four values: x, y, width, height. A value that is no number gives 0 for a
    // position and 10 for a size, so "rect = 5, 5, wide, 40" gives {5, 5, 10, 40}.
    const GwAttribute* a = def.find("rect", language);
    if (a == nullptr || a->values.size() != 4) return if_missing;
    return {static_cast<int>(GwDefinitionNumber(a->values[0], 0)),
            static_cast<int>(GwDefinitionNumber(a->values[1], 0)),
            static_cast<int>(GwDefinitionNumber(a->values[2], 10)),
            static_cast<int>(GwDefinitionNumber(a->values[3], 10))};
}

// Counts up from 1 on each construction across all widgets, so each widget gets a distinct number.
uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

GwCore::GwCore(GwKind kind, const std::string& name, GwCore* parent)
    : kind_(kind), serial_(NextSerial()), name_(name), definition_name_(name) {
    // A dead parent is treated as none, so the widget is adopted at the top level rather than
    // under a dying tree.
    if (parent != nullptr && !parent->alive_) parent = nullptr;
    GwWidgetStore::Get().Adopt(this, parent);
    GwNotifyCreated(this);
}

// Each child is handed to GwCoreDeleter as the parent goes, so a tree is torn down from its root.
GwCore::~GwCore() {
    for (GwCore* c : children_) GwCoreDeleter()(c);
}

void GwCore::record(const std::string& what, const std::string& value) const {
    if (GwHasObservers()) GwRecorder::Record(what, identifier(), value);
}

void GwCore::notify(GwProperty property) {
    // A dead widget sends no more property notices, so setters need not check alive_ for this
    // themselves.
    if (alive_) GwNotifyProperty(this, property);
}

void GwCore::notify_content(const GwContentChange& change) {
    if (alive_) GwNotifyContent(this, change);
}

// Builds a dotted path from the top: button OK in Panel in window Main gives "Main.Panel.OK".
std::string GwCore::identifier() const {
    std::string id = name_;
    for (const GwCore* p = parent_; p != nullptr; p = p->parent_) id = p->name_ + "." + id;
    return id;
}

// Reads from the definition node the widget was built from, in the widget's language. A widget
// built in code, or a dead one, has no attributes.
const std::vector<std::string>* GwCore::attribute(const std::string& attr_name) const {
    if (definition_node_ == nullptr || !alive_) return nullptr;
    const GwAttribute* a = definition_node_->find(attr_name, language_);
    return a != nullptr ? &a->values : nullptr;
}

std::string GwCore::attribute_text(const std::string& attr_name) const {
    const auto* values = attribute(attr_name);
    return values != nullptr && !values->empty() ? values->front() : std::string();
}

// --- navigation -------------------------------------------------------------

GwCore* GwCore::frame() const {
    // Walks up to the nearest frame, or to the root when no ancestor is a frame; a frame is its
    // own frame.
    const GwCore* w = this;
    while (!w->is_frame() && w->parent_ != nullptr) w = w->parent_;
    return const_cast<GwCore*>(w);
}

GwCore* GwCore::owner() const {
    GwCore* f = frame();
    // The owner is the frame that holds this widget's frame, so a top-level frame has none.
    return f->parent_ != nullptr ? f->parent_->frame() : nullptr;
}

// Searches depth-first in child order. A disconnected child hides its whole branch. A child whose
// id was cleared is skipped by name, but its descendants are still searched.
GwCore* GwCore::find_descendant(const std::string& wanted) const {
    for (GwCore* c : children_) {
        if (c->disconnected_) continue;
        if (!c->id_cleared_ && c->name_ == wanted) return c;
        if (GwCore* found = c->find_descendant(wanted)) return found;
    }
    return nullptr;
}

GwCore* GwCore::child(const std::string& wanted) const { return alive_ ? find_descendant(wanted) : nullptr; }

GwCore* GwCore::frame_child(const std::string& wanted) const { return frame()->child(wanted); }

GwCore* GwCore::child(int index) const {
    // Unlike the lookup by name, it skips no disconnected or dead child.
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

int GwCore::walk_through_children(int (*fn)(GwCore*, GwUD), GwUD ud) {
    // Returns 1 when the walk ran to the end or never started, and 0 as soon as fn returns 0.
    if (!alive_ || fn == nullptr) return 1;
    GwDispatchGuard guard;
    // A snapshot: callbacks may add or destroy widgets during the walk.
    for (GwCore* w : subtree(false)) {
        if (!w->alive_) continue;
        if (fn(w, ud) == 0) return 0;
    }
    return 1;
}

// Pre-order in stored child order. Children are pushed reversed so the first child pops first: A
// with children B (holding D) and C gives A, B, D, C.
std::vector<GwCore*> GwCore::subtree(bool with_self) {
    std::vector<GwCore*> all;
    std::vector<GwCore*> stack;
    if (with_self) {
        stack.push_back(this);
    } else {
        stack.assign(children_.rbegin(), children_.rend());
    }
    while (!stack.empty()) {
        GwCore* w = stack.back();
        stack.pop_back();
        all.push_back(w);
        stack.insert(stack.end(), w->children_.rbegin(), w->children_.rend());
    }
    return all;
}

bool GwCore::is_descendant_of(const GwCore* ancestor) const {
    for (const GwCore* w = this; w != nullptr; w = w->parent_)
        if (w == ancestor) return true;
    return false;
}

// --- texts --------------------------------------------------------------------

void GwCore::set_text(const std::string& text) { store_text(text, text); }

// text is stored and notified, while shown is what gets recorded; set_text passes the same string
// for both.
void GwCore::store_text(const std::string& text, const std::string& shown) {
    if (!alive_) return;
    text_ = text;
    notify(GwProperty::kText);
    record("text", shown);
}

void GwCore::set_title(const std::string& title) {
    title_ = title;
    notify(GwProperty::kTitle);
    record("title", title);
}

void GwCore::set_help_text(const std::string& text) {
    help_text_ = text;
    notify(GwProperty::kHelpText);
}

void GwCore::show_help_text() {
    if (alive_) record("help text", help_text_);
}

// --- visibility ---------------------------------------------------------------

bool GwCore::is_visible() const {
    if (!alive_) return false;
    // A popup stands on the screen on its own, as a window does: while it is
    // open (opened by the user, or shown by the program) its items are
    // visible whatever its owner window shows. Choosing one of them, or the
    // user closing it, hides it again.
    for (const GwCore* w = this; w != nullptr; w = w->parent_) {
        // A hidden widget anywhere up to and including the frame or popup hides this one.
        if (!w->shown_) return false;
        if (w->is_frame() || w->is_class(GwPOPUP_CLASS)) return true;
    }
    return true;
}

// Gathers this widget and, recursively, every shown, live child. With newly_only it leaves out
// widgets already created but still descends through them.
void GwCore::collect_realised(std::vector<GwCore*>* out, bool newly_only) {
    if (!newly_only || !created_) out->push_back(this);
    for (GwCore* c : children_)
        if (c->shown_ && c->alive_) c->collect_realised(out, newly_only);
}

// Runs three passes in order: create for widgets never created, show for every visible one, then
// OnFirstShown for the new ones. Each pass takes its list first and skips widgets that died or
// were created meanwhile. When this widget itself dies, the rest is dropped.
void GwCore::fire_create_and_show() {
    GwDispatchGuard guard;
    std::vector<GwCore*> fresh;
    collect_realised(&fresh, true);
    for (GwCore* w : fresh) {
        if (!w->alive_ || w->created_) continue;
        w->created_ = true;
        w->OnCreate();
        if (!w->alive_) continue;
        GwEvent ev;
        w->fire(GwCB_CREATE, ev);
        if (!alive_) return;
    }
    std::vector<GwCore*> shown;
    collect_realised(&shown, false);
    for (GwCore* w : shown) {
        // in_visibility_callback_ skips a widget whose own show or hide callback led here.
        if (!w->alive_ || !w->is_visible() || w->in_visibility_callback_) continue;
        GwEvent ev;
        w->fire_visibility(GwCB_SHOW, ev);
        if (!alive_) return;
    }
    for (GwCore* w : fresh) {
        if (w->alive_ && w->is_visible()) w->OnFirstShown();
        if (!alive_) return;
    }
}

// A show or hide callback that shows or hides its own widget (a button that
// shows itself when its parameter exists) changes the widget's flag only: its
// callbacks do not run again inside themselves, which would recurse without end.
void GwCore::fire_visibility(GwCallbackType type, GwEvent& ev) {
    GwRef<> self(this);
    in_visibility_callback_ = true;
    fire(type, ev);
    // The flag is left alone when the callback destroyed the widget, which must not be touched
    // then.
    if (self) in_visibility_callback_ = false;
}

void GwCore::show() {
    if (!alive_) return;
    // A frame comes up large enough for what it holds, also one built in
    // code without a size, and again for what its create callbacks added.
    fit_to_content();
    if (!alive_) return;
    shown_ = true;
    notify(GwProperty::kShown);
    record("show", "");
    // Only frames take part in the stacking order.
    if (is_frame()) raise();
    // A widget under a hidden ancestor only gets its flag set; its callbacks wait until a show
    // makes it visible.
    if (is_visible()) fire_create_and_show();
    fit_to_content();
}

void GwCore::hide() {
    if (!alive_) return;
    GwDispatchGuard guard;
    // Taken while still shown, because once shown_ is cleared nothing in the subtree counts as
    // visible. The hide callbacks thus reach the widgets that were visible before.
    bool was_visible = is_visible();
    std::vector<GwCore*> hidden;
    if (was_visible) collect_realised(&hidden, false);
    shown_ = false;
    notify(GwProperty::kShown);
    record("hide", "");
    // Focus inside the hidden subtree is dropped without any focus callbacks.
    if (GwWidgetStore::Get().focus != nullptr && GwWidgetStore::Get().focus->is_descendant_of(this))
        GwWidgetStore::Get().focus = nullptr;
    for (GwCore* w : hidden) {
        if (!w->alive_ || w->in_visibility_callback_) continue;
        GwEvent ev;
        w->fire_visibility(GwCB_HIDE, ev);
    }
    // Hiding a window in a modal run ends the run, keeping whatever result it already has.
    if (alive_ && modal_running_) modal_ended_ = true;
}

void GwCore::set_enabled(bool on) {
    if (!alive_) return;
    enabled_ = on;
    notify(GwProperty::kEnabled);
    record("enable", on ? "1" : "0");
}

void GwCore::set_unavailable(bool on) {
    // No notice or record when the value is unchanged, unlike set_enabled.
    if (!alive_ || unavailable_ == on) return;
    unavailable_ = on;
    notify(GwProperty::kEnabled);
    record("unavailable", on ? "1" : "0");
}

bool GwCore::is_sensitive() const {
    if (!alive_) return false;
    // Up to its own window: a box in front of a window that an activity
    // window disabled takes its buttons and keys.
    for (const GwCore* w = this; w != nullptr; w = w->parent_) {
        // A disabled or unavailable widget on the way up to the frame makes this one insensitive;
        // ancestors above the frame do not count.
        if (!w->enabled_ || w->unavailable_) return false;
        if (w->is_frame()) return true;
    }
    return true;
}

int GwCore::state() const {
    int bits = 0;
    if (alive_ && enabled_) bits |= GwSTATE_BIT_ENABLED;
    // The visible bit also needs the create pass to have run, so a shown widget that never got its
    // create callback reports no visible bit.
    if (is_visible() && created_) bits |= GwSTATE_BIT_VISIBLE;
    return bits;
}

// The store is updated and both widgets notified before any callback runs, so a focus callback
// already sees the new focus. The old widget gets a focus event with value 0 and OnFocusLost, then
// this one gets value 1. IsLive guards the old one, which may have died meanwhile.
void GwCore::set_focus() {
    if (!alive_) return;
    auto& store = GwWidgetStore::Get();
    GwCore* old = store.focus;
    if (old == this) return;
    store.focus = this;
    if (old != nullptr && store.IsLive(old)) old->notify(GwProperty::kFocus);
    notify(GwProperty::kFocus);
    record("focus", "");
    raise();
    GwDispatchGuard guard;
    if (old != nullptr && store.IsLive(old)) {
        GwEvent lost;
        lost.value = 0;
        old->fire(GwCB_FOCUS, lost);
        if (store.IsLive(old)) old->OnFocusLost();
    }
    if (alive_) {
        GwEvent gained;
        gained.value = 1;
        fire(GwCB_FOCUS, gained);
    }
}

bool GwCore::has_focus() const { return alive_ && GwWidgetStore::Get().focus == this; }

GwCore* GwCore::focus_widget() { return GwWidgetStore::Get().focus; }

void GwCore::beep() { record("beep", ""); }

// --- geometry -------------------------------------------------------------------

void GwCore::set_rect(const GwRect& r) {
    if (!alive_) return;
    // The size before the change, so anchored children move only when width or height changed, not
    // on a move alone.
    const GwDimension before = dimension();
    rect_ = r;
    rect_given_ = true;
    // normal_rect_ follows the rectangle only in the normal state, so a maximized frame's
    // screen-sized rectangle does not replace the one restore returns to.
    if (frame_state_ == GwSTATE_NORMAL) normal_rect_ = r;
    keep_client_area_size();
    if (before != dimension()) follow_anchors(before);
    notify(GwProperty::kRect);
    GwDispatchGuard guard;
    GwEvent ev;
    // The resize callback runs on every call, even when the rectangle is unchanged.
    fire(GwCB_RESIZE, ev);
    if (alive_) OnResized();
}

GwRect GwCore::definition_rect() const {
    if (definition_node_ == nullptr) return rect_;
    return DefinitionRect(*definition_node_, language_, {0, 0, 10, 10});
}

// The first control is the client area only when both it and the frame give a rect and its rect is
// exactly the frame's size at 0,0. A frame at 100,50 sized 400 by 300 needs a first control with
// rect 0, 0, 400, 300.
GwCore* GwCore::client_area() const {
    if (!alive_ || !is_frame() || definition_node_ == nullptr) return nullptr;
    GwCore* first = first_control();
    if (first == nullptr || !first->alive_ || first->definition_node_ == nullptr) return nullptr;
    // Both rectangles given: a first control that merely keeps the starting
    // size of a frame that has none is no client area.
    if (definition_node_->find("rect", language_) == nullptr ||
        first->definition_node_->find("rect", first->language_) == nullptr)
        return nullptr;
    const GwRect own = definition_rect();
    return first->definition_rect() == GwRect{0, 0, own.width, own.height} ? first : nullptr;
}

namespace {

// How far a widget may shrink across (or down) from its definition's size
// with every child still whole inside it and no child that moves with the
// far edge pushed over a neighbour that stays; at most half its size.
// `fills` marks the child that keeps its parent's size (a frame's client
// area, a book's pages), which shrinks as a child anchored to both edges.
int Give(const GwCore* widget, bool across) {
    const GwRect own = widget->definition_rect();
    const int size = across ? own.width : own.height;
    // Starts at half the size and only goes down; each child can lower it, never raise it.
    int give = size / 2;
    const int nearEdge = across ? GwANCHOR_LEFT : GwANCHOR_TOP;
    const int farEdge = across ? GwANCHOR_RIGHT : GwANCHOR_BOTTOM;
    const GwCore* area = widget->client_area();
    const bool book = widget->is_class(GwTABBOOK_CLASS);
    const std::vector<GwCore*>& children = widget->children();
    for (const GwCore* c : children) {
        if (c->is_frame() || c->is_class(GwMENUBAR_CLASS) || c->is_class(GwPOPUP_CLASS)) continue;
        const GwRect r = c->definition_rect();
        const int pos = across ? r.x : r.y;
        const int extent = across ? r.width : r.height;
        // The client area and every child of a tab book are treated as anchored to all edges.
        const int a = c == area || book ? GwANCHOR_ALL : c->anchors();
        if ((a & farEdge) != 0 && (a & nearEdge) != 0) {
            // A child stretched between both edges lets the parent shrink as far as the child can:
            // half its extent when it has no children, else what its own children allow.
            give = std::min(give, c->children().empty() ? extent / 2 : Give(c, across));
        } else if ((a & farEdge) != 0) {
            // It moves towards the near edge: up to a neighbour that stays
            // beside it, or to the edge itself.
            int room = pos;
            for (const GwCore* s : children) {
                if (s == c || s->is_frame() || (s->anchors() & farEdge) != 0) continue;
                const GwRect o = s->definition_rect();
                const bool beside = across ? (o.y < r.y + r.height && r.y < o.y + o.height)
                                           : (o.x < r.x + r.width && r.x < o.x + o.width);
                const int end = across ? o.x + o.width : o.y + o.height;
                // Room is the gap to the nearest sibling that does not move, overlaps the child on
                // the other axis and ends before it. A child at x 150 beside a fixed sibling
                // ending at 120 leaves 30.
                if (beside && end <= pos) room = std::min(room, pos - end);
            }
            give = std::min(give, room);
        } else {
            // A container that stays shows nothing beyond its children
            // (none at all when it has none and no text).
            int used = extent;
            if (c->kind() == GwCONTAINER_CLASS && c->text().empty()) {
                used = 0;
                for (const GwCore* inner : c->children()) {
                    const GwRect o = inner->definition_rect();
                    used = std::max(used, across ? o.x + o.width : o.y + o.height);
                }
                used = std::min(used, extent);
            }
            // A fixed child limits the shrink to the space beyond its used end. In a widget 200
            // wide, a child at x 20 using 150 allows 30.
            if (used > 0) give = std::min(give, size - (pos + used));
        }
    }
    // A child already past the edge makes give negative; it is clamped to 0.
    return std::max(give, 0);
}

}  // namespace

namespace {

bool AnchoredFar(const GwCore* widget) {
    // True when a non-frame descendant moves or stretches with the right or bottom edge; frames
    // nested inside are not searched.
    for (const GwCore* c : widget->children()) {
        if (c->is_frame()) continue;
        if ((c->anchors() & (GwANCHOR_RIGHT | GwANCHOR_BOTTOM)) != 0 || AnchoredFar(c)) return true;
    }
    return false;
}

}  // namespace

// Application and docking frames always follow. So does a frame whose client area is some other
// kind than container or radio group. Otherwise a frame follows only when something inside is
// anchored to a far edge.
bool GwCore::follows_resize() const {
    if (is_class(GwAPPLFRAME_CLASS) || is_class(GwDOCKINGFRAME_CLASS)) return true;
    if (const GwCore* area = client_area();
        area != nullptr && !area->is_class(GwCONTAINER_CLASS) && !area->is_class(GwRADIOGROUP_CLASS))
        return true;
    return AnchoredFar(this);
}

GwDimension GwCore::least_usable_size() const {
    const GwRect own = definition_rect();
    // A docking frame, or a widget with no definition, may halve its definition rectangle.
    // Otherwise each axis loses what Give allows: 200 wide with a give of 30 leaves 170.
    if (is_class(GwDOCKINGFRAME_CLASS) || definition_node_ == nullptr) return {own.width / 2, own.height / 2};
    return {own.width - Give(this, true), own.height - Give(this, false)};
}

// Keeps a frame and its client area the same size from either side: a resized frame resizes its
// area, and a resized area resizes its frame. Nothing happens when the sizes already match.
void GwCore::keep_client_area_size() {
    const GwDimension size = dimension();
    if (GwCore* area = client_area()) {
        if (area->dimension() != size) area->set_dimension(size);
    } else if (parent_ != nullptr && parent_->client_area() == this && parent_->dimension() != size) {
        parent_->set_dimension(size);
    }
}

// Children anchored to both edges of an axis stretch by the change; those anchored only to the far
// edge move by it. Growing by 50 across moves a right-anchored child from x 300 to 350 and widens
// a left-and-right one by 50.
void GwCore::follow_anchors(const GwDimension& before) {
    const int dw = rect_.width - before.width;
    const int dh = rect_.height - before.height;
    GwCore* area = client_area();
    // A copy: a child's resize callback may add or remove children.
    const std::vector<GwCore*> children = children_;
    for (GwCore* c : children) {
        // The client area is skipped because keep_client_area_size already sized it.
        if (!GwWidgetStore::Get().IsLive(c) || !c->alive_ || c->is_frame() || c == area) continue;
        const int a = c->anchors_;
        if (a == (GwANCHOR_LEFT | GwANCHOR_TOP)) continue;
        // Not clamped: shrinking and growing back gives the same place.
        GwRect r = c->rect_;
        if ((a & GwANCHOR_RIGHT) != 0) {
            if ((a & GwANCHOR_LEFT) != 0)
                r.width += dw;
            else
                r.x += dw;
        }
        if ((a & GwANCHOR_BOTTOM) != 0) {
            if ((a & GwANCHOR_TOP) != 0)
                r.height += dh;
            else
                r.y += dh;
        }
        if (r != c->rect_) c->set_rect(r);
    }
}

GwDimension GwCore::content_size() const {
    // Measured against the definition's own rectangle, not the current one:
    // a window the user made smaller than its definition keeps that size
    // (its anchored children follow it), while a definition that gives no
    // size, or too small a one, grows to hold its children.
    const GwRect own = definition_rect();
    // Width starts from the title plus the title-bar buttons, so a long title widens an empty
    // frame.
    int64_t width = text_width(title_) + kGwTitleButtonsWidth;
    int64_t height = 0;
    for (const GwCore* c : children_) {
        if (!c->alive_ || !c->shown_ || c->is_frame()) continue;
        const int64_t right = int64_t{c->rect_.x} + c->rect_.width;
        const int64_t bottom = int64_t{c->rect_.y} + c->rect_.height;
        // Only a child sticking out past the definition's own size asks for more, plus a margin.
        // With own width 300, a child ending at 320 needs 320 plus kGwFrameMargin.
        if (right > own.width) width = std::max(width, right + kGwFrameMargin);
        if (bottom > own.height) height = std::max(height, bottom + kGwFrameMargin);
    }
    // Computed in 64 bits and clamped, so children at extreme positions cannot wrap the result.
    const int64_t limit = std::numeric_limits<int>::max();
    return {static_cast<int>(std::min(width, limit)), static_cast<int>(std::min(height, limit))};
}

void GwCore::fit_to_content() {
    // A docking pane is sized by its dock.
    if (!alive_ || !is_frame() || is_class(GwDOCKINGFRAME_CLASS) || frame_state_ != GwSTATE_NORMAL) return;
    const GwDimension need = content_size();
    // Taken before the resize: a frame with no rectangle of its own is centred after growing,
    // while a placed one keeps its position.
    const bool placed = rect_given_;
    // Never shrinks; a frame already as large as its content on both axes is left as it is.
    if (rect_.width >= need.width && rect_.height >= need.height) return;
    GwDispatchGuard guard;
    set_dimension({std::max(rect_.width, need.width), std::max(rect_.height, need.height)});
    if (!placed && alive_) center();
}

int GwCore::text_width(const std::string& text) const { return static_cast<int>(text.size()) * GwCHAR_WIDTH_UNITS; }

// --- frames ---------------------------------------------------------------------

void GwCore::set_frame_state(int state, const char* shown) {
    if (!alive_) return;
    frame_state_ = state;
    notify(GwProperty::kFrameState);
    record("frame state", shown);
}

void GwCore::maximize() {
    if (!alive_) return;
    // The normal rectangle is saved only when leaving the normal state, so going from minimized to
    // maximized keeps the earlier one.
    if (frame_state_ == GwSTATE_NORMAL) normal_rect_ = rect_;
    set_frame_state(GwSTATE_MAXIMIZED, "maximized");
    GwDimension screen = GwScreenSize();
    set_rect({0, 0, screen.width, screen.height});
}

void GwCore::minimize() {
    if (!alive_) return;
    if (frame_state_ == GwSTATE_NORMAL) normal_rect_ = rect_;
    set_frame_state(GwSTATE_MINIMIZED, "minimized");
}

void GwCore::restore() {
    if (!alive_) return;
    int before = frame_state_;
    set_frame_state(GwSTATE_NORMAL, "normal");
    // Restoring a normal frame only records the state again; the rectangle stays as it is.
    if (before == GwSTATE_NORMAL) return;
    GwDispatchGuard guard;
    if (rect_ != normal_rect_) set_rect(normal_rect_);
    // A frame coming back from minimized runs the create and show pass again, so its visible
    // widgets get show callbacks.
    if (alive_ && before == GwSTATE_MINIMIZED && is_visible()) fire_create_and_show();
}

void GwCore::center() {
    if (!alive_) return;
    record("center", "");
    // A frame centres on the screen, or on its owner's frame; any other
    // widget in its parent.
    GwDimension area = GwScreenSize();
    GwPosition origin;
    if (!is_frame()) {
        // Any other widget centres within its parent's size, from 0,0. A frame 400 by 300 on a
        // 1024 by 768 screen lands at 312, 234.
        if (parent_ != nullptr) area = parent_->dimension();
    } else if (GwCore* o = owner()) {
        area = o->dimension();
        origin = o->position();
    }
    set_rect({origin.x + (area.width - rect_.width) / 2,
              origin.y + (area.height - rect_.height) / 2,
              rect_.width,
              rect_.height});
}

void GwCore::raise() {
    if (!alive_) return;
    GwCore* f = frame();
    auto& stacking = GwWidgetStore::Get().stacking;
    // The back of the stacking list is the top; a frame already there is left alone, without a
    // notice.
    if (!stacking.empty() && stacking.back() == f) return;
    stacking.erase(std::remove(stacking.begin(), stacking.end(), f), stacking.end());
    stacking.push_back(f);
    f->notify(GwProperty::kStacking);
}

bool GwCore::set_parent(GwCore* new_parent) {
    auto& store = GwWidgetStore::Get();
    if (!alive_ || destroying_) return false;
    // Refuses a dead or dying new parent, and one inside this widget's own subtree, which would
    // make a cycle.
    if (new_parent != nullptr &&
        (!store.IsLive(new_parent) || new_parent->destroying_ || new_parent->is_descendant_of(this)))
        return false;
    store.Detach(this);
    store.Adopt(this, new_parent);
    notify(GwProperty::kParent);
    record("parent", new_parent != nullptr ? new_parent->identifier() : std::string());
    return true;
}

// --- keys -------------------------------------------------------------------

bool GwCore::press_key(int key) {
    if (!alive_ || !is_sensitive()) return false;
    GwDispatchGuard guard;
    GwEvent ev;
    ev.key = key;
    // A key binding returning 0 swallows the key. No kind handling and no help follow, and the key
    // reports not taken.
    if (fire(GwCB_KEY, ev) == 0 || !alive_) return false;
    bool taken = KindKey(key);
    // F1 runs the help binding afterwards and counts as taken, whatever the kind did.
    if (key == GwKEY_F1 && alive_) {
        GwEvent help;
        help.key = key;
        fire(GwCB_HELP, help);
        taken = true;
    }
    return taken;
}

bool GwCore::KindKey(int key) {
    // Only Return and Escape go on, to the frame; other keys are left to kinds that override this.
    if (key != GwKEY_RETURN && key != GwKEY_ESCAPE) return false;
    return frame()->FrameKey(key);
}

bool GwCore::FrameKey(int key) {
    if (!is_frame()) return false;
    if (key == GwKEY_ESCAPE) {
        // A box's cancel button answers Escape as a click would (its own
        // binding runs); other dialogs close. A key binding may have hidden
        // the dialog already.
        if (!is_class(GwDIALOGFRAME_CLASS) || !is_visible()) return false;
        // In a box, the first shown push button with the cancel result answers Escape by a click.
        // Without one, the box closes like any dialog.
        if (!attribute_text("box").empty()) {
            for (GwCore* child : children_) {
                auto* button = dynamic_cast<GwPushButton*>(child);
                if (button != nullptr && button->result_code() == GwRESULT_CANCEL && button->is_shown())
                    return button->click();
            }
        }
        return close();
    }
    // Return clicks the default button, with its result code in a modal run.
    auto* button = dynamic_cast<GwPushButton*>(default_button());
    return button != nullptr && button->click();
}

void GwCore::set_waiting(bool on) {
    if (!alive_) return;
    waiting_ = on;
    notify(GwProperty::kWaiting);
    record("waiting", on ? "1" : "0");
}

GwCore* GwCore::default_button() const {
    if (!alive_) return nullptr;
    // Lookup order: a button set in code, then the named one, then a box's first shown push
    // button, then a dialog's shown button named OK.
    if (default_button_ != nullptr) return default_button_;
    if (!default_button_name_.empty()) return child(default_button_name_);
    // A box that names none takes its first button, as a desktop's boxes
    // do: OK or Yes is what Return answers.
    if (!attribute_text("box").empty()) {
        for (GwCore* child : children_) {
            if (dynamic_cast<GwPushButton*>(child) != nullptr && child->is_shown()) return child;
        }
    }
    // A dialog that names none takes its OK button: Return in one of its
    // one-line fields takes the value and answers as OK does.
    if (is_class(GwDIALOGFRAME_CLASS)) {
        for (GwCore* child : children_) {
            if (child->name() == kDialogOkButton && dynamic_cast<GwPushButton*>(child) != nullptr && child->is_shown())
                return child;
        }
    }
    return nullptr;
}

void GwCore::set_default_button(GwCore* button) {
    default_button_ = button;
    // Clearing the name makes the given button the only choice. Passing nullptr falls back to the
    // box and OK search.
    default_button_name_.clear();
}

void GwCore::set_icon(const std::string& icon_name) {
    icon_ = icon_name;
    notify(GwProperty::kIcon);
    record("icon", icon_name);
}

// Runs a modal loop, which show may already end, since create and show callbacks can call
// end_modal. A box is answered by the interaction layer and recorded. Any other window runs until
// something ends the run; a run that returns unended counts as cancelled.
int GwCore::go() {
    if (!alive_) return result_;
    GwDispatchGuard guard;
    result_ = 0;
    modal_running_ = true;
    modal_ended_ = false;
    show();
    if (alive_ && !modal_ended_) {
        std::string box_kind = attribute_text("box");
        if (!box_kind.empty()) {
            GwBoxRecord box;
            box.kind = box_kind;
            box.caption = title_;
            GwCore* message = child("Message");
            box.text = message != nullptr ? message->text() : std::string();
            box.parent = parent_ != nullptr ? parent_->identifier() : std::string();
            box.window = definition_name_;
            box.answer = GwGetInteraction().AnswerBox(box);
            GwRecorder::RecordBox(box);
            // A box whose button the user clicked on the screen has ended its
            // run already; ending it again would end the run of its owner.
            if (alive_ && !modal_ended_) end_modal(box.answer);
        } else {
            GwGetInteraction().RunModal(this);
            if (alive_ && !modal_ended_) end_modal(GwRESULT_CANCEL);
        }
    }
    // Returns the result the run was ended with; the flag is cleared even when the widget died.
    modal_running_ = false;
    return result_;
}

void GwCore::end_modal(int result) {
    if (!alive_) return;
    // The innermost widget in a modal run between this one and its window,
    // the window included; else the window. A window that is not in a run
    // of its own (a dialog whose run ended while it stays shown) never ends
    // the run of the window it belongs to: that may be the program's own.
    GwCore* const window = frame();
    GwCore* run = window;
    for (GwCore* w = this; w != nullptr; w = w->parent_) {
        if (w->modal_running_ && !w->modal_ended_) {
            run = w;
            break;
        }
        if (w == window) break;
    }
    run->result_ = result;
    run->modal_ended_ = true;
}

bool GwCore::close() {
    if (!alive_) return false;
    GwDispatchGuard guard;
    GwCore* f = frame();
    GwEvent ev;
    // The frame, not this widget, is closed. A close binding returning 0 refuses, and the frame
    // stays as it is.
    if (f->fire(GwCB_CLOSE, ev) == 0) {
        f->record("close refused", "");
        return false;
    }
    // A close callback that destroyed the frame already counts as a successful close.
    if (!f->alive_) return true;
    // Closing ends a modal run with the cancel result before the frame goes.
    if (f->modal_running_) {
        f->result_ = GwRESULT_CANCEL;
        f->modal_ended_ = true;
    }
    if (f->close_mode_ == GwCLOSE_DESTROY) {
        f->destroy();
    } else {
        // A frame kept for reuse stops the timers in its subtree and is only hidden.
        f->stop_timers_within();
        f->hide();
    }
    return true;
}

void GwCore::mark_dead() {
    auto& store = GwWidgetStore::Get();
    // Children go first, so each child's destroyed notice comes before its parent's; the recursion
    // runs even when this widget is already dead.
    for (GwCore* c : children_) c->mark_dead();
    if (!alive_) return;
    GwNotifyDestroyed(this);
    alive_ = false;
    // Removes the store's registrations of the widget: the live set, the focus, the stacking and
    // its timers. Bindings are dropped so later fires find nothing.
    store.live.erase(this);
    if (store.focus == this) store.focus = nullptr;
    store.stacking.erase(std::remove(store.stacking.begin(), store.stacking.end(), this), store.stacking.end());
    GwTimerScheduler::Cancel(this);
    bindings_.clear();
    if (modal_running_) modal_ended_ = true;
    on_destroyed();
    // Taken out first: a part's end may look at the widget's parts.
    std::map<std::type_index, std::shared_ptr<void>> parts;
    parts.swap(parts_);
    parts.clear();
}

void GwCore::destroy() {
    if (!alive_ || destroying_) return;
    GwDispatchGuard guard;
    // destroying_ stops a nested destroy of the same widget, and set_parent, during the callbacks.
    destroying_ = true;
    // Destroy callbacks run for the whole subtree, parent before children, while each widget is
    // still alive; only afterwards is anything marked dead.
    for (GwCore* w : subtree(true)) {
        if (!w->alive_) continue;
        GwEvent ev;
        w->fire(GwCB_DESTROY, ev);
    }
    // A callback may have destroyed an ancestor, taking this widget with it; nothing is left to do
    // then.
    if (!alive_) return;
    record("destroy", "");
    mark_dead();
    auto& store = GwWidgetStore::Get();
    store.Detach(this);
    store.Bury(this);
}

// --- appearance and help ----------------------------------------------------------

void GwCore::set_foreground(const std::string& colour) {
    foreground_ = colour;
    notify(GwProperty::kColour);
    record("foreground", colour);
}

void GwCore::set_background(const std::string& colour) {
    background_ = colour;
    notify(GwProperty::kColour);
    record("background", colour);
}

void GwCore::set_tip_text(const std::string& text) {
    tip_text_ = text;
    notify(GwProperty::kToolTip);
}

GwFontInfo GwCore::font_info() const {
    GwFontInfo info;
    GwRcMgr::font(font_, &info);
    return info;
}

void GwCore::set_font(const std::string& name) {
    font_ = name;
    notify(GwProperty::kFont);
}

bool GwCore::open_menu() {
    if (!alive_ || !is_sensitive()) return false;
    if (!is_class(GwPOPUP_CLASS) && !is_visible()) return false;
    GwDispatchGuard guard;
    record("menu open", "");
    if (is_class(GwPOPUP_CLASS) && !shown_) {
        // A popup opens as it is shown: its first opening runs the create
        // and show bindings of its items too, and they can be chosen until
        // one is chosen or the user closes it.
        shown_ = true;
        notify(GwProperty::kShown);
        fire_create_and_show();
        return alive_;
    }
    if (!created_) {
        created_ = true;
        OnCreate();
        GwEvent create;
        if (alive_) fire(GwCB_CREATE, create);
    }
    GwEvent ev;
    if (alive_) fire(GwCB_SHOW, ev);
    return alive_;
}

void GwCore::show_help(int help_kind) {
    record("help", std::to_string(help_kind) + " " + help_file_ + " " + help_topic_);
}

// --- timers ---------------------------------------------------------------------

void GwCore::start_timer(uint32_t interval_ms) {
    if (!alive_) return;
    GwTimerScheduler::Start(this, interval_ms);
    record("timer start", std::to_string(timer_interval_ms_));
}

// Uses the definition's timer, which is 0 when the definition gives none or a non-positive one.
void GwCore::start_timer() { start_timer(definition_timer_ms_); }

void GwCore::stop_timer() {
    if (!alive_ || !timer_running_) return;
    GwTimerScheduler::Cancel(this);
    record("timer stop", "");
}

void GwCore::stop_timers_within() {
    for (GwCore* widget : subtree(true)) widget->stop_timer();
}

// --- callbacks ------------------------------------------------------------------

const GwCore::Binding* GwCore::binding(const std::string& event) const {
    auto it = bindings_.find(event);
    // An entry that exists but is not bound counts as absent, while callback_name still reads the
    // entry's name.
    return it != bindings_.end() && it->second.bound() ? &it->second : nullptr;
}

GwCallback GwCore::lookup_callback(GwCallbackType type) const {
    const char* event = GwCallbackTypeName(type);
    if (event == nullptr) return nullptr;
    const Binding* b = binding(event);
    return b != nullptr ? b->fn : nullptr;
}

// bind stores a function object and leaves fn null; set_callback stores a plain function with its
// user data. call_binding chooses between them by whether fn is null.
void GwCore::bind(GwCallbackType type, GwCallbackFunction fn) {
    const char* event = GwCallbackTypeName(type);
    if (event == nullptr || !alive_) return;
    Binding b;
    b.function = std::move(fn);
    bindings_[event] = std::move(b);
}

bool GwCore::has_binding(GwCallbackType type) const {
    const char* event = GwCallbackTypeName(type);
    return event != nullptr && binding(event) != nullptr;
}

void GwCore::set_callback(GwCallbackType type, GwCallback fn, const GwUD& ud) {
    const char* event = GwCallbackTypeName(type);
    if (event == nullptr || !alive_) return;
    // Replaces any earlier binding for the event, its callback name included.
    bindings_[event] = Binding{fn, ud, std::string(), nullptr};
}

GwCallback GwCore::lookup_named_callback(const std::string& event) const {
    const Binding* b = binding(event);
    return b != nullptr ? b->fn : nullptr;
}

void GwCore::set_named_callback(const std::string& event, GwCallback fn, const GwUD& ud) {
    if (!alive_) return;
    bindings_[event] = Binding{fn, ud, std::string(), nullptr};
}

std::string GwCore::callback_name(GwCallbackType type) const {
    const char* event = GwCallbackTypeName(type);
    if (event == nullptr) return std::string();
    auto it = bindings_.find(event);
    return it != bindings_.end() ? it->second.callback_name : std::string();
}

GwUD GwCore::callback_argument(GwCallbackType type) const {
    const char* event = GwCallbackTypeName(type);
    if (event == nullptr) return GwUD();
    auto it = bindings_.find(event);
    return it != bindings_.end() ? it->second.ud : GwUD();
}

int GwCore::fire(GwCallbackType type, GwEvent& event, int if_unbound) {
    const char* event_name = GwCallbackTypeName(type);
    if (event_name == nullptr) return if_unbound;
    // The type is set before dispatch, so fire_named leaves the event's name alone.
    event.type = type;
    return fire_named(event_name, event, if_unbound);
}

int GwCore::fire_named(const std::string& event_name, GwEvent& event, int if_unbound) {
    if (!alive_) return if_unbound;
    const Binding* b = binding(event_name);
    if (b == nullptr) return if_unbound;
    // Only an event fired purely by name carries that name, from which call_binding derives the
    // running type.
    if (event.type == GwCB_NONE) event.name = event_name;
    return call_binding(*b, this, event);
}

int GwCore::fire_for(GwCallbackType type, GwCore* target, GwEvent& event, int if_unbound) {
    const char* event_name = GwCallbackTypeName(type);
    if (!alive_ || event_name == nullptr) return if_unbound;
    const Binding* b = binding(event_name);
    if (b == nullptr) return if_unbound;
    event.type = type;
    // Runs this widget's binding but passes target as the event's widget.
    return call_binding(*b, target, event);
}

namespace {

// Global, so running_callback_type answers from anywhere. It is GwCB_NONE with no widget outside
// any callback.
GwCallbackType g_runningCallbackType = GwCB_NONE;
GwCore* g_runningCallbackWidget = nullptr;

// Makes a callback's type and widget the running ones for its length, the
// outer one's again afterwards on every way out.
class RunningCallback {
public:
    RunningCallback(GwCallbackType type, GwCore* widget)
        : outerType_(g_runningCallbackType), outerWidget_(g_runningCallbackWidget) {
        g_runningCallbackType = type;
        g_runningCallbackWidget = widget;
    }
    ~RunningCallback() {
        g_runningCallbackType = outerType_;
        g_runningCallbackWidget = outerWidget_;
    }
    RunningCallback(const RunningCallback&) = delete;
    RunningCallback& operator=(const RunningCallback&) = delete;

private:
    GwCallbackType outerType_;
    GwCore* outerWidget_;
};

}  // namespace

GwCallbackType GwCore::running_callback_type() { return g_runningCallbackType; }

GwCore* GwCore::running_callback_widget() { return g_runningCallbackWidget; }

int GwCore::call_binding(const Binding& b, GwCore* target, GwEvent& event) {
    event.widget = target;
    // Copies: the callback may rebind or destroy the widget.
    GwDispatchGuard guard;
    // A binding fired by its name runs as the event the name stands for.
    RunningCallback running(event.type != GwCB_NONE ? event.type : GwCallbackTypeFromName(event.name), target);
    // A null fn marks a binding made by bind, whose function object takes no user data.
    if (b.fn == nullptr) {
        GwCallbackFunction function = b.function;
        return function(target, &event);
    }
    GwCallback fn = b.fn;
    GwUD ud = b.ud;
    return fn(target, &event, ud);
}

void GwCore::post_user_event(int user1, int user2) {
    if (!alive_) return;
    GwTimerScheduler::PostUserEvent(this, user1, user2);
}

void GwCore::peek_event() { GwProcessPendingEvents(); }

int GwCore::global_cursor() { return GwWidgetStore::Get().cursor; }

void GwCore::set_global_cursor(int cursor) {
    GwWidgetStore::Get().cursor = cursor;
    // The cursor is global, so the notice names no widget.
    GwNotifyProperty(nullptr, GwProperty::kCursor);
    GwRecorder::Record("cursor",
                       "",
                       cursor == GwCURSOR_WAIT    ? "wait"
                       : cursor == GwCURSOR_ARROW ? "arrow"
                                                  : std::to_string(cursor));
}

// --- copying ----------------------------------------------------------------------

void GwCore::copy_state_to(GwCore* copy) const {
    // Copies definition, texts, flags, geometry and bindings, but not created_, normal_rect_, the
    // frame state or running timers.
    copy->definition_name_ = definition_name_;
    copy->definition_ = definition_;
    copy->definition_node_ = definition_node_;
    copy->language_ = language_;
    copy->text_ = text_;
    copy->title_ = title_;
    copy->aux_text_ = aux_text_;
    copy->help_text_ = help_text_;
    copy->user_data_ = user_data_;
    copy->user_type_ = user_type_;
    copy->shown_ = shown_;
    copy->enabled_ = enabled_;
    copy->editable_ = editable_;
    copy->focusable_ = focusable_;
    copy->rect_ = rect_;
    copy->decoration_ = decoration_;
    copy->rect_given_ = rect_given_;
    copy->anchors_ = anchors_;
    copy->modality_ = modality_;
    copy->close_mode_ = close_mode_;
    copy->default_button_name_ = default_button_name_;
    copy->icon_ = icon_;
    copy->foreground_ = foreground_;
    copy->background_ = background_;
    copy->tip_text_ = tip_text_;
    copy->font_ = font_;
    copy->help_file_ = help_file_;
    copy->help_topic_ = help_topic_;
    copy->definition_timer_ms_ = definition_timer_ms_;
    copy->bindings_ = bindings_;
}

void GwCore::copy_tree_into(GwCore* copy) const {
    copy_state_to(copy);
    for (const GwCore* c : children_) {
        // Dead children are not copied; each live one is created under the copy and filled
        // recursively.
        if (!c->alive_) continue;
        GwCore* child_copy = GwMakeWidget(c->kind_, c->name_, copy);
        c->copy_tree_into(child_copy);
    }
}

GwCore* GwCore::copy_to(GwCore* new_parent) const {
    if (!alive_) return nullptr;
    if (new_parent != nullptr && !GwWidgetStore::Get().IsLive(new_parent)) return nullptr;
    GwCore* copy = GwMakeWidget(kind_, name_, new_parent);
    copy_tree_into(copy);
    // Creation is announced once for the whole copied tree, after every widget holds its state.
    GwAnnounceCreatedWidgets();
    return copy;
}

// --- definition -------------------------------------------------------------------

void GwCore::apply_definition(const GwDefinition& def, int language) {
    // Text attributes that are absent keep the widget's current values. visible, enabled, editable
    // and focusable fall back to true, overriding earlier settings.
    text_ = def.text("text", language, text_);
    title_ = def.text("title", language, title_);
    aux_text_ = def.text("aux_text", language, aux_text_);
    help_text_ = def.text("help_text", language, help_text_);
    help_file_ = def.text("help_file", language, help_file_);
    help_topic_ = def.text("help_topic", language, help_topic_);
    font_ = def.text("font", language, font_);
    foreground_ = def.text("foreground", language, foreground_);
    background_ = def.text("background", language, background_);
    tip_text_ = def.text("tip", language, tip_text_);
    icon_ = def.text("icon", language, icon_);
    user_type_ = def.text("user_type", language, user_type_);
    default_button_name_ = def.text("default_button", language, default_button_name_);
    if (const GwAttribute* a = def.find("user_data", language)) user_data_ = GwUD(a->values.front());
    shown_ = def.flag("visible", language, true);
    enabled_ = def.flag("enabled", language, true);
    editable_ = def.flag("editable", language, true);
    focusable_ = def.flag("focusable", language, true);
    rect_ = DefinitionRect(def, language, rect_);
    // rect_given_ records whether the definition names a rect; fit_to_content centres only frames
    // without one.
    rect_given_ = def.find("rect", language) != nullptr;
    normal_rect_ = rect_;
    if (const GwAttribute* a = def.find("anchor", language)) {
        int anchors = 0;
        // Edge words combine: "anchor = right, bottom" gives RIGHT | BOTTOM, and "fill" gives all
        // four.
        for (const std::string& edge : a->values) {
            if (edge == "left") anchors |= GwANCHOR_LEFT;
            if (edge == "top") anchors |= GwANCHOR_TOP;
            if (edge == "right") anchors |= GwANCHOR_RIGHT;
            if (edge == "bottom") anchors |= GwANCHOR_BOTTOM;
            if (edge == "fill") anchors |= GwANCHOR_ALL;
        }
        // Nothing known leaves the widget where it is.
        if (anchors != 0) anchors_ = anchors;
    }
    modality_ = def.number("modality", language, modality_);
    close_mode_ = def.number("close_mode", language, close_mode_);
    decoration_ = def.number("decoration", language, decoration_);
    int timer = def.number("timer", language, 0);
    // A zero, negative or invalid timer leaves no definition timer.
    definition_timer_ms_ = timer > 0 ? static_cast<uint32_t>(timer) : 0;
}
