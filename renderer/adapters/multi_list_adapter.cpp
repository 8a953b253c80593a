// A multi-column list: a tree view over the list's item model
// (renderer/screen_list_model.h), fed by the list's change records. A click
// sets only the view's selection, so the second click of a double click
// lands on the same row.
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_list_model.h"
#include "toolkit/core/gw_multi_list.h"

namespace screen {
namespace {

// The last column reaches the view's right edge and is never narrower than
// its longest cell: a long line (a syntax check's message) gets a
// horizontal scroll bar instead of being cut.
void FitLastColumn(QTreeView* view) {
    QHeaderView* header = view->header();
    const int last = view->model()->columnCount() - 1;
    if (last < 0) return;
    const int before = header->sectionPosition(last);
    const int wanted = std::max({view->property("definedLastWidth").toInt(),
                                 view->viewport()->width() - before,
                                 static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(last)});
    if (header->sectionSize(last) != wanted) header->resizeSection(last, wanted);
}

// The rows the view has room for, a row cut at the bottom counted: the
// program polls and scrolls by them, at whatever size the window is now.
int RoomForRows(QTreeView* view) {
    int rowHeight = view->model()->rowCount() > 0 ? view->sizeHintForRow(0) : 0;
    if (rowHeight <= 0) rowHeight = view->fontMetrics().height();
    return std::max(1, (view->viewport()->height() + rowHeight - 1) / rowHeight);
}

// Tells the list which rows its view shows: the top row however the view
// came there (the bar, the wheel, the keys, a selection) and how many fit.
// The list's own visible rows are what its polls read; rows on the screen
// outside them would keep their values for ever.
void NoteShownRows(QTreeView* view, GwMultiList* list) {
    const int room = RoomForRows(view);
    if (room != list->visible_count()) list->set_visible_count(room);
    const QModelIndex top = view->indexAt(QPoint(2, 2));
    const int first = top.isValid() ? top.row() : 0;
    if (first != list->first_visible()) list->set_first_visible(first);
}

// Notes the shown rows once the view has settled, while the list lives.
void NoteShownRowsLater(QTreeView* view, GwMultiList* list) {
    QTimer::singleShot(0, view, [view, list = GwRef(list)] {
        if (list != nullptr) NoteShownRows(view, list.get());
    });
}

// Fits the last column again after the view's size changed, and tells the
// list how many rows now fit.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QObject* parent, GwMultiList* list) : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            if (auto* view = qobject_cast<QTreeView*>(watched->parent())) {
                FitLastColumn(view);
                if (list_ != nullptr) NoteShownRowsLater(view, list_.get());
            }
        }
        return false;
    }

private:
    GwRef<GwMultiList> list_;
};

// The list's view: a key that moves the current row selects it.
class ListView : public QTreeView {
public:
    ListView(GwMultiList* list, QWidget* parent) : QTreeView(parent), list_(list) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QModelIndex before = currentIndex();
        QTreeView::keyPressEvent(event);
        SelectKeyedRow(this, list_, before.isValid() ? before.row() : -1, event->modifiers());
    }

private:
    GwRef<GwMultiList> list_;
};

class MultiListAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* list = static_cast<GwMultiList*>(widget);
        auto* view = new ListView(list, parent);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setAllColumnsShowFocus(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setModel(new ListModel(list, view));
        WatchClickKeys(view);
        // A list whose columns have no titles shows no header: an empty
        // header row would stand above the entries like one of them.
        bool titled = false;
        for (int c = 0; c < list->column_count(); ++c) titled = titled || !list->column_title(c).empty();
        view->setHeaderHidden(!titled);
        for (int c = 0; c < list->column_count(); ++c) view->setColumnWidth(c, list->column_width(c));
        view->header()->setStretchLastSection(false);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        if (list->column_count() > 0)
            view->setProperty("definedLastWidth", list->column_width(list->column_count() - 1));
        view->viewport()->installEventFilter(new ColumnFitter(view->viewport(), list));
        if (list->sort_column() >= 0) {
            view->header()->setSortIndicatorShown(true);
            view->header()->setSortIndicator(list->sort_column(), Qt::AscendingOrder);
        }
        return view;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* view = static_cast<QTreeView*>(q);
        auto* list = static_cast<GwMultiList*>(widget);
        QObject::connect(view, &QTreeView::clicked, [this, view, list = GwRef(list)](const QModelIndex& index) {
            const GwItemList::SelectWay way = ClickWay(view);
            Act(list, [&] { list->user_select(index.row(), way); });
            if (list != nullptr) Sync(list, view);
        });
        QObject::connect(view, &QTreeView::doubleClicked, [list = GwRef(list)](const QModelIndex& index) {
            Act(list, [&] { list->user_activate(index.row()); });
        });
        ConnectContextClick(view, list);
        // However the view scrolled, the list learns its new top row.
        QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [view, list = GwRef(list)](int) {
            if (list != nullptr) NoteShownRowsLater(view, list.get());
        });
        QObject::connect(view->verticalScrollBar(), &QScrollBar::actionTriggered, [view, list = GwRef(list)](int) {
            // The bar has moved once the action is done.
            QTimer::singleShot(0, view, [view, list = GwRef(list)] {
                const QModelIndex top = view->indexAt(QPoint(2, 2));
                const int first = top.isValid() ? top.row() : 0;
                Act(list, [&] {
                    if (first == list->first_visible()) return;
                    list->set_first_visible(first);
                    GwEvent ev;
                    ev.value = list->first_visible();
                    list->fire(GwCB_SCROLL, ev);
                });
            });
        });
    }

    // Selection, focus or state: the rows stay as they are.
    void Sync(GwCore* widget, QWidget* q) const override {
        Screen::Applying applying;
        auto* list = static_cast<GwMultiList*>(widget);
        auto* view = static_cast<QTreeView*>(q);
        SetSelectionStyle(view, list->multiple_selection());
        QItemSelectionModel* selection = view->selectionModel();
        const int rows = std::min(view->model()->rowCount(), list->row_count());
        for (int r = 0; r < rows; ++r) {
            const bool wanted = list->is_selected(r);
            if (selection->isRowSelected(r, QModelIndex()) == wanted) continue;
            selection->select(
                view->model()->index(r, 0),
                (wanted ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
        }
        // The keys go on from the list's focused row (the one the user
        // selected last), else from its first selected row.
        const int focused = list->focused_row() >= 0 ? list->focused_row() : list->first_selected();
        if (focused >= 0 && focused < rows && view->currentIndex().row() != focused)
            selection->setCurrentIndex(view->model()->index(focused, 0), QItemSelectionModel::NoUpdate);
    }

    void Content(GwCore* widget, QWidget* q, const GwContentChange* change) const override {
        auto* model = static_cast<ListModel*>(static_cast<QTreeView*>(q)->model());
        if (change != nullptr)
            model->Apply(*change);
        else
            model->Reload();
        FitLastColumn(static_cast<QTreeView*>(q));
        Sync(widget, q);
        // The first rows give the height every row has.
        NoteShownRowsLater(static_cast<QTreeView*>(q), static_cast<GwMultiList*>(widget));
    }

    void Scrolled(GwCore* widget, QWidget* q) const override {
        auto* view = static_cast<QTreeView*>(q);
        const int first = static_cast<GwMultiList*>(widget)->first_visible();
        // The view has that row at its top already (the list may just have
        // been told so by the view): moving it would only snap a scroll.
        if (view->indexAt(QPoint(2, 2)).row() == first) return;
        if (first >= 0 && first < view->model()->rowCount())
            view->scrollTo(view->model()->index(first, 0), QAbstractItemView::PositionAtTop);
    }
};

}  // namespace

const Adapter& MultiListAdapter() { return AdapterInstance<MultiListAdapterImpl>(); }

}  // namespace screen
