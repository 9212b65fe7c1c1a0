#pragma once
// The rows of a library list as a Qt table: a copy of the ItemList's rows taken at each
// refresh (a job that adds files may change the list meanwhile), with the column titles.
#include "control/ItemColumns.h"

#include <QAbstractTableModel>

#include <vector>

namespace kav {

class ItemListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    ItemListModel(QObject* parent, std::vector<ItemColumn> columns);

    void refresh(const std::vector<ItemRow>& rows);
    const std::vector<ItemRow>& rows() const { return rows_; }
    const std::vector<ItemColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ItemColumn> columns_;
    std::vector<ItemRow> rows_;
};

} // namespace kav
