/*
 * Brings the shown rows in line with a new playlist snapshot by the smallest steps: removals, then
 * changed values, then additions at the end. Each step is announced to the view on its own instead
 * of resetting the model, which would drop selection and scroll position.
 */
#include "ui/main/PlaylistModel.h"

#include "control/PlaylistRows.h"
#include "ui/toolkit/PaintedIcons.h"

#include <QIcon>

namespace kav {

void PlaylistModel::refresh(std::span<const PlaylistEntry> entries) {
    std::vector<std::string> texts;
    texts.reserve(rows_.size());
    // Rows are matched by the name they show, not by the whole entry.
    for (const PlaylistEntry& e : rows_) texts.push_back(e.displayName());
    const PlaylistRowUpdate update = playlistRowUpdate(texts, entries);
    // Removed from the end first, so the indexes before the update stay valid.
    for (auto it = update.removed.rbegin(); it != update.removed.rend(); ++it) {
        // With rows A B C D and removed {1, 3}, D goes first and then B, which leaves A C. The
        // list must be ascending for this to hold.
        beginRemoveRows({}, *it, *it);
        rows_.erase(rows_.begin() + *it);
        endRemoveRows();
    }
    // Kept rows take the entry's fresh values (a duration read again), names unchanged.
    const size_t kept = rows_.size();
    for (size_t i = 0; i < kept && i < entries.size(); ++i) {
        // Only rows that differ are announced, over both columns, so an unchanged playlist causes
        // no repaint.
        if (!(rows_[i] == entries[i])) {
            rows_[i] = entries[i];
            emit dataChanged(index(int(i), 0), index(int(i), 1));
        }
    }
    // With 2 rows kept and 3 appended the new rows are 2 to 4. With none appended the last row
    // would lie before the first, a range Qt does not accept.
    if (!update.appended.empty()) {
        beginInsertRows({}, int(kept), int(kept + update.appended.size() - 1));
        rows_.insert(rows_.end(), update.appended.begin(), update.appended.end());
        endInsertRows();
    }
}

int64_t PlaylistModel::totalMs() const {
    // Summed in 64 bits, as 32 bits of milliseconds run out after about 24 days.
    int64_t total = 0;
    for (const PlaylistEntry& e : rows_) total += e.durationMs;
    return total;
}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const PlaylistEntry& e = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        if (index.column() == 0) return QString::fromStdString(e.displayName());
        return QString::fromStdString(playLengthText(e.durationMs));
    }
    if (role == Qt::DecorationRole && index.column() == 0) {
        if (e.category() == kCategoryMusic) return icons::music();
        if (e.category() == kCategoryAnnouncement) return icons::announcement();
        // Every category other than music and announcement gets the command icon.
        return icons::command();
    }
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Name") : tr("Duration");
}

} // namespace kav
