#pragma once
// View or Print Logs: the log files of the instance, sorted, with View (the user's text
// viewer), Print (a print dialog; printing to a PDF file works as to any printer), Delete
// (without asking) and Close.
#include "ui/toolkit/DialogBase.h"

#include <string>
#include <vector>

class QListWidget;
class QPrinter;
class QPushButton;

namespace kav {

class LogsDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kView = 102;
    static constexpr int kPrint = 103;
    static constexpr int kDelete = 104;

    LogsDialog(QWidget* owner, std::string logsFolder);

    QListWidget* list() const { return list_; }
    QPushButton* button(int id) const;
    std::vector<std::string> selectedNames() const;
    // Prints the one selected log on `printer`; false when it cannot be read.
    bool printSelected(QPrinter& printer) const;

protected:
    void onInit() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    void fill();
    void view();
    void print();

    std::string folder_;
    QListWidget* list_;
    QPushButton* view_;
    QPushButton* print_;
    QPushButton* delete_;
};

} // namespace kav
