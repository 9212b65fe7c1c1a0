/*
 * Lists the tracks of the music folder and adds the selected ones to the playlist. fill() loads
 * the tracks and builds one row for each in the same order, and onOk() depends on that order to
 * turn selected rows back into records. The other command buttons leave through the
 * openMusicControl callback, after which the chooser either reloads its list or closes. The Add
 * button follows the selection through refreshState().
 */
#include "ui/control/MusicLibraryDialog.h"

#include "ui/control/LibraryHelp.h"

#include "control/PlayerController.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kav {

MusicLibraryDialog::MusicLibraryDialog(QWidget* owner, PlayerController& player,
                                       std::function<void(int button)> openMusicControl)
    : DialogBase(owner, tr("Music Library")), player_(player),
      openMusicControl_(std::move(openMusicControl)), list_(new QTreeWidget(this)),
      add_(new QPushButton(tr("&Add Track(s) to Playlist"), this)) {
    list_->setColumnCount(1);
    list_->setHeaderLabels({tr("Music Track")});
    list_->setColumnWidth(0, 405);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    // Extended selection lets Ctrl and Shift pick several tracks, which onOk() then adds in one
    // call.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAllColumnsShowFocus(true);
    list_->setMinimumSize(420, 300);
    add_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, &DialogBase::accept);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &DialogBase::accept);
    // Only the selection decides whether Add is enabled, so each change of it has to come back to
    // refreshState().
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { refreshState(); });

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(add_);
    buttons->addSpacing(10);
    const std::pair<int, QString> more[] = {{kOpenMusicControl, tr("Open &Music Control...")},
                                            {kNewFiles, tr("New Wav or Mp3 &File(s)...")},
                                            {kNewCdTracks, tr("New &CD Track(s)...")}};
    for (const auto& [id, text] : more) {
        auto* b = new QPushButton(text, this);
        // In a QDialog an auto-default button takes over Enter when it gets the focus. Turning
        // this off here and on Cancel and Help leaves Enter to Add.
        b->setAutoDefault(false);
        // Opened from Music Control itself, the chooser does not open another one.
        b->setEnabled(bool(openMusicControl_));
        bindCommand(b, id);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cance&l"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &DialogBase::reject);
    buttons->addWidget(cancel);
    auto* help = new QPushButton(tr("&Help"), this);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { onHelp(); });
    buttons->addWidget(help);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void MusicLibraryDialog::onInit() {
    fill();
}

// tracks_ and the rows are replaced together, because a row number is used as an index into
// tracks_. Sorting or filtering just one of them would add the wrong tracks.
void MusicLibraryDialog::fill() {
    tracks_ = musicLibraryTracks(player_.paths().musicFolder);
    list_->clear();
    for (const MusicLibraryTrack& t : tracks_)
        list_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(t.name)}));
    // A rebuilt list has no selection, so Add is disabled until a track is picked again.
    refreshState();
}

void MusicLibraryDialog::refreshState() {
    add_->setEnabled(!list_->selectedItems().isEmpty());
}

// Returns false with nothing added when no row is selected.
bool MusicLibraryDialog::onOk() {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list_->selectedItems())
        rows.push_back(list_->indexOfTopLevelItem(item));
    if (rows.empty()) return false;
    // Qt does not promise selectedItems() in list order, so the rows are sorted first: tracks
    // picked as rows 4, 1 and 2 are added as 1, 2 and 4.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> records;
    for (int r : rows) records.push_back(tracks_[size_t(r)].record);
    addTracksToPlaylist(player_, records);
    return true;
}

void MusicLibraryDialog::onCommand(int id) {
    // Calling an empty std::function throws. The disabled buttons do not cover this alone, since
    // runCommand() passes ids on without a button.
    if (!openMusicControl_) return;
    if (id == kOpenMusicControl) {
        openMusicControl_(id);
        // The music folder may have changed while Music Control was open, so the list is read
        // again; this also drops the selection.
        fill();
    } else if (id == kNewFiles || id == kNewCdTracks) {
        // These two modes do not return to the chooser: it ends as rejected once the callback is
        // done.
        openMusicControl_(id);
        end(QDialog::Rejected);
    }
}

void MusicLibraryDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
