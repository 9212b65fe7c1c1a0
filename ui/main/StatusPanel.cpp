/*
 * A timer calls poll(), which compares the player's status with shown_, stores the new one and
 * marks the areas to repaint; paintEvent() draws from shown_ alone. The level meter is a child
 * widget with its own path through setLevels(). poll() and paintEvent() both place things by
 * textHeight(), so their areas must change together.
 */
#include "ui/main/StatusPanel.h"

#include "control/PlayerReadout.h"
#include "control/StatusTexts.h"
#include "ui/toolkit/LDBDisplay.h"
#include "ui/toolkit/PaintedIcons.h"

#include <QPainter>

#include <algorithm>

namespace kav {
namespace {

constexpr int kMeterHeight = 10;
constexpr int kPad = 6;

QFont pixelFont(int pixels, bool bold) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// remainingMs is left out on purpose of the comparison: it may differ at every poll, while the
// whole seconds limit time repaints to changes one can read.
bool same(const StatusDisplay::Snapshot& a, const StatusDisplay::Snapshot& b) {
    return a.state == b.state && a.title == b.title && a.lengthMs == b.lengthMs &&
           a.elapsedSeconds == b.elapsedSeconds && a.remainingSeconds == b.remainingSeconds;
}

} // namespace

StatusPanel::StatusPanel(const PlayerReadout& player, QWidget* parent)
    : QWidget(parent), player_(player), meter_(new LDBDisplay(this)),
      titleFont_(pixelFont(16, true)), elapsedFont_(pixelFont(16, false)),
      remainingFont_(pixelFont(12, false)) {
    // Qt no longer clears the background, so paintEvent() must fill the whole panel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int8_t silent[1] = {int8_t(-127)};
    meter_->setLevels(silent);
    // Read before the timer starts, so the first paint already has a status and the first poll
    // something to compare with. The player is held by reference and must outlive the panel.
    shown_ = player_.statusSnapshot();
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &StatusPanel::poll);
    timer_.start(kPollMs);
}

int StatusPanel::textHeight() const {
    return QFontMetrics(elapsedFont_).height() + QFontMetrics(remainingFont_).height() + kPad;
}

QSize StatusPanel::sizeHint() const {
    // With font heights of 19 and 14, textHeight() is 39 and the panel 61 high. The separating
    // line then lies at 45 and the meter starts at 48.
    return {320, textHeight() + kMeterHeight + 2 * kPad};
}

void StatusPanel::resizeEvent(QResizeEvent*) {
    meter_->setGeometry(kPad, height() - kMeterHeight - kPad / 2, width() - 2 * kPad, kMeterHeight);
}

void StatusPanel::setLevels(std::span<const int8_t> levels) {
    meter_->setLevels(levels);
}

bool StatusPanel::poll() {
    StatusDisplay::Snapshot now = player_.statusSnapshot();
    if (same(now, shown_)) return false;
    // Worked out before shown_ is overwritten below. A new state or title can move the icon and
    // the text, so it repaints everything.
    const bool textChanged = now.state != shown_.state || now.title != shown_.title;
    shown_ = std::move(now);
    if (textChanged) {
        update();
    } else {
        // The times and the progress line under them.
        update(QRect(width() / 2, 0, width() - width() / 2, textHeight() + kPad));
        // Two pixels either side of the separating line, enough for the thicker lit pen.
        update(QRect(0, textHeight() + kPad - 2, width(), 5));
    }
    return true;
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int textBottom = textHeight() + kPad;
    int left = kPad;
    // In other states there is no icon, and the title starts at the left edge.
    if (shown_.state == StatusDisplay::kAnnouncement || shown_.state == StatusDisplay::kMusic) {
        const QIcon icon =
            shown_.state == StatusDisplay::kMusic ? icons::music() : icons::announcement();
        // On a light tile: the icons' colours are made for light backgrounds.
        const QRect tile(left, (textBottom - 16) / 2, 16, 16);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(225, 226, 235));
        p.drawRoundedRect(tile.adjusted(-3, -3, 3, 3), 4, 4);
        icon.paint(&p, tile);
        left += 16 + kPad + 3;
    }
    const QString elapsed = QString::fromStdString(elapsedText(shown_.elapsedSeconds));
    const QString remaining = QString::fromStdString(remainingText(shown_.remainingSeconds));
    const QFontMetrics em(elapsedFont_);
    const QFontMetrics rm(remainingFont_);
    // The sample text keeps the column from changing width with the digits. The title ends where
    // this column begins, so a steady width keeps its shortened text the same when only the times
    // are repainted.
    const int timesWidth =
        std::max(em.horizontalAdvance(QStringLiteral("-000:00")), rm.horizontalAdvance(remaining));
    const QRect times(width() - kPad - timesWidth, kPad / 2, timesWidth, textBottom - kPad);

    p.setPen(Qt::white);
    p.setFont(titleFont_);
    const QRect title(left, 0, times.left() - kPad - left, textBottom);
    const QString text =
        QFontMetrics(titleFont_)
            .elidedText(QString::fromStdString(shown_.title), Qt::ElideRight, title.width());
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);

    p.setFont(elapsedFont_);
    p.drawText(times, Qt::AlignTop | Qt::AlignRight, elapsed);
    p.setFont(remainingFont_);
    p.setPen(QColor(190, 190, 190));
    p.drawText(times, Qt::AlignBottom | Qt::AlignRight, remaining);

    // The separating line, lit as far as the item has played.
    p.setPen(QColor(90, 90, 90));
    p.drawLine(kPad, textBottom, width() - kPad, textBottom);
    // Without a length there is nothing to divide by, and the line stays unlit.
    if (shown_.lengthMs > 0) {
        const double played =
            std::clamp(1.0 - double(std::max(shown_.remainingMs, 0)) / shown_.lengthMs, 0.0, 1.0);
        const int end = kPad + int(played * (width() - 2 * kPad));
        p.setPen(QPen(QColor(70, 150, 240), 2));
        if (end > kPad) p.drawLine(kPad, textBottom, end, textBottom);
    }
}

} // namespace kav
