#pragma once
// "Automatic Internet Updates": the supplier's server, this installation's customer number
// and log-on, and the timetable of automatic updates. "Load Now" saves the server and
// runs an update at once; the dialog stays open. The password is never shown: the box
// says whether one is stored and takes a new one.
#include "control/InternetUpdateSettings.h"
#include "core/InstancePaths.h"
#include "ui/toolkit/DialogBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kav {

class Clock;

class InternetUpdatesDialog final : public DialogBase {
    Q_OBJECT
public:
    // `loadNow` runs an update under its progress dialog; without one "Load Now" is off.
    InternetUpdatesDialog(QWidget* owner, InstancePaths paths, const Clock& clock,
                          std::function<void(QWidget* owner)> loadNow);

    QLineEdit* server() const { return server_; }
    QLineEdit* customer() const { return customer_; }
    QLineEdit* userName() const { return user_; }
    QLineEdit* password() const { return password_; }
    QCheckBox* automatic() const { return automatic_; }
    QComboBox* interval() const { return interval_; }
    QLineEdit* timeOfDay() const { return time_; }
    QCheckBox* redownload() const { return redownload_; }
    QPushButton* loadNowButton() const { return loadNow_; }

protected:
    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    InternetUpdateOptions options() const;
    void passwordNotStored();

    InstancePaths paths_;
    const Clock& clock_;
    std::function<void(QWidget*)> runUpdate_;
    QLineEdit* server_;
    QLineEdit* customer_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* automatic_;
    QLabel* intervalLabel_;
    QComboBox* interval_;
    QLabel* timeLabel_;
    QLineEdit* time_;
    QCheckBox* redownload_;
    QPushButton* loadNow_;
    bool passwordStored_ = false;
};

} // namespace kav
