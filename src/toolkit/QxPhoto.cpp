/*
 * Draws photo frames and lays them out in one scrollable row that owns the photos and tracks which
 * is selected. Each photo recomputes where its picture goes whenever its picture or size changes,
 * paints frame, border, picture and caption, and turns presses on its picture or border into
 * signals. The box creates photos hidden and connects their press and double-click signals, and
 * Arrange positions them and then shows them. Presses on the strip widget or the viewport go
 * through the box's event filter, which clears the selection and pops up the box menu; a right
 * press over a photo pops up the photo menu.
 */
#include "toolkit/QxPhoto.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <qdrawutil.h>

namespace {
// Height of the caption strip, which sits inside the border along the photo's lower edge.
const int kCaptionHeight = 17;
const QColor kCream(255, 251, 240);
const QColor kSilver(192, 192, 192);
} // namespace

// ---------------------------------------------------------------- TqxPhoto

TqxPhoto::TqxPhoto(QWidget *parent) : QWidget(parent)
{
    resize(120, 100);
    // The picture is still empty here, so fit gives the 5-pixel inset: 120x100 gives (5, 5, 110,
    // 90).
    fit();
}

void TqxPhoto::SetPicture(const TPicture &picture)
{
    m_picture = picture;
    m_missing = false;
    fit();
    update();
}

void TqxPhoto::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TqxPhoto::SetSelected(bool on)
{
    // Unchanged state skips the repaint.
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

void TqxPhoto::SetSize(int width, int height)
{
    resize(width, height);
    fit();   // a hidden photo gets no resize event
}

// Inset one pixel on every side so the raised panel line stays visible: 120x100 gives (1, 1, 118,
// 98).
QRect TqxPhoto::BorderRect() const { return QRect(1, 1, width() - 2, height() - 2); }

QRect TqxPhoto::CaptionRect() const
{
    const QRect border = BorderRect();
    // The strip covers the border's lowest 17 rows: with the border (1, 1, 118, 98), bottom is 98,
    // so top = 98 + 1 - 17 = 82, and width is 119.
    return QRect(border.left(), border.bottom() + 1 - kCaptionHeight, border.width() + 1, kCaptionHeight);
}

void TqxPhoto::fit()
{
    if (m_picture.IsEmpty()) {
        // Not scaled: the picture control keeps its place, 10 pixels smaller
        // than the frame.
        m_pictureRect = QRect(5, 5, width() - 10, height() - 10);
        return;
    }
    // A non-empty image has positive sides, so InPhoto never returns its empty rectangle here.
    m_pictureRect = PictureFit::InPhoto(size(), m_picture.Size());
}

void TqxPhoto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

void TqxPhoto::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The raised frame.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // false draws the panel raised, with 1-pixel lines.
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    // The border: silver line, filled with the selection colour when selected.
    const QRect border = BorderRect();
    // The Active group's highlight is used, so a selected photo looks the same whether or not its
    // window is active.
    if (m_selected)
        painter.fillRect(border, palette().color(QPalette::Active, QPalette::Highlight));
    painter.setPen(kSilver);
    // A 1-pixel outline of a QRect covers width + 1 pixels, so shrinking by one keeps the silver
    // line inside the border.
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    // The picture.
    if (!m_picture.IsEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_pictureRect, m_picture.Image());
    }
    // The caption strip.
    const QRect strip = CaptionRect();
    // The strip is painted after the picture so it covers any picture rows that reach into it.
    painter.fillRect(strip, kCream);
    qDrawShadePanel(&painter, strip, palette(), false, 1);
    painter.setPen(palette().color(QPalette::WindowText));
    // Elided to the strip width less the 2-pixel margins on each side, so the caption stays on one
    // line.
    painter.drawText(strip.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                     fontMetrics().elidedText(m_caption, Qt::ElideRight, strip.width() - 4));
}

bool TqxPhoto::onPictureOrBorder(const QPoint &pos) const
{
    // The caption lies inside BorderRect, so it must be excluded first; a press on it is not
    // forwarded.
    if (CaptionRect().contains(pos))
        return false;
    return m_pictureRect.contains(pos) || BorderRect().contains(pos);
}

void TqxPhoto::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Remembers a left press on the picture, outside the caption, so the release can decide
    // whether it was a click.
    m_pressedOnPicture = event->button() == Qt::LeftButton && m_pictureRect.contains(pos) && !CaptionRect().contains(pos);
    // Presses on the caption or on the outermost frame pixels are consumed without signals and
    // leave the selection alone.
    if (!onPictureOrBorder(pos)) {
        event->accept();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // The box connects mousePressed to photoPressed, which selects the photo and may pop up the
    // photo menu before rightClicked is emitted.
    Q_EMIT mousePressed(this, event->button(), global);
    if (event->button() == Qt::RightButton)
        Q_EMIT rightClicked(this, global);
    event->accept();
}

void TqxPhoto::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A click needs the armed left press and a left release still inside the picture rectangle.
    const bool click = m_pressedOnPicture && event->button() == Qt::LeftButton && m_pictureRect.contains(pos);
    m_pressedOnPicture = false;
    event->accept();
    if (click)
        Q_EMIT clicked(this);
}

void TqxPhoto::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    event->accept();
    if (!onPictureOrBorder(pos))
        return;
    // mousePressed comes first so the photo is selected before doubleClicked, which the box turns
    // into openPhoto.
    Q_EMIT mousePressed(this, event->button(), event->globalPosition().toPoint());
    Q_EMIT doubleClicked(this);
}

// Accepting stops the event from going on to the strip, where the box's filter would pop up the
// box menu instead.
void TqxPhoto::contextMenuEvent(QContextMenuEvent *event)
{
    // The box shows the photo menu on the press itself.
    event->accept();
}

// ---------------------------------------------------------------- TqxImageBox

TqxImageBox::TqxImageBox(QWidget *parent)
    : QScrollArea(parent), m_strip(new QWidget), m_photoMenu(new QMenu(this)), m_boxMenu(new QMenu(this))
{
    // The strip becomes the scrolled widget; the photos are its children.
    setWidget(m_strip);
    // The strip keeps the size that Arrange gives it, so the scroll bars follow the row's extent.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    m_strip->resize(0, 0);
    // Both filters catch presses that land outside any photo.
    m_strip->installEventFilter(this);
    viewport()->installEventFilter(this);
    horizontalScrollBar()->setTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QImage TqxImageBox::StandInPicture()
{
    // The window icon is used, or the style's file icon when there is none, rendered at 32x32.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon.pixmap(32, 32).toImage();
}

TqxPhoto *TqxImageBox::AddPhoto(const TPicture &picture, const QString &caption, int tag, const QString &ext)
{
    // The strip is the parent, so it deletes any photo still left; the photo stays hidden until
    // Arrange.
    auto *photo = new TqxPhoto(m_strip);
    photo->hide();
    if (picture.IsEmpty()) {
        photo->SetPicture(TPicture(StandInPicture()));
        // Must follow SetPicture, which clears the flag.
        photo->SetPictureMissing(true);
    } else {
        photo->SetPicture(picture);
    }
    photo->SetCaption(caption);
    photo->SetTag(tag);
    photo->SetExt(ext);
    connect(photo, &TqxPhoto::mousePressed, this, &TqxImageBox::photoPressed);
    connect(photo, &TqxPhoto::doubleClicked, this, [this](TqxPhoto *p) { Q_EMIT openPhoto(p); });
    m_photos << photo;
    return photo;
}

TqxPhoto *TqxImageBox::AddPhoto(const QByteArray &data, const QString &caption, int tag, const QString &ext)
{
    TPicture picture;
    picture.LoadFromData(data, ext);   // no picture: the stand-in is shown
    return AddPhoto(picture, caption, tag, ext);
}

void TqxImageBox::Arrange()
{
    // Example with two 120x100 photos: the first goes to (10, 10) with right 130, the second to
    // 150 with right 270, and bottom is 110, so the strip becomes 280x120; with no photos it is
    // 10x10.
    int left = 10;
    int right = 0;
    int bottom = 0;
    for (TqxPhoto *photo : std::as_const(m_photos)) {
        photo->move(left, 10);
        right = photo->geometry().right() + 1;
        bottom = std::max(bottom, photo->geometry().bottom() + 1);
        left = right + 20;
    }
    // The strip is as large as its photos; a press beside it lands on the
    // viewport, which counts as the box too.
    m_strip->resize(right + 10, bottom + 10);
    // Shown only once every photo has been moved, so a new photo never flashes at (0, 0).
    for (TqxPhoto *photo : std::as_const(m_photos))
        photo->show();
}

void TqxImageBox::ClearPhotos()
{
    // The member is emptied before the deletes run, so m_photos never holds a deleted pointer.
    const QList<TqxPhoto *> photos = m_photos;
    m_photos.clear();
    qDeleteAll(photos);
    // selectionChanged is emitted even when nothing was selected.
    m_strip->resize(0, 0);
    Q_EMIT selectionChanged();
}

TqxPhoto *TqxImageBox::SelectedPhoto() const
{
    // Returns the first selected photo in row order; presses keep at most one selected, but
    // SelectAllPhotos(true) can select all of them.
    for (TqxPhoto *photo : m_photos) {
        if (photo->Selected())
            return photo;
    }
    return nullptr;
}

void TqxImageBox::SelectAllPhotos(bool selected)
{
    for (TqxPhoto *photo : std::as_const(m_photos))
        photo->SetSelected(selected);
}

bool TqxImageBox::RemovePhoto(TqxPhoto *photo)
{
    // removeOne fails for a pointer not in the list, so a photo of another box is never deleted
    // here.
    if (!photo || !m_photos.removeOne(photo))
        return false;
    delete photo;
    // Re-arranging closes the gap the removed photo left.
    Arrange();
    m_strip->update();
    Q_EMIT selectionChanged();
    return true;
}

void TqxImageBox::photoPressed(TqxPhoto *photo, Qt::MouseButton button, const QPoint &globalPos)
{
    // A press on a photo that is already selected changes nothing and emits nothing; otherwise it
    // becomes the only selected photo.
    if (!photo->Selected()) {
        SelectAllPhotos(false);
        photo->SetSelected(true);
        Q_EMIT selectionChanged();
    }
    // No menu pops up while the photo menu has no actions; the menu opens 10 right and 15 below
    // the press.
    if (button == Qt::RightButton && !m_photoMenu->actions().isEmpty())
        m_photoMenu->popup(globalPos + QPoint(10, 15));
}

void TqxImageBox::boxPressed(Qt::MouseButton button, const QPoint &)
{
    // Only a left press clears the selection, but every press reports a change.
    if (button == Qt::LeftButton)
        SelectAllPhotos(false);
    Q_EMIT selectionChanged();
}

bool TqxImageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip || watched == viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            boxPressed(e->button(), e->globalPosition().toPoint());
            // The press is consumed so the scroll area does not act on it.
            return true;
        }
        // The release is consumed as well, to match its consumed press.
        if (event->type() == QEvent::MouseButtonRelease)
            return true;
        if (event->type() == QEvent::ContextMenu) {
            auto *e = static_cast<QContextMenuEvent *>(event);
            // With an empty box menu nothing shows, but the event is still consumed.
            if (!m_boxMenu->actions().isEmpty())
                m_boxMenu->popup(e->globalPos());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
