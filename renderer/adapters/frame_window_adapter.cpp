// An application or dialog frame: a window of its own, above its owner's
// window. The model's title, icon, rectangle, frame state and modality show
// on it; a maximised window takes what the window manager gives it.
#include <QIcon>
#include <QTimer>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_fonts.h"
#include "renderer/screen_pictures.h"
#include "renderer/screen_renderer.h"
#include "renderer/screen_text.h"
#include "renderer/screen_views.h"
#include "toolkit/core/gw_core.h"

namespace screen {
namespace {

constexpr char kFrameStateShown[] = "torvanFrameState";

class FrameWindowAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* q = new FrameWindow(widget, parent);
        // A window that cannot grow, or where nothing would follow its size,
        // offers no maximise button.
        Qt::WindowFlags flags = (q->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (widget->is_resizable() && widget->follows_resize()) flags |= Qt::WindowMinMaxButtonsHint;
        q->setWindowFlags(flags);
        return q;
    }
    bool PlacedInParent() const override { return false; }

    void Sync(GwCore* widget, QWidget* q) const override {
        q->setWindowTitle(ToScreen(widget->title()));
        q->setEnabled(widget->is_enabled() && !widget->is_waiting());
        // Qt disables the windows above a disabled window with it; each of
        // them follows its own model instead (a box in front of a window
        // that an activity window disabled takes its buttons and keys).
        for (QObject* child : q->children()) {
            auto* above = qobject_cast<QWidget*>(child);
            GwCore* model = above != nullptr && above->isWindow() ? Screen::Instance()->ModelOf(above) : nullptr;
            if (model != nullptr && model->is_frame()) above->setEnabled(model->is_enabled() && !model->is_waiting());
        }
        q->setFont(FontOf(widget));
        if (!widget->icon().empty()) {
            const QPixmap icon = BitmapImage(widget->icon());
            if (!icon.isNull()) q->setWindowIcon(QIcon(icon));
        }
        // A maximised window takes what the window manager gives it (inside
        // its frame and title); the model hears the size from the resize.
        const bool maximized = widget->frame_state() == GwSTATE_MAXIMIZED;
        // A menu bar above the client area makes the window higher.
        const int menuRow = Screen::Instance()->MenuRowAbove(widget);
        q->setProperty(kMenuRowProperty, menuRow);
        QRect r = ToQRect(widget->rect());
        r.setHeight(r.height() + menuRow);
        // A window the program puts where it would lie off the screen (a box
        // centred over a window at the screen's edge, a place kept from a
        // larger screen) comes up inside the work area, and the model hears
        // where. A place the user chose stays.
        if (!maximized && widget->is_shown() && !widget->is_class(GwDOCKINGFRAME_CLASS) &&
            !static_cast<FrameWindow*>(q)->FollowingUser()) {
            const QRect inside = InsideWorkArea(q, r);
            if (inside != r) {
                // Unless the program has moved it since.
                QTimer::singleShot(
                    0, q, [model = GwRef(widget), from = GwPosition{r.x(), r.y()}, at = inside.topLeft()] {
                        Act(model, [&] {
                            if (model->position() == from) model->set_position({at.x(), at.y()});
                        });
                    });
                r = inside;
            }
        }
        if (widget->is_resizable() && widget->follows_resize()) {
            // The user may shrink it to where it stays usable.
            const GwDimension least = widget->least_usable_size();
            q->setMinimumSize(std::min(least.width, r.width()), std::min(least.height + menuRow, r.height()));
            q->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else if (!widget->is_class(GwDOCKINGFRAME_CLASS)) {
            q->setFixedSize(r.size());
        }
        if (!maximized && q->geometry() != r) q->setGeometry(r);
        // The model guesses a maximised window's size from the work area; the
        // window manager's frame and title take their part of it, so the
        // model gets the client area the window has (a window maximised
        // again keeps it too, where no resize follows).
        if (maximized && q->isVisible() && q->isMaximized() && !widget->is_class(GwDOCKINGFRAME_CLASS)) {
            const QRect g = q->geometry();
            const GwRect given{g.x(), g.y(), g.width(), g.height() - menuRow};
            if (widget->rect() != given) {
                QTimer::singleShot(0, q, [model = GwRef(widget), given] {
                    Act(model, [&] {
                        if (model->frame_state() == GwSTATE_MAXIMIZED && model->rect() != given) model->set_rect(given);
                    });
                });
            }
        }
        // A minimised window goes to the task bar, never off the screen: an
        // unmapped window is forgotten by the window manager, and the windows
        // it owns would no longer be kept above it (a box over it later
        // raises it over them).
        const bool visible = widget->is_shown();
        const bool minimized = widget->frame_state() == GwSTATE_MINIMIZED;
        // The model's frame state goes on the window when it changed, never
        // over one the window manager gave the window since (the model hears
        // that one once it has settled).
        const bool stateChanged = q->property(kFrameStateShown).toInt() != widget->frame_state();
        q->setProperty(kFrameStateShown, widget->frame_state());
        if (visible && !q->isVisible()) {
            const bool modal =
                widget->is_class(GwDIALOGFRAME_CLASS) && (widget->in_modal_run() || widget->modality() > 0);
            q->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
            // The focus shows from the start, not only after the first Tab:
            // a user on the keyboard sees where the keys go.
            q->setAttribute(Qt::WA_KeyboardFocusChange);
            if (minimized) {
                q->showMinimized();
            } else if (maximized) {
                q->showMaximized();
            } else {
                q->show();
                q->setGeometry(r);
            }
        } else if (!visible && q->isVisible()) {
            q->hide();
        } else if (visible && minimized) {
            if (stateChanged && !q->isMinimized()) q->showMinimized();
        } else if (visible && stateChanged && (q->isMinimized() || maximized != q->isMaximized())) {
            if (maximized)
                q->showMaximized();
            else
                q->showNormal();
        }
    }
};

}  // namespace

const Adapter& FrameWindowAdapter() { return AdapterInstance<FrameWindowAdapterImpl>(); }

}  // namespace screen
