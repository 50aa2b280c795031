// Photographs of the demonstration employees: small portraits drawn pixel
// by pixel (head, hair, clothes on a plain background) and stored as JPEG.

#include "maintenance/DemoBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace DemoCompany::detail {

namespace {

// Inside the ellipse around (cx, cy) with radii rx, ry.
bool inEllipse(int x, int y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

QByteArray PortraitJpeg(TRandom &r, bool male)
{
    // Returns a 48x64 portrait drawn from r and encoded as JPEG; every colour, the head height and
    // the hair length are drawn from r in the order of the calls below.
    const int w = 48, h = 64;
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb background = qRgb(r.between(170, 225), r.between(190, 230), r.between(215, 250));
    const QRgb skin = qRgb(r.between(225, 250), r.between(185, 215), r.between(150, 180));
    const int hairShade = r.between(15, 70);
    // Hair is a dark, nearly grey tone with red 10 above green and blue; for example, shade 40
    // gives (50, 40, 40).
    const QRgb hair = qRgb(hairShade + 10, hairShade, hairShade);
    static const QRgb clothes[] = {qRgb(40, 50, 90), qRgb(30, 30, 35), qRgb(90, 95, 100), qRgb(245, 245, 245),
                                   qRgb(120, 30, 40), qRgb(60, 90, 60)};
    const QRgb cloth = clothes[r.between(0, int(std::size(clothes)) - 1)];
    // The head centre row is 25 to 29; the neck, the hair parts and the eyes are all placed
    // relative to it.
    const double headY = 27 + r.between(-2, 2);
    // Because of short-circuiting, r.percent is only called for women, so men take one fewer value
    // from r.
    const bool longHair = !male && r.percent(70);
    // For each pixel the layers are tested back to front (long hair, clothes, neck, head, eyes),
    // and a later match overwrites an earlier one.
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c = background;
            if (longHair && inEllipse(x, y, 24, headY + 6, 15, 20))
                c = hair;
            // The clothes ellipse is centred on row 66, below the 64-row image, so only its top
            // shows as shoulders, starting at row 50.
            if (inEllipse(x, y, 24, 66, 24, 16))
                c = cloth;
            if (x >= 20 && x <= 28 && y >= headY + 10 && y <= headY + 20)
                c = skin;   // neck
            // Head pixels above headY - 6, or in the crescent between an ellipse shifted up 3 and
            // a smaller face ellipse shifted down 2, become hair; the rest become skin.
            if (inEllipse(x, y, 24, headY, 10.5, 13.5))
                c = y < headY - 6 || (inEllipse(x, y, 24, headY - 3, 11.5, 11) && !inEllipse(x, y, 24, headY + 2, 9.5, 12))
                        ? hair
                        : skin;
            // Two single pixels, 4 columns either side of centre, on the head's centre row.
            if ((x == 20 || x == 28) && int(headY) == y)
                c = qRgb(40, 30, 30);   // eyes
            line[x] = c;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    // A failed write throws EError with the writer's message rather than returning empty data.
    if (!writer.write(image))
        throw EError(QStringLiteral("演示照片无法保存为JPEG格式: %1").arg(writer.errorString()));
    return bytes;
}

} // namespace DemoCompany::detail
