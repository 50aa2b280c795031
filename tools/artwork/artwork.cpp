// Draws the program's pictures into a directory at build time: the picture
// buttons of the main window (Z<code>A normal, Z<code>B under the mouse),
// the panel titles Z901 and Z902, the banners and the splash picture.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// One picture button; code becomes part of the file names Z<code>A.png and Z<code>B.png that main
// writes for it.
struct Button {
    const char *code;
    const char *glyph;   // one or two characters drawn large
    const char *label;
    QColor colour;
};

const QColor kPersonnel(41, 98, 168);
const QColor kPayroll(32, 128, 96);
const QColor kSystem(110, 116, 128);

// Sizes are set in pixels rather than points, so text drawn into a QImage has the same size
// whatever the screen resolution.
QFont cjk(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Returns a 104x88 transparent picture: a rounded tile centred across the width (22 + 60 + 22 =
// 104) and the label in the strip from y 60 to 86, below the tile's bottom at y 56. The hover
// variant has a lighter gradient, a 3-pixel gold border and a bold orange label.
QImage button(const Button &b, bool hover)
{
    QImage img(104, 88, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(22, 4, 60, 52);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    // lighter(125) brightens the colour by 25 percent; hover raises the top to 150 and the bottom
    // from the plain colour to 110, so the whole tile brightens.
    const QColor top = hover ? b.colour.lighter(150) : b.colour.lighter(125);
    g.setColorAt(0, top);
    g.setColorAt(1, hover ? b.colour.lighter(110) : b.colour);
    QPainterPath path;
    path.addRoundedRect(tile, 12, 12);
    if (hover) {
        p.setPen(QPen(QColor(255, 200, 60), 3));
    } else {
        p.setPen(QPen(b.colour.darker(130), 1));
    }
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(Qt::white);
    const QString glyph = QString::fromUtf8(b.glyph);
    // A glyph of two or more characters drops from 28 to 20 pixels so it still fits the 60-pixel
    // tile.
    p.setFont(cjk(glyph.size() > 1 ? 20 : 28, true));
    p.drawText(tile, Qt::AlignCenter, glyph);
    p.setPen(hover ? QColor(200, 90, 0) : QColor(40, 40, 48));
    p.setFont(cjk(13, hover));
    p.drawText(QRectF(0, 60, 104, 26), Qt::AlignCenter, QString::fromUtf8(b.label));
    return img;
}

// A 120x36 panel title in the given colour; hover only lightens the gradient (160/120 instead of
// 135/100).
QImage tab(const char *text, const QColor &colour, bool hover)
{
    QImage img(120, 36, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 36);
    g.setColorAt(0, colour.lighter(hover ? 160 : 135));
    g.setColorAt(1, colour.lighter(hover ? 120 : 100));
    p.setBrush(g);
    p.setPen(QPen(colour.darker(130), 1));
    // The shape is inset by one pixel on each side so the 1-pixel outline is not cut off at the
    // picture's edge.
    p.drawRoundedRect(QRectF(1, 1, 118, 34), 8, 8);
    p.setPen(Qt::white);
    p.setFont(cjk(16, true));
    p.drawText(QRectF(0, 0, 120, 36), Qt::AlignCenter, QString::fromUtf8(text));
    return img;
}

// Draws an opaque gradient running from the top-left to the bottom-right corner, with faint
// diagonal stripes; the title is left-aligned with a 24-pixel margin, and size is used only when
// title is not empty.
QImage banner(int w, int h, const QColor &from, const QColor &to, const QString &title, int size)
{
    // RGB32 has no alpha and the image is not cleared, which is harmless because fillRect below
    // covers every pixel.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    // Each stripe runs at 45 degrees from (x, h) up to (x + h, 0). Starting at -h makes the first
    // stripe meet the top-left corner: for h = 56 it runs from (-56, 56) to (0, 0). Stripes are 24
    // pixels apart.
    for (int x = -h; x < w; x += 24)
        p.drawLine(x, h, x + h, 0);
    if (!title.isEmpty()) {
        p.setPen(Qt::white);
        p.setFont(cjk(size, true));
        p.drawText(img.rect().adjusted(24, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    return img;
}

// QImage picks the format from the file suffix; a failure is reported on stderr and returned, so
// the caller can go on and try the remaining files.
bool save(const QImage &img, const QString &path)
{
    if (!img.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before fonts are resolved or text is painted.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: brovan_artwork DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The result is ignored; if the directory cannot be made, each save below reports its own
    // failure.
    QDir().mkpath(dir.path());
    const Button buttons[] = {
        {"100", "职", "职员列表", kPersonnel}, {"101", "聘", "招聘", kPersonnel},
        {"102", "调", "调职", kPersonnel},     {"103", "离", "离职", kPersonnel},
        {"105", "奖", "奖惩", kPersonnel},     {"106", "考", "考核", kPersonnel},
        {"107", "休", "休假", kPersonnel},     {"108", "证", "证照", kPersonnel},
        {"109", "约", "合同", kPersonnel},     {"110", "培", "培训", kPersonnel},
        {"201", "套", "账套设置", kPayroll},   {"202", "员", "员工账套", kPayroll},
        {"203", "表", "工资表", kPayroll},     {"204", "明", "工资明细", kPayroll},
        {"205", "月", "月份统计", kPayroll},   {"206", "项", "项目统计", kPayroll},
        {"208", "件", "计件工资", kPayroll},   {"209", "福", "福利发放", kPayroll},
        {"001", "出", "退出", kSystem},
    };
    // Uses &= rather than &&, so a failed save does not skip the later ones; the exit code is 1 if
    // any save failed.
    bool ok = true;
    for (const Button &b : buttons) {
        ok &= save(button(b, false), dir.filePath(QStringLiteral("Z%1A.png").arg(QLatin1String(b.code))));
        ok &= save(button(b, true), dir.filePath(QStringLiteral("Z%1B.png").arg(QLatin1String(b.code))));
    }
    ok &= save(tab("人事管理", kPersonnel, false), dir.filePath(QStringLiteral("Z003A.png")));
    ok &= save(tab("人事管理", kPersonnel, true), dir.filePath(QStringLiteral("Z003B.png")));
    ok &= save(tab("工资管理", kPayroll, false), dir.filePath(QStringLiteral("Z004A.png")));
    ok &= save(tab("工资管理", kPayroll, true), dir.filePath(QStringLiteral("Z004B.png")));
    ok &= save(banner(640, 56, kPersonnel, kPersonnel.lighter(160), QStringLiteral("人事管理"), 26),
               dir.filePath(QStringLiteral("Z901.png")));
    ok &= save(banner(640, 56, kPayroll, kPayroll.lighter(160), QStringLiteral("工资管理"), 26),
               dir.filePath(QStringLiteral("Z902.png")));
    ok &= save(banner(1280, 64, QColor(24, 58, 110), QColor(70, 140, 200), QStringLiteral("博凡人力资源管理系统"), 30),
               dir.filePath(QStringLiteral("banner_top.png")));
    ok &= save(banner(1280, 28, QColor(70, 140, 200), QColor(24, 58, 110), QString(), 12),
               dir.filePath(QStringLiteral("banner_bottom.png")));
    // The splash picture starts as a plain banner, and its text is painted on top in the block
    // below.
    QImage splash = banner(386, 271, QColor(20, 52, 100), QColor(80, 150, 210), QString(), 12);
    {
        // The painter is scoped so it is destroyed, ending its painting, before the splash image
        // is saved.
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        p.setFont(cjk(28, true));
        p.drawText(QRect(0, 70, 386, 50), Qt::AlignCenter, QStringLiteral("博凡人力资源管理系统"));
        p.setFont(cjk(14));
        p.drawText(QRect(0, 122, 386, 30), Qt::AlignCenter, QStringLiteral("人事  ·  工资  ·  报表"));
        p.setFont(cjk(12));
        p.drawText(QRect(0, 200, 386, 24), Qt::AlignCenter, QStringLiteral("BROVAN 网络版 2.71"));
    }
    // The desktop icon: the first character of the name on the program's blue.
    QImage icon(128, 128, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 128, 128);
        g.setColorAt(0, QColor(24, 58, 110));
        g.setColorAt(1, QColor(70, 140, 200));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
        p.setPen(Qt::white);
        p.setFont(cjk(76, true));
        p.drawText(icon.rect(), Qt::AlignCenter, QStringLiteral("博"));
    }
    ok &= save(icon, dir.filePath(QStringLiteral("brovan.png")));
    // Saved directly so the JPEG quality can be set to 92; if this save fails, ok is cleared but
    // no message is printed.
    ok &= splash.save(dir.filePath(QStringLiteral("splash.jpg")), "JPG", 92);
    return ok ? 0 : 1;
}
