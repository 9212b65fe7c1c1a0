#pragma once
// The Zones page of Options: how many mono zones play, and for each pair of zones its
// sound device and the music and voice volume of its left and right zone.
#include "control/ZonesEditor.h"
#include "ui/toolkit/PropertySheet.h"

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace kav {

class LDBEdit;
class PlayerController;

class ZonesPage final : public PropertyPage {
    Q_OBJECT
public:
    explicit ZonesPage(PlayerController& player);
    ~ZonesPage() override;

    QComboBox* zoneCount() const { return count_; }
    QRadioButton* pairButton(int pair) const { return pairs_[size_t(pair)]; }
    QComboBox* device() const { return device_; }
    QCheckBox* rowBox(int row) const { return rowBoxes_[size_t(row)]; }
    LDBEdit* rowSlider(int row) const { return rowSliders_[size_t(row)]; }
    // Null until the page is first shown.
    ZonesEditor* editor() const { return editor_.get(); }

    void onInit() override;
    bool onQuery() override;
    bool onOk() override;
    void refreshState() override;

private:
    void showPair(int pair);
    void keepRow(int row);

    PlayerController& player_;
    std::unique_ptr<ZonesEditor> editor_;
    QComboBox* count_;
    QButtonGroup* pairGroup_;
    std::array<QRadioButton*, ZonesEditor::kPairs> pairs_{};
    QComboBox* device_;
    std::array<QCheckBox*, ZonesEditor::kRows> rowBoxes_{};
    std::array<LDBEdit*, ZonesEditor::kRows> rowSliders_{};
    bool showing_ = false;
};

} // namespace kav
