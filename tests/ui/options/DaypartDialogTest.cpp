// The Daypart Volume Control dialog over the settings file.
#include "ui/options/DaypartDialog.h"
#include "core/SettingKeys.h"
#include "schedule/Dayparts.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/toolkit/LDBEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace kav {

class DaypartDialogTest : public QObject {
    Q_OBJECT
private slots:
    void editsAddsAndDeletesEntries() {
        test::TempFolder temp("daypart");
        const std::string settings = temp.file("settings.ini");
        const int first = addDaypart(settings);
        setDaypartStart(settings, first, 22 * 3600);
        setDaypartEnd(settings, first, 6 * 3600);
        setDaypartVolume(settings, first, -10);
        DaypartDialog d(nullptr, settings);
        QStringList rows;
        bool fieldsShown = false;
        bool disabledWithoutRow = false;
        test::onNextModal<DaypartDialog>([&](DaypartDialog* d) {
            fieldsShown = d->list()->currentRow() == 0 && d->fromBox()->text() == "22:00:00" &&
                          d->toBox()->text() == "06:00:00" && d->slider()->value() == -10 &&
                          d->slider()->minimum() == -36 && d->slider()->maximum() == 12 &&
                          d->dayBox(0)->isChecked() && !d->muteBox()->isChecked();
            // Change the first entry, then add one: the first is saved as the selection moves.
            d->fromBox()->setText("21:30");
            d->dayBox(6)->setChecked(false); // Sunday off
            d->addButton()->click();
            // The new last row is selected with the defaults; mute it.
            d->muteBox()->click();
            QVERIFY(!d->slider()->isEnabled());
            for (int i = 0; i < d->list()->count(); ++i) rows << d->list()->item(i)->text();
            // Delete the first entry; the second moves up.
            d->list()->setCurrentRow(0);
            d->deleteButton()->click();
            d->list()->setCurrentRow(-1);
            disabledWithoutRow = !d->deleteButton()->isEnabled() && !d->fromBox()->isEnabled() &&
                                 !d->dayBox(0)->isEnabled() && !d->slider()->isEnabled();
            d->list()->setCurrentRow(0);
            d->toBox()->setText("12:00:00");
            d->reject(); // Cancel saves the selected entry too
        });
        QVERIFY(!d.runModal());
        QVERIFY(fieldsShown);
        QCOMPARE(rows, (QStringList{"From 21:30:00 to 06:00:00 - Volume: -10dB",
                                    "From 00:00:00 to 24:00:00 - Volume: 0dB"}));
        QVERIFY(disabledWithoutRow);
        QCOMPARE(daypartCount(settings), 1);
        QCOMPARE(daypartVolume(settings, 0), kDbSilence);
        QCOMPARE(daypartEnd(settings, 0), 12 * 3600);
        QCOMPARE(iniGetString(settings, "daypart", "daypart1start", "none"), std::string("none"));
    }
};

KAV_UI_TEST(DaypartDialogTest);

} // namespace kav

#include "DaypartDialogTest.moc"
