#pragma once
// "Zones": the sixteen zones an announcement plays in, with Select All, Select Only
// Enabled Zones and Select None.
#include "ui/toolkit/DialogBase.h"

#include <array>

class QCheckBox;

namespace kav {

class ZonesDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kSelectAll = 117;
    static constexpr int kSelectEnabled = 118;
    static constexpr int kSelectNone = 119;

    ZonesDialog(QWidget* owner, int mask, int enabledMask);
    int mask() const;
    QCheckBox* zone(int index) const { return boxes_[size_t(index)]; }
    void runCommand(int id) { command(id); }

protected:
    void onHelp() override;
    void onCommand(int id) override;

private:
    void setMask(int mask);
    std::array<QCheckBox*, 16> boxes_{};
    int enabled_;
};

} // namespace kav
