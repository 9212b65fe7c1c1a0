#pragma once
// The "Record Control" dialog (LRecordDlg): a Play Control over the new item with the
// recorder's input device, input line and level, the Record button and the advanced
// options. Record (F8), Restart (F6), Re-Take (F7) and Record Next (F5).
#include "create/RecordControl.h"
#include "create/RecordNewItem.h"
#include "ui/create/PlayControlDialog.h"

class QPushButton;

namespace kav {

class RecordDialog : public PlayControlDialog, public RecordControlView {
    Q_OBJECT
public:
    RecordDialog(QWidget* owner, const CreateContext& context, RecordItem& item);
    ~RecordDialog() override;

    // 0 cancelled, 1 done, 2 record next.
    int run();

    RecordControl& record() { return *record_; }
    QComboBox* inputBox() const { return input_; }
    QComboBox* lineBox() const { return line_; }
    LDBEdit* levelBox() const { return level_; }
    QPushButton* mixerButton() const { return mixer_; }
    QPushButton* advancedButton() const { return advanced_; }

    // RecordControlView (the play view's calls go to the Play Control dialog).
    void showPosition(int64_t ms) override { PlayControlDialog::showPosition(ms); }
    void showLevels(std::span<const int8_t> l) override { PlayControlDialog::showLevels(l); }
    void refreshButtons() override { PlayControlDialog::refreshButtons(); }
    void leave(int result) override { end(result); }
    void recorderChanged() override;

    bool onKeyDown(uint32_t code) override;
    void refreshState() override;

protected:
    void onInit() override;
    void onDestroy() override;
    bool onCancel() override;
    bool playsAtOpen() const override { return false; }
    void beforePlay() override;
    void onStartButton() override;
    void onEndButton() override;

private:
    void fillLines();
    void showLevelOrMixer();

    RecordItem& item_;
    Recorder recorder_;
    std::unique_ptr<RecordControl> record_;
    QComboBox* input_;
    QComboBox* line_;
    LDBEdit* level_;
    QPushButton* mixer_;
    QPushButton* advanced_;
    QToolButton* recordButton_;
};

// "Recording...": records new items into the library folder, one after the other while the
// user chooses Record Next; `added` is told of each item kept. The records kept.
std::vector<std::string> recordNewItem(QWidget* owner, PlayerController& player,
                                       const std::string& folder,
                                       const std::function<void(const std::string&)>& added);
std::vector<std::string> recordNewItem(QWidget* owner, const CreateContext& context,
                                       const std::string& folder,
                                       const std::function<void(const std::string&)>& added);

} // namespace kav
