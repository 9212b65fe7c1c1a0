/*
 * Shows the announcement text over the primary screen and paints it in the configured look.
 * showFlash() copies the text before it shows the window, so every later repaint draws that same
 * text until the next call. The look is not kept: paintEvent() reads it from the settings file
 * each time, so a changed colour or margin appears with the next repaint.
 */
#include "ui/flash/FlashWindow.h"

#include "control/FlashLook.h"
#include "control/FlashScreenText.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace kav {
namespace {

// 0x00BBGGRR.
QColor colourOf(uint32_t bgr) {
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

FlashWindow::FlashWindow(const FlashScreenText& text, std::function<std::string()> settingsFile)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      source_(text), settingsFile_(std::move(settingsFile)) {
    setWindowTitle(QStringLiteral("KAVScreenFlash"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() must cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlashWindow::showFlash() {
    text_ = QString::fromLocal8Bit(source_.text());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->geometry());
    showNormal();
    // A window manager may place the window anew as it appears, so the geometry is set again.
    if (screen) setGeometry(screen->geometry());
    raise();
    activateWindow();
    setFocus();
    update();
    QCursor::setPos(mapToGlobal(QPoint(0, height() - 1)));
}

void FlashWindow::paintEvent(QPaintEvent*) {
    const FlashLook look = readFlashLook(settingsFile_());
    QPainter p(this);
    p.fillRect(rect(), colourOf(look.backColour));
    if (look.backPicture && !look.backPictureFile.empty()) {
        const QImage picture(QString::fromStdString(look.backPictureFile));
        // A picture that cannot be loaded leaves the plain background.
        if (!picture.isNull()) p.drawImage(QPoint(0, 0), picture);
    }
    // With 50 left and right and 20 above and below, 1920x1080 leaves a 1820x1040 box at (50, 20).
    const QRect box = rect().adjusted(look.left, look.top, -look.right, -look.bottom);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // Qt refuses pixel sizes of 0 or less, hence the floor of 1.
    font.setPixelSize(std::max(1, look.textSize));
    p.setFont(font);
    p.setPen(colourOf(look.textColour));
    const Qt::Alignment align = look.align == FlashAlign::right    ? Qt::AlignRight
                                : look.align == FlashAlign::center ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    // No mnemonic processing: an "&" shows as itself.
    p.drawText(box, int(align | Qt::AlignTop | Qt::TextWordWrap), text_);
}

void FlashWindow::keyPressEvent(QKeyEvent*) {
    hide();
}

void FlashWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) hide();
}

} // namespace kav
