// The decibel slider and the level meter.
#include "ui/toolkit/LDBEdit.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/toolkit/LDBDisplay.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace kav {

class LDBEditTest : public QObject {
    Q_OBJECT
private slots:
    void valuesAreHeldInTheRange() {
        LDBEdit edit;
        QCOMPARE(edit.minimum(), -36);
        QCOMPARE(edit.maximum(), 12);
        edit.setRange(-18, 18);
        // 25 lies above the new maximum and ends at 18. The text box shows the clamped value, not
        // the requested one, because the value came from code.
        edit.setValue(25);
        QCOMPARE(edit.value(), 18);
        QCOMPARE(edit.textBox()->text(), QString("18dB"));
        edit.setValue(-127);
        QCOMPARE(edit.value(), -18);
        QCOMPARE(edit.textBox()->text(), QString("-18dB"));
    }

    // Typing differs from setValue: the value is clamped at once, but the text being typed is left
    // alone so that the user can finish the entry.
    void typedValuesMoveTheKnobAndKeepTheText() {
        LDBEdit edit;
        edit.setRange(-18, 18);
        edit.resize(260, 30);
        edit.show();
        QSignalSpy changed(&edit, &LDBEdit::valueChanged);
        edit.textBox()->clear();
        QTest::keyClicks(edit.textBox(), "30");
        QCOMPARE(edit.value(), 18);
        // The value is already 18 while the box still reads 30; rewriting it here would disturb
        // typing.
        QCOMPARE(edit.textBox()->text(), QString("30"));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.last().at(0).toInt(), 18);
        edit.textBox()->selectAll();
        // The selected text is replaced key by key, so the value is checked after the whole entry,
        // unit suffix included, has been typed.
        QTest::keyClicks(edit.textBox(), "-6dB");
        QCOMPARE(edit.value(), -6);
    }

    void theKnobFollowsTheMouseOnceGrabbed() {
        // The second argument leaves out the text box, so the groove spans the widget less 6
        // pixels at each end: 188 of 200 pixels.
        LDBEdit edit(nullptr, false);
        edit.resize(200, 30);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setValue(0);
        QSignalSpy changed(&edit, &LDBEdit::valueChanged);
        // Pressed beside the knob: nothing moves.
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(changed.count(), 0);
        // On the knob (0 dB sits at 3/4 of the groove), then dragged to the far left.
        const int knob = 6 + (0 + 36) * (200 - 12) / 48;
        // The knob is at 6 + 36 * 188 / 48 = 147 for 0 dB. The press has to land on it, since a
        // press elsewhere does not start a drag.
        QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(knob, 8));
        // The move is built by hand so that it reports the left button as held, as a real drag
        // does.
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 8), edit.mapToGlobal(QPointF(0, 8)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &move);
        QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(0, 8));
        QCOMPARE(edit.value(), -36);
        QVERIFY(changed.count() >= 1);
        // Without a text box, numeric-pad + and - step by 1 dB.
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(edit.value(), -35);
        QTest::keyClick(&edit, Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(&edit, Qt::Key_Minus, Qt::KeypadModifier);
        // From -35 the first minus reaches the minimum of -36 and the second has no effect.
        QCOMPARE(edit.value(), -36);
    }

    void meterBarsFillToTheirLevel() {
        LDBDisplay meter;
        meter.resize(480, 20);
        const int8_t levels[2] = {0, -127};
        meter.setLevels(levels);
        QCOMPARE(meter.fillWidth(-36), 0);
        // 480 pixels over the 48 dB from -36 to 12 give 10 pixels per dB, so 0 dB fills 36 * 10 =
        // 360. Levels outside the range stop at 0 or 480.
        QCOMPARE(meter.fillWidth(0), 360);
        QCOMPARE(meter.fillWidth(12), 480);
        QCOMPARE(meter.fillWidth(40), 480);
        QCOMPARE(meter.fillWidth(-127), 0);
        // The levels are kept as given; -127 is limited when the bar width is worked out, not when
        // it is stored.
        QCOMPARE(meter.levels(), (std::vector<int>{0, -127}));
        // Painted: green before 0 dB, red after it, black beyond the level.
        const int8_t loud[1] = {6};
        // 6 dB fills 42 * 10 = 420 pixels. The samples at 100, 376 and 450 thus fall in the green
        // part, the red part past 360 and the unfilled rest.
        meter.setLevels(loud);
        const QImage image = meter.grab().toImage();
        // The grabbed image may have more pixels than the widget on a high-density screen, so x is
        // scaled from the widget's 480 units.
        auto colourAt = [&](int x) { return image.pixelColor(x * image.width() / 480, 10); };
        QVERIFY(colourAt(100).green() > 150 && colourAt(100).red() < 80);
        QVERIFY(colourAt(376).red() > 150 && colourAt(376).green() < 80);
        QCOMPARE(colourAt(450), QColor(Qt::black));
    }
};

KAV_UI_TEST(LDBEditTest);

} // namespace kav

#include "LDBEditTest.moc"
