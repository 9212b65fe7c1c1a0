/*
 * Shows the rows of PlayerInstances in a two-column list and passes adding, removing and opening
 * on to it. fill() loads rows_ and the list items together, and the row index is the link between
 * them. The add, remove, open and help actions go through command(), so the buttons are enabled or
 * disabled again afterwards. A timer rewrites the status column alone, which leaves the selection
 * as it is.
 */
#include "ui/system/PlayerListDialog.h"

#include "ui/toolkit/QuestionBox.h"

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

enum Command { kAdd = 102, kRemove = 103, kOpen = 104, kClose = 2, kHelp = 9 };

QString qtext(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); }

// The dialog's questions as message boxes and the name as a text entry.
class DialogPrompt : public PlayerListPrompt {
public:
    explicit DialogPrompt(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> askName() override {
        bool ok = false;
        const QString name = QInputDialog::getText(owner_, QObject::tr("KAV Ambiora"),
                                                   QObject::tr("Enter Player Name"),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancel gives nothing, while OK on an empty box gives an empty string, so the caller can
        // tell the two apart.
        if (!ok) return std::nullopt;
        return name.toStdString();
    }
    Question::Answer ask(const Question& q) override { return askQuestion(owner_, q); }

private:
    QWidget* owner_;
};

} // namespace

PlayerListDialog::PlayerListDialog(QWidget* owner, PlayerInstances& players,
                                   std::function<void()> help)
    : DialogBase(owner, tr("KAV Player List")), players_(players), help_(std::move(help)),
      list_(new QTreeWidget(this)),
      add_(new QPushButton(tr("&Add"), this)), remove_(new QPushButton(tr("Remove"), this)),
      open_(new QPushButton(tr("&Open"), this)) {
    auto* text = new QLabel(
        tr("These players will have totally different music, settings and announcements."), this);
    text->setWordWrap(true);
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Player Name"), tr("Status")});
    list_->setRootIsDecorated(false);
    list_->setColumnWidth(0, 150);
    list_->setColumnWidth(1, 150);
    list_->setMinimumSize(320, 200);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* close = new QPushButton(tr("C&lose"), this);
    auto* helpButton = new QPushButton(tr("&Help"), this);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {add_, remove_, open_, close, helpButton}) buttons->addWidget(b);
    buttons->addStretch();
    auto* row = new QHBoxLayout();
    row->addWidget(list_, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row, 1);

    bindCommand(add_, kAdd);
    bindCommand(remove_, kRemove);
    bindCommand(open_, kOpen);
    bindCommand(helpButton, kHelp);
    connect(close, &QPushButton::clicked, this, &PlayerListDialog::reject);
    // Id 0 matches no case in onCommand(), so a selection change runs refreshState() and nothing
    // else.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { command(0); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { command(kOpen); });
    connect(list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        // The text after the tab appears in the menu's shortcut column; it does not bind the key.
        menu.addAction(tr("&Add\tAlt+A"), this, [this] { command(kAdd); });
        menu.addAction(tr("Re&move"), this, [this] { command(kRemove); })
            ->setEnabled(selected() != nullptr);
        menu.addAction(tr("Open\tAlt+O"), this, [this] { command(kOpen); })
            ->setEnabled(selected() != nullptr);
        menu.addAction(tr("&Help\tF1"), this, [this] { command(kHelp); });
        menu.addAction(tr("C&lose\tEsc"), this, &PlayerListDialog::reject);
        // exec() returns once the menu has closed, so the menu can live on the stack. The position
        // comes relative to the viewport, not to the tree with its header.
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    status_.setInterval(1000);
    connect(&status_, &QTimer::timeout, this, &PlayerListDialog::refreshStatus);
}

void PlayerListDialog::onInit() { fill(); }

// Reads the rows anew and rebuilds the list. Clearing drops the selection, so without `select`, or
// with an index past the end, no row is selected afterwards.
void PlayerListDialog::fill(std::optional<size_t> select) {
    rows_ = players_.rows();
    list_->clear();
    for (const PlayerInstances::Row& r : rows_) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, qtext(PlayerInstances::rowText(r)));
    }
    if (select && *select < rows_.size()) list_->setCurrentItem(list_->topLevelItem(int(*select)));
    // The status a moment after the list shows, then every second.
    QTimer::singleShot(250, this, &PlayerListDialog::refreshStatus);
    // Starting a running timer begins its second again: after a refill the status is updated at
    // 250 ms, 1000 ms, 2000 ms and so on.
    status_.start();
}

void PlayerListDialog::refreshStatus() {
    for (size_t i = 0; i < rows_.size() && int(i) < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(int(i))->setText(1, qtext(players_.statusText(rows_[i])));
}

// The pointer leads into rows_, so it holds only until the next fill().
const PlayerInstances::Row* PlayerListDialog::selected() const {
    const int i = list_->indexOfTopLevelItem(list_->currentItem());
    // A row can be current without being selected, hence the last test. It is reached only with an
    // index of at least 0, when currentItem() cannot be null.
    if (i < 0 || size_t(i) >= rows_.size() || !list_->currentItem()->isSelected()) return nullptr;
    return &rows_[size_t(i)];
}

void PlayerListDialog::refreshState() {
    const bool any = selected() != nullptr;
    remove_->setEnabled(any);
    open_->setEnabled(any);
}

void PlayerListDialog::onCommand(int id) {
    DialogPrompt prompt(this);
    switch (id) {
    case kAdd: {
        const std::optional<size_t> row = players_.addPlayer(prompt);
        // Without a returned index the list and its selection stay untouched.
        if (row) fill(row);
        break;
    }
    case kRemove:
        if (const PlayerInstances::Row* r = selected()) {
            // A copy, because the pointer would dangle if rows_ were refilled while a question
            // runs its own event loop.
            const PlayerInstances::Row row = *r;
            if (players_.removePlayer(row, prompt)) fill();
        }
        break;
    case kOpen:
        if (const PlayerInstances::Row* r = selected()) players_.openPlayer(*r);
        break;
    case kHelp:
        if (help_) help_();
        break;
    default:
        break;
    }
}

} // namespace kav
