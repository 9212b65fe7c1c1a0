/*
 * Edits the volume plan directly in the settings, one row at a time. shownRow_ names the row whose
 * values the fields hold, and save writes the fields back to that row, so it must be right
 * whenever the rows move. A move of the selection runs save for the old row and then show for the
 * new one. Adding and deleting change the plan and rebuild the list through fill, which holds
 * filling_ set to keep the list's own signals out.
 */
#include "ui/options/DaypartDialog.h"

#include "control/DaypartEditor.h"
#include "schedule/Dayparts.h"
#include "ui/toolkit/LDBEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

DaypartDialog::DaypartDialog(QWidget* owner, std::string settingsFile)
    : DialogBase(owner, tr("Daypart Volume Control")), settings_(std::move(settingsFile)),
      list_(new QListWidget(this)), add_(new QPushButton(tr("&Add New Volume Setting"), this)),
      delete_(new QPushButton(tr("&Delete Selected Volume Setting"), this)),
      mute_(new QCheckBox(tr("&Mute Volume"), this)), from_(new QLineEdit(this)),
      to_(new QLineEdit(this)), fromLabel_(new QLabel(tr("From"), this)),
      toLabel_(new QLabel(tr("to"), this)), slider_(new LDBEdit(this)) {
    list_->setMinimumSize(380, 150);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QLineEdit* time : {from_, to_}) {
        time->setMaximumWidth(90);
        time->setPlaceholderText(QStringLiteral("hh:mm:ss"));
    }
    fromLabel_->setBuddy(from_);
    toLabel_->setBuddy(to_);

    auto* listButtons = new QHBoxLayout();
    listButtons->addWidget(add_);
    listButtons->addWidget(delete_);
    listButtons->addStretch(1);

    auto* times = new QHBoxLayout();
    times->addWidget(fromLabel_);
    times->addWidget(from_);
    times->addWidget(toLabel_);
    times->addWidget(to_);
    times->addStretch(1);

    auto* volume = new QHBoxLayout();
    volume->addWidget(slider_, 1);
    volume->addWidget(mute_);

    auto* dayRow = new QHBoxLayout();
    const char* names[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The index of a box is also its index in DaypartFields::days, so the order of the names must
    // match the stored order.
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i] = new QCheckBox(tr(names[i]), this);
        dayRow->addWidget(days_[i]);
    }
    dayRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(listButtons);
    layout->addLayout(times);
    layout->addLayout(volume);
    layout->addLayout(dayRow);
    layout->addWidget(makeButtons(true));

    bindCommand(add_, kAdd);
    bindCommand(delete_, kDelete);
    bindCommand(mute_, kMute);
    connect(list_, &QListWidget::currentRowChanged, this, &DaypartDialog::selectionMoved);
}

void DaypartDialog::onInit() {
    // The range has to be in place before fill puts the first volume into the slider.
    slider_->setRange(kDaypartSliderMin, kDaypartSliderMax);
    fill(0);
}

void DaypartDialog::fill(int select) {
    // Clearing and refilling the list emits currentRowChanged. Without the flag selectionMoved
    // would save the old fields into whatever row now has that number.
    filling_ = true;
    list_->clear();
    const int count = daypartCount(settings_);
    for (int i = 0; i < count; ++i)
        list_->addItem(QString::fromStdString(daypartRowText(settings_, i)));
    // With 3 rows a request for row 3 selects row 2. With no rows, 0 becomes -1, which selects
    // nothing and makes show empty the fields.
    if (select >= count) select = count - 1;
    list_->setCurrentRow(select);
    filling_ = false;
    // The signal was ignored during the refill, so the fields are loaded here.
    show(list_->currentRow());
}

// Records the row first, then loads its fields; -1 means no row, and save then writes nothing.
void DaypartDialog::show(int row) {
    shownRow_ = row;
    if (row < 0) {
        from_->clear();
        to_->clear();
        mute_->setChecked(false);
        slider_->setValue(0);
        for (QCheckBox* d : days_) d->setChecked(false);
        return;
    }
    const DaypartFields f = daypartFields(settings_, row);
    from_->setText(QString::fromStdString(f.from));
    to_->setText(QString::fromStdString(f.to));
    slider_->setValue(f.volume);
    mute_->setChecked(f.mute);
    for (size_t i = 0; i < days_.size(); ++i) days_[i]->setChecked(f.days[i]);
}

void DaypartDialog::save(int row) {
    if (row < 0 || row >= daypartCount(settings_)) return;
    DaypartFields f;
    f.from = from_->text().toStdString();
    f.to = to_->text().toStdString();
    f.volume = slider_->value();
    f.mute = mute_->isChecked();
    for (size_t i = 0; i < days_.size(); ++i) f.days[i] = days_[i]->isChecked();
    saveDaypartFields(settings_, row, f);
    // The row text is read back from the settings, so the list shows what was stored and not what
    // was typed.
    if (QListWidgetItem* item = list_->item(row))
        item->setText(QString::fromStdString(daypartRowText(settings_, row)));
}

void DaypartDialog::selectionMoved(int current) {
    if (filling_) return;
    // The list has already moved on, so the old row is known only from shownRow_. Saving must come
    // before show, which overwrites the fields.
    save(shownRow_);
    show(current);
    refreshState();
}

void DaypartDialog::onCommand(int id) {
    if (id == kAdd) {
        // Keeps pending edits of the shown row before the list is rebuilt; addDaypart's result is
        // the row to select.
        save(shownRow_);
        shownRow_ = -1;
        fill(addDaypart(settings_));
    } else if (id == kDelete) {
        const int row = list_->currentRow();
        if (row < 0) return;
        // The fields belong to the row being deleted. Dropping the row number first keeps them
        // from being saved into the entry that takes its place: after row 1 goes, the former row 2
        // is row 1.
        shownRow_ = -1;
        deleteDaypart(settings_, row);
        fill(0);
    }
}

void DaypartDialog::onDestroy() {
    save(shownRow_);
}

void DaypartDialog::refreshState() {
    const bool selected = list_->currentRow() >= 0;
    delete_->setEnabled(selected);
    for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, fromLabel_, toLabel_})
        w->setEnabled(selected);
    for (QCheckBox* d : days_) d->setEnabled(selected);
    // A muted entry keeps its slider value, but the slider cannot be moved until mute is cleared.
    slider_->setEnabled(selected && !mute_->isChecked());
}

} // namespace kav
