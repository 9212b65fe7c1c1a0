// View or Print Logs: the sorted list, the buttons by the selection, Delete, and printing
// a log into a PDF file.
#include "ui/logs/LogsDialog.h"
#include "core/Clock.h"
#include "playback/Logs.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"

#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

namespace kav {

// Writes three logs under a virtual clock, opens the dialog over their folder and drives it from
// inside its modal run. The callback mostly gathers results into locals, and the checks follow
// once the dialog has closed, so a failed check cannot leave it open.
class LogsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void listButtonsDeleteAndPrintToPdf() {
        test::TempFolder logs("logs");
        const std::string folder = logs.path().string();
        VirtualClock clock;
        // localMomentOf yields seconds, the clock takes milliseconds. Local time matters because
        // the log names carry the date.
        clock.setNowMs(test::localMomentOf(2026, 3, 2, 9) * 1000);
        writeLog(folder, clock, kSystemLog, "KAV Ambiora Run");
        writeLog(folder, clock, kMusicLog, "Track One");
        // The clock goes back a day, so the oldest log is written last. The list must still put it
        // first, ahead of the later Music Log and the System Log.
        clock.setNowMs(test::localMomentOf(2026, 3, 1, 9) * 1000);
        writeLog(folder, clock, kMusicLog, "Track Zero");

        LogsDialog d(nullptr, folder);
        QCOMPARE(d.windowTitle(), QString("View or Print Logs"));
        QStringList names;
        QString pdf = QString::fromStdString(logs.file("out.pdf"));
        bool printed = false;
        bool noneEnabled = false, oneEnabled = false, twoEnabled = false;
        int afterDelete = -1;
        test::onNextModal<LogsDialog>([&](LogsDialog* d) {
            for (int i = 0; i < d->list()->count(); ++i) names << d->list()->item(i)->text();
            // Gives one digit each for View, Print and Delete, so "001" means that only Delete is
            // enabled.
            auto state = [d] {
                return QString("%1%2%3")
                    .arg(d->button(LogsDialog::kView)->isEnabled())
                    .arg(d->button(LogsDialog::kPrint)->isEnabled())
                    .arg(d->button(LogsDialog::kDelete)->isEnabled());
            };
            noneEnabled = state() == "000";
            d->list()->item(1)->setSelected(true);
            oneEnabled = state() == "111";
            // Printing into a PDF file needs no installed printer and leaves something that can be
            // checked.
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printed = d->printSelected(printer);
            // Row 1 is still selected, so this makes two. View and Print work on a single log,
            // while Delete takes several.
            d->list()->item(0)->setSelected(true);
            twoEnabled = state() == "001";
            d->button(LogsDialog::kDelete)->click();
            // Both selected logs go, which leaves one of the three.
            afterDelete = d->list()->count();
            d->accept();
        });
        d.runModal();
        QCOMPARE(names, (QStringList{"Music Log 2026-03-01", "Music Log 2026-03-02",
                                     "System Log 2026-03-02"}));
        QVERIFY(noneEnabled);
        QVERIFY(oneEnabled);
        QVERIFY(twoEnabled);
        QCOMPARE(afterDelete, 1);
        QVERIFY(printed);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with these five characters; the size check after it rules out a file
        // that holds little more than a header.
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 500);
    }
};

KAV_UI_TEST(LogsDialogTest);

} // namespace kav

#include "LogsDialogTest.moc"
