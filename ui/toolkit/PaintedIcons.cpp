/*
 * Builds icons by running a drawing function once per pixmap size, with the painter scaled so that
 * the function works in the same 16 unit grid each time. Small helpers draw the shared shapes at a
 * given place and colour, and the icon functions combine them. Pen and brush stay set on the
 * painter from one call to the next, and later shapes cover earlier ones, so the order of calls
 * within a drawing matters. Nothing is cached: each call of an icon function paints its pixmaps
 * again.
 */
#include "ui/toolkit/PaintedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace kav::icons {

QIcon painted(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it must be cleared before drawing; transparent
        // lets the background show around the shapes.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Dividing by 16.0 keeps the fraction: size 24 scales by 1.5, where integer division would
        // give 1.
        p.scale(size / 16.0, size / 16.0);
        draw(p);
        // The painter has to release the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

using Drawing = std::function<void(QPainter&)>;

QIcon make(const Drawing& draw) { return painted(draw); }

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, fill);
    // The pen width is in grid units too, so this outline is 0.6 pixels wide at size 16 and 2.4 at
    // size 64.
    p.setPen(QPen(fill.darker(160), 0.6));
    p.drawPath(path);
}

// The outline is 6 * s wide and 10 * s high with its top left corner at (x, y). With y = 3 and s =
// 1 it runs from 3 to 13, centred on the grid's middle line at 8.
void speaker(QPainter& p, double x, double y, double s, const QColor& colour) {
    QPainterPath path;
    path.moveTo(x, y + 3 * s);
    path.lineTo(x + 2.5 * s, y + 3 * s);
    path.lineTo(x + 6 * s, y);
    path.lineTo(x + 6 * s, y + 10 * s);
    path.lineTo(x + 2.5 * s, y + 7 * s);
    path.lineTo(x, y + 7 * s);
    path.closeSubpath();
    p.fillPath(path, colour);
    p.setPen(QPen(colour.darker(170), 0.6));
    p.drawPath(path);
}

// Draws stem, flag and head. It leaves the painter with no pen and a filled brush, so a caller
// that draws lines afterwards must set its own pen, as addMusic and listLines do.
void note(QPainter& p, double x, double y, const QColor& colour) {
    p.setPen(QPen(colour, 1.4));
    p.drawLine(QPointF(x + 4, y + 11), QPointF(x + 4, y + 1));
    p.drawLine(QPointF(x + 4, y + 1), QPointF(x + 9, y + 3));
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x + 2.2, y + 11.5), 2.4, 1.8);
}

// x is the axis and y the top of a shaft 5 units long; the tip reaches 1.5 units past the shaft.
// At y = 4 pointing up, the arrow covers 2.5 to 9; at y = 5 pointing down, 5 to 11.5.
void arrow(QPainter& p, double x, double y, bool up, const QColor& colour) {
    p.setPen(QPen(colour, 1.6));
    p.drawLine(QPointF(x, y + (up ? 5 : 0)), QPointF(x, y + (up ? 0 : 5)));
    triangle(p, QPointF(x - 2.5, y + (up ? 2 : 3)), QPointF(x + 2.5, y + (up ? 2 : 3)),
             QPointF(x, y + (up ? -1.5 : 6.5)), colour);
}

void listLines(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.2));
    // Starts right of the middle, leaving the left half free for a speaker or note.
    for (double y : {3.0, 6.5, 10.0, 13.5}) p.drawLine(QPointF(8.5, y), QPointF(15, y));
}

} // namespace

QIcon program() {
    return make([](QPainter& p) {
        p.setBrush(QColor(40, 90, 170));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        speaker(p, 2, 3, 1.0, Qt::white);
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // From -60 over 120 degrees gives a curve opening evenly around the right-hand side; both
        // arcs are centred at height 8, level with the speaker.
        p.drawArc(QRectF(6, 4.5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2.5, 8, 11), -60 * 16, 120 * 16);
    });
}

QIcon play() {
    return make([](QPainter& p) {
        triangle(p, {3.5, 2}, {3.5, 14}, {13.5, 8}, QColor(20, 170, 40));
    });
}

QIcon pause() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(20, 40, 120), 0.6));
        p.setBrush(QColor(50, 90, 220));
        // Two bars 3.5 wide with a gap of 2, from 3.5 to 12.5, so the pair is centred on 8.
        p.drawRect(QRectF(3.5, 2.5, 3.5, 11));
        p.drawRect(QRectF(9, 2.5, 3.5, 11));
    });
}

QIcon stop() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(120, 10, 10), 0.6));
        p.setBrush(QColor(210, 30, 30));
        p.drawRect(QRectF(3, 3, 10, 10));
    });
}

QIcon skip() {
    return make([](QPainter& p) {
        triangle(p, {2.5, 2.5}, {2.5, 13.5}, {10, 8}, QColor(30, 110, 200));
        p.setPen(QPen(QColor(20, 60, 130), 0.6));
        p.setBrush(QColor(30, 110, 200));
        // Starts half a unit beyond the triangle's tip at 10, so the two shapes stay apart.
        p.drawRect(QRectF(10.5, 2.5, 2.5, 11));
    });
}

QIcon addMusic() {
    return make([](QPainter& p) {
        note(p, 1, 2, QColor(60, 60, 60));
        p.setPen(QPen(QColor(20, 150, 40), 2));
        p.drawLine(QPointF(12, 7), QPointF(12, 15));
        p.drawLine(QPointF(8, 11), QPointF(16, 11));
    });
}

QIcon loop() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(30, 110, 200), 1.8));
        p.setBrush(Qt::NoBrush);
        // Runs 300 degrees counterclockwise from 30, which leaves a 60 degree gap on the right.
        // The triangle below sits over the arc's starting end, near (12.8, 5.3).
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 300 * 16);
        triangle(p, {10.5, 1.5}, {15, 5}, {10, 7}, QColor(30, 110, 200));
    });
}

QIcon playNow() {
    return make([](QPainter& p) {
        speaker(p, 0.5, 3, 1.0, QColor(70, 70, 70));
        p.setBrush(QColor(220, 30, 30));
        p.setPen(Qt::NoPen);
        // The dot's left edge is at 8.8, clear of the speaker, which ends at 6.5.
        p.drawEllipse(QPointF(12, 8), 3.2, 3.2);
    });
}

QIcon playNext() {
    return make([](QPainter& p) {
        speaker(p, 0.5, 3, 1.0, QColor(70, 70, 70));
        arrow(p, 12, 4, true, QColor(20, 150, 40));
    });
}

QIcon playAtEnd() {
    return make([](QPainter& p) {
        speaker(p, 0.5, 3, 1.0, QColor(70, 70, 70));
        arrow(p, 12, 5, false, QColor(200, 110, 20));
    });
}

QIcon music() {
    return make([](QPainter& p) { note(p, 3, 1.5, QColor(40, 90, 170)); });
}

QIcon announcement() {
    return make([](QPainter& p) {
        speaker(p, 1.5, 3, 1.0, QColor(200, 110, 20));
        p.setPen(QPen(QColor(200, 110, 20), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 4.5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2.5, 8, 11), -60 * 16, 120 * 16);
    });
}

QIcon command() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 90), 0.8));
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        p.setPen(QPen(QColor(60, 60, 60), 1.4));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
    });
}

QIcon load() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(150, 110, 20), 0.8));
        p.setBrush(QColor(240, 200, 80));
        QPainterPath path;
        path.moveTo(1, 4);
        path.lineTo(6, 4);
        // The slope down from the tab to the folder's lower top edge.
        path.lineTo(7.5, 5.5);
        path.lineTo(15, 5.5);
        path.lineTo(15, 14);
        path.lineTo(1, 14);
        path.closeSubpath();
        p.drawPath(path);
    });
}

QIcon annControl() {
    return make([](QPainter& p) {
        // At scale 0.9 the speaker ends at 5.4, well before the lines that start at 8.5.
        speaker(p, 0, 3, 0.9, QColor(200, 110, 20));
        listLines(p, QColor(60, 60, 60));
    });
}

QIcon musicControl() {
    return make([](QPainter& p) {
        note(p, -0.5, 1.5, QColor(40, 90, 170));
        listLines(p, QColor(60, 60, 60));
    });
}

QIcon options() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        for (double x : {4.0, 8.0, 12.0}) p.drawLine(QPointF(x, 2), QPointF(x, 14));
        p.setBrush(QColor(30, 110, 200));
        p.setPen(QPen(QColor(20, 60, 130), 0.6));
        // Each handle is 3 wide and centred on its rail, here 2.5 to 5.5 around 4, and is drawn
        // after the rails to cover them.
        p.drawRect(QRectF(2.5, 9, 3, 2.5));
        p.drawRect(QRectF(6.5, 4, 3, 2.5));
        p.drawRect(QRectF(10.5, 7, 3, 2.5));
    });
}

QIcon closeWindow() {
    return make([](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 9));
        p.fillRect(QRectF(1.5, 1.5, 13, 2.5), QColor(40, 90, 170));
        arrow(p, 8, 9, false, QColor(20, 150, 40));
    });
}

QIcon help() {
    return make([](QPainter& p) {
        p.setBrush(QColor(40, 90, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont f("Sans");
        f.setBold(true);
        // A pixel size is scaled by the painter like any other length, so the mark keeps its
        // proportion to the disc: 11 pixels at size 16 and 44 at size 64.
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    });
}

} // namespace kav::icons
