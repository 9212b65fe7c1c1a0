#include "ui/main/QtApplicationLoop.h"

namespace kav {
namespace {

// QApplication keeps references to its arguments for its whole life.
int argumentCount = 1;
char programName[] = "kav";
char* arguments[] = {programName, nullptr};

} // namespace

QtApplicationLoop::QtApplicationLoop()
    : app_(std::make_unique<QApplication>(argumentCount, arguments)),
      loop_(std::make_unique<QtRunLoop>()) {
    QApplication::setApplicationName(QStringLiteral("KAV Ambiora"));
    QApplication::setQuitOnLastWindowClosed(false);
}

QtApplicationLoop::~QtApplicationLoop() {
    loop_.reset();
    app_.reset();
}

} // namespace kav
