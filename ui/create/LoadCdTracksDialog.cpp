#include "ui/create/LoadCdTracksDialog.h"

#include "core/SettingKeys.h"
#include "create/CdDrives.h"
#include "create/CdMessages.h"
#include "create/CdTrackLoader.h"
#include "create/CreateSettings.h"
#include "ui/main/HelpFile.h"
#include "ui/toolkit/ProgressDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace kav {
namespace {

// Disc names come in the server's encoding, often Latin-1.
QString text(std::string_view s) {
    QString utf8 = QString::fromUtf8(s.data(), qsizetype(s.size()));
    if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

LoadCdTracksDialog::LoadCdTracksDialog(QWidget* owner, const CreateContext& context,
                                       std::string folder)
    : DialogBase(owner, tr("Load CD Tracks")), context_(context), folder_(std::move(folder)),
      drive_(new QComboBox(this)), name_(new QLineEdit(this)), list_(new QTreeWidget(this)),
      refresh_(new QPushButton(tr("Refresh"), this)), load_(nullptr) {
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Track Name"), tr("Duration")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->resizeSection(0, 280);
    list_->header()->resizeSection(1, 65);
    list_->header()->setStretchLastSection(true);
    list_->setMinimumSize(380, 220);

    auto* grid = new QGridLayout();
    auto* driveLabel = new QLabel(tr("CD &Drive"), this);
    driveLabel->setBuddy(drive_);
    auto* nameLabel = new QLabel(tr("CD &Name"), this);
    nameLabel->setBuddy(name_);
    grid->addWidget(driveLabel, 0, 0);
    grid->addWidget(drive_, 0, 1);
    grid->addWidget(refresh_, 0, 2);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(name_, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    load_ = buttons->addButton(tr("&Load"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cance&l"), QDialogButtonBox::RejectRole);
    buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &LoadCdTracksDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoadCdTracksDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { onHelp(); });
    layout->addWidget(buttons);

    connect(refresh_, &QPushButton::clicked, this, [this] { readDrive(); });
    connect(drive_, &QComboBox::currentIndexChanged, this, [this] { readDrive(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { refreshState(); });
}

bool LoadCdTracksDialog::prepare() {
    prepared_ = true;
    drives_ = cdDrivePaths(readKey(context_.settingsFile, setting::cdDrives));
    if (drives_.empty()) {
        QMessageBox::critical(parentWidget(), tr("KAV Ambiora"), text(kNoCdDrives));
        return false;
    }
    const QSignalBlocker block(drive_);
    for (const std::string& d : drives_) drive_->addItem(text(cdDriveName(d)));
    drive_->setCurrentIndex(std::clamp(readCdDrive(context_.registry), 0, int(drives_.size()) - 1));
    readDrive();
    return true;
}

void LoadCdTracksDialog::onHelp() {
    const QString file =
        QString::fromStdString(helpFilePath(QCoreApplication::applicationDirPath().toStdString()));
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(QStringLiteral("cd-tracks"));
    if (file.isEmpty() || !QDesktopServices::openUrl(url))
        QMessageBox::information(this, tr("KAV Ambiora"), tr("The help file could not be opened."));
}

void LoadCdTracksDialog::onInit() {
    if (!prepared_) prepare();
}

void LoadCdTracksDialog::readDrive() {
    const int index = drive_->currentIndex();
    if (index < 0 || size_t(index) >= drives_.size()) return;
    const std::string path = drives_[size_t(index)];
    const std::optional<CddbServer> server =
        parseCddbServer(readKey(context_.settingsFile, setting::cddbServer));
    auto read = std::make_shared<CdDiscRead>();
    runJob(this, tr("Loading CD Information"), [read, path, index, server](JobProgress& p) {
        *read = readDisc(path, index, server, p);
        return read->result == kCdDone;
    });
    for (std::string_view m : cdDiscMessages(*read))
        QMessageBox::critical(this, tr("KAV Ambiora"), text(m));
    showDisc(*read);
}

void LoadCdTracksDialog::showDisc(const CdDiscRead& read) {
    list_->clear();
    name_->clear();
    if (read.result != kCdDone) {
        refreshState();
        return;
    }
    for (const CdTrack& t : read.info.tracks) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, text(t.title));
        row->setText(1, text(cdDurationText(t.seconds)));
        row->setData(0, Qt::UserRole, t.number - 1);
    }
    name_->setText(text(read.info.artist));
    if (list_->topLevelItemCount() > 0) list_->topLevelItem(0)->setSelected(true);
    refreshState();
}

void LoadCdTracksDialog::refreshState() {
    if (load_) load_->setEnabled(!list_->selectedItems().isEmpty());
}

bool LoadCdTracksDialog::onOk() {
    const int index = drive_->currentIndex();
    if (index < 0 || size_t(index) >= drives_.size()) return false;
    writeCdDrive(context_.registry, index);
    CdLoadRequest request;
    request.folder = folder_;
    request.drivePath = drives_[size_t(index)];
    request.cdName = name_->text().toStdString();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        if (row->isSelected())
            request.tracks.push_back({i, row->data(0, Qt::UserRole).toInt(), row->text(0).toStdString()});
    }
    CdLoadHooks hooks;
    hooks.runJob = [this](const std::function<int(JobProgress&)>& job) {
        auto result = std::make_shared<std::atomic<int>>(kCdFailed);
        runJob(this, tr("Load CD Track"), [job, result](JobProgress& p) {
            *result = job(p);
            return *result == kCdDone;
        });
        return result->load();
    };
    hooks.queueForProcessing = context_.queueForProcessing;
    hooks.loaded = [this](int row, const std::string& record) {
        list_->topLevelItem(row)->setSelected(false);
        loaded_.push_back(record);
    };
    // A track that failed or was stopped keeps the dialog open on the rest.
    return loadCdTracks(request, hooks, *context_.clock) == kCdDone;
}

std::vector<std::string> showLoadCdTracks(QWidget* owner, const CreateContext& context,
                                          const std::string& folder,
                                          const std::function<void(const std::string&)>& added) {
    LoadCdTracksDialog dialog(owner, context, folder);
    if (!dialog.prepare()) return {};
    dialog.runModal();
    if (added)
        for (const std::string& r : dialog.loaded()) added(r);
    return dialog.loaded();
}

std::vector<std::string> showLoadCdTracks(QWidget* owner, PlayerController& player,
                                          const std::string& folder,
                                          const std::function<void(const std::string&)>& added) {
    return showLoadCdTracks(owner, createContextOf(player), folder, added);
}

} // namespace kav
