// The flash screen: the engine's text shown full screen, cut at 1024 characters, in the
// look of the settings; a key or a click hides it.
#include "ui/flash/FlashWindow.h"
#include "control/FlashScreenText.h"
#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"
#include "tests/ui/UiTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace kav {

// Feeds scripts to a FlashScreenText and looks at the window that shows them. The first test goes
// the whole way, from the text's callback through the event loop to the visible window; the second
// calls showFlash() directly and examines the painted pixels.
class FlashWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTextCutAt1024AndHidesOnAKey() {
        test::TempFolder temp("flash");
        const std::string settings = temp.file("settings.ini");
        // The text needs its callback before the window exists, and the window needs the text. The
        // pointer breaks this circle and must be set before the first script arrives.
        FlashWindow* window = nullptr;
        FlashScreenText text([&window] {
            QMetaObject::invokeMethod(
                qApp, [&window] { window->showFlash(); }, Qt::QueuedConnection);
        });
        FlashWindow w(text, [&] { return settings; });
        window = &w;
        // Only what follows the --FLASH marker is shown, so "Hello" is dropped and the 1500
        // characters are cut to 1024.
        text.flashScript("Hello\r\n--FLASH " + std::string(1500, 'x'));
        // The callback only queues showFlash(), so the window appears once the event loop has run;
        // a plain check here would come too early.
        QTRY_VERIFY(w.isVisible());
        QCOMPARE(w.shownText().size(), 1024);
        QCOMPARE(w.shownText(), QString(1024, QLatin1Char('x')));
        QCOMPARE(w.geometry(), QGuiApplication::primaryScreen()->geometry());
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QTest::keyClick(&w, Qt::Key_A);
        QVERIFY(!w.isVisible());

        // A script without the marker is shown whole, and a window hidden by a key must come up
        // again.
        text.flashScript("Second");
        QTRY_VERIFY(w.isVisible());
        QCOMPARE(w.shownText(), QString("Second"));
        QTest::mouseClick(&w, Qt::RightButton);
        QVERIFY(w.isVisible()); // only a left click hides it
        QTest::mouseClick(&w, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void paintsTheColoursOfTheSettings() {
        test::TempFolder temp("flash");
        const std::string settings = temp.file("settings.ini");
        writeKey(settings, setting::backColour, 0x00FF0000); // blue, as 0x00BBGGRR
        writeKey(settings, setting::textColour, 0x000000FF); // red
        writeKey(settings, setting::textSize, 120);
        writeKey(settings, setting::backPicture, true);
        writeKey(settings, setting::backPictureFile, temp.file("missing.bmp"));
        // No callback is given, so the window is shown by hand below.
        FlashScreenText text({});
        FlashWindow w(text, [&] { return settings; });
        text.flashScript("WWWW");
        w.showFlash();
        const QImage image = w.grab().toImage();
        // A missing picture leaves the plain colour.
        QCOMPARE(image.pixelColor(image.width() - 5, image.height() - 5), QColor(0, 0, 255));
        // Glyph edges blend into the background, so no fixed pixel can be relied on. The scan
        // looks for one pure red pixel where the text begins and stops at the first hit.
        bool red = false;
        for (int x = 40; x < 400 && !red; ++x)
            for (int y = 40; y < 180 && !red; ++y)
                red = image.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
    }
};

KAV_UI_TEST(FlashWindowTest);

} // namespace kav

#include "FlashWindowTest.moc"
