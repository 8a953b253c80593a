// Combo boxes and selection lists: their items follow the model's content
// records (an item added, removed or cleared touches only that item, so the
// selection, the open list and the scroll position stay); a selection by
// the user is the model's, and the model's selection is put on the items
// that are there.
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_combo.h"

namespace screen {
namespace {

// Applies one content record to a list of item texts, through the view's
// own insert, remove and set calls; false when the record does not fit
// what the view holds (the caller reads all items anew).
template <typename Clear, typename Insert, typename Remove, typename SetText>
bool ApplyItemRecord(const GwCombo* model, int shown, const GwContentChange* record, Clear clear, Insert insert,
                     Remove remove, SetText setText) {
    if (record == nullptr) return false;
    const GwContentChange& change = *record;
    const int now = model->count();
    switch (change.kind) {
        case GwContentKind::kCleared:
            clear();
            return true;
        case GwContentKind::kRowsAdded:
            if (change.index < 0 || change.index > shown || shown + 1 != now) return false;
            insert(change.index, ToScreen(model->item_text(change.index)));
            return true;
        case GwContentKind::kRowsRemoved:
            if (change.index < 0 || change.index >= shown || shown - 1 != now) return false;
            remove(change.index);
            return true;
        case GwContentKind::kCellSet:
            if (change.index < 0 || change.index >= shown || shown != now) return false;
            setText(change.index, ToScreen(model->item_text(change.index)));
            return true;
        default:
            return false;
    }
}

class ComboAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override { return new QComboBox(parent); }

    void Connect(GwCore* widget, QWidget* q) const override {
        QObject::connect(static_cast<QComboBox*>(q),
                         &QComboBox::activated,
                         [this, q, combo = GwRef(static_cast<GwCombo*>(widget))](int index) {
                             Act(combo, [&] { combo->user_select(index); });
                             if (combo != nullptr) Sync(combo, q);
                         });
    }

    // The selection and the edit text; the items stay as they are.
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* combo = static_cast<GwCombo*>(widget);
        auto* box = static_cast<QComboBox*>(q);
        Screen::Applying applying;
        if (box->count() != combo->count()) {
            Content(widget, q, nullptr);
            return;
        }
        ShowSelection(combo, box);
    }

    void Content(GwCore* widget, QWidget* q, const GwContentChange* change) const override {
        auto* combo = static_cast<GwCombo*>(widget);
        auto* box = static_cast<QComboBox*>(q);
        Screen::Applying applying;
        const bool applied = ApplyItemRecord(
            combo,
            box->count(),
            change,
            [box] { box->clear(); },
            [box](int at, const QString& text) { box->insertItem(at, text); },
            [box](int at) { box->removeItem(at); },
            [box](int at, const QString& text) { box->setItemText(at, text); });
        if (!applied) {
            box->clear();
            for (int i = 0; i < combo->count(); ++i) box->addItem(ToScreen(combo->item_text(i)));
        }
        box->setMaxVisibleItems(std::max(combo->visible_items(), 1));
        ShowSelection(combo, box);
    }

private:
    static void ShowSelection(GwCombo* combo, QComboBox* box) {
        if (box->currentIndex() != combo->first_selected()) box->setCurrentIndex(combo->first_selected());
        // A text that is no item shows in the box's edit line.
        if (combo->first_selected() < 0 && !combo->text().empty()) {
            if (!box->isEditable()) box->setEditable(true);
            if (box->currentText() != ToScreen(combo->text())) box->setEditText(ToScreen(combo->text()));
        }
    }
};

// A selection list's view: a key that moves the current row selects it.
class SelectionListView : public QListWidget {
public:
    SelectionListView(GwCombo* list, QWidget* parent) : QListWidget(parent), list_(list) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        SelectKeyedRow(this, list_, before, event->modifiers());
    }

private:
    GwRef<GwCombo> list_;
};

class SelectionListAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* view = new SelectionListView(static_cast<GwCombo*>(widget), parent);
        WatchClickKeys(view);
        return view;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* view = static_cast<QListWidget*>(q);
        auto* list = static_cast<GwCombo*>(widget);
        QObject::connect(view, &QListWidget::itemClicked, [this, view, list = GwRef(list)](QListWidgetItem* item) {
            const int row = view->row(item);
            const GwItemList::SelectWay way = ClickWay(view);
            Act(list, [&] { list->user_select(row, way); });
            if (list != nullptr) Sync(list, view);
        });
        QObject::connect(view, &QListWidget::itemDoubleClicked, [view, list = GwRef(list)](QListWidgetItem* item) {
            const int row = view->row(item);
            Act(list, [&] { list->user_activate(row); });
        });
        ConnectContextClick(view, list);
    }

    // Selection and selection style; the items stay as they are.
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* list = static_cast<GwCombo*>(widget);
        auto* view = static_cast<QListWidget*>(q);
        Screen::Applying applying;
        if (view->count() != list->count()) {
            Content(widget, q, nullptr);
            return;
        }
        ShowSelection(list, view);
    }

    void Content(GwCore* widget, QWidget* q, const GwContentChange* change) const override {
        auto* list = static_cast<GwCombo*>(widget);
        auto* view = static_cast<QListWidget*>(q);
        Screen::Applying applying;
        const bool applied = ApplyItemRecord(
            list,
            view->count(),
            change,
            [view] { view->clear(); },
            [view](int at, const QString& text) { view->insertItem(at, text); },
            [view](int at) { delete view->takeItem(at); },
            [view](int at, const QString& text) { view->item(at)->setText(text); });
        if (!applied) {
            // Read anew where the view stood.
            const int scrolled = view->verticalScrollBar()->value();
            view->clear();
            for (int i = 0; i < list->count(); ++i) view->addItem(ToScreen(list->item_text(i)));
            view->verticalScrollBar()->setValue(scrolled);
        }
        ShowSelection(list, view);
    }

private:
    static void ShowSelection(GwCombo* list, QListWidget* view) {
        SetSelectionStyle(view, list->multiple_selection());
        for (int i = 0; i < list->count() && i < view->count(); ++i) {
            QListWidgetItem* item = view->item(i);
            if (item->isSelected() != list->is_selected(i)) item->setSelected(list->is_selected(i));
        }
    }
};

}  // namespace

namespace {

constexpr char kClickKeys[] = "torvanClickKeys";

// Keeps the keys held at a press on a view's rows (its viewport) on the
// view, for the click that follows (the view's click signal has no keys).
class ClickKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* viewport, QEvent* event) override {
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            viewport->parent() != nullptr)
            viewport->parent()->setProperty(kClickKeys,
                                            static_cast<int>(static_cast<QMouseEvent*>(event)->modifiers()));
        return false;
    }
};

}  // namespace

void WatchClickKeys(QAbstractItemView* view) { view->viewport()->installEventFilter(new ClickKeys(view)); }

void ConnectContextClick(QAbstractItemView* view, GwItemList* list) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, [view, list = GwRef(list)](const QPoint& at) {
        const QModelIndex index = view->indexAt(at);
        const QPoint inList = view->viewport()->mapTo(view, at);
        Act(list, [&] { list->user_context_click(index.isValid() ? index.row() : -1, inList.x(), inList.y()); });
    });
}

void SelectKeyedRow(QAbstractItemView* view, GwItemList* list, int before, Qt::KeyboardModifiers keys) {
    const QModelIndex now = view->currentIndex();
    if (!now.isValid() || now.row() == before || (keys & Qt::ControlModifier)) return;
    const GwItemList::SelectWay way =
        (keys & Qt::ShiftModifier) ? GwItemList::SelectWay::kRange : GwItemList::SelectWay::kOnly;
    Act(list, [&] { list->user_select(now.row(), way); });
    // The view shows what the model selected.
    if (list != nullptr && GwRcMgr::is_valid_child(list)) Screen::Instance()->Sync(list, GwProperty::kSelection);
}

GwItemList::SelectWay ClickWay(const QAbstractItemView* view) {
    const auto keys = Qt::KeyboardModifiers(view->property(kClickKeys).toInt());
    if (keys & Qt::ControlModifier) return GwItemList::SelectWay::kToggle;
    if (keys & Qt::ShiftModifier) return GwItemList::SelectWay::kRange;
    return GwItemList::SelectWay::kOnly;
}

void SetSelectionStyle(QAbstractItemView* view, bool multiple) {
    // Several rows as in a desktop's lists: a click selects its row alone,
    // Ctrl adds or takes away, Shift selects a range.
    const auto style = multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    if (view->selectionMode() != style) view->setSelectionMode(style);
}

const Adapter& ComboAdapter() { return AdapterInstance<ComboAdapterImpl>(); }

const Adapter& SelectionListAdapter() { return AdapterInstance<SelectionListAdapterImpl>(); }

}  // namespace screen
