#pragma once
// The playlist view's rows over the playlist's snapshot: display name with the icon of
// the entry's category, and the duration. A refresh keeps the rows that still match, so
// their selection stays (control/PlaylistRows).
#include "playback/PlaylistEntry.h"

#include <QAbstractTableModel>

#include <span>
#include <vector>

namespace kav {

class PlaylistModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void refresh(std::span<const PlaylistEntry> entries);
    const std::vector<PlaylistEntry>& rows() const { return rows_; }
    int64_t totalMs() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<PlaylistEntry> rows_;
};

} // namespace kav
