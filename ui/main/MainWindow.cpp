/*
 * Builds the player's main window and connects it to the controller, which does the playing. Menu,
 * toolbar, button and many key actions become command ids that meet in runCommand(); the
 * microphone and a few hot keys take shorter ways. In the other direction refreshState(),
 * refreshPlaylist() and fillManualList() pull the current facts from the controller and its
 * settings file and bring the widgets into line. View choices live in the settings file rather
 * than in the window, so they are read again whenever they are needed. Commands and dialogs may
 * outlast the player, which is why ended() is asked at several points.
 */
#include "ui/main/MainWindow.h"

#include "control/CommandIds.h"
#include "control/ManualPlayList.h"
#include "control/PasswordLock.h"
#include "control/PasswordLockSettings.h"
#include "control/PlayerController.h"
#include "control/PlaylistCommands.h"
#include "control/PlaylistRows.h"
#include "control/SocketPlayerProcesses.h"
#include "control/SampleFiles.h"
#include "core/Ini.h"
#include "core/SettingKeys.h"
#include "system/StartEntries.h"
#include "control/InternetUpdateSettings.h"
#include "control/PackFileLoader.h"
#include "delivery/PackUpload.h"
#include "delivery/packs/PackHost.h"
#include "ui/create/LoadCdTracksDialog.h"
#include "ui/delivery/MakePackDialog.h"
#include "ui/toolkit/ProgressDialog.h"
#include "ui/toolkit/QtPluginPrompt.h"
#include "ui/control/LibraryChanges.h"
#include "ui/control/LibraryWindows.h"
#include "ui/logs/LogsDialog.h"
#include "ui/main/CommandActions.h"
#include "ui/main/HelpFile.h"
#include "ui/main/ManualListModel.h"
#include "ui/main/MicPageButton.h"
#include "ui/main/PlaylistModel.h"
#include "ui/main/StatusPanel.h"
#include "ui/options/InternetUpdatesDialog.h"
#include "ui/options/OptionsSheet.h"
#include "ui/options/RestartPlayerDialog.h"
#include "ui/password/PasswordLockDialog.h"
#include "ui/system/PlayerListDialog.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/PaintedIcons.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kav {

using namespace command;

namespace {

// The title font of the two panes and the Microphone Page button.
QFont titleFont() {
    QFont f(QStringLiteral("Sans Serif"));
    // If no family of this name is found, the hint makes Qt fall back to another sans serif font.
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(15);
    return f;
}

QLabel* paneTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(titleFont());
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return label;
}

// Gives both lists the same look and behaviour. The model must have at least two columns, because
// the header is told how to size columns 0 and 1.
QTreeView* listView(QWidget* parent, QAbstractItemModel* model) {
    auto* view = new QTreeView(parent);
    // The model goes in before the header is set up: until then the header has no sections 0 and 1
    // to size. Setting it also creates the selection model that the panes connect to.
    view->setModel(model);
    view->setRootIsDecorated(false);
    // Spares the view measuring each row, which holds as long as the rows share one height.
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setAllColumnsShowFocus(true);
    view->setItemsExpandable(false);
    // Column 0 takes the spare width and column 1 fits its contents; a stretching last section
    // would compete with that.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return view;
}

// The status line's texts, one every 8 seconds.
const std::array<const char*, 2> kStatusTexts = {
    "KAV Ambiora for Linux " KAV_VERSION,
    "Background music and in-store announcements, played unattended",
};

// Every command the enable rules and checks are applied to.
constexpr int kAllCommands[] = {kLoadCdTrack,
                                kLoadMusicFiles,
                                kLoadAnnouncementFiles,
                                kLoadPackedKav,
                                kLoadPackedAnn,
                                kInternetUpdates,
                                kLoadSampleFiles,
                                kAnnouncementControl,
                                kMusicControl,
                                kViewLogs,
                                kViewFolder,
                                kMakePackedFile,
                                kOptions,
                                kCloseWindow,
                                kExit,
                                kViewAnnouncementList,
                                kViewMicPageButton,
                                kPasswordLock,
                                kMultiPlayerSetup,
                                kStart,
                                kStop,
                                kSkip,
                                kCommandStop,
                                kCommandRestart,
                                kPlayNow,
                                kPlayNext,
                                kPlayAtEnd,
                                kAddAtTop,
                                kAddAtBottom,
                                kPlaylistAddAtTop,
                                kPlaylistAddAtBottom,
                                kAddMusicTrack,
                                kRemoveFromPlaylist,
                                kSelectAll,
                                kClearPlaylist,
                                kMoveUp,
                                kMoveDown,
                                kSavePlaylist,
                                kLoadPlaylist,
                                kLoopPlaylist,
                                kHelpContents,
                                kVersionCheck,
                                kAbout};

} // namespace

// Builds the frame and both panes but leaves the lists unfilled; refreshPlaylist() and
// fillManualList() do that later. Child widgets are given Qt parents, which delete them, so the
// destructor has nothing to do by hand.
MainWindow::MainWindow(PlayerController& player, MainWindowHooks hooks)
    : player_(player), hooks_(std::move(hooks)), keys_(this, *this),
      commands_(new CommandActions(this, [this](int id) { runCommand(id); })),
      playlist_(new PlaylistModel(this)), manual_(new ManualListModel(this)) {
    setWindowIcon(icons::program());
    setWindowTitle(QStringLiteral("KAV Ambiora"));

    QMenuBar* bar = menuBar();
    commands_->fillMenuBar(bar);
    bar->setStyleSheet(QStringLiteral("QMenuBar { background: rgb(225, 226, 235); }"));
    auto* tools = addToolBar(tr("Toolbar"));
    tools->setObjectName(QStringLiteral("toolbar"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->setIconSize(QSize(24, 24));
    commands_->fillToolBar(tools);

    auto* central = new QWidget(this);
    auto* panes = new QHBoxLayout(central);
    panes->setContentsMargins(6, 6, 6, 6);
    panes->setSpacing(10);
    // The spare width is shared 2 to 3. At the initial 860 pixels, 12 go to the margins and 10 to
    // the gap, leaving 838: about 335 for the announcements and 503 for the playlist, if the
    // minimum sizes allow it. With the left pane hidden the playlist gets the whole width.
    panes->addWidget(buildAnnouncementPane(), 2);
    panes->addWidget(buildPlaylistPane(), 3);
    setCentralWidget(central);

    statusText_ = new QLabel(this);
    statusBar()->addWidget(statusText_, 1);
    statusBar()->setStyleSheet(
        QStringLiteral("QStatusBar { background: rgb(212, 212, 212); color: rgb(32, 32, 32); }"
                       " QStatusBar QLabel { color: rgb(32, 32, 32); }"));
    statusBar()->setSizeGripEnabled(true);
    connect(&statusTimer_, &QTimer::timeout, this, &MainWindow::nextStatusText);
    // Single shot, because nextStatusText() starts the next wait itself. That lets showNotice()
    // set a different wait for one round.
    statusTimer_.setSingleShot(true);
    statusTimer_.start(kStatusTextFirstMs);

    setMinimumSize(kMinWidth, kMinHeight);
    resize(860, 560);
    // Needs leftPane_ and mic_, so it has to follow buildAnnouncementPane().
    layoutPanes();
}

MainWindow::~MainWindow() = default;

// Makes a button that runs a command and enters it in buttons_, through which refreshState()
// enables it and button() finds it again. The window is just the first parent; the layout the
// button ends up in moves it to its pane.
QToolButton* MainWindow::imageButton(int id, const QIcon& icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setMinimumSize(34, 30);
    b->setProperty("command", id);
    connect(b, &QToolButton::clicked, this, [this, id] { runCommand(id); });
    buttons_.emplace_back(id, b);
    return b;
}

// Returns null for an id without a button. refreshState() uses the results for the Loop, Start and
// Stop ids unchecked, so buildPlaylistPane() must go on creating those three.
QToolButton* MainWindow::button(int id) const {
    for (const auto& [i, b] : buttons_) {
        if (i == id) return b;
    }
    return nullptr;
}

// Sets leftPane_, manualView_, script_ and mic_, on which the selection, script and state methods
// rely. The caller puts the returned pane into the layout.
QWidget* MainWindow::buildAnnouncementPane() {
    leftPane_ = new QWidget(this);
    auto* v = new QVBoxLayout(leftPane_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(paneTitle(tr("Manual Play Announcements"), leftPane_));
    auto* row = new QHBoxLayout();
    row->addWidget(imageButton(kButtonPlayNow, icons::playNow(),
                               tr("Play Selected Announcement Now (Ctrl+F9)")));
    row->addWidget(imageButton(kButtonPlayNext, icons::playNext(),
                               tr("Play Selected Announcement Next (F9)")));
    row->addWidget(imageButton(kButtonPlayAtEnd, icons::playAtEnd(),
                               tr("Play Selected Announcement at End of Playlist")));
    row->addStretch(1);
    v->addLayout(row);

    manualView_ = listView(leftPane_, manual_);
    manualView_->setToolTip(tr("List of announcements (Double click to add to Playlist)"));
    // This selection model belongs to the model set in listView(). Another setModel() call on the
    // view would bring a new one and leave this connection behind.
    connect(manualView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::manualSelectionChanged);
    // The clicked index is not passed on: runCommand() works from the selection, which a plain
    // double click has just set to that row.
    connect(manualView_, &QTreeView::doubleClicked, this, [this] { runCommand(kPlayNext); });
    connect(manualView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scroll area reports the menu position in viewport coordinates, so the viewport has to
        // do the mapping; the view itself would be off by the header's height.
        commands_->announcementsMenu()->exec(manualView_->viewport()->mapToGlobal(at));
    });
    v->addWidget(manualView_, 3);

    script_ = new QPlainTextEdit(leftPane_);
    script_->setReadOnly(true);
    script_->setToolTip(tr("Script of the selected annoucement"));
    // A few lines of the script; the list gets the rest.
    const int line = script_->fontMetrics().lineSpacing();
    // With a line spacing of 16 pixels the box may be 44 to 92 pixels high.
    script_->setMinimumHeight(2 * line + 12);
    script_->setMaximumHeight(5 * line + 12);
    v->addWidget(script_, 1);

    mic_ = new MicPageButton(leftPane_);
    mic_->setToolTip(tr("Fade down music and turn microphone on (Space Bar)"));
    mic_->setProperty("command", kButtonMicPage);
    // One signal reports both the start and the end of a page. The state is refreshed either way,
    // since this path does not pass through runCommand().
    connect(mic_, &MicPageButton::paged, this, [this](bool on) {
        if (on)
            player_.micPageOn();
        else
            player_.micPageOff();
        refreshState();
    });
    v->addWidget(mic_);
    return leftPane_;
}

// Sets status_, playlistView_ and summary_, and creates the checkable buttons that refreshState()
// looks up by id.
QWidget* MainWindow::buildPlaylistPane() {
    auto* pane = new QWidget(this);
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(paneTitle(tr("PlayList"), pane));
    status_ = new StatusPanel(player_, pane);
    v->addWidget(status_);

    auto* row = new QHBoxLayout();
    QToolButton* start =
        imageButton(kButtonStart, icons::play(), tr("Turn the KAV player on (Ctrl+F12)"));
    // A click flips a checkable button by itself, before the command has run. The refreshState()
    // at the end of runCommand() then sets it to the player's real state, so a refused start does
    // not leave it pressed.
    start->setCheckable(true);
    row->addWidget(start);
    QToolButton* stop =
        imageButton(kButtonStop, icons::stop(), tr("Stop the KAV Player (Ctrl+F4)"));
    stop->setCheckable(true);
    row->addWidget(stop);
    row->addWidget(imageButton(kButtonSkip, icons::skip(),
                               tr("Skip to the next track in the playlist (Ctrl+Tab)")));
    row->addSpacing(12);
    row->addWidget(imageButton(kButtonAddMusic, icons::addMusic(),
                               tr("Select and add a music track manually (Ctrl+M)")));
    QToolButton* loop = imageButton(kButtonLoop, icons::loop(), tr("Loop Playlist (Ctrl+L)"));
    loop->setCheckable(true);
    row->addWidget(loop);
    row->addStretch(1);
    v->addLayout(row);

    playlistView_ = listView(pane, playlist_);
    playlistView_->setToolTip(tr("List of items to be played"));
    // Which commands are enabled depends on how many rows are selected, so each change of
    // selection needs a new look at the state.
    connect(playlistView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { refreshState(); });
    connect(playlistView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        commands_->playlistMenu()->exec(playlistView_->viewport()->mapToGlobal(at));
    });
    v->addWidget(playlistView_, 1);

    summary_ = new QLabel(pane);
    summary_->setToolTip(tr("Number of items / total duration in play list"));
    summary_->setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(0, 0, 170); background: rgb(212, 212, 212); padding: 3px; }"));
    // Keeps Qt from guessing that the text is rich text and reading characters in it as markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setMinimumHeight(summary_->fontMetrics().height() + 8);
    v->addWidget(summary_);
    return pane;
}

// Applies the two view settings as they now stand in the file. The microphone button is a child of
// the left pane, so hiding the pane hides the button too, whatever its own setting says.
void MainWindow::layoutPanes() {
    const std::string& settings = player_.settingsFile();
    leftPane_->setVisible(readKey(settings, setting::viewAnnouncements));
    mic_->setVisible(readKey(settings, setting::viewMicPage));
}

// --- what the controller's view asks for ---------------------------------------------

WindowFacts MainWindow::facts() const {
    const int manualSelected = int(manualView_->selectionModel()->selectedRows().size());
    const int playlistSelected = int(playlistView_->selectionModel()->selectedRows().size());
    return windowFacts(player_, manualSelected, playlistSelected);
}

// Brings menus, buttons and check marks into line with the player. It can be called at any time
// once both panes exist. One set of facts serves the whole pass, so a menu entry and its button
// are judged by the same situation.
void MainWindow::refreshState() {
    const WindowFacts f = facts();
    for (int id : kAllCommands) commands_->setEnabled(id, commandEnabled(id, f));
    for (const auto& [id, b] : buttons_) b->setEnabled(commandEnabled(id, f));
    // The microphone button is not made by imageButton() and so is not in buttons_; it needs its
    // own line.
    mic_->setEnabled(commandEnabled(kButtonMicPage, f));

    const std::string& settings = player_.settingsFile();
    const bool loop = readKey(settings, setting::playlistLoop);
    commands_->setChecked(kViewAnnouncementList, readKey(settings, setting::viewAnnouncements));
    commands_->setChecked(kViewMicPageButton, readKey(settings, setting::viewMicPage));
    commands_->setChecked(kLoopPlaylist, loop);
    // setChecked() does not emit clicked, so showing the state here cannot run the command again.
    button(kButtonLoop)->setChecked(loop);

    // Start: the play triangle while the outputs play or the player is off, the pause
    // bars while it waits for entries; pressed while on. Stop: pressed while off.
    const bool on = !player_.playerStopped();
    QToolButton* start = button(kButtonStart);
    start->setIcon(!on || player_.outputsPlaying() ? icons::play() : icons::pause());
    start->setChecked(on);
    button(kButtonStop)->setChecked(stopButtonPressed(f));
    // Paging is shown from the stored setting, not from the button being held down.
    mic_->showPaging(readKey(settings, setting::micPageOn));
}

// Rows, count and duration come from one snapshot, so the summary fits the list even if the player
// moves on meanwhile.
void MainWindow::refreshPlaylist() {
    const std::vector<PlaylistEntry> entries = player_.playlistSnapshot();
    playlist_->refresh(entries);
    // totalMs() is asked of the model, so this has to come after its refresh; before it, the new
    // count would stand beside the old duration.
    summary_->setText(
        QString::fromStdString(playlistSummaryText(int(entries.size()), playlist_->totalMs())));
    refreshState();
}

// Reads the announcements folder afresh and selects the first row, so an earlier selection is
// lost. Listeners of libraryChanges() are told first.
void MainWindow::fillManualList() {
    emit libraryChanges().changed();
    manual_->reset(manualPlayList(player_.paths().announcementsFolder, player_.clock().now()));
    selectManualRow(0);
    // Selecting a row normally updates the script through selectionChanged. On an empty list there
    // may be no change to signal, and this call then clears the script of an announcement that is
    // gone.
    showScript();
    refreshState();
}

// Goes straight to the panel without refreshState(), so a change of level costs no reading of
// settings.
void MainWindow::showLevels(std::span<const int8_t> levels) {
    status_->setLevels(levels);
}

void MainWindow::showWindow() {
    // showNormal() would undo a maximized window, so that state is asked for first. Both calls
    // also bring back a minimized window.
    if (isMaximized())
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::hideWindow() {
    hide();
}

void MainWindow::showNotice(const QString& text) {
    // In the status line for the time a tray notice would show, then the texts go on.
    statusText_->setText(text);
    // Starting a running timer begins its wait anew, so the text that was due is put off rather
    // than shown over the notice. A second notice replaces the first and gets its full time.
    // statusTextIndex_ is untouched, so the rotation goes on where it was.
    statusTimer_.start(kNoticeMs);
}

// Shows the text at the index, then moves on: with two texts the index runs 0, 1, 0. It keeps
// itself going by starting the timer again.
void MainWindow::nextStatusText() {
    statusText_->setText(QString::fromUtf8(kStatusTexts[statusTextIndex_]));
    statusTextIndex_ = (statusTextIndex_ + 1) % kStatusTexts.size();
    statusTimer_.start(kStatusTextMs);
}

// --- selections ----------------------------------------------------------------------

void MainWindow::selectManualRow(int row) {
    QItemSelectionModel* s = manualView_->selectionModel();
    if (row < 0 || row >= manual_->rowCount()) {
        s->clearSelection();
        return;
    }
    const QModelIndex index = manual_->index(row, 0);
    s->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index is separate from the selection. It is moved along, without touching the
    // selection, because the keypad's plus and minus keys count from it.
    s->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    manualView_->scrollTo(index);
}

void MainWindow::manualSelectionChanged() {
    showScript();
    refreshState();
}

// Shows the script of the topmost selected row, or nothing without a selection. selectedRows()
// promises no order, hence the search: with rows 5, 2 and 9 selected, row 2 is shown.
void MainWindow::showScript() {
    const QModelIndexList rows = manualView_->selectionModel()->selectedRows();
    std::string text;
    if (!rows.isEmpty()) {
        const int first = std::min_element(rows.begin(), rows.end(),
                                           [](const QModelIndex& a, const QModelIndex& b) {
                                               return a.row() < b.row();
                                           })
                              ->row();
        text = announcementScriptText(manual_->rows()[size_t(first)].record);
    }
    script_->setPlainText(QString::fromStdString(text));
}

// Returns the names in list order, so front() is the announcement whose script is shown. They are
// copies and stay valid when a command refills the list.
std::vector<std::string> MainWindow::selectedAnnouncements() const {
    std::vector<int> rows;
    for (const QModelIndex& i : manualView_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (int r : rows) names.push_back(manual_->rows()[size_t(r)].name);
    return names;
}

// Sorted ascending, since the selection model gives no fixed order.
std::vector<int> MainWindow::selectedPlaylistRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : playlistView_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection in one step; an empty vector clears it. Rows the list does not have are
// passed over, as the playlist may have become shorter.
void MainWindow::selectPlaylistRows(const std::vector<int>& rows) {
    QItemSelectionModel* s = playlistView_->selectionModel();
    QItemSelection selection;
    for (int r : rows) {
        if (r >= 0 && r < playlist_->rowCount())
            selection.select(playlist_->index(r, 0), playlist_->index(r, 1));
    }
    s->select(selection, QItemSelectionModel::ClearAndSelect);
}

// --- commands --------------------------------------------------------------------------

void MainWindow::runCommand(int id) {
    if (player_.ended()) return;
    const std::vector<std::string> announcements = selectedAnnouncements();
    switch (canonicalCommand(id)) {
    case kLoadSampleFiles:
        loadSampleFiles(player_, hooks_.programFolder);
        // The player may have ended while the files were loading, and its folders are then not
        // read again.
        if (!player_.ended()) fillManualList();
        break;
    case kAnnouncementControl:
    case kMusicControl:
    case kAddMusicTrack:
    case kLoadMusicFiles:
    case kLoadAnnouncementFiles:
        openLibraryWindow(canonicalCommand(id));
        break;
    case kViewLogs: {
        LogsDialog logs(this, player_.paths().logsFolder);
        logs.runModal();
        break;
    }
    case kViewFolder:
        // fromLocalFile() encodes characters such as # in a folder name, which would otherwise be
        // read as part of the URL's syntax.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(player_.dataRoot())));
        break;
    case kOptions:
        openOptions();
        break;
    case kLoadPackedKav:
    case kLoadPackedAnn:
        loadPackFile(canonicalCommand(id) == kLoadPackedKav);
        break;
    case kLoadCdTrack:
        showLoadCdTracks(this, player_, player_.paths().musicFolder, {});
        break;
    case kVersionCheck:
        player_.checkForUpdate(false);
        break;
    case kInternetUpdates: {
        // A hook given to the window takes precedence; without one the controller's own update
        // runs and the parent widget is ignored.
        auto runNow = hooks_.runUpdateNow;
        if (!runNow)
            runNow = [this](QWidget*) { player_.internetUpdate().runUpdateNow(false); };
        InternetUpdatesDialog updates(this, player_.paths(), player_.clock(), runNow);
        updates.runModal();
        break;
    }
    case kCloseWindow:
        player_.hideMainWindow();
        break;
    case kExit:
        player_.exitProgram(true);
        break;
    case kOpenWindow:
        player_.showMainWindow();
        break;
    case kViewAnnouncementList:
        toggleViewSetting(true);
        break;
    case kViewMicPageButton:
        toggleViewSetting(false);
        break;
    case kPasswordLock:
        openPasswordLock();
        break;
    case kMultiPlayerSetup:
        openPlayerList();
        break;
    case kMakePackedFile:
        openMakePack();
        break;
    case kStart:
        player_.startPlayer();
        break;
    case kStop:
        player_.stopPlayer();
        break;
    case kSkip:
        player_.skipCurrent();
        break;
    case kCommandStop:
        addPlayerStopCommand(player_);
        break;
    case kCommandRestart:
        addPlayerRestartCommand(player_);
        break;
    case kPlayNow:
        // The three play commands take one announcement, the topmost selected, while the two add
        // commands below take the whole selection. front() must not be called on an empty vector,
        // hence the check.
        if (!announcements.empty()) playAnnouncementNow(player_, announcements.front());
        break;
    case kPlayNext:
        if (!announcements.empty()) playAnnouncementNext(player_, announcements.front());
        break;
    case kPlayAtEnd:
        if (!announcements.empty()) playAnnouncementAtEnd(player_, announcements.front());
        break;
    case kAddAtTop:
        addAnnouncementsAtTop(player_, announcements);
        break;
    case kAddAtBottom:
        addAnnouncementsAtBottom(player_, announcements);
        break;
    case kRemoveFromPlaylist: {
        // The rows are passed on as display names from the model's last refresh, not as row
        // numbers. Two selected rows with the same name put it in the list twice.
        std::vector<std::string> texts;
        for (int r : selectedPlaylistRows())
            texts.push_back(playlist_->rows()[size_t(r)].displayName());
        removeFromPlaylist(player_, texts);
        break;
    }
    case kSelectAll:
        playlistView_->selectAll();
        break;
    case kClearPlaylist:
        clearPlaylist(player_, true);
        break;
    case kMoveUp:
    case kMoveDown: {
        const std::vector<int> after =
            moveSelected(player_, selectedPlaylistRows(), canonicalCommand(id) == kMoveUp);
        // moveSelected() returns the rows' new places, which fit the new order. The model must
        // therefore be refreshed before they are selected; the other way round the highlight would
        // be set on the old order.
        refreshPlaylist();
        selectPlaylistRows(after);
        break;
    }
    case kSavePlaylist:
        savePlaylist();
        break;
    case kLoadPlaylist:
        loadPlaylist();
        break;
    case kLoopPlaylist:
        toggleLoop(player_);
        break;
    case kHelpContents:
        openHelp();
        break;
    case kAbout:
        showAbout();
        break;
    default:
        break;
    }
    // Exit and other commands can end the player, and then there is no state left to show.
    if (!player_.ended()) refreshState();
}

// Inverts one of the two view settings, true meaning the announcement list and false the
// microphone button. The check marks follow in the refreshState() that closes runCommand().
void MainWindow::toggleViewSetting(bool announcements) {
    const std::string& settings = player_.settingsFile();
    if (announcements)
        writeKey(settings, setting::viewAnnouncements,
                 !readKey(settings, setting::viewAnnouncements));
    else
        writeKey(settings, setting::viewMicPage, !readKey(settings, setting::viewMicPage));
    layoutPanes();
}

void MainWindow::savePlaylist() {
    const QString start =
        QString::fromStdString(readKey(player_.settingsFile(), setting::playlistDir));
    QString file = QFileDialog::getSaveFileName(this, tr("Save Playlist"), start,
                                                tr("KAV Playlist Files (*.bpl)"));
    if (file.isEmpty()) return;
    // "morning" becomes "morning.bpl", while "Morning.BPL" stays as it is.
    if (!file.endsWith(QStringLiteral(".bpl"), Qt::CaseInsensitive)) file += QStringLiteral(".bpl");
    if (!savePlaylistFile(player_, file.toStdString()))
        QMessageBox::warning(this, QStringLiteral("KAV Ambiora"),
                             tr("The playlist could not be saved to \"%1\".").arg(file));
}

void MainWindow::loadPlaylist() {
    const QString start =
        QString::fromStdString(readKey(player_.settingsFile(), setting::playlistDir));
    const QString file = QFileDialog::getOpenFileName(this, tr("Load Playlist"), start,
                                                      tr("KAV Playlist Files (*.bpl)"));
    if (!file.isEmpty()) loadPlaylistFile(player_, file.toStdString());
}

void MainWindow::openOptions() {
    if (!player_.askPassword(kLockSettings)) return;
    // The sheet gets a pointer to this object, which must outlive it; being declared first, it is
    // destroyed last.
    StartEntries entries(SystemFolders::current(),
                         ServiceUnitSettings{hooks_.programFolder + "/kav"});
    OptionsSheet options(this, player_, &entries, [this] { openPlayerList(); });
    if (options.runModal()) {
        // Asked after the sheet was accepted, so the question is judged by the new settings. The
        // optionsApplied hook follows once the restart choice has been handed on.
        if (restartQuestionDue(player_)) {
            RestartPlayerDialog restart(this);
            restart.runModal();
            restartPlayer(player_, restart.choice());
        }
        if (hooks_.optionsApplied) hooks_.optionsApplied();
    }
    // Runs after a cancelled sheet too, which does no harm since it just applies what the file
    // says.
    layoutPanes();
}

// Serves five commands. Adding a track opens the music library under its own lock. The other four
// differ in two ways: music or announcements, and whether files are chosen first and handed to the
// window as sources.
void MainWindow::openLibraryWindow(int id) {
    const bool music = id == kMusicControl || id == kLoadMusicFiles;
    if (id == kAddMusicTrack) {
        if (player_.askPassword(kLockManualAddMusic)) runMusicLibrary(this, player_);
        return;
    }
    // The password comes before the file dialog, so a refused user is not asked to choose files in
    // vain.
    if (!player_.askPassword(music ? kLockMusicControl : kLockAnnouncementControl)) return;
    std::vector<std::string> sources;
    if (id == kLoadMusicFiles || id == kLoadAnnouncementFiles) {
        const std::string settings = player_.settingsFile();
        const QStringList files = QFileDialog::getOpenFileNames(
            this, tr("Locate Audio File(s)"),
            QString::fromStdString(readKey(settings, setting::wavInDir)),
            tr("All Files (*.wav *.mp3 *.WAV *.MP3 *.Wav *.Mp3)"));
        // Cancelling the file dialog cancels the command; the control window does not open without
        // sources.
        if (files.isEmpty()) return;
        // Remembered before the control window opens, so the next dialog starts in this folder
        // whatever comes of the files.
        writeKey(settings, setting::wavInDir, QFileInfo(files.front()).absolutePath().toStdString());
        for (const QString& f : files) sources.push_back(f.toStdString());
    }
    if (music) {
        runMusicControl(this, player_, ItemListWindow::Mode::normal, sources);
    } else {
        runAnnouncementControl(this, player_, sources);
        // Announcements may have been changed in that window, so the list is read again.
        fillManualList();
    }
}

void MainWindow::openPasswordLock() {
    if (!mayOpenPasswordLock(player_.settingsFile(), player_.view())) return;
    PasswordLockDialog dialog(this, player_.settingsFile(), player_.view());
    dialog.runModal();
}

// Loads a music pack when kav is true, else an announcement pack. Without a loader in the
// controller the command does nothing.
void MainWindow::loadPackFile(bool kav) {
    PackFileLoader* loader = player_.packFileLoader();
    if (!loader) return;
    const std::string settings = player_.settingsFile();
    const QString start = QString::fromStdString(readKey(settings, setting::wavInDir));
    const QString path = QFileDialog::getOpenFileName(
        this, kav ? tr("Locate KAV File") : tr("Locate WEF or ANN File"), start,
        kav ? tr("Packed KAV Files (*.kav *.KAV)")
            : tr("Packed Announcement Files (*.ann *.wef *.ANN *.WEF)"));
    // An empty path means the dialog was cancelled. The second test turns away a folder or a file
    // that has gone since it was chosen.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const std::string file = path.toStdString();
    // The job reports success just for kPackLoaded; other results of the loader count as failure.
    // File name and loader pointer are captured by value, so the job does not refer to this
    // method's locals.
    runJob(this, kav ? tr("Load KAV File") : tr("Load Ann File"), [loader, file, kav](JobProgress& p) {
        return (kav ? loader->loadKavJob(file, p) : loader->loadAnnJob(file, p)) == kPackLoaded;
    });
    // The folder is stored for announcement packs whether or not the load succeeded. A KAV file
    // starts from the same setting but does not change it.
    if (!kav) writeKey(settings, setting::wavInDir, QFileInfo(path).absolutePath().toStdString());
    if (!player_.ended()) fillManualList();
}

// Gives the dialog its folders and the functions for password, upload and burning. The functions
// hold copies of what they need; burn also holds the window, which outlasts the modal dialog.
void MainWindow::openMakePack() {
    MakePackHooks hooks;
    const InstancePaths& paths = player_.paths();
    hooks.settingsFile = paths.settingsFile;
    hooks.maker.musicFolder = paths.musicFolder;
    hooks.maker.announcementsFolder = paths.announcementsFolder;
    hooks.maker.outputFolder = paths.outputFolder;
    hooks.maker.dataFolder = paths.dataFolder;
    // Taken once when the command starts; the uploader below uses this same moment however long
    // the dialog stays open.
    hooks.now = player_.clock().now();
    // The upload password is a secret: the file only the player's owner may read.
    const std::string secrets = secretsFile(paths);
    // A password an older version left in settings.ini is taken and moved there.
    hooks.loadPassword = [secrets, settings = paths.settingsFile] {
        const std::string kept = readKey(secrets, setting::makePackFtpPassword);
        // The secrets file wins and the old place is a fallback for an empty value. Reading moves
        // nothing; that happens on saving.
        return kept.empty() ? readKey(settings, setting::makePackFtpPassword) : kept;
    };
    hooks.savePassword = [secrets, settings = paths.settingsFile](const std::string& pw) {
        // The old copy goes only after the new one has been written. Deleting it first would lose
        // the password if the write failed.
        if (writeSecretKey(secrets, setting::makePackFtpPassword, pw))
            iniDeleteKey(settings, setting::makePackFtpPassword.section,
                         setting::makePackFtpPassword.name);
    };
    // Works in two steps: settings and password give a job, and the job later takes the pack.
    // Logon and folder are worked out in the first step, so settings edited afterwards do not
    // reach a job already made.
    hooks.uploader = [now = hooks.now](const PackSettings& s, const std::string& password) {
        return [logon = packUploadLogon(s, password), folder = packUploadFolder(s),
                now](const std::string& pack, JobProgress& p) {
            return uploadPack(pack, logon, folder, now, p);
        };
    };
    hooks.maker.burn = [this](const std::string& pack, JobProgress& p) {
        // Lives for this one burnPack() call and asks its questions with the main window as
        // parent.
        QtPluginPrompt prompt(this);
        return burnPack(pack, QDir::tempPath().toStdString(), p, prompt, pluginPlaces());
    };
    MakePackDialog dialog(this, std::move(hooks));
    dialog.runModal();
}

// Reached from the menu and also from within the options sheet, in which case this dialog opens on
// top of that one.
void MainWindow::openPlayerList() {
    const std::string program = hooks_.programFolder + "/kav";
    const PlayerInstancesSetup setup =
        playerInstancesSetup(player_.dataRoot(), player_.instanceName(), program);
    // PlayerInstances is given both objects and the dialog is given PlayerInstances, so they are
    // declared in this order: each is destroyed before the ones it was built from.
    StartEntries entries(SystemFolders::current(), ServiceUnitSettings{program});
    SocketPlayerProcesses processes(setup.dataRoot, program);
    PlayerInstances players(setup, entries, processes);
    PlayerListDialog dialog(this, players, [this] { openHelp(); });
    dialog.runModal();
}

void MainWindow::openHelp() {
    const QString file = QString::fromStdString(helpFilePath(hooks_.programFolder));
    // No help file and no program to open it lead to the same message. The empty path is tested
    // first, so it is not passed to the desktop.
    if (file.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        QMessageBox::information(this, QStringLiteral("KAV Ambiora"),
                                 tr("The help file could not be opened."));
}

void MainWindow::showAbout() {
    QMessageBox::about(
        this, tr("About KAV Ambiora"),
        tr("<b>KAV Ambiora for Linux %1</b><p>Background music and in-store announcements "
           "for shops, offices and restaurants: a continuous programme from the music "
           "library, announcements on their own schedules, volumes by the time of day, and "
           "logs of every play.</p>")
            .arg(QStringLiteral(KAV_VERSION)));
}

// --- hot keys --------------------------------------------------------------------------

void MainWindow::pressMicButton() {
    mic_->press();
}

void MainWindow::releaseMicButton() {
    mic_->release();
}

void MainWindow::showMainWindow() {
    player_.showMainWindow();
}

void MainWindow::skip() {
    player_.skipCurrent();
}

// Plays the announcement that belongs to a digit key at this time; with no match nothing changes,
// not even the selection. Otherwise its row is selected as well, so the list and script show what
// is being played.
void MainWindow::playHotAnnouncement(char key) {
    const std::optional<size_t> row =
        hotAnnouncementRow(manual_->rows(), key, player_.clock().now());
    if (!row) return;
    selectManualRow(int(*row));
    showScript();
    playAnnouncementNow(player_, manual_->rows()[*row].name);
    refreshState();
}

// --- keys and closing ------------------------------------------------------------------

bool MainWindow::onKeyDown(uint32_t code) {
    return keyCommand(code, false);
}

// Held keys run through the same table. The repeat flag matters just for the microphone keys, so a
// held Ctrl+Up goes on moving the selected rows.
bool MainWindow::onKeyRepeat(uint32_t code) {
    return keyCommand(code, true);
}

// Returns true when the key was used and false to leave it to others. Combinations with Alt are
// left alone. Ctrl has its own table, since the same key can mean something else with it: F9 plays
// next, Ctrl+F9 plays now.
bool MainWindow::keyCommand(uint32_t code, bool repeat) {
    if (code & kKeyAlt) return false;
    const bool ctrl = (code & kKeyCtrl) != 0;
    const uint32_t key = code & kKeyMask;
    auto run = [this](int id) {
        runCommand(id);
        return true;
    };
    if (ctrl) {
        switch (key) {
        case vk::tab:
            return run(kSkip);
        case vk::up:
            return run(kMoveUp);
        case vk::down:
            return run(kMoveDown);
        case vk::del:
            return run(kClearPlaylist);
        case 'A':
            return run(kSelectAll);
        case 'L':
            return run(kLoopPlaylist);
        case 'M':
            return run(kAddMusicTrack);
        case 'Q':
            return run(kCloseWindow);
        default:
            break;
        }
        if (key == vk::f(4)) return run(kStop);
        if (key == vk::f(9)) return run(kPlayNow);
        if (key == vk::f(11)) return run(kAddAtBottom);
        if (key == vk::f(12)) return run(kStart);
        // Stops here so that an unknown Ctrl combination does not fall through to the plain keys;
        // Ctrl+Space does not open the microphone.
        return false;
    }
    if (key == vk::del) return run(kRemoveFromPlaylist);
    if (key == vk::f(9)) return run(kPlayNext);
    if (key == vk::f(11)) return run(kAddAtTop);
    if (key == vk::f(1)) return run(kHelpContents);
    if (key == vk::f(8)) {
        player_.showMainWindow();
        return true;
    }
    if (key == vk::enter) {
        // The Microphone Page button takes Enter itself.
        if (mic_->hasFocus()) return false;
        return run(kPlayNow);
    }
    // Reported as used although nothing is done, so Escape has no effect on the window.
    if (key == vk::escape) return true;
    if (key == vk::space || key == vk::pad0) {
        // Repeats are swallowed, so holding the key is one press that lasts until onKeyUp().
        if (!repeat) pressMicButton();
        return true;
    }
    // Zero is left out because it is a microphone key above. The distance from pad0 gives the
    // digit: pad0 + 7 becomes '7'.
    if (key > vk::pad0 && key <= vk::pad0 + 9) {
        playHotAnnouncement(char('0' + (key - vk::pad0)));
        return true;
    }
    if (key == vk::padAdd || key == vk::padSubtract) {
        const QModelIndex current = manualView_->selectionModel()->currentIndex();
        const int from = current.isValid() ? current.row() : -1;
        // Stays within the list without wrapping: in five rows, plus on row 4 gives 5 and is held
        // at 4. With no current row, from is -1 and both keys lead to row 0. An empty list gives
        // the range 0 to 0, since clamp() needs a valid one, and selectManualRow(0) then clears
        // the selection.
        const int to = std::clamp(from + (key == vk::padAdd ? 1 : -1), 0,
                                  std::max(0, manual_->rowCount() - 1));
        selectManualRow(to);
        return true;
    }
    if (key == vk::padDecimal) return run(kSkip);
    return false;
}

// Ends the page begun by the same two keys in keyCommand(); a change to the keys there has to be
// made here too.
bool MainWindow::onKeyUp(uint32_t key) {
    if (key == vk::space || key == vk::pad0) {
        releaseMicButton();
        return true;
    }
    return false;
}

// A close request is refused unless the player has already ended. Otherwise queryClose() decides,
// and on a yes endProgram() ends the player; this event stays ignored even then, so the window
// does not close ahead of the player.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (player_.ended()) {
        event->accept();
        return;
    }
    if (player_.queryClose()) player_.endProgram();
}

} // namespace kav
