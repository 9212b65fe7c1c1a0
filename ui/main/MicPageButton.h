#pragma once
// The push-to-talk "Microphone Page" button: pressed (by the mouse, Enter while it has the
// focus, the Space or numeric-pad 0 key of the window, or a hot key) it starts a page,
// released it ends it. Its text says "Microphone Paging Is On" while a page runs.
#include <QPushButton>

namespace kav {

class MicPageButton final : public QPushButton {
    Q_OBJECT
public:
    explicit MicPageButton(QWidget* parent);

    // Pressed or released from the keyboard or a hot key; nothing when it already is.
    void press();
    void release();
    bool held() const { return held_; }
    // The page runs (`micpageon`): the text and the pressed look.
    void showPaging(bool on);

signals:
    void paged(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool held_ = false;
};

} // namespace kav
