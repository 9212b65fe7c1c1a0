/*
 * Answers the view from rows_, which changes only in refresh. The reset there makes the view drop
 * its selection, so a caller that wants to keep it has to select again afterwards. Cells are
 * served as text, and a row's order comes under Qt::UserRole for whichever column is asked.
 */
#include "ui/control/ItemListModel.h"

namespace kav {

ItemListModel::ItemListModel(QObject* parent, std::vector<ItemColumn> columns)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void ItemListModel::refresh(const std::vector<ItemRow>& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const ItemRow& row = rows_[size_t(index.row())];
    // A row may have fewer cells than there are columns: with 3 cells and 5 columns, columns 3 and
    // 4 stay blank.
    if (role == Qt::DisplayRole && size_t(index.column()) < row.cells.size())
        return QString::fromStdString(row.cells[size_t(index.column())]);
    if (role == Qt::UserRole) return row.order;
    return {};
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= int(columns_.size())) return {};
    return QString::fromUtf8(columns_[size_t(section)].title);
}

} // namespace kav
