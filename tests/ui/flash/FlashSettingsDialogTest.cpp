// The Flash Screen Settings dialog writes its layout on OK and nothing on Cancel.
#include "ui/flash/FlashSettingsDialog.h"
#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace kav {

// Runs the dialog twice over one settings file: the first run changes fields and accepts, the
// second changes one and rejects. The values read after the first run are thus the baseline that
// the second must leave alone.
class FlashSettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void okWritesTheLayoutCancelDoesNot() {
        test::TempFolder temp("flash");
        const std::string settings = temp.file("settings.ini");
        writeKey(settings, setting::textAlign, "CENTER");
        {
            // The inner scope destroys the first dialog before the file is read, and the second
            // one is built from what the first has stored.
            FlashSettingsDialog d(nullptr, settings);
            test::onNextModal<FlashSettingsDialog>([](FlashSettingsDialog* d) {
                // The align buttons are indexed: 1 stands for the stored CENTER, and 2, chosen
                // below, is written as "right".
                QVERIFY(d->alignButton(1)->isChecked());
                // The file field follows the picture check box, so the box has to be ticked before
                // a path is entered.
                QVERIFY(!d->pictureFile()->isEnabled());
                d->pictureCheck()->setChecked(true);
                QVERIFY(d->pictureFile()->isEnabled());
                d->pictureFile()->setText("/pics/shop.bmp");
                d->sizeBox()->setValue(64);
                d->margin(0)->setValue(10);
                d->margin(3)->setValue(-4);
                d->alignButton(2)->setChecked(true);
                d->accept();
            });
            QVERIFY(d.runModal());
        }
        QVERIFY(readKey(settings, setting::backPicture));
        QCOMPARE(readKey(settings, setting::backPictureFile), std::string("/pics/shop.bmp"));
        QCOMPARE(readKey(settings, setting::textSize), 64);
        QCOMPARE(readKey(settings, setting::textLeft), 10);
        QCOMPARE(readKey(settings, setting::textBottom), -4);
        // The test never sets the right margin, so 40 is the value the untouched field yields.
        QCOMPARE(readKey(settings, setting::textRight), 40);
        QCOMPARE(readKey(settings, setting::textAlign), std::string("right"));

        FlashSettingsDialog d(nullptr, settings);
        test::onNextModal<FlashSettingsDialog>([](FlashSettingsDialog* d) {
            d->sizeBox()->setValue(10);
            d->reject();
        });
        QVERIFY(!d.runModal());
        // Still the 64 of the first run; the 10 entered before reject() must not reach the file.
        QCOMPARE(readKey(settings, setting::textSize), 64);
    }
};

KAV_UI_TEST(FlashSettingsDialogTest);

} // namespace kav

#include "FlashSettingsDialogTest.moc"
