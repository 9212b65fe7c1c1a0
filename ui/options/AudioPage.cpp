#include "ui/options/AudioPage.h"

#include "ui/options/DaypartDialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

AudioPage::AudioPage(std::string settingsFile)
    : settings_(std::move(settingsFile)),
      dayparts_(new QPushButton(tr("Daypart Volume..."), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dayparts_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(dayparts_, &QPushButton::clicked, this, [this] {
        DaypartDialog dialog(window(), settings_);
        dialog.runModal();
    });
}

} // namespace kav
