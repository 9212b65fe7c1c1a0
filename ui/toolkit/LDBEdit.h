#pragma once
// The decibel slider: a knob on a groove with its scale, and at its right end a text box
// with the value ("%ddB", "--dB" for silence). Values outside the range are held at its
// ends. The user moves the knob with the mouse, types a value into the box (the knob
// follows, the box keeps what was typed) or, without a box, uses numeric-pad + and -;
// every such change emits valueChanged. Default range -36 to +12 dB.
#include "core/Db.h"

#include <QWidget>

class QLineEdit;

namespace kav {

class LDBEdit : public QWidget {
    Q_OBJECT
public:
    explicit LDBEdit(QWidget* parent = nullptr, bool withTextBox = true);

    void setRange(Db minimum, Db maximum);
    Db minimum() const { return min_; }
    Db maximum() const { return max_; }
    // Clamps, moves the knob and writes the value into the text box.
    void setValue(Db value);
    Db value() const { return value_; }
    // Null without a box.
    QLineEdit* textBox() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A change by the user.
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect grooveRect() const;
    int knobX(Db value) const;
    QRect knobRect(Db value) const;
    Db valueAt(int x) const;
    // Stores a clamped value and redraws the knob; true when it changed.
    bool store(Db value);
    void typed(const QString& text);

    QLineEdit* text_ = nullptr;
    Db min_ = -36;
    Db max_ = 12;
    Db value_ = 0;
    bool captured_ = false;
};

} // namespace kav
