#pragma once
// The waveform window (LWaveWindow): paints the columns of a WaveView with the play
// marker and the highlighted span, repaints when the view's version moves, and turns a
// click into the frame of its column.
#include "create/WaveView.h"

#include <QTimer>
#include <QWidget>

namespace kav {

class WaveWindow : public QWidget {
    Q_OBJECT
public:
    WaveWindow(WaveView& view, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {480, 96}; }
    QSize minimumSizeHint() const override { return {160, 48}; }

signals:
    // A left-button release at a column: the frame there.
    void clicked(qint64 frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WaveView& view_;
    QTimer poll_;
    uint64_t painted_ = ~uint64_t(0);
};

} // namespace kav
