#pragma once
// Writes the rows of a data set to files: tab-separated text (also under an
// .xls name, as spreadsheet programs read it), CSV, an HTML table and a real
// .xlsx workbook.  Files are written completely or not at all.

#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;
class TDataSet;
class TField;
struct lxw_workbook;

struct TExportColumn {
    const TField *field = nullptr;
    QString caption;
};

enum class TExportFormat { Text, ExcelText, Html, Csv, Xlsx };

namespace TableExport {

// The visible fields of a data set with their display labels.
QList<TExportColumn> VisibleColumns(const TDataSet &dataSet);

// The file contents of the text formats (not Xlsx), lines ending in CR LF.
QByteArray Render(const TDataSet &dataSet, const QList<TExportColumn> &columns, TExportFormat format);

// Writes the file; returns the number of records written.  Throws EError
// (naming the file and the reason) when it cannot be written; an existing
// file is then left as it was.
int Write(const TDataSet &dataSet, const QList<TExportColumn> &columns, TExportFormat format, const QString &path);

// A workbook written beside its target and moved into place only when
// finished; an unfinished one leaves the target untouched.  Throws EError
// naming the target.
class TXlsxTarget {
public:
    explicit TXlsxTarget(const QString &path);
    ~TXlsxTarget();
    TXlsxTarget(const TXlsxTarget &) = delete;
    TXlsxTarget &operator=(const TXlsxTarget &) = delete;
    lxw_workbook *Book() const { return m_book; }
    void Finish();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_temp;
    lxw_workbook *m_book = nullptr;
};

// Writes the bytes to the file completely or not at all (an existing file
// stays as it was on failure).  Throws EError naming the file.
void SaveBytes(const QString &path, const QByteArray &bytes);
// Throws the EError of a file that cannot be written, with the reason.
[[noreturn]] void FailWrite(const QString &path, const QString &reason);

// Moves a finished file over the target: the old file is kept until the new
// one is in place, and put back when that fails.  Throws EError naming the
// target.
void MoveIntoPlace(const QString &finished, const QString &path);

}
