#include "report/ReportRender.h"

#include <QFontDatabase>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace ReportRender {

void EnsureFonts()
{
    static const bool done = [] {
        const QStringList cjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")};
        for (const QString &face : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("黑体"),
                                    QStringLiteral("SimHei")}) {
            if (QFont::substitutes(face).isEmpty())
                QFont::insertSubstitutions(face, cjk);
        }
        return true;
    }();
    Q_UNUSED(done);
}

QString LatinFace()
{
    static const QString face = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &f : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")}) {
            if (families.contains(f))
                return f;
        }
        return QString();
    }();
    return face;
}

QFont Font(const TReportFont &f, double zoom)
{
    EnsureFonts();
    QFont font;
    // Latin letters and digits come from a Latin face, everything else from
    // the CJK face: the PDF text map of a CJK face loses digits that follow
    // a letter ("E000001" copied out as "E").
    QStringList families{f.family.isEmpty() ? QStringLiteral("宋体") : f.family};
    if (!LatinFace().isEmpty())
        families.prepend(LatinFace());
    font.setFamilies(families);
    font.setPointSizeF((f.size > 0 ? f.size : 9) * zoom);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

QSizeF PixelSize(const QPaintDevice &device, const TReportPageOut &page, double zoom)
{
    return QSizeF(page.size.width() * device.logicalDpiX() / 72.0 * zoom,
                  page.size.height() * device.logicalDpiY() / 72.0 * zoom);
}

namespace {

// The pen's caps are square: the lines of a full box cover its corners.
void drawFrame(QPainter &p, const QRectF &r, int frame, const QPen &pen)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (frame == FrameAll && r.width() > 0 && r.height() > 0 && !pen.isCosmetic() && pen.joinStyle() == Qt::MiterJoin
        && p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf) {
        // In a PDF a rectangle with mitred corners covers what the four
        // lines would, in a quarter of the room: a long list's file is
        // written and compressed faster.  (Pictures keep the lines: there
        // the two differ in a few pixels at the corners.)
        p.drawRect(r);
        return;
    }
    // One call for the box: a path of its own for each line is what makes
    // long lists slow to write to PDF.
    QLineF lines[4];
    int n = 0;
    if (frame & FrameLeft)
        lines[n++] = QLineF(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        lines[n++] = QLineF(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        lines[n++] = QLineF(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        lines[n++] = QLineF(r.bottomLeft(), r.bottomRight());
    p.drawLines(lines, n);
}

// A box with a cross where a picture cannot be decoded.
void drawPlaceholder(QPainter &p, const QRectF &r, double sx)
{
    QPen pen(QColor(128, 128, 128));
    pen.setWidthF(qMax(1.0, 0.5 * sx));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

} // namespace

void Paint(QPainter &p, const TReportPageOut &page, double zoom, const QPointF &origin)
{
    const QPaintDevice *device = p.device();
    const double sx = (device ? device->logicalDpiX() : 72) / 72.0 * zoom;
    const double sy = (device ? device->logicalDpiY() : 72) / 72.0 * zoom;
    auto map = [&](const QRectF &r) {
        return QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fonts are set when they change only: setting one costs a look-up of
    // its faces.
    const TReportFont *font = nullptr;
    for (const TReportItem &item : page.items) {
        const QRectF r = map(item.rect);
        QPen pen(item.color.isValid() ? item.color : QColor(Qt::black));
        pen.setWidthF(qMax(0.0, item.frameWidth * sx));
        pen.setCapStyle(Qt::SquareCap);
        switch (item.kind) {
        case TReportItem::Text: {
            pen.setJoinStyle(Qt::MiterJoin);   // for the frame (drawFrame)
            if (item.fill.isValid())
                p.fillRect(r, item.fill);
            if (!item.text.isEmpty()) {
                if (!font || !(*font == item.font)) {
                    p.setFont(Font(item.font, zoom));
                    font = &item.font;
                }
                // The frame's pen: the same colour, and the painter keeps it
                // from one cell to the next.
                p.setPen(pen);
                // One point of padding on each side, as the layout measures.
                const QRectF inner = r.adjusted(sx, 0, -sx, 0);
                int flags = item.alignment ? item.alignment : int(Qt::AlignLeft | Qt::AlignVCenter);
                if (item.wordWrap)
                    flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
                p.drawText(inner, flags, item.text);
            }
            if (item.frame != FrameNone)
                drawFrame(p, r, item.frame, pen);
            break;
        }
        case TReportItem::Line:
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TReportItem::Rect:
            p.setPen(item.frameWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        case TReportItem::Picture: {
            if (item.fill.isValid())
                p.fillRect(r, item.fill);
            QImage img;
            if (!item.picture.isEmpty())
                img.loadFromData(item.picture);
            if (img.isNull()) {
                drawPlaceholder(p, r, sx);
            } else {
                // Kept in proportion, centred in its box.
                QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                                    s.height());
                p.drawImage(target, img);
            }
            if (item.frame != FrameNone)
                drawFrame(p, r, item.frame, pen);
            break;
        }
        }
    }
    p.restore();
}

QImage ToImage(const TReportPageOut &page, double dpi)
{
    const int w = qMax(1, qRound(page.size.width() * dpi / 72.0));
    const int h = qMax(1, qRound(page.size.height() * dpi / 72.0));
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    Paint(p, page);
    p.end();
    return img;
}

}
