/*
 * Answers a view's queries from one vector: reset() swaps in the whole list, and data() then reads
 * names from column 0 and lengths from column 1.
 */
#include "ui/main/ManualListModel.h"

#include "ui/toolkit/PaintedIcons.h"

namespace kav {

void ManualListModel::reset(std::vector<ManualAnnouncement> rows) {
    beginResetModel();
    // Between the begin and end calls, because a reset makes attached views drop their indexes and
    // selection and read the rows again.
    rows_ = std::move(rows);
    endResetModel();
}

int ManualListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ManualListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ManualListModel::data(const QModelIndex& index, int role) const {
    // A negative row turns into a huge size_t, so this one comparison refuses both ends.
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const ManualAnnouncement& a = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(index.column() == 0 ? a.name : a.length);
    if (role == Qt::DecorationRole && index.column() == 0) return icons::announcement();
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ManualListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Announcement") : tr("Length");
}

} // namespace kav
