/*
 * Shows the announcement library with an editor for the one announcement selected alone: its
 * autoplay times on the left, its script on the right. A change of selection first saves the
 * edited script, then loads the new record, and shownIndex_ and shown_ together name the record
 * that the editors belong to. Menu items, keys and double clicks arrive as command ids in
 * windowCommand, which hands them to the private methods. Time edits are applied to the record at
 * once, whereas script text stays in the box until saveShownScript, so whatever replaces or reads
 * scripts must call that first.
 */
#include "ui/control/AnnouncementControlWindow.h"

#include "audio/SpeechSynthesis.h"
#include "control/ItemEdits.h"
#include "control/LibraryCommandIds.h"
#include "control/PlayerController.h"
#include "control/ScriptPrint.h"
#include "core/ItemFiles.h"
#include "core/Registry.h"
#include "core/SettingKeys.h"
#include "platform/DataFolders.h"
#include "ui/control/ItemListModel.h"
#include "ui/control/PlayModesDialog.h"
#include "ui/control/ScriptPrinter.h"
#include "ui/control/TextFieldDialog.h"
#include "ui/control/TextToSpeechDialog.h"
#include "ui/control/ZonesDialog.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/ProgressDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

namespace kav {

using namespace libcmd;

namespace {

// Finds the date order from where the first d, m and y stand in the locale's short format,
// lowercased because Qt writes months as M. "dd/MM/yyyy" gives d 0, m 3, y 6 and so day first;
// "M/d/yy" gives m 0, d 2 and falls through to month first; "yyyy-MM-dd" is caught by the year
// test.
ShortDateOrder userDateOrder() {
    const QString f = QLocale().dateFormat(QLocale::ShortFormat).toLower();
    const int d = int(f.indexOf('d')), m = int(f.indexOf('m')), y = int(f.indexOf('y'));
    if (y >= 0 && y < m && y < d) return ShortDateOrder::yearMonthDay;
    if (d >= 0 && d < m) return ShortDateOrder::dayMonthYear;
    return ShortDateOrder::monthDayYear;
}

// The speech voice is kept in the machine-wide branch of this player instance, so reading and
// saving it must both go through here.
RegistryBranch speechBranch(const PlayerController& player) {
    return machineBranch(platform::commonAppData(), player.instanceName());
}

} // namespace

AnnouncementControlWindow::AnnouncementControlWindow(QWidget* owner, PlayerController& player,
                                                     ItemIngest& ingest, LibraryWindowHooks hooks)
    : ItemListWindow(owner, player, ingest, LibraryKind::announcements,
                     player.paths().announcementsFolder, tr("Announcement Control"), "AnnWindow",
                     std::move(hooks)) {}

QWidget* AnnouncementControlWindow::buildBody() {
    auto* body = new QWidget(this);
    auto* h = new QHBoxLayout(body);
    h->setContentsMargins(6, 6, 6, 6);
    auto* left = new QVBoxLayout();
    auto* timesLabel = new QLabel(tr("&Autoplay Time List"), body);
    times_ = new QListWidget(body);
    // Sorted by item text. An item whose text is changed in place is sorted again by changeTime.
    times_->setSortingEnabled(true);
    times_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    times_->setContextMenuPolicy(Qt::CustomContextMenu);
    times_->setMinimumWidth(150);
    times_->setMaximumWidth(190);
    timesLabel->setBuddy(times_);
    left->addWidget(timesLabel);
    left->addWidget(times_, 1);
    auto* right = new QVBoxLayout();
    auto* scriptLabel = new QLabel(tr("&Script, Notes or Screen Flash"), body);
    script_ = new QPlainTextEdit(body);
    scriptLabel->setBuddy(script_);
    right->addWidget(scriptLabel);
    right->addWidget(script_, 1);
    h->addLayout(left);
    h->addLayout(right, 1);

    timesMenu_ = new QMenu(tr("&AutoPlay"), this);
    // No key codes here: the same two commands have their keys in the window menu.
    addItem(timesMenu_, kRemoveAutoplayTime, tr("&Remove"));
    addItem(timesMenu_, kChangeAutoplayTime, tr("&Change..."));
    connect(times_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { timesMenu_->exec(times_->viewport()->mapToGlobal(at)); });
    // The selected times are part of facts(), so commands that depend on them need a refresh when
    // the selection changes.
    connect(times_, &QListWidget::itemSelectionChanged, this, [this] { refreshState(); });
    connect(times_, &QListWidget::itemDoubleClicked, this,
            [this] { runCommand(kChangeAutoplayTime); });
    return body;
}

// The text after the tab is what the menu displays as the key; the last argument is the code that
// belongs to the command. Change both together.
void AnnouncementControlWindow::addWindowMenus(QMenu* menu) {
    menu->addSeparator();
    addItem(menu, kZones, tr("Change &Zones...\tCtrl+Z"), kKeyCtrl | 'Z');
    addItem(menu, kPlayModes, tr("Set Play Mode&s...\tCtrl+S"), kKeyCtrl | 'S');
    menu->addSeparator();
    addItem(menu, kAddAutoplayTime, tr("&Add Autoplay Time...\tCtrl+A"), kKeyCtrl | 'A');
    addItem(menu, kRemoveAutoplayTime, tr("R&emove Autoplay Time\tCtrl+D"), kKeyCtrl | 'D');
    addItem(menu, kChangeAutoplayTime, tr("C&hange Autoplay Time...\tCtrl+H"), kKeyCtrl | 'H');
    menu->addSeparator();
    // The label shows a plain minus, but the code is that of the numeric pad, as it is for plus
    // below.
    addItem(menu, kMoveAnnouncementUp, tr("Move announcement(s) up the list\t-"), vk::padSubtract);
    addItem(menu, kMoveAnnouncementDown, tr("Move announcement(s) down the list\t+"), vk::padAdd);
    menu->addSeparator();
    addItem(menu, kChangeSynthesized, tr("Change Synthesized Te&xt to Speech...\tCtrl+X"),
            kKeyCtrl | 'X');
    addItem(menu, kPrintScript, tr("&Print Script...\tCtrl+P"), kKeyCtrl | 'P');
}

LibraryFacts AnnouncementControlWindow::facts() const {
    LibraryFacts f = ItemListWindow::facts();
    f.shownAnnouncement = shownIndex_ >= 0;
    // times_ is null until buildBody has run, so facts() also works before the body exists.
    f.selectedTimes = times_ ? int(times_->selectedItems().size()) : 0;
    return f;
}

// True while the script box has the focus. Ctrl+A, Ctrl+X and Ctrl+Z mean select all, cut and undo
// in a text box, but are commands in this window's menu.
bool AnnouncementControlWindow::keysForControl() const {
    return script_ && script_->hasFocus();
}

std::string AnnouncementControlWindow::shownRecord() const {
    return shownIndex_ >= 0 ? shown_ : std::string();
}

// Writes to shown_, not to the current selection, which may already have moved on. Does nothing
// when no row is shown, the box does not exist yet or the text is unmodified, so it can be called
// freely.
void AnnouncementControlWindow::saveShownScript() {
    if (shownIndex_ < 0 || !script_ || !script_->document()->isModified()) return;
    writeItemScript(shown_, script_->toPlainText().toStdString());
    script_->document()->setModified(false);
}

// Drops the link between the editors and their record but leaves their contents. With index -1 no
// script is saved, and the next selectionChanged cannot take its early return for an unchanged
// row.
void AnnouncementControlWindow::forgetShownRow() {
    shownIndex_ = -1;
    shown_.clear();
}

void AnnouncementControlWindow::selectionChanged() {
    // Must come before anything is cleared: the box still holds the text of the previous record,
    // and shown_ still names it.
    saveShownScript();
    const std::vector<int> rows = selectedRows();
    // Both index and record must match, since a row can hold another record after the list
    // changes. If they do, the editors stay as they are, and the cursor and the selected times are
    // kept.
    if (rows.size() == 1 && rows.front() == shownIndex_ &&
        model().rows()[size_t(rows.front())].record == shown_)
        return;
    times_->clear();
    script_->clear();
    // With no row or several rows selected the editors stay empty and belong to no record.
    if (rows.size() != 1) {
        forgetShownRow();
        return;
    }
    shownIndex_ = rows.front();
    shown_ = model().rows()[size_t(shownIndex_)].record;
    for (const std::string& t : autoplayTimeTexts(shown_))
        times_->addItem(QString::fromStdString(t));
    script_->setPlainText(QString::fromStdString(readItemScript(shown_).value_or("")));
    // Text just loaded counts as unmodified, so merely looking at an announcement does not rewrite
    // its script.
    script_->document()->setModified(false);
}

// Returns true for an id that belongs to this window, even if the user cancels or the method finds
// nothing to do; false means that the id is not one of its own.
bool AnnouncementControlWindow::windowCommand(int id) {
    switch (id) {
    case kZones:
        zones();
        return true;
    case kPlayModes:
        playModes();
        return true;
    case kAddAutoplayTime:
        addTime();
        return true;
    case kRemoveAutoplayTime:
        removeTimes();
        return true;
    case kChangeAutoplayTime:
        changeTime();
        return true;
    case kMoveAnnouncementUp:
        moveRows(true);
        return true;
    case kMoveAnnouncementDown:
        moveRows(false);
        return true;
    case kPrintScript:
        printScripts();
        return true;
    case kSynthesize:
        synthesize(false);
        return true;
    case kChangeSynthesized:
        synthesize(true);
        return true;
    default:
        return false;
    }
}

namespace {
const QString kTimeExplanation = QObject::tr(
    "The announcement plays at this time of day, interrupting the music when its Exact Time "
    "Play mode is set.");
}

void AnnouncementControlWindow::addTime() {
    if (shownIndex_ < 0) return;
    const std::optional<QString> text =
        askText(this, tr("Add AutoPlay Time"), kTimeExplanation, tr("Set &Time (HH:MM:SS):"), {});
    if (!text) return;
    // The list shows the text that addAutoplayTimeText returns, not what was typed, so it matches
    // the form used for the record.
    times_->addItem(QString::fromStdString(addAutoplayTimeText(shown_, text->toStdString())));
}

void AnnouncementControlWindow::changeTime() {
    if (shownIndex_ < 0) return;
    const QList<QListWidgetItem*> selected = times_->selectedItems();
    if (selected.isEmpty()) return;
    // Several times may be selected, but one is edited: the first in the returned list.
    QListWidgetItem* item = selected.front();
    const std::optional<QString> text = askText(this, tr("Add AutoPlay Time"), kTimeExplanation,
                                                tr("Set &Time (HH:MM:SS):"), item->text());
    if (!text) return;
    // The item's old text tells which time of the record to replace. An empty result leaves the
    // item as it was.
    const std::string now =
        changeAutoplayTimeText(shown_, item->text().toStdString(), text->toStdString());
    if (!now.empty()) item->setText(QString::fromStdString(now));
    times_->sortItems();
}

// The texts are collected first because the record is edited by text, and deleting the items would
// take the texts with them.
void AnnouncementControlWindow::removeTimes() {
    if (shownIndex_ < 0) return;
    std::vector<std::string> texts;
    for (QListWidgetItem* item : times_->selectedItems())
        texts.push_back(item->text().toStdString());
    removeAutoplayTimeTexts(shown_, texts);
    // Deleting a QListWidgetItem also takes it out of its list. The loop runs over the returned
    // copy of the selection, so the removals do not disturb it.
    qDeleteAll(times_->selectedItems());
}

void AnnouncementControlWindow::zones() {
    // The first function builds the dialog from the zones of one record; the second writes the
    // mask chosen there to every record it is given, so differing zones become equal.
    editSelected(
        [this](const std::string& first) {
            return std::make_unique<ZonesDialog>(this, zonesField(first),
                                                 enabledZonesMask(player().settingsFile()));
        },
        [](const std::vector<std::string>& records, const ZonesDialog& d) {
            applyZones(records, d.mask());
        });
}

void AnnouncementControlWindow::playModes() {
    editSelected(
        [this](const std::string& first) {
            // As with zones, the dialog starts from one record's modes and the result replaces
            // those of all records passed on.
            return std::make_unique<PlayModesDialog>(this, playModesField(first));
        },
        [](const std::vector<std::string>& records, const PlayModesDialog& d) {
            applyPlayModes(records, d.modes());
        });
}

// Makes a new announcement from typed text, or with change set replaces the speech of the shown
// one. The sound goes to a work file first, so the library is not touched until synthesis has
// succeeded.
void AnnouncementControlWindow::synthesize(bool change) {
    if (change && shownIndex_ < 0) return;
    saveShownScript();
    SpeechSynthesis& speech = speechSynthesis();
    // Set before the voices are listed, from the player's settings. The position of a name in the
    // list is the voice number that is saved and passed to synthesize.
    speech.setEnginePage(readKey(player().settingsFile(), setting::speechEnginePage));
    std::vector<std::string> voices;
    for (int i = 0; i < speech.voiceCount(); ++i) voices.push_back(speech.voiceName(i));
    const RegistryBranch branch = speechBranch(player());
    QString start;
    // The dialog starts with at most the first 260 characters of the script.
    if (change) start = script_->toPlainText().left(260);
    TextToSpeechDialog d(this, start, voices,
                         regGetInt(branch, "Settings", "TextToSpeechVoice", 0));
    if (!d.runModal()) return;
    // Saved as soon as the dialog is accepted, so the choice is kept even if the synthesis then
    // fails or is cancelled.
    regSetInt(branch, "Settings", "TextToSpeechVoice", d.voice());
    const std::optional<std::string> work = operations().speechWorkFile();
    if (!work) return;
    // Text and voice are read from the dialog here because the job runs on a worker thread, where
    // widgets must not be used. The captures by reference hold because runJob waits for the job to
    // end.
    const std::string text = d.text().toStdString();
    const int voice = d.voice();
    const bool ok = runJob(this, tr("Synthesize Voice"), [&](JobProgress& progress) {
        return speech.synthesize(text, *work, voice, progress) == SpeechSynthesis::done;
    });
    std::optional<std::string> made;
    if (ok && change) {
        // A copy, because forgetShownRow clears shown_ while the record is still needed to select
        // the row.
        const std::string record = shown_;
        if (operations().replaceSynthesized(record, *work, text)) made = record;
        // The record keeps its name, so without this selectionChanged would see the same row and
        // leave the old script in the box.
        forgetShownRow();
    } else if (ok) {
        made = operations().addSynthesized(*work, text);
    }
    std::error_code ec;
    // Runs after success and failure alike. The error code overload does not throw if the file
    // cannot be removed, and the result is ignored.
    std::filesystem::remove(*work, ec);
    // Selects the new or changed record; if nothing was made, the present selection is kept.
    showRows(made ? std::vector<std::string>{*made} : selectedRecords());
}

void AnnouncementControlWindow::printScripts() {
    // The blocks are built from the records, not from the box, so unsaved typing would be missing
    // from the print-out.
    saveShownScript();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("KAV Announcements Script"));
    QPrintDialog dialog(&printer, this);
    // Page range and selection are switched off because printScriptsTo always prints every row.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (dialog.exec() != QDialog::Accepted) return;
    printScriptsTo(printer);
}

std::vector<QString> AnnouncementControlWindow::scriptBlocks() const {
    std::vector<QString> blocks;
    const ShortDateOrder order = userDateOrder();
    for (const ItemRow& row : list().rows())
        blocks.push_back(
            QString::fromStdString(scriptPrintBlock(row.record, order)).replace("\r\n", "\n"));
    return blocks;
}

// Kept apart from the print dialog, so a caller can print to a QPrinter it has set up itself.
void AnnouncementControlWindow::printScriptsTo(QPrinter& printer) {
    printScriptPages(scriptBlocks(), printer);
}

} // namespace kav
