#pragma once
// A picture as the personnel records keep it: the bytes exactly as stored or
// read from a file, their format, and the decoded image.  Pictures that come
// from the database are written back byte for byte; only an image that has
// no bytes of its own (a drawn one) is encoded, as JPEG.

#include <QByteArray>
#include <QImage>
#include <QString>

class TStoredPicture {
public:
    TStoredPicture() = default;

    // Bytes of a stored picture; ext names the format (".jpg", ".jpeg",
    // ".bmp", ".ico", ".emf", ".wmf"; empty: recognised from the bytes).
    // Bytes that cannot be shown keep their bytes and carry Error()
    // "未知的图片格式!", so that they are still written back unchanged.
    static TStoredPicture FromBytes(const QByteArray &bytes, const QString &ext = QString());
    // An image encoded as JPEG.
    static TStoredPicture FromImage(const QImage &image, int quality = 85);
    // A picture file chosen by the operator.  A file that cannot be read, is
    // no picture or is larger than MaxFileBytes raises EError with the reason.
    static TStoredPicture FromFile(const QString &fileName);

    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    bool IsEmpty() const { return m_bytes.isEmpty(); }
    // True when the bytes could be decoded.
    bool HasImage() const { return !m_image.isNull(); }
    const QByteArray &Bytes() const { return m_bytes; }
    const QImage &Image() const { return m_image; }
    // "未知的图片格式!" for bytes that could not be decoded, else empty.
    const QString &Error() const { return m_error; }
    // The extension of the format, with its dot (".jpg", ".bmp", ".png" ...);
    // the stored extension when the bytes could not be decoded.
    QString Ext() const { return m_ext; }
    bool IsJpeg() const;
    // The bytes when they are JPEG already, else the image encoded as JPEG
    // (empty when there is no image).
    QByteArray JpegBytes() const;

    // The extensions the image table knows.
    static bool KnownExt(const QString &ext);

private:
    QByteArray m_bytes;
    QImage m_image;
    QString m_ext;
    QString m_error;
};

inline const QString kUnknownPictureFormat = QStringLiteral("未知的图片格式!");
