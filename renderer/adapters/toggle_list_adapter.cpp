// A list of toggle rows: one checkable item per row, drawn as a radio
// button in a list of one choice; a click on an item's check is the row
// toggle's click, and the model decides the states. Items are updated in
// place (a row's record touches its item only), so the list keeps its
// scroll position and current row.
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_toggle.h"
#include "toolkit/core/gw_toggle_list.h"

namespace screen {
namespace {

// The rows of a list of one choice show radio buttons where the style
// draws check boxes.
class RadioRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (!(item.features & QStyleOptionViewItem::HasCheckIndicator)) return;
        const QWidget* view = item.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        QStyleOptionButton radio;
        radio.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, view);
        radio.palette = item.palette;
        radio.state = (item.state & QStyle::State_Enabled) |
                      (item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        painter->fillRect(radio.rect, item.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, view);
    }
};

// Puts one row's caption, state and enabled flag on its item, each only
// when it differs.
void ShowRow(GwToggleList* rows, QListWidgetItem* item, int i) {
    const QString text = ToScreen(rows->item_text(i));
    if (item->text() != text) item->setText(text);
    const Qt::ItemFlags flags = Qt::ItemIsUserCheckable | (rows->item_enabled(i) ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    if (item->flags() != flags) item->setFlags(flags);
    const Qt::CheckState state = rows->item_on(i) ? Qt::Checked : Qt::Unchecked;
    // A new item has no check state yet (and shows no check box).
    if (!item->data(Qt::CheckStateRole).isValid() || item->checkState() != state) item->setCheckState(state);
}

class ToggleListAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* view = new QListWidget(parent);
        if (static_cast<GwToggleList*>(widget)->is_radio()) view->setItemDelegate(new RadioRows(view));
        return view;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* view = static_cast<QListWidget*>(q);
        auto* rows = static_cast<GwToggleList*>(widget);
        QObject::connect(view, &QListWidget::itemChanged, [view, rows = GwRef(rows)](QListWidgetItem* item) {
            if (!UserActs()) return;
            const int row = view->row(item);
            QTimer::singleShot(0, view, [rows = GwRef(rows), row] {
                Act(rows, [&] {
                    if (GwToggle* toggle = rows->row(row)) toggle->click();
                });
                if (rows != nullptr) Screen::Instance()->Sync(rows);
            });
        });
    }

    // The rows are the list's children: as many items as rows, each as its
    // row is.
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* rows = static_cast<GwToggleList*>(widget);
        auto* view = static_cast<QListWidget*>(q);
        Screen::Applying applying;
        while (view->count() > rows->row_count()) delete view->takeItem(view->count() - 1);
        while (view->count() < rows->row_count()) view->addItem(QString());
        for (int i = 0; i < rows->row_count(); ++i) ShowRow(rows, view->item(i), i);
    }

    // A record of one row (its index) touches its item; others all rows.
    void Content(GwCore* widget, QWidget* q, const GwContentChange* change) const override {
        auto* rows = static_cast<GwToggleList*>(widget);
        auto* view = static_cast<QListWidget*>(q);
        if (change != nullptr && change->kind == GwContentKind::kCellSet && change->index >= 0 &&
            change->index < rows->row_count() && view->count() == rows->row_count()) {
            Screen::Applying applying;
            ShowRow(rows, view->item(change->index), change->index);
            return;
        }
        Sync(widget, q);
    }
};

}  // namespace

const Adapter& ToggleListAdapter() { return AdapterInstance<ToggleListAdapterImpl>(); }

}  // namespace screen
