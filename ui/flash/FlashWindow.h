#pragma once
// The flash screen: a borderless window over the whole screen showing the announcement
// text (FlashScreenText) in the look of the `screenflash` settings, word-wrapped within
// the margins, over the background colour and, when set, a picture at the top-left at
// its own size. Any key or a left click hides it; the next flash replaces its text.
#include <QWidget>

#include <functional>
#include <string>

namespace kav {

class FlashScreenText;

class FlashWindow final : public QWidget {
    Q_OBJECT
public:
    // `settingsFile` names the settings of the instance running now.
    FlashWindow(const FlashScreenText& text, std::function<std::string()> settingsFile);

    // Shows the window (restored, full screen, in front, repainted) with the text of now,
    // and moves the pointer to its bottom-left corner.
    void showFlash();
    const QString& shownText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const FlashScreenText& source_;
    std::function<std::string()> settingsFile_;
    QString text_;
};

} // namespace kav
