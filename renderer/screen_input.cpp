// Screen to model: what the user does on a Qt widget becomes the model's own
// event, through the entry points the toolkit offers for the user's input.
// No Qt widget changes the model in any other way; the model's answer comes
// back through the observer.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "renderer/screen_act.h"
#include "renderer/screen_renderer.h"
#include "renderer/screen_views.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_screen.h"
#include "toolkit/docking/gw_docking.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"
#include "toolkit/tree/gw_tree.h"

namespace screen {

namespace {

int KeyCode(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return GwKEY_RETURN;
        case Qt::Key_Escape:
            return GwKEY_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return GwKEY_TAB;
        case Qt::Key_Backspace:
            return GwKEY_BACKSPACE;
        case Qt::Key_Delete:
            return GwKEY_DELETE;
        case Qt::Key_F1:
            return GwKEY_F1;
        case Qt::Key_Clear:
            return GwKEY_CLEAR;
        default:
            return 0;
    }
}

// The keys that move a tree's highlight, which the model moves (the view
// follows its selection).
int TreeMoveCode(const QKeyEvent* key) {
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) != 0) return 0;
    switch (key->key()) {
        case Qt::Key_Up:
            return GwKEY_UP;
        case Qt::Key_Down:
            return GwKEY_DOWN;
        case Qt::Key_Left:
            return GwKEY_LEFT;
        case Qt::Key_Right:
            return GwKEY_RIGHT;
        case Qt::Key_Home:
            return GwKEY_HOME;
        case Qt::Key_End:
            return GwKEY_END;
        default:
            return 0;
    }
}

}  // namespace

InputFilter* TheInputFilter() {
    static auto* filter = new InputFilter();
    return filter;
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* q = qobject_cast<QWidget*>(watched);
    Screen* screen = Screen::Instance();
    if (q == nullptr || screen == nullptr) return false;
    GwCore* widget = screen->ModelOf(q);
    if (widget == nullptr) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = KeyCode(key);
            const bool edit = dynamic_cast<GwEdit*>(widget) != nullptr;
            // A line edit edits on its own (caret, selection, Home, End,
            // copy and paste) and hands its text to the model; the model
            // hears the keys that are not editing.
            const bool lineEdit = edit && qobject_cast<QLineEdit*>(q) != nullptr;
            // The highlight of a tree is its selection: what follows it (the
            // parameter editor's list) follows the keys as it follows a click.
            if (const int move = dynamic_cast<GwTree*>(widget) != nullptr ? TreeMoveCode(key) : 0; move != 0) {
                Act(widget, [&] { widget->press_key(move); });
                return true;
            }
            if (lineEdit && (code == 0 || code == GwKEY_BACKSPACE || code == GwKEY_DELETE)) return false;
            if (code == GwKEY_TAB) {
                // The widget's key binding hears Tab (a parameter field takes
                // its typed value then); the focus moves on as the user sees
                // the widgets.
                const QPointer<QWidget> kept(q);
                Act(widget, [&] { widget->press_key(code); });
                return kept == nullptr;
            }
            if (code != 0) {
                // A spreadsheet's cell editor confirms and cancels for its sheet.
                if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget->parent());
                    sheet != nullptr && edit && widget->name() == kGwSheetEditorName &&
                    (code == GwKEY_RETURN || code == GwKEY_ESCAPE)) {
                    GwRef<GwSpreadSheet> kept(sheet);
                    Act(sheet, [&] { code == GwKEY_RETURN ? sheet->user_confirm() : sheet->user_cancel(); });
                    // The keys go back to the cells once the edit ends.
                    if (kept != nullptr && !kept->cell_has_focus())
                        if (const Shown* view = screen->Find(kept); view != nullptr && view->widget)
                            view->widget->setFocus(Qt::OtherFocusReason);
                    return true;
                }
                bool taken = false;
                GwRef<> kept(widget);
                Act(widget, [&] { taken = widget->press_key(code); });
                // Return on a sheet may have begun a cell's edit: its editor
                // takes the keys.
                if (auto* sheet = dynamic_cast<GwSpreadSheet*>(kept.get()); sheet != nullptr && sheet->cell_has_focus())
                    if (const Shown* editor = screen->Find(sheet->editor()); editor != nullptr && editor->widget)
                        editor->widget->setFocus(Qt::OtherFocusReason);
                return edit || taken;
            }
            const QByteArray bytes = key->text().toUtf8();
            if (!bytes.isEmpty() && static_cast<unsigned char>(bytes[0]) >= 0x20 &&
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
                // Typed text reaches the model byte by byte; a formatted edit
                // takes only what its format accepts.
                bool taken = false;
                for (char c : bytes) {
                    if (!GwRcMgr::is_valid_child(widget)) break;
                    Act(widget, [&] { taken = widget->press_key(static_cast<unsigned char>(c)) || taken; });
                }
                return edit || taken;
            }
            // Ctrl+letters of a multi-line text are the model's (undo, cut,
            // copy, paste and the window's own keys).
            if (edit && qobject_cast<QPlainTextEdit*>(q) != nullptr && key->key() >= Qt::Key_A &&
                key->key() <= Qt::Key_Z &&
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
                Act(widget, [&] { widget->press_key(key->key() - Qt::Key_A + 1); });
                return true;
            }
            return false;
        }
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason)
                Act(widget, [&] {
                    if (!widget->has_focus()) widget->set_focus();
                });
            return false;
        case QEvent::FocusOut:
            if (auto* sheet = dynamic_cast<GwSpreadSheet*>(widget->parent());
                sheet != nullptr && widget->name() == kGwSheetEditorName &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason)
                Act(sheet, [&] { sheet->user_focus_out(); });
            // Left for another program's window, which the model never sees.
            else if (auto* edit = dynamic_cast<GwEdit*>(widget);
                     edit != nullptr && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
                Act(edit, [&] { edit->user_focus_out(); });
            return false;
        case QEvent::Wheel:
            // The wheel over the rows of a scrolled container (none of them
            // took it) scrolls the container as its bar does.
            if (widget->is_class(GwSCROLLEDCONTAINER_CLASS)) {
                auto* bar = q->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
                if (bar != nullptr && bar->isVisible()) {
                    QCoreApplication::sendEvent(bar, event);
                    event->accept();
                    return true;
                }
            }
            return false;
        case QEvent::MouseButtonRelease:
            // A click on a widget without a click of its own is its activate event.
            if ((widget->is_class(GwLABEL_CLASS) || widget->is_class(GwPICTURE_CLASS) ||
                 widget->is_class(GwCONTAINER_CLASS) || widget->kind() == GwGENERIC_CLASS) &&
                widget->has_binding(GwCB_ACTIVATE))
                Act(widget, [&] {
                    if (widget->is_sensitive() && widget->is_visible()) {
                        GwEvent ev;
                        widget->fire(GwCB_ACTIVATE, ev);
                    }
                });
            return false;
        default:
            return false;
    }
}

FrameWindow::FrameWindow(GwCore* model, QWidget* parent)
    : QFrame(parent, parent != nullptr ? Qt::Window | Qt::Dialog : Qt::Window), model_(model) {}

void FrameWindow::closeEvent(QCloseEvent* event) {
    // The model decides: a close callback may refuse, the close mode hides
    // or destroys, and the screen follows.
    event->ignore();
    Act(model_, [&] { model_->close(); });
}

void FrameWindow::moveEvent(QMoveEvent* event) {
    QFrame::moveEvent(event);
    if (!isWindow() || !event->spontaneous()) return;
    FlagScope user(followingUser_);
    Act(model_, [&] {
        const QRect g = geometry();
        if (auto* dock = dynamic_cast<GwDockingFrame*>(model_.get())) {
            const GwRect r = dock->standalone_rect();
            if (r.x != g.x() || r.y != g.y()) dock->set_standalone_rect({g.x(), g.y(), r.width, r.height});
        } else if (model_->position() != GwPosition{g.x(), g.y()}) {
            model_->set_position({g.x(), g.y()});
        }
    });
}

void FrameWindow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Its menu bar spans it.
    if (Screen* screen = Screen::Instance(); screen != nullptr && model_ != nullptr) {
        for (GwCore* child : model_->children()) {
            if (child->is_class(GwMENUBAR_CLASS)) screen->Sync(child);
        }
    }
    // The size of a maximised window is the window manager's, whoever asked
    // for the maximise.
    if (!isWindow() || (!event->spontaneous() && !isMaximized())) return;
    // A window of a fixed size (a box) is never resized by the user: a size
    // the window manager reports otherwise is one the program has left
    // already (a box grown for its text right after it was shown). Taken
    // back into the model it would shrink the box below its buttons.
    if (!isMaximized() && minimumSize() == maximumSize() && model_ != nullptr &&
        dynamic_cast<GwDockingFrame*>(model_.get()) == nullptr)
        return;
    FlagScope user(followingUser_);
    Act(model_, [&] {
        const QRect g = geometry();
        if (auto* dock = dynamic_cast<GwDockingFrame*>(model_.get())) {
            const GwRect r = dock->standalone_rect();
            if (r.width != g.width() || r.height != g.height())
                dock->set_standalone_rect({r.x, r.y, g.width(), g.height()});
        } else {
            // The client area lies below a menu row that the window adds.
            GwUserResizeWindow(model_, {g.width(), g.height() - property(kMenuRowProperty).toInt()});
        }
    });
}

QRect InsideWorkArea(const QWidget* window, const QRect& r) {
    const QScreen* on = QGuiApplication::screenAt(r.center());
    if (on == nullptr && window != nullptr) on = window->screen();
    if (on == nullptr) on = QGuiApplication::primaryScreen();
    if (on == nullptr) return r;
    const QRect area = on->availableGeometry();
    // The window manager's frame around the client area: as the window has
    // it once shown, else a title bar's height above and a thin border.
    QMargins frame(4, window != nullptr ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 24, 4, 4);
    if (window != nullptr && window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(),
                         inner.top() - outer.top(),
                         outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    QRect placed = r;
    const QRect outer = r.marginsAdded(frame);
    if (outer.right() > area.right()) placed.translate(area.right() - outer.right(), 0);
    if (outer.bottom() > area.bottom()) placed.translate(0, area.bottom() - outer.bottom());
    if (placed.left() - frame.left() < area.left()) placed.moveLeft(area.left() + frame.left());
    if (placed.top() - frame.top() < area.top()) placed.moveTop(area.top() + frame.top());
    return placed;
}

std::vector<QWidget*> VisualTabOrder(QWidget* window) {
    struct Stop {
        QWidget* widget;
        QRect at;
    };
    std::vector<Stop> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() ||
            !w->isVisibleTo(window) || w->focusProxy() != nullptr)
            continue;
        // The parts of a combo box, a spin box or a view (a cell's editor)
        // go with their owner.
        bool part = false;
        for (QWidget* up = w->parentWidget(); up != nullptr && up != window && !part; up = up->parentWidget())
            part = qobject_cast<QComboBox*>(up) != nullptr || qobject_cast<QAbstractSpinBox*>(up) != nullptr ||
                   qobject_cast<QAbstractItemView*>(up) != nullptr;
        if (!part) stops.push_back({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at.top() < b.at.top(); });
    std::vector<QWidget*> order;
    for (size_t first = 0; first < stops.size();) {
        // One row: the widgets whose tops lie within half the height of
        // the row's first widget.
        const QRect& lead = stops[first].at;
        size_t end = first + 1;
        while (end < stops.size() && stops[end].at.top() < lead.top() + std::max(lead.height() / 2, 1)) ++end;
        std::stable_sort(stops.begin() + static_cast<std::ptrdiff_t>(first),
                         stops.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Stop& a, const Stop& b) { return a.at.left() < b.at.left(); });
        for (size_t i = first; i < end; ++i) order.push_back(stops[i].widget);
        first = end;
    }
    return order;
}

void FrameWindow::FollowWindowManagerState() {
    // A minimised window keeps its state in the model (the model would hide
    // it).
    const Qt::WindowStates now = windowState();
    if (!isVisible() || model_ == nullptr || (now & Qt::WindowMinimized)) return;
    const bool maximized = (now & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    Act(model_, [&] {
        if (maximized && model_->frame_state() != GwSTATE_MAXIMIZED) {
            model_->maximize();
            // Where the window manager put it, inside its frame and title.
            const QRect g = geometry();
            const GwRect given{g.x(), g.y(), g.width(), g.height() - property(kMenuRowProperty).toInt()};
            if (model_ != nullptr && model_->rect() != given) model_->set_rect(given);
        } else if (!maximized && model_->frame_state() == GwSTATE_MAXIMIZED) {
            model_->restore();
        }
    });
}

void FrameWindow::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Its widgets are made right after the window itself.
    QTimer::singleShot(0, this, [this] { PlaceFirstFocus(); });
}

void FrameWindow::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    firstFocusPlaced_ = false;
}

void FrameWindow::PlaceFirstFocus() {
    if (firstFocusPlaced_ || !isVisible() || model_ == nullptr) return;
    const GwCore* focus = GwCore::focus_widget();
    if (focus != nullptr && focus->frame() == model_.get()) {
        firstFocusPlaced_ = true;
        return;
    }
    const std::vector<QWidget*> order = VisualTabOrder(this);
    QWidget* first = nullptr;
    for (QWidget* stop : order) {
        if (qobject_cast<QPushButton*>(stop) == nullptr) {
            first = stop;
            break;
        }
    }
    if (first == nullptr) {
        const Shown* button = model_->default_button() != nullptr && Screen::Instance() != nullptr
                                  ? Screen::Instance()->Find(model_->default_button())
                                  : nullptr;
        if (button != nullptr && button->widget && order.end() != std::find(order.begin(), order.end(), button->widget))
            first = button->widget;
        else if (!order.empty())
            first = order.front();
    }
    if (first == nullptr) return;
    firstFocusPlaced_ = true;
    // The model hears it as the focus the window gave on its activation.
    if (QApplication::focusWidget() != first) first->setFocus(Qt::ActiveWindowFocusReason);
}

bool FrameWindow::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> order = VisualTabOrder(this);
    if (order.empty()) return QFrame::focusNextPrevChild(next);
    const QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (size_t i = 0; i < order.size() && focus != nullptr; ++i) {
        if (order[i] == focus || order[i]->isAncestorOf(focus)) at = static_cast<int>(i);
    }
    const int count = static_cast<int>(order.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : -1) + count) % count;
    order[static_cast<size_t>(to)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void FrameWindow::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The window manager maximised the window or gave it its size back (its
    // button, a double click on the title): the model's frame state follows,
    // so the next sync does not undo it. Qt's own changes (the model's) are
    // not spontaneous.
    if (event->type() == QEvent::WindowStateChange && isWindow() && event->spontaneous()) FollowWindowManagerState();
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isWindow()) PlaceFirstFocus();
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isWindow()) {
        Act(model_, [&] {
            if (GwActiveWindow() != model_ && model_->is_visible()) model_->raise();
        });
    }
}

}  // namespace screen
