/*
 * Turns an account set's salary sheet into an export file by a profile. readersFor ties each
 * column to a sheet field, an ID number or a fixed text. tableOf builds the cells and, if asked, a
 * total line, fetching ID numbers through idCodes. writeXlsx then writes a workbook with
 * libxlsxwriter, or renderText produces CSV, separated or fixed-width bytes, encoding each value
 * through Encode. Problems such as a missing item, a value with no GBK form or a value too wide
 * stop the export with EError.
 */
#include "payroll/GzExportWriter.h"

#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/TableExport.h"
#include "payroll/GzAccountFields.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzRounding.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define BROVAN_HAVE_ICONV 1
#endif

namespace GzExportWriter {

QByteArray GbkByIconv(const QString &text, bool *ok)
{
    *ok = false;
#ifdef BROVAN_HAVE_ICONV
    // UTF-8 to GBK; without iconv.h the function always fails with ok false.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    QByteArray in = text.toUtf8();
    // GBK needs at most 2 bytes for a character that takes 2 to 4 bytes in UTF-8, so twice the
    // UTF-8 size is more than enough.
    QByteArray out(in.size() * 2 + 16, '\0');
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // An unconvertible or incomplete sequence gives an empty result with ok false.
    if (done == size_t(-1) || srcLeft != 0)
        return {};
    // Keeps only the bytes actually written.
    out.truncate(out.size() - int(dstLeft));
    *ok = true;
    return out;
#else
    Q_UNUSED(text);
    return {};
#endif
}

namespace {

// GBK through the text codecs when they have it (with ICU), else iconv.
// A character GBK has not is an error, never a question mark: each text is
// read back and compared.
bool toGbk(const QString &text, QByteArray &out)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) {
        bool ok = false;
        out = GbkByIconv(text, &ok);
        return ok;
    }
    out = encoder.encode(text);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder("GBK");
    return decoder.isValid() && QString(decoder.decode(out)) == text && !decoder.hasError();
}

} // namespace

// For GBK the whole text is tried first and, on failure, each character on its own (a surrogate
// pair counts as one) to name the first one that fails. If every character converts alone but the
// whole text does not, the general message follows.
QByteArray Encode(const QString &text, TGzExportEncoding encoding)
{
    if (encoding == TGzExportEncoding::Utf8)
        return text.toUtf8();
    QByteArray out;
    if (toGbk(text, out))
        return out;
    // Name the first character that cannot be written.
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QByteArray one;
        if (!toGbk(text.mid(i, n), one))
            throw EError(QStringLiteral("\"%1\"中的字符\"%2\"不能写成 GBK 编码").arg(text, text.mid(i, n)));
        i += n;
    }
    throw EError(QStringLiteral("\"%1\"不能写成 GBK 编码").arg(text));
}

namespace {

// A null amount has isNumber set and empty text: the workbook leaves it blank and the total adds
// 0.
struct Cell {
    QString text;
    bool isNumber = false;   // an amount (null when text is empty)
    double number = 0;
};

// What a column reads from each row.
struct Reader {
    // field stays null for fixed texts and ID numbers; decimals is only set for item columns.
    const RGzExportColumn *column = nullptr;
    const TField *field = nullptr;
    bool numeric = false;
    int decimals = 2;
    bool idCode = false;
};


// Item columns try their labels in order. The loop stops at the first label that is an item of the
// sheet's account set, so later labels are not tried even when that item's field is absent from
// the sheet. Field columns must be a known key that the sheet has, except IdCode.
QList<Reader> readersFor(const RGzExportProfile &profile, TgzAccountableSet &sheet)
{
    struct ItemInfo {
        QString fieldName;
        bool numeric = true;
        int decimals = 0;
    };
    QHash<QString, ItemInfo> items;
    TgzAccountfieldsSet fields;
    fields.OpenByAccount(sheet.Account().Id);
    for (fields.First(); !fields.Eof(); fields.Next()) {
        const RgzAccountfield r = fields.GetRecord();
        // FieldType 1 is taken as text and any other type as an amount; QHash::insert replaces, so
        // when two items share a label the last one read wins.
        items.insert(r.FieldLabel, ItemInfo{r.FieldName, r.FieldType != 1, r.Xiaoshu});
    }
    QList<Reader> readers;
    for (const RGzExportColumn &c : profile.Columns) {
        Reader rd;
        rd.column = &c;
        switch (c.Kind) {
        case TGzExportSource::Item: {
            const QStringList labels = c.Labels();
            for (const QString &label : labels) {
                const auto it = items.constFind(label);
                if (it == items.constEnd())
                    continue;
                // A sheet field named after the item plus "c" is preferred to the item's own field
                // when the sheet has one.
                rd.field = sheet.FindField(it->fieldName + QLatin1Char('c'));
                if (!rd.field)
                    rd.field = sheet.FieldByName(it->fieldName);
                rd.numeric = it->numeric;
                rd.decimals = it->decimals;
                break;
            }
            if (!rd.field)
                throw EError(QStringLiteral("导出方案\"%1\"的列\"%2\"所取的工资项目\"%3\"在工资帐套\"%4\"中不存在")
                                 .arg(profile.ProfileName, c.Caption, labels.join(QStringLiteral("\"或\"")),
                                      sheet.Account().AcountName));
            break;
        }
        case TGzExportSource::Field:
            // IdCode is not a sheet field; its values come from the employee table through
            // idCodes.
            if (c.Source == QLatin1String("IdCode")) {
                rd.idCode = true;
            } else {
                if (GzExportFields::CaptionOf(c.Source).isEmpty() || !sheet.FindField(c.Source))
                    throw EError(QStringLiteral("导出方案\"%1\"的列\"%2\"所取的员工字段\"%3\"不存在")
                                     .arg(profile.ProfileName, c.Caption, c.Source));
                rd.field = sheet.FindField(c.Source);
                rd.numeric = GzExportFields::IsNumeric(c.Source);
            }
            break;
        case TGzExportSource::Fixed:
            break;
        }
        readers << rd;
    }
    return readers;
}

// The ID numbers of the sheet's employees, by employee Id.
QHash<int, QString> idCodes(TgzAccountableSet &sheet)
{
    // Distinct positive employee Ids are queried 200 at a time with named parameters e0..e199: 450
    // Ids give queries of 200, 200 and 50. An employee not found gives an empty ID number.
    QHash<int, QString> codes;
    const TDataSet *ds = sheet.DataSet();
    const TField *empId = sheet.FieldByName(QStringLiteral("EmpId"));
    QList<int> ids;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const int id = ds->Value(r, empId).toInt();
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    for (int start = 0; start < ids.size(); start += 200) {
        QStringList marks;
        TDBParameters params;
        for (int i = start; i < qMin(int(ids.size()), start + 200); ++i) {
            marks << QStringLiteral(":e%1").arg(i - start);
            params << DBParam(QStringLiteral("e%1").arg(i - start), ids.at(i));
        }
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select Id, IdCode from employee where Id in (%1)").arg(marks.join(QLatin1Char(','))), params);
        while (q.next())
            codes.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    return codes;
}

// Blank or null gives an empty amount; a value that is not a finite number becomes a text cell
// with its raw text, which adds 0 to a total.
Cell amount(const QVariant &v, int decimals)
{
    Cell c;
    c.isNumber = true;
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return c;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return Cell{v.toString(), false, 0};
    c.number = TGzRounding::Rounded(d, decimals);
    c.text = TGzRounding::FormatDecimals(d, decimals);
    return c;
}

// Column lists run in parallel, one entry per profile column.
struct Table {
    QList<QString> captions;
    QList<bool> numeric;
    QList<int> decimals;
    QList<int> widths;
    QList<QList<Cell>> rows;
    QList<Cell> total;   // empty without a total line
};

Table tableOf(const RGzExportProfile &profile, TgzAccountableSet &sheet)
{
    const QList<Reader> readers = readersFor(profile, sheet);
    Table t;
    bool needIds = false;
    for (const Reader &rd : readers) {
        t.captions << rd.column->Caption;
        t.numeric << rd.numeric;
        t.decimals << rd.decimals;
        t.widths << rd.column->Width;
        needIds = needIds || rd.idCode;
    }
    const QHash<int, QString> ids = needIds ? idCodes(sheet) : QHash<int, QString>();
    const TDataSet *ds = sheet.DataSet();
    const TField *empId = sheet.FieldByName(QStringLiteral("EmpId"));
    // Each cell is decided in this order: fixed text, ID number, amount, then trimmed text.
    for (int r = 0; r < ds->RecordCount(); ++r) {
        QList<Cell> row;
        for (const Reader &rd : readers) {
            if (rd.column->Kind == TGzExportSource::Fixed)
                row << Cell{rd.column->FixedText, false, 0};
            else if (rd.idCode)
                row << Cell{ids.value(ds->Value(r, empId).toInt()), false, 0};
            else if (rd.numeric)
                row << amount(ds->Value(r, rd.field), rd.decimals);
            else
                row << Cell{ds->Value(r, rd.field).toString().trimmed(), false, 0};
        }
        t.rows << row;
    }
    // Numeric columns sum their row numbers, already rounded, and round the sum once: 10.50 and
    // 2.25 give 12.75. The first non-numeric column gets "合计" and the rest stay blank, so a
    // profile with only numeric columns has no caption.
    if (profile.TotalLine) {
        bool captioned = false;
        for (int c = 0; c < readers.size(); ++c) {
            if (t.numeric.at(c)) {
                double sum = 0;
                for (const QList<Cell> &row : std::as_const(t.rows))
                    sum += row.at(c).number;
                Cell total;
                total.isNumber = true;
                total.number = TGzRounding::Rounded(sum, t.decimals.at(c));
                total.text = TGzRounding::FormatDecimals(sum, t.decimals.at(c));
                t.total << total;
            } else {
                t.total << Cell{captioned ? QString() : QStringLiteral("合计"), false, 0};
                captioned = true;
            }
        }
    }
    return t;
}

// Where a value sits, for the messages.
QString placeOf(const Table &t, int line)
{
    // -1 is the header line and the index one past the last row is the total line; rows are
    // counted from 1.
    if (line < 0)
        return QStringLiteral("标题行");
    if (line >= t.rows.size())
        return QStringLiteral("合计行");
    return QStringLiteral("第 %1 行").arg(line + 1);
}

// Quotes only when needed and doubles inner quotes: a"b becomes "a""b".
QString csvValue(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray renderText(const RGzExportProfile &profile, const Table &t)
{
    const TGzExportEncoding enc = profile.Encoding;
    QByteArray out;
    // A byte order mark is written only for UTF-8 CSV.
    if (profile.Format == TGzExportFormat::Csv && enc == TGzExportEncoding::Utf8)
        out = "\xEF\xBB\xBF";
    // Fixed-width text has no separator, so its fields follow each other directly.
    const QByteArray separator = profile.Format == TGzExportFormat::Csv ? QByteArray(",")
        : profile.Format == TGzExportFormat::SeparatedText              ? Encode(profile.Separator, enc)
                                                                        : QByteArray();
    auto line = [&](int index, const QList<QString> &texts, const QList<bool> &rightAligned) {
        for (int c = 0; c < texts.size(); ++c) {
            const QString &value = texts.at(c);
            QByteArray bytes;
            switch (profile.Format) {
            case TGzExportFormat::Csv:
                bytes = Encode(csvValue(value), enc);
                break;
            case TGzExportFormat::SeparatedText:
                // Separated text has no quoting, so a value containing the separator or a line
                // break is refused.
                if (value.contains(profile.Separator) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
                    throw EError(QStringLiteral("%1列\"%2\"的值\"%3\"含有分隔符或换行, 不能写入分隔文本")
                                     .arg(placeOf(t, index), t.captions.at(c), value));
                bytes = Encode(value, enc);
                break;
            // Fixed-width text: width counts bytes in the chosen encoding. In GBK "张三" is 4 bytes
            // and pads to "张三  " at width 6; in UTF-8 it is 6 bytes and just fits. Amounts are
            // right-aligned: "12.50" at width 6 becomes " 12.50".
            default: {
                if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
                    throw EError(QStringLiteral("%1列\"%2\"的值含有换行, 不能写入定长文本").arg(placeOf(t, index), t.captions.at(c)));
                bytes = Encode(value, enc);
                const int width = t.widths.at(c);
                if (bytes.size() > width)
                    throw EError(QStringLiteral("%1列\"%2\"的值\"%3\"有 %4 字节, 超过了宽度 %5 字节")
                                     .arg(placeOf(t, index), t.captions.at(c), value)
                                     .arg(bytes.size())
                                     .arg(width));
                const QByteArray pad(width - bytes.size(), ' ');
                bytes = rightAligned.at(c) ? pad + bytes : bytes + pad;
            }
            }
            if (c > 0)
                out += separator;
            out += bytes;
        }
        // Every line, the last included, ends with CRLF.
        out += "\r\n";
    };
    // The header line is always left-aligned, amounts included.
    QList<bool> left;
    for (int c = 0; c < t.captions.size(); ++c)
        left << false;
    if (profile.HeaderLine)
        line(-1, t.captions, left);
    auto texts = [](const QList<Cell> &cells) {
        QList<QString> out;
        for (const Cell &c : cells)
            out << c.text;
        return out;
    };
    for (int r = 0; r < t.rows.size(); ++r)
        line(r, texts(t.rows.at(r)), t.numeric);
    if (!t.total.isEmpty())
        line(int(t.rows.size()), texts(t.total), t.numeric);
    return out;
}

void writeXlsx(const Table &t, const RGzExportProfile &profile, const QString &path)
{
    TableExport::TXlsxTarget target(path);
    lxw_workbook *book = target.Book();
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    // Text columns are formatted as text, so that an account number typed
    // over in a spreadsheet program stays text too.
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    QHash<int, lxw_format *> amounts;
    auto amountFormat = [&](int decimals) {
        if (!amounts.contains(decimals)) {
            lxw_format *f = workbook_add_format(book);
            // 2 decimals give "0.00" and 0 gives "0"; one format is made per decimal count and
            // reused.
            const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(f, pattern.constData());
            amounts.insert(decimals, f);
        }
        return amounts.value(decimals);
    };
    // Width is the longest UTF-8 byte length among caption and row texts plus 2, kept within
    // 8..40: "6222020200012345678" (19 bytes) gives 21. The total line is not measured.
    for (int c = 0; c < t.captions.size(); ++c) {
        int chars = int(t.captions.at(c).toUtf8().size());
        for (const QList<Cell> &row : t.rows)
            chars = qMax(chars, int(row.at(c).text.toUtf8().size()));
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(8, chars + 2, 40),
                             t.numeric.at(c) ? amountFormat(t.decimals.at(c)) : text);
    }
    lxw_row_t line = 0;
    if (profile.HeaderLine) {
        for (int c = 0; c < t.captions.size(); ++c)
            worksheet_write_string(sheet, line, lxw_col_t(c), t.captions.at(c).toUtf8().constData(), header);
        ++line;
    }
    auto write = [&](const QList<Cell> &cells) {
        for (int c = 0; c < cells.size(); ++c) {
            const Cell &cell = cells.at(c);
            // Empty cells are left unwritten, so null amounts stay blank rather than 0.
            if (cell.text.isEmpty())
                continue;
            if (cell.isNumber)
                worksheet_write_number(sheet, line, lxw_col_t(c), cell.number, amountFormat(t.decimals.at(c)));
            else
                worksheet_write_string(sheet, line, lxw_col_t(c), cell.text.toUtf8().constData(), text);
        }
        ++line;
    };
    for (const QList<Cell> &row : t.rows)
        write(row);
    if (!t.total.isEmpty())
        write(t.total);
    target.Finish();
}

} // namespace

int Write(const RGzExportProfile &profile, TgzAccountableSet &sheet, const QString &path)
{
    // Checked here too, so a profile built in code without columns fails before any file is
    // written.
    if (profile.Columns.isEmpty())
        throw EError(QStringLiteral("方案\"%1\"没有列").arg(profile.ProfileName));
    const Table t = tableOf(profile, sheet);
    if (profile.Format == TGzExportFormat::Xlsx) {
        writeXlsx(t, profile, path);
        // The count is of sheet rows only, without header or total line.
        return int(t.rows.size());
    }
    TableExport::SaveBytes(path, renderText(profile, t));
    return int(t.rows.size());
}

} // namespace GzExportWriter
