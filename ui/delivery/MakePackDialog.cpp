/*
 * Gathers names from the music and announcement libraries into a pack list and makes the pack from
 * it. Button presses arrive in onCommand as ids; adding or removing changes list_, and fillPack
 * then rebuilds the visible list and the sizes from it. list_ is thus the master and pack_ a copy
 * with the same row order. Making a pack first asks for the destination, stores the answers, then
 * runs a PackMaker under a progress window and closes the dialog only on success.
 */
#include "ui/delivery/MakePackDialog.h"

#include "core/LibraryScan.h"
#include "ui/delivery/MakePackSettingsDialog.h"
#include "ui/toolkit/ProgressDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>
#include <filesystem>

namespace kav {
namespace {

enum Command { kAddMusic = 111, kRemoveMusic = 112, kAddAnnouncements = 113,
               kRemoveAnnouncements = 114, kMake = 1, kSelection = 0 };

QString qtext(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Shows each record by its file name without folder or last extension, so "lib/Song.one.mp3"
// appears as "Song.one". The sort compares bytes, which puts "Zebra" before "apple".
void fillNames(QListWidget* list, const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& record : LibraryScan(folder))
        names.push_back(std::filesystem::path(record).stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) list->addItem(qtext(n));
}

// Walks the rows from the top so that names come back in list order, whatever order the user
// clicked them in.
std::vector<std::string> selectedNames(const QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) names.push_back(list->item(i)->text().toStdString());
    return names;
}

QListWidget* makeList(QWidget* owner) {
    auto* l = new QListWidget(owner);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setMinimumSize(220, 150);
    return l;
}

} // namespace

// Only builds the widgets and their connections; the lists stay empty until onInit reads the
// folders.
MakePackDialog::MakePackDialog(QWidget* owner, MakePackHooks hooks)
    : DialogBase(owner, tr("Make Packed KAV File")), hooks_(std::move(hooks)),
      music_(makeList(this)), announcements_(makeList(this)), pack_(makeList(this)),
      addMusic_(new QPushButton(tr("Add ->"), this)),
      removeMusic_(new QPushButton(tr("<- Remove"), this)),
      addAnnouncements_(new QPushButton(tr("Add ->"), this)),
      removeAnnouncements_(new QPushButton(tr("<- Remove"), this)),
      deleteAnnouncements_(
          new QCheckBox(tr("Delete all existing Announcements in the player"), this)),
      deleteMusic_(new QCheckBox(tr("Delete all existing Music in the player"), this)),
      megabytes_(new QLabel(this)), percent_(new QLabel(this)),
      make_(new QPushButton(tr("&Make Packed KAV File"), this)) {
    auto* musicBox = new QGroupBox(tr("Music"), this);
    (new QVBoxLayout(musicBox))->addWidget(music_);
    auto* annBox = new QGroupBox(tr("Announcements"), this);
    (new QVBoxLayout(annBox))->addWidget(announcements_);
    auto* packBox = new QGroupBox(tr("Packed &KAV File"), this);
    auto* packLayout = new QVBoxLayout(packBox);
    packLayout->addWidget(pack_);
    auto* sizes = new QHBoxLayout();
    sizes->addWidget(megabytes_);
    sizes->addStretch();
    sizes->addWidget(percent_);
    packLayout->addLayout(sizes);

    auto* musicButtons = new QVBoxLayout();
    musicButtons->addStretch();
    musicButtons->addWidget(addMusic_);
    musicButtons->addWidget(removeMusic_);
    musicButtons->addStretch();
    auto* annButtons = new QVBoxLayout();
    annButtons->addStretch();
    annButtons->addWidget(addAnnouncements_);
    annButtons->addWidget(removeAnnouncements_);
    annButtons->addStretch();

    auto* grid = new QGridLayout();
    grid->addWidget(musicBox, 0, 0);
    grid->addLayout(musicButtons, 0, 1);
    grid->addWidget(annBox, 1, 0);
    grid->addLayout(annButtons, 1, 1);
    // The pack box spans both rows, beside the music row and the announcements row.
    grid->addWidget(packBox, 0, 2, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto* close = new QPushButton(tr("Cl&ose"), this);
    auto* bottom = new QHBoxLayout();
    auto* flags = new QVBoxLayout();
    flags->addWidget(deleteAnnouncements_);
    flags->addWidget(deleteMusic_);
    bottom->addLayout(flags, 1);
    bottom->addWidget(make_);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    bindCommand(addMusic_, kAddMusic);
    bindCommand(removeMusic_, kRemoveMusic);
    bindCommand(addAnnouncements_, kAddAnnouncements);
    bindCommand(removeAnnouncements_, kRemoveAnnouncements);
    bindCommand(make_, kMake);
    connect(close, &QPushButton::clicked, this, &MakePackDialog::reject);
    // onCommand has no case for kSelection, so these signals change no data. They pass through
    // command because the button states in refreshState depend on these selections and check
    // boxes.
    for (QListWidget* l : {music_, announcements_, pack_})
        connect(l, &QListWidget::itemSelectionChanged, this, [this] { command(kSelection); });
    for (QCheckBox* c : {deleteAnnouncements_, deleteMusic_})
        connect(c, &QCheckBox::toggled, this, [this] { command(kSelection); });
}

void MakePackDialog::onInit() {
    fillNames(music_, hooks_.maker.musicFolder);
    fillNames(announcements_, hooks_.maker.announcementsFolder);
    fillPack();
}

// Rebuilds the list from scratch, so row i is entry i of list_, which removal relies on. The
// selection in the pack list is lost each time. Call this after every change to list_, or the rows
// and sizes go stale.
void MakePackDialog::fillPack() {
    pack_->clear();
    for (const PackEntry& e : list_.entries()) pack_->addItem(qtext(e.name));
    const PackSize size =
        packSize(list_, hooks_.maker.musicFolder, hooks_.maker.announcementsFolder);
    megabytes_->setText(qtext(size.megabytes));
    percent_->setText(qtext(size.cdPercent));
}

void MakePackDialog::refreshState() {
    const bool packSelected = !pack_->selectedItems().isEmpty();
    addMusic_->setEnabled(!music_->selectedItems().isEmpty());
    addAnnouncements_->setEnabled(!announcements_->selectedItems().isEmpty());
    // The pack list mixes music and announcements, so both Remove buttons follow the same
    // selection.
    removeMusic_->setEnabled(packSelected);
    removeAnnouncements_->setEnabled(packSelected);
    // An empty list is enough when a delete flag is set: a pack can be made just to clear the
    // player's music or announcements.
    make_->setEnabled(!list_.empty() || deleteAnnouncements_->isChecked() ||
                      deleteMusic_->isChecked());
}

void MakePackDialog::onCommand(int id) {
    switch (id) {
    case kAddMusic:
    case kAddAnnouncements:
        // The id decides both things at once: which list the names come from, and the flag that
        // marks them as music.
        list_.add(selectedNames(id == kAddMusic ? music_ : announcements_), id == kAddMusic);
        fillPack();
        break;
    case kRemoveMusic:
    case kRemoveAnnouncements: {
        // Widget rows serve directly as indexes into list_. They are collected in ascending order
        // before anything is removed, so each still refers to the unchanged list.
        std::vector<size_t> rows;
        for (int i = 0; i < pack_->count(); ++i)
            if (pack_->item(i)->isSelected()) rows.push_back(size_t(i));
        list_.remove(rows);
        fillPack();
        break;
    }
    case kMake:
        make();
        break;
    default:
        break;
    }
}

// Nothing is stored if the settings dialog is cancelled. Once it is accepted, the settings and
// password are saved before the job starts, so they are kept even when the pack fails or is
// halted. The password goes through its own hook and not into the settings file by this path.
void MakePackDialog::make() {
    PackSettings settings = PackSettings::read(hooks_.settingsFile);
    MakePackSettingsDialog ask(this, settings,
                               hooks_.loadPassword ? hooks_.loadPassword() : std::string());
    if (!ask.runModal()) return;
    settings = ask.settings();
    settings.write(hooks_.settingsFile);
    if (hooks_.savePassword) hooks_.savePassword(ask.password());

    // Works on a copy of the setup, so an uploader made with this password belongs to this run and
    // hooks_ stays as it was for the next one.
    PackMakerSetup setup = hooks_.maker;
    if (hooks_.uploader) setup.upload = hooks_.uploader(settings, ask.password());
    // The job may outlive a cancelled window: it owns what it works on.
    auto maker = std::make_shared<PackMaker>(std::move(setup));
    // Starts as failed, so a job halted before it stores a result is reported as a failure. It is
    // atomic because the job may still write it while the dialog reads it.
    auto result = std::make_shared<std::atomic<int>>(kPackFailed);
    runJob(this, tr("Make Packed Files"),
           [maker, result, list = list_, delAnn = deleteAnnouncements_->isChecked(),
            delMusic = deleteMusic_->isChecked(), settings, now = hooks_.now](JobProgress& p) {
               result->store(maker->makePack(list, delAnn, delMusic, settings, now, p));
               return result->load() == kPackDone;
           });
    if (result->load() != kPackDone) {
        QMessageBox::critical(this, tr("KAV Ambiora"), tr("Make Packed CD Process Failed or Halted."));
        return;
    }
    QMessageBox::information(this, tr("KAV Ambiora"), tr("Make Packed CD Process Completed."));
    // The shared maker is still held here, so the folder it used can be asked for after the job
    // has finished. For other save types only the general message appears.
    if (settings.saveType == kPackSaveFolder)
        QMessageBox::information(this, tr("KAV Ambiora"),
                                 tr("Packed file saved to folder: %1").arg(qtext(maker->folder())));
    accept();
}

} // namespace kav
