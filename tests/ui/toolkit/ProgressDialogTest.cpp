// A job under the progress window: its lines and bar shown, its result returned, Cancel
// asking it to stop. On a real worker thread.
#include "ui/toolkit/ProgressDialog.h"
#include "tests/ui/UiTestSupport.h"

#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace kav {

class ProgressDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsWhatTheJobReportsAndReturnsItsResult() {
        ProgressDialog dialog(nullptr, "Copy");
        std::atomic<bool> release{false};
        // Atomic because the worker writes it and the GUI thread reads it; release crosses between
        // the threads the other way.
        std::atomic<bool> offThread{false};
        const auto gui = std::this_thread::get_id();
        QString heading, step;
        int percent = -1;
        QTimer watch;
        // runJob does not return until the job ends, so the dialog has to be looked at from a
        // timer that runs in its event loop. When 40 percent is showing, the slot copies what the
        // dialog displays and then lets the job go.
        connect(&watch, &QTimer::timeout, &dialog, [&] {
            if (dialog.percent() == 40) {
                heading = dialog.heading();
                step = dialog.step();
                percent = dialog.percent();
                release = true;
            }
        });
        watch.start(5);
        // The job reports a fraction of 0.4, shown as 40 percent, and then waits for release.
        // Without that wait it could finish before the timer had seen its texts.
        const bool result = dialog.runJob([&](JobProgress& p) {
            offThread = std::this_thread::get_id() != gui;
            p.setHeading("Copy File");
            p.setStep("Track One.wav");
            p.setFraction(0.4);
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return true;
        });
        QVERIFY(result);
        // The job has to run away from the GUI thread; otherwise its waiting loop would also stop
        // the timer that releases it.
        QVERIFY(offThread);
        QCOMPARE(heading, QString("Copy File"));
        QCOMPARE(step, QString("Track One.wav"));
        QCOMPARE(percent, 40);
    }

    void cancelAsksTheJobToStop() {
        ProgressDialog dialog(nullptr, "Copy");
        // Queued before runJob blocks, the click is delivered 50 ms later by the dialog's own
        // event loop. The button is found by its visible text.
        QTimer::singleShot(50, &dialog, [&] {
            for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
                if (b->text() == "Cancel") b->click();
            }
        });
        std::atomic<int> polls{0};
        const bool result = dialog.runJob([&](JobProgress& p) {
            // Cancel does not break the job off: it sets a request that the job must poll for, and
            // the job chooses to return false.
            while (!p.stopRequested()) {
                ++polls;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return false;
        });
        QVERIFY(!result);
        // Shows that the job was already running before the stop request reached it.
        QVERIFY(polls > 0);
        QVERIFY(!dialog.isVisible());
    }

    void errorsShowAsMessageBoxes() {
        QString title, text;
        // The handler must be in place before the job starts, because the message box blocks the
        // GUI thread in its own loop until accepted.
        test::onNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        // Uses the free function, which needs no dialog from the caller. The report comes from the
        // job, yet the box is a widget and has to be shown on the GUI thread.
        const bool result = runJob(nullptr, "Load", [](JobProgress& p) {
            p.reportError("The file could not be read.");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return false;
        });
        QVERIFY(!result);
        QCOMPARE(title, QString("Error"));
        QCOMPARE(text, QString("The file could not be read."));
    }
};

KAV_UI_TEST(ProgressDialogTest);

} // namespace kav

#include "ProgressDialogTest.moc"
