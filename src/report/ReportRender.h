#pragma once
// Drawing laid-out report pages on any paint device (screen images, the
// printer, PDF): one routine, so that the preview, the print-out and the
// exported files show the same page.

#include "report/ReportLayout.h"

#include <QFont>

class QPainter;
class QPaintDevice;

namespace ReportRender {

// The face for Latin letters and digits (empty when none is installed).
QString LatinFace();
// The Qt font of a report font, the size in points times zoom.
QFont Font(const TReportFont &font, double zoom = 1.0);

// Makes the Chinese default faces ("宋体", "SimSun") fall back to an
// installed CJK face.  Safe to call any number of times.
void EnsureFonts();

// Draws the page with the painter, whose device's resolution turns points
// into device pixels; zoom enlarges (2.0) or shrinks (0.5) the page.  The
// page's top-left corner is drawn at origin (device pixels).
void Paint(QPainter &painter, const TReportPageOut &page, double zoom = 1.0, const QPointF &origin = QPointF());

// The page's size in pixels of the device at the zoom.
QSizeF PixelSize(const QPaintDevice &device, const TReportPageOut &page, double zoom = 1.0);

// The page drawn on a white image of the given resolution (dots per inch).
QImage ToImage(const TReportPageOut &page, double dpi);

}
