// Wiring of the Play Control, Record Control, advanced options and Load CD Tracks dialogs:
// buttons and keys reach the models, the values they store are written on closing, and
// Load turns the selected rows into items.
#include "audio/CreateSink.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "tests/core/TempFolder.h"
#include "tests/create/CdFixtures.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/create/LoadCdTracksDialog.h"
#include "ui/create/PlayControlDialog.h"
#include "ui/create/RecordAdvancedDialog.h"
#include "ui/create/RecordDialog.h"
#include "ui/toolkit/LDBEdit.h"
#include "ui/toolkit/QtRunLoop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace kav {
namespace {

// Keys go where the user's would: to the focused control, through the dialog's hook.
void press(QWidget* d, Qt::Key key) {
    // Falls back to the dialog itself when no widget has the focus or the focus lies in another
    // window, so the key is never sent to a foreign window.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == d ? focus : d, key);
}

} // namespace

// Runs the dialogs modally against real settings files in a temp folder. A callback registered
// with test::onNextModal drives the open dialog from inside its own run; once the run returns, the
// test reads the stored values back. The folder, the queue list and the backends belong to the
// test object and are shared by its methods, so a method sets the values it depends on instead of
// counting on a fresh state.
class CreateDialogsTest : public QObject {
    Q_OBJECT

    test::TempFolder temp{"createui"};
    // Contexts carry plain pointers to this loop and to the backends below. As members these
    // outlive the dialogs, which are local to the test methods.
    QtRunLoop loop;
    platform::NullPcmDeviceBackend outputs;
    platform::VirtualPcmDeviceBackend virtualDevices{2};
    std::vector<std::string> queued;

    // Each call builds a new context, but all of them name the same two files. A test can
    // therefore write through one call and read the result back through another.
    CreateContext context(platform::PcmDeviceBackend& backend) {
        CreateContext c;
        c.backend = &backend;
        c.dispatcher = &loop;
        c.clock = &realClock();
        c.registry = RegistryBranch{temp.file("KAV.ini"), false};
        c.settingsFile = temp.file("settings.ini");
        // Stands in for the processing queue: it notes the record path and reports success, so a
        // test can compare exactly what was handed over.
        c.queueForProcessing = [this](const std::string& r) {
            queued.push_back(r);
            return true;
        };
        return c;
    }
    std::string item(const std::string& name, double seconds) {
        const std::string folder = temp.file("Music");
        std::filesystem::create_directories(folder);
        const std::string record = folder + "/" + name + ".raf";
        setItemAudioType(record, kAudioWav);
        SinkRef wav = createWavWriter(itemAudioPath(record), 44100, 2, 0);
        // 8820 samples make 4410 stereo frames, a tenth of a second at 44100 Hz. The constant
        // value of 4000 makes the audio differ from silence.
        std::vector<Sample> block(8820, 4000);
        // Ten blocks make a second, so 5 seconds take 50 writes. The cast truncates: 0.25 seconds
        // would give 2 blocks, not 2.5.
        for (int i = 0; i < int(seconds * 10); ++i) wav->write(block);
        return record;
    }

private slots:
    void playControlButtonsKeysAndStoredValues() {
        const std::string r = item("Preview", 5);
        // Stored before the dialog is built, so the -4 checked in the callback can only have come
        // from the settings.
        regSetInt(context(outputs).registry, "Player", "VolumeDB", -4);
        PreviewItem preview = previewOfRecord(r);
        preview.hasNext = true;
        PlayControlDialog d(nullptr, context(outputs), preview);
        // Has to be registered before d.run(), which does not return until the dialog has ended.
        test::onNextModal<PlayControlDialog>([](PlayControlDialog* d) {
            // A failed check returns from the lambda at once and would leave the dialog open for
            // good. The guard then ends it with 9, a result that also fails the comparison after
            // the run.
            auto guard = qScopeGuard([d] { d->end(9); });
            QCOMPARE(d->volumeBox()->value(), -4);
            // Nothing has been pressed yet, so this proves that playback starts with the dialog.
            QVERIFY2(d->control().playing(), d->control().player().lastOpenError().c_str());
            QVERIFY(d->button(111)->isChecked());
            d->button(113)->click();
            QVERIFY(d->control().stopped());
            QVERIFY(d->button(113)->isChecked());
            press(d, Qt::Key_F9);
            QVERIFY(d->control().playing());
            // Escape stops the playback and must leave the dialog open, unlike in a plain QDialog,
            // where it rejects.
            press(d, Qt::Key_Escape);
            QVERIFY(d->control().stopped());
            QVERIFY(d->isVisible());
            d->volumeBox()->textBox()->selectAll();
            // The typed text replaces the selected one, unit included, and must reach the control
            // without Enter or a change of focus.
            QTest::keyClicks(d->volumeBox()->textBox(), "-10dB");
            QCOMPARE(d->control().volume(), -10);
            d->deviceBox()->setCurrentIndex(2);
            QCOMPARE(d->control().device(), 2);
            press(d, Qt::Key_PageDown);
            guard.dismiss();
        });
        // 3 is the result Page Down leaves with, which tells it from the guard's 9.
        QCOMPARE(d.run(), 3);
        QCOMPARE(readPreviewSettings(context(outputs).registry).volume, -10);
        QCOMPARE(readPreviewSettings(context(outputs).registry).device, 2);
    }

    void recordDialogRecordsOnF8AndLeavesForTheNextOnF5() {
        RecorderSettings s;
        // Without autostart the dialog opens idle, so it is F8 that starts the recording checked
        // below.
        s.autostart = false;
        s.device = 1;
        // The line box runs one ahead of the channel: channel 0 shows as index 1, and index 0 is
        // stored as -1.
        s.channel = 0;
        writeRecorderOptions(context(virtualDevices).registry, s);
        writeRecorderInput(context(virtualDevices).registry, s);
        const std::string folder = temp.file("Announcements");
        std::filesystem::create_directories(folder);
        const std::string record = *makeUniqueItem(folder, "Untitled", 0);
        RecordItem rec = recordItemOf(record);
        RecordDialog d(nullptr, context(virtualDevices), rec);
        test::onNextModal<RecordDialog>([](RecordDialog* d) {
            auto guard = qScopeGuard([d] { d->end(9); });
            QCOMPARE(d->inputBox()->currentIndex(), 1);
            QCOMPARE(d->lineBox()->currentIndex(), 1);
            QVERIFY(!d->levelBox()->isHidden());
            QVERIFY(d->mixerButton()->isHidden());
            QVERIFY(!d->record().active());
            press(d, Qt::Key_F8);
            QVERIFY(d->record().active());
            QCOMPARE(d->button(117)->toolTip(), QString("Record Next (F5)"));
            QVERIFY(d->button(110)->isChecked());
            d->lineBox()->setCurrentIndex(0);
            QVERIFY(d->levelBox()->isHidden());
            QVERIFY(!d->mixerButton()->isHidden());
            // The recording is still active here, so F5 has to work in the middle of one and end
            // the run with kRecordNext.
            press(d, Qt::Key_F5);
            guard.dismiss();
        });
        QCOMPARE(d.run(), int(kRecordNext));
        // The line was changed from index 1 to 0 while recording; -1 shows that the change was
        // stored when the dialog closed.
        QCOMPARE(readRecorderSettings(context(virtualDevices).registry).channel, -1);
    }

    void advancedOptionsEnableTheThresholdWithVoiceActivation() {
        RecordAdvancedDialog d(nullptr, context(outputs).registry);
        test::onNextModal<RecordAdvancedDialog>([](RecordAdvancedDialog* d) {
            auto guard = qScopeGuard([d] { d->end(9); });
            // Both states are set explicitly because the stored one is not known here. If the box
            // is already clear, this call changes nothing and the dialog must have disabled the
            // threshold by itself.
            d->voiceBox()->setChecked(false);
            QVERIFY(!d->thresholdBox()->isEnabled());
            d->voiceBox()->setChecked(true);
            QVERIFY(d->thresholdBox()->isEnabled());
            d->thresholdBox()->setValue(-30);
            d->autoStartBox()->setChecked(false);
            d->accept();
            guard.dismiss();
        });
        QVERIFY(d.runModal());
        const RecorderSettings s = readRecorderSettings(context(outputs).registry);
        QVERIFY(s.vor);
        QVERIFY(!s.autostart);
        QCOMPARE(s.threshold, -30);
    }

    void loadCdTracksRipsTheSelectedRows() {
        const std::string disc = test::writeDisc(temp.file("disc"), {0, 20, 45}, 45);
        CreateContext c = context(outputs);
        // The drive setting names a disc file, so the test needs no CD hardware.
        writeKey(c.settingsFile, setting::cdDrives, disc);
        writeKey(c.settingsFile, setting::cddbServer, "");
        const std::string folder = temp.file("CdMusic");
        std::filesystem::create_directories(folder);
        LoadCdTracksDialog d(nullptr, c, folder);
        // prepare() fills the list before the dialog is shown, which lets the rows be checked
        // outside the modal run.
        QVERIFY(d.prepare());
        QCOMPARE(d.list()->topLevelItemCount(), 2);
        QCOMPARE(d.list()->topLevelItem(1)->text(0), QString("Track 02"));
        d.nameBox()->setText("Disc");
        test::onNextModal<LoadCdTracksDialog>([](LoadCdTracksDialog* d) {
            auto guard = qScopeGuard([d] { d->end(9); });
            // Load is enabled on opening, before the test selects anything; clearing the selection
            // must disable it.
            QVERIFY(d->loadButton()->isEnabled());
            d->list()->clearSelection();
            QVERIFY(!d->loadButton()->isEnabled());
            d->list()->topLevelItem(1)->setSelected(true);
            d->loadButton()->click();
            guard.dismiss();
        });
        // The list is shared by the test methods, and the comparison below expects this load's
        // record alone.
        queued.clear();
        QVERIFY(d.runModal());
        QCOMPARE(d.loaded().size(), size_t(1));
        // The record name joins the name box, the two-digit track number and the track title. Only
        // the second row was selected, so track 01 must not appear.
        QCOMPARE(queued, (std::vector<std::string>{folder + "/Disc - 02 - Track 02.raf"}));
        QCOMPARE(readCdDrive(c.registry), 0);
    }

    void noDriveSaysSo() {
        CreateContext c = context(outputs);
        writeKey(c.settingsFile, setting::cdDrives, temp.file("none.toc"));
        // A drive that is listed but does not open reads as an empty disc.
        LoadCdTracksDialog d(nullptr, c, temp.file("CdMusic"));
        QVERIFY(d.prepare());
        QCOMPARE(d.list()->topLevelItemCount(), 0);
        QVERIFY(d.nameBox()->text().isEmpty());
    }
};

KAV_UI_TEST(CreateDialogsTest);

} // namespace kav

#include "CreateDialogsTest.moc"
