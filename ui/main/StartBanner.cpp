/*
 * Paints a picture once per banner and shows it in a splash window that a timer closes. The window
 * and its timer live in two file-wide guarded pointers, which tell a repeated call whether a
 * banner still exists.
 */
#include "ui/main/StartBanner.h"

#include "ui/toolkit/PaintedIcons.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

namespace kav {
namespace {

QPixmap bannerPicture() {
    QPixmap picture(420, 180);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(20, 45, 100));
    p.fillRect(picture.rect(), sky);
    icons::program().paint(&p, QRect(28, 50, 80, 80));
    QFont name(QStringLiteral("Sans Serif"));
    name.setStyleHint(QFont::SansSerif);
    name.setPixelSize(34);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(124, 48, 290, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("KAV Ambiora"));
    QFont line = name;
    line.setPixelSize(14);
    line.setBold(false);
    p.setFont(line);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRect(126, 94, 290, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Background music and in-store announcements"));
    // Painting must end before the pixmap is handed out, since the painter still holds it until
    // then.
    p.end();
    return picture;
}

// QPointer turns null when its object is deleted, so the next call after that builds a new banner.
QPointer<QSplashScreen> banner;
QPointer<QTimer> bannerTimer;

} // namespace

void showStartBanner() {
    if (!banner) {
        banner = new QSplashScreen(bannerPicture());
        banner->setAttribute(Qt::WA_DeleteOnClose);
        // As the banner's child the timer is deleted with it, so the two pointers are set and
        // cleared together.
        bannerTimer = new QTimer(banner);
        bannerTimer->setSingleShot(true);
        QObject::connect(bannerTimer, &QTimer::timeout, banner, &QWidget::close);
    }
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (209, 89), which puts
    // the corner at (750, 450).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        banner->move(screen->geometry().center() - banner->rect().center());
    banner->show();
    // Starting a running timer begins its time anew.
    bannerTimer->start(kBannerMs);
}

} // namespace kav
