// The main window's wiring over a player on a virtual clock: menus and their ids, enable
// rules, the playlist summary and its kept selection, keys, a guarded action, the panes.
#include "control/CommandIds.h"
#include "control/PasswordLock.h"
#include "control/PlaylistCommands.h"
#include "core/ItemFiles.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/main/CommandActions.h"
#include "ui/main/ManualListModel.h"
#include "ui/main/MicPageButton.h"
#include "ui/main/PlaylistModel.h"
#include "ui/password/EnterPasswordDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace kav {

using namespace command;

namespace {

// The id doubles as a code for the kind of entry, so a whole menu can be compared as one list of
// numbers.
struct Item {
    int id; // 0: separator, -1: sub-menu
    const char* text;
};

// Flattens one level of a menu; a sub-menu appears as a single -1 and its own entries are not
// visited. An action that carries no data would also give 0 and read as a separator.
std::vector<Item> itemsOf(QMenu* menu) {
    std::vector<Item> out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out.push_back({0, ""});
        else if (a->menu())
            out.push_back({-1, nullptr});
        else
            out.push_back({a->data().toInt(), nullptr});
    }
    return out;
}

// The title has to match with its ampersand, "&File" and not "File". Without a match the result is
// null, which itemsOf() does not accept.
QMenu* menuNamed(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions()) {
        if (a->text() == title) return a->menu();
    }
    return nullptr;
}

// Replaces the selection with exactly these rows. The Rows flag widens each index to its full row,
// which selected() relies on, because selectedRows() reports only rows selected in all columns.
void select(QTreeView* view, const std::vector<int>& rows) {
    view->selectionModel()->clearSelection();
    for (int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> selected(QTreeView* view) {
    std::vector<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row());
    // The selection model promises no row order, so the rows are sorted before a test compares
    // them.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Each test builds a desktop of its own, so settings, items and player start afresh. Settings and
// items that must hold from the start are written before startAt(); after that the test issues
// commands, keys or playlist changes, and calls settle() where the player and the window have to
// catch up before the checks. Modal boxes are answered by callbacks registered before the action
// that opens them.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void menusHoldTheirCommandsInOrder() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        QMenuBar* bar = f.window().menuBar();
        QStringList titles;
        for (QAction* a : bar->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&View", "Pla&yer", "&Announcements", "&Music",
                                      "&Playlist", "&Help"}));
        // Reduces a menu to its ids, which makes the order and the places of the separators part
        // of each comparison.
        auto ids = [](QMenu* m) {
            std::vector<int> out;
            for (const Item& i : itemsOf(m)) out.push_back(i.id);
            return out;
        };
        // The leading -1 is a sub-menu, whose entries do not show in this list.
        QCOMPARE(ids(menuNamed(bar, "&File")), (std::vector<int>{-1, 0, 1022, 1021, 0, 1031, 1032,
                                                                 0, 1071, 0, 1023, 0, 1028, 1029}));
        QCOMPARE(ids(f.window().commands().loadMenu()),
                 (std::vector<int>{1011, 1012, 1013, 0, 1014, 1015, 0, 1016, 0, 1030}));
        QCOMPARE(ids(menuNamed(bar, "&View")),
                 (std::vector<int>{4001, 4002, 0, 1016, 4003, 1025, 0, 1023}));
        QCOMPARE(ids(menuNamed(bar, "Pla&yer")), (std::vector<int>{3011, 3012, 3013, 0, -1}));
        QCOMPARE(ids(menuNamed(bar, "&Announcements")),
                 (std::vector<int>{2021, 2022, 2023, 0, 2024, 2025, 0, 1022}));
        // 3001 stands here twice, with different texts. Ids alone cannot tell the two apart, so
        // the texts are checked further down.
        QCOMPARE(ids(menuNamed(bar, "&Music")), (std::vector<int>{3001, 0, 3001, 1021}));
        QCOMPARE(ids(menuNamed(bar, "&Playlist")),
                 (std::vector<int>{3001, 2026, 2027, 3009, 3010, 3023, 0, -1, 0, 3033, 3034, 0,
                                   3021, 3022, 0, 3024}));
        QCOMPARE(ids(menuNamed(bar, "&Help")), (std::vector<int>{9001, 0, 9003, 0, 9090}));

        // Texts by id, where an id stands in several menus with texts of their own.
        auto texts = [&](int id) {
            QStringList out;
            // One id can have several actions. Those owned by a toolbar are left out so that only
            // menu texts are compared; 3001, twice in Music and once in Playlist, gives three.
            for (QAction* a : f.window().commands().actions(id))
                if (!a->parent() || !qobject_cast<QToolBar*>(a->parent())) out << a->text();
            return out;
        };
        QCOMPARE(texts(1016),
                 (QStringList{"Automatic &Internet Updates...", "&Internet Update Settings..."}));
        // Qt shows what follows the tab in the shortcut column of the menu, so the key is part of
        // the text.
        QCOMPARE(texts(3011), (QStringList{"&Start the KAV Player\tCtrl+F12"}));
        QCOMPARE(texts(2022), (QStringList{"&Play Announcement Ne&xt\tF9"}));
        QCOMPARE(texts(3001),
                 (QStringList{"Add Music Trac&k to Playlist...\tCtrl+M", "View Music &Library...",
                              "Add Music Trac&k to Playlist...\tCtrl+M"}));
        QCOMPARE(texts(3009), (QStringList{"&Remove File(s) from Playlist\tDel"}));
        QCOMPARE(texts(1029), (QStringList{"E&xit (Stop)"}));
        QCOMPARE(texts(1022),
                 (QStringList{"View &Announcement Control...", "View Announcement &Control..."}));
    }

    void enableRulesFollowThePlayerAndTheSelections() {
        test::DesktopFixture f;
        // Keeps the player off after the start, which the first group of checks depends on.
        writeKey(f.settings(), setting::autostart, false);
        f.announcement("Welcome", 2.0);
        // Longer than the outputs' queue, so the second entry waits in the playlist.
        const std::string track = f.music("Track", 20.0);
        f.startAt("2026-03-02 10:00:00");
        MainWindow& w = f.window();
        // Asks the first action of the id on behalf of all that share it; the id must have at
        // least one.
        auto on = [&](int id) { return w.commands().actions(id).front()->isEnabled(); };

        // Off: Stop and Skip disabled, Stop pressed; the first announcement is selected.
        QVERIFY(!on(kStop));
        QVERIFY(!on(kSkip));
        QVERIFY(!w.button(kButtonStop)->isEnabled());
        QVERIFY(w.button(kButtonStop)->isChecked());
        QVERIFY(!w.button(kButtonStart)->isChecked());
        QVERIFY(on(kPlayNow));
        QVERIFY(w.button(kButtonPlayNext)->isEnabled());
        QVERIFY(!on(kSelectAll));
        QVERIFY(!on(kRemoveFromPlaylist));
        QVERIFY(!w.micButton()->isEnabled());
        // The play commands depend on a selected announcement, so clearing the selection must
        // disable the menu action and the button alike.
        w.manualView()->selectionModel()->clearSelection();
        QVERIFY(!on(kPlayNow));
        QVERIFY(!w.button(kButtonPlayAtEnd)->isEnabled());

        // On with an empty playlist: suspended, Stop and Skip stay enabled.
        w.runCommand(kButtonStart);
        f.settle();
        // The player has been started but has nothing to play. Being suspended is not being
        // stopped, so Stop has to stay available.
        QVERIFY(f.player().suspended());
        QVERIFY(on(kStop));
        QVERIFY(on(kSkip));
        QVERIFY(w.button(kButtonStart)->isChecked());
        QVERIFY(!w.button(kButtonStop)->isChecked());

        // Playing: Skip too; rows enable Select All, a selected row Remove.
        f.player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        f.player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        f.settle();
        QVERIFY(f.player().playerOn());
        QVERIFY(on(kSkip));
        QVERIFY(on(kSelectAll));
        // Rows alone are not enough for Move Down: it is off here and comes on once row 0 is
        // selected.
        QVERIFY(!on(kMoveDown));
        select(w.playlistView(), {0});
        QVERIFY(on(kMoveDown));
        QVERIFY(on(kRemoveFromPlaylist));

        // Paging set up in the settings enables the Microphone Page button.
        writeKey(f.settings(), setting::micPage, true);
        // The setting was written straight to the file, so the window has to be told to look
        // again.
        w.refreshState();
        QVERIFY(w.micButton()->isEnabled());
        // Every window and loader of the File menu is there.
        QVERIFY(on(kLoadPackedKav));
        QVERIFY(on(kMakePackedFile));
        QVERIFY(on(kAnnouncementControl));
        QVERIFY(on(kAddMusicTrack));
    }

    void summaryAndSelectionAcrossRefreshes() {
        test::DesktopFixture f;
        // With the player off no entry is taken from the playlist, so the row numbers below stay
        // put.
        writeKey(f.settings(), setting::autostart, false);
        const std::string a = f.music("A", 3.0);
        const std::string b = f.music("B", 5.4);
        f.startAt("2026-03-02 10:00:00");
        MainWindow& w = f.window();
        QCOMPARE(w.summary()->text(), QString());
        Playlist& list = f.player().playlist();
        list.appendEntry(makeItemEntry(kCategoryMusic, a, 0));
        list.appendEntry(makeItemEntry(kCategoryMusic, b, 0));
        list.appendEntry(makeItemEntry(kCategoryMusic, a, 0));
        f.settle();
        // 3.0 + 5.4 + 3.0 seconds make 11.4, shown as 00:11. The space at the end belongs to the
        // text.
        QCOMPARE(w.summary()->text(),
                 QString("Number of tracks in list: 3 / Total play time: 00:11 "));
        // Fractions are dropped from the single length too: 5.4 seconds read 0:05.
        QCOMPARE(w.playlistModel().index(1, 1).data().toString(), QString("0:05"));

        select(w.playlistView(), {1, 2});
        // New rows arrive behind the selected ones, so rows 1 and 2 must stay selected through the
        // refresh.
        list.appendEntry(makeItemEntry(kCategoryMusic, b, 0));
        list.appendEntry(makeCommandEntry(kPlayerStopText));
        f.settle();
        // Three tracks, one more track and the stop command: a command entry takes a row like any
        // other and shows its own text.
        QCOMPARE(w.playlistModel().rowCount(), 5);
        QCOMPARE(selected(w.playlistView()), (std::vector<int>{1, 2}));
        QCOMPARE(w.playlistModel().index(4, 0).data().toString(), QString(kPlayerStopText.data()));

        // The head goes: only the first row is deleted, the selection moves with its rows.
        list.removeEntryAt(0);
        f.settle();
        // The selected tracks stood in rows 1 and 2 and now stand in 0 and 1. Keeping the numbers
        // instead of the rows would select the wrong tracks.
        QCOMPARE(selected(w.playlistView()), (std::vector<int>{0, 1}));
        QCOMPARE(w.playlistModel().index(0, 0).data().toString(), QString("B"));
        list.clear();
        f.settle();
        // An empty playlist shows no summary at all, not a count of zero.
        QCOMPARE(w.summary()->text(), QString());
    }

    void keysOfTheWindow() {
        test::DesktopFixture f;
        writeKey(f.settings(), setting::autostart, false);
        const std::string a = f.music("A", 3.0);
        f.startAt("2026-03-02 10:00:00");
        MainWindow& w = f.window();
        // The keys below go to a real window, so the test waits until it is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Playlist& list = f.player().playlist();
        for (int i = 0; i < 3; ++i) list.appendEntry(makeItemEntry(kCategoryMusic, a, 0));
        f.settle();
        w.playlistView()->setFocus();

        // Delete removes the selected rows at once.
        select(w.playlistView(), {0});
        QTest::keyClick(w.playlistView(), Qt::Key_Delete);
        f.settle();
        QCOMPARE(list.count(), 2);
        // Ctrl+Delete asks first; Cancel keeps the playlist.
        QString asked;
        // Registered before the key press because the question box is modal: the key click does
        // not return until the box is answered.
        test::onNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->windowTitle() + ": " + box->text();
            test::messageButton(box, "Cancel")->click();
        });
        QTest::keyClick(w.playlistView(), Qt::Key_Delete, Qt::ControlModifier);
        f.settle();
        QCOMPARE(asked, QString("Confirm Playlist Clear: Are you sure you want to remove all files "
                                "in the playlist?"));
        QCOMPARE(list.count(), 2);
        // Ctrl+A selects every row; Ctrl+L switches the loop on, Ctrl+F12 starts.
        QTest::keyClick(w.playlistView(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selected(w.playlistView()), (std::vector<int>{0, 1}));
        QTest::keyClick(w.playlistView(), Qt::Key_L, Qt::ControlModifier);
        // The loop has to change in two places, the stored setting and the pressed look of the
        // button.
        QVERIFY(readKey(f.settings(), setting::playlistLoop));
        QVERIFY(w.button(kButtonLoop)->isChecked());
        QTest::keyClick(w.playlistView(), Qt::Key_F12, Qt::ControlModifier);
        f.settle();
        QVERIFY(!f.player().playerStopped());

        // Space holds the Microphone Page button while pressed.
        // The message box took the focus away; keys go to the focused widget.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.playlistView()->setFocus();
        QTest::keyPress(w.playlistView(), Qt::Key_Space);
        // The button follows the key down and up even though paging is not set up, while the
        // setting that would turn paging on stays false.
        QVERIFY(w.micButton()->held());
        QVERIFY(readKey(f.settings(), setting::micPageOn) == false); // paging is not set up
        QTest::keyRelease(w.playlistView(), Qt::Key_Space);
        QVERIFY(!w.micButton()->held());
    }

    void aWrongPasswordIsRefusedWithItsMessage() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        QVERIFY(setLockPassword(f.settings(), "secret"));
        // Puts the lock on stopping the player; the password alone does not say which commands ask
        // for it.
        writeKey(f.settings(), setting::securityCode, int32_t(kLockStopPlayer));
        // Autostart was left as it is, so the player is already running. Otherwise the later check
        // that it was not stopped would prove nothing.
        QVERIFY(!f.player().playerStopped());

        QString title, message, boxAfter;
        test::onNextModal<EnterPasswordDialog>([&](EnterPasswordDialog* d) {
            d->box()->setText("wrong");
            // Nested, because accept() below opens the message box from within the password dialog
            // and returns only after that box is closed.
            test::onNextModal<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                message = box->text();
                box->accept();
            });
            d->accept();
            // After a wrong password the dialog must stay open with its box emptied, which gives
            // "|open"; leftover text would give "wrong|open".
            boxAfter = d->isVisible() ? d->box()->text() + "|open" : "closed";
            // Gives up, so that runCommand() can return with the player still running.
            d->reject();
        });
        f.window().runCommand(kStop);
        QCOMPARE(title, QString("Invalid Password"));
        QCOMPARE(message, QString("Password incorrect."));
        QCOMPARE(boxAfter, QString("|open"));
        QVERIFY(!f.player().playerStopped());

        // The right one stops the player; Skip is not guarded.
        test::onNextModal<EnterPasswordDialog>([&](EnterPasswordDialog* d) {
            d->box()->setText("secret");
            d->accept();
        });
        // The first attempt used the menu command and this one uses the toolbar button, so both
        // ways are seen to ask for the password.
        f.window().runCommand(kButtonStop);
        f.settle();
        QVERIFY(f.player().playerStopped());
    }

    void panesFollowTheViewSettings() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        MainWindow& w = f.window();
        QVERIFY(w.announcementPane()->isVisible());
        QVERIFY(w.micButton()->isVisible());
        // The command toggles: the button was visible, so one call hides it and stores the new
        // state.
        w.runCommand(kViewMicPageButton);
        QVERIFY(!w.micButton()->isVisible());
        QVERIFY(!readKey(f.settings(), setting::viewMicPage));
        w.runCommand(kViewAnnouncementList);
        QVERIFY(!w.announcementPane()->isVisible());
        QVERIFY(w.playlistView()->isVisible());
        // The check mark in the menu has to follow the pane it stands for.
        QVERIFY(!w.commands().actions(kViewAnnouncementList).front()->isChecked());
        // Hiding panes must not let the window shrink below its fixed minimum.
        QVERIFY(w.minimumWidth() >= MainWindow::kMinWidth);
        QVERIFY(w.minimumHeight() >= MainWindow::kMinHeight);
    }

    void manualListScriptAndHotAnnouncement() {
        test::DesktopFixture f;
        writeKey(f.settings(), setting::autostart, false);
        // "2 Later" is created first but expected in the second row, so the list does not simply
        // follow the order of creation.
        const std::string later = f.announcement("2 Later", 1.0, 5);
        f.announcement("1 Sale", 1.0, 1);
        writeItemScript(later, "Second script");
        writeItemScript(f.folder(false) + "/1 Sale.raf", "Today --FLASH shoes");
        f.startAt("2026-03-02 10:00:00");
        MainWindow& w = f.window();
        QCOMPARE(w.manualModel().rowCount(), 2);
        QCOMPARE(w.manualModel().index(0, 0).data().toString(), QString("1 Sale"));
        QCOMPARE(w.manualModel().index(0, 1).data().toString(), QString("0:01"));
        // The first row is selected from the start, so its script shows without a click. The box
        // keeps the --FLASH marker as part of the script.
        QCOMPARE(w.scriptBox()->toPlainText(), QString("Today --FLASH shoes"));
        select(w.manualView(), {1});
        QCOMPARE(w.scriptBox()->toPlainText(), QString("Second script"));

        // Numeric-pad 2 plays "2 Later" now: it leads the playlist, its row is selected.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.manualView()->setFocus();
        // The keypad modifier is what sets this key apart from the 2 in the digit row.
        QTest::keyClick(w.manualView(), Qt::Key_2, Qt::KeypadModifier);
        f.settle();
        // It plays at once (the player was off: a stop follows it).
        QCOMPARE(QString::fromStdString(f.player().statusSnapshot().title), QString("2 Later"));
        QCOMPARE(selected(w.manualView()), (std::vector<int>{1}));
        // Numeric-pad - selects the row above.
        QTest::keyClick(w.manualView(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(selected(w.manualView()), (std::vector<int>{0}));
    }

    void titleNamesTheInstance() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        QCOMPARE(f.window().windowTitle(), QString("KAV Ambiora"));
        // The title has to follow the switch on the open window at once; no settle() stands
        // between the two.
        f.player().selectInstance("Shop2");
        QCOMPARE(f.window().windowTitle(), QString("KAV Ambiora [Shop2]"));
    }
};

KAV_UI_TEST(MainWindowTest);

} // namespace kav

#include "MainWindowTest.moc"
