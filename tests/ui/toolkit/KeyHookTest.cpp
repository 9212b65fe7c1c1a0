// Keys of a modeless window reach its handler before its controls, with the modifier bits
// in the code; first presses, repeats and releases apart.
#include "tests/ui/UiTestSupport.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/ModelessDialog.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace kav {
namespace {

// Recording window: it stores the code passed to each hook and answers true for just two presses,
// Alt+F9 and a plain X. A true answer marks the key as handled, so the line edit should not see
// it; repeats and releases are recorded but left unhandled.
class KeyWindow final : public ModelessDialog {
public:
    KeyWindow() : ModelessDialog(nullptr, "keys") {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
    bool onKeyDown(uint32_t code) override {
        downs.push_back(code);
        // Compares the whole code, modifier bits included. Alt+F9 is 0x78 with the Alt bit
        // 0x10000, so 0x10078 matches, while F9 alone or X with Shift does not.
        return code == (vk::f(9) | kKeyAlt) || code == 'X';
    }
    bool onKeyRepeat(uint32_t code) override {
        repeats.push_back(code);
        return false;
    }
    bool onKeyUp(uint32_t key) override {
        ups.push_back(key);
        return false;
    }
    void refreshState() override { ++refreshes; }
    QLineEdit* edit;
    std::vector<uint32_t> downs, repeats, ups;
    int refreshes = 0;
};

} // namespace

class KeyHookTest : public QObject {
    Q_OBJECT
private slots:
    void altF9ReachesOnKeyDownWithItsCode() {
        KeyWindow w;
        w.open();
        w.edit->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken after the window is exposed, so refreshes caused by opening it do not count
        // towards the one expected from the key.
        const int before = w.refreshes;
        QTest::keyClick(w.edit, Qt::Key_F9, Qt::AltModifier);
        QVERIFY(!w.downs.empty());
        QCOMPARE(w.downs.front(), 0x10078u);
        QCOMPARE(w.downs.size(), size_t(1)); // once, not again from the parents
        QCOMPARE(w.refreshes, before + 1);   // handled: the state is refreshed
        // Releases carry the bare key: 0x78 here, although Alt was part of the press.
        QCOMPARE(w.ups.front(), 0x78u);
    }

    void handledKeysDoNotReachTheControl() {
        KeyWindow w;
        w.open();
        w.edit->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The plain x is taken by onKeyDown, so "axb" leaves "ab" in the box. The next click
        // carries the Shift bit, differs from 'X', and adds the third letter.
        QTest::keyClicks(w.edit, "axb");
        QTest::keyClick(w.edit, Qt::Key_X, Qt::ShiftModifier);
        QCOMPARE(w.edit->text().toLower(), QString("abx")); // Shift+X was not taken
        QCOMPARE(w.downs.back(), uint32_t('X') | kKeyShift);
    }

    void repeatsAndPadKeysHaveTheirCodes() {
        KeyWindow w;
        w.open();
        w.edit->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The last argument marks the event as an auto-repeat, which QTest::keyClick does not
        // produce, so the event is built by hand and sent directly.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier, QString(), true);
        QApplication::sendEvent(w.edit, &repeat);
        QCOMPARE(w.repeats.back(), vk::down | kKeyCtrl);
        // The keypad modifier is what separates this 0 from the digit row; the pad has codes of
        // its own.
        QTest::keyClick(w.edit, Qt::Key_0, Qt::KeypadModifier);
        QCOMPARE(w.downs.back(), vk::pad0);
        QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(w.downs.back(), vk::padAdd);
    }
};

KAV_UI_TEST(KeyHookTest);

} // namespace kav

#include "KeyHookTest.moc"
