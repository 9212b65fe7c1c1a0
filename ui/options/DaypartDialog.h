#pragma once
// "Daypart Volume Control": the entries of the volume plan as rows, and the selected one's
// times, volume (or mute) and weekdays. The fields are saved into the settings when the
// selection moves and when the dialog closes, by OK or Cancel alike; adding and deleting
// write at once. Nothing is undone.
#include "ui/toolkit/DialogBase.h"

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kav {

class LDBEdit;

class DaypartDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kAdd = 102;
    static constexpr int kDelete = 103;
    static constexpr int kMute = 104;

    DaypartDialog(QWidget* owner, std::string settingsFile);

    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QCheckBox* muteBox() const { return mute_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* toBox() const { return to_; }
    LDBEdit* slider() const { return slider_; }
    // Mon .. Sun.
    QCheckBox* dayBox(size_t index) const { return days_[index]; }

protected:
    void onInit() override;
    void onDestroy() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    void fill(int select);
    void show(int row);
    void save(int row);
    void selectionMoved(int current);

    std::string settings_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QCheckBox* mute_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLabel* fromLabel_;
    QLabel* toLabel_;
    LDBEdit* slider_;
    std::array<QCheckBox*, 7> days_{};
    int shownRow_ = -1;
    bool filling_ = false;
};

} // namespace kav
