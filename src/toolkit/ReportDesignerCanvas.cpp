/*
 * Builds the items and views of the report designer's page, which the window gets through the
 * ReportCanvas factory functions. Each ObjectItem paints one band object from its own copy of a
 * TReportObject and reports moves and bottom-right resizes to TReportDesignerFrm through a
 * zero-delay timer, so the window can rebuild the scene outside the item's own event. PageView
 * passes keys to the window, selects the band under a press on empty page, and accepts field drags
 * only over a band, handing the dropped expression to the window. FieldTree starts those drags,
 * carrying each item's expression under a private MIME type.
 */
#include "toolkit/ReportDesignerCanvas.h"

#include "toolkit/ReportDesignerFrm.h"

#include "report/Reports.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolBar>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ReportCanvas;

namespace {

// Shared by FieldTree's drags and PageView's checks; only drags carrying this format are accepted.
const QString kFieldMime = QStringLiteral("application/x-brovan-report-field");

// An object of a band as drawn in the page view.
class ObjectItem : public QGraphicsRectItem {
public:
    // Band and object are indices the window uses to find the object again; m_o is a copy, so
    // painting shows the object as it was when the item was built.
    ObjectItem(TReportDesignerFrm *frm, int band, int object, const TReportObject &o)
        : m_frm(frm), m_band(band), m_object(object), m_o(o)
    {
        setFlags(ItemIsSelectable | ItemIsMovable);
        // The data roles let code holding only the QGraphicsItem recover its band and object.
        setData(kBandRole, band);
        setData(kObjectRole, object);
        setPen(Qt::NoPen);
    }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = rect();
        p->save();
        if (m_o.fill.isValid())
            p->fillRect(r, m_o.fill);
        QPen pen(m_o.color);
        // The frame width is scaled to the view, but never drawn thinner than one pixel.
        pen.setWidthF(qMax(1.0, m_o.frameWidth * TReportDesignerFrm::Scale));
        p->setPen(pen);
        switch (m_o.kind) {
        case TReportObjectKind::Line:
            // A line runs along the longer side: across the top when the rectangle is at least as
            // wide as tall (50x2 is horizontal), otherwise down the left edge.
            p->drawLine(r.topLeft(), r.width() >= r.height() ? r.topRight() : r.bottomLeft());
            break;
        case TReportObjectKind::Rect:
            p->drawRect(r);
            break;
        case TReportObjectKind::Picture:
            p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            p->drawRect(r);
            p->drawText(r, Qt::AlignCenter, m_o.pictureField.isEmpty() ? QStringLiteral("图片") : m_o.pictureField);
            break;
        case TReportObjectKind::Text: {
            if (m_o.frame & FrameLeft) p->drawLine(r.topLeft(), r.bottomLeft());
            if (m_o.frame & FrameTop) p->drawLine(r.topLeft(), r.topRight());
            if (m_o.frame & FrameRight) p->drawLine(r.topRight(), r.bottomRight());
            if (m_o.frame & FrameBottom) p->drawLine(r.bottomLeft(), r.bottomRight());
            // A text with no frame gets a dotted grey outline so it can still be seen while
            // designing.
            if (!m_o.frame) {
                p->setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
                p->drawRect(r);
            }
            QFont f(m_o.font.family);
            // The point size is multiplied by 0.3528 and the designer Scale, truncated, and kept
            // at 6 pixels or more.
            f.setPixelSize(qMax(6, int(m_o.font.size * 0.3528 * TReportDesignerFrm::Scale)));
            f.setBold(m_o.font.bold);
            f.setItalic(m_o.font.italic);
            f.setUnderline(m_o.font.underline);
            p->setFont(f);
            p->setPen(m_o.color);
            // The text is inset by 2 on each side, and word wrap is added to the alignment flags
            // only when the object asks for it.
            p->drawText(r.adjusted(2, 0, -2, 0), m_o.alignment | (m_o.wordWrap ? Qt::TextWordWrap : 0), m_o.text);
            break;
        }
        }
        // The selection gets a blue outline and a 4x4 handle centred on each corner.
        if (isSelected()) {
            p->setPen(QPen(QColor(0, 120, 215), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->setBrush(QColor(0, 120, 215));
            for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                p->drawRect(QRectF(c - QPointF(2, 2), QSizeF(4, 4)));
        }
        p->restore();
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The start position lets the release tell whether the item was moved.
        m_start = pos();
        // The handle at the bottom-right corner resizes, the rest moves.
        m_resizing = e->button() == Qt::LeftButton && QLineF(e->pos(), rect().bottomRight()).length() <= 5;
        if (m_resizing) {
            setSelected(true);
            e->accept();
            return;
        }
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        prepareGeometryChange();
        // The bottom-right corner follows the cursor but stays at least 1 unit right of and below
        // the top-left, so the rectangle never collapses.
        setRect(QRectF(rect().topLeft(), QPointF(qMax(rect().left() + 1, e->pos().x()), qMax(rect().top() + 1, e->pos().y()))));
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (m_resizing) {
            m_resizing = false;
            // The window is held through QPointer and the values are copied, because the item may
            // already be deleted when the timer fires.
            QPointer<TReportDesignerFrm> frm(m_frm);
            const int band = m_band, object = m_object;
            // Converted to model units and rounded to one decimal: a width of 123 pixels at a
            // Scale of 4 gives 30.75, then qRound(307.5) / 10 = 30.8.
            const QSizeF size(qRound(rect().width() / TReportDesignerFrm::Scale * 10) / 10.0,
                              qRound(rect().height() / TReportDesignerFrm::Scale * 10) / 10.0);
            QTimer::singleShot(0, m_frm, [frm, band, object, size] {
                if (!frm)
                    return;
                RunCommand([&] {
                    // The object is selected first, then only its size changes; its stored
                    // top-left is kept.
                    frm->Select(band, object);
                    if (const TReportObject *o = frm->SelectedObjectPtr())
                        frm->SetSelectedGeometry(QRectF(o->geometry.topLeft(), size));
                });
            });
            return;
        }
        // The base class moves the item; the model is only told if the position changed.
        QGraphicsRectItem::mouseReleaseEvent(e);
        if (pos() != m_start) {
            // The scene is rebuilt from the model: not inside this item's own event.
            QPointer<TReportDesignerFrm> frm(m_frm);
            const int band = m_band, object = m_object;
            // The new top-left in scene coordinates: the item's position plus its rectangle's own
            // offset.
            const QPointF moved = scenePos() + rect().topLeft();
            QTimer::singleShot(0, m_frm, [frm, band, object, moved] {
                if (frm)
                    RunCommand([&] { frm->ObjectDragged(band, object, moved); });
            });
        }
    }

private:
    TReportDesignerFrm *m_frm;
    int m_band, m_object;
    TReportObject m_o;
    QPointF m_start;
    bool m_resizing = false;
};

// The page view: keys for the selection, fields dropped onto the bands and
// a click on a band strip or the page selecting it.
class PageView : public QGraphicsView {
public:
    PageView(TReportDesignerFrm *frm, QGraphicsScene *scene) : QGraphicsView(scene, frm), m_frm(frm)
    {
        setAcceptDrops(true);
        setDragMode(QGraphicsView::NoDrag);
        setBackgroundBrush(QColor(128, 128, 128));
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The window gets each key first; keys it does not handle get the view's default
        // behaviour.
        if (!m_frm->HandleKey(e->key(), e->modifiers()))
            QGraphicsView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // The base call runs first so the scene updates its selection; a selectable item under the
        // point ends it there.
        QGraphicsView::mousePressEvent(e);
        const QPointF at = mapToScene(e->position().toPoint());
        const QList<QGraphicsItem *> hit = scene()->items(at);
        for (QGraphicsItem *i : hit)
            if (i->flags() & QGraphicsItem::ItemIsSelectable)
                return;   // the scene's selection reaches the window
        // A press on empty page selects the band the window finds at that point.
        m_frm->Select(m_frm->BandAt(at));
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->mimeData()->hasFormat(kFieldMime))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        // A move is accepted only while BandAt finds a band under the cursor.
        if (e->mimeData()->hasFormat(kFieldMime) && m_frm->BandAt(mapToScene(e->position().toPoint())) >= 0)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent *e) override
    {
        QPointF mm;
        // BandAt also fills mm, which is passed to DropField as the drop position.
        const int band = m_frm->BandAt(mapToScene(e->position().toPoint()), &mm);
        if (band < 0 || !e->mimeData()->hasFormat(kFieldMime))
            return;
        // Decoded as UTF-8, matching how FieldTree encodes the expression.
        const QString expr = QString::fromUtf8(e->mimeData()->data(kFieldMime));
        e->acceptProposedAction();
        RunCommand([&] { m_frm->DropField(band, expr, mm); });
    }

private:
    TReportDesignerFrm *m_frm;
};

// The tree of fields and variables: dragging carries the expression.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Only the first item is dragged, and an item with no expression in UserRole starts no
        // drag.
        if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty())
            return nullptr;
        auto *m = new QMimeData;
        const QString expr = items.first()->data(0, Qt::UserRole).toString();
        m->setData(kFieldMime, expr.toUtf8());
        // Plain text is set as well, so targets that accept text also receive the expression.
        m->setText(expr);
        return m;
    }
};

} // namespace

namespace ReportCanvas {

QGraphicsRectItem *NewObjectItem(TReportDesignerFrm *frm, int band, int object, const TReportObject &o)
{
    // The factories return base types, so the window can build these items and views without their
    // class definitions.
    return new ObjectItem(frm, band, object, o);
}

QGraphicsView *NewPageView(TReportDesignerFrm *frm, QGraphicsScene *scene) { return new PageView(frm, scene); }

QTreeWidget *NewFieldTree(QWidget *parent) { return new FieldTree(parent); }

} // namespace ReportCanvas
