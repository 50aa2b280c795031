/*
 * Reads .xls, .xlsx and CSV files into sheets of titled columns and rows of QVariant values. open
 * picks the reader from the file's first bytes and falls back to the .csv suffix. .xls is parsed
 * with FreeXL in a child process (ServeXls) under memory and CPU limits and comes back as a
 * QDataStream; .xlsx is read from its zip parts with QXmlStreamReader; CSV is decoded and split
 * directly. Each reader feeds cells to a SheetBuilder, which enforces the row, column and cell
 * limits and cuts the used range into a title row and data rows. Every refusal is an
 * EWorkbookError naming the file.
 */
#include "Workbook.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <freexl.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ and Clang reports the sanitizer through __has_feature. Either
// one sets the flag that ServeXls uses to skip its address-space limit.
#define BROVAN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BROVAN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef BROVAN_ADDRESS_SANITIZER
#define BROVAN_ADDRESS_SANITIZER 0
#endif

// The message is kept as a QString beside the std::string that what() returns, so ServeXls can
// pass it on without converting back.
EWorkbookError::EWorkbookError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    // Every refusal by a reader goes through here, so each message starts with the file name in
    // native form, followed by the reason.
    throw EWorkbookError(QStringLiteral("无法读取电子表格文件 %1: %2")
                             .arg(QDir::toNativeSeparators(path), reason));
}

// ---------------------------------------------------------------- values

QVariant numberValue(double value)
{
    constexpr double int64Bound = 9223372036854775808.0; // 2^63
    // Whole finite doubles within the qint64 range become integers, so 3.0 reads as 3 while 2.5,
    // infinities and NaN stay doubles. The upper bound is exclusive because 2^63 itself does not
    // fit.
    if (std::isfinite(value) && value == std::trunc(value) && value >= -int64Bound
        && value < int64Bound)
        return QVariant::fromValue(static_cast<qint64>(value));
    return value;
}

// Numbers written as text (xlsx values): whole numbers are taken exactly,
// even beyond the 53 bits a double holds.
QVariant numberValue(const QString &text, bool *ok)
{
    // Integer text is tried first, so "9007199254740993" keeps its last digit. Text too long for
    // qint64 or with a fraction falls back to a double. Text that is no number gives an invalid
    // QVariant with *ok false.
    const qint64 whole = text.toLongLong(ok);
    if (*ok)
        return QVariant::fromValue(whole);
    const double value = text.toDouble(ok);
    return *ok ? numberValue(value) : QVariant();
}

QVariant dateTimeValue(const QDate &date, const QTime &time)
{
    // Without a valid date, a valid time stands alone. A time that is invalid or exactly midnight
    // gives a plain QDate; anything else gives a QDateTime.
    if (!date.isValid())
        return time.isValid() ? QVariant(time) : QVariant();
    if (!time.isValid() || time.msecsSinceStartOfDay() == 0)
        return date;
    return QDateTime(date, time);
}

// A spreadsheet date serial: days since the epoch of the workbook's date
// system, the fraction being the time of day; a fraction alone is a time.
// The 1900 system counts a 29th of February 1900 (serial 60) that never was:
// serials before it start one day later, and 60 itself reads as 1 March.
QVariant serialDateValue(double serial, bool date1904)
{
    constexpr double lastSerial = 2958466; // 10000-01-01 in the 1900 system
    // Negative, non-finite or too-large serials are not dates and come back as plain numbers.
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return numberValue(serial);
    constexpr qint64 msPerDay = 86400000;
    // Rounding to whole milliseconds first keeps a serial like 1.5 exact: ms is 129600000, days is
    // 1 and msOfDay is 43200000, which reads as 1900-01-01 12:00.
    const qint64 ms = std::llround(serial * msPerDay);
    const qint64 days = ms / msPerDay;
    const int msOfDay = int(ms % msPerDay);
    // Serial 0.25 has no whole days and reads as the time 06:00. Serial 0 itself falls through to
    // a date.
    if (days == 0 && msOfDay > 0)
        return QTime::fromMSecsSinceStartOfDay(msOfDay);
    // Worked through: serial 59 from 1899-12-31 is 1900-02-28, and serial 60 from the same epoch
    // is 1900-03-01. Serial 61 from 1899-12-30 is also 1900-03-01, which drops the day that never
    // was.
    QDate epoch = date1904 ? QDate(1904, 1, 1)
                : days < 61 ? QDate(1899, 12, 31)
                            : QDate(1899, 12, 30);
    return dateTimeValue(epoch.addDays(days), QTime::fromMSecsSinceStartOfDay(msOfDay));
}

bool isBlank(const QVariant &value)
{
    // Null values and empty strings count as blank. A string of spaces or a zero is kept.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// ---------------------------------------------------------------- sheets

// Collects the cells of one sheet by position, then cuts the used range
// into titles and rows.
class SheetBuilder
{
public:
    SheetBuilder(const QString &path, const QString &name) : m_path(path), m_name(name) {}

    // This runs before a value is stored and also on bare positions, so readers can refuse a huge
    // sheet from its declared size before reading any cell. The limit tests come before the sign
    // test.
    void checkPosition(qint64 row, qint64 column) const
    {
        if (row >= Workbook::MaxRows)
            fail(m_path, QStringLiteral("工作表“%1”超过 %2 行").arg(m_name).arg(Workbook::MaxRows));
        if (column >= Workbook::MaxColumns)
            fail(m_path, QStringLiteral("工作表“%1”超过 %2 列").arg(m_name).arg(Workbook::MaxColumns));
        if (row < 0 || column < 0)
            fail(m_path, QStringLiteral("工作表“%1”的单元格位置无效").arg(m_name));
    }

    void set(qint64 row, qint64 column, const QVariant &value)
    {
        checkPosition(row, column);
        // The position is checked even for a blank cell. Only values that are not blank count
        // toward MaxCells or grow the storage.
        if (isBlank(value))
            return;
        if (++m_count > Workbook::MaxCells)
            tooManyCells();
        // Rows and each row's cell list grow on demand, so a sparse sheet stores each row only up
        // to its last value.
        if (m_cells.size() <= row)
            m_cells.resize(row + 1);
        QVariantList &cells = m_cells[row];
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = value;
    }

    // Empties every cell of the range but its top-left one.
    void clearMerged(qint64 top, qint64 left, qint64 bottom, qint64 right)
    {
        // Both loops stop at what has been stored, so the part of a merge that reaches past the
        // data does nothing. Cleared cells become null, and finish skips them.
        for (qint64 r = top; r <= bottom && r < m_cells.size(); ++r) {
            QVariantList &cells = m_cells[r];
            for (qint64 c = left; c <= right && c < cells.size(); ++c) {
                if (r != top || c != left)
                    cells[c] = QVariant();
            }
        }
    }

    WorkbookSheet finish() const
    {
        WorkbookSheet sheet;
        sheet.name = m_name;
        // left starts at MaxColumns so that the first non-null cell always lowers it.
        qint64 first = -1, last = -1, left = Workbook::MaxColumns, right = -1;
        for (qint64 r = 0; r < m_cells.size(); ++r) {
            const QVariantList &cells = m_cells[r];
            for (qint64 c = 0; c < cells.size(); ++c) {
                // Only null cells are skipped: stored values are never blank, and cells cleared by
                // clearMerged are null.
                if (cells[c].isNull())
                    continue;
                if (first < 0)
                    first = r;
                last = r;
                left = std::min(left, c);
                right = std::max(right, c);
            }
        }
        if (first < 0)
            return sheet;
        const qint64 width = right - left + 1;
        // Every returned row is filled to the full width, so the data area has to fit the cell
        // limit even when the stored values are sparse.
        if ((last - first) * width > Workbook::MaxCells)
            tooManyCells();

        // The first row holding any value supplies the titles. Rows above it and columns outside
        // left to right are dropped.
        const QVariantList &titles = m_cells[first];
        for (qint64 c = 0; c < width; ++c) {
            const qint64 at = left + c;
            QString title = at < titles.size() ? titles[at].toString().trimmed() : QString();
            // A missing or blank title is named by its position in the range. With used columns C
            // to E and no title in D, D's column becomes "F2".
            sheet.columns.append(title.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : title);
        }
        // A sheet with only a title row has columns but no rows. A sheet with no values at all has
        // neither.
        sheet.rows.reserve(last - first);
        for (qint64 r = first + 1; r <= last; ++r) {
            const QVariantList &cells = m_cells[r];
            // Every row has width entries, with null values where the sheet has no cell.
            QVariantList row(width);
            for (qint64 c = 0; c < width && left + c < cells.size(); ++c)
                row[c] = cells[left + c];
            sheet.rows.append(row);
        }
        return sheet;
    }

private:
    [[noreturn]] void tooManyCells() const
    {
        fail(m_path, QStringLiteral("工作表“%1”的单元格超过 %2 个").arg(m_name).arg(Workbook::MaxCells));
    }

    QString m_path;
    QString m_name;
    QList<QVariantList> m_cells; // by row, each as long as its last value
    qint64 m_count = 0;          // values stored
};

// ---------------------------------------------------------------- .xls

QString freexlReason(int code)
{
    // FreeXL codes without a message of their own are reported with their number.
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有 Excel 工作簿");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("文件的字符集无法识别");
    default:
        return QStringLiteral("文件已损坏 (FreeXL 错误 %1)").arg(code);
    }
}

// FreeXL hands a date cell over as text only, counting the serial's days
// from its epoch in a calendar where every fourth year is a leap year: from
// 2100 on its texts run ahead of the real calendar (9999-12-31 comes as
// 9999-11-01).  The serial is counted back in that same calendar and read
// as every other serial is.  Nothing: the text is no date.
std::optional<double> freexlSerial(const char *text, bool date1904)
{
    // Only the forms YYYY-MM-DD and YYYY-MM-DD hh:mm:ss are accepted; the caller keeps any other
    // text as text.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch m = form.match(QLatin1String(text));
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt(), month = m.captured(2).toInt(), day = m.captured(3).toInt();
    const int epoch = date1904 ? 1904 : 1900;
    // Years before the epoch and month or day numbers out of range are not dates.
    if (year < epoch || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    static constexpr std::array<int, 12> before{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // (year - epoch + 3) / 4 counts the leap years before the year in the every-fourth-year
    // calendar, and the year's own leap day is added after February. For example, 1900-03-01 in
    // the 1900 system gives 0 + 0 + 59 + 0 = 59, plus 1 for the leap day, so 60 days and serial
    // 61. In the 1904 system, 1905-01-01 gives 365 + 1 = 366.
    qint64 days = qint64(year - epoch) * 365 + (year - epoch + 3) / 4 + before[month - 1] + day - 1;
    if (year % 4 == 0 && month > 2)
        ++days;
    // The 1900 system's 1900-01-01 is serial 1; the 1904 system's first day is 0.
    double serial = double(date1904 ? days : days + 1);
    // The time of day becomes the fraction, so 12:00:00 adds 0.5.
    if (m.hasCaptured(4))
        serial += (m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60 + m.captured(6).toInt()) / 86400.0;
    return serial;
}

QList<WorkbookSheet> readXls(const QString &path)
{
    const void *handle = nullptr;
    // The handle must be closed even when opening failed.
    std::unique_ptr<const void, int (*)(const void *)> closer(nullptr, freexl_close);
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // The reset comes before the status check, so a handle that freexl_open set is closed on the
    // throw too. A null handle is never passed to freexl_close.
    closer.reset(handle);
    if (opened != FREEXL_OK)
        fail(path, freexlReason(opened));

    unsigned int info = 0;
    // The file is refused as protected only when this query succeeds and reports that value. A
    // failed query lets the read go on.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        fail(path, QStringLiteral("文件受密码保护"));
    unsigned int dateMode = 0;
    // If the date-mode query fails, the 1900 system is used.
    const bool date1904 = freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode) == FREEXL_OK
                          && dateMode == FREEXL_BIFF_DATEMODE_1904;
    unsigned int sheetCount = 0;
    if (int rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount); rc != FREEXL_OK)
        fail(path, freexlReason(rc));

    QList<WorkbookSheet> sheets;
    for (unsigned int index = 0; index < sheetCount; ++index) {
        const char *name = nullptr;
        // Each sheet must be selected before its dimensions and cells are read. Each call runs
        // only if the one before it succeeded, and the first failure fails the file.
        int rc = freexl_get_worksheet_name(handle, index, &name);
        if (rc == FREEXL_OK)
            rc = freexl_select_active_worksheet(handle, index);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
        if (rc != FREEXL_OK)
            fail(path, freexlReason(rc));

        SheetBuilder builder(path, QString::fromUtf8(name));
        // The declared last cell is checked before the loop, so an oversized sheet is refused
        // without reading its cells.
        if (rowCount > 0 && columnCount > 0)
            builder.checkPosition(qint64(rowCount) - 1, qint64(columnCount) - 1);
        for (unsigned int r = 0; r < rowCount; ++r) {
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                // Every cell in the declared rectangle is read, empty ones included, and set drops
                // the blank ones.
                if (int cellRc = freexl_get_cell_value(handle, r, c, &cell); cellRc != FREEXL_OK)
                    fail(path, freexlReason(cellRc));
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = QVariant::fromValue(qint64(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = numberValue(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                // FreeXL's date text is turned back into a serial and read like any other serial.
                // Text in another form is kept as Latin-1 text.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    if (const auto serial = freexlSerial(cell.value.text_value, date1904))
                        value = serialDateValue(*serial, date1904);
                    else
                        value = QString::fromLatin1(cell.value.text_value);
                    break;
                case FREEXL_CELL_TIME:
                    // Time cells are parsed as ISO times.
                    value = QTime::fromString(QLatin1String(cell.value.text_value), Qt::ISODate);
                    break;
                default:
                    // Any other cell type leaves the value null.
                    break;
                }
                builder.set(r, c, value);
            }
        }
        // Sheets come back in workbook order, including sheets with no values.
        sheets.append(builder.finish());
    }
    return sheets;
}

// ---------------------------------------------------------------- .xlsx

// Built-in number formats that show dates or times, the Chinese locale's
// ones (27-36, 50-58) included.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

// A format code shows a date when it has a date or time token outside
// quoted text, brackets ([Red], [$-804]) and escaped characters.
bool isDateFormatCode(const QString &code)
{
    // Worked through: "yyyy-mm-dd" is a date at its first y, while "0.00" and "General" contain no
    // token letters. In "[Red]0" the letters are skipped together with their brackets, and in "d"
    // inside quotes they are skipped with the quotes. A quote or bracket that is left open ends
    // the scan as no date.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                return false;
        } else if (ch == u'[') {
            i = code.indexOf(u']', i + 1);
            if (i < 0)
                return false;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // The character after a backslash, _ or * is skipped, so "\d" shows no date.
            ++i;
        } else if (QStringLiteral("yYmMdDhHsS").contains(ch)) {
            return true;
        }
    }
    return false;
}

// Characters that XML cannot carry are written as _xHHHH_ in cell text.
QString decodeEscapes(QString text)
{
    // Text without "_x" is returned untouched, so most cells never reach the regular expression.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        // Worked through: "a_x0009_b" becomes "a", a tab and "b". A "_x" not followed by four hex
        // digits and an underscore stays as written.
        out += QChar(match.captured(1).toUShort(nullptr, 16));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Turns "C7" into 0-based row 6 and column 2; false when it is no reference.
// Positions past the sheet limits are returned as they are, for the caller
// to refuse by name.
bool parseCellRef(QStringView ref, qint64 *row, qint64 *column)
{
    // At most seven letters and ten digits are read, which keeps col and number far inside qint64.
    constexpr qsizetype maxLetters = 7;
    qsizetype i = 0;
    qint64 col = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t ch = ref[i].toUpper().unicode();
        // A letter outside A to Z, such as an accented one, means the text is no reference. Lower
        // case is accepted.
        if (ch < u'A' || ch > u'Z' || i >= maxLetters)
            return false;
        // Letters count in base 26 with A as 1, so "AA" gives 1 * 26 + 1 = 27, which is column 26
        // once made 0-based.
        col = col * 26 + (ch - u'A' + 1);
    }
    bool ok = false;
    const QStringView digits = ref.mid(i);
    const qint64 number = digits.size() <= 10 ? digits.toLongLong(&ok) : 0;
    // A reference needs both letters and a positive row number, so "C", "7" and "C0" are refused.
    if (i == 0 || !ok || number < 1)
        return false;
    *row = number - 1;
    *column = col - 1;
    return true;
}

// The zip container of an .xlsx file, read with minizip (the same zip
// library the .xlsx writer uses, so that one process never carries two
// copies of its symbols).
class ZipArchive
{
public:
    // A failed open leaves m_file null. isOpen reports this, and the other methods then return
    // nothing.
    explicit ZipArchive(const QString &path) : m_file(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_file)
            unzClose(m_file);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_file != nullptr; }

    QStringList names() const
    {
        QStringList out;
        // Walks every entry once, leaving out any entry whose information cannot be read. This
        // moves the archive's current entry.
        if (!m_file || unzGoToFirstFile(m_file) != UNZ_OK)
            return out;
        do {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_file, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
                out << QString::fromUtf8(name);
        } while (unzGoToNextFile(m_file) == UNZ_OK);
        return out;
    }

    // Positions on the entry; false when it is not there.
    bool locate(const QString &name, quint64 *uncompressedSize) const
    {
        // This moves the archive's current entry, which XlsxReader::entry then opens with
        // unzOpenCurrentFile. Any call that moved it in between would read a different entry.
        if (!m_file || unzLocateFile(m_file, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        *uncompressedSize = info.uncompressed_size;
        return true;
    }

    unzFile handle() const { return m_file; }

private:
    unzFile m_file;
};

class XlsxReader
{
public:
    // m_zip opens the archive during construction, and read reports a failed open.
    explicit XlsxReader(const QString &path) : m_path(path), m_zip(path) {}

    QList<WorkbookSheet> read()
    {
        if (!m_zip.isOpen())
            fail(m_path, QStringLiteral("压缩包已损坏或不完整"));
        // Part names are matched without case through this map from lower-case name to actual
        // entry name.
        for (const QString &name : m_zip.names())
            m_entries.insert(name.toLower(), name);

        // The order matters: the workbook part and its relationships lead to the sheets. Shared
        // strings and styles must be loaded before any sheet is read, because cellValue uses them.
        const QString workbookPart = officeDocumentPart();
        const QHash<QString, Relation> relations = readRelations(workbookPart);
        QList<std::pair<QString, QString>> sheetParts; // name, part
        bool date1904 = false;
        {
            QXmlStreamReader xml(entry(workbookPart));
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QXmlStreamAttributes attrs = xml.attributes();
                if (xml.name() == u"workbookPr") {
                    const QStringView flag = attrs.value(QLatin1String("date1904"));
                    date1904 = flag == u"1" || flag == u"true";
                } else if (xml.name() == u"sheet") {
                    const Relation rel = relations.value(relationId(attrs));
                    // Only worksheet relationships become sheets. A sheet whose r:id matches no
                    // relationship fails the file, while one pointing at another kind of part is
                    // skipped.
                    if (rel.type.endsWith(QLatin1String("/worksheet")))
                        sheetParts.append({attrs.value(QLatin1String("name")).toString(), rel.part});
                    else if (rel.part.isEmpty())
                        fail(m_path, QStringLiteral("工作簿引用了不存在的工作表"));
                }
            }
            checkXml(xml, workbookPart);
        }
        for (const Relation &rel : relations) {
            // Each relationship of these kinds is read, and several shared-string parts append to
            // one list.
            if (rel.type.endsWith(QLatin1String("/sharedStrings")))
                readSharedStrings(rel.part);
            else if (rel.type.endsWith(QLatin1String("/styles")))
                readStyles(rel.part);
        }
        QList<WorkbookSheet> sheets;
        for (const auto &[name, part] : sheetParts)
            sheets.append(readSheet(name, part, date1904));
        return sheets;
    }

private:
    struct Relation
    {
        QString type;
        QString part;
    };

    QByteArray entry(const QString &part)
    {
        // Lookups go through the lower-case map, so "XL/Workbook.xml" finds "xl/workbook.xml".
        const QString name = m_entries.value(part.toLower());
        if (name.isEmpty())
            fail(m_path, QStringLiteral("缺少 %1").arg(part));
        quint64 size = 0;
        if (!m_zip.locate(name, &size))
            fail(m_path, QStringLiteral("无法定位 %1").arg(part));
        // The unzipper never inflates past the size the archive declares, so
        // refusing that size up front keeps a bomb from being inflated at all;
        // the count below guards the same limit while reading.
        const auto tooLarge = [&] {
            fail(m_path, QStringLiteral("%1 解压后超过 %2 MiB").arg(part).arg(Workbook::MaxPartSize >> 20));
        };
        if (size > quint64(Workbook::MaxPartSize))
            tooLarge();
        unzFile zip = m_zip.handle();
        int err = unzOpenCurrentFile(zip);
        if (err != UNZ_OK)
            fail(m_path, QStringLiteral("无法解压 %1 (错误 %2)").arg(part).arg(err));
        QByteArray data;
        // Reserving the declared size is bounded by the check above.
        data.reserve(qsizetype(size));
        char buffer[65536];
        for (;;) {
            const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
            if (got < 0) {
                unzCloseCurrentFile(zip);
                fail(m_path, QStringLiteral("无法解压 %1 (错误 %2)").arg(part).arg(got));
            }
            if (got == 0)
                break;
            // The running total enforces MaxPartSize even when the data runs longer than declared.
            if (data.size() + got > Workbook::MaxPartSize) {
                unzCloseCurrentFile(zip);
                tooLarge();
            }
            data.append(buffer, got);
        }
        // Closing the entry is where minizip reports a checksum mismatch, so a damaged entry fails
        // here after it has been read.
        err = unzCloseCurrentFile(zip);
        if (err != UNZ_OK)
            fail(m_path, QStringLiteral("%1 校验失败 (错误 %2)").arg(part).arg(err));
        return data;
    }

    void checkXml(const QXmlStreamReader &xml, const QString &part) const
    {
        // This runs after each read loop, because QXmlStreamReader stops at the first error
        // without throwing.
        if (xml.hasError())
            fail(m_path, QStringLiteral("%1 第 %2 行: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }

    // The r:id attribute, whatever prefix or relationships namespace is used.
    static QString relationId(const QXmlStreamAttributes &attrs)
    {
        for (const QXmlStreamAttribute &attr : attrs) {
            // Any namespaced attribute named id is taken. An id without a namespace does not
            // count.
            if (attr.name() == u"id" && !attr.namespaceUri().isEmpty())
                return attr.value().toString();
        }
        return QString();
    }

    // Part name of a relationship target, which is relative to the folder of
    // the part owning the relationship unless it starts with "/".
    static QString resolve(const QString &ownerPart, const QString &target)
    {
        // Worked through for owner "xl/workbook.xml": "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes "xl/styles.xml", and
        // "../docProps/x.xml" is cleaned to "docProps/x.xml".
        if (target.startsWith(u'/'))
            return QDir::cleanPath(target).mid(1);
        const QString folder = ownerPart.section(u'/', 0, -2);
        const QString joined = folder.isEmpty() ? target : folder + u'/' + target;
        return QDir::cleanPath(joined);
    }

    QHash<QString, Relation> readRelations(const QString &ownerPart)
    {
        // The relationships of "xl/workbook.xml" live in "xl/_rels/workbook.xml.rels", and an
        // empty owner gives "_rels/.rels".
        const QString folder = ownerPart.section(u'/', 0, -2);
        const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/')
            + QStringLiteral("_rels/") + ownerPart.section(u'/', -1) + QStringLiteral(".rels");
        QHash<QString, Relation> relations;
        QXmlStreamReader xml(entry(relsPart));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            // External targets are not parts of the package and are left out.
            if (attrs.value(QLatin1String("TargetMode")) == u"External")
                continue;
            // Relations are keyed by Id, and a repeated Id keeps the last one.
            relations.insert(attrs.value(QLatin1String("Id")).toString(),
                             {attrs.value(QLatin1String("Type")).toString(),
                              resolve(ownerPart, attrs.value(QLatin1String("Target")).toString())});
        }
        checkXml(xml, relsPart);
        return relations;
    }

    QString officeDocumentPart()
    {
        // Without the package relationships, or without an officeDocument entry among them,
        // "xl/workbook.xml" is assumed.
        if (m_entries.contains(QStringLiteral("_rels/.rels"))) {
            for (const Relation &rel : readRelations(QString()))
                if (rel.type.endsWith(QLatin1String("/officeDocument")))
                    return rel.part;
        }
        return QStringLiteral("xl/workbook.xml");
    }

    // Text of a string item (<si> or <is>): plain <t>, or the <t> of every
    // rich text run; phonetic guides (<rPh>) are not part of the text.
    static QString readStringItem(QXmlStreamReader &xml)
    {
        QString text;
        // depth starts at 1 because the caller has just read the item's start tag. readElementText
        // and skipCurrentElement consume their own end tags, so only other elements change the
        // depth, and the loop ends on the item's end tag.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == u"t")
                    text += xml.readElementText();
                else if (xml.name() == u"rPh")
                    xml.skipCurrentElement();
                else
                    ++depth;
            }
        }
        return decodeEscapes(text);
    }

    void readSharedStrings(const QString &part)
    {
        QXmlStreamReader xml(entry(part));
        while (!xml.atEnd()) {
            // Strings are stored in document order, so the list index is the number that a cell of
            // type s refers to.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                m_sharedStrings.append(readStringItem(xml));
        }
        checkXml(xml, part);
    }

    void readStyles(const QString &part)
    {
        QXmlStreamReader xml(entry(part));
        QHash<int, bool> customIsDate;
        QStringView section; // numFmts or cellXfs while inside one of them
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // section points at a literal, so leaving numFmts or cellXfs clears it. xf elements in
            // other lists, such as cellStyleXfs, are therefore ignored.
            if (token == QXmlStreamReader::EndElement && xml.name() == section)
                section = QStringView();
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            if (xml.name() == u"numFmts" || xml.name() == u"cellXfs") {
                section = xml.name() == u"numFmts" ? QStringView(u"numFmts") : QStringView(u"cellXfs");
            } else if (section == u"numFmts" && xml.name() == u"numFmt") {
                customIsDate.insert(attrs.value(QLatin1String("numFmtId")).toInt(),
                                    isDateFormatCode(attrs.value(QLatin1String("formatCode")).toString()));
            } else if (section == u"cellXfs" && xml.name() == u"xf") {
                const int id = attrs.value(QLatin1String("numFmtId")).toInt();
                // Each xf in cellXfs is appended in order, so a cell's s attribute indexes
                // m_dateStyles. A custom format with the same id wins over the built-in table.
                m_dateStyles.append(customIsDate.contains(id) ? customIsDate.value(id)
                                                              : isBuiltinDateFormat(id));
            }
        }
        checkXml(xml, part);
    }

    QVariant cellValue(QStringView type, int style, const QString &raw, bool date1904) const
    {
        // Types are tried in a fixed order: shared string, inline string, formula string, boolean,
        // error or empty, ISO date, and finally numbers, which are dates only when their style
        // says so.
        if (type == u"s") {
            bool ok = false;
            const int index = raw.toInt(&ok);
            // A bad shared-string index fails the file instead of yielding an empty cell.
            if (!ok || index < 0 || index >= m_sharedStrings.size())
                fail(m_path, QStringLiteral("共享字符串编号 %1 无效").arg(raw));
            return m_sharedStrings[index];
        }
        if (type == u"inlineStr")
            return raw; // already decoded by readStringItem
        if (type == u"str")
            return decodeEscapes(raw);
        if (type == u"b")
            return raw == u"1" || raw == u"true";
        // Error cells and cells without a value become null and are never stored.
        if (type == u"e" || raw.isEmpty())
            return QVariant();
        if (type == u"d") {
            const QDateTime stamp = QDateTime::fromString(raw, Qt::ISODate);
            // A date-only ISO text fails as a QDateTime and is read as a QDate instead. If that
            // also fails, the QDate is invalid.
            return stamp.isValid() ? dateTimeValue(stamp.date(), stamp.time())
                                   : QVariant(QDate::fromString(raw, Qt::ISODate));
        }
        bool ok = false;
        // A style outside the loaded list counts as not a date. A cell without an s attribute has
        // style 0.
        if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) {
            const double serial = raw.toDouble(&ok);
            return ok ? serialDateValue(serial, date1904) : QVariant(raw);
        }
        const QVariant number = numberValue(raw, &ok);
        return ok ? number : QVariant(raw);
    }

    WorkbookSheet readSheet(const QString &name, const QString &part, bool date1904)
    {
        SheetBuilder builder(m_path, name);
        QList<std::array<qint64, 4>> merges;
        QXmlStreamReader xml(entry(part));
        qint64 row = -1, column = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            if (xml.name() == u"row") {
                const QStringView r = attrs.value(QLatin1String("r"));
                bool ok = true;
                // A row without r follows the previous row. r is 1-based, so r="1" is row 0.
                row = r.isEmpty() ? row + 1 : r.toLongLong(&ok) - 1;
                if (!ok || row < 0)
                    fail(m_path, QStringLiteral("%1 的行号“%2”无效").arg(part, r.toString()));
                builder.checkPosition(row, 0);
                // Columns restart at each row, so the first cell without r goes to column 0.
                column = -1;
            } else if (xml.name() == u"c") {
                // A cell's r sets both row and column, overriding the row element's number. A cell
                // without r goes to the column after the previous cell.
                const QStringView ref = attrs.value(QLatin1String("r"));
                if (ref.isEmpty())
                    ++column;
                else if (!parseCellRef(ref, &row, &column))
                    fail(m_path, QStringLiteral("%1 的单元格位置“%2”无效").arg(part, ref.toString()));
                const QString type = attrs.value(QLatin1String("t")).toString();
                const int style = attrs.value(QLatin1String("s")).toInt();
                QString raw;
                // Reads the cell's children up to its end tag, skipping everything but the value
                // and the inline string, formulas included.
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v")
                        raw = xml.readElementText();
                    else if (xml.name() == u"is")
                        raw = readStringItem(xml);
                    else
                        xml.skipCurrentElement();
                }
                // A cell before any row element has row -1 and is put on row 0.
                builder.set(std::max(row, qint64(0)), column, cellValue(type, style, raw, date1904));
            } else if (xml.name() == u"mergeCell") {
                const QStringList corners = attrs.value(QLatin1String("ref")).toString().split(u':');
                std::array<qint64, 4> range{};
                // Merge ranges that do not parse are ignored.
                if (corners.size() == 2 && parseCellRef(corners[0], &range[0], &range[1])
                    && parseCellRef(corners[1], &range[2], &range[3]))
                    merges.append(range);
            }
        }
        checkXml(xml, part);
        // Merges are applied once all cells are stored, so the order of cells and merges in the
        // part does not matter.
        for (const auto &[top, left, bottom, right] : merges)
            builder.clearMerged(top, left, bottom, right);
        return builder.finish();
    }

    QString m_path;
    ZipArchive m_zip;
    QHash<QString, QString> m_entries; // lower-case part name -> entry name
    QStringList m_sharedStrings;
    QList<bool> m_dateStyles;          // by cell style index
};

// ---------------------------------------------------------------- .csv

QString decodeText(const QByteArray &bytes)
{
    // A byte-order mark decides for UTF-8 and is dropped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Text that is not valid UTF-8 is read as GB18030 when Qt provides that decoder. Otherwise the
    // UTF-8 text is kept with its replacement characters.
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? QString(gb18030.decode(bytes)) : text;
}

// Comma separated values as RFC 4180 writes them: a field in double quotes
// may hold commas, line breaks and doubled quotes.
WorkbookSheet readCsv(const QString &path, QFile &file)
{
    // The whole file is read into memory, so its size is held to the same limit as one .xlsx part.
    if (file.size() > Workbook::MaxPartSize)
        fail(path, QStringLiteral("文件超过 %1 MiB").arg(Workbook::MaxPartSize >> 20));
    // open has already read the first bytes to detect the format, so reading starts over from the
    // beginning.
    file.seek(0);
    const QString text = decodeText(file.readAll());
    // The single sheet is named after the file name without its last suffix, so "a.b.csv" gives
    // "a.b".
    SheetBuilder builder(path, QFileInfo(path).completeBaseName());
    qint64 row = 0, column = 0;
    QString field;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        // A quoted part ends at a single quote, and a doubled quote adds one quote. Text after the
        // closing quote up to the next separator joins the field, so "a"b reads as ab. An unclosed
        // quote runs to the end of the text.
        if (text[i] == u'"') {
            for (++i; i < size; ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"')
                        ++i;
                    else
                        break;
                }
                field += text[i];
            }
            ++i; // closing quote
        }
        while (i < size && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
            field += text[i++];
        // Every field is offered as text and never converted to a number, and the builder drops
        // the empty ones.
        builder.set(row, column, field);
        field.clear();
        if (i >= size)
            break;
        if (text[i] == u',') {
            ++column;
            ++i;
            // A trailing comma ends the text with an empty field that set never sees, so its
            // position is still checked against the column limit.
            if (i == size)
                builder.checkPosition(row, column);
            continue;
        }
        // CR LF, a lone CR and a lone LF each end one record. A line break at the very end adds no
        // row.
        i += (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
        ++row;
        column = 0;
    }
    return builder.finish();
}

} // namespace

// ---------------------------------------------------------------- isolated .xls

namespace {

constexpr quint32 kXlsMagic = 0x42585331;   // "BXS1"
constexpr int kXlsFailed = 2;               // the reader's exit code for a refused file
// Set by SetXlsTimeout; zero or less keeps the default wait.
int gXlsTimeout = 0;

QList<WorkbookSheet> readXlsIsolated(const QString &path)
{
    const QString program = Workbook::XlsReaderProgram();
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    // The reader gets --read-xls and the path, and its standard output is read as the stream that
    // ServeXls writes.
    reader.start(program, {QStringLiteral("--read-xls"), path});
    if (!reader.waitForStarted(10000))
        fail(path, QStringLiteral("无法启动读取程序 %1").arg(QDir::toNativeSeparators(program)));
    // The wait defaults to XlsSeconds, the same CPU limit that ServeXls sets on itself.
    const int timeout = gXlsTimeout > 0 ? gXlsTimeout : Workbook::XlsSeconds * 1000;
    if (!reader.waitForFinished(timeout)) {
        // A reader still running at the timeout is killed and waited for up to five seconds before
        // the file is refused.
        reader.kill();
        reader.waitForFinished(5000);
        fail(path, QStringLiteral("读取超时(超过 %1 秒),文件可能已损坏").arg(timeout / 1000.0));
    }
    const QByteArray out = reader.readAllStandardOutput();
    const QString err = QString::fromUtf8(reader.readAllStandardError()).trimmed();
    // A reader ended by a signal, as a crash or its CPU limit can do, is reported as a damaged
    // file.
    if (reader.exitStatus() != QProcess::NormalExit)
        fail(path, QStringLiteral("文件已损坏,读取时出错"));
    // Exit code 2 brings the reader's EWorkbookError message on stderr. Its last line is rethrown
    // as it is, since it already names the file.
    if (reader.exitCode() == kXlsFailed && !err.isEmpty())
        throw EWorkbookError(err.section(QLatin1Char('\n'), -1));
    if (reader.exitCode() != 0)
        fail(path, QStringLiteral("文件已损坏,读取时出错 (%1)").arg(reader.exitCode()));
    QDataStream in(out);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 count = -1;
    in >> magic >> count;
    QList<WorkbookSheet> sheets;
    // Sheets are read only while the magic matches and the stream stays good. The check below then
    // requires exactly count sheets, so truncated or foreign output fails.
    for (qint32 i = 0; magic == kXlsMagic && i < count && in.status() == QDataStream::Ok; ++i) {
        WorkbookSheet sheet;
        in >> sheet.name >> sheet.columns >> sheet.rows;
        sheets.append(sheet);
    }
    if (magic != kXlsMagic || count < 0 || in.status() != QDataStream::Ok || sheets.size() != count)
        fail(path, QStringLiteral("读取程序的回答不完整"));
    return sheets;
}

} // namespace

QString Workbook::XlsReaderProgram()
{
    const QString configured = qEnvironmentVariable("BROVAN_XLS_READER");
    // BROVAN_XLS_READER names another reader program. When it is unset or empty, the running
    // executable is used.
    return configured.isEmpty() ? QCoreApplication::applicationFilePath() : configured;
}

void Workbook::SetXlsTimeout(int milliseconds) { gXlsTimeout = milliseconds; }

int Workbook::ServeXls(const QString &path)
{
    // A file that makes the library run away ends here, within the limits.
    // Under the address sanitizer the process has already reserved terabytes
    // of address space for its shadow memory, so an address-space limit
    // would refuse every allocation; the sanitizer's own allocation limits
    // (set by whoever starts the reader) stand in for it there.
#if !BROVAN_ADDRESS_SANITIZER
    const rlimit memory{rlim_t(XlsMemory), rlim_t(XlsMemory)};
    // The soft and hard limits are equal, so the reader cannot raise them again.
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{rlim_t(XlsSeconds), rlim_t(XlsSeconds)};
    // Going past the CPU limit ends the process with a signal, which readXlsIsolated reports as a
    // damaged file.
    setrlimit(RLIMIT_CPU, &cpu);
    QFile out;
    QFile err;
    // If the standard streams cannot be opened, the reader exits with 1, which the parent reports
    // together with that code.
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    try {
        const QList<WorkbookSheet> sheets = readXls(path);
        QByteArray bytes;
        {
            QDataStream data(&bytes, QIODevice::WriteOnly);
            data.setVersion(QDataStream::Qt_6_0);
            // The layout matches readXlsIsolated: magic, sheet count, then the name, columns and
            // rows of each sheet, with the stream version fixed on both sides.
            data << kXlsMagic << qint32(sheets.size());
            for (const WorkbookSheet &sheet : sheets)
                data << sheet.name << sheet.columns << sheet.rows;
        }
        out.write(bytes);
        out.flush();
        return 0;
    } catch (const EWorkbookError &e) {
        // Only EWorkbookError becomes exit code 2 with its message on stderr. Any other exception
        // propagates out of ServeXls.
        err.write(e.message().toUtf8() + '\n');
        err.flush();
        return kXlsFailed;
    }
}

Workbook Workbook::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(path, QStringLiteral("文件不存在"));
    if (!info.isFile())
        fail(path, QStringLiteral("不是文件"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    // Eight bytes are enough for the signatures checked below.
    const QByteArray head = file.read(8);

    Workbook book;
    book.m_path = path;
    // Content decides before the name. These four bytes send the file to the isolated .xls reader
    // and a zip signature sends it to the .xlsx reader, whatever the suffix; only other content
    // named .csv is read as CSV.
    if (head.startsWith("\xD0\xCF\x11\xE0")) {
        // The file is closed before another reader opens it by path, while the CSV branch keeps
        // reading from the open file.
        file.close();
        book.m_sheets = readXlsIsolated(path);
    } else if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        file.close();
        book.m_sheets = XlsxReader(path).read();
    } else if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        book.m_sheets.append(readCsv(path, file));
    } else {
        fail(path, QStringLiteral("不是 Excel 工作簿 (.xls、.xlsx) 或 CSV 文件"));
    }
    return book;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    // Names come in workbook order, and the list is not deduplicated.
    for (const WorkbookSheet &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

const WorkbookSheet &Workbook::sheet(const QString &name) const
{
    // Names compare exactly, with case, and when names repeat the first sheet wins.
    for (const WorkbookSheet &sheet : m_sheets) {
        if (sheet.name == name)
            return sheet;
    }
    throw EWorkbookError(QStringLiteral("电子表格文件 %1 中没有名为“%2”的工作表")
                             .arg(QDir::toNativeSeparators(m_path), name));
}
