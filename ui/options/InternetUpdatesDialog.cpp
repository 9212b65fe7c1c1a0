/*
 * Edits the update server, the log-on and the timetable as one form. onInit fills the widgets from
 * the stored options and options() turns them back into a struct, which both OK and "Load Now"
 * pass on for saving. The stored password itself never reaches the form: passwordStored_ only
 * records that one exists, and refreshState turns that into the placeholder of the password box.
 * Both ways of saving end in the same warning when the password could not be stored.
 */
#include "ui/options/InternetUpdatesDialog.h"

#include "core/Clock.h"
#include "ui/options/OptionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

// The parameter loadNow is kept as runUpdate_, while the member loadNow_ is the button. The clock
// is held by reference and must outlive the dialog.
InternetUpdatesDialog::InternetUpdatesDialog(QWidget* owner, InstancePaths paths,
                                             const Clock& clock,
                                             std::function<void(QWidget*)> loadNow)
    : DialogBase(owner, tr("Automatic Internet Updates")), paths_(std::move(paths)), clock_(clock),
      runUpdate_(std::move(loadNow)), server_(new QLineEdit(this)), customer_(makeNumberEdit(this)),
      user_(new QLineEdit(this)), password_(new QLineEdit(this)),
      automatic_(new QCheckBox(tr("&Automatic Update (connect and check regularly)"), this)),
      intervalLabel_(new QLabel(tr("Check &Interval"), this)), interval_(new QComboBox(this)),
      timeLabel_(new QLabel(tr("Time of &Day (hh:mm:ss)"), this)), time_(new QLineEdit(this)),
      redownload_(new QCheckBox(tr("Re-Download All Files from Server"), this)),
      loadNow_(new QPushButton(tr("&Load Now"), this)) {
    // The list is filled before onInit runs, because selecting the stored interval needs its
    // entries to be there.
    fillCombo(interval_, updateIntervalTexts());
    server_->setMinimumWidth(260);
    server_->setPlaceholderText(QStringLiteral("e.g. ftp.music-supplier.example"));
    user_->setPlaceholderText(tr("empty: anonymous"));
    password_->setEchoMode(QLineEdit::Password);
    time_->setMaximumWidth(90);
    // These two labels are widgets of their own so that refreshState can grey them. A form row
    // given a ready label sets no buddy, unlike one given a text, so the shortcut keys are tied to
    // the fields here.
    intervalLabel_->setBuddy(interval_);
    timeLabel_->setBuddy(time_);

    auto* serverBox = new QGroupBox(tr("Server"), this);
    auto* serverForm = new QFormLayout(serverBox);
    serverForm->addRow(tr("Internet &Server"), server_);
    serverForm->addRow(tr("&Customer number"), customer_);
    serverForm->addRow(tr("&User name"), user_);
    serverForm->addRow(tr("&Password"), password_);

    auto* timetable = new QGroupBox(tr("Timetable"), this);
    auto* timeForm = new QFormLayout(timetable);
    timeForm->addRow(automatic_);
    timeForm->addRow(intervalLabel_, interval_);
    timeForm->addRow(timeLabel_, time_);
    timeForm->addRow(redownload_);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(loadNow_);
    buttons->addStretch(1);
    buttons->addWidget(makeButtons(true));
    // Enter then starts the update instead of confirming the dialog. A dialog has one default
    // button and the last one set wins, hence the call after makeButtons.
    loadNow_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serverBox);
    layout->addWidget(timetable);
    layout->addLayout(buttons);

    connect(automatic_, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(interval_, &QComboBox::currentIndexChanged, this, [this] { refreshState(); });
    connect(user_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(loadNow_, &QPushButton::clicked, this, [this] {
        // The form must be read before the password box is cleared below, or a newly typed
        // password would be lost.
        const bool stored = applyServerOptions(paths_, options());
        // The flag is read back from storage rather than assumed, and it is set before
        // refreshState, which picks the placeholder by it. Clearing the password box triggers no
        // refresh by itself, so one is called for.
        passwordStored_ = loadInternetUpdateOptions(paths_).passwordStored;
        password_->clear();
        refreshState();
        // When the password was not stored, no update is started.
        if (!stored) {
            passwordNotStored();
            return;
        }
        if (runUpdate_) runUpdate_(this);
    });
}

void InternetUpdatesDialog::onInit() {
    const InternetUpdateOptions o = loadInternetUpdateOptions(paths_);
    server_->setText(QString::fromStdString(o.server));
    setNumber(customer_, o.customer);
    user_->setText(QString::fromStdString(o.userName));
    password_->clear();
    passwordStored_ = o.passwordStored;
    automatic_->setChecked(o.automatic);
    selectComboIndex(interval_, o.intervalChoice);
    time_->setText(QString::fromStdString(o.timeOfDay));
    redownload_->setChecked(o.redownload);
}

InternetUpdateOptions InternetUpdatesDialog::options() const {
    InternetUpdateOptions o;
    o.server = server_->text().trimmed().toStdString();
    o.customer = numberOf(customer_);
    o.userName = user_->text().trimmed().toStdString();
    // An empty box leaves newPassword unset, which is how "no change" differs from a new password.
    // The text is not trimmed, since spaces may belong to a password, unlike in the other text
    // fields.
    if (!password_->text().isEmpty()) o.newPassword = password_->text().toStdString();
    o.automatic = automatic_->isChecked();
    o.intervalChoice = interval_->currentIndex();
    o.timeOfDay = time_->text().trimmed().toStdString();
    o.redownload = redownload_->isChecked();
    return o;
}

bool InternetUpdatesDialog::onOk() {
    // The current time goes along with the options. A failure here is reported as a password that
    // was not stored, and OK returns false.
    if (applyInternetUpdateOptions(paths_, options(), clock_.now())) return true;
    passwordNotStored();
    return false;
}

void InternetUpdatesDialog::passwordNotStored() {
    QMessageBox::warning(this, QStringLiteral("KAV Ambiora"),
                         tr("The password could not be stored in \"%1\". The other settings "
                            "were saved.")
                             .arg(QString::fromStdString(secretsFile(paths_))));
}

void InternetUpdatesDialog::refreshState() {
    const bool automatic = automatic_->isChecked();
    intervalLabel_->setEnabled(automatic);
    interval_->setEnabled(automatic);
    // Choices from kEveryDayChoice onward use a time of day, so shorter intervals must stay ahead
    // of it in the list. With automatic updates off, the time is greyed whichever interval is
    // chosen.
    const bool daily = automatic && interval_->currentIndex() >= kEveryDayChoice;
    timeLabel_->setEnabled(daily);
    time_->setEnabled(daily);
    // A user name of spaces alone counts as anonymous, in line with the trimming in options().
    const bool named = !user_->text().trimmed().isEmpty();
    password_->setEnabled(named);
    password_->setPlaceholderText(!named            ? tr("not needed for anonymous log-on")
                                  : passwordStored_ ? tr("stored; type a new one to replace it")
                                                    : tr("none stored"));
    loadNow_->setEnabled(bool(runUpdate_));
}

} // namespace kav
