/*
 * Turns stored bytes, drawn images and picture files into TStoredPicture values and yields JPEG
 * bytes for them. FromBytes decodes with the extension as a format hint and falls back to the
 * content. FromFile builds on FromBytes and FromImage on the JPEG writer. JpegBytes returns stored
 * JPEG bytes unchanged and encodes only other formats.
 */
#include "personnel/Pictures.h"

#include "data/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {

// The image reader's format name for an extension; empty for formats it
// cannot read here (metafiles) or does not know.
QByteArray readerFormat(const QString &ext)
{
    // Compared in lower case, so .JPG and .Jpeg also map to jpeg.
    const QString e = ext.toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String(".jpeg"))
        return "jpeg";
    if (e == QLatin1String(".bmp"))
        return "bmp";
    if (e == QLatin1String(".ico"))
        return "ico";
    if (e == QLatin1String(".png"))
        return "png";
    if (e == QLatin1String(".gif"))
        return "gif";
    return {};
}

// Maps a reader format to an extension with its dot: jpeg or jpg gives .jpg, and any other name is
// prefixed, e.g. png gives .png.
QString extOfFormat(const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral(".jpg");
    return QLatin1Char('.') + QString::fromLatin1(format);
}

// Decodes the bytes; the format found is written to *format.
QImage decode(const QByteArray &bytes, const QByteArray &hint, QByteArray *format)
{
    // QBuffer needs a non-const array, so the bytes are copied into a local one first.
    QByteArray data(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, hint);
    reader.setDecideFormatFromContent(true);
    // Asked before read(); with content deciding, this reflects what the bytes are rather than
    // only what the extension claims.
    const QByteArray found = reader.format();
    QImage image = reader.read();
    // Only a failed read with a hint is retried. Without a hint the first attempt stands, and
    // *format keeps whatever the reader reported, possibly empty.
    if (image.isNull() && !hint.isEmpty()) {
        // A wrong extension: let the content decide.
        buffer.seek(0);
        QImageReader any(&buffer);
        *format = any.format();
        image = any.read();
    } else {
        *format = found;
    }
    return image;
}

} // namespace

bool TStoredPicture::KnownExt(const QString &ext)
{
    const QString e = ext.toLower();
    return e == QLatin1String(".jpg") || e == QLatin1String(".jpeg") || e == QLatin1String(".bmp")
        || e == QLatin1String(".ico") || e == QLatin1String(".emf") || e == QLatin1String(".wmf");
}

TStoredPicture TStoredPicture::FromBytes(const QByteArray &bytes, const QString &ext)
{
    TStoredPicture p;
    p.m_bytes = bytes;
    p.m_ext = ext;
    // Empty bytes give an empty picture with no error.
    if (bytes.isEmpty())
        return p;
    QByteArray format;
    p.m_image = decode(bytes, readerFormat(ext), &format);
    // A given extension is kept even when the content turns out to be another format; only an
    // empty one is filled in from the decoded format.
    if (p.m_image.isNull()) {
        p.m_error = kUnknownPictureFormat;
    } else if (ext.isEmpty()) {
        p.m_ext = extOfFormat(format);
    }
    return p;
}

TStoredPicture TStoredPicture::FromImage(const QImage &image, int quality)
{
    TStoredPicture p;
    if (image.isNull())
        return p;
    QBuffer buffer(&p.m_bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw EError(QStringLiteral("图片无法保存为JPEG格式: %1").arg(writer.errorString()));
    p.m_image = image;
    p.m_ext = QStringLiteral(".jpg");
    return p;
}

TStoredPicture TStoredPicture::FromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("无法打开图片文件%1: %2").arg(fileName, file.errorString()));
    // The size is checked before readAll, so an oversized file is never loaded. The message gives
    // whole megabytes, e.g. 40 for a 41943040-byte file against the limit of 32.
    if (file.size() > MaxFileBytes) {
        throw EError(QStringLiteral("图片文件%1太大(%2 MB), 最大允许%3 MB.")
                         .arg(fileName)
                         .arg(file.size() / (1024 * 1024))
                         .arg(MaxFileBytes / (1024 * 1024)));
    }
    const QByteArray bytes = file.readAll();
    TStoredPicture p = FromBytes(bytes, QString());
    if (!p.HasImage())
        throw EError(QStringLiteral("文件%1不是可以识别的图片.").arg(fileName));
    return p;
}

bool TStoredPicture::IsJpeg() const
{
    // Looks at the three leading bytes for the JPEG start marker, not at the extension.
    return m_bytes.size() >= 3 && uchar(m_bytes.at(0)) == 0xFF && uchar(m_bytes.at(1)) == 0xD8
        && uchar(m_bytes.at(2)) == 0xFF;
}

QByteArray TStoredPicture::JpegBytes() const
{
    if (IsJpeg())
        return m_bytes;
    if (m_image.isNull())
        return {};
    // Re-encoded at FromImage's default quality, which raises EError if writing fails.
    return FromImage(m_image).m_bytes;
}
