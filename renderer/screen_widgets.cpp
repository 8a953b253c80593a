// Model to screen: a Qt widget for every model widget, made and kept up to
// date by the adapter of its kind; what all child widgets share (place,
// font, colours, enabled, shown, focus) is applied here.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_adapter.h"
#include "renderer/screen_drawing.h"
#include "renderer/screen_fonts.h"
#include "renderer/screen_renderer.h"
#include "renderer/screen_text.h"
#include "renderer/screen_views.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/docking/gw_tab_book.h"

namespace screen {

QWidget* Screen::ParentWidgetFor(GwCore* widget) {
    GwCore* parent = widget->parent();
    if (parent == nullptr) return nullptr;
    if (widget->is_frame()) {
        // A frame owned by another stays above its owner's window.
        GwCore* owner = parent->frame();
        const Shown* shown = owner != nullptr ? Find(owner) : nullptr;
        return shown != nullptr ? shown->widget.data() : nullptr;
    }
    const Shown* shown = Find(parent);
    if (shown == nullptr) return nullptr;
    return shown->inner ? shown->inner.data() : shown->widget.data();
}

void Screen::Create(GwCore* widget) {
    if (shown_.count(widget) != 0) return;
    GwCore* parent = widget->parent();
    if (IsMenuEntry(widget)) {
        CreateMenuEntry(widget);
    } else if (parent != nullptr && parent->is_class(GwTOGGLELIST_CLASS)) {
        // The rows of a toggle list are items of its list.
        shown_[widget] = Shown();
        Sync(parent);
    } else if (widget->is_class(GwPOPUP_CLASS)) {
        CreatePopup(widget);
    } else {
        CreateWidget(widget);
    }
}

void Screen::CreateWidget(GwCore* widget) {
    const Adapter& adapter = AdapterFor(widget);
    QWidget* q = adapter.Create(widget, ParentWidgetFor(widget));
    Shown shown;
    shown.widget = q;
    shown.inner = adapter.Inner(q);
    shown.adapter = &adapter;
    models_[q] = widget;
    q->installEventFilter(TheInputFilter());
    shown_[widget] = shown;
    adapter.Connect(widget, q);
    Sync(widget);
    {
        Applying applying;
        adapter.Content(widget, q, nullptr);
        adapter.Scrolled(widget, q);
    }
    GwCore* parent = widget->parent();
    if (parent == nullptr) return;
    if (parent->is_class(GwTOOLBAR_CLASS) || parent->is_class(GwTABBOOK_CLASS)) Sync(parent);
    // A menu bar that comes to lie above the client area (or no longer
    // does) moves the window's widgets and sizes the window anew.
    if (const Shown* frame = parent->is_frame() ? Find(parent) : nullptr; frame != nullptr && frame->widget) {
        const int menuRow = MenuRowAbove(parent);
        if (frame->widget->property(kMenuRowProperty).toInt() != menuRow) {
            Sync(parent);
            for (GwCore* sibling : parent->children()) {
                if (sibling != widget && !sibling->is_frame()) Sync(sibling);
            }
        }
    }
    // Menu bars and toolbars stay above a work area that the program lays
    // over the whole client area.
    for (GwCore* sibling : parent->children()) {
        const Shown* other =
            (sibling->is_class(GwMENUBAR_CLASS) || sibling->is_class(GwTOOLBAR_CLASS)) ? Find(sibling) : nullptr;
        if (other != nullptr && other->widget) other->widget->raise();
    }
}

void Screen::Sync(GwCore* widget) { SyncShared(widget, std::nullopt); }

void Screen::Sync(GwCore* widget, GwProperty property) { SyncShared(widget, property); }

namespace {

// How much of a child widget one changed property touches: its kind's own
// state, one of the settings all children share, or everything.
enum class Touches { kKindState, kEnabled, kToolTip, kColour, kFocus, kAll };

Touches TouchedBy(std::optional<GwProperty> property) {
    if (!property) return Touches::kAll;
    switch (*property) {
        case GwProperty::kSelection:
        case GwProperty::kChecked:
        case GwProperty::kValue:
        case GwProperty::kRange:
            return Touches::kKindState;
        case GwProperty::kEnabled:
            return Touches::kEnabled;
        case GwProperty::kToolTip:
            return Touches::kToolTip;
        case GwProperty::kColour:
            return Touches::kColour;
        case GwProperty::kFocus:
            return Touches::kFocus;
        default:
            return Touches::kAll;
    }
}

}  // namespace

void Screen::SyncShared(GwCore* widget, std::optional<GwProperty> property) {
    auto it = shown_.find(widget);
    if (it == shown_.end()) return;
    Applying applying;
    const Shown& shown = it->second;
    if (shown.action) {
        SyncMenuEntry(widget, shown);
    } else if (shown.menu && widget->is_class(GwPOPUP_CLASS)) {
        SyncPopup(widget, shown);
    } else if (GwCore* list = widget->parent(); list != nullptr && list->is_class(GwTOGGLELIST_CLASS)) {
        // A row is an item of its list: a record of that row alone.
        const Shown* rows = Find(list);
        const auto& siblings = list->children();
        const auto at = std::find(siblings.begin(), siblings.end(), widget);
        if (rows != nullptr && rows->widget && rows->adapter != nullptr && at != siblings.end()) {
            GwContentChange change;
            change.kind = GwContentKind::kCellSet;
            change.index = static_cast<int>(at - siblings.begin());
            rows->adapter->Content(list, rows->widget, &change);
        }
    } else if (shown.widget && shown.adapter != nullptr) {
        QWidget* q = shown.widget;
        const Touches touches = TouchedBy(property);
        // A window or pane places and shows itself: its adapter takes all.
        if (!shown.adapter->PlacedInParent() || touches == Touches::kAll) {
            shown.adapter->Sync(widget, q);
            if (shown.adapter->PlacedInParent()) SyncCommon(widget, q);
            shown.adapter->Arrange(widget, q);
            return;
        }
        switch (touches) {
            case Touches::kKindState:
                shown.adapter->Sync(widget, q);
                break;
            case Touches::kEnabled:
                q->setEnabled(widget->is_enabled() && !widget->is_unavailable());
                break;
            case Touches::kToolTip:
                // A tool shows its tip as its caption when it has no text.
                shown.adapter->Sync(widget, q);
                q->setToolTip(ToScreen(widget->tip_text()));
                break;
            case Touches::kColour:
                q->setPalette(PaletteOf(widget, q));
                break;
            case Touches::kFocus:
                if (HoldsScreenFocus(widget) && !q->hasFocus() && q->isVisible()) q->setFocus();
                break;
            case Touches::kAll:
                break;
        }
    }
}

QPalette Screen::PaletteOf(GwCore* widget, QWidget* q) {
    // "default" leaves the desktop's own colours.
    QPalette palette = q->palette();
    const QColor fg = widget->foreground() == "default" ? QColor() : ColourOf(widget->foreground(), QColor());
    const QColor bg = widget->background() == "default" ? QColor() : ColourOf(widget->background(), QColor());
    // A widget shown as not available keeps the desktop's greys: a lamp or
    // a state bar of a drive that does not answer shows no colour it had
    // before.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (fg.isValid()) {
            palette.setColor(group, QPalette::WindowText, fg);
            palette.setColor(group, QPalette::Text, fg);
        }
        if (bg.isValid()) {
            palette.setColor(group, QPalette::Window, bg);
            palette.setColor(group, QPalette::Base, bg);
        }
    }
    if (bg.isValid()) q->setAutoFillBackground(true);
    return palette;
}

void Screen::SyncCommon(GwCore* widget, QWidget* q) {
    // Moved under another parent (set_parent): the Qt widget follows.
    QWidget* parent = ParentWidgetFor(widget);
    if (parent != nullptr && parent != q->parentWidget()) q->setParent(parent, Qt::Widget);
    q->setFont(FontOf(widget));
    if (!(widget->parent() != nullptr && widget->parent()->is_class(GwTOOLBAR_CLASS) &&
          widget->is_class(GwTOOL_CLASS))) {
        const QRect r = Place(widget, q);
        if (q->geometry() != r) q->setGeometry(r);
    }
    q->setEnabled(widget->is_enabled() && !widget->is_unavailable());
    q->setToolTip(ToScreen(widget->tip_text()));
    q->setPalette(PaletteOf(widget, q));
    bool visible = widget->is_shown();
    if (widget->parent() != nullptr && widget->parent()->is_class(GwTABBOOK_CLASS)) {
        visible = visible && static_cast<GwTabBook*>(widget->parent())->active_page() == widget;
    }
    if (q->isVisibleTo(q->parentWidget()) != visible || q->isHidden() == visible) q->setVisible(visible);
    if (HoldsScreenFocus(widget) && !q->hasFocus() && q->isVisible()) q->setFocus();
}

namespace {

// A toolbar that the model lays over the menu bar's row, if any.
GwCore* ToolBarBeside(GwCore* menuBar, const QWidget* q) {
    GwCore* parent = menuBar->parent();
    if (parent == nullptr) return nullptr;
    const int bottom = menuBar->rect().y + std::max(menuBar->rect().height, q->sizeHint().height());
    for (GwCore* sibling : parent->children()) {
        if (sibling->is_class(GwTOOLBAR_CLASS) && sibling->is_shown() && sibling->rect().y < bottom &&
            sibling->rect().y + sibling->rect().height > menuBar->rect().y)
            return sibling;
    }
    return nullptr;
}

}  // namespace

int Screen::MenuRowAbove(const GwCore* frame) const {
    if (frame == nullptr || !frame->is_frame()) return 0;
    const GwCore* bar = nullptr;
    for (const GwCore* child : frame->children()) {
        if (child->is_class(GwMENUBAR_CLASS) && child->is_shown()) bar = child;
    }
    const Shown* shown = bar != nullptr ? Find(bar) : nullptr;
    if (shown == nullptr || !shown->widget || bar->rect_given()) return 0;
    const int height = shown->widget->sizeHint().height();
    for (const GwCore* child : frame->children()) {
        // A container that spans the client area (kept for its size) does
        // not count: the widgets in the menu's row do.
        if (child != bar && child->is_shown() && !child->is_frame() && !child->is_class(GwMENUBAR_CLASS) &&
            !child->is_class(GwPOPUP_CLASS) && child->kind() != GwCONTAINER_CLASS && child->rect_given() &&
            child->rect().y < height)
            return height;
    }
    return 0;
}

QRect Screen::Place(GwCore* widget, QWidget* q) const {
    QRect r = ToQRect(widget->rect());
    if (PlaceSheetEditor(widget, q, &r)) return r;
    GwCore* parent = widget->parent();
    // Below a menu bar that lies above the client area.
    const int menuRow = !widget->is_class(GwMENUBAR_CLASS) ? MenuRowAbove(parent) : 0;
    r.translate(0, menuRow);
    if (parent != nullptr && parent->is_class(GwTABBOOK_CLASS)) r.translate(0, kTabRowHeight);
    if (parent != nullptr && parent->is_class(GwDOCKINGCONTAINER_CLASS)) {
        // The work area's own container is its background beside the panes,
        // never a block at its model's small rectangle.
        if (widget->kind() == GwCONTAINER_CLASS)
            r = Middle(parent);
        else
            r.translate(Middle(parent).topLeft());
    }
    if (parent != nullptr && parent->is_class(GwDOCKINGFRAME_CLASS) && widget->kind() == GwCONTAINER_CLASS) {
        // A pane's content fills the pane's view: a text widened for this
        // screen's font is not cut at the content's model edge.
        if (const QWidget* view = q->parentWidget()) r.setSize(r.size().expandedTo(view->size() - QSize(r.x(), r.y())));
    }
    if (widget->is_class(GwMENUBAR_CLASS)) {
        // A menu bar spans its window and is as high as its titles need;
        // beside a toolbar in its row it is as wide as its titles.
        const QWidget* host = q->parentWidget();
        if (host != nullptr && (ToolBarBeside(widget, q) == nullptr || MenuRowAbove(parent) > 0))
            r.setWidth(std::max(r.width(), host->width() - r.x()));
        else if (host != nullptr)
            r.setWidth(q->sizeHint().width());
        r.setHeight(std::max(r.height(), q->sizeHint().height()));
    } else if (widget->is_class(GwTOOLBAR_CLASS) && parent != nullptr && menuRow == 0) {
        // A toolbar the model lays over the menu bar's row (a window whose
        // menu lies outside its client area) goes beside the menu's titles.
        for (GwCore* sibling : parent->children()) {
            const Shown* bar = sibling->is_class(GwMENUBAR_CLASS) && sibling->is_shown() ? Find(sibling) : nullptr;
            if (bar == nullptr || !bar->widget) continue;
            const QRect titles(bar->widget->pos(), bar->widget->sizeHint());
            if (r.top() < titles.bottom() && r.left() < titles.right()) {
                const int right = r.right();
                r.setLeft(titles.right() + 1);
                r.setRight(std::max(right, r.left()));
            }
        }
    } else if (widget->is_class(GwLABEL_CLASS) || widget->is_class(GwCHECK_CLASS) || widget->is_class(GwRADIO_CLASS) ||
               widget->is_class(GwTOGGLE_CLASS) || widget->is_class(GwPUSHBUTTON_CLASS) ||
               widget->is_class(GwCOMBO_CLASS)) {
        // A one-line text wider than its place on this screen's font gets
        // the width it needs. A selection list (a combo shown open) scrolls
        // its rows: its size hint is the view's default, no text's need.
        const auto* label = qobject_cast<const QLabel*>(q);
        const bool oneLine = r.height() < 2 * q->fontMetrics().lineSpacing();
        const bool list = qobject_cast<const QAbstractItemView*>(q) != nullptr;
        if (!list && (label == nullptr || (oneLine && label->pixmap().isNull())))
            r.setWidth(std::max(r.width(), q->sizeHint().width()));
        // A drop-down box's height in the definitions includes its open
        // list; closed, it is one line high.
        if (qobject_cast<const QComboBox*>(q) != nullptr) r.setHeight(std::min(r.height(), q->sizeHint().height()));
    }
    return r;
}

}  // namespace screen
