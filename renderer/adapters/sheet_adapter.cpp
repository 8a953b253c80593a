// A spreadsheet: a table view over the sheet's item model
// (renderer/screen_sheet_model.h), fed by the sheet's change records. The
// current cell and the first visible row are put on the view alone. A
// click or an arrow key makes a selectable cell current; a double click,
// F2 or typing edits an editable cell (typing starts it with the typed
// text), else a double click is the sheet's default action. The cell
// editor is the sheet's edit child, shown over the current cell; Return
// and Escape in it confirm and cancel (renderer/screen_input.cpp).
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_act.h"
#include "renderer/screen_sheet_model.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace screen {
namespace {

SheetModel* ModelOf(QTableView* view) { return static_cast<SheetModel*>(view->model()); }

// The editor's line edit takes the keys once the model shows it.
void FocusEditor(GwSpreadSheet* sheet) {
    if (sheet == nullptr || !sheet->cell_has_focus()) return;
    const Shown* shown = Screen::Instance()->Find(sheet->editor());
    if (shown != nullptr && shown->widget) {
        shown->widget->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(shown->widget.data())) line->end(false);
    }
}

class SheetView : public QTableView {
public:
    SheetView(GwSpreadSheet* sheet, QWidget* parent) : QTableView(parent), sheet_(sheet) {}
    // What a column's and a row's contents need on the screen.
    int ColumnNeed(int column) const { return sizeHintForColumn(column); }
    int RowNeed(int row) const { return sizeHintForRow(row); }

    // Typing edits the current cell; it never searches the rows.
    void keyboardSearch(const QString&) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        int row = -1, column = -1;
        const bool current = sheet_ != nullptr && sheet_->current_cell(&row, &column);
        const QString typed = event->text();
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                               (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (current && (event->key() == Qt::Key_F2 || printable)) {
            bool editing = false;
            Act(sheet_, [&] { editing = sheet_->user_edit(row, column); });
            if (editing && printable && sheet_ != nullptr) {
                // The typed text replaces the cell's, as the user began a new value.
                GwEdit* edit = sheet_->editor();
                Act(edit, [&] { edit->user_edit(FromScreen(typed), static_cast<int>(typed.size())); });
            }
            FocusEditor(sheet_);
            event->accept();
            if (editing) return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    GwRef<GwSpreadSheet> sheet_;
};

// The view is the adapter's SheetView.
void ShowColumnWidths(GwSpreadSheet* sheet, QTableView* view) {
    // A caption column is as wide as its captions need on this screen's
    // font; the last column gives up what it took (down to half its own
    // width), so the sheet keeps its width.
    int taken = 0;
    const int columns = std::min(sheet->column_count(), view->model()->columnCount());
    for (int c = 0; c < columns; ++c) {
        int width = sheet->column_width(c);
        if (c < sheet->title_columns() && c + 1 < columns) {
            const int need = static_cast<SheetView*>(view)->ColumnNeed(c);
            if (need > width) taken += need - width, width = need;
        } else if (c + 1 == columns && taken > 0) {
            width = std::max(width / 2, width - taken);
        }
        if (view->columnWidth(c) != width) view->setColumnWidth(c, width);
    }
    // A caption row is as high as its captions need, wrapped at their blanks
    // in their columns, so a caption longer than its column reads whole.
    for (int r = 0; r < sheet->title_rows() && r < view->model()->rowCount(); ++r) {
        const int need = std::max(kGwSheetRowHeight, static_cast<SheetView*>(view)->RowNeed(r));
        if (view->rowHeight(r) != need) view->setRowHeight(r, need);
    }
}

class SheetAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore* widget, QWidget* parent) const override {
        auto* view = new SheetView(static_cast<GwSpreadSheet*>(widget), parent);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->verticalHeader()->setMinimumSectionSize(1);
        view->verticalHeader()->setDefaultSectionSize(kGwSheetRowHeight);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the sheet; the editor hidden with the focus in it must
        // not move the current cell either.
        view->setTabKeyNavigation(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setModel(new SheetModel(static_cast<GwSpreadSheet*>(widget), view));
        return view;
    }

    void Connect(GwCore* widget, QWidget* q) const override {
        auto* view = static_cast<QTableView*>(q);
        auto* sheet = static_cast<GwSpreadSheet*>(widget);
        QObject::connect(view, &QTableView::doubleClicked, [sheet = GwRef(sheet)](const QModelIndex& index) {
            Act(sheet, [&] {
                if (!sheet->user_edit(index.row(), index.column())) sheet->user_default(index.row(), index.column());
            });
            FocusEditor(sheet);
        });
        // The arrow keys move the current cell.
        QObject::connect(view->selectionModel(),
                         &QItemSelectionModel::currentChanged,
                         [this, view, sheet = GwRef(sheet)](const QModelIndex& index) {
                             if (!index.isValid() || !UserActs()) return;
                             Act(sheet, [&] {
                                 if (sheet->is_cell_selectable(index.row(), index.column()))
                                     sheet->set_current_cell(index.row(), index.column());
                             });
                             if (sheet != nullptr) Sync(sheet, view);
                         });
        QObject::connect(view, &QTableView::clicked, [this, view, sheet = GwRef(sheet)](const QModelIndex& index) {
            Act(sheet, [&] {
                if (sheet->is_cell_selectable(index.row(), index.column()))
                    sheet->set_current_cell(index.row(), index.column());
            });
            // The model decides which cell is current.
            if (sheet != nullptr) Sync(sheet, view);
        });
    }

    // The current cell; the cells stay as they are.
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* sheet = static_cast<GwSpreadSheet*>(widget);
        auto* view = static_cast<QTableView*>(q);
        Screen::Applying applying;
        int row = -1, column = -1;
        if (sheet->current_cell(&row, &column)) {
            const QModelIndex current = view->model()->index(row, column);
            if (view->currentIndex() != current)
                view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        } else if (view->currentIndex().isValid()) {
            view->selectionModel()->clear();
        }
        ShowColumnWidths(sheet, view);
    }

    void Content(GwCore* widget, QWidget* q, const GwContentChange* change) const override {
        auto* sheet = static_cast<GwSpreadSheet*>(widget);
        auto* view = static_cast<QTableView*>(q);
        if (change != nullptr)
            ModelOf(view)->Apply(*change);
        else
            ModelOf(view)->Reload();
        if (change == nullptr || change->kind != GwContentKind::kCellSet) {
            ShowColumnWidths(sheet, view);
            Scrolled(widget, q);
        } else if (change->index < sheet->title_rows() || change->column < sheet->title_columns()) {
            // A caption's new text may need more room.
            ShowColumnWidths(sheet, view);
        }
    }

    void Scrolled(GwCore* widget, QWidget* q) const override {
        auto* sheet = static_cast<GwSpreadSheet*>(widget);
        auto* view = static_cast<QTableView*>(q);
        // The title row stays above the first body row in view.
        const int top = sheet->first_visible_row() - sheet->title_rows();
        if (top >= 0 && top < view->model()->rowCount())
            view->scrollTo(view->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    }
};

}  // namespace

const Adapter& SheetAdapter() { return AdapterInstance<SheetAdapterImpl>(); }

bool PlaceSheetEditor(const GwCore* widget, const QWidget* q, QRect* r) {
    const auto* sheet = widget->parent() != nullptr ? dynamic_cast<const GwSpreadSheet*>(widget->parent()) : nullptr;
    if (sheet == nullptr || widget->name() != kGwSheetEditorName) return false;
    const auto* view = qobject_cast<const QTableView*>(q->parentWidget());
    int row = -1, column = -1;
    if (view == nullptr || view->model() == nullptr || !sheet->current_cell(&row, &column)) return false;
    // Over the current cell, where the view shows it.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    if (!cell.isValid()) return false;
    *r = cell.translated(view->viewport()->geometry().topLeft());
    return true;
}

bool HoldsScreenFocus(const GwCore* widget) {
    if (const auto* sheet = dynamic_cast<const GwSpreadSheet*>(widget))
        return sheet->has_focus() && !sheet->cell_has_focus();
    const auto* sheet = widget->parent() != nullptr ? dynamic_cast<const GwSpreadSheet*>(widget->parent()) : nullptr;
    if (sheet != nullptr && widget->name() == kGwSheetEditorName) return sheet->has_focus() && sheet->cell_has_focus();
    return widget->has_focus();
}

}  // namespace screen
