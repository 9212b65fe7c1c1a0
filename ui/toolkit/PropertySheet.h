#pragma once
// Options as a sheet of tabbed pages. A page is initialised the first time it is shown,
// and only the pages that were shown are asked on OK (so only they write their settings)
// and on Cancel. OK asks every shown page's onQuery() (its questions) before any page's
// onOk() writes, so a refused question leaves every setting as it was. A page whose
// onQuery() or onOk() fails keeps the sheet open with that page in front.
#include "ui/toolkit/DialogBase.h"

#include <QWidget>

#include <vector>

class QTabWidget;

namespace kav {

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void onInit() {}
    virtual bool onQuery() { return true; }
    virtual bool onOk() { return true; }
    virtual bool onCancel() { return true; }
    virtual void refreshState() {}
    bool wasShown() const { return shown_; }

private:
    friend class PropertySheet;
    bool shown_ = false;
};

class PropertySheet : public DialogBase {
    Q_OBJECT
public:
    PropertySheet(QWidget* owner, const QString& title);
    // The sheet owns the page.
    void addPage(PropertyPage* page, const QString& title);
    QTabWidget* tabs() const { return tabs_; }

protected:
    void onInit() override;
    bool onOk() override;
    bool onCancel() override;
    void refreshState() override;

private:
    void pageShown(int index);

    QTabWidget* tabs_;
    std::vector<PropertyPage*> pages_;
    // Pages count as shown once the sheet has begun (adding the first tab selects it).
    bool started_ = false;
};

} // namespace kav
