/*
 * Lists the log files of one folder and views, prints or deletes the selected ones. The list
 * widget is the only place the names are held: fill() loads it, selectedNames() reads it back, and
 * logFileOf() joins a name to the folder when a path is needed. Buttons and double clicks both
 * arrive as command ids, and each change of selection runs refreshState() again.
 */
#include "ui/logs/LogsDialog.h"

#include "control/LogFiles.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace kav {

LogsDialog::LogsDialog(QWidget* owner, std::string logsFolder)
    : DialogBase(owner, tr("View or Print Logs")), folder_(std::move(logsFolder)),
      list_(new QListWidget(this)), view_(new QPushButton(tr("View"), this)),
      print_(new QPushButton(tr("Print"), this)), delete_(new QPushButton(tr("Delete"), this)) {
    // Several logs can be selected at once; View and Delete take them all, Print needs exactly
    // one.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(340, 260);
    auto* close = new QPushButton(tr("Close"), this);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {view_, print_, delete_}) buttons->addWidget(b);
    // The stretch takes up the spare height and so keeps Close at the bottom, apart from the other
    // three.
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    bindCommand(view_, kView);
    bindCommand(print_, kPrint);
    bindCommand(delete_, kDelete);
    connect(close, &QPushButton::clicked, this, &DialogBase::accept);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { refreshState(); });
    // A double click runs the same command as the View button, so both stay alike.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { command(kView); });
    view_->setDefault(true);
}

QPushButton* LogsDialog::button(int id) const {
    switch (id) {
    case kView:
        return view_;
    case kPrint:
        return print_;
    case kDelete:
        return delete_;
    default:
        return nullptr;
    }
}

void LogsDialog::onInit() {
    fill();
}

void LogsDialog::fill() {
    list_->clear();
    for (const std::string& name : logFileNames(folder_))
        list_->addItem(QString::fromStdString(name));
}

// Goes through the rows from top to bottom, so the names come in list order, not in the order they
// were clicked.
std::vector<std::string> LogsDialog::selectedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected()) names.push_back(list_->item(i)->text().toStdString());
    }
    return names;
}

// Only the number of selected rows decides which buttons are enabled; the rule itself is in
// logButtons().
void LogsDialog::refreshState() {
    const LogButtons b = logButtons(int(list_->selectedItems().size()));
    view_->setEnabled(b.view);
    print_->setEnabled(b.print);
    delete_->setEnabled(b.remove);
}

void LogsDialog::onCommand(int id) {
    if (id == kView) view();
    if (id == kPrint) print();
    if (id == kDelete) {
        deleteLogFiles(folder_, selectedNames());
        // The rows still show the names from before the deletion, so the list is built again from
        // the folder.
        fill();
    }
}

// Opens each selected log on its own, so three selected files make three requests to the desktop.
// fromLocalFile() keeps characters such as "#" in a path from being read as URL syntax.
void LogsDialog::view() {
    for (const std::string& name : selectedNames())
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(logFileOf(folder_, name))));
}

// Shows no dialog or message itself, so it can be called with a printer that is already set up. It
// also returns false when no log or more than one is selected.
bool LogsDialog::printSelected(QPrinter& printer) const {
    const std::vector<std::string> names = selectedNames();
    if (names.size() != 1) return false;
    QFile file(QString::fromStdString(logFileOf(folder_, names.front())));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QTextDocument text;
    QFont mono(QStringLiteral("Monospace"));
    // If no font of that name is installed, the hint leads Qt to another fixed-pitch one, which
    // keeps columns aligned.
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    text.setDefaultFont(mono);
    // Log files are narrow text with CR LF line ends.
    text.setPlainText(QString::fromLocal8Bit(file.readAll()).remove(QLatin1Char('\r')));
    text.print(&printer);
    return true;
}

void LogsDialog::print() {
    QPrinter printer;
    const std::vector<std::string> names = selectedNames();
    // Checked before the dialog opens, so nobody chooses a printer for nothing; printSelected()
    // checks again because it can be called directly.
    if (names.size() != 1) return;
    printer.setDocName(QString::fromStdString(names.front()));
    QPrintDialog chooser(&printer, this);
    chooser.setWindowTitle(tr("Print Log"));
    // Cancelling is not a failure and ends without a message.
    if (chooser.exec() != QDialog::Accepted) return;
    if (!printSelected(printer))
        QMessageBox::warning(this, QStringLiteral("KAV Ambiora"),
                             tr("The log could not be read for printing."));
}

} // namespace kav
