#pragma once
// The window over one library folder that the Announcement Control and Music Control windows
// are made of: the list of its records (several rows selectable, sorted by a click on a
// column header), the status bar "%d items, %d selected", the menu with the shared
// commands and the keys. Every command goes to control/ (ItemList, LibraryOperations,
// ItemEdits); the window only asks the dialogs and shows the rows again.
#include "control/IngestJobQueue.h"
#include "control/ItemList.h"
#include "control/LibraryEnables.h"
#include "control/LibraryOperations.h"
#include "control/WindowPlacement.h"
#include "ui/control/LibraryWindowHooks.h"
#include "ui/toolkit/ModelessDialog.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTreeView;
class QVBoxLayout;

namespace kav {

class ItemListModel;
class PlayerController;

class ItemListWindow : public ModelessDialog {
    Q_OBJECT
public:
    enum class Mode { normal, addFiles, cd };

    ItemListWindow(QWidget* owner, PlayerController& player, ItemIngest& ingest, LibraryKind kind,
                   std::string folder, const QString& title, std::string placementSection,
                   LibraryWindowHooks hooks);
    ~ItemListWindow() override;

    // Opens the window and runs its own loop until it closes; the owner takes no input
    // meanwhile.
    void runModelessModal();
    void setMode(Mode mode) { mode_ = mode; }
    // Files added as soon as the window is open (the main window's Load items).
    void setSources(std::vector<std::string> sources) { sources_ = std::move(sources); }

    // Runs command `id` of the menu, a key or the context menu.
    void runCommand(int id);
    // The library changed on disk: the rows are read again, the selection kept.
    void libraryChanged();

    QTreeView* listView() const { return view_; }
    ItemListModel& model() const { return *model_; }
    QStatusBar* statusBar() const { return status_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* itemMenu() const { return menu_; }
    QAction* action(int id) const;
    ItemList& list() { return list_; }
    const ItemList& list() const { return list_; }
    LibraryOperations& operations() { return ops_; }
    std::vector<int> selectedRows() const;
    std::vector<std::string> selectedRecords() const;
    void selectRecords(const std::vector<std::string>& records);
    void refreshState() override;
    // Adds the files as New Audio File does after its dialog (the main window's Load items).
    void addSources(const std::vector<std::string>& sources);

signals:
    // The window has ended (placement and orders saved).
    void closed();

protected:
    // What a window adds.
    virtual void addWindowMenus(QMenu* menu) = 0;
    virtual bool windowCommand(int id) = 0;
    virtual LibraryFacts facts() const;
    virtual void selectionChanged() {}
    // Announcements: save the shown script and forget the shown row.
    virtual void saveShownScript() {}
    virtual void forgetShownRow() {}
    // Whether a key should go to the focused control instead (the script box).
    virtual bool keysForControl() const { return false; }
    // The body below the list (the announcements' times and script); null for none.
    virtual QWidget* buildBody() { return nullptr; }

    void onInit() override;
    void onDestroy() override;
    bool onKeyDown(uint32_t code) override;

    // A menu item with its key (0: none); the key text is shown after a tab.
    QAction* addItem(QMenu* menu, int id, const QString& text, uint32_t key = 0);
    // Shows the list's rows again, keeping `select` selected (and scrolled to).
    void showRows(const std::vector<std::string>& select);
    void refreshSelectedRows();
    // An edit dialog made from the first selected record; on OK `apply` writes it to every
    // selected record and their rows are shown again.
    template <class Make, class Apply>
    void editSelected(Make make, Apply apply) {
        const std::vector<std::string> records = selectedRecords();
        if (records.empty()) return;
        auto dialog = make(records.front());
        if (!dialog->runModal()) return;
        apply(records, *dialog);
        refreshSelectedRows();
    }
    // Move up / down: the selected rows one place, their orders swapped with the neighbours.
    void moveRows(bool up);
    PlayerController& player() { return player_; }
    const LibraryWindowHooks& hooks() const { return hooks_; }

private:
    void addSharedItems(QMenu* menu);
    void addFiles();
    void addFolder();
    void renameRow();
    void duplicateRows();
    void deleteRows();
    void preview();
    void rotationRate();
    void cueTimes();
    void validity();
    void newRecording();
    void cdTracks();
    void soundEditor();
    void statusText();
    void restorePlacement();
    void savePlacement();
    // Runs a job on the list under a progress window, then any notice that came meanwhile.
    bool runListJob(const QString& title, const std::function<bool(JobProgress&)>& job);

    PlayerController& player_;
    ItemList list_;
    LibraryOperations ops_;
    std::string placementSection_;
    LibraryWindowHooks hooks_;
    Mode mode_ = Mode::normal;
    std::vector<std::string> sources_;
    ItemListModel* model_;
    QMenuBar* menuBar_;
    QMenu* menu_;
    QTreeView* view_;
    QStatusBar* status_;
    std::multimap<int, QAction*> actions_;
    std::map<uint32_t, int> keys_;
    // A job's thread works on the list: a notice waits for its end.
    bool busy_ = false;
    bool changedMeanwhile_ = false;
};

} // namespace kav
