// The Password Lock dialog: its boxes show the bits, OK asks for the new password again
// and writes only once it is confirmed; a cancelled confirmation keeps the dialog open
// with nothing written.
#include "ui/password/PasswordLockDialog.h"
#include "control/PasswordLock.h"
#include "core/SettingKeys.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/password/EnterPasswordDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace kav {

class PasswordLockDialogTest : public QObject {
    Q_OBJECT
private slots:
    void confirmedPasswordAndBitsAreWritten() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        const std::string settings = f.settings();
        // Two bits are set beforehand, so the test can see them shown as ticks and, later, kept
        // when another one is added.
        writeKey(settings, setting::securityCode, int32_t(kLockSkip | kLockForeground));
        PasswordLockDialog dialog(&f.window(), settings, f.view());
        QStringList boxes;
        // The order of the captions matters: box 4 sets the stop bit, box 5 shows the skip bit and
        // box 7 the foreground bit. Moving a box without its bit would lock the wrong command.
        for (size_t i = 0; i < 8; ++i) boxes << dialog.check(i)->text();
        QCOMPARE(boxes, (QStringList{"Settings", "Announcement Control", "Music Control",
                                     "Manual Add Music Track", "Stop Player", "Skip to Next Track",
                                     "Exit KAV", "Lock KAV as Foreground Window"}));
        QCOMPARE(dialog.windowTitle(), QString("Password Lock"));

        bool stayedOpen = false;
        bool shownBits = false;
        test::onNextModal<PasswordLockDialog>([&](PasswordLockDialog* d) {
            // Stored bits appear as ticks, a clear bit stays unticked, and the password box starts
            // empty.
            shownBits = d->check(5)->isChecked() && d->check(7)->isChecked() &&
                        !d->check(4)->isChecked() && d->box()->text().isEmpty();
            d->check(4)->setChecked(true);
            d->box()->setText("open sesame");
            // The confirmation is cancelled: nothing is written, the dialog stays.
            test::onNextModal<EnterPasswordDialog>([](EnterPasswordDialog* e) { e->reject(); });
            // The confirmation runs inside accept(), so its callback is registered just before.
            // Each callback serves one dialog, which is why the second attempt registers another.
            d->accept();
            stayedOpen = d->isVisible();
            // Typed again: written, and the dialog closes.
            test::onNextModal<EnterPasswordDialog>([](EnterPasswordDialog* e) {
                // Must repeat the text of the first box exactly, as the dialog writes only a
                // confirmed password.
                e->box()->setText("open sesame");
                e->accept();
            });
            d->accept();
        });
        QVERIFY(dialog.runModal());
        QVERIFY(shownBits);
        QVERIFY(stayedOpen);
        // The new bit joins the two old ones, so saving keeps the bits that were not touched.
        QCOMPARE(readKey(settings, setting::securityCode),
                 int(kLockSkip | kLockForeground | kLockStopPlayer));
        const std::string stored = readKey(settings, setting::password);
        QVERIFY(!stored.empty());
        // The file must not hold the password as it was typed.
        QVERIFY(stored != "open sesame");
    }

    void aCancelledConfirmationWritesNothing() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        PasswordLockDialog dialog(&f.window(), f.settings(), f.view());
        test::onNextModal<PasswordLockDialog>([&](PasswordLockDialog* d) {
            d->check(0)->setChecked(true);
            d->box()->setText("x");
            test::onNextModal<EnterPasswordDialog>([](EnterPasswordDialog* e) { e->reject(); });
            d->accept();
            // The cancelled confirmation left the dialog open, so it has to be closed here for
            // runModal() to return.
            d->reject();
        });
        QVERIFY(!dialog.runModal());
        // The ticked box is dropped along with the password: neither may be stored without the
        // confirmation. 0 and the empty string are what a fresh settings file reads as.
        QCOMPARE(readKey(f.settings(), setting::securityCode), 0);
        QCOMPARE(readKey(f.settings(), setting::password), std::string());
    }
};

KAV_UI_TEST(PasswordLockDialogTest);

} // namespace kav

#include "PasswordLockDialogTest.moc"
