// The Player List dialog's wiring: the rows and their status, Remove and Open only with a
// row selected, Add through the name entry, a double click opening the player.
#include "ui/system/PlayerListDialog.h"
#include "control/PlayerList.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace kav {

namespace {

// Replaces the real processes: "Bar" counts as running and every other name as stopped, open()
// only records the name, and end() does nothing.
struct Processes : PlayerProcesses {
    std::vector<std::string> opened;
    bool isRunning(std::string_view name) override { return name == "Bar"; }
    void end(std::string_view) override {}
    bool open(std::string_view name) override {
        opened.emplace_back(name);
        return true;
    }
};

QPushButton* button(QWidget* d, const QString& text) {
    // Matches the whole caption, including the '&' of a mnemonic, so "&Open" is found and "Open"
    // is not. Gives null when no button matches, and the callers use the result directly.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

class PlayerListDialogTest : public QObject {
    Q_OBJECT
private slots:
    void listsEnablesAddsAndOpens() {
        test::TempFolder temp("player-list-ui");
        const std::string root = temp.file("Orlenfeld/KAV");
        std::filesystem::create_directories(root);
        // Added before the dialog is built, so the list starts with two rows: the default player,
        // then "Bar".
        appendPlayer(playerListBranch(root), "Bar");
        Processes processes;
        // Places the start entries below the temp folder, so the test does not touch the system
        // folders of the machine it runs on.
        StartEntries entries(SystemFolders::under(temp.file("sys")),
                             ServiceUnitSettings{"/usr/bin/kav"});
        PlayerInstances players(playerInstancesSetup(root, "", "/usr/bin/kav"), entries,
                                processes);
        PlayerListDialog dialog(nullptr, players, {});
        // A failing check inside the callback returns only from the callback. The flag is set as
        // its last step, so the test can tell that all the checks were reached.
        bool checked = false;
        test::onNextModal<PlayerListDialog>([&](PlayerListDialog* d) {
            // Closed however the checks end, so that a failure does not hang the run.
            struct Closer {
                QDialog* d;
                ~Closer() { d->reject(); }
            } closer{d};
            QTreeWidget* list = d->list();
            QCOMPARE(list->topLevelItemCount(), 2);
            QCOMPARE(list->topLevelItem(0)->text(0), QString("[Default Player]"));
            // The status is filled in after the dialog opens, so this check is repeated until it
            // matches or times out.
            QTRY_COMPARE(list->topLevelItem(1)->text(1), QString("Running"));
            QVERIFY(!button(d, "Remove")->isEnabled());
            QVERIFY(!button(d, "&Open")->isEnabled());
            list->setCurrentItem(list->topLevelItem(1));
            QVERIFY(button(d, "Remove")->isEnabled());
            QVERIFY(button(d, "&Open")->isEnabled());

            // The name entry opens inside the click on Add, so its callback has to be registered
            // first.
            test::onNextModal<QInputDialog>([](QInputDialog* in) {
                in->setTextValue("Cafe");
                in->accept();
            });
            button(d, "&Add")->click();
            QCOMPARE(list->topLevelItemCount(), 3);
            // Add also selects the new row and opens its player. The list of opened names holds
            // exactly one entry, so it was started once.
            QCOMPARE(list->currentItem()->text(0), QString("Cafe"));
            QCOMPARE(processes.opened, std::vector<std::string>{"Cafe"});

            // Selects "Bar" first, as a real double click would, since Add left the selection on
            // "Cafe".
            list->setCurrentItem(list->topLevelItem(1));
            emit list->itemDoubleClicked(list->topLevelItem(1), 0);
            QCOMPARE(processes.opened.back(), std::string("Bar"));
            checked = true;
        });
        dialog.runModal();
        QVERIFY(checked);
        // Reads the stored list and not the widget. The index counts like the rows: 0 is the
        // default player, 1 "Bar" and 2 "Cafe".
        QCOMPARE(playerName(playerListBranch(root), 2), std::string("Cafe"));
    }
};

KAV_UI_TEST(PlayerListDialogTest);

} // namespace kav

#include "PlayerListDialogTest.moc"
