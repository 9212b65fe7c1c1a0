// Pictures of every window and dialog of the desktop program, for looking at them: a
// player on a virtual clock with a small library and a playlist, each window shown and
// grabbed to a PNG file. Run it on a real display or under Xvfb (offscreen has no fonts
// of its own choice):  xvfb-run -a kav_ui_shots OUTPUT-FOLDER
#include "audio/SpeechSynthesis.h"
#include "control/CommandIds.h"
#include "control/EncoderOptions.h"
#include "control/FlashScreenText.h"
#include "control/PlayerInstances.h"
#include "control/PlayerList.h"
#include "control/ItemEdits.h"
#include "control/PlaylistCommands.h"
#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "platform/NullPcmDeviceBackend.h"
#include "playback/Logs.h"
#include "schedule/Dayparts.h"
#include "system/StartEntries.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/delivery/MakePackDialog.h"
#include "ui/delivery/MakePackSettingsDialog.h"
#include "audio/SpeechSynthesis.h"
#include "control/ItemEdits.h"
#include "core/ItemDate.h"
#include "tests/control/LibraryTestSupport.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/control/AnnouncementControlWindow.h"
#include "ui/control/CueTimesDialog.h"
#include "ui/control/ItemListModel.h"
#include "ui/control/MusicControlWindow.h"
#include "ui/control/MusicLibraryDialog.h"
#include "ui/control/PlayModesDialog.h"
#include "ui/control/PreviewDialog.h"
#include "ui/control/ScriptPrinter.h"
#include "ui/control/TextFieldDialog.h"
#include "ui/control/TextToSpeechDialog.h"
#include "ui/control/ValidityDialog.h"
#include "ui/control/ZonesDialog.h"
#include "ui/flash/FlashSettingsDialog.h"
#include "ui/flash/FlashWindow.h"
#include "ui/logs/LogsDialog.h"
#include "ui/main/CommandActions.h"
#include "ui/main/PlaylistModel.h"
#include "ui/main/StartBanner.h"
#include "ui/main/StatusPanel.h"
#include "ui/options/DaypartDialog.h"
#include "ui/options/EncoderSettingsDialog.h"
#include "ui/options/HardwareControlDialog.h"
#include "ui/options/InternetUpdatesDialog.h"
#include "ui/options/OptionsSheet.h"
#include "ui/options/RestartPlayerDialog.h"
#include "ui/password/EnterPasswordDialog.h"
#include "ui/password/PasswordLockDialog.h"
#include "ui/system/PlayerListDialog.h"
#include "ui/toolkit/LDBDisplay.h"
#include "ui/toolkit/LeakSuppressions.h"
#include "ui/toolkit/ProgressDialog.h"
#include "audio/CreateSink.h"
#include "create/CdMessages.h"
#include "create/DiscId.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/TcpListener.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "tests/create/CdFixtures.h"
#include "ui/create/LoadCdTracksDialog.h"
#include "ui/create/PlayControlDialog.h"
#include "ui/create/RecordAdvancedDialog.h"
#include "ui/create/RecordDialog.h"
#include "ui/toolkit/QtRunLoop.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace kav;

namespace {

// Folder for the pictures, set once at the start of main and read by save and by the few places
// that write their files directly, so it must be set before the first shot.
QString out;

// Ten passes, because handling one event can post more, such as a layout request followed by a
// paint. The fixed count ends the wait even when a window has timers that keep firing.
void settleUi() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// The widget renders itself into the picture, so windows lying over it do not show. The printed
// size is in logical pixels.
void save(QWidget* w, const char* name) {
    settleUi();
    const QString file = out + "/" + name + ".png";
    w->grab().save(file);
    std::printf("%s %dx%d\n", file.toLocal8Bit().constData(), w->width(), w->height());
}

// Lets the dialog's own timers and the waveform worker run for a while.
void waitUi(int ms) {
    // Waits in real time while still handling events. The 10 ms sleep gives worker threads room
    // and keeps the loop from spinning.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A spoken-like item: a tone whose loudness rises and falls in syllables and phrases.
void writeVoiceWav(const std::string& path, double seconds) {
    // Writes whole blocks of 4410 frames, a tenth of a second each, so a length between two tenths
    // is rounded up. 24 seconds are 1058400 frames, exactly 240 blocks.
    SinkRef wav = createWavWriter(path, 44100, 2, 0);
    const int64_t frames = int64_t(seconds * 44100);
    std::vector<Sample> block(2 * 4410);
    for (int64_t at = 0; at < frames; at += 4410) {
        for (int64_t i = 0; i < 4410; ++i) {
            // Time counts from the start of the file and not of the block, so the waves run on
            // over block borders without a jump.
            const double t = double(at + i) / 44100;
            // Cutting off the negative half makes the gaps: at 2.5 Hz each 0.4 s holds 0.2 s of
            // sound and 0.2 s of silence.
            const double syllable = std::max(0.0, std::sin(t * 2 * M_PI * 2.5));
            // The same trick at 0.21 Hz gives phrases of about 2.4 s with equal pauses. The offset
            // of 0.3 starts the file inside a phrase instead of at zero loudness.
            const double phrase = std::max(0.0, std::sin(t * 2 * M_PI * 0.21 + 0.3));
            // No factor exceeds 1, so the peak stays within 0.9 of kPcmPeak and the conversion to
            // Sample cannot overflow.
            const double v = std::sin(t * 2 * M_PI * 180) * syllable * phrase * 0.9;
            block[size_t(2 * i)] = block[size_t(2 * i + 1)] = Sample(v * kPcmPeak);
        }
        wav->write(block);
    }
}

// Shoots the playing, recording and CD dialogs, which need a CreateContext instead of the
// fixture's player. The context points at the run loop and the backend declared here, so both must
// outlive every dialog that is given it.
void shootCreateDialogs(QWidget* owner, const std::string& root, const std::string& settings) {
    QtRunLoop loop;
    platform::NullPcmDeviceBackend outputs;
    CreateContext c;
    c.backend = &outputs;
    c.dispatcher = &loop;
    // The real clock, unlike the fixture's virtual one, moves on by itself while waitUi waits.
    c.clock = &realClock();
    c.registry = RegistryBranch{root + "/create-registry.ini", false};
    c.settingsFile = settings;
    // Reports success without queueing anything, as no processing is wanted here.
    c.queueForProcessing = [](const std::string&) { return true; };
    const std::string folder = root + "/Announcements";

    const std::string record = folder + "/Weekend opening hours.raf";
    setItemAudioType(record, kAudioWav);
    writeVoiceWav(itemAudioPath(record), 24);
    regSetInt(c.registry, "Player", "VolumeDB", -6);
    {
        PreviewItem item = previewOfRecord(record);
        // Set by hand, since a single previewed record has no list behind it to supply a next
        // item.
        item.hasNext = true;
        PlayControlDialog play(owner, c, std::move(item));
        // Armed before run(), because run() blocks until the dialog ends. The callback takes the
        // picture and then ends the dialog, and without that last call run() would not return.
        test::onNextModal<QWidget>([&play](QWidget* shown) {
            if (shown != &play) return;
            play.control().moveTo(6400);
            waitUi(600);
            save(&play, "play-control");
            play.end(1);
        });
        play.run();
    }

    platform::VirtualPcmDeviceBackend inputs(2);
    // A copy with only the backend exchanged: the recording dialogs see the virtual inputs, while
    // the CD dialog further down still gets the first context.
    CreateContext r = c;
    r.backend = &inputs;
    regSetInt(r.registry, "Recorder", "Device", 1);
    regSetInt(r.registry, "Recorder", "Channel", 1);
    regSetInt(r.registry, "Recorder", "Volume", -3);
    // Two rounds: with Autostart off the dialog is pictured at rest, with it on while recording.
    // The setting is written before the dialog is built, so the new dialog finds it.
    for (bool active : {false, true}) {
        regSetBool(r.registry, "Recorder", "Autostart", active);
        RecordItem item = recordItemOf(record);
        RecordDialog dialog(owner, r, item);
        test::onNextModal<QWidget>([&dialog, active](QWidget* shown) {
            if (shown != &dialog) return;
            // Only the resting dialog has its position moved; in the other round the recording
            // sets it.
            if (!active) dialog.control().moveTo(9000);
            waitUi(500);
            save(&dialog, active ? "record-control-recording" : "record-control");
            // Called in both rounds, before the dialog ends, so that no recording is still running
            // when the dialog goes out of scope.
            dialog.record().stopRecording();
            dialog.end(kRecordDone);
        });
        dialog.run();
    }
    regSetBool(r.registry, "Recorder", "Vor", true);
    RecordAdvancedDialog advanced(owner, r.registry);
    test::onNextModal<QWidget>([&advanced](QWidget* shown) {
        if (shown != &advanced) return;
        save(&advanced, "record-advanced");
        advanced.reject();
    });
    advanced.runModal();

    // The CD dialog on a disc image, named as a lookup would name it.
    const std::string disc = test::writeDisc(root + "/disc", {0, 15000, 30000, 52000, 61000}, 1);
    writeKey(settings, setting::cdDrives, disc + ";/dev/sr1");
    // A way to a port that refuses connections: the listener supplies the number, which has to be
    // read before closing, and afterwards nobody listens there. The lookup then fails quickly and
    // without any network.
    platform::TcpListener gone;
    const uint16_t port = gone.port();
    gone.close();
    writeKey(settings, setting::cddbServer, "127.0.0.1:" + std::to_string(port));
    LoadCdTracksDialog cd(owner, c, folder);
    // Armed before prepare(), which brings up the failure message during its own run. Accepting
    // the box lets prepare() go on and return.
    test::onNextModal<QMessageBox>([](QMessageBox* box) {
        save(box, "cd-lookup-failed");
        box->accept();
    });
    cd.prepare();
    // A result built by hand stands in for the failed lookup. It uses the same five offsets as the
    // disc image: four track starts and the end of the last track, which matches the four titles.
    CdDiscRead named;
    named.result = kCdDone;
    named.toc = parseCdToc(test::tocReply({0, 15000, 30000, 52000, 61000})).toc;
    named.info = CdInfo::fromToc(*named.toc, 0);
    named.info.artist = "The Shop Window Band";
    const char* titles[] = {"Morning Coffee", "Aisle Seven (Extended Mix)", "Checkout Blues",
                            "Closing Time"};
    for (int i = 0; i < 4; ++i) named.info.tracks[size_t(i)].title = titles[i];
    cd.showDisc(named);
    cd.list()->topLevelItem(2)->setSelected(true);
    // The disc and the selected third row are already in place when the dialog opens, so the
    // callback only has to grab and close it.
    test::onNextModal<QWidget>([&cd](QWidget* shown) {
        if (shown != &cd) return;
        save(&cd, "load-cd-tracks");
        cd.reject();
    });
    cd.runModal();
}

} // namespace

// One fixture carries the whole run: its settings file, item folders, player and main window are
// shared by all shots. Later shots build on keys and items written by earlier ones, so moving a
// block can change other pictures. In general a shot writes its settings first, then builds the
// dialog, then runs it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument the pictures go to a folder named shots under the current one. mkpath
    // also creates missing parent folders and accepts a folder that exists.
    out = argc > 1 ? argv[1] : QStringLiteral("shots");
    QDir().mkpath(out);

    test::DesktopFixture f;
    // These keys are written before the player and the window are first asked for, so both start
    // with them.
    writeKey(f.settings(), setting::autostart, false);
    writeKey(f.settings(), setting::micPage, true);
    const char* announcements[] = {"1 Welcome to the store", "2 Store closes in 15 minutes",
                                   "Fresh bakery offers", "Staff call: checkout 3"};
    for (int i = 0; i < 4; ++i) {
        // The lengths differ to give the list some variety: 8, 15, 22 and 29 seconds.
        const std::string r = f.announcement(announcements[i], 8.0 + 7 * i, i);
        writeItemScript(r, i == 0 ? "Good morning and welcome!\r\n--FLASH Today: 20% off all "
                                    "shoes & bags."
                                  : "Announcement script text.");
    }
    const std::string m1 = f.music("Sample Music Only 1", 40.0);
    const std::string m2 = f.music("Sample Music Only 2", 35.0);
    // A fixed moment, a Monday morning, keeps the pictures the same from run to run. It also lies
    // within the March validity period given to the bakery item below.
    f.startAt("2026-03-02 10:00:00");
    PlayerController& p = f.player();
    // The first track is entered twice on purpose, as a playlist may repeat an item. With the two
    // entries that follow there are five rows: three music, one announcement and one stop command.
    for (const std::string& r : {m1, m2, m1})
        p.playlist().appendEntry(makeItemEntry(kCategoryMusic, r, 0));
    p.playlist().appendEntry(
        makeItemEntry(kCategoryAnnouncement, f.folder(false) + "/Fresh bakery offers.raf", 0));
    p.playlist().appendEntry(makeCommandEntry(kPlayerStopText));
    f.settle();
    // The playing state is set by hand after settling, so the picture does not depend on how far
    // playback got. 35000 ms matches the 35 second length of the second track, and the position
    // stands at 12.4 s.
    p.context().status().setStatus(StatusDisplay::kMusic, "Sample Music Only 2", 35000);
    p.context().status().setPosition(12400);
    MainWindow& w = f.window();
    // Brings the state just set into the panel now instead of at its next regular turn.
    w.statusPanel()->poll();
    const int8_t levels[2] = {-8, 3};
    w.showLevels(levels);
    // Picks the second playlist row. The Rows flag extends the selection from the one given cell
    // to the whole row.
    w.playlistView()->selectionModel()->select(
        w.playlistModel().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.refreshState();
    w.resize(900, 580);
    w.show();
    save(&w, "main-window");

    w.resize(MainWindow::kMinWidth, MainWindow::kMinHeight);
    save(&w, "main-window-smallest");
    w.resize(900, 580);

    // The command toggles the list, so the second call after the picture brings it back for the
    // shots that follow.
    w.runCommand(command::kViewAnnouncementList);
    save(&w, "main-window-playlist-only");
    w.runCommand(command::kViewAnnouncementList);

    QMenu* menus[] = {w.commands().loadMenu(), w.commands().announcementsMenu(),
                      w.commands().playlistMenu()};
    const char* menuNames[] = {"menu-load", "menu-announcements", "menu-playlist"};
    for (int i = 0; i < 3; ++i) {
        // popup() returns at once, unlike exec(), so the open menu can be grabbed from here. It is
        // hidden again before the next one opens.
        menus[i]->popup(w.mapToGlobal(QPoint(40, 40)));
        save(menus[i], menuNames[i]);
        menus[i]->hide();
    }
    for (QAction* a : w.menuBar()->actions()) {
        // Menus are recognised by their text including the shortcut mark, so a renamed menu
        // silently drops out of the pictures.
        if (a->text() != "&File" && a->text() != "&View" && a->text() != "Pla&yer" &&
            a->text() != "&Music" && a->text() != "&Help")
            continue;
        QMenu* m = a->menu();
        m->popup(w.mapToGlobal(QPoint(40, 40)));
        // text() returns a copy, so removing the mark leaves the menu itself alone. "Pla&yer"
        // becomes the file name menu-player.
        const QString name = "menu-" + a->text().remove('&').toLower();
        save(m, name.toLocal8Bit().constData());
        m->hide();
    }
    f.tray().menu()->popup(w.mapToGlobal(QPoint(40, 40)));
    save(f.tray().menu(), "tray-menu");
    f.tray().menu()->hide();

    // Dialogs run as the program runs them, grabbed from inside their loop.
    auto shootModal = [](DialogBase& d, const char* name,
                         std::function<void(QWidget*)> before = {}) {
        // Capturing the dialog by reference holds because runModal() is called below, within the
        // same call, and blocks until the callback rejects it. The optional step runs once the
        // dialog is shown and before the grab. Closing with reject() keeps the dialog from
        // applying its fields.
        test::onNextModal<QWidget>([&d, name, before](QWidget* shown) {
            // Grabs nothing if some other modal widget, such as a message box, came up first.
            if (shown != &d) return;
            if (before) before(shown);
            save(&d, name);
            d.reject();
        });
        d.runModal();
    };

    EnterPasswordDialog enter(&w, [](std::string_view) { return false; });
    shootModal(enter, "enter-password");
    {
        EnterPasswordDialog wrong(&w, [](std::string_view) { return false; });
        // Two callbacks nest here. The password check refuses everything, so accept() brings up a
        // message box and waits in it until the inner callback, armed beforehand, has grabbed and
        // closed it. The password dialog is then still open and needs its own reject().
        test::onNextModal<EnterPasswordDialog>([&](EnterPasswordDialog* e) {
            test::onNextModal<QMessageBox>([](QMessageBox* box) {
                save(box, "password-incorrect");
                box->accept();
            });
            e->accept();
            e->reject();
        });
        wrong.runModal();
    }

    writeKey(f.settings(), setting::securityCode, 16 | 64);
    PasswordLockDialog lock(&w, f.settings(), f.view());
    shootModal(lock, "password-lock");

    FlashSettingsDialog flash(&w, f.settings());
    shootModal(flash, "flash-settings");

    const int d0 = addDaypart(f.settings());
    // Times are seconds since midnight: this one runs from 25200 to 34200, 07:00 to 09:30. The day
    // mask sets bits 1 to 5, five days in a row.
    setDaypartStart(f.settings(), d0, 7 * 3600);
    setDaypartEnd(f.settings(), d0, 9 * 3600 + 1800);
    setDaypartVolume(f.settings(), d0, -10);
    setDaypartDays(f.settings(), d0, 0b0111110);
    const int d1 = addDaypart(f.settings());
    setDaypartStart(f.settings(), d1, 12 * 3600);
    setDaypartEnd(f.settings(), d1, 14 * 3600);
    setDaypartVolume(f.settings(), d1, 6);
    const int d2 = addDaypart(f.settings());
    // Runs over midnight, so its end (21600) is smaller than its start (79200). It is also the
    // silent one that the second daypart picture selects as row 2.
    setDaypartStart(f.settings(), d2, 22 * 3600);
    setDaypartEnd(f.settings(), d2, 6 * 3600);
    setDaypartVolume(f.settings(), d2, kDbSilence);
    DaypartDialog dayparts(&w, f.settings());
    shootModal(dayparts, "daypart-volume");
    {
        DaypartDialog muted(&w, f.settings());
        shootModal(muted, "daypart-volume-muted-row",
                   [&muted](QWidget*) { muted.list()->setCurrentRow(2); });
    }

    // Prepared for the options sheets below. Where writeKey gets three values after the file, an
    // index stands between key and value, as in the silence written for annVolume 1.
    writeKey(f.settings(), setting::zoneCount, 4);
    writeKey(f.settings(), setting::soundDevice, 4, 2);
    writeKey(f.settings(), setting::annVolume, 1, kDbSilence);
    writeKey(f.settings(), setting::compressor, true);
    writeKey(f.settings(), setting::extMusic, true);
    // The start entries live under the fixture's folder, so the run leaves the user's own
    // autostart files alone.
    StartEntries startEntries(SystemFolders::under(f.root() + "/system"),
                              ServiceUnitSettings{"/usr/bin/kav"});
    startEntries.setRunValue(false);
    for (int t = 0; t < 4; ++t) {
        // A new sheet for each tab, since shootModal closes the one it is given. The names must
        // stay in the order of the tabs, because the same number picks both.
        OptionsSheet options(&w, p, &startEntries, [] {});
        const char* names[] = {"options-general", "options-audio", "options-music-announcements",
                               "options-zones"};
        shootModal(options, names[t],
                   [&options, t](QWidget*) { options.tabs()->setCurrentIndex(t); });
    }
    {
        RestartPlayerDialog restart(&w);
        shootModal(restart, "restart-player");
    }
    writeKey(f.settings(), setting::hardwareAnd, 0b1011);
    writeKey(f.settings(), setting::hardwareXor, 0b0010);
    {
        HardwareControlDialog hardware(&w, f.settings(), f.view());
        shootModal(hardware, "hardware-control");
        HardwareControlDialog portError(&w, f.settings(), f.view());
        // Three steps deep: the dialog's accept() raises the port message, the inner callback
        // grabs and closes that box, and then it rejects the dialog too. That happens while
        // accept() is still on the stack, and it lets runModal() return.
        test::onNextModal<HardwareControlDialog>([&portError](HardwareControlDialog* d) {
            test::onNextModal<QMessageBox>([&portError](QMessageBox* box) {
                save(box, "port-error");
                box->accept();
                portError.reject();
            });
            d->accept();
        });
        portError.runModal();
    }
    {
        EncoderSettingsDialog encoder(&w, encoderSettingsBranch(p.paths()));
        shootModal(encoder, "mp3-encoder-settings");
    }
    writeKey(f.settings(), setting::ftpServer, "ftp.music-supplier.example");
    writeKey(f.settings(), setting::autoFtp, true);
    writeKey(f.settings(), setting::ftpUserName, "shop12");
    {
        InternetUpdatesDialog updates(&w, p.paths(), p.clock(), [](QWidget*) {});
        shootModal(updates, "internet-updates");
    }

    for (int day = 1; day <= 3; ++day) {
        // A clock of its own for each log day, so the fixture's clock does not move.
        VirtualClock c;
        // Counts on localMomentOf carrying days into the next month: 28, 29 and 30 February 2026
        // stand for 28 February, 1 March and 2 March, the last being the fixture's own day. The
        // factor turns seconds into milliseconds.
        c.setNowMs(test::localMomentOf(2026, 2, 27 + day, 9) * 1000);
        writeLog(p.paths().logsFolder, c, kMusicLog, "Sample Music Only 1");
        writeLog(p.paths().logsFolder, c, kAnnouncementsLog, "1 Welcome to the store");
        writeLog(p.paths().logsFolder, c, kSystemLog, "KAV Ambiora Run");
    }
    LogsDialog logs(&w, p.paths().logsFolder);
    shootModal(logs, "view-or-print-logs",
               [&logs](QWidget*) { logs.list()->item(2)->setSelected(true); });

    {
        ProgressDialog progress(&w, "Install-on-Demand");
        // Started before runJob(), which blocks. It fires after 300 ms, while the job still sleeps
        // for 600 ms with the bar at 45%. Shorten the sleep below the timer and the dialog is gone
        // before its picture is taken.
        QTimer::singleShot(300, &progress, [&progress] { save(&progress, "progress"); });
        progress.runJob([](JobProgress& job) {
            job.setHeading("Copy File");
            job.setStep("Sample Music Only 1.mp3");
            job.setFraction(0.45);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            return true;
        });
    }

    {
        Question q;
        q.text = "Do you want KAV to continue running in the background";
        q.buttons = Question::Buttons::yesNoCancel;
        q.icon = Question::Icon::question;
        // ask() waits for an answer, so the box is grabbed and dismissed from inside. The answer
        // itself does not matter.
        test::onNextModal<QMessageBox>([](QMessageBox* box) {
            save(box, "question-close");
            box->reject();
        });
        f.view().ask(q);
    }

    {
        // Two extra players, one of them running.
        struct ShownProcesses : PlayerProcesses {
            // Stands in for real processes: one player counts as running, and ending or opening
            // one does nothing, so no program is started by the shot.
            bool isRunning(std::string_view name) override { return name == "Back Office"; }
            void end(std::string_view) override {}
            bool open(std::string_view) override { return true; }
        } processes;
        const PlayerInstancesSetup setup =
            playerInstancesSetup(f.root(), "", f.root() + "/program/kav");
        for (const char* name : {"Back Office", "Cafe Terrace"})
            appendPlayer(playerListBranch(f.root()), name);
        StartEntries entries(SystemFolders::under(f.root() + "/system"),
                             ServiceUnitSettings{"/usr/bin/kav"});
        PlayerInstances players(setup, entries, processes);
        PlayerListDialog list(&w, players, {});
        shootModal(list, "player-list", [](QWidget* d) {
            // The cast holds because shootModal hands on only the dialog it was called with.
            auto* dialog = static_cast<PlayerListDialog*>(d);
            // About 300 ms of event handling, so the dialog's own timers get a turn before the
            // second row is picked.
            for (int i = 0; i < 30; ++i) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            dialog->list()->setCurrentItem(dialog->list()->topLevelItem(1));
        });
    }

    {
        MakePackHooks hooks;
        hooks.settingsFile = f.settings();
        hooks.maker.musicFolder = f.folder(true);
        hooks.maker.announcementsFolder = f.folder(false);
        MakePackDialog pack(&w, hooks);
        shootModal(pack, "make-pack", [](QWidget* d) {
            auto* dialog = static_cast<MakePackDialog*>(d);
            dialog->musicList()->item(0)->setSelected(true);
            dialog->musicList()->item(1)->setSelected(true);
            // The button is found by its label. Clicking it moves on with the two tracks selected
            // above, so the selection has to come first.
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == "Add ->") {
                    b->click();
                    break;
                }
            }
            dialog->deleteMusic()->setChecked(true);
        });
        PackSettings upload;
        upload.saveType = kPackUpload;
        upload.ftpServer = "ftp.supplier.example";
        upload.ftpUser = "shop12";
        MakePackSettingsDialog where(&w, upload, "secret");
        shootModal(where, "make-pack-settings");
    }

    // The flash screen at the size of the screen, saved at half size.
    writeKey(f.settings(), setting::screenFlash, true);
    FlashScreenText text({});
    // The settings path is fetched through a callback and the text object is shared, so both the
    // text and the fixture must outlive the window.
    FlashWindow screen(text, [&] { return f.settings(); });
    text.flashScript("Good morning and welcome!\r\n--FLASH Today: 20% off all shoes & bags. "
                     "Ask our staff at the checkout for your loyalty card.");
    screen.showFlash();
    settleUi();
    // Grabbed directly instead of through save(), because the picture is scaled. Giving only the
    // width keeps the proportions.
    screen.grab()
        .scaledToWidth(screen.width() / 2, Qt::SmoothTransformation)
        .save(out + "/flash-screen.png");
    std::printf("%s/flash-screen.png (half of %dx%d)\n", out.toLocal8Bit().constData(),
                screen.width(), screen.height());
    screen.hide();

    // The library windows and their dialogs.
    {
        ::setenv("XDG_CONFIG_HOME", (f.root() + "/config").c_str(), 1);
        const std::string welcome = f.folder(false) + "/1 Welcome to the store.raf";
        const std::string closing = f.folder(false) + "/2 Store closes in 15 minutes.raf";
        const std::string bakery = f.folder(false) + "/Fresh bakery offers.raf";
        // The items are filled in before the windows and dialogs that read them. The times are
        // again seconds since midnight, here 21:45 and 09:00.
        addAutoplayTime(closing, 21 * 3600 + 45 * 60);
        addAutoplayTime(closing, 9 * 3600);
        setAnnExactTime(closing, true);
        // Bits 0, 2 and 3: three of the four zones set up earlier. The zones dialog below is given
        // the same mask.
        setAnnZones(closing, 0b1101);
        setItemDaysOfWeek(bakery, 0b0111110);
        setItemTimeStart(bakery, 7 * 3600);
        setItemTimeEnd(bakery, 11 * 3600 + 30 * 60);
        // Dates are written day first. The result is dereferenced unchecked, which is fine only
        // for texts that parse, as these fixed ones must.
        setItemCommence(bakery, *parseItemDate("01/03/26-00:00:00"));
        setItemExpire(bakery, *parseItemDate("31/03/26-23:59:59"));
        setItemRotationRate(bakery, 150);
        setItemCueOut(welcome, 1200);
        setAnnConfirmPlay(welcome, true);
        setMusicLogText(m2, "PRS 4471-22 Sample Music");
        test::RecordingIngest ingest;
        AnnouncementControlWindow ann(&w, p, ingest);
        // Opened before the selection is made, so that the list has its rows when row 1 is picked.
        ann.open();
        ann.listView()->selectionModel()->select(ann.model().index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        save(&ann, "announcement-control");
        ann.resize(1480, 420);
        save(&ann, "announcement-control-wide");
        ann.resize(950, 500);
        ann.itemMenu()->popup(ann.mapToGlobal(QPoint(40, 40)));
        save(ann.itemMenu(), "menu-announcement");
        ann.itemMenu()->hide();

        const std::vector<std::string> one = {bakery};
        ZonesDialog zones(&ann, 0b1101, 0b11);
        shootModal(zones, "zones");
        // This dialog and the two after it take their fields from the items prepared above, so
        // changing an item there changes the picture here.
        PlayModesDialog modes(&ann, playModesField(closing));
        shootModal(modes, "play-modes");
        ValidityDialog validity(&ann, validityFields(bakery));
        shootModal(validity, "date-time-validity");
        CueTimesDialog cues(&ann, cueFields(welcome));
        shootModal(cues, "cue-times");
        TextFieldDialog rotation(&ann, "Rotation Rate",
                                 "The rotation rate sets how often the item plays compared with "
                                 "the others: 100% is normal, 50% half as often, 200% twice as "
                                 "often.",
                                 "Set &Rate (%):", "150%");
        shootModal(rotation, "rotation-rate");
        TextFieldDialog time(&ann, "Add AutoPlay Time",
                             "The announcement plays at this time of day, interrupting the "
                             "music when its Exact Time Play mode is set.",
                             "Set &Time (HH:MM:SS):", "");
        shootModal(time, "add-autoplay-time");
        TextFieldDialog name(&ann, "Enter New Name", "", "&Name:", "Fresh bakery offers");
        shootModal(name, "enter-new-name");
        std::vector<std::string> voices;
        for (int i = 0; i < 8; ++i) voices.push_back(speechSynthesis().voiceName(i));
        TextToSpeechDialog speech(&ann, "Attention shoppers: the store closes in fifteen minutes.",
                                  voices, 0);
        shootModal(speech, "text-to-speech");
        {
            // Prints through the window's own routine into a file, which needs no printer.
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(out + "/announcement-scripts.pdf");
            ann.printScriptsTo(pdf);
        }
        {
            // The print-out as pictures: A4 at 96 dpi with the same margins, two pages.
            std::vector<QImage> sheets;
            QPainter painter;
            // A4 at 96 dpi is 794 by 1123 pixels. That gives about 39.7 left, a thirtieth of the
            // rest or 25.1 right, and 56.2 at the top. Dividing by 20.0 keeps the fractions.
            const qreal left = 794 / 20.0, right = (794 - left) / 30, top = 1123 / 20.0;
            auto nextSheet = [&] {
                // A painter must finish one image before it begins on another. begin() also resets
                // the transformation, so the margin shift is applied anew for every sheet.
                if (painter.isActive()) painter.end();
                sheets.emplace_back(794, 1123, QImage::Format_RGB32);
                sheets.back().fill(Qt::white);
                // 3780 dots per metre are 96 dpi (96 / 0.0254). It is set before painting begins,
                // because point sizes of fonts are converted with it.
                sheets.back().setDotsPerMeterX(3780);
                sheets.back().setDotsPerMeterY(3780);
                painter.begin(&sheets.back());
                painter.translate(left, top);
            };
            // The painter and paintScriptPages hold on to images inside this vector, and growing
            // past its capacity would move them. Eight sheets is therefore the limit for this
            // text; more text needs more room here.
            sheets.reserve(8);
            // The first sheet must exist before the call below, which takes an active painter and
            // the last sheet.
            nextSheet();
            const std::vector<QString> once = ann.scriptBlocks();
            std::vector<QString> blocks;
            // The scripts are repeated three times to have enough text to run on to a second page.
            for (int i = 0; i < 3; ++i) blocks.insert(blocks.end(), once.begin(), once.end());
            paintScriptPages(blocks, painter, sheets.back(), QSizeF(794 - left - right, 1123 - top),
                             nextSheet);
            // Painting ends before the images are saved.
            painter.end();
            // Saves two sheets at most, or one if the text filled no more. File names count from
            // 1.
            for (size_t i = 0; i < sheets.size() && i < 2; ++i) {
                const QString file = out + QString("/announcement-scripts-page%1.png").arg(i + 1);
                sheets[i].save(file);
                std::printf("%s\n", file.toLocal8Bit().constData());
            }
        }
        ann.end();

        MusicControlWindow music(&w, p, ingest);
        music.open();
        save(&music, "music-control");
        music.resize(1400, 300);
        save(&music, "music-control-wide");
        TextFieldDialog log(&music, "Music Log Data",
                            "Whatever you write here will be written into the KAV logs when "
                            "this music track is played.",
                            "", "PRS 4471-22 Sample Music");
        shootModal(log, "music-log-data");
        music.end();

        MusicLibraryDialog library(&w, p, [](int) {});
        shootModal(library, "music-library",
                   [&library](QWidget*) { library.list()->topLevelItem(0)->setSelected(true); });
    }
    // Comes after the options shots, since it changes the CD drive and lookup server keys in the
    // shared settings file.
    shootCreateDialogs(&w, p.paths().dataFolder, f.settings());

    showStartBanner();
    settleUi();
    // The banner is not returned to the caller, so it is looked up among the top-level windows by
    // class name. If none is visible, no picture is written.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QSplashScreen") && top->isVisible()) save(top, "start-banner");
    }
    return 0;
}
