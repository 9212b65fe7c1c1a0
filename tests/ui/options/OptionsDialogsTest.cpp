// The wiring of the dialogs the option pages open: Hardware Control, MP3 Encoder Settings
// and Automatic Internet Updates.
#include "audio/ingest/EncoderCommand.h"
#include "control/ControllerView.h"
#include "control/InternetUpdateSettings.h"
#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/options/EncoderSettingsDialog.h"
#include "ui/options/HardwareControlDialog.h"
#include "ui/options/InternetUpdatesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kav {
namespace {

// Records the questions the dialogs ask.
class AskedView final : public ControllerView {
public:
    // Answers at once with the question's own default and keeps its title, so a dialog that asks
    // something can run to its end without anyone at the screen, and the test can check afterwards
    // what was asked and in which order.
    Question::Answer ask(const Question& q) override {
        titles << QString::fromStdString(q.title);
        return q.defaultAnswer;
    }
    void notice(std::string_view) override {}
    bool askPassword(std::string_view, const std::function<bool(std::string_view)>&) override {
        return false;
    }
    QStringList titles;
};

} // namespace

class OptionsDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void hardwareControlEnablesAndStaysOpenOnAPortError() {
        test::TempFolder t("hw");
        const std::string s = t.file("settings.ini");
        // Bit i of the mask belongs to row i. 0b0001 ticks row 0 alone, so reverse box 0 starts
        // enabled and reverse box 1 starts disabled.
        writeKey(s, setting::hardwareAnd, 0b0001);
        // The path lies in the fresh temp folder and the test creates no file there, so accept()
        // has no device to open and runs into the port error.
        writeKey(s, setting::hardwareDevice, t.file("no-js"));
        AskedView view;
        HardwareControlDialog d(nullptr, s, view);
        bool enabledFollows = false;
        bool stayedOpen = false;
        // The callback is registered before runModal() because that call blocks until the dialog
        // closes. Results leave through the captured flags and are checked afterwards, since a
        // QVERIFY inside the lambda would only return from the lambda.
        test::onNextModal<HardwareControlDialog>([&](HardwareControlDialog* h) {
            enabledFollows = h->reverseBox(0)->isEnabled() && !h->reverseBox(1)->isEnabled();
            h->enableBox(1)->click();
            enabledFollows = enabledFollows && h->reverseBox(1)->isEnabled();
            h->reverseBox(1)->click();
            h->accept();
            stayedOpen = h->isVisible();
            // The refused accept() left the dialog open, so this reject() is what ends runModal(),
            // and why it returns false.
            h->reject();
        });
        QVERIFY(!d.runModal());
        QVERIFY(enabledFollows);
        QVERIFY(stayedOpen);
        QCOMPARE(view.titles, QStringList{"Port Error"});
        // The masks are stored although the dialog ended in reject(): the earlier accept() had
        // written them in spite of the port error. Ticking row 1 turns 0b0001 into 0b0011, and
        // only row 1 is reversed, which gives 0b0010.
        QCOMPARE(readKey(s, setting::hardwareAnd), 0b0011);
        QCOMPARE(readKey(s, setting::hardwareXor), 0b0010);
    }

    void encoderSettingsSaveAllEightValues() {
        test::TempFolder t("enc");
        const RegistryBranch branch{t.file("KAV.ini")};
        EncoderSettingsDialog d(nullptr, branch);
        bool cbrControls = false;
        test::onNextModal<EncoderSettingsDialog>([&](EncoderSettingsDialog* e) {
            // The branch has no file yet, so these are the defaults: constant bit rate at 128
            // kbit/s, with the variable rate boxes disabled.
            cbrControls = e->cbr()->isChecked() && e->cbrBitRate()->isEnabled() &&
                          !e->vbrMaximum()->isEnabled() &&
                          e->cbrBitRate()->currentText() == "128 kbit/s";
            // Switching to variable rate comes first, because the minimum and maximum boxes are
            // disabled while constant rate is chosen.
            e->vbr()->setChecked(true);
            e->vbrMinimum()->setCurrentIndex(0);  // 8
            e->vbrMaximum()->setCurrentIndex(17); // 320
            e->quality()->setCurrentIndex(9);
            e->channels()->setCurrentIndex(3);
            e->crc()->setChecked(true);
            e->accept();
        });
        QVERIFY(d.runModal());
        QVERIFY(cbrControls);
        const EncoderSettings s = readEncoderSettings(branch);
        QVERIFY(!s.constantBitRate);
        QCOMPARE(s.vbrMaxBitRate, 320);
        QCOMPARE(s.vbrMinBitRate, 32); // a maximum above 160 raises a minimum below 32
        QCOMPARE(s.vbrQuality, 9);
        QCOMPARE(s.channelMode, 3);
        QVERIFY(s.errorProtection);

        // The second dialog opens on the values just saved (variable rate, channel mode 3).
        // Finding constant rate and mode 1 afterwards therefore proves that restoring the defaults
        // changed the boxes and that accept() wrote them back.
        EncoderSettingsDialog again(nullptr, branch);
        test::onNextModal<EncoderSettingsDialog>([](EncoderSettingsDialog* e) {
            e->restoreDefaults()->click();
            e->accept();
        });
        QVERIFY(again.runModal());
        QVERIFY(readEncoderSettings(branch).constantBitRate);
        QCOMPARE(readEncoderSettings(branch).channelMode, 1);
    }

    void internetUpdatesNeverShowThePassword() {
        test::TempFolder t("upd");
        InstancePaths paths;
        QVERIFY(resolveInstancePaths("", t.path().string(), paths));
        InternetUpdateOptions o;
        o.userName = "shop";
        o.newPassword = "hidden-pw";
        // Stores the user name and password before the dialog exists, so it opens with a password
        // already on file.
        applyServerOptions(paths, o);
        VirtualClock clock;
        clock.setNowMs(1'700'000'000'000);
        int loads = 0;
        // The load action only counts its calls, so no download is started.
        InternetUpdatesDialog d(nullptr, paths, clock, [&](QWidget*) { ++loads; });
        QString shown;
        bool masked = false;
        bool timeFollows = false;
        test::onNextModal<InternetUpdatesDialog>([&](InternetUpdatesDialog* u) {
            shown = u->password()->text();
            masked = u->password()->echoMode() == QLineEdit::Password;
            u->automatic()->setChecked(true);
            // The time of day matters only for some intervals: the first entry disables its box
            // and entry 4 enables it again. Both directions are tested, so a box that is simply
            // stuck in one state fails.
            u->interval()->setCurrentIndex(0);
            timeFollows = !u->timeOfDay()->isEnabled();
            u->interval()->setCurrentIndex(4);
            timeFollows = timeFollows && u->timeOfDay()->isEnabled();
            u->server()->setText("ftp.example.org");
            u->loadNowButton()->click();
            u->accept();
        });
        QVERIFY(d.runModal());
        QVERIFY(shown.isEmpty());
        QVERIFY(masked);
        QVERIFY(timeFollows);
        // One load comes from the button. accept() must not add a second one.
        QCOMPARE(loads, 1);
        QCOMPARE(readKey(paths.settingsFile, setting::ftpServer), std::string("ftp.example.org"));
        // The interval is stored as a value and not as the list index: entry 4 becomes 604800.
        QCOMPARE(readKey(paths.settingsFile, setting::autoInterval), 604800);
        // The password box was still empty at accept(), and the stored password survived. An empty
        // box means "keep the old one", so saving it as typed would wipe the password.
        QCOMPARE(readKey(secretsFile(paths), setting::ftpPassword), std::string("hidden-pw"));
    }
};

KAV_UI_TEST(OptionsDialogsTest);

} // namespace kav

#include "OptionsDialogsTest.moc"
