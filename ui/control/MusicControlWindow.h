#pragma once
// "Music Control": the music library with each track's Music Log text, and the Music
// Library chooser from it.
#include "ui/control/ItemListWindow.h"

namespace kav {

class MusicControlWindow final : public ItemListWindow {
    Q_OBJECT
public:
    MusicControlWindow(QWidget* owner, PlayerController& player, ItemIngest& ingest,
                       LibraryWindowHooks hooks = {});

protected:
    void addWindowMenus(QMenu* menu) override;
    bool windowCommand(int id) override;

private:
    void logData();
};

} // namespace kav
