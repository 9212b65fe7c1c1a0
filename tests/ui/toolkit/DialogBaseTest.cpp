// The dialog protocol: onDestroy() on OK and on Cancel, a refusing onOk() keeps the dialog
// open, and a property sheet asks only the pages that were shown.
#include "ui/toolkit/DialogBase.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/toolkit/PropertySheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTest>

namespace kav {
namespace {

// Counts each call of the dialog hooks, so the tests can check how often they ran as well as
// whether they ran. `allowOk` decides whether onOk() accepts.
class CountingDialog final : public DialogBase {
public:
    CountingDialog() : DialogBase(nullptr, "counting") { buttons = makeButtons(true); }
    void onInit() override { ++inits; }
    void onDestroy() override { ++destroys; }
    bool onOk() override {
        ++oks;
        return allowOk;
    }
    void onHelp() override { ++helps; }
    QDialogButtonBox* buttons;
    int inits = 0, destroys = 0, oks = 0, helps = 0;
    bool allowOk = true;
};

// The page counterpart: counts how often a page is set up and how often it is asked on OK, and can
// refuse through `allowOk`.
class CountingPage final : public PropertyPage {
public:
    void onInit() override { ++inits; }
    bool onOk() override {
        ++oks;
        return allowOk;
    }
    int inits = 0, oks = 0;
    bool allowOk = true;
};

void click(QDialogButtonBox* box, QDialogButtonBox::StandardButton which) {
    box->button(which)->click();
}

} // namespace

class DialogBaseTest : public QObject {
    Q_OBJECT
private slots:
    void buttonTextsAndCancelStillDestroys() {
        CountingDialog d;
        QCOMPARE(d.buttons->button(QDialogButtonBox::Ok)->text(), QString("&OK"));
        QCOMPARE(d.buttons->button(QDialogButtonBox::Cancel)->text(), QString("Cance&l"));
        QCOMPARE(d.buttons->button(QDialogButtonBox::Help)->text(), QString("&Help"));
        test::onNextModal([&](QWidget*) {
            // Help must leave the dialog open, or the click on Cancel after it would have nothing
            // to close.
            click(d.buttons, QDialogButtonBox::Help);
            click(d.buttons, QDialogButtonBox::Cancel);
        });
        QVERIFY(!d.runModal());
        QCOMPARE(d.inits, 1);
        QCOMPARE(d.helps, 1);
        // The clean-up hook runs exactly once even on Cancel, while onOk() is not asked at all.
        QCOMPARE(d.destroys, 1);
        QCOMPARE(d.oks, 0);
    }

    void aRefusedOkKeepsTheDialogOpen() {
        CountingDialog d;
        d.allowOk = false;
        test::onNextModal([&](QWidget*) {
            click(d.buttons, QDialogButtonBox::Ok);
            QVERIFY(d.isVisible());
            // A refusal must not run the clean-up, because the dialog is still in use. It comes
            // once, after the second click is accepted.
            QCOMPARE(d.destroys, 0);
            d.allowOk = true;
            click(d.buttons, QDialogButtonBox::Ok);
        });
        QVERIFY(d.runModal());
        // Both clicks asked onOk(): the first was refused and the second accepted.
        QCOMPARE(d.oks, 2);
        QCOMPARE(d.destroys, 1);
    }

    void onlyShownPagesAreAskedOnOk() {
        PropertySheet sheet(nullptr, "Options");
        auto* a = new CountingPage;
        auto* b = new CountingPage;
        auto* c = new CountingPage;
        sheet.addPage(a, "A");
        sheet.addPage(b, "B");
        sheet.addPage(c, "C");
        QCOMPARE(a->inits, 0); // nothing counts as shown before the sheet runs
        test::onNextModal([&](QWidget*) {
            // Jumps from the first tab straight to the third, so the middle page is never current.
            sheet.tabs()->setCurrentIndex(2);
            sheet.accept();
        });
        QVERIFY(sheet.runModal());
        // A was shown as the first tab when the sheet opened, and C by the jump. B was neither set
        // up nor asked, so a page need not cope with onOk() before onInit().
        QCOMPARE(a->inits, 1);
        QCOMPARE(b->inits, 0);
        QCOMPARE(c->inits, 1);
        QCOMPARE(a->oks, 1);
        QCOMPARE(b->oks, 0);
        QCOMPARE(c->oks, 1);
    }

    void aFailingPageKeepsTheSheetOpenOnThatPage() {
        PropertySheet sheet(nullptr, "Options");
        auto* a = new CountingPage;
        auto* b = new CountingPage;
        sheet.addPage(a, "A");
        sheet.addPage(b, "B");
        // The refusing page is the first one, but the sheet is accepted from the second. Ending on
        // index 0 therefore proves that the sheet went back to the page that refused.
        a->allowOk = false;
        bool stayed = false;
        // -1 is not a valid tab, so the comparison fails if the callback never ran.
        int pageShown = -1;
        test::onNextModal([&](QWidget*) {
            sheet.tabs()->setCurrentIndex(1);
            sheet.accept();
            stayed = sheet.isVisible();
            pageShown = sheet.tabs()->currentIndex();
            sheet.reject();
        });
        QVERIFY(!sheet.runModal());
        QVERIFY(stayed);
        QCOMPARE(pageShown, 0);
    }
};

KAV_UI_TEST(DialogBaseTest);

} // namespace kav

#include "DialogBaseTest.moc"
