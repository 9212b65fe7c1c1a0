/*
 * Joins two separate stores on one page: the general options in the player's settings file, and
 * the run mode, which lives in the start entries. onInit loads both into the controls and onOk
 * writes both back. The start entries may be missing, and then the run mode part is neither loaded
 * nor written while the rest of the page works as usual. The run mode as loaded is kept in
 * shownRunMode_ until OK, because the write takes the old choice as well as the new one.
 */
#include "ui/options/GeneralPage.h"

#include "control/PasswordLockSettings.h"
#include "control/PlayerController.h"
#include "ui/options/OptionControls.h"
#include "ui/password/PasswordLockDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

// startEntries may be null and showPlayerList may be empty. The page keeps the pointer without
// owning it, so the entries must outlive the page.
GeneralPage::GeneralPage(PlayerController& player, StartEntries* startEntries,
                         std::function<void()> showPlayerList)
    : player_(player), startEntries_(startEntries), showPlayerList_(std::move(showPlayerList)),
      runAtStartup_(new QCheckBox(tr("Automatically run player on computer startup"), this)),
      runMode_(new QComboBox(this)),
      autostart_(new QCheckBox(tr("Start player automatically when KAV first runs"), this)),
      hotKeys_(new QCheckBox(tr("Use system-wide 'hot' numeric keypad keys"), this)),
      restartPlayer_(new QCheckBox(tr("Reset sound card at 4am every day"), this)),
      restartComputer_(new QCheckBox(tr("Restart computer at 4am every Monday"), this)),
      trayNotices_(new QCheckBox(tr("Disable Tray Icon Notifications"), this)),
      expiredMode_(new QComboBox(this)), expiredValue_(makeNumberEdit(this)),
      oldestMode_(new QComboBox(this)), oldestValue_(makeNumberEdit(this)),
      playerList_(new QPushButton(tr("Show Player List"), this)),
      passwordLock_(new QPushButton(tr("Password Lockout Settings..."), this)) {
    // The lists are filled before onInit selects stored modes by index. Both removal rules offer
    // the same modes.
    fillCombo(runMode_, kRunModeTexts);
    fillCombo(expiredMode_, kAutoDeleteModeTexts);
    fillCombo(oldestMode_, kAutoDeleteModeTexts);
    // refreshState disables these two controls for good in this case, so the tooltip gives the
    // reason.
    if (!startEntries_) {
        const QString why = tr("Start-up registration is not available in this installation.");
        runAtStartup_->setToolTip(why);
        runMode_->setToolTip(why);
    }

    auto* startup = new QGroupBox(tr("Start-up"), this);
    auto* startupRows = new QVBoxLayout(startup);
    startupRows->addWidget(runAtStartup_);
    auto* modeRow = new QHBoxLayout();
    modeRow->addSpacing(20);
    modeRow->addWidget(runMode_, 1);
    startupRows->addLayout(modeRow);
    startupRows->addWidget(autostart_);

    auto* system = new QGroupBox(tr("System"), this);
    auto* systemRows = new QVBoxLayout(system);
    for (QCheckBox* b : {hotKeys_, restartPlayer_, restartComputer_, trayNotices_})
        systemRows->addWidget(b);

    auto* library = new QGroupBox(tr("Music Library"), this);
    auto* grid = new QGridLayout(library);
    grid->addWidget(new QLabel(tr("Remove expired items"), library), 0, 0);
    grid->addWidget(expiredMode_, 0, 1);
    grid->addWidget(expiredValue_, 0, 2);
    grid->addWidget(new QLabel(tr("Remove oldest tracks"), library), 1, 0);
    grid->addWidget(oldestMode_, 1, 1);
    grid->addWidget(oldestValue_, 1, 2);
    grid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(playerList_);
    buttons->addWidget(passwordLock_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startup);
    layout->addWidget(system);
    layout->addWidget(library);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // The run mode list depends on this box, so its enabled state is worked out again at each
    // change.
    connect(runAtStartup_, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(passwordLock_, &QPushButton::clicked, this, &GeneralPage::openPasswordLock);
    connect(playerList_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so it is tested here as well as in refreshState.
        if (showPlayerList_) showPlayerList_();
    });
}

void GeneralPage::onInit() {
    // Without start entries a default RunModeChoice fills the controls, so the page still has
    // defined values to show.
    shownRunMode_ = startEntries_ ? loadRunMode(*startEntries_) : RunModeChoice{};
    runAtStartup_->setChecked(shownRunMode_.autostart);
    selectComboIndex(runMode_, shownRunMode_.mode);
    // Loaded afresh each time onInit runs, so the controls follow the settings file and not an
    // earlier state of the page.
    const GeneralOptions o = loadGeneralOptions(player_.settingsFile());
    autostart_->setChecked(o.autostart);
    hotKeys_->setChecked(o.hotkeys);
    restartPlayer_->setChecked(o.restartPlayer);
    restartComputer_->setChecked(o.restartComputer);
    trayNotices_->setChecked(o.disableTrayNotify);
    selectComboIndex(expiredMode_, o.expiredMode);
    setNumber(expiredValue_, o.expiredValue);
    selectComboIndex(oldestMode_, o.oldestMode);
    setNumber(oldestValue_, o.oldestValue);
}

// Fills a new GeneralOptions from the controls. An option that is loaded in onInit but left out
// here would be applied with its default value, so the two methods must cover the same fields.
bool GeneralPage::onOk() {
    GeneralOptions o;
    o.autostart = autostart_->isChecked();
    o.hotkeys = hotKeys_->isChecked();
    o.restartPlayer = restartPlayer_->isChecked();
    o.restartComputer = restartComputer_->isChecked();
    o.disableTrayNotify = trayNotices_->isChecked();
    o.expiredMode = expiredMode_->currentIndex();
    o.expiredValue = numberOf(expiredValue_);
    o.oldestMode = oldestMode_->currentIndex();
    o.oldestValue = numberOf(oldestValue_);
    // Passes the choice as it was loaded next to the one now in the controls, with an empty list
    // selection (-1) taken as mode 0. shownRunMode_ itself is not changed here.
    if (startEntries_)
        applyChosenRunMode(*startEntries_, shownRunMode_,
                           {runAtStartup_->isChecked(), std::max(runMode_->currentIndex(), 0)},
                           player_.view());
    applyGeneralOptions(player_.settingsFile(), o);
    return true;
}

// The mode list needs both the start entries and a ticked box; the box alone needs just the
// entries. The mode stays selected while the list is disabled, and onOk still reads it.
void GeneralPage::refreshState() {
    runAtStartup_->setEnabled(startEntries_ != nullptr);
    runMode_->setEnabled(startEntries_ != nullptr && runAtStartup_->isChecked());
    playerList_->setEnabled(bool(showPlayerList_));
}

// Asks for permission on each click, before the dialog is even built; if it is refused, nothing
// opens. A new way to reach the dialog has to make the same check first.
void GeneralPage::openPasswordLock() {
    if (!mayOpenPasswordLock(player_.settingsFile(), player_.view())) return;
    // Owned by the top-level window and not by this page; it is destroyed when the method returns.
    PasswordLockDialog dialog(window(), player_.settingsFile(), player_.view());
    dialog.runModal();
}

} // namespace kav
