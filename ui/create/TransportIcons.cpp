/*
 * Builds the transport pictures from filled triangles and bars, with ellipses and an arc added for
 * the two recording ones. Each public function hands a small drawing lambda to make, which has
 * icons::painted turn it into a QIcon. The shapes share one coordinate space and stay between 0
 * and 15 in both directions, so a new picture should keep to that range to match the rest.
 */
#include "ui/create/TransportIcons.h"

#include "ui/toolkit/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace kav::transport {
namespace {

QIcon make(const std::function<void(QPainter&)>& draw) { return icons::painted(draw); }

const QColor kDark(40, 48, 64);
const QColor kGreen(30, 150, 60);
const QColor kRed(200, 30, 30);

// The four numbers give the bounding box, and `right` picks the side of the tip. For play (4, 2,
// 9, 12) the corners are (4, 2), (13, 8) and (4, 14).
void triangle(QPainter& p, double x, double y, double w, double h, bool right, const QColor& c) {
    QPainterPath path;
    if (right) {
        path.moveTo(x, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x + w, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + w, y + h);
    }
    path.closeSubpath();
    p.fillPath(path, c);
}

void bar(QPainter& p, double x, double y, double w, double h, const QColor& c) {
    p.fillRect(QRectF(x, y, w, h), c);
}

} // namespace

QIcon play() {
    return make([](QPainter& p) { triangle(p, 4, 2, 9, 12, true, kGreen); });
}
QIcon scrub() {
    return make([](QPainter& p) {
        bar(p, 2.5, 3, 2, 10, kDark);
        triangle(p, 6, 3, 8, 10, true, kGreen);
    });
}
QIcon stop() {
    return make([](QPainter& p) { bar(p, 3.5, 3.5, 9, 9, kDark); });
}
QIcon start() {
    return make([](QPainter& p) {
        bar(p, 2.5, 3, 2, 10, kDark);
        triangle(p, 5, 3, 8, 10, false, kDark);
    });
}
QIcon rewind() {
    return make([](QPainter& p) {
        // The boxes span x 1 to 8 and 8 to 15, so the second tip touches the first base without a
        // gap.
        triangle(p, 1, 3.5, 7, 9, false, kDark);
        triangle(p, 8, 3.5, 7, 9, false, kDark);
    });
}
QIcon forward() {
    return make([](QPainter& p) {
        triangle(p, 1, 3.5, 7, 9, true, kDark);
        triangle(p, 8, 3.5, 7, 9, true, kDark);
    });
}
QIcon end() {
    return make([](QPainter& p) {
        triangle(p, 3, 3, 8, 10, true, kDark);
        bar(p, 11.5, 3, 2, 10, kDark);
    });
}
QIcon record() {
    return make([](QPainter& p) {
        p.setPen(QPen(kRed.darker(150), 0.8));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(3, 3, 10, 10));
    });
}
QIcon retake() {
    return make([](QPainter& p) {
        p.setPen(QPen(kRed.darker(150), 0.8));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(6, 6, 8, 8));
        p.setPen(QPen(kDark, 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This arc therefore starts at the top of its circle and runs 200 degrees round the left
        // side; the small triangle below sits on that starting point as the arrowhead.
        p.drawArc(QRectF(1.5, 1.5, 8, 8), 90 * 16, 200 * 16);
        triangle(p, 4.5, 0.2, 3.5, 3.2, true, kDark);
    });
}

} // namespace kav::transport
