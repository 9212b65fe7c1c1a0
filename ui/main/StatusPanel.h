#pragma once
// The status display at the top of the playlist pane: what plays now (state icon, title,
// elapsed and remaining time) on black, a line lit as far as it has played, and the level
// meter below. It reads the player's
// status every 100 ms and repaints only when something changed; the audio threads never
// call it.
#include "playback/StatusDisplay.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <span>

namespace kav {

class LDBDisplay;
class PlayerReadout;

class StatusPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;

    StatusPanel(const PlayerReadout& player, QWidget* parent);

    void setLevels(std::span<const int8_t> levels);
    // Reads the status now; true when it changed.
    bool poll();
    const StatusDisplay::Snapshot& shown() const { return shown_; }
    LDBDisplay* meter() const { return meter_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {240, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textHeight() const;

    const PlayerReadout& player_;
    StatusDisplay::Snapshot shown_;
    LDBDisplay* meter_;
    QTimer timer_;
    QFont titleFont_, elapsedFont_, remainingFont_;
};

} // namespace kav
