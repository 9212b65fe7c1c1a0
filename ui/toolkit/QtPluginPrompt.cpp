#include "ui/toolkit/QtPluginPrompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace kav {
namespace {

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }

} // namespace

bool QtPluginPrompt::askYes(std::string_view title, std::string_view text) {
    return QMessageBox::question(owner_, qtext(title), qtext(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
}

void QtPluginPrompt::openWebPage(std::string_view url) { openHttpPage(url); }

bool openHttpPage(std::string_view url) {
    const QUrl page(qtext(url));
    if (page.scheme() != QStringLiteral("http") && page.scheme() != QStringLiteral("https"))
        return false;
    return QDesktopServices::openUrl(page);
}

} // namespace kav
