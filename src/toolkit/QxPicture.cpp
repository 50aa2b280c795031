/*
 * Keeps a picture as its decoded image together with, when it was loaded from bytes, those bytes
 * and a lower-case extension; the bytes are returned or written unchanged when the format matches
 * and re-encoded otherwise. PictureFit holds integer rounding and the size arithmetic that places
 * a picture in a photo frame or sizes a picture control to its parent. TqxImage paints a picture
 * at its own size or stretched and turns presses into click, double-click and press signals.
 * TqxImgBtn paints its normal or hover image and emits a click when a left press is released
 * inside it.
 */
#include "toolkit/QxPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// ---------------------------------------------------------------- TPicture

TPicture::TPicture(const QImage &image, const QString &ext) : m_image(image), m_ext(ext.toLower()) {}

// Decodes through QImageReader over an in-memory buffer; autoTransform applies the orientation
// stored in the image. The image, bytes and extension are assigned only after a successful read,
// so a failure leaves all three unchanged.
bool TPicture::LoadFromData(const QByteArray &data, const QString &ext, QString *error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("没有图像数据.") : QStringLiteral("数据不是可以识别的图像.");
        return false;
    }
    m_image = image;
    m_data = data;
    m_ext = ext.toLower();
    return true;
}

bool TPicture::LoadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件 \"%1\".").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Checked before reading, so a file over 32 * 1024 * 1024 bytes is never read into memory; the
    // message reports the limit as 32.
    if (file.size() > MaxFileBytes) {
        if (error)
            *error = QStringLiteral("文件 \"%1\" 太大, 图片文件不能超过 %2 MB.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(MaxFileBytes / (1024 * 1024));
        return false;
    }
    QString reason;
    // The extension comes from the file's suffix and is lower-cased by LoadFromData; the decoder's
    // reason is replaced by a message that names the file.
    if (!LoadFromData(file.readAll(), QFileInfo(path).suffix(), &reason)) {
        if (error)
            *error = QStringLiteral("文件 \"%1\" 不是可以识别的图像.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

namespace {
// Maps an extension to a format name for the image writer: empty, "jpeg" and "jpg" give "jpg", and
// "PNG" gives "png".
QByteArray formatOf(const QString &ext)
{
    const QString e = ext.toLower();
    if (e.isEmpty() || e == QLatin1String("jpeg") || e == QLatin1String("jpg"))
        return "jpg";
    return e.toLatin1();
}
} // namespace

QByteArray TPicture::Data() const
{
    if (m_image.isNull())
        return {};
    // The stored bytes are returned whenever they exist, whatever m_ext says.
    if (!m_data.isEmpty())
        return m_data;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Without stored bytes the image is encoded in its extension's format, so a picture made from
    // an image with no extension becomes JPEG.
    QImageWriter writer(&buffer, formatOf(m_ext));
    if (!writer.write(m_image)) {
        // A format that cannot be written: PNG keeps the picture unchanged.
        out.clear();
        // Anything the failed writer left is cleared, and the buffer is rewound so the PNG starts
        // at offset zero.
        buffer.seek(0);
        m_image.save(&buffer, "png");
    }
    return out;
}

bool TPicture::SaveToFile(const QString &path, QString *error) const
{
    // Both sides go through formatOf, so a path ending in ".JPEG" matches an own extension of
    // "jpg" and the stored bytes are copied as they are.
    const QByteArray wanted = formatOf(QFileInfo(path).suffix());
    const QByteArray own = formatOf(m_ext);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法写入文件 \"%1\".").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // When the stored bytes are copied, success means every byte was written.
    if (!m_data.isEmpty() && wanted == own)
        return file.write(m_data) == m_data.size();
    QImageWriter writer(&file, wanted);
    if (!writer.write(m_image)) {
        if (error)
            *error = QStringLiteral("无法写入文件 \"%1\".").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void TPicture::Clear()
{
    m_image = QImage();
    m_data.clear();
    m_ext.clear();
}

// ---------------------------------------------------------------- fitting

namespace PictureFit {

int RoundHalfEven(qint64 num, qint64 den)
{
    // The signs are normalised so den is positive; a zero den gives 0.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (den == 0)
        return 0;
    const bool negative = num < 0;
    const qint64 n = negative ? -num : num;
    qint64 q = n / den;
    // Twice the remainder is compared with den to test for a half without fractions: 5/2 gives q =
    // 2, a tie, and stays at even 2; 7/2 gives q = 3, a tie, and goes to 4; -5/2 gives -2.
    const qint64 twice = 2 * (n % den);
    if (twice > den || (twice == den && (q % 2) != 0))
        ++q;
    return int(negative ? -q : q);
}

QRect InPhoto(const QSize &frame, const QSize &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    const int W = frame.width();
    const int H = frame.height();
    // The area is the frame less 16 on each axis, kept at least 1 so the divisions below never see
    // zero: 120x100 gives 104x84.
    const int areaW = std::max(1, W - 16);
    const int areaH = std::max(1, H - 16);
    // The picture's rounded ratio to the area on each side decides which side limits: 400x200
    // gives rw = round(3.85) = 4 and rh = round(2.38) = 2, so it is fitted by width to 104x52.
    const int rw = RoundHalfEven(w, areaW);
    const int rh = RoundHalfEven(h, areaH);
    auto byWidth = [&] { return QSize(areaW, RoundHalfEven(qint64(h) * areaW, w)); };
    auto byHeight = [&] { return QSize(RoundHalfEven(qint64(w) * areaH, h), areaH); };
    QSize size = rw > rh ? byWidth() : byHeight();
    // The ratios are compared after rounding, so a long picture can be
    // chosen the wrong side; it never grows past the picture control (the
    // frame less 10), the other side is taken instead.
    if (size.width() > W - 10 || size.height() > H - 10)
        size = rw > rh ? byHeight() : byWidth();
    // Centred, but never closer than 2 to the top-left corner: 104x69 in 120x100 gives left =
    // round(8) = 8 and top = round(15.5) = 16.
    const int left = std::max(2, RoundHalfEven(W - size.width(), 2));
    const int top = std::max(2, RoundHalfEven(H - size.height(), 2));
    return QRect(QPoint(left, top), size);
}

QSize ToParent(const QSize &parentClient, const QSize &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    const int PW = parentClient.width();
    const int PH = parentClient.height();
    // Fills the width first and derives the height; when that is too tall it fills the height and
    // derives the width. For a 400x300 parent, 800x400 gives 400x200, and 300x400 gives c = 533 >
    // 300, so the size is 225x300.
    int a = PW;
    int c = RoundHalfEven(qint64(PW) * h, w);
    if (c > PH) {
        c = PH;
        a = RoundHalfEven(qint64(PH) * w, h);
    }
    // 10 less on each side, clamped at 0, so the two examples give 390x190 and 215x290.
    return QSize(std::max(0, a - 10), std::max(0, c - 10));
}

} // namespace PictureFit

// ---------------------------------------------------------------- TqxImage

TqxImage::TqxImage(QWidget *parent) : QWidget(parent) {}

void TqxImage::SetPicture(const TPicture &picture)
{
    m_picture = picture;
    // With AutoSize the control takes the picture's size; an empty picture leaves the size as it
    // was.
    if (m_autoSize && !m_picture.IsEmpty())
        resize(m_picture.Size());
    update();
}

void TqxImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_picture.IsEmpty())
        resize(m_picture.Size());
}

void TqxImage::SetStretch(bool on)
{
    m_stretch = on;
    update();
}

void TqxImage::FitToParent()
{
    // SetAutoSize(true) first resizes to the picture's own size, and with no picture or no parent
    // the control stays that way.
    SetStretch(false);
    SetAutoSize(true);
    if (m_picture.IsEmpty() || !parentWidget())
        return;
    const QSize size = PictureFit::ToParent(parentWidget()->contentsRect().size(), m_picture.Size());
    // AutoSize is cleared so a later SetPicture does not undo the fitted size, and Stretch makes
    // the picture fill it.
    m_autoSize = false;
    SetStretch(true);
    setGeometry(2, 2, size.width(), size.height());
}

void TqxImage::paintEvent(QPaintEvent *)
{
    if (m_picture.IsEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretch scales to the whole control regardless of aspect, which FitToParent has already
    // matched; otherwise the picture is drawn at its own size from the top-left and clipped.
    if (m_stretch)
        painter.drawImage(rect(), m_picture.Image());
    else
        painter.drawImage(QPoint(0, 0), m_picture.Image());
}

void TqxImage::mousePressEvent(QMouseEvent *event)
{
    // Every press emits mousePressed, but only a left press arms a click.
    m_pressed = event->button() == Qt::LeftButton;
    Q_EMIT mousePressed(event);
}

void TqxImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs an armed press and a release inside the control.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

void TqxImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click also reports a press, before doubleClicked.
    Q_EMIT mousePressed(event);
    Q_EMIT doubleClicked();
}

// ---------------------------------------------------------------- TqxImgBtn

TqxImgBtn::TqxImgBtn(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

void TqxImgBtn::SetNormal(const QImage &image)
{
    m_normal = image;
    // The size hint follows the normal image, so layouts must be told it changed.
    updateGeometry();
    update();
}

void TqxImgBtn::SetHover(const QImage &image)
{
    m_hover = image;
    update();
}

// The hover image is shown only when swapping is on, the mouse is over the button and a hover
// image is set; otherwise the normal one.
const QImage &TqxImgBtn::Shown() const { return m_swap && m_over && !m_hover.isNull() ? m_hover : m_normal; }

void TqxImgBtn::Restore()
{
    m_over = false;
    update();
}

// 32x32 until a normal image is set.
QSize TqxImgBtn::sizeHint() const { return m_normal.isNull() ? QSize(32, 32) : m_normal.size(); }

void TqxImgBtn::paintEvent(QPaintEvent *)
{
    const QImage &image = Shown();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

void TqxImgBtn::enterEvent(QEnterEvent *event)
{
    // Tracked whether or not swapping is on; Shown decides what is drawn.
    m_over = true;
    update();
    Q_EMIT mouseEntered();
    QWidget::enterEvent(event);
}

void TqxImgBtn::leaveEvent(QEvent *event)
{
    m_over = false;
    update();
    Q_EMIT mouseLeft();
    QWidget::leaveEvent(event);
}

// A press only arms the click; no signal is emitted.
void TqxImgBtn::mousePressEvent(QMouseEvent *event) { m_pressed = event->button() == Qt::LeftButton; }

void TqxImgBtn::mouseReleaseEvent(QMouseEvent *event)
{
    // Both press and release must be left-button, and the release must be inside the button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}
