#pragma once

// Reading spreadsheet files for the importers: Excel 97-2003 workbooks
// (.xls), Office Open XML workbooks (.xlsx) and comma separated text (.csv).
// A workbook is read whole when it is opened; each sheet is offered by name
// with its first non-blank row as column names and the following rows as
// typed cell values.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// Raised when a file cannot be read as a workbook or a sheet is unknown.
// The message is meant for the operator (Chinese).
class EWorkbookError : public std::runtime_error
{
public:
    explicit EWorkbookError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct WorkbookSheet
{
    QString name;
    // Texts of the first non-blank row, trimmed. The sheet's table starts at
    // that row and at the leftmost column holding a value; empty rows above
    // and empty columns to the left are not part of it. A blank title is
    // named "F<n>" after its 1-based position in the table, as are columns to
    // the right of the last title that hold values further down.
    QStringList columns;
    // Every row after the title row up to the last row holding a value, each
    // with exactly columns.size() cells. An empty cell is a null QVariant, so
    // a blank row is a row of null values. Cell types:
    //   whole numbers that fit in qint64 -> qint64, other numbers -> double;
    //   text -> QString; booleans -> bool (.xls booleans arrive as 1 and 0);
    //   cells formatted as dates -> QDate, QDateTime when the value has a
    //   time of day, QTime for a time without a date.
    // Error cells (#DIV/0! ...) are null. Of a merged range only the top-left
    // cell holds the value. CSV fields are kept as text.
    QList<QVariantList> rows;
};

class Workbook
{
public:
    // Hard limits against hostile files; a file beyond them is refused.
    static constexpr qint64 MaxRows = 1048576;
    static constexpr qint64 MaxColumns = 16384;
    static constexpr qint64 MaxCells = qint64(1) << 24;        // cells of one sheet
    static constexpr qint64 MaxPartSize = qint64(512) << 20;   // bytes of one inflated .xlsx part or one .csv file

    // Reads the file. The format is told by content: an OLE2 compound file is
    // read as .xls, a zip archive as .xlsx; anything else is read as CSV when
    // the name ends in ".csv" (UTF-8, with or without BOM, else GB18030).
    // A CSV file holds one sheet named after the file's base name.
    // Throws EWorkbookError when the file is missing, unreadable, not a
    // spreadsheet, corrupt or beyond the limits above.
    static Workbook open(const QString &path);

    QString path() const { return m_path; }
    QStringList sheetNames() const;

    // .xls files are read by the FreeXL library in a separate short-lived
    // process, so that a damaged or hostile file that trips the library ends
    // that process, not the program: the reader program is started as
    // "<program> --read-xls FILE", limited to XlsSeconds and XlsMemory, and
    // hands the sheets back on its standard output.  The program is the
    // environment's BROVAN_XLS_READER, else this program.
    static constexpr int XlsSeconds = 60;
    static constexpr qint64 XlsMemory = qint64(2) << 30;
    static QString XlsReaderProgram();
    // The reader's side: limits itself, reads the file and writes the sheets
    // to standard output.  Returns the process's exit code.
    static int ServeXls(const QString &path);
    // For tests: the time a reader may take (milliseconds; 0 restores).
    static void SetXlsTimeout(int milliseconds);
    // Throws EWorkbookError for a name that is not one of sheetNames().
    const WorkbookSheet &sheet(const QString &name) const;

private:
    QString m_path;
    QList<WorkbookSheet> m_sheets;
};
