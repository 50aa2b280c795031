#pragma once
// Expressions inside report texts: "[d0.Name]", "[u_Company]", "[Page]",
// "[TotalPages]", "[Date]", "[Time]", "[Line]", aggregates
// "SUM(d0.Salary)", COUNT, AVG, MIN, MAX over the rows in scope, numbers,
// 'texts' and + - * /.  No scripting: nothing else can be written.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDataSet;

// A column of a list as a grid shows it: its field, its width on the screen
// in pixels (0: measured), whether the grid sums it in its footer.
struct TReportColumn {
    QString field;
    int widthPx = 0;
    bool sum = false;
};

// What the report reads: named data sets and the variables of "u".
struct TReportData {
    QHash<QString, const TDataSet *> dataSets;    // "d0", "d1" ...
    QList<QPair<QString, QString>> variables;     // name, value (empty stored as one blank)
    // The columns of the lists printed from grids, per data set: the
    // automatic layout then prints those lists only, with these columns.
    QHash<QString, QList<TReportColumn>> columns;
    void AddVariable(const QString &name, const QString &value);
    // The value of a variable; for a field of "u" that is no variable, the
    // name itself.
    QString Variable(const QString &name, bool *found = nullptr) const;
};

// Where an expression is evaluated.
struct TReportScope {
    const TReportData *data = nullptr;
    QHash<QString, int> row;                      // current row per data set
    QHash<QString, QPair<int, int>> range;        // rows aggregates cover, per data set (first, last)
    int page = 1;
    int totalPages = 1;
    int line = 0;                                 // row number in the master band, from 1
    QStringList *problems = nullptr;              // unknown data sets and fields are noted here
};

namespace ReportExpr {
// Evaluates one expression; unknown data sets and fields give an empty value.
QVariant Evaluate(const QString &expression, const TReportScope &scope);
// Fills a text: every [expression] replaced by its value in the format.
QString Fill(const QString &text, const QString &format, const TReportScope &scope);
// A value in a display format: numbers "#,##0.00", "0.##", dates "yyyy-mm-dd".
QString FormatValue(const QVariant &value, const QString &format);
// The data set and field names an expression text refers to ("d0.Name").
QStringList References(const QString &text);
}
