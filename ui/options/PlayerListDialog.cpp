/*
 * Shows the players with their running state and lets the user add, remove and open them. Buttons,
 * double click and context menu issue the same commands, which onCommand carries out through
 * editor_. After a successful add or remove, fill() reads the rows anew and rebuilds the list, so
 * that rows_ and the list items share one order and a list position can serve as index into rows_.
 * A timer that restarts itself keeps the status column current.
 */
#include "ui/options/PlayerListDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kav {
namespace {

// The first check follows soon after the list is filled or a player is opened, later ones at the
// slower pace.
constexpr int kFirstStatusMs = 250;
constexpr int kStatusMs = 1000;

} // namespace

PlayerListDialog::PlayerListDialog(QWidget* owner, PlayerController& player,
                                   PlayerListEditor::StartProgram start)
    : DialogBase(owner, tr("KAV Player List")), editor_(player, std::move(start)),
      list_(new QTreeWidget(this)), add_(new QPushButton(tr("&Add"), this)),
      remove_(new QPushButton(tr("Remove"), this)), open_(new QPushButton(tr("&Open"), this)) {
    // The prompt is handed to the editor when a player is added. Cancel gives no value, whereas OK
    // on an empty field gives an empty string, so the two can be told apart.
    askName_ = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, tr("KAV Ambiora"), tr("Enter Player Name"),
                                  QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return name.toStdString();
    };
    auto* text = new QLabel(
        tr("These players will have totally different music, settings and announcements."), this);
    text->setWordWrap(true);
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Player Name"), tr("Status")});
    list_->setRootIsDecorated(false);
    list_->setColumnWidth(0, 150);
    list_->setColumnWidth(1, 150);
    list_->setMinimumSize(320, 160);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {add_, remove_, open_}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(this);
    QPushButton* close = box->addButton(QDialogButtonBox::Close);
    close->setText(tr("C&lose"));
    box->addButton(QDialogButtonBox::Help)->setText(tr("&Help"));
    connect(box, &QDialogButtonBox::rejected, this, &DialogBase::reject);
    buttons->addWidget(box);
    box->setOrientation(Qt::Vertical);

    auto* row = new QHBoxLayout();
    row->addWidget(list_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);

    bindCommand(add_, kAdd);
    bindCommand(remove_, kRemove);
    bindCommand(open_, kOpen);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { refreshState(); });
    // The double click carries no row of its own; the command acts on the row that the click has
    // selected.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { command(kOpen); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        // The text after the tab is only displayed as a key hint and binds no key.
        menu.addAction(tr("&Add\tAlt+A"), this, [this] { command(kAdd); });
        menu.addAction(tr("Re&move"), this, [this] { command(kRemove); })
            ->setEnabled(selectedRow() >= 0);
        menu.addAction(tr("Open\tAlt+O"), this, [this] { command(kOpen); })
            ->setEnabled(selectedRow() >= 0);
        menu.addAction(tr("C&lose\tEsc"), this, &DialogBase::reject);
        // The position is relative to the viewport, not to the list with its header, so it is
        // mapped from there.
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    // The timer is single-shot and is started again only after the check is done, so a slow check
    // does not let ticks pile up.
    connect(&status_, &QTimer::timeout, this, [this] {
        refreshStatus();
        status_.start(kStatusMs);
    });
    status_.setSingleShot(true);
}

void PlayerListDialog::onInit() {
    fill(-1);
}

void PlayerListDialog::fill(int select) {
    rows_ = editor_.rows();
    list_->clear();
    for (const PlayerListEditor::Row& r : rows_)
        list_->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(PlayerListEditor::rowText(r)), QString()}));
    // A position past the end falls back to the last row: with three rows, 5 becomes 2. With no
    // rows it becomes -1 and nothing is selected, as when the caller passes -1.
    if (select >= int(rows_.size())) select = int(rows_.size()) - 1;
    if (select >= 0) list_->setCurrentItem(list_->topLevelItem(select));
    // New rows have an empty status until this first check. Starting a running timer replaces its
    // pending tick.
    status_.start(kFirstStatusMs);
}

void PlayerListDialog::refreshStatus() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (QTreeWidgetItem* item = list_->topLevelItem(int(i)))
            item->setText(1, editor_.isRunning(rows_[i]) ? tr("Running") : tr("Not Running"));
    }
}

int PlayerListDialog::selectedRow() const {
    const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
    // Gives -1 when no row is selected, which callers test before using it as an index.
    return chosen.isEmpty() ? -1 : list_->indexOfTopLevelItem(chosen.first());
}

void PlayerListDialog::onCommand(int id) {
    const int row = selectedRow();
    if (id == kAdd) {
        // The list is rebuilt only if a player was really added, and its last row is then
        // selected.
        if (editor_.addPlayer(askName_)) fill(int(editor_.rows().size()) - 1);
    } else if (id == kRemove && row >= 0) {
        if (editor_.removePlayer(rows_[size_t(row)])) fill(-1);
    } else if (id == kOpen && row >= 0) {
        editor_.openPlayer(rows_[size_t(row)]);
        // Brings the next check forward, so the opened player's state shows after a quarter of a
        // second instead of up to a full one.
        status_.start(kFirstStatusMs);
    }
}

void PlayerListDialog::refreshState() {
    const bool selected = selectedRow() >= 0;
    remove_->setEnabled(selected);
    open_->setEnabled(selected);
}

} // namespace kav
