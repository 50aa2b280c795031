#pragma once
// Pictures as the windows keep them (the file's bytes with their extension,
// and the decoded image), the fitting arithmetic of photo frames and picture
// controls, the picture control TqxImage and the picture button TqxImgBtn.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class TPicture {
public:
    TPicture() = default;
    explicit TPicture(const QImage &image, const QString &ext = QString());

    // Decodes the bytes; false (and the picture unchanged) when they are no
    // picture, with a reason in error.
    bool LoadFromData(const QByteArray &data, const QString &ext = QString(), QString *error = nullptr);
    // Reads a picture file; the extension is kept in lower case.  False (and
    // the picture unchanged) when the file cannot be read, is larger than
    // MaxFileBytes or is no picture.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
    // Writes the picture: its own bytes when they are in the format the name
    // asks for, otherwise the image encoded in that format.
    bool SaveToFile(const QString &path, QString *error = nullptr) const;

    // The picture's bytes: as loaded, or the image encoded in the format of
    // its extension (JPEG when it has none).  Empty for an empty picture.
    QByteArray Data() const;
    const QImage &Image() const { return m_image; }
    QString Ext() const { return m_ext; }
    void SetExt(const QString &ext) { m_ext = ext.toLower(); }
    bool IsEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    QSize Size() const { return m_image.size(); }
    void Clear();

private:
    QImage m_image;
    QByteArray m_data;   // the bytes the image came from, when any
    QString m_ext;
};

namespace PictureFit {

// num / den rounded to the nearest whole number, a half to the even one.
int RoundHalfEven(qint64 num, qint64 den);

// Where a picture goes in a photo frame of the given size, relative to the
// frame's top left corner.  An empty picture gives an empty rectangle.
QRect InPhoto(const QSize &frame, const QSize &picture);

// The size of a picture control fitted into its parent's client area (the
// control then sits at 2, 2); an invalid size for an empty picture.
QSize ToParent(const QSize &parentClient, const QSize &picture);

}

// A picture control.  With AutoSize it takes the picture's size; with
// Stretch the picture fills the control.
class TqxImage : public QWidget {
    Q_OBJECT
public:
    explicit TqxImage(QWidget *parent = nullptr);

    const TPicture &Picture() const { return m_picture; }
    void SetPicture(const TPicture &picture);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    // Scales the picture into the parent's client area.
    void FitToParent();

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void mousePressed(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TPicture m_picture;
    bool m_autoSize = false;
    bool m_stretch = false;
    bool m_pressed = false;
};

// A picture button: one picture while the mouse is over it (when swapping is
// on) and another otherwise.
class TqxImgBtn : public QWidget {
    Q_OBJECT
public:
    explicit TqxImgBtn(QWidget *parent = nullptr);

    const QImage &Normal() const { return m_normal; }
    void SetNormal(const QImage &image);
    const QImage &Hover() const { return m_hover; }
    void SetHover(const QImage &image);
    bool Swap() const { return m_swap; }
    void SetSwap(bool on) { m_swap = on; update(); }
    // The picture shown now.
    const QImage &Shown() const;
    bool MouseOver() const { return m_over; }
    // Shows the normal picture again (the main window does so for the button
    // of a panel that was hidden).
    void Restore();

Q_SIGNALS:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

public:
    QSize sizeHint() const override;

private:
    QImage m_normal;
    QImage m_hover;
    bool m_swap = false;
    bool m_over = false;
    bool m_pressed = false;
};
