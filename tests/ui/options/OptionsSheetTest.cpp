// Options writes only the pages that were shown, after the password for "Settings".
#include "ui/options/OptionsSheet.h"
#include "control/CommandIds.h"
#include "control/PasswordLock.h"
#include "core/SettingKeys.h"
#include "tests/ui/DesktopFixture.h"
#include "ui/options/GeneralPage.h"
#include "ui/options/MusicAnnouncementsPage.h"
#include "ui/password/EnterPasswordDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace kav {

class OptionsSheetTest : public QObject {
    Q_OBJECT
private slots:
    void onlyShownPagesAreWritten() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        bool applied = false;
        QStringList tabs;
        test::onNextModal<OptionsSheet>([&](OptionsSheet* s) {
            for (int i = 0; i < s->tabs()->count(); ++i) tabs << s->tabs()->tabText(i);
            s->general()->hotKeys()->setChecked(true);
            // The Music & Announcements page is never shown: its boxes are not written.
            s->musicAnnouncements()->flash()->setChecked(true);
            s->accept();
            applied = !s->isVisible();
        });
        OptionsSheet sheet(&f.window(), f.player());
        QVERIFY(sheet.runModal());
        QVERIFY(applied);
        QCOMPARE(tabs, (QStringList{"General", "Audio", "Music && Announcements"}));
        QVERIFY(readKey(f.settings(), setting::hotkeys));
        QCOMPARE(iniGetString(f.settings(), "settings", "screenflash", "unset"),
                 std::string("unset"));
        QCOMPARE(iniGetString(f.settings(), "settings", "micpage", "unset"), std::string("unset"));
    }

    void theSettingsPasswordGuardsIt() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        QVERIFY(setLockPassword(f.settings(), "pw"));
        writeKey(f.settings(), setting::securityCode, int32_t(kLockSettings));
        bool sheetOpened = false;
        test::onNextModal<EnterPasswordDialog>([&](EnterPasswordDialog* e) {
            e->reject();
            test::onNextModal<OptionsSheet>([&](OptionsSheet* s) {
                sheetOpened = true;
                s->reject();
            });
        });
        f.window().runCommand(command::kOptions);
        QTest::qWait(100);
        QVERIFY(!sheetOpened);
    }
};

KAV_UI_TEST(OptionsSheetTest);

} // namespace kav

#include "OptionsSheetTest.moc"
