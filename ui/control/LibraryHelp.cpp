/*
 * Looks for the help page from the folder of the running program, not the working directory, and
 * hands it to the desktop to open.
 */
#include "ui/control/LibraryHelp.h"

#include "platform/ProcessStart.h"
#include "ui/main/HelpFile.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QObject>
#include <QUrl>

#include <filesystem>

namespace kav {

void openLibraryHelp(QWidget* owner) {
    const std::string folder =
        std::filesystem::path(platform::ownProgramPath()).parent_path().string();
    const QString file = QString::fromStdString(helpFilePath(folder));
    // An empty path and a failed open end in the same message.
    if (file.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        QMessageBox::information(owner, QStringLiteral("KAV Ambiora"),
                                 QObject::tr("The help file could not be opened."));
}

} // namespace kav
