// The wiring of Options: the pages in order, only the pages shown written, Cancel writing
// nothing, the live master slider, the loop and duplicate-device questions reaching the
// user, the Daypart dialog from the Audio page, and Restart Player after OK.
#include "ui/options/OptionsSheet.h"

#include "control/CommandIds.h"
#include "control/PasswordLock.h"
#include "core/SettingKeys.h"
#include "playback/PlaylistEntry.h"
#include "schedule/Dayparts.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/main/CommandActions.h"
#include "ui/options/AudioPage.h"
#include "ui/options/DaypartDialog.h"
#include "ui/options/GeneralPage.h"
#include "ui/options/MusicAnnouncementsPage.h"
#include "ui/options/RestartPlayerDialog.h"
#include "ui/options/ZonesPage.h"
#include "ui/password/EnterPasswordDialog.h"
#include "ui/toolkit/LDBEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <sstream>

namespace kav {
namespace {

// "section/key" -> value of every line of an INI file.
std::map<std::string, std::string> iniEntries(const std::string& file) {
    // Reads the file as plain text and not through the settings functions, so the tests see what
    // is really on disk. Keys before the first section header come out as "/key", and of a key
    // given twice the last value stays.
    std::map<std::string, std::string> out;
    std::istringstream in(test::readText(file));
    std::string section;
    for (std::string line; std::getline(in, line);) {
        // getline() leaves the '\r' of a CRLF line end in place, and it would otherwise end up in
        // the values and section names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Headers are tested before '=', so a section name holding an equals sign is not taken for
        // a value. "[zones]" has 7 characters, and substr(1, 5) leaves "zones".
        if (line.size() > 1 && line.front() == '[') {
            section = line.substr(1, line.size() - 2);
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            // Splits at the first '=', so a value may contain more of them. "hotkeys=1" under
            // [settings] becomes "settings/hotkeys" -> "1".
            out[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return out;
}

// The keys whose value differs (or that came or went).
std::set<std::string> changedKeys(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after) {
    std::set<std::string> keys;
    // This pass finds new and altered keys by walking the later state.
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        if (it == before.end() || it->second != v) keys.insert(k);
    }
    // Keys that were removed are absent from `after`, so the first loop can't see them. This
    // second pass adds them.
    for (const auto& [k, v] : before)
        if (!after.count(k)) keys.insert(k);
    return keys;
}

// Runs the sheet with `act` inside its loop; the sheet's result.
bool runSheet(test::DesktopFixture& f, const std::function<void(OptionsSheet*)>& act) {
    // Registered before the sheet runs, as runModal() blocks. `act` must end with an accept() that
    // goes through or with a reject(), otherwise the sheet stays open and the call does not
    // return.
    test::onNextModal<OptionsSheet>([&](OptionsSheet* s) { act(s); });
    OptionsSheet sheet(&f.window(), f.player());
    return sheet.runModal();
}

} // namespace

class OptionsSheetTest : public QObject {
    Q_OBJECT
private slots:
    void theMenuOpensFourPagesInOrder() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        QStringList tabs;
        // The sheet opens from the key press further down, so the callback has to be waiting by
        // then. It also closes the sheet, which lets the test go on to compare the tabs.
        test::onNextModal<OptionsSheet>([&](OptionsSheet* s) {
            for (int i = 0; i < s->tabs()->count(); ++i) tabs << s->tabs()->tabText(i);
            s->reject();
        });
        // Alt+F opens the File menu, O its "&Options...".
        MainWindow& w = f.window();
        w.show();
        // Key events for menu mnemonics need a window that is really on screen, so the test waits
        // for it to be exposed before typing.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
        QMenu* file = nullptr;
        // The menu may not be up as soon as keyClick() returns, so its popup is polled for. The
        // pointer is needed as well: the "O" must go to the open menu, not to the main window.
        QVERIFY(QTest::qWaitFor([&] {
            file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return file != nullptr;
        }));
        QTest::keyClick(file, Qt::Key_O);
        // Qt reads a single '&' in a tab text as a mnemonic mark. The doubled one is how a visible
        // ampersand is written.
        QCOMPARE(tabs, (QStringList{"General", "Audio", "Music && Announcements", "Zones"}));
    }

    void okWithOnlyGeneralChangedWritesOnlyGeneralKeys() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        // The snapshot is taken after startAt(), so anything the start itself writes is not
        // counted as a change made by the sheet.
        const auto before = iniEntries(f.settings());
        QVERIFY(runSheet(f, [](OptionsSheet* s) {
            s->general()->hotKeys()->setChecked(true);
            s->general()->oldestMode()->setCurrentIndex(1);
            s->general()->oldestValue()->setText("70");
            // Never shown: its boxes are not written.
            s->musicAnnouncements()->flash()->setChecked(true);
            s->accept();
        }));
        // This is the set of keys allowed to change, not the set that must. A key rewritten with
        // its old value does not appear in `changed`, so the three edited values are checked one
        // by one below.
        const std::set<std::string> general = {
            "settings/autostart",           "settings/hotkeys",
            "settings/restartplayer",       "settings/restartcomputer",
            "settings/disabletraynotify",   "settings/autodelexpiredmode",
            "settings/autodelexpiredvalue", "settings/autodeloldestmode",
            "settings/autodeloldestvalue"};
        const std::set<std::string> changed = changedKeys(before, iniEntries(f.settings()));
        // QVERIFY2 prints the key, so a failure names the setting that was written without being
        // shown.
        for (const std::string& k : changed) QVERIFY2(general.count(k), k.c_str());
        QVERIFY(readKey(f.settings(), setting::hotkeys));
        QCOMPARE(readKey(f.settings(), setting::autoDelOldestMode), 1);
        QCOMPARE(readKey(f.settings(), setting::autoDelOldestValue), 70);
        // The fallback "unset" tells a missing key from one written as off. Reading the setting as
        // a plain bool could not show that difference.
        QCOMPARE(iniGetString(f.settings(), "settings", "screenflash", "unset"),
                 std::string("unset"));
    }

    void cancelWritesNothing() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        const std::string before = test::readText(f.settings());
        QVERIFY(!runSheet(f, [](OptionsSheet* s) {
            // Brings every tab to the front once, so that all pages count as shown. Otherwise the
            // unchanged file could be due to pages being skipped and would prove nothing about
            // Cancel.
            for (int i = 0; i < s->tabs()->count(); ++i) s->tabs()->setCurrentIndex(i);
            s->general()->hotKeys()->setChecked(true);
            s->audio()->compressor()->setChecked(true);
            s->musicAnnouncements()->sequence()->setChecked(true);
            s->zones()->zoneCount()->setCurrentIndex(3);
            s->zones()->rowBox(0)->setChecked(false);
            s->reject();
        }));
        // Compares the whole text, so even a key rewritten with the same value in another place or
        // format would show up.
        QCOMPARE(test::readText(f.settings()), before);
    }

    void theMasterSliderMovesTheOutputBeforeOk() {
        test::DesktopFixture f;
        // Set before startAt(), so the zone pair already has its sound device when the player
        // starts. The test needs an open output to measure.
        iniSetInt(f.settings(), "zones", "sounddevice2", 1);
        const std::string track = f.music("Track", 60.0);
        f.startAt("2026-03-02 10:00:00");
        f.player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        f.player().startPlayer();
        f.settle();
        QVERIFY(f.player().output(0).isOpen());
        const int32_t before = f.player().output(0).gain();
        // Starts out equal to `before`, so the check on the gain fails if the callback never gets
        // to read it.
        int32_t during = before;
        QVERIFY(!runSheet(f, [&](OptionsSheet* s) {
            s->tabs()->setCurrentIndex(1);
            QLineEdit* box = s->audio()->master()->textBox();
            box->setText("-12");
            // setText() does not emit textEdited(), which Qt sends only for typing by the user.
            // The signal is raised by hand to drive the live update.
            emit box->textEdited(box->text());
            during = f.player().output(0).gain();
            s->reject();
        }));
        // Read as decibels, -12 is a factor of about 0.25, so a bound of one third leaves some
        // room for rounding.
        QVERIFY(during < before / 3);
        // Cancel does not put it back.
        QCOMPARE(readKey(f.settings(), setting::masterVolume), -12);
    }

    void theExternalLevelReachesTheMixerLineBeforeOk() {
        test::DesktopFixture f;
        iniSetInt(f.settings(), "zones", "sounddevice2", 1);
        writeKey(f.settings(), setting::extMusic, true);
        // Channel 1 picks the mixer line that is checked at the end as lines[1].
        writeKey(f.settings(), setting::extMusicChannel, 1);
        f.startAt("2026-03-02 10:00:00");
        QString firstLine;
        QVERIFY(!runSheet(f, [&](OptionsSheet* s) {
            s->tabs()->setCurrentIndex(2);
            MusicAnnouncementsPage* m = s->musicAnnouncements();
            // Read after switching to the page. The entry must be a real line of the simulated
            // mixer, not the placeholder text shown when there are none.
            firstLine = m->extMusicLine()->itemText(0);
            QLineEdit* box = m->extMusicLevel()->textBox();
            box->setText("-20");
            emit box->textEdited(box->text());
            s->reject();
        }));
        QVERIFY(!firstLine.isEmpty() && firstLine != "No channels found");
        QCOMPARE(readKey(f.settings(), setting::extMusicLevel), -20);
        // Asks the simulated mixer itself, because the stored setting alone would not show that
        // the level reached the device.
        const auto lines = f.sim().devices().mixer(0)->outputLines();
        QVERIFY(lines.size() > 1);
        // The line level counts up from -36 in steps of 1424: -36 would give 0, and -20 gives 16 *
        // 1424 = 22784.
        QCOMPARE(int(lines[1].level), (-20 + 36) * 1424);
    }

    void answeringNoToTheLoopQuestionWritesNothing() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        // Written before the snapshot is taken, so it belongs to `before`. Loop mode together with
        // automatic music selection is what raises the question.
        writeKey(f.settings(), setting::playlistLoop, true);
        const std::string before = test::readText(f.settings());
        QString asked;
        bool stayedOpen = false;
        QVERIFY(!runSheet(f, [&](OptionsSheet* s) {
            s->tabs()->setCurrentIndex(2);
            s->musicAnnouncements()->autoSelectMusic()->setChecked(true);
            // The message box opens inside accept(), so its callback must be registered before
            // that call. It is nested here because the sheet itself used up the first one.
            test::onNextModal<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                test::messageButton(box, "&No")->click();
            });
            s->accept();
            // "No" must leave the user on the page with the conflicting box, so both the open
            // sheet and its current tab are checked.
            stayedOpen = s->isVisible() && s->tabs()->currentIndex() == 2;
            s->reject();
        }));
        QVERIFY(asked.contains("playlist loop mode"));
        QVERIFY(stayedOpen);
        QCOMPARE(test::readText(f.settings()), before);
    }

    void deletingDaypartOneOfThreeRenumbersTheKeys() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        // The three dayparts get the volumes 0, -1 and -2, all different, so the result shows
        // which one was deleted.
        for (int i = 0; i < 3; ++i) setDaypartVolume(f.settings(), addDaypart(f.settings()), -i);
        QVERIFY(!runSheet(f, [](OptionsSheet* s) {
            s->tabs()->setCurrentIndex(1);
            test::onNextModal<DaypartDialog>([](DaypartDialog* d) {
                d->list()->setCurrentRow(0);
                d->deleteButton()->click();
                d->accept();
            });
            // The click runs the daypart dialog to its end before the sheet is cancelled. Its own
            // accept() saves the deletion, so the reject() of the sheet does not undo it.
            s->audio()->dayparts()->click();
            s->reject();
        }));
        QCOMPARE(daypartCount(f.settings()), 2);
        // Deleting the first moves the others down: -1 goes from index 1 to 0, and -2 from index 2
        // to 1.
        QCOMPARE(daypartVolume(f.settings(), 0), -1);
        QCOMPARE(daypartVolume(f.settings(), 1), -2);
        // Numbering starts at 0, so daypart2volume belonged to the third. It must be removed and
        // not left over, as only two dayparts remain.
        QCOMPARE(iniGetString(f.settings(), "daypart", "daypart2volume", "gone"),
                 std::string("gone"));
    }

    void aDuplicateDeviceOnTwoPairsAsks() {
        test::DesktopFixture f;
        // Four zones make two pairs. Zones 1 and 2 use device 2, and zones 3 and 4 use device 3,
        // so there is no duplicate at the start.
        iniSetInt(f.settings(), "zones", "count", 4);
        iniSetInt(f.settings(), "zones", "sounddevice2", 2);
        iniSetInt(f.settings(), "zones", "sounddevice4", 3);
        f.startAt("2026-03-02 10:00:00");
        QString asked;
        bool stayedOpen = false;
        QVERIFY(!runSheet(f, [&](OptionsSheet* s) {
            s->tabs()->setCurrentIndex(3);
            ZonesPage* z = s->zones();
            // Pair buttons count from 0: button 1 stands for zones 3 and 4, while button 2 would
            // need a third pair and stays disabled.
            QVERIFY(z->pairButton(1)->isEnabled() && !z->pairButton(2)->isEnabled());
            z->pairButton(1)->click();
            QCOMPARE(z->rowBox(0)->text(), QString("3L Music"));
            z->device()->setCurrentIndex(2);
            // Changing the index from code does not emit activated(), which Qt reserves for a
            // choice by the user. The page is told by hand that device 2 was picked, the one the
            // first pair already has.
            emit z->device()->activated(2);
            test::onNextModal<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                test::messageButton(box, "Cancel")->click();
            });
            s->accept();
            stayedOpen = s->isVisible();
            s->reject();
        }));
        QVERIFY(asked.contains("single sound device for use in multiple zones"));
        QVERIFY(asked.contains("\"Virtual Output 2\""));
        QVERIFY(stayedOpen);
        // The cancelled question left the second pair on its old device in the file.
        QCOMPARE(readKey(f.settings(), setting::soundDevice, 4), 3);
    }

    void restartPlayerFollowsOkWhileAnOutputPlays() {
        test::DesktopFixture f;
        iniSetInt(f.settings(), "zones", "sounddevice2", 1);
        const std::string track = f.music("Track", 60.0);
        f.startAt("2026-03-02 10:00:00");
        // Two entries, so that the playlist still has a track to come while the first one plays.
        for (int i = 0; i < 2; ++i)
            f.player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        f.player().startPlayer();
        f.settle();
        // Checks the precondition: the restart question is expected here only because an output is
        // playing.
        QVERIFY(f.player().outputsPlaying());
        bool checkedNow = false;
        test::onNextModal<OptionsSheet>([&](OptionsSheet* s) {
            // Registered from inside the sheet's callback, because the restart dialog appears only
            // after the sheet has been accepted.
            test::onNextModal<RestartPlayerDialog>([&](RestartPlayerDialog* r) {
                checkedNow = r->now()->isChecked();
                r->nextBreak()->setChecked(true);
                r->accept();
            });
            s->accept();
        });
        f.window().runCommand(command::kOptions);
        QVERIFY(checkedNow);
        // Choosing the next break does not restart at once: it puts a restart entry at the head of
        // the playlist, before the waiting track.
        QCOMPARE(f.player().playlistSnapshot().front().pathText(), kPlayerRestartText);
    }

    void theSettingsPasswordGuardsIt() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        // The lock takes both parts, a password and the bit for the settings.
        QVERIFY(setLockPassword(f.settings(), "pw"));
        writeKey(f.settings(), setting::securityCode, int32_t(kLockSettings));
        bool sheetOpened = false;
        test::onNextModal<EnterPasswordDialog>([&](EnterPasswordDialog* e) {
            e->reject();
            // Waits for a sheet that should not come. If one does open, the callback records it
            // and closes it, so the test fails instead of hanging.
            test::onNextModal<OptionsSheet>([&](OptionsSheet* s) {
                sheetOpened = true;
                s->reject();
            });
        });
        f.window().runCommand(command::kOptions);
        // Keeps the event loop running a little longer, so that a sheet opened late is still
        // noticed.
        QTest::qWait(100);
        QVERIFY(!sheetOpened);
    }
};

KAV_UI_TEST(OptionsSheetTest);

} // namespace kav

#include "OptionsSheetTest.moc"
