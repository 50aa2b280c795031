#pragma once
// Photos and the picture strip.  A photo is a raised frame of 120 by 100
// pixels with a border, the picture fitted inside it and a caption strip on
// its lower edge; it may carry the record of the picture it shows.  The
// strip (TqxImageBox) owns its photos, lays them out in one row, keeps the
// selection and offers a context menu over a photo and one over empty space.

#include "toolkit/QxPicture.h"

#include <QList>
#include <QScrollArea>
#include <any>

class QMenu;

class TqxPhoto : public QWidget {
    Q_OBJECT
public:
    explicit TqxPhoto(QWidget *parent = nullptr);

    // Setting a picture fits it into the frame (an empty one is not scaled).
    const TPicture &Picture() const { return m_picture; }
    void SetPicture(const TPicture &picture);
    // True when the picture given could not be shown and the application's
    // icon stands in for it.
    bool PictureMissing() const { return m_missing; }
    void SetPictureMissing(bool on) { m_missing = on; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QString Ext() const { return m_ext; }
    void SetExt(const QString &ext) { m_ext = ext; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool on);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The picture record the photo carries (owned by the photo).
    const std::any &Record() const { return m_record; }
    void SetRecord(std::any record) { m_record = std::move(record); }

    int Left() const { return x(); }
    int Top() const { return y(); }
    void SetLeft(int left) { move(left, y()); }
    void SetTop(int top) { move(x(), top); }
    void SetSize(int width, int height);

    // The parts, in the photo's own coordinates.
    QRect BorderRect() const;
    QRect PictureRect() const { return m_pictureRect; }
    QRect CaptionRect() const;

Q_SIGNALS:
    void clicked(TqxPhoto *photo);
    void doubleClicked(TqxPhoto *photo);
    void rightClicked(TqxPhoto *photo, const QPoint &globalPos);
    // A press on the picture or the border.
    void mousePressed(TqxPhoto *photo, Qt::MouseButton button, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool onPictureOrBorder(const QPoint &pos) const;
    void fit();

    TPicture m_picture;
    QRect m_pictureRect;
    QString m_caption;
    QString m_ext;
    std::any m_record;
    int m_tag = 0;
    bool m_selected = false;
    bool m_missing = false;
    bool m_pressedOnPicture = false;
};

class TqxImageBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TqxImageBox(QWidget *parent = nullptr);

    // A new hidden photo owned by the box; a picture that cannot be shown is
    // replaced by the application's icon.  Arrange shows it.
    TqxPhoto *AddPhoto(const TPicture &picture, const QString &caption, int tag, const QString &ext);
    // The same from the picture's bytes.
    TqxPhoto *AddPhoto(const QByteArray &data, const QString &caption, int tag, const QString &ext);
    // One row in creation order, 10 pixels from the top, the first 10 from
    // the left, each next one 20 after the one before; all shown.
    void Arrange();
    void ClearPhotos();
    TqxPhoto *SelectedPhoto() const;
    void SelectAllPhotos(bool selected);
    // Frees a photo of this box, arranges the rest and reports the change;
    // false for a photo that is not the box's.
    bool RemovePhoto(TqxPhoto *photo);
    const QList<TqxPhoto *> &Photos() const { return m_photos; }
    int Count() const { return int(m_photos.size()); }

    QMenu *PhotoMenu() const { return m_photoMenu; }
    QMenu *BoxMenu() const { return m_boxMenu; }
    // The picture shown for a picture that cannot be shown.
    static QImage StandInPicture();

Q_SIGNALS:
    void openPhoto(TqxPhoto *photo);
    void selectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void photoPressed(TqxPhoto *photo, Qt::MouseButton button, const QPoint &globalPos);
    void boxPressed(Qt::MouseButton button, const QPoint &globalPos);

    QWidget *m_strip;
    QList<TqxPhoto *> m_photos;
    QMenu *m_photoMenu;
    QMenu *m_boxMenu;
};
