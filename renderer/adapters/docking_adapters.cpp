// Docking panes and their container: a pane lies in a docking area of the
// main window's work area with a caption row (float and close buttons) or
// floats as a tool window; the container lays its panes out whenever its
// own place changes (renderer/screen_docking.cpp).
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "toolkit/docking/gw_docking.h"

namespace screen {
namespace {

// The caption row of a pane: a double click floats or docks it; a floating
// pane is dragged by it, and docks when dropped onto its work area.
class CaptionHandler : public QObject {
public:
    CaptionHandler(GwDockingFrame* dock, QWidget* pane) : QObject(pane), dock_(dock), pane_(pane) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // When the model pane or its widget is gone, every event passes on untouched.
        if (dock_ == nullptr || pane_ == nullptr) return false;
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (mouse == nullptr) return QObject::eventFilter(watched, event);
        // Read before a double click acts on it, so set_attached(floating) docks a floating pane
        // (is_attached false gives true) and floats a docked one.
        const bool floating = !dock_->is_attached();
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                if (mouse->button() != Qt::LeftButton) return false;
                dragging_ = false;
                Act(dock_, [&] { dock_->set_attached(floating); });
                return true;
            case QEvent::MouseButtonPress:
                // Only a floating pane is dragged; a press on a docked pane's caption goes on to
                // the caption.
                if (mouse->button() != Qt::LeftButton || !floating) return false;
                dragging_ = true;
                // The press point is global and the start is the pane's own position, so a move
                // adds the mouse's travel: pressed at (100,50), pane at (10,10), mouse at (130,70)
                // puts the pane at (40,30).
                pressed_ = mouse->globalPosition().toPoint();
                start_ = pane_->pos();
                return true;
            case QEvent::MouseMove:
                if (!dragging_ || !(mouse->buttons() & Qt::LeftButton)) return false;
                pane_->move(start_ + mouse->globalPosition().toPoint() - pressed_);
                return true;
            case QEvent::MouseButtonRelease: {
                if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
                dragging_ = false;
                const QPoint at = mouse->globalPosition().toPoint();
                // A release where the press was is a click, and the model hears nothing.
                if (at == pressed_) return true;
                QWidget* area = WorkArea();
                // The drop docks the pane only when the release point lies in the visible work
                // area's rectangle, in global coordinates.
                const bool onto = area != nullptr && area->isVisible() &&
                                  QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).contains(at);
                const QPoint place = pane_->pos();
                // The standalone rectangle takes the dropped position with its old width and
                // height, even when the pane docks.
                Act(dock_, [&] {
                    const GwRect r = dock_->standalone_rect();
                    dock_->set_standalone_rect({place.x(), place.y(), r.width, r.height});
                    if (onto) dock_->set_attached(true);
                });
                return true;
            }
            default:
                return false;
        }
    }

private:
    // The Qt widget of the pane's docking container.
    QWidget* WorkArea() const {
        GwCore* region = dock_->parent();
        // A pane inside a docking region has the region's parent as its container; otherwise the
        // pane's parent is used as it is.
        GwCore* container = region != nullptr && region->is_class(GwDOCKINGREGION_CLASS) ? region->parent() : region;
        const Shown* shown = container != nullptr ? Screen::Instance()->Find(container) : nullptr;
        // Null when the container has no shown widget, so a drop then never docks.
        return shown != nullptr ? shown->widget.data() : nullptr;
    }

    GwRef<GwDockingFrame> dock_;
    QPointer<QWidget> pane_;
    bool dragging_ = false;
    QPoint pressed_;
    QPoint start_;
};

class DockingPaneAdapterImpl : public Adapter {
public:
    // The docking frame comes from the screen, not from the parent passed in.
    QWidget* Create(GwCore* widget, QWidget*) const override { return Screen::Instance()->CreateDockingFrame(widget); }
    QWidget* Inner(QWidget* q) const override {
        // The pane's children go into the widget held by its direct child scroll area named
        // "client"; null when there is none.
        auto* client = q->findChild<QScrollArea*>("client", Qt::FindDirectChildrenOnly);
        return client != nullptr ? client->widget() : nullptr;
    }
    bool PlacedInParent() const override { return false; }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* dock = static_cast<GwDockingFrame*>(widget);
        // Each button and the caption are found by object name among direct children; one that is
        // missing leaves its action unconnected.
        if (auto* floatButton = q->findChild<QToolButton*>("float", Qt::FindDirectChildrenOnly)) {
            QObject::connect(floatButton, &QToolButton::clicked, [dock = GwRef(dock)] {
                Act(dock, [&] { dock->set_attached(!dock->is_attached()); });
            });
        }
        // The handler's parent is the pane, so it is deleted with the pane.
        if (auto* caption = q->findChild<QWidget*>("caption", Qt::FindDirectChildrenOnly))
            caption->installEventFilter(new CaptionHandler(dock, q));
        if (auto* closeButton = q->findChild<QToolButton*>("close", Qt::FindDirectChildrenOnly)) {
            QObject::connect(
                closeButton, &QToolButton::clicked, [dock = GwRef(dock)] { Act(dock, [&] { dock->close(); }); });
        }
    }

    void Sync(GwCore* widget, QWidget* q) const override { Screen::Instance()->SyncDockingFrame(widget, q); }
};

class DockingContainerAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override { return new QFrame(parent); }
    // Laying out is left to the screen, which places all panes of this container at once.
    void Arrange(GwCore* widget, QWidget*) const override { Screen::Instance()->LayoutDockingAreas(widget); }
};

}  // namespace

const Adapter& DockingPaneAdapter() { return AdapterInstance<DockingPaneAdapterImpl>(); }

const Adapter& DockingContainerAdapter() { return AdapterInstance<DockingContainerAdapterImpl>(); }

}  // namespace screen
