#pragma once
// Lays a template out with its data into pages of primitives (text boxes,
// lines, rectangles, pictures) in points, independent of any screen or
// printer: the same input gives the same pages.

#include "report/ReportExpr.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

struct TReportItem {
    enum Kind { Text, Line, Rect, Picture };
    Kind kind = Text;
    QRectF rect;                // points, page coordinates
    QString text;
    TReportFont font;
    int alignment = 0;
    bool wordWrap = false;
    int frame = FrameNone;
    double frameWidth = 0.5;    // points
    QColor color = Qt::black;
    QColor fill;
    QByteArray picture;         // encoded picture bytes (may be no picture at all)
};
// Its members move by copying their bytes: a page's list of thousands of
// items grows without copying each one.
Q_DECLARE_TYPEINFO(TReportItem, Q_RELOCATABLE_TYPE);

struct TReportPageOut {
    QSizeF size;                // points
    QList<TReportItem> items;
};

struct TLaidOutReport {
    QList<TReportPageOut> pages;
    QStringList problems;       // unknown data sets and fields the template names
};

namespace ReportLayout {
double MmToPt(double mm);
TLaidOutReport Run(const TReportTemplate &report, const TReportData &data);
// Sections one after the other, numbered as one report ("page N of M").
TLaidOutReport Run(const QList<TReportTemplate> &sections, const TReportData &data);
// A text dump of the pages, for comparing layouts.
QString Dump(const TLaidOutReport &report);
// Height in points a text needs in a box of the given width.
double TextHeight(const TReportFont &font, double width, const QString &text, bool wordWrap);
// The width in points of a text on one line.
double TextWidth(const TReportFont &font, const QString &text);
}
