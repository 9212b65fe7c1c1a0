/*
 * Holds one clamped level per channel and paints each as a lamp-like bar. setLevels compares new
 * values with the stored ones and marks the strips that moved; paintEvent later rebuilds those
 * areas from levels_. Both take their geometry from fillWidth and barRect, so the marked strip and
 * the painted fill agree.
 */
#include "ui/toolkit/LDBDisplay.h"

#include "core/Db.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

constexpr int kLow = -36;
constexpr int kHigh = 12;

int clampLevel(int v) {
    return v <= kDbSilence ? kDbSilence : std::clamp(v, kLow, kHigh);
}

} // namespace

LDBDisplay::LDBDisplay(QWidget* parent) : QWidget(parent) {
    // paintEvent blackens its whole area first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int LDBDisplay::fillWidth(int level) const {
    if (level <= kDbSilence) return 0;
    // Multiplies before dividing to keep precision: at width 200, 0 dB gives 36 * 200 / 48 = 150.
    return (clampLevel(level) - kLow) * width() / (kHigh - kLow);
}

QRect LDBDisplay::barRect(size_t index) const {
    const int n = std::max<int>(1, int(levels_.size()));
    // Neighbouring bars share an edge, so rounding leaves no gap: height 13 with two channels
    // gives rows 0 to 5 and 6 to 12.
    const int top = int(index) * height() / n;
    const int bottom = (int(index) + 1) * height() / n;
    return QRect(0, top, width(), bottom - top);
}

void LDBDisplay::setLevels(std::span<const int8_t> levels) {
    std::vector<int> next(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) next[i] = clampLevel(levels[i]);
    // Another channel count moves the bars themselves, so strips are not enough.
    if (next.size() != levels_.size()) {
        levels_ = std::move(next);
        update();
        return;
    }
    for (size_t i = 0; i < next.size(); ++i) {
        if (next[i] == levels_[i]) continue;
        const int a = fillWidth(levels_[i]);
        const int b = fillWidth(next[i]);
        const QRect bar = barRect(i);
        // One spare pixel on each side of the changed stretch.
        update(QRect(std::min(a, b) - 1, bar.top(), std::abs(a - b) + 2, bar.height()));
        levels_[i] = next[i];
    }
}

void LDBDisplay::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    const int zero = fillWidth(0);
    // Segments of 3 pixels with a dark gap, like a row of lamps.
    auto segments = [&p](const QRect& r, const QColor& lit) {
        for (int x = r.left(); x <= r.right(); x += 3)
            p.fillRect(QRect(x, r.top(), std::min(2, r.right() - x + 1), r.height()), lit);
    };
    for (size_t i = 0; i < levels_.size(); ++i) {
        const QRect bar = barRect(i).adjusted(0, 1, 0, -1);
        const int fill = fillWidth(levels_[i]);
        if (fill <= 0) continue;
        segments(QRect(0, bar.top(), std::min(fill, zero), bar.height()), QColor(0, 200, 0));
        if (fill > zero)
            segments(QRect(zero, bar.top(), fill - zero, bar.height()), QColor(230, 0, 0));
    }
}

} // namespace kav
