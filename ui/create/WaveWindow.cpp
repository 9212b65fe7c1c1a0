/*
 * Paints a waveform one pixel column at a time from a snapshot of the shared WaveView and reports
 * clicks as frames. A timer compares the view's version with the one last painted and asks for a
 * repaint when they differ. Resizing passes the new size on to the view, which supplies the column
 * map and bar heights used in painting.
 */
#include "ui/create/WaveWindow.h"

#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

const QColor kLightGreen(102, 255, 102);
const QColor kDarkGreen(0, 128, 0);
const QColor kLightYellow(255, 255, 189);
const QColor kBrightGreen(0, 255, 0);

} // namespace

WaveWindow::WaveWindow(WaveView& view, QWidget* parent) : QWidget(parent), view_(view) {
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself,
    // including the part beyond the last column.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    // The worker reaches the window only through the view's version, read here.
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (view_.version() != painted_) update();
    });
    poll_.start(40);
}

void WaveWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_.setClientSize(width(), height());
}

void WaveWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

void WaveWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // Column 0 is painted at x = 1, inside the frame. A release on the left frame line gives -1
    // and is raised to column 0.
    const int x = int(event->position().x()) - 1;
    emit clicked(view_.click(std::max(0, x)));
}

void WaveWindow::paintEvent(QPaintEvent*) {
    // The version is taken before the snapshot. If the worker changes the view in between, the
    // recorded version is already old and the next poll repaints; the other way round, that change
    // could be missed.
    painted_ = view_.version();
    const WaveSnapshot s = view_.snapshot();
    QPainter p(this);
    if (!isEnabled() || !s.enabled) {
        p.fillRect(rect(), palette().color(QPalette::Window).darker(110));
        return;
    }
    const QColor face = palette().color(QPalette::Button);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    const int mid = s.height / 2;
    const int columns = std::min(s.map.width, width() - 2);
    for (int x = 0; x < columns; ++x) {
        const WaveColumnLook look = s.look(x);
        const int px = x + 1;
        if (look == WaveColumnLook::marker) {
            p.fillRect(px, 0, 1, height(), kBrightGreen);
            continue;
        }
        QColor back = Qt::black, wave = kLightGreen;
        if (look == WaveColumnLook::span) back = kLightYellow, wave = kDarkGreen;
        if (look == WaveColumnLook::outside) back = face, wave = grey;
        const int v = s.barHalf(x);
        p.fillRect(px, 0, 1, height(), back);
        // The bar reaches v pixels each way from the middle row, so silence still draws one pixel.
        // With mid 48 and v 10 it covers rows 38 to 58.
        p.fillRect(px, mid - v, 1, 2 * v + 1, wave);
    }
    // A one-pixel frame: white at the sides, black at top and bottom.
    p.fillRect(0, 0, 1, height(), Qt::white);
    p.fillRect(width() - 1, 0, 1, height(), Qt::white);
    p.fillRect(1, 0, width() - 2, 1, Qt::black);
    p.fillRect(1, height() - 1, width() - 2, 1, Qt::black);
    // Fills what the columns leave free inside the frame. At width 480 with 400 columns it covers
    // x 401 to 478, next to the right frame line at 479.
    if (columns + 1 < width() - 1) p.fillRect(columns + 1, 1, width() - 2 - columns, height() - 2, face);
}

} // namespace kav
