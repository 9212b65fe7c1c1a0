#pragma once
// "KAV Player List": the default player and the extra players with whether each runs,
// refreshed every second, and adding, removing and opening them.
#include "control/PlayerListEditor.h"
#include "ui/toolkit/DialogBase.h"

#include <QTimer>

#include <vector>

class QPushButton;
class QTreeWidget;

namespace kav {

class PlayerController;

class PlayerListDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kAdd = 102;
    static constexpr int kRemove = 103;
    static constexpr int kOpen = 104;

    // `start` empty: this program itself (see PlayerListEditor).
    PlayerListDialog(QWidget* owner, PlayerController& player,
                     PlayerListEditor::StartProgram start = {});

    QTreeWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* openButton() const { return open_; }
    // The name prompt, replaceable for tests; nothing when cancelled.
    void setNamePrompt(PlayerListEditor::AskName ask) { askName_ = std::move(ask); }

protected:
    void onInit() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    void fill(int select);
    void refreshStatus();
    // The selected row, or -1.
    int selectedRow() const;

    PlayerListEditor editor_;
    PlayerListEditor::AskName askName_;
    std::vector<PlayerListEditor::Row> rows_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* open_;
    QTimer status_;
};

} // namespace kav
