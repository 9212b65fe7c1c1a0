#include "ui/toolkit/QtPluginPrompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QApplication>
#include <QThread>
#include <QUrl>

#include <utility>

namespace kav {
namespace {

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Runs `work` on the window thread; a job's worker waits for it there (the window thread
// keeps its events going under the job's progress window).
template <class Work>
void onWindowThread(Work&& work) {
    if (QThread::currentThread() == qApp->thread())
        work();
    else
        QMetaObject::invokeMethod(qApp, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

} // namespace

bool QtPluginPrompt::askYes(std::string_view title, std::string_view text) {
    bool yes = false;
    onWindowThread([&] {
        yes = QMessageBox::question(owner_, qtext(title), qtext(text),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
              QMessageBox::Yes;
    });
    return yes;
}

void QtPluginPrompt::openWebPage(std::string_view url) {
    onWindowThread([&] { openHttpPage(url); });
}

bool openHttpPage(std::string_view url) {
    const QUrl page(qtext(url));
    if (page.scheme() != QStringLiteral("http") && page.scheme() != QStringLiteral("https"))
        return false;
    return QDesktopServices::openUrl(page);
}

} // namespace kav
