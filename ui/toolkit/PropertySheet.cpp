/*
 * Passes the sheet's start, OK, Cancel and refresh on to its pages, skipping those whose shown_
 * flag is unset. A tab's index also selects its entry in pages_, so the tabs and that list must
 * stay in the same order.
 */
#include "ui/toolkit/PropertySheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kav {

PropertySheet::PropertySheet(QWidget* owner, const QString& title)
    : DialogBase(owner, title), tabs_(new QTabWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(makeButtons(true));
    connect(tabs_, &QTabWidget::currentChanged, this, &PropertySheet::pageShown);
}

void PropertySheet::addPage(PropertyPage* page, const QString& title) {
    pages_.push_back(page);
    tabs_->addTab(page, title);
}

void PropertySheet::onInit() {
    // Must be set before the call below, which otherwise returns without initialising the front
    // page.
    started_ = true;
    pageShown(tabs_->currentIndex());
}

void PropertySheet::pageShown(int index) {
    if (index < 0 || size_t(index) >= pages_.size()) return;
    PropertyPage* page = pages_[size_t(index)];
    if (!started_ || page->shown_) return;
    page->shown_ = true;
    page->onInit();
    page->refreshState();
}

bool PropertySheet::onOk() {
    // Two full passes: with pages A and B shown, the calls are A.onQuery, B.onQuery, A.onOk,
    // B.onOk.
    for (bool (PropertyPage::*step)() : {&PropertyPage::onQuery, &PropertyPage::onOk}) {
        for (PropertyPage* page : pages_) {
            if (!page->shown_) continue;
            if (!(page->*step)()) {
                tabs_->setCurrentWidget(page);
                return false;
            }
        }
    }
    return true;
}

bool PropertySheet::onCancel() {
    for (PropertyPage* page : pages_) {
        // The first refusal ends the round, so later pages are not asked.
        if (page->shown_ && !page->onCancel()) return false;
    }
    return true;
}

void PropertySheet::refreshState() {
    for (PropertyPage* page : pages_) {
        if (page->shown_) page->refreshState();
    }
}

} // namespace kav
