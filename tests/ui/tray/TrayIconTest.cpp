// The tray menu: texts, ids, the default item and the enable rules of Stop and Skip.
#include "ui/tray/TrayIcon.h"
#include "control/CommandIds.h"
#include "tests/ui/UiTestSupport.h"

#include <QTest>

namespace kav {

using namespace command;

class TrayIconTest : public QObject {
    Q_OBJECT
private slots:
    void menuAndItsRules() {
        std::vector<int> ran;
        TrayIcon tray([&](int id) { ran.push_back(id); });
        QStringList texts;
        std::vector<int> ids;
        for (QAction* a : tray.menu()->actions()) {
            // Separators are actions too, but have no text or id to compare.
            if (a->isSeparator()) continue;
            texts << a->text();
            ids.push_back(a->data().toInt());
        }
        QCOMPARE(texts, (QStringList{"Open KAV Ambiora", "Start Player", "Stop Player",
                                     "Skip Currently Playing File", "Close (Run in background)",
                                     "Exit (Stop)"}));
        // The ids are spelled out as numbers, in menu order, so that a changed constant is noticed
        // as well as a moved item.
        QCOMPARE(ids, (std::vector<int>{1027, 3011, 3015, 3016, 1028, 1029}));
        QCOMPARE(tray.menu()->defaultAction()->data().toInt(), kOpenWindow);
        QCOMPARE(tray.icon()->toolTip(), QString("KAV Ambiora"));

        WindowFacts off;
        tray.refresh(off);
        // Looks an action up by the id in its data. A separator carries no data and reads as 0, so
        // it matches none of the ids asked for; an id not found counts as disabled.
        auto enabled = [&](int id) {
            for (QAction* a : tray.menu()->actions())
                if (a->data().toInt() == id) return a->isEnabled();
            return false;
        };
        QVERIFY(enabled(kStart));
        QVERIFY(!enabled(kTrayStop));
        QVERIFY(!enabled(kTraySkip));
        // Suspended without the player on: there is something to stop but no playing file to skip.
        // Skip becomes available with playerOn.
        WindowFacts suspended;
        suspended.suspended = true;
        tray.refresh(suspended);
        QVERIFY(enabled(kTrayStop));
        QVERIFY(!enabled(kTraySkip));
        WindowFacts on;
        on.playerOn = true;
        tray.refresh(on);
        QVERIFY(enabled(kTraySkip));

        tray.menu()->actions().front()->trigger();
        // A plain click on the icon has to run the same command as the first menu item, through
        // the same callback, hence the id twice.
        emit tray.icon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(ran, (std::vector<int>{kOpenWindow, kOpenWindow}));
    }
};

KAV_UI_TEST(TrayIconTest);

} // namespace kav

#include "TrayIconTest.moc"
