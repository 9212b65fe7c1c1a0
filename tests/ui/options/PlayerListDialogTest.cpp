// The wiring of the KAV Player List: buttons follow the selection, Add takes the prompted
// name, a double-click opens the row's player.
#include "ui/options/PlayerListDialog.h"

#include "tests/ui/DesktopFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace kav {

class PlayerListDialogTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsFollowTheSelection() {
        test::DesktopFixture f;
        f.startAt("2026-03-02 10:00:00");
        std::vector<std::vector<std::string>> started;
        // Stands in for starting a program: it records the arguments and reports success, so no
        // player process is launched.
        PlayerListDialog d(&f.window(), f.player(), [&](const std::vector<std::string>& a) {
            started.push_back(a);
            return true;
        });
        // Replaces the name entry with a fixed answer, so Add needs no second dialog.
        d.setNamePrompt([] { return std::optional<std::string>("Upstairs"); });
        bool offWithoutRow = false;
        bool onWithRow = false;
        QStringList rows;
        QStringList status;
        test::onNextModal<PlayerListDialog>([&](PlayerListDialog* p) {
            // With no row selected there is nothing to remove or open. Add selects the new row,
            // which is why both buttons are enabled right after the click.
            offWithoutRow = !p->removeButton()->isEnabled() && !p->openButton()->isEnabled();
            p->addButton()->click();
            onWithRow = p->removeButton()->isEnabled() && p->openButton()->isEnabled();
            for (int i = 0; i < p->list()->topLevelItemCount(); ++i)
                rows << p->list()->topLevelItem(i)->text(0);
            // The status text may arrive after the row does, so the loop runs for a while before
            // it is read.
            QTest::qWait(400);
            status << p->list()->topLevelItem(1)->text(1);
            // Emits the signal directly, which spares the test from working out where on screen
            // the row lies.
            emit p->list()->itemDoubleClicked(p->list()->topLevelItem(1), 0);
            p->reject();
        });
        d.runModal();
        QVERIFY(offWithoutRow);
        QVERIFY(onWithRow);
        QCOMPARE(rows, (QStringList{"[Default Player]", "Upstairs"}));
        QCOMPARE(status, QStringList{"Not Running"});
        QCOMPARE(started.size(), size_t(2)); // opened when added, then by the double-click
        QCOMPARE(started[1], (std::vector<std::string>{"-x", "Upstairs"}));
    }
};

KAV_UI_TEST(PlayerListDialogTest);

} // namespace kav

#include "PlayerListDialogTest.moc"
