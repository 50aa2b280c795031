#pragma once
// Writing laid-out reports to files: PDF, one picture per page, an Excel
// workbook (.xlsx) and RTF.  Every writer builds the file completely and
// puts it in place at the end, or throws EError naming the file.

#include "report/ReportLayout.h"

#include <QString>
#include <QStringList>

namespace ReportExport {

// PDF with the pages' sizes and the fonts embedded.
void WritePdf(const TLaidOutReport &report, const QString &path, const QString &title = QString());

// One picture per page, PNG or JPEG after the name's suffix (.jpg, .jpeg:
// JPEG; anything else PNG).  A single page goes to the path itself; more
// pages to "name_1.ext", "name_2.ext" ...  Returns the files written.
QStringList WritePictures(const TLaidOutReport &report, const QString &path, double dpi = 150);
// The file names WritePictures uses for a report of that many pages.
QStringList PictureNames(const QString &path, int pageCount);

// One worksheet; each band instance (the texts sharing a top) is a row, the
// columns follow the texts' left edges, numbers are written as numbers.
void WriteXlsx(const TLaidOutReport &report, const QString &path);

// RTF: each row of texts as a table row; pages end with a page break.
void WriteRtf(const TLaidOutReport &report, const QString &path);
QByteArray RenderRtf(const TLaidOutReport &report);

// The texts of a page grouped into rows by their top, each row sorted by
// the left edge (shared by the spreadsheet and RTF writers).
QList<QList<const TReportItem *>> TextRows(const TReportPageOut &page);
// A cell text that is a number ("1234", "-1,234.50"; not "007"), as a number.
bool AsNumber(const QString &text, double *value);

}
