#pragma once
// "Date-Time Validity": commence and expire dates and times, the time of day and the days of
// the week an item may play, with Restore Defaults.
#include "control/ItemEdits.h"
#include "ui/toolkit/DialogBase.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace kav {

class ValidityDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kRestoreDefaults = 109;

    ValidityDialog(QWidget* owner, const ValidityFields& fields);
    ValidityFields fields() const;
    void setFields(const ValidityFields& fields);
    // Commence date 0, time 1, expire date 2, time 3, from 4, to 5.
    QLineEdit* field(int index) const { return edits_[size_t(index)]; }
    // Mon 0 .. Sun 6.
    QCheckBox* day(int index) const { return days_[size_t(index)]; }
    void runCommand(int id) { command(id); }

protected:
    void onHelp() override;
    void onCommand(int id) override;

private:
    std::array<QLineEdit*, 6> edits_{};
    std::array<QCheckBox*, 7> days_{};
};

} // namespace kav
