/*
 * Places text blocks one below another on pages, with y as the height already used on the current
 * page. paintScriptPages() knows the page only by its size and the newPage callback, so it works
 * on any paint device; printScriptPages() sets the printer's margins and supplies both.
 */
#include "ui/control/ScriptPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <cmath>

namespace kav {

void paintScriptPages(const std::vector<QString>& blocks, QPainter& painter, QPaintDevice& device,
                      QSizeF page, const std::function<void()>& newPage) {
    const QFont font(QStringLiteral("Arial"), 12);
    qreal y = 0;
    for (const QString& text : blocks) {
        QTextDocument block;
        // Laying out for the target device gives the block's height in the same units as page,
        // which the comparisons below need.
        block.documentLayout()->setPaintDevice(&device);
        block.setDefaultFont(font);
        block.setDocumentMargin(0);
        block.setPlainText(text);
        block.setTextWidth(page.width());
        const qreal height = block.size().height();
        // The test for y > 0 keeps a block that is already at the top from leaving an empty page
        // before it.
        if (y > 0 && y + height > page.height()) {
            newPage();
            y = 0;
        }
        // Page-sized slices of the block; most blocks are one slice.
        for (qreal from = 0; from < height; from += page.height()) {
            // With a page height of 1000, a block of 2500 is drawn as slices of 1000, 1000 and
            // 500. y is then 500, so a following block of 600 starts a new page.
            if (from > 0) {
                newPage();
                y = 0;
            }
            const qreal slice = std::min(page.height() - y, height - from);
            painter.save();
            // Shifts the document so that its line at height from lands at y; the rectangle then
            // limits drawing to this slice.
            painter.translate(0, y - from);
            block.drawContents(&painter, QRectF(0, from, page.width(), slice));
            painter.restore();
            y += slice;
        }
    }
}

void printScriptPages(const std::vector<QString>& blocks, QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF area = layout.paintRect(QPageLayout::Point);
    QMarginsF m = layout.margins(QPageLayout::Point);
    // For a printable area of 600 by 800 points this adds 30 on the left, 570 / 30 = 19 on the
    // right and 40 at the top.
    m.setLeft(m.left() + area.width() / 20);
    m.setRight(m.right() + (area.width() - area.width() / 20) / 30);
    m.setTop(m.top() + area.height() / 20);
    m.setBottom(0);
    printer.setFullPage(false);
    printer.setPageMargins(m, QPageLayout::Point);
    QPainter painter(&printer);
    // Read after the margins are set, because this size decides where the text wraps and the pages
    // break.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    paintScriptPages(blocks, painter, printer, page.size(), [&printer] { printer.newPage(); });
}

} // namespace kav
