/*
 * Keeps one decibel value and shows it as a knob position and, optionally, as text. Mouse, keypad,
 * typing and setValue all end in store(), which clamps and marks the knob's old and new places for
 * repainting; the caller then decides whether to rewrite the box and emit valueChanged. setValue
 * and setRange emit nothing. Painting and hit testing share grooveRect, knobX and knobRect, while
 * valueAt turns a pixel back into a value.
 */
#include "ui/toolkit/LDBEdit.h"

#include "core/Ini.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace kav {
namespace {

constexpr int kKnobWidth = 10;
// Half a knob plus one pixel, so the knob stays inside the widget at both ends of the groove.
constexpr int kMargin = kKnobWidth / 2 + 1;

QString dbText(Db v) {
    return QString::fromStdString(formatIniDb(v));
}

} // namespace

LDBEdit::LDBEdit(QWidget* parent, bool withTextBox) : QWidget(parent) {
    // With a box the keyboard belongs to the box, through the focus proxy below; without one the
    // slider itself must take focus to receive the keypad keys.
    setFocusPolicy(withTextBox ? Qt::NoFocus : Qt::StrongFocus);
    if (withTextBox) {
        text_ = new QLineEdit(this);
        text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text_->setText(dbText(value_));
        // textEdited fires for the user's edits but not for setText, so writing the value during a
        // drag does not come back through typed().
        connect(text_, &QLineEdit::textEdited, this, &LDBEdit::typed);
        setFocusProxy(text_);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LDBEdit::sizeHint() const {
    return {220, minimumSizeHint().height()};
}

QSize LDBEdit::minimumSizeHint() const {
    const int textHeight = text_ ? text_->sizeHint().height() : 0;
    const int textWidth =
        text_ ? text_->fontMetrics().horizontalAdvance(QStringLiteral("-00dB")) + 16 : 0;
    return {120 + textWidth, std::max(textHeight, fontMetrics().height() + 16)};
}

void LDBEdit::resizeEvent(QResizeEvent*) {
    if (!text_) return;
    // Room for "-00dB" in the box's font, with the box's own margins and frame.
    const QMargins m = text_->textMargins();
    const int width = text_->fontMetrics().horizontalAdvance(QStringLiteral("-00dB")) + 2 +
                      m.left() + m.right() + 2 * 2 /* the line edit's inner margin */ +
                      2 * text_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    const int height = text_->sizeHint().height();
    text_->setGeometry(this->width() - width, (this->height() - height) / 2, width, height);
}

QRect LDBEdit::grooveRect() const {
    // The groove ends short of the box, so its width follows the geometry that resizeEvent gives
    // the box.
    const int right = text_ ? text_->geometry().left() - 6 : width();
    return QRect(kMargin, 0, std::max(1, right - 2 * kMargin), height());
}

int LDBEdit::knobX(Db v) const {
    const QRect g = grooveRect();
    const int span = std::max(1, max_ - min_);
    // With the range -36 to 12 and a groove 240 pixels wide, 0 dB lies 36 * 240 / 48 = 180 pixels
    // from the left. The span is at least 1 because both ends of the range may be equal.
    return g.left() + (std::clamp(v, min_, max_) - min_) * g.width() / span;
}

QRect LDBEdit::knobRect(Db v) const {
    const int x = knobX(v);
    const int h = height() - 8;
    return QRect(x - kKnobWidth / 2, 2, kKnobWidth, std::max(6, h / 2 + 4));
}

Db LDBEdit::valueAt(int x) const {
    const QRect g = grooveRect();
    // Dragging beyond the groove holds the value at the nearer end. The division below rounds
    // down: on a 240 pixel groove with a 48 dB range, offsets 180 to 184 all give 0 dB and 185
    // gives +1.
    const int offset = std::clamp(x - g.left(), 0, g.width());
    return Db(min_ + (max_ - min_) * offset / std::max(1, g.width()));
}

void LDBEdit::setRange(Db minimum, Db maximum) {
    // The two ends may come in either order; std::clamp needs min_ not above max_.
    min_ = std::min(minimum, maximum);
    max_ = std::max(minimum, maximum);
    setValue(value_);
    // The scale and the knob's place depend on the range, so everything is redrawn even when the
    // value stayed the same.
    update();
}

bool LDBEdit::store(Db v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return false;
    // knobRect depends on the value, so the old place must be marked before value_ changes and the
    // new one after.
    update(knobRect(value_).adjusted(-2, -2, 2, 2));
    value_ = v;
    update(knobRect(value_).adjusted(-2, -2, 2, 2));
    return true;
}

void LDBEdit::setValue(Db v) {
    store(v);
    if (text_) text_->setText(dbText(value_));
}

// Leaves the box alone, because rewriting it would disturb unfinished input such as "-1" on the
// way to "-12".
void LDBEdit::typed(const QString& text) {
    const Db v = parseIniDb(text.toStdString());
    if (v == value_) return;
    store(v);
    emit valueChanged(value_);
}

void LDBEdit::mousePressEvent(QMouseEvent* event) {
    // A drag begins only on the knob; a press elsewhere on the groove does nothing. captured_ then
    // gates the move and release handlers.
    if (event->button() != Qt::LeftButton || !knobRect(value_).contains(event->pos())) return;
    captured_ = true;
    setCursor(Qt::PointingHandCursor);
    update(knobRect(value_).adjusted(-2, -2, 2, 2));
}

void LDBEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!captured_) return;
    // The knob centres on the pointer, and listeners hear of it only when the pointer reaches
    // another whole decibel.
    if (store(valueAt(event->pos().x()))) {
        if (text_) text_->setText(dbText(value_));
        emit valueChanged(value_);
    }
}

void LDBEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!captured_ || event->button() != Qt::LeftButton) return;
    captured_ = false;
    unsetCursor();
    update();
}

void LDBEdit::keyPressEvent(QKeyEvent* event) {
    if (!text_ && event->modifiers().testFlag(Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        // At an end of the range store() returns false, so the key is consumed without a signal.
        if (store(value_ + (event->key() == Qt::Key_Plus ? 1 : -1))) emit valueChanged(value_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LDBEdit::focusInEvent(QFocusEvent* event) {
    if (text_) text_->selectAll();
    QWidget::focusInEvent(event);
    update();
}

void LDBEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const bool on = isEnabled();
    const QRect g = grooveRect();
    const int grooveY = knobRect(value_).center().y();
    const QColor scale =
        on ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText);

    // The groove.
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(g.left(), grooveY - 1, g.right(), grooveY - 1);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(g.left(), grooveY + 1, g.right(), grooveY + 1);

    // The scale: a tick every 6 dB, a longer one at 0 dB.
    p.setPen(scale);
    const int tickTop = knobRect(value_).bottom() + 2;
    // The remainder of a negative number is negative in C++, so this brings it into 0 to 5. For a
    // minimum of -40 it gives 2, and the first tick falls at -40 + 6 - 2 = -36; ticks thus stay on
    // multiples of 6 and meet 0 dB when it is in range.
    const int offset = ((min_ % 6) + 6) % 6;
    for (Db v = offset == 0 ? min_ : min_ + 6 - offset; v <= max_; v += 6) {
        const int x = knobX(v);
        p.drawLine(x, tickTop, x, tickTop + (v == 0 ? 5 : 3));
    }

    // The knob: raised, sunken while dragged, with a focus mark.
    const QRect k = knobRect(value_);
    QStyleOptionButton knob;
    knob.initFrom(this);
    knob.rect = k;
    // Replaces the state that initFrom filled in, leaving just enabled and raised or sunken for
    // the style to draw.
    knob.state = (on ? QStyle::State_Enabled : QStyle::State_None) |
                 (captured_ ? QStyle::State_Sunken : QStyle::State_Raised);
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &knob, &p, this);
    if (hasFocus() && !text_) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = k.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

} // namespace kav
