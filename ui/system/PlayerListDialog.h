#pragma once
// "KAV Player List": the extra players of this machine with whether each runs, and the
// buttons that add, remove and open them. The work is PlayerInstances'; this shows it.
#include "control/PlayerInstances.h"
#include "ui/toolkit/DialogBase.h"

#include <QTimer>

#include <functional>

#include <vector>

class QPushButton;
class QTreeWidget;

namespace kav {

class PlayerListDialog : public DialogBase {
    Q_OBJECT
public:
    PlayerListDialog(QWidget* owner, PlayerInstances& players, std::function<void()> help);

    QTreeWidget* list() const { return list_; }

protected:
    void onInit() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    void fill(std::optional<size_t> select = std::nullopt);
    void refreshStatus();
    const PlayerInstances::Row* selected() const;

    PlayerInstances& players_;
    std::function<void()> help_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* open_;
    std::vector<PlayerInstances::Row> rows_;
    QTimer status_;
};

} // namespace kav
