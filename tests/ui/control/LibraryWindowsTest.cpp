// The library windows' wiring over a desktop player: rows from the library, the status bar,
// the shown announcement's times and script, a dialog writing its keys through a key, the
// menu enabling, and the windows opened from the main window's menu.
#include "ui/control/LibraryWindows.h"
#include "control/CommandIds.h"
#include "control/LibraryCommandIds.h"
#include "core/ItemFiles.h"
#include "platform/NullPcmDeviceBackend.h"
#include "tests/control/LibraryTestSupport.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/control/AnnouncementControlWindow.h"
#include "ui/control/ItemListModel.h"
#include "ui/control/LibraryChanges.h"
#include "ui/control/MusicControlWindow.h"
#include "ui/control/MusicLibraryDialog.h"
#include "ui/control/PlayModesDialog.h"
#include "ui/control/PreviewDialog.h"
#include "ui/toolkit/KeyCodes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <fstream>

namespace kav {
namespace {

using namespace libcmd;

// Replaces the selection in a single step, so the window sees one change and not one per row.
// Column 0 is enough, as the Rows flag widens each index to its whole row.
void selectRows(QTreeView* view, const std::vector<int>& rows) {
    QItemSelection s;
    for (int r : rows) s.select(view->model()->index(r, 0), view->model()->index(r, 0));
    view->selectionModel()->select(s,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Display texts from top to bottom, so comparing the result checks the row order as well as the
// contents.
std::vector<QString> column(const ItemListModel& m, int c) {
    std::vector<QString> out;
    for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.index(r, c).data().toString());
    return out;
}

// Runs `handler` on the library window of type W once it shows (it runs its own loop) with
// no dialog or job in front of it.
template <class W>
void onWindow(std::function<void(W*)> handler) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, handler] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            W* w = qobject_cast<W*>(top);
            // A message box or job dialog in front is the active modal widget instead of the
            // window, so the handler waits until that has closed.
            if (w && w->isVisible() && QApplication::activeModalWidget() == w) {
                // Stopped before the handler runs, because the handler may open a nested event
                // loop in which the timer would fire again. deleteLater() is used since the
                // timer's connection owns the lambda now running.
                timer->stop();
                timer->deleteLater();
                handler(w);
                return;
            }
        }
        // After five seconds the polling ends without a message; the handler has then not run, and
        // what it should have filled in stays empty.
        if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The data each test starts from. Closing has order 0 and Opening order 1, the reverse of their
// creation, so in rotation order row 0 is `b` and row 1 is `a`.
class Library {
public:
    Library() {
        ::setenv("XDG_CONFIG_HOME", (f.root() + "/config").c_str(), 1);
        writeKey(f.settings(), setting::autostart, false);
        a = f.announcement("Opening", 3.0, 1);
        b = f.announcement("Closing", 5.0, 0);
        writeItemScript(a, "Good morning");
        // Times are seconds since midnight: 50400 is 14:00:00 and 32400 is 09:00:00. The later one
        // is added first, so a sorted list differs from the order of adding.
        addAutoplayTime(a, 14 * 3600);
        addAutoplayTime(a, 9 * 3600);
        m = f.music("Track", 2.0);
        f.startAt("2026-03-02 10:00:00");
    }
    test::DesktopFixture f;
    test::RecordingIngest ingest;
    std::string a, b, m;
};

} // namespace

// The test runner calls each private slot as a test, and each builds its own Library, so no state
// on disk passes between them. A failed QVERIFY or QCOMPARE returns from the function it stands
// in, which inside a handler is the lambda and not the test.
class LibraryWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void rowsStatusAndTheShownAnnouncement() {
        Library l;
        AnnouncementControlWindow w(&l.f.window(), l.f.player(), l.ingest);
        w.open();
        QCOMPARE(column(w.model(), 0), (std::vector<QString>{"Closing", "Opening"}));
        QCOMPARE(w.model().index(0, kColumnDuration).data().toString(), QString("0:00:05"));
        QCOMPARE(w.statusBar()->currentMessage(), QString("2 items, 0 selected"));
        // With nothing selected, a command that works on an item is off, while adding a file needs
        // no row.
        QVERIFY(!w.action(kZones)->isEnabled());
        QVERIFY(w.action(kAddAudioFile)->isEnabled());

        selectRows(w.listView(), {1});
        QCOMPARE(w.statusBar()->currentMessage(), QString("2 items, 1 selected"));
        QCOMPARE(w.timesList()->count(), 2);
        // The earlier time comes first although it was added second.
        QCOMPARE(w.timesList()->item(0)->text(), QString("09:00:00"));
        QCOMPARE(w.scriptBox()->toPlainText(), QString("Good morning"));
        QVERIFY(w.action(kRename)->isEnabled());
        QVERIFY(w.action(kAddAutoplayTime)->isEnabled());
        // Selecting the announcement is not enough here: a time in the list must be selected too.
        QVERIFY(!w.action(kRemoveAutoplayTime)->isEnabled());
        w.timesList()->item(0)->setSelected(true);
        QVERIFY(w.action(kRemoveAutoplayTime)->isEnabled());

        // The script typed is saved when another row is selected.
        w.scriptBox()->setFocus();
        w.scriptBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.scriptBox(), " everyone");
        // The text belongs to Opening, the row shown until now, and must be written there before
        // the new selection clears the box. With two rows selected no single announcement is
        // shown, hence index -1, no times and no renaming.
        selectRows(w.listView(), {0, 1});
        QCOMPARE(w.statusBar()->currentMessage(), QString("2 items, 2 selected"));
        QCOMPARE(QString::fromStdString(readItemScript(l.a).value_or("")),
                 QString("Good morning everyone"));
        QVERIFY(!w.action(kRename)->isEnabled());
        QVERIFY(w.timesList()->count() == 0);
        QCOMPARE(w.shownIndex(), -1);

        // Closing makes the list order the rotation order.
        w.end();
        // The row number becomes the order: Closing in row 0 gets 0, Opening in row 1 gets 1.
        QCOMPARE(annOrder(l.b), 0);
        QCOMPARE(annOrder(l.a), 1);
    }

    void aKeyOpensPlayModesAndOkWritesEverySelectedRow() {
        Library l;
        AnnouncementControlWindow w(&l.f.window(), l.f.player(), l.ingest);
        w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.listView()->setFocus();
        selectRows(w.listView(), {0, 1});
        // Must be set up before the key is pressed: the key click returns only after the dialog's
        // own event loop has ended.
        test::onNextModal<PlayModesDialog>([](PlayModesDialog* d) {
            d->box(1)->setChecked(true);  // Exact
            d->box(2)->setChecked(false); // Manual
            d->accept();
        });
        QTest::keyClick(w.listView(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(annExactTime(l.a) && annExactTime(l.b));
        QVERIFY(!annManualPlay(l.a) && !annManualPlay(l.b));
        // Exact set and Manual cleared read as "Auto-Exact" in both rows, so the model has been
        // refreshed as well as the files.
        QCOMPARE(column(w.model(), kColumnPlayModes),
                 (std::vector<QString>{"Auto-Exact", "Auto-Exact"}));
        // The selection stays on the rows.
        QCOMPARE(w.statusBar()->currentMessage(), QString("2 items, 2 selected"));
        w.end();
    }

    void headerClickSortsAndTheLibraryNoticeReadsTheRowsAgain() {
        Library l;
        AnnouncementControlWindow w(&l.f.window(), l.f.player(), l.ingest);
        w.open();
        // Aims five pixels into the first section; the viewport position allows for any horizontal
        // scrolling.
        QTest::mouseClick(w.listView()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(w.listView()->header()->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(column(w.model(), 0), (std::vector<QString>{"Closing", "Opening"}));
        w.list().sortBy(0); // the same column again: reversed
        // Reading the rows again must keep the reversed sort and not fall back to the rotation
        // order.
        w.libraryChanged();
        QCOMPARE(column(w.model(), 0), (std::vector<QString>{"Opening", "Closing"}));
        // Written straight to disk, so the open window learns of it only through the notice below.
        l.f.announcement("Lunch", 1.0, 5);
        // What is typed into the script survives the notice.
        selectRows(w.listView(), {0});
        w.scriptBox()->setFocus();
        w.scriptBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.scriptBox(), "!");
        // The typed "!" has to be saved before the rows and script are read again, or the old text
        // would replace it. The checks follow at once, so the window must handle the signal before
        // emit returns.
        emit libraryChanges().changed();
        QCOMPARE(QString::fromStdString(readItemScript(l.a).value_or("")),
                 QString("Good morning!"));
        QCOMPARE(w.scriptBox()->toPlainText(), QString("Good morning!"));
        QCOMPARE(w.model().rowCount(), 3);
        QCOMPARE(w.statusBar()->currentMessage(), QString("3 items, 1 selected"));
        w.end();
    }

    void musicControlShowsLogTextAndTheChooserAddsToThePlaylist() {
        Library l;
        setMusicLogText(l.m, "PRS 1");
        MusicControlWindow w(&l.f.window(), l.f.player(), l.ingest);
        w.open();
        QCOMPARE(column(w.model(), kColumnLogData), (std::vector<QString>{"PRS 1"}));
        // Checks the pointer first, so a missing action fails the test here and is not
        // dereferenced on the next line.
        QVERIFY(w.action(kMusicLogData));
        QVERIFY(!w.action(kMusicLogData)->isEnabled());
        w.end();

        MusicLibraryDialog d(&l.f.window(), l.f.player(), nullptr);
        test::onNextModal<MusicLibraryDialog>([](MusicLibraryDialog* dialog) {
            QVERIFY(!dialog->addButton()->isEnabled());
            dialog->list()->topLevelItem(0)->setSelected(true);
            QVERIFY(dialog->addButton()->isEnabled());
            dialog->addButton()->click();
        });
        QVERIFY(d.runModal());
        // Lets the player carry out work posted by the dialog before the playlist is read.
        l.f.settle();
        const auto entries = l.f.player().playlistSnapshot();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(QString::fromStdString(entries[0].displayName()), QString("Track"));
    }

    void playPreviewsOnTheChosenDeviceAndNextGoesToTheRowBelow() {
        Library l;
        platform::NullPcmDeviceBackend backend;
        int device = 3;
        std::vector<std::string> previewed;
        std::vector<bool> played;
        LibraryWindowHooks hooks;
        // Stands in for the window's own preview. The returned step tells the window whether to
        // preview a neighbouring row next, so one kPlay command can call this several times.
        hooks.preview = [&](QWidget* owner, const std::string& record) {
            previewed.push_back(record);
            PreviewDialog d(owner, backend, l.f.player().dispatcher(), record, device);
            test::onNextModal<PreviewDialog>([&played](PreviewDialog* p) {
                played.push_back(p->playing());
                QCOMPARE(p->devices()->currentIndex(), 3);
                // Next from the first row, then Previous until the top ends it.
                p->runCommand(played.size() == 1 ? PreviewDialog::kNext : PreviewDialog::kPrevious);
            });
            d.runModal();
            return d.step();
        };
        AnnouncementControlWindow w(&l.f.window(), l.f.player(), l.ingest, hooks);
        w.open();
        selectRows(w.listView(), {0});
        QVERIFY(w.action(kPlay)->isEnabled());
        w.runCommand(kPlay);
        QCOMPARE(previewed, (std::vector<std::string>{l.b, l.a, l.b}));
        QCOMPARE(played, (std::vector<bool>{true, true, true}));
        w.end();
    }

    void filesGivenToTheWindowAreAddedByTheJobAndAFailureIsReportedOnce() {
        Library l;
        test::TempFolder temp("sources");
        const std::string wav = temp.file("Lunch Offer.WAV");
        // 22050 mono frames at 22050 Hz make one second of sound.
        test::writeWav(wav, 22050, 1, 22050, test::constant(900, 900));
        const std::string txt = temp.file("notes.txt");
        { std::ofstream(txt) << "text"; }
        // runAnnouncementControl() takes no ingest argument, so it is passed through this shared
        // setup.
        libraryWindowSetup().ingest = &l.ingest;
        std::vector<QString> rows;
        QString message;
        // Both handlers are armed before the blocking call. This one waits while the failure box
        // is in front, so the rows are read after the files were handled.
        onWindow<AnnouncementControlWindow>([&](AnnouncementControlWindow* w) {
            rows = column(w->model(), 0);
            w->runCommand(kClose);
        });
        test::onNextModal<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        runAnnouncementControl(&l.f.window(), l.f.player(), {wav, txt});
        // Cleared before the checks, since a failed check returns early and would leave the shared
        // setup pointing at a destroyed local.
        libraryWindowSetup().ingest = nullptr;
        // The new item goes to the end of the list and is named after the file without its
        // extension; notes.txt adds no row.
        QCOMPARE(rows, (std::vector<QString>{"Closing", "Opening", "Lunch Offer"}));
        QCOMPARE(message, QString(LibraryOperations::kLoadFailedText));
        // Only the file that loaded was queued; the rejected one left nothing behind.
        QCOMPARE(l.ingest.queued.size(), size_t(1));
        QCOMPARE(QString::fromStdString(itemDisplayName(*l.ingest.queued.begin())),
                 QString("Lunch Offer"));
    }

    void theMainWindowsMenuOpensAnnouncementControlWithTheRows() {
        Library l;
        MainWindow& main = l.f.window();
        main.show();
        std::vector<QString> rows;
        onWindow<AnnouncementControlWindow>([&rows](AnnouncementControlWindow* w) {
            rows = column(w->model(), 0);
            w->runCommand(kClose);
        });
        // Returns once the window has closed, which the handler does through kClose, so `rows` is
        // filled by the next line.
        main.runCommand(command::kAnnouncementControl);
        QCOMPARE(rows, (std::vector<QString>{"Closing", "Opening"}));
        // Closed: the orders are written.
        QCOMPARE(annOrder(l.a), 1);
        onWindow<MusicControlWindow>([&rows](MusicControlWindow* w) {
            rows = column(w->model(), 0);
            w->runCommand(kClose);
        });
        main.runCommand(command::kMusicControl);
        QCOMPARE(rows, (std::vector<QString>{"Track"}));
    }
};

// Registers the class during static initialization, before main() walks the list. Its name is also
// the argument that runs this class alone.
KAV_UI_TEST(LibraryWindowsTest);

} // namespace kav

#include "LibraryWindowsTest.moc"
