/*
 * Shows a library folder as a table and turns menu items, bound keys and double clicks into calls
 * of runCommand, which picks the handler. Handlers note the selection as record strings, because
 * row numbers shift when the list is sorted, reloaded or edited. Those that change the list do so
 * through ops_, list_ or a hook and end in showRows, which copies list_ into the model and selects
 * the records again. onInit has to run first, since it makes the menu and fills the list. Long
 * jobs go through runListJob, which holds back change notices until the job has ended.
 */
#include "ui/control/ItemListWindow.h"

#include "control/ItemEdits.h"
#include "control/LibraryCommandIds.h"
#include "control/PlayerController.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "ui/control/CueTimesDialog.h"
#include "ui/control/ItemListModel.h"
#include "ui/control/LibraryChanges.h"
#include "ui/control/LibraryHelp.h"
#include "ui/control/TextFieldDialog.h"
#include "ui/control/ValidityDialog.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/PaintedIcons.h"
#include "ui/toolkit/ProgressDialog.h"

#include <QAction>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace kav {

using namespace libcmd;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The available geometry leaves out task bars and docks. With no screen at all the area is
// value-initialized instead of read from a null pointer.
ScreenArea desktopArea(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

// ops_ is handed list_, so list_ has to stay declared before it in the class. menu_ stays null
// until onInit, and libraryChanged and the context menu test it for that reason. The model, view
// and bars have this window as parent, so Qt deletes them with it.
ItemListWindow::ItemListWindow(QWidget* owner, PlayerController& player, ItemIngest& ingest,
                               LibraryKind kind, std::string folder, const QString& title,
                               std::string placementSection, LibraryWindowHooks hooks)
    : ModelessDialog(owner, title), player_(player), list_(kind, std::move(folder)),
      ops_(player, ingest, list_), placementSection_(std::move(placementSection)),
      hooks_(std::move(hooks)), model_(new ItemListModel(this, itemColumns(kind))),
      menuBar_(new QMenuBar(this)), menu_(nullptr), view_(new QTreeView(this)),
      status_(new QStatusBar(this)) {
    // The window lives on its owner's stack while its loop runs.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(icons::program());
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    // With equal heights the view can work out positions without measuring each row, which matters
    // for long lists.
    view_->setUniformRowHeights(true);
    view_->setItemsExpandable(false);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->header()->setSectionsClickable(true);
    view_->header()->setSortIndicatorShown(true);
    view_->header()->setStretchLastSection(true);
    // Section -1 shows no sort arrow: until a header is clicked the rows stand in the list's own
    // order.
    view_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const std::vector<ItemColumn> columns = itemColumns(kind);
    const QFontMetrics fm = view_->fontMetrics();
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column is at least its set width, and otherwise as wide as the longer of its title and
        // sample text plus 18 pixels. With width 60, sample 70 and title 40, fits is 70 and the
        // column gets 88.
        const int fits = std::max(fm.horizontalAdvance(QString::fromUtf8(columns[i].widest)),
                                  fm.horizontalAdvance(QString::fromUtf8(columns[i].title)));
        view_->setColumnWidth(int(i), std::max(columns[i].width, fits + 18));
    }
    status_->setSizeGripEnabled(true);

    connect(view_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The records are noted before sorting, as the rows move and the model reset in showRows
        // clears the selection. The arrow is set after sortBy, because the list settles the
        // direction.
        const std::vector<std::string> keep = selectedRecords();
        list_.sortBy(column);
        view_->header()->setSortIndicator(column, list_.descending() ? Qt::DescendingOrder
                                                                     : Qt::AscendingOrder);
        showRows(keep);
    });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (menu_) menu_->exec(view_->viewport()->mapToGlobal(at));
    });
    // A double click takes the same path as the menu item, so it does nothing while Play is
    // disabled.
    connect(view_, &QTreeView::doubleClicked, this, [this] { runCommand(kPlay); });
    connect(&libraryChanges(), &LibraryChanges::changed, this, &ItemListWindow::libraryChanged);
}

ItemListWindow::~ItemListWindow() = default;

// Registers the item in two maps: actions_, where an id may stand several times because it can be
// in more than one menu, and keys_, where a key has one id and the last one added wins. The key
// named in the text is for display; onKeyDown does the work through keys_.
QAction* ItemListWindow::addItem(QMenu* menu, int id, const QString& text, uint32_t key) {
    QAction* a = menu->addAction(text);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_.emplace(id, a);
    if (key) keys_[key] = id;
    return a;
}

// For an id with several items any one of them will do, since refreshState gives them all the same
// state. Null means that no menu holds the command.
QAction* ItemListWindow::action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void ItemListWindow::addSharedItems(QMenu* menu) {
    QMenu* add = menu->addMenu(tr("&New"));
    addItem(add, kAddAudioFile, tr("Audio &File (wav/mp3)...\tCtrl+N"), kKeyCtrl | 'N');
    addItem(add, kAddCdTrack, tr("&CD Track (rip)...\tCtrl+R"), kKeyCtrl | 'R');
    addItem(add, kRecording, tr("&Recording...\tF5"), vk::f(5));
    addItem(add, kAddFolder, tr("Fo&lder...\tCtrl+F"), kKeyCtrl | 'F');
    // kSynthesize has no case in runCommand, so it falls through to windowCommand of the derived
    // window.
    if (list_.kind() == LibraryKind::announcements)
        addItem(add, kSynthesize, tr("S&ynthesized Text to Speech...\tCtrl+Y"), kKeyCtrl | 'Y');
    menu->addSeparator();
    addItem(menu, kRename, tr("&Rename...\tF2"), vk::f(2));
    addItem(menu, kDuplicate, tr("Duplicate"));
    addItem(menu, kDelete, tr("&Delete\tCtrl+Del"), kKeyCtrl | vk::del);
    menu->addSeparator();
    addItem(menu, kPlay, tr("&Play\tF9"), vk::f(9));
    menu->addSeparator();
    addItem(menu, kRotationRate, tr("Change R&otation Rate...\tCtrl+O"), kKeyCtrl | 'O');
    addItem(menu, kValidity, tr("Change Date-&Time Validity...\tCtrl+V"), kKeyCtrl | 'V');
    addItem(menu, kCueTimes, tr("Change Cue &Times...\tCtrl+T"), kKeyCtrl | 'T');
}

// Builds the menus and layout here and not in the constructor, because addWindowMenus and
// buildBody are virtual and a call from the base constructor would not reach the derived class.
void ItemListWindow::onInit() {
    menu_ = menuBar_->addMenu(list_.kind() == LibraryKind::music ? tr("&Music Track")
                                                                 : tr("&Announcement"));
    addSharedItems(menu_);
    addWindowMenus(menu_);
    menu_->addSeparator();
    QMenu* launch = menu_->addMenu(tr("&Launch"));
    addItem(launch, kSoundEditor, tr("Sonalto"));
    addItem(menu_, kSelectAll, tr("S&elect All\tCtrl+E"), kKeyCtrl | 'E');
    addItem(menu_, kMakePackedFile, tr("&Make Packed KAV File...\tCtrl+M"), kKeyCtrl | 'M');
    menu_->addSeparator();
    addItem(menu_, kClose,
            list_.kind() == LibraryKind::music ? tr("&Close Music Control\tEsc")
                                               : tr("&Close Announcement Control\tEsc"),
            vk::escape);
    QMenu* help = menuBar_->addMenu(tr("&Help"));
    addItem(help, kHelp, tr("&Help Contents\tF1"), vk::f(1));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    QWidget* body = buildBody();
    // With a body the height is shared 3 to 2, so 500 pixels become about 300 for the list and 200
    // for the body. Without one the list takes it all.
    layout->addWidget(view_, body ? 3 : 1);
    if (body) layout->addWidget(body, 2);
    layout->addWidget(status_);

    // setModel in the constructor made this selection model. Setting another model on the view
    // would replace it, and this connection would then have to be made again.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        selectionChanged();
        statusText();
        refreshState();
    });
    list_.fill();
    showRows({});
    restorePlacement();
}

// Loads the waiting sources and runs the start command of the mode once the window is open, then
// blocks in a local event loop. The exchange empties sources_, so the files are loaded once.
void ItemListWindow::runModelessModal() {
    open();
    if (!sources_.empty()) addSources(std::exchange(sources_, {}));
    if (mode_ == Mode::addFiles) runCommand(kAddAudioFile);
    if (mode_ == Mode::cd) runCommand(kAddCdTrack);
    // The window can be closed while the steps above show their own dialogs. closed has then been
    // emitted already, and the loop below would wait for a signal that does not come again.
    if (!isVisible()) return;
    QEventLoop loop;
    connect(this, &ItemListWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

// closed is emitted last, because it ends the loop in runModelessModal; placement, script and
// orders have to be dealt with before the caller goes on.
void ItemListWindow::onDestroy() {
    savePlacement();
    saveShownScript();
    list_.renumberAll();
    emit closed();
}

void ItemListWindow::restorePlacement() {
    const WindowPlacement stored =
        readWindowPlacement(windowBranch(player_.instanceName()), placementSection_);
    // The stored rectangle is fitted to the present desktop, which may differ from the one it was
    // saved on. Maximizing comes after resize and move, so that the window has this rectangle to
    // return to when it is restored.
    const WindowPlacement p = clampToDesktop(stored, desktopArea(this));
    resize(p.width, p.height);
    move(p.x, p.y);
    if (stored.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void ItemListWindow::savePlacement() {
    WindowPlacement p;
    p.maximized = isMaximized();
    // The position is taken with the frame and the size without it, matching move() and resize()
    // in restorePlacement. A frame at 100, 50 around a 600 by 400 inside is stored as 100, 50,
    // 600, 400; mixing the two would shift or grow the window at each opening.
    const QRect r = frameGeometry();
    p.x = r.x();
    p.y = r.y();
    p.width = width();
    p.height = height();
    writeWindowPlacement(windowBranch(player_.instanceName()), placementSection_, p, isMinimized(),
                         desktopArea(this));
}

// --- rows and selection --------------------------------------------------------------

std::vector<int> ItemListWindow::selectedRows() const {
    // The selection model lists rows in no promised order, so they are sorted: rows 5, 2 and 9
    // come back as 2, 5, 9. Callers that take front() rely on getting the topmost row.
    std::vector<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Reads the model's copy and not list_, so the result names the rows the user sees even when the
// list has already changed underneath. Handlers use this after an operation and before showRows.
std::vector<std::string> ItemListWindow::selectedRecords() const {
    std::vector<std::string> out;
    for (int r : selectedRows())
        if (r < int(model_->rows().size())) out.push_back(model_->rows()[size_t(r)].record);
    return out;
}

// Row numbers come from list_ but are used as model indexes, so the model has to be refreshed
// first whenever the list has changed. Records no longer in the list are skipped, and an empty
// vector clears the selection.
void ItemListWindow::selectRecords(const std::vector<std::string>& records) {
    QItemSelection selection;
    QModelIndex first;
    for (const std::string& r : records) {
        const std::optional<int> row = list_.find(r);
        if (!row) continue;
        const QModelIndex a = model_->index(*row, 0);
        // The range spans all columns, because selectedRows() counts a row only when the whole of
        // it is selected.
        selection.select(a, model_->index(*row, model_->columnCount() - 1));
        if (!first.isValid()) first = a;
    }
    QItemSelectionModel* s = view_->selectionModel();
    s->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first.isValid()) {
        // NoUpdate moves the current row without touching the selection just made. The row
        // scrolled to is the first one found in the order of the records given, not necessarily
        // the topmost.
        s->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        view_->scrollTo(first);
    }
}

// The reset clears the selection without a selectionChanged signal, so the status text and the
// command states are brought up to date here as well; with nothing to select again, no signal
// would do it.
void ItemListWindow::showRows(const std::vector<std::string>& select) {
    model_->refresh(list_.rows());
    selectRecords(select);
    statusText();
    refreshState();
}

// Reads the selected rows again in list_ after an edit of their records, looking them up by
// record, and then shows the list with the same selection.
void ItemListWindow::refreshSelectedRows() {
    const std::vector<std::string> keep = selectedRecords();
    for (const std::string& r : keep)
        if (auto row = list_.find(r)) list_.refreshRow(*row);
    showRows(keep);
}

void ItemListWindow::moveRows(bool up) {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // The script is saved and the shown row forgotten while the row numbers still fit; after the
    // move they could point to a neighbour.
    saveShownScript();
    forgetShownRow();
    const std::vector<int> after = up ? list_.moveUp(rows) : list_.moveDown(rows);
    // The list returns the rows' new places, which are turned into records because showRows
    // selects by record.
    std::vector<std::string> keep;
    for (int r : after) keep.push_back(list_.row(r).record);
    showRows(keep);
}

bool ItemListWindow::runListJob(const QString& title,
                                const std::function<bool(JobProgress&)>& job) {
    // Notices can arrive while the progress window runs. busy_ makes libraryChanged only note
    // them, and the exchange below clears the note, so three notices during one job lead to a
    // single reload after it.
    busy_ = true;
    const bool ok = runJob(this, title, job);
    busy_ = false;
    if (std::exchange(changedMeanwhile_, false)) libraryChanged();
    return ok;
}

void ItemListWindow::libraryChanged() {
    // Before onInit there is no menu and no filled list, so a notice has nothing to renew.
    if (!menu_) return;
    if (busy_) {
        changedMeanwhile_ = true;
        return;
    }
    const std::vector<std::string> keep = selectedRecords();
    saveShownScript();
    forgetShownRow();
    list_.reload();
    if (list_.sortColumn() >= 0) {
        // reload() placed the rows by order; the chosen column's order is kept.
        const int column = list_.sortColumn();
        // Calling sortBy on the column already in use can turn the direction round, so the wanted
        // one is remembered and compared. If column 2 was descending and the first call leaves it
        // ascending, the second call turns it back.
        const bool down = list_.descending();
        list_.sortBy(column);
        if (list_.descending() != down) list_.sortBy(column);
    }
    showRows(keep);
}

void ItemListWindow::statusText() {
    status_->showMessage(tr("%1 items, %2 selected")
                             .arg(model_->rowCount())
                             .arg(view_->selectionModel()->selectedRows().size()));
}

// The base fills in the number of selected rows; a derived window overrides this when its commands
// depend on more.
LibraryFacts ItemListWindow::facts() const {
    LibraryFacts f;
    f.selectedRows = int(view_->selectionModel()->selectedRows().size());
    return f;
}

// A command is enabled when the library's rule allows it and, for the five that need one, its hook
// is set. This has to run after each change of selection or rows, as runCommand and onKeyDown go
// by the enabled state.
void ItemListWindow::refreshState() {
    const LibraryFacts f = facts();
    for (const auto& [id, a] : actions_) {
        bool on = libraryCommandEnabled(list_.kind(), id, f);
        if (id == kRecording) on = on && bool(hooks_.recordTake);
        if (id == kAddCdTrack) on = on && bool(hooks_.cdTracks);
        if (id == kPlay) on = on && bool(hooks_.preview);
        if (id == kMakePackedFile) on = on && bool(hooks_.makePackedFile);
        if (id == kSoundEditor) on = on && bool(hooks_.soundEditor);
        a->setEnabled(on);
    }
}

// Looks up the whole code, modifiers included, and returns true when the key is used up. With the
// script box in focus Ctrl+V stays with the box instead of opening the validity dialog, while F2
// still renames.
bool ItemListWindow::onKeyDown(uint32_t code) {
    auto it = keys_.find(code);
    if (it == keys_.end()) return false;
    // Editing keys of the script box stay its own; function keys and Esc do not.
    const uint32_t key = code & kKeyMask;
    const bool functionKey = key >= vk::f(1) && key <= vk::f(24);
    if (keysForControl() && !functionKey && key != vk::escape) return false;
    // The key of a disabled command is swallowed, so it does not go on to have some other effect.
    if (QAction* a = action(it->second); a && !a->isEnabled()) return true;
    runCommand(it->second);
    return true;
}

// --- commands ------------------------------------------------------------------------

void ItemListWindow::runCommand(int id) {
    // Start modes and double clicks come here without passing a menu, so the enabled state is
    // tested again. Close is exempt, and an id without a menu item passes.
    if (QAction* a = action(id); a && !a->isEnabled() && id != kClose) return;
    switch (id) {
    case kAddAudioFile:
        addFiles();
        break;
    case kAddCdTrack:
        cdTracks();
        break;
    case kRecording:
        newRecording();
        break;
    case kAddFolder:
        addFolder();
        break;
    case kRename:
        renameRow();
        break;
    case kDuplicate:
        duplicateRows();
        break;
    case kDelete:
        deleteRows();
        break;
    case kPlay:
        preview();
        break;
    case kRotationRate:
        rotationRate();
        break;
    case kValidity:
        validity();
        break;
    case kCueTimes:
        cueTimes();
        break;
    case kSoundEditor:
        soundEditor();
        break;
    case kSelectAll:
        view_->selectAll();
        break;
    case kMakePackedFile:
        if (hooks_.makePackedFile) hooks_.makePackedFile(this);
        break;
    case kClose:
        end();
        // Returns at once, because the window has ended and its commands need no new state.
        return;
    case kHelp:
        openLibraryHelp(this);
        break;
    default:
        // Ids not handled above are offered to the derived window; false means that nothing ran,
        // so there is nothing to refresh.
        if (!windowCommand(id)) return;
        break;
    }
    refreshState();
}

void ItemListWindow::addFiles() {
    const std::string settings = player_.settingsFile();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Locate Audio File(s)"), qs(readKey(settings, setting::wavInDir)),
        tr("All Files (*.wav *.mp3 *.WAV *.MP3 *.Wav *.Mp3)"));
    if (files.isEmpty()) return;
    // Remembers the folder of the first file for the next dialog: /music/a.wav stores /music.
    // Cancelling leaves the setting alone, and addFolder shares the same key.
    writeKey(settings, setting::wavInDir,
             std::filesystem::path(files.front().toStdString()).parent_path().string());
    std::vector<std::string> sources;
    for (const QString& f : files) sources.push_back(f.toStdString());
    addSources(sources);
}

void ItemListWindow::addSources(const std::vector<std::string>& sources) {
    // The job fills this local by reference, so runListJob must not return before the job has
    // ended.
    LibraryOperations::AddResult result;
    runListJob(tr("Load File"), [this, &sources, &result](JobProgress& progress) {
        result = ops_.addAudioFiles(sources, &progress);
        return !result.failed;
    });
    // Called after failure too, with the flag telling which it was. Files added before a failure
    // still count: the last one is selected, and if there are none the old selection stays.
    ops_.finishAdding(result.failed);
    showRows(result.added.empty() ? selectedRecords()
                                  : std::vector<std::string>{result.added.back()});
}

void ItemListWindow::addFolder() {
    const std::string settings = player_.settingsFile();
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Locate folder..."), qs(readKey(settings, setting::wavInDir)));
    if (folder.isEmpty()) return;
    writeKey(settings, setting::wavInDir, folder.toStdString());
    LibraryOperations::JobResult result = LibraryOperations::JobResult::done;
    std::vector<std::string> added;
    runListJob(tr("Add Folder"), [this, &folder, &result, &added](JobProgress& progress) {
        result = ops_.addFolder(folder.toStdString(), progress, &added);
        return result == LibraryOperations::JobResult::done;
    });
    // The progress job counts as successful only for done, but finishAdding is told of a failure
    // only for failed; the two tests differ on purpose for a result that is neither.
    ops_.finishAdding(result == LibraryOperations::JobResult::failed);
    showRows(added.empty() ? selectedRecords() : std::vector<std::string>{added.back()});
}

void ItemListWindow::renameRow() {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1) return;
    saveShownScript();
    forgetShownRow();
    // The lambda asks for the name when ops_ calls it, and nullopt stands for a cancelled dialog.
    // A successful rename yields a new record string, which has to be selected in place of the old
    // one.
    const std::optional<std::string> renamed =
        ops_.rename(rows.front(), [this](const std::string& name) -> std::optional<std::string> {
            const std::optional<QString> typed =
                askText(this, tr("Enter New Name"), {}, tr("&Name:"), qs(name));
            if (!typed) return std::nullopt;
            return typed->toStdString();
        });
    showRows(renamed ? std::vector<std::string>{*renamed} : selectedRecords());
}

void ItemListWindow::duplicateRows() {
    saveShownScript();
    // The originals are noted and selected again, not the copies.
    const std::vector<std::string> keep = selectedRecords();
    ops_.duplicate(selectedRows());
    showRows(keep);
}

void ItemListWindow::deleteRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    saveShownScript();
    forgetShownRow();
    // Noted before the deletion and then passed to showRows whole: records that are gone are
    // skipped there, so whatever could not be deleted stays selected.
    const std::vector<std::string> keep = selectedRecords();
    ops_.deleteRows(rows);
    showRows(keep);
}

// Starts at the topmost selected row and lets the hook's answer move one row up or down until it
// says close or the list ends. In a list of 10, next on row 9 gives 10 and stops the loop, with
// row 9 left selected.
void ItemListWindow::preview() {
    std::vector<int> rows = selectedRows();
    if (rows.empty() || !hooks_.preview) return;
    int row = rows.front();
    while (row >= 0 && row < list_.size()) {
        selectRecords({list_.row(row).record});
        const auto step = hooks_.preview(this, list_.row(row).record);
        if (step == LibraryWindowHooks::PreviewStep::close) break;
        const int next = row + (step == LibraryWindowHooks::PreviewStep::next ? 1 : -1);
        if (next < 0 || next >= list_.size()) break;
        row = next;
    }
}

void ItemListWindow::rotationRate() {
    editSelected(
        [this](const std::string& first) {
            return std::make_unique<TextFieldDialog>(
                this, tr("Rotation Rate"),
                tr("The rotation rate sets how often the item plays compared with the others: "
                   "100% is normal, 50% half as often, 200% twice as often."),
                tr("Set &Rate (%):"), qs(rotationRateField(first)));
        },
        [](const std::vector<std::string>& records, const TextFieldDialog& d) {
            applyRotationRate(records, d.text().toStdString());
        });
}

void ItemListWindow::cueTimes() {
    editSelected(
        [this](const std::string& first) {
            return std::make_unique<CueTimesDialog>(this, cueFields(first));
        },
        [](const std::vector<std::string>& records, const CueTimesDialog& d) {
            applyCueFields(records, d.fields());
        });
}

void ItemListWindow::validity() {
    editSelected(
        [this](const std::string& first) {
            return std::make_unique<ValidityDialog>(this, validityFields(first));
        },
        [](const std::vector<std::string>& records, const ValidityDialog& d) {
            // The first record is passed as well, since the dialog was filled from it.
            // editSelected returns early on an empty selection, so front() has an element.
            applyValidity(records, records.front(), d.fields());
        });
}

void ItemListWindow::newRecording() {
    if (!hooks_.recordTake) return;
    const std::vector<std::string> kept =
        ops_.newRecordings([this](const std::string& audio, const std::string& name) {
            return hooks_.recordTake(this, audio, name);
        });
    // When several takes were kept the last one is selected; when none were, the selection stays
    // as it was.
    showRows(kept.empty() ? selectedRecords() : std::vector<std::string>{kept.back()});
}

void ItemListWindow::cdTracks() {
    if (!hooks_.cdTracks) return;
    const std::vector<std::string> made = hooks_.cdTracks(this, list_.folder());
    // A change notice may have reloaded the list while the dialog was open, so records already
    // there are not added a second time. Unlike added files, all the new tracks end up selected.
    for (const std::string& r : made)
        if (!list_.find(r)) list_.addRecord(r);
    showRows(made);
}

void ItemListWindow::soundEditor() {
    if (!hooks_.soundEditor) return;
    const std::vector<std::string> records = selectedRecords();
    // Without a selection the editor gets an empty path; with several rows it gets the audio of
    // the topmost.
    hooks_.soundEditor(this, records.empty() ? std::string() : itemAudioPath(records.front()));
}

} // namespace kav
