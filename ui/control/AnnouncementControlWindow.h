#pragma once
// "Announcement Control": the announcement library with its play modes, zones and exact
// times, the times and script of the announcement selected alone, speech, printing the
// scripts and moving announcements in the rotation.
#include "ui/control/ItemListWindow.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;

namespace kav {

class AnnouncementControlWindow final : public ItemListWindow {
    Q_OBJECT
public:
    AnnouncementControlWindow(QWidget* owner, PlayerController& player, ItemIngest& ingest,
                              LibraryWindowHooks hooks = {});

    QListWidget* timesList() const { return times_; }
    QPlainTextEdit* scriptBox() const { return script_; }
    int shownIndex() const { return shownIndex_; }
    void saveShownScript() override;
    // The script print-out of every row, in list order.
    void printScriptsTo(QPrinter& printer);
    std::vector<QString> scriptBlocks() const;

protected:
    void addWindowMenus(QMenu* menu) override;
    bool windowCommand(int id) override;
    LibraryFacts facts() const override;
    void selectionChanged() override;
    void forgetShownRow() override;
    bool keysForControl() const override;
    QWidget* buildBody() override;

private:
    std::string shownRecord() const;
    void addTime();
    void changeTime();
    void removeTimes();
    void zones();
    void playModes();
    void synthesize(bool change);
    void printScripts();

    QListWidget* times_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    QMenu* timesMenu_ = nullptr;
    int shownIndex_ = -1;
    std::string shown_; // the record of shownIndex_
};

} // namespace kav
