#pragma once
// The "Play Control" dialog (LPlayDlg) over a PlayControl: name, waveform, position bar
// and time, level meter, the seven transport buttons, output device and volume. Keys
// reach the dialog before its controls (Home, End, PgUp, PgDn, Space, F9, F10, Alt+F9,
// Enter, Esc, and Left and Right held to wind). The Record Control dialog builds on it.
#include "create/PlayControl.h"
#include "ui/create/CreateContext.h"
#include "ui/toolkit/DialogBase.h"
#include "ui/toolkit/KeyHook.h"

#include <memory>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace kav {

class LDBDisplay;
class LDBEdit;
class WaveWindow;

class PlayControlDialog : public DialogBase, public KeyHandler, public PlayControlView {
    Q_OBJECT
public:
    PlayControlDialog(QWidget* owner, const CreateContext& context, PreviewItem item,
                      const QString& title = tr("Play Control"));
    ~PlayControlDialog() override;

    // Runs the dialog; 1 closed, 2 previous item, 3 next item.
    int run();

    PlayControl& control() { return *control_; }
    QLineEdit* nameBox() const { return name_; }
    QToolButton* button(int id) const;
    QComboBox* deviceBox() const { return device_; }
    LDBEdit* volumeBox() const { return volume_; }
    QLabel* timeText() const { return time_; }
    QScrollBar* positionBar() const { return bar_; }
    // The name as the box holds it, and whether the user changed it.
    std::string name() const;
    bool nameChanged() const;

    // PlayControlView.
    void showPosition(int64_t ms) override;
    void showLevels(std::span<const int8_t> levels) override;
    void refreshButtons() override;
    void leave(int result) override;

    // KeyHandler.
    bool onKeyDown(uint32_t code) override;
    bool onKeyRepeat(uint32_t code) override;
    bool onKeyUp(uint32_t virtualKey) override;
    void refreshState() override;

protected:
    void onInit() override;
    void onDestroy() override;
    bool onCancel() override;

    // Whether the dialog starts playing when it opens.
    virtual bool playsAtOpen() const { return true; }
    // Before anything plays or winds (the recorder stops there).
    virtual void beforePlay() {}
    // Buttons 114 and 117 and the start button image row, for the record dialog to take.
    virtual void onStartButton();
    virtual void onEndButton();
    bool nameBoxHasFocus() const;

    const CreateContext context_;
    WaveView wave_;
    std::unique_ptr<PlayControl> control_;
    QGridLayout* grid_;        // rows the record dialog adds to
    QHBoxLayout* transport_;   // the button row
    QHBoxLayout* bottom_;      // the closing buttons
    QPushButton* close_;
    QLabel* time_;
    LDBDisplay* meter_;

private:
    QToolButton* transportButton(int id, const QIcon& icon, const QString& tip);

    QLineEdit* name_;
    WaveWindow* waveWindow_;
    QScrollBar* bar_;
    QComboBox* device_;
    LDBEdit* volume_;
    KeyHook keys_;
    std::string openedName_;
    int heldScan_ = 0; // the arrow key winding now: -1, +1 or 0
};

// Previews a library item (its record path) on the player's devices. 1 closed, 2 go to
// the previous item, 3 go to the next one (the caller moves its selection and opens the
// dialog again).
int showPlayControl(QWidget* owner, PlayerController& player, const std::string& record,
                    bool hasPrevious, bool hasNext);
int showPlayControl(QWidget* owner, const CreateContext& context, const std::string& record,
                    bool hasPrevious, bool hasNext);

} // namespace kav
