#pragma once
// The canvas of the report designer: the page view with its keys, clicks
// and dropped fields, the objects of the bands as drawn on it, and the tree
// of fields that are dragged onto it.

#include "report/ReportTemplate.h"

#include <QString>
#include <Qt>

class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QTreeWidget;
class QWidget;
class TReportDesignerFrm;

namespace ReportCanvas {

inline constexpr double kLabel = 16;      // height of a band's label strip, scene units
inline constexpr double kMargin = 20;     // around the page in the scene
inline constexpr int kBandRole = Qt::UserRole + 1;
inline constexpr int kObjectRole = Qt::UserRole + 2;

// Object band of the designer's template, drawn and moved or resized with
// the mouse; the change reaches the designer after the event.
QGraphicsRectItem *NewObjectItem(TReportDesignerFrm *frm, int band, int object, const TReportObject &o);
QGraphicsView *NewPageView(TReportDesignerFrm *frm, QGraphicsScene *scene);
// Dragging an item carries its expression (the item's Qt::UserRole data).
QTreeWidget *NewFieldTree(QWidget *parent);

} // namespace ReportCanvas
