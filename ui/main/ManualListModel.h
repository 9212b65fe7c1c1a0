/*
 * Serves one vector, replaced whole by reset(), to a view as a read-only table of two columns.
 */
#pragma once
// The manual-play announcement list (control/ManualPlayList): name and play length.
#include "control/ManualPlayList.h"

#include <QAbstractTableModel>

#include <vector>

namespace kav {

class ManualListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(std::vector<ManualAnnouncement> rows);
    // This is the model's own vector, so iterators and element references taken from it do not
    // outlast the next reset().
    const std::vector<ManualAnnouncement>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ManualAnnouncement> rows_;
};

} // namespace kav
