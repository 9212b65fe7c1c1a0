#pragma once
// "Play Modes": how an announcement is played (rotation, exact times, manual, confirmed).
#include "control/ItemEdits.h"
#include "ui/toolkit/DialogBase.h"

#include <array>

class QCheckBox;

namespace kav {

class PlayModesDialog final : public DialogBase {
    Q_OBJECT
public:
    PlayModesDialog(QWidget* owner, const PlayModes& modes);
    PlayModes modes() const;
    QCheckBox* box(int index) const { return boxes_[size_t(index)]; }

protected:
    void onHelp() override;

private:
    std::array<QCheckBox*, 4> boxes_{};
};

} // namespace kav
