/*
 * Lets the user choose where a pack goes and enter the server's log-on. The constructor fills the
 * fields from its own copies of the settings and password, refreshState enables those that belong
 * to the chosen option, and onOk copies everything back. The caller reads settings() and
 * password() after the dialog is accepted. An option's index in options_ is also its saveType
 * value, and the whole class depends on that.
 */
#include "ui/delivery/MakePackSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {
namespace {

QString qtext(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }
std::string text(const QLineEdit* e) { return e->text().toStdString(); }

} // namespace

MakePackSettingsDialog::MakePackSettingsDialog(QWidget* owner, PackSettings settings,
                                               std::string password)
    : DialogBase(owner, tr("Make Packed Settings")), settings_(std::move(settings)),
      password_(std::move(password)) {
    // The order is fixed: onOk stores the index as saveType, and the kPack constants are used to
    // index the same array. A new label in the middle would shift the meaning of stored settings.
    const QString labels[4] = {tr("Save in &Default Output Folder (for manual record / upload)"),
                               tr("Save in Specified &Folder (e.g. network folder)"),
                               tr("&Upload to Internet FTP Server"),
                               tr("Burn to CD using Disqer")};
    // All four share the dialog as parent, which makes Qt treat them as one exclusive group
    // although other rows lie between them in the layout.
    for (int i = 0; i < 4; ++i) options_[i] = new QRadioButton(labels[i], this);

    folder_ = new QLineEdit(qtext(settings_.saveFolder), this);
    auto* browse = new QPushButton(tr("&Browse"), this);
    browse_ = browse;
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, tr("Locate folder to save to (or recordable CD / DVD drive with directcd)"),
            folder_->text());
        // A cancelled chooser returns an empty string, and the folder typed before is then kept.
        if (!chosen.isEmpty()) folder_->setText(chosen);
    });
    auto* folderRow = new QHBoxLayout();
    folderRow->setContentsMargins(24, 0, 0, 0);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);

    auto* ftp = new QGroupBox(this);
    ftpGroup_ = ftp;
    server_ = new QLineEdit(qtext(settings_.ftpServer), ftp);
    user_ = new QLineEdit(qtext(settings_.ftpUser), ftp);
    passwordBox_ = new QLineEdit(qtext(password_), ftp);
    passwordBox_->setEchoMode(QLineEdit::Password);
    ftpFolder_ = new QLineEdit(qtext(settings_.ftpFolder), ftp);
    auto* form = new QFormLayout(ftp);
    form->addRow(tr("Server"), server_);
    form->addRow(tr("Username"), user_);
    form->addRow(tr("Password"), passwordBox_);
    form->addRow(tr("Directory"), ftpFolder_);
    for (QLineEdit* e : {server_, user_, passwordBox_, ftpFolder_}) e->setMinimumWidth(260);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options_[0]);
    layout->addWidget(options_[1]);
    layout->addLayout(folderRow);
    layout->addWidget(options_[2]);
    auto* ftpRow = new QHBoxLayout();
    ftpRow->setContentsMargins(24, 0, 0, 0);
    ftpRow->addWidget(ftp);
    layout->addLayout(ftpRow);
    layout->addWidget(options_[3]);

    QDialogButtonBox* buttons = makeButtons(true);
    // Only the caption changes; the button keeps its OK role.
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(tr("&Make"));
    layout->addWidget(buttons);

    // A stored value outside 0 to 3 would index past the array, so it falls back to the first
    // option: 7 becomes 0, while 3 stays 3.
    const int type = settings_.saveType >= 0 && settings_.saveType <= 3 ? settings_.saveType : 0;
    options_[type]->setChecked(true);
    // The burn flag wins over saveType; checking this option unchecks the one set just above.
    if (settings_.cdBurn) options_[kPackBurn]->setChecked(true);
    // Connected after the initial choice, so setting it up does not call refreshState from the
    // constructor.
    for (QRadioButton* o : options_)
        connect(o, &QRadioButton::toggled, this, [this] { refreshState(); });
}

// Disabling the group box disables the fields inside it. Their text stays, so switching between
// options loses nothing.
void MakePackSettingsDialog::refreshState() {
    const bool folder = options_[kPackSaveFolder]->isChecked();
    folder_->setEnabled(folder);
    browse_->setEnabled(folder);
    ftpGroup_->setEnabled(options_[kPackUpload]->isChecked());
}

// Output is the value when none of options 1 to 3 is checked. The folder and log-on fields are
// stored whichever option is chosen, so they are there again next time. Until this runs, settings_
// and password_ hold what the caller passed in.
bool MakePackSettingsDialog::onOk() {
    settings_.saveType = kPackSaveOutput;
    for (int i = 1; i < 4; ++i)
        if (options_[i]->isChecked()) settings_.saveType = i;
    settings_.saveFolder = text(folder_);
    settings_.ftpServer = text(server_);
    settings_.ftpUser = text(user_);
    settings_.ftpFolder = text(ftpFolder_);
    password_ = text(passwordBox_);
    return true;
}

} // namespace kav
