#pragma once
// Lays the script print-out onto pages: each announcement's block word-wrapped in 12-point
// Arial, a block that would reach the bottom starting a new page (one taller than a page
// runs on over as many pages as it needs).
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace kav {

// Paints `blocks` with `painter` on pages of `page` size (device units, from the painter's
// origin); `newPage` moves the painter on to a fresh page.
void paintScriptPages(const std::vector<QString>& blocks, QPainter& painter, QPaintDevice& device,
                      QSizeF page, const std::function<void()>& newPage);

// The print-out on a printer: the margins (a twentieth of the printable width on the left, a
// thirtieth of the rest on the right, a twentieth of the height at the top, none at the
// bottom), then the pages.
void printScriptPages(const std::vector<QString>& blocks, QPrinter& printer);

} // namespace kav
