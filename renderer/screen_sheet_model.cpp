/*
 * A Qt table model over a toolkit spreadsheet that reads each cell's text from the sheet on every
 * request and keeps only the row and column counts the view was last told. Apply turns a model
 * content change into the narrowest Qt notice it can: one cell's dataChanged, edge inserts and
 * removals on a resize, or a full reset for anything else. Title rows and columns get the button
 * colour and a tooltip with their whole text.
 */
#include "renderer/screen_sheet_model.h"

#include <QApplication>
#include <QPalette>

#include "renderer/screen_text.h"
#include "toolkit/core/gw_observer.h"
#include "toolkit/spreadsheet/gw_spreadsheet.h"

namespace screen {

// The counts are cached because Qt must see the old counts between each begin and end call, while
// the sheet already holds the new ones.
SheetModel::SheetModel(GwSpreadSheet* sheet, QObject* parent) : QAbstractTableModel(parent), sheet_(sheet) {
    rows_ = sheet_->row_count();
    columns_ = sheet_->column_count();
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || sheet_ == nullptr) return QVariant();
    if (role == Qt::DisplayRole) return ToScreen(sheet_->contents(index.row(), index.column()));
    // A caption cut by its column's width is read whole in its tooltip.
    if (role == Qt::ToolTipRole && (index.row() < sheet_->title_rows() || index.column() < sheet_->title_columns())) {
        const std::string text = sheet_->contents(index.row(), index.column());
        return text.empty() ? QVariant() : QVariant(ToScreen(text));
    }
    if (role == Qt::BackgroundRole) {
        const bool title = index.row() < sheet_->title_rows() || index.column() < sheet_->title_columns();
        return title ? QApplication::palette().button() : QVariant();
    }
    return QVariant();
}

// Example: 5 rows and 3 columns becoming 3 rows and 4 columns removes rows 3 to 4, then inserts
// column 3.
void SheetModel::Resize(int rows, int columns) {
    // Cells that stay keep their texts: rows and columns come and go at the end.
    if (columns < columns_) {
        beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
        columns_ = columns;
        endRemoveColumns();
    }
    if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (columns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    }
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
}

void SheetModel::Apply(const GwContentChange& change) {
    if (sheet_ == nullptr) return;
    const int rows = sheet_->row_count();
    const int columns = sheet_->column_count();
    switch (change.kind) {
        case GwContentKind::kCellSet:
            // A set cell that arrives while the sheet's size differs from the cached one, or that
            // lies outside it, falls through to a full Reload.
            if (rows != rows_ || columns != columns_ || change.index < 0 || change.index >= rows_ ||
                change.column < 0 || change.column >= columns_)
                break;
            emit dataChanged(index(change.index, change.column), index(change.index, change.column));
            return;
        case GwContentKind::kTableResized:
            Resize(rows, columns);
            return;
        default:
            break;
    }
    Reload();
}

void SheetModel::Reload() {
    beginResetModel();
    // With no sheet the view shows an empty table.
    rows_ = sheet_ != nullptr ? sheet_->row_count() : 0;
    columns_ = sheet_ != nullptr ? sheet_->column_count() : 0;
    endResetModel();
}

}  // namespace screen
