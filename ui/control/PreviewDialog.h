#pragma once
// Preview of one library item on a sound device the user picks, apart from the outputs of
// the zones: Play, Stop, the position, and Previous / Next to go on through the list.
#include "audio/WaveOutPlayer.h"
#include "ui/control/LibraryWindowHooks.h"
#include "ui/toolkit/DialogBase.h"

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace kav {

class PreviewDialog final : public DialogBase, private PlayerEvents {
    Q_OBJECT
public:
    static constexpr int kPlay = 101;
    static constexpr int kStop = 102;
    static constexpr int kPrevious = 103;
    static constexpr int kNext = 104;

    // `device` is the chosen device (index + 1, 0 the default) and keeps the choice.
    PreviewDialog(QWidget* owner, platform::PcmDeviceBackend& backend, Dispatcher& dispatcher,
                  std::string record, int& device);
    ~PreviewDialog() override;

    LibraryWindowHooks::PreviewStep step() const { return step_; }
    QComboBox* devices() const { return devices_; }
    QLabel* position() const { return position_; }
    bool playing() const;
    void runCommand(int id) { command(id); }

protected:
    void onHelp() override;
    void onInit() override;
    void onDestroy() override;
    void onCommand(int id) override;
    void refreshState() override;

private:
    void onPosition(intptr_t user, int64_t ms) override;
    void onStop(intptr_t user) override;
    void play();

    std::string record_;
    int& device_;
    std::unique_ptr<WaveOutPlayer> player_;
    int64_t lengthMs_ = 0;
    LibraryWindowHooks::PreviewStep step_ = LibraryWindowHooks::PreviewStep::close;
    QComboBox* devices_;
    QLabel* position_;
    QPushButton* play_;
    QPushButton* stop_;
};

} // namespace kav
