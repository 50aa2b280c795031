/*
 * Turns the rows of a data set into export files. The text formats are rendered whole into bytes
 * by Render and written through SaveBytes, whose QSaveFile replaces the target only on commit.
 * Xlsx goes through TXlsxTarget, which builds the workbook in a temporary folder beside the target
 * and then hands the finished file to MoveIntoPlace. Every failure goes through FailWrite, which
 * throws EError naming the file, so a caller gets either a complete file or an exception.
 */
#include "data/TableExport.h"

#include "data/DataSet.h"
#include "data/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace TableExport {

QList<TExportColumn> VisibleColumns(const TDataSet &dataSet)
{
    QList<TExportColumn> out;
    // Columns follow the data set's field order. Hidden fields are left out, and each caption is
    // the field's display label at the time of the call.
    for (const TField *f : dataSet.Fields()) {
        if (f->Visible())
            out << TExportColumn{f, f->DisplayLabel()};
    }
    return out;
}

namespace {

// Text formats show the raw value as the field's kind displays it, not the typed value that the
// .xlsx writer uses.
QString cellText(const TDataSet &ds, int row, const TField *f) { return TField::Display(f->Kind(), ds.RawValue(row, f)); }

// A CSV value as RFC 4180 writes it: in double quotes (quotes doubled) when
// it holds the separator, a quote or a line break, otherwise as it is.
QString csvValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    // For example, say "hi" becomes "say ""hi""" and a,b becomes "a,b". A value without any of the
    // four characters, an empty one included, is written bare.
    if (!value.contains(special))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Every value is followed by the separator, every record by a line break.
QByteArray renderSeparated(const TDataSet &ds, const QList<TExportColumn> &columns, QChar separator, bool quoted)
{
    const auto text = [quoted](const QString &value) { return quoted ? csvValue(value) : value; };
    // The tab-separated text closes every value with its separator, as it
    // always has; CSV separates the values only and starts with a byte-order
    // mark, without which spreadsheet programs read UTF-8 as the local code.
    auto line = [&](auto valueOf) -> QString {
        QString l;
        for (int i = 0; i < columns.size(); ++i) {
            l += text(valueOf(columns.at(i)));
            // With two columns the tab form writes "a\tb\t\r\n" and the CSV form writes "a,b\r\n".
            if (!quoted || i + 1 < columns.size())
                l += separator;
        }
        return l + QStringLiteral("\r\n");
    };
    // The first line holds the captions, followed by one line per record in record order. With no
    // records only the caption line is written.
    QString out = line([](const TExportColumn &c) { return c.caption; });
    const int count = ds.RecordCount();
    for (int r = 0; r < count; ++r)
        out += line([&](const TExportColumn &c) { return cellText(ds, r, c.field); });
    QByteArray bytes = out.toUtf8();
    if (quoted)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// Captions and values are text, never markup: & < > and " are escaped.
QString htmlText(const QString &value) { return value.toHtmlEscaped(); }

QByteArray renderHtml(const TDataSet &ds, const QList<TExportColumn> &columns)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title></title>"),
                      QStringLiteral("</head>"), QStringLiteral("<body>"), QStringLiteral("<table>"),
                      QStringLiteral("<tr>")};
    // Every cell ends with a non-breaking space, so even an empty value leaves text in its cell.
    for (const TExportColumn &c : columns)
        lines << QStringLiteral("<td nowrap>") + htmlText(c.caption) + QStringLiteral("&nbsp;</td>");
    lines << QStringLiteral("</tr>");
    const int count = ds.RecordCount();
    for (int r = 0; r < count; ++r) {
        lines << QStringLiteral("<tr>");
        for (const TExportColumn &c : columns)
            lines << QStringLiteral("<td nowrap>") + htmlText(cellText(ds, r, c.field)) + QStringLiteral("&nbsp;</td>");
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    // Joining puts CR LF between the lines and one more is appended, so the file ends with a line
    // break.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

[[noreturn]] void failWrite(const QString &path, const QString &reason) { TableExport::FailWrite(path, reason); }

void writeXlsx(const TDataSet &ds, const QList<TExportColumn> &columns, const QString &path)
{
    // The target must outlive every call on its book. Its destructor closes the workbook and
    // removes the temporary folder, so an exception or early exit leaves the real file untouched.
    TableExport::TXlsxTarget target(path);
    lxw_workbook *book = target.Book();
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    // Row 0 holds the bold captions, and record r goes to sheet row r + 1.
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).caption.toUtf8().constData(), header);
    const int count = ds.RecordCount();
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const TField *f = columns.at(c).field;
            const QVariant v = ds.Value(r, f);
            // An invalid value leaves the cell empty instead of writing a blank string.
            if (!v.isValid())
                continue;
            const auto row = lxw_row_t(r + 1);
            const auto col = lxw_col_t(c);
            switch (f->Kind()) {
            case TFieldKind::Integer:
            case TFieldKind::Float:
                // Integer and float values are both written as doubles.
                worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
                break;
            case TFieldKind::DateTime: {
                const QDateTime dt = v.toDateTime();
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                               dt.time().minute(), double(dt.time().second())};
                // Only whole seconds are passed, so milliseconds are dropped. A value exactly at
                // midnight gets the date-only format; anything else gets date and time.
                worksheet_write_datetime(sheet, row, col, &x, dt.time() == QTime(0, 0) ? date : dateTime);
                break;
            }
            case TFieldKind::Boolean:
                worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
                break;
            case TFieldKind::Blob:
                // Blob fields get no cell at all.
                break;
            default:
                worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Without this call the destructor discards the workbook and the target is not changed.
    target.Finish();
}

} // namespace

QByteArray Render(const TDataSet &dataSet, const QList<TExportColumn> &columns, TExportFormat format)
{
    switch (format) {
    case TExportFormat::Text:
    case TExportFormat::ExcelText: return renderSeparated(dataSet, columns, QLatin1Char('\t'), false);
    case TExportFormat::Csv: return renderSeparated(dataSet, columns, QLatin1Char(','), true);
    case TExportFormat::Html: return renderHtml(dataSet, columns);
    case TExportFormat::Xlsx: break;
    }
    // Xlsx has no byte form here because Write sends it through writeXlsx, so Render returns empty
    // bytes for it.
    return {};
}

TXlsxTarget::TXlsxTarget(const QString &path) : m_path(path)
{
    const QFileInfo target(path);
    // A folder or other non-file at the path is refused before anything is created. A path with no
    // file yet is accepted.
    if (target.exists() && !target.isFile())
        failWrite(path, QStringLiteral("同名的目录已经存在"));
    // The temporary folder sits in the target's own folder, with QTemporaryDir filling in the
    // XXXXXX part. If a later check throws, the already built m_dir member is destroyed and takes
    // the folder with it.
    m_dir = std::make_unique<QTemporaryDir>(target.absolutePath() + QStringLiteral("/.brovan-export-XXXXXX"));
    if (!m_dir->isValid())
        failWrite(path, m_dir->errorString());
    m_temp = m_dir->filePath(QStringLiteral("export.xlsx"));
    m_book = workbook_new(QFile::encodeName(m_temp).constData());
    if (!m_book)
        failWrite(path, QStringLiteral("无法建立工作簿"));
}

TXlsxTarget::~TXlsxTarget()
{
    // Unfinished: the workbook is freed, its file goes with the directory.
    if (m_book)
        workbook_close(m_book);
}

void TXlsxTarget::Finish()
{
    // m_book is cleared before the error check, so the destructor never closes the same workbook a
    // second time, even when this throws.
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    if (err != LXW_NO_ERROR)
        failWrite(m_path, QString::fromUtf8(lxw_strerror(err)));
    // After the move the temporary folder no longer holds the file; the folder itself goes when
    // the target is destroyed.
    MoveIntoPlace(m_temp, m_path);
}

void MoveIntoPlace(const QString &finished, const QString &path)
{
    // For "report.xlsx" the old copy is "report.xlsx.brovan-old". Any leftover of that name is
    // removed first so the rename below can use it.
    const QString old = path + QStringLiteral(".brovan-old");
    QFile::remove(old);
    const bool existed = QFileInfo::exists(path);
    // The existing file is moved aside rather than overwritten, because QFile::rename does not
    // replace an existing destination.
    if (existed && !QFile::rename(path, old))
        failWrite(path, QStringLiteral("文件被占用或没有写权限"));
    if (!QFile::rename(finished, path)) {
        // When the new file cannot take the name, the old one is renamed back so the target stays
        // as it was.
        if (existed)
            QFile::rename(old, path);
        failWrite(path, QStringLiteral("没有写权限"));
    }
    // The old copy is deleted only once the new file is in place.
    QFile::remove(old);
}

int Write(const TDataSet &dataSet, const QList<TExportColumn> &columns, TExportFormat format, const QString &path)
{
    if (format == TExportFormat::Xlsx) {
        writeXlsx(dataSet, columns, path);
        // Both branches report the data set's record count, which is the number of data rows
        // written; the caption row is not counted.
        return dataSet.RecordCount();
    }
    SaveBytes(path, Render(dataSet, columns, format));
    return dataSet.RecordCount();
}

void FailWrite(const QString &path, const QString &reason)
{
    // Paths in the message use the platform's separators.
    throw EError(QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

void SaveBytes(const QString &path, const QByteArray &bytes)
{
    // A folder at the path is refused with the same message that TXlsxTarget uses.
    if (QFileInfo(path).isDir())
        FailWrite(path, QStringLiteral("同名的目录已经存在"));
    // QSaveFile writes to a temporary file and replaces the target only on commit. If any check
    // below throws, the uncommitted file is discarded when f is destroyed.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        FailWrite(path, f.errorString());
    // A short write counts as a failure, just like an error.
    if (f.write(bytes) != bytes.size())
        FailWrite(path, f.errorString());
    if (!f.commit())
        FailWrite(path, f.errorString());
}

} // namespace TableExport
