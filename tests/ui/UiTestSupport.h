#pragma once
// What the UI tests share: registration of the test classes for the one test program, and
// answering modal dialogs from inside their event loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kav::test {

using UiTestFactory = std::function<std::unique_ptr<QObject>()>;
inline std::vector<std::pair<const char*, UiTestFactory>>& uiTests() {
    static std::vector<std::pair<const char*, UiTestFactory>> all;
    return all;
}
template <class T>
struct RegisterUiTest {
    explicit RegisterUiTest(const char* name) {
        uiTests().emplace_back(name, [] { return std::make_unique<T>(); });
    }
};
#define KAV_UI_TEST(Class) static ::kav::test::RegisterUiTest<Class> registered##Class(#Class)

// Runs `handler` once on the next modal widget of type W other than the one in front
// now, from within that widget's own loop. Gives up after 5 seconds.
template <class W = QWidget>
void onNextModal(std::type_identity_t<std::function<void(W*)>> handler) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, before, handler] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (w && w != before && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            handler(w);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The button of a message box with this text ("OK", "&Yes" ...).
inline QAbstractButton* messageButton(QWidget* w, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

} // namespace kav::test
