// The UI test program: every registered Qt Test class in turn, on the offscreen platform
// unless another is set. "kav_tests_ui CLASS [QTest options]" runs one class.
#include "tests/ui/UiTestSupport.h"
#include "ui/toolkit/LeakSuppressions.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char*> args{argv[0]};
    for (int i = only ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
    int failed = 0;
    for (auto& [name, make] : kav::test::uiTests()) {
        if (only && std::strcmp(only, name) != 0) continue;
        std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failed == 0 ? 0 : 1;
}
