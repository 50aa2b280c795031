// Reading the spreadsheet files the importers accept. The fixtures are made
// at build time by make_workbooks.py, which documents what each one holds.

#include "data/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(BROVAN_GENERATED_FIXTURES "/") + name;
}

// Wraps the value as qint64 so that the type check in cells() requires a 64-bit integer rather
// than int or double; 13800138000, for example, does not fit in 32 bits.
QVariant int64(qint64 value)
{
    return QVariant::fromValue(value);
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetShape_data();
    void sheetShape();
    void cells_data();
    void cells();
    void blankRows_data();
    void blankRows();
    void refused_data();
    void refused();
    void unknownSheet();
    void isolatedReaderFailures_data();
    void isolatedReaderFailures();
    void damagedXlsNeverCrashes();
    void xlsEdgeDates_data();
    void xlsEdgeDates();
};

// Column names come from the first row; a title cell that is empty gets F plus its 1-based
// position (F6 is the sixth column, F8 the eighth). rowCount counts the data rows below the
// titles, and a csv file's only sheet takes the file name without its extension.
void TestWorkbook::sheetShape_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("rowCount");

    const QStringList xlsSheets{u"员工名单"_qs, u"Sheet2"_qs};
    QTest::newRow("xls, first sheet") << u"staff.xls"_qs << xlsSheets << u"员工名单"_qs
        << QStringList{u"姓名"_qs, u"手机"_qs, u"工资"_qs, u"入职日期"_qs, u"在职"_qs, u"F6"_qs, u"备注"_qs, u"F8"_qs}
        << 4;
    QTest::newRow("xls, second sheet") << u"staff.xls"_qs << xlsSheets << u"Sheet2"_qs
        << QStringList{u"编号"_qs, u"时间"_qs} << 1;

    const QStringList xlsxSheets{u"人员名单"_qs, u"Sheet2"_qs};
    QTest::newRow("xlsx, first sheet") << u"staff.xlsx"_qs << xlsxSheets << u"人员名单"_qs
        << QStringList{u"姓名"_qs, u"电话"_qs, u"工资"_qs, u"入职日期"_qs, u"F5"_qs, u"备注"_qs, u"F7"_qs}
        << 6;
    QTest::newRow("xlsx, second sheet") << u"staff.xlsx"_qs << xlsxSheets << u"Sheet2"_qs
        << QStringList{u"编号"_qs} << 1;
    QTest::newRow("xlsx, 1904 dates") << u"date1904.xlsx"_qs << QStringList{u"Sheet1"_qs} << u"Sheet1"_qs
        << QStringList{u"日期"_qs} << 1;

    const QStringList csvColumns{u"姓名"_qs, u"电话"_qs, u"备注"_qs};
    QTest::newRow("csv, UTF-8 with BOM") << u"staff_utf8.csv"_qs << QStringList{u"staff_utf8"_qs}
        << u"staff_utf8"_qs << csvColumns << 4;
    QTest::newRow("csv, GBK") << u"staff_gbk.csv"_qs << QStringList{u"staff_gbk"_qs}
        << u"staff_gbk"_qs << csvColumns << 4;
}

// Beyond the names and counts, every row must have exactly one cell per column.
void TestWorkbook::sheetShape()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sheets);
    QFETCH(QString, sheet);
    QFETCH(QStringList, columns);
    QFETCH(int, rowCount);

    const Workbook book = Workbook::open(fixture(file));
    QCOMPARE(book.sheetNames(), sheets);
    const WorkbookSheet &read = book.sheet(sheet);
    QCOMPARE(read.name, sheet);
    QCOMPARE(read.columns, columns);
    QCOMPARE(read.rows.size(), qsizetype(rowCount));
    for (const QVariantList &row : read.rows)
        QCOMPARE(row.size(), columns.size());
}

// `row` is a 0-based index into the data rows below the titles; `expected` is null for an empty
// cell, and `text` is what toString must give.
void TestWorkbook::cells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected"); // null for an empty cell
    QTest::addColumn<QString>("text");

    const QString xls = u"staff.xls"_qs, staff = u"员工名单"_qs;
    QTest::newRow("xls text") << xls << staff << 0 << u"姓名"_qs << QVariant(u"张三"_qs) << u"张三"_qs;
    // A whole number read from a cell comes back as qint64 and prints without an exponent, while
    // 1234.5 stays a double.
    QTest::newRow("xls phone number") << xls << staff << 0 << u"手机"_qs << int64(13800138000) << u"13800138000"_qs;
    QTest::newRow("xls decimal") << xls << staff << 0 << u"工资"_qs << QVariant(1234.5) << u"1234.5"_qs;
    QTest::newRow("xls whole number") << xls << staff << 2 << u"工资"_qs << int64(8000) << u"8000"_qs;
    QTest::newRow("xls negative") << xls << staff << 3 << u"工资"_qs << QVariant(-12.25) << u"-12.25"_qs;
    QTest::newRow("xls date") << xls << staff << 0 << u"入职日期"_qs << QVariant(QDate(2020, 3, 15)) << u"2020-03-15"_qs;
    QTest::newRow("xls date and time") << xls << staff << 2 << u"入职日期"_qs
        << QVariant(QDateTime(QDate(2021, 6, 1), QTime(8, 30))) << u"2021-06-01T08:30:00.000"_qs;
    QTest::newRow("xls boolean as number") << xls << staff << 0 << u"在职"_qs << int64(1) << u"1"_qs;
    QTest::newRow("xls Chinese text") << xls << staff << 0 << u"备注"_qs << QVariant(u"中文备注"_qs) << u"中文备注"_qs;
    QTest::newRow("xls merged, top-left") << xls << staff << 2 << u"F6"_qs << QVariant(u"合并"_qs) << u"合并"_qs;
    // In a merged area only the top-left cell holds the value; the other cells read null.
    QTest::newRow("xls merged, other") << xls << staff << 2 << u"备注"_qs << QVariant() << QString();
    // A value to the right of the last title is still read, under its generated name F8.
    QTest::newRow("xls beyond titles") << xls << staff << 3 << u"F8"_qs << QVariant(u"超出"_qs) << u"超出"_qs;
    // A cell holding only a time comes back as a QTime.
    QTest::newRow("xls time") << xls << u"Sheet2"_qs << 0 << u"时间"_qs << QVariant(QTime(8, 30)) << u"08:30:00.000"_qs;

    const QString xlsx = u"staff.xlsx"_qs, names = u"人员名单"_qs;
    QTest::newRow("xlsx shared string") << xlsx << names << 0 << u"姓名"_qs << QVariant(u"张三"_qs) << u"张三"_qs;
    QTest::newRow("xlsx phone number") << xlsx << names << 0 << u"电话"_qs << int64(13800138000) << u"13800138000"_qs;
    QTest::newRow("xlsx decimal") << xlsx << names << 0 << u"工资"_qs << QVariant(1234.5) << u"1234.5"_qs;
    QTest::newRow("xlsx built-in date") << xlsx << names << 0 << u"入职日期"_qs << QVariant(QDate(2020, 3, 15)) << u"2020-03-15"_qs;
    QTest::newRow("xlsx rich text") << xlsx << names << 0 << u"备注"_qs << QVariant(u"备注文本"_qs) << u"备注文本"_qs;
    // A formula cell gives its stored result, and a whole-number result comes back as qint64.
    QTest::newRow("xlsx formula number") << xlsx << names << 1 << u"工资"_qs << int64(2469) << u"2469"_qs;
    QTest::newRow("xlsx missing cell") << xlsx << names << 1 << u"入职日期"_qs << QVariant() << QString();
    QTest::newRow("xlsx boolean") << xlsx << names << 1 << u"F5"_qs << QVariant(true) << u"true"_qs;
    QTest::newRow("xlsx formula text") << xlsx << names << 1 << u"备注"_qs << QVariant(u"李四!"_qs) << u"李四!"_qs;
    QTest::newRow("xlsx merged, top-left") << xlsx << names << 3 << u"姓名"_qs << QVariant(u"合并"_qs) << u"合并"_qs;
    QTest::newRow("xlsx merged, other") << xlsx << names << 3 << u"电话"_qs << QVariant() << QString();
    // A cell holding an error reads null rather than as text.
    QTest::newRow("xlsx error cell") << xlsx << names << 3 << u"工资"_qs << QVariant() << QString();
    // A number format with quoted letters is not taken as a date, so the cell stays the integer 3.
    QTest::newRow("xlsx quoted letters, no date") << xlsx << names << 4 << u"工资"_qs << int64(3) << u"3"_qs;
    QTest::newRow("xlsx custom date") << xlsx << names << 4 << u"入职日期"_qs << QVariant(QDate(2021, 1, 1)) << u"2021-01-01"_qs;
    QTest::newRow("xlsx beyond titles") << xlsx << names << 4 << u"F7"_qs << QVariant(u"超出"_qs) << u"超出"_qs;
    QTest::newRow("xlsx date and time") << xlsx << names << 5 << u"入职日期"_qs
        << QVariant(QDateTime(QDate(2020, 3, 15), QTime(12, 0))) << u"2020-03-15T12:00:00.000"_qs;
    // The expected value keeps the carriage return and the literal _x0041_ exactly as written.
    QTest::newRow("xlsx escaped characters") << xlsx << names << 5 << u"备注"_qs
        << QVariant(u"甲\r乙_x0041_"_qs) << u"甲\r乙_x0041_"_qs;
    // On Sheet2 the table does not start at A1, yet its first row still supplies the column names.
    QTest::newRow("xlsx table not at A1") << xlsx << u"Sheet2"_qs << 0 << u"编号"_qs << int64(7) << u"7"_qs;
    QTest::newRow("xlsx 1904 date") << u"date1904.xlsx"_qs << u"Sheet1"_qs << 0 << u"日期"_qs
        << QVariant(QDate(1904, 1, 1)) << u"1904-01-01"_qs;

    const QString csv = u"staff_utf8.csv"_qs, csvSheet = u"staff_utf8"_qs;
    QTest::newRow("csv text") << csv << csvSheet << 0 << u"姓名"_qs << QVariant(u"张三"_qs) << u"张三"_qs;
    // In csv files, digits stay text, unlike the same phone number read from xls or xlsx.
    QTest::newRow("csv digits stay text") << csv << csvSheet << 0 << u"电话"_qs << QVariant(u"13800138000"_qs) << u"13800138000"_qs;
    QTest::newRow("csv quoted comma") << csv << csvSheet << 0 << u"备注"_qs << QVariant(u"含,逗号"_qs) << u"含,逗号"_qs;
    // A line break inside a quoted csv field comes back as "\r\n"; the GBK file must give the same
    // text as the UTF-8 one.
    QTest::newRow("csv quoted line break") << csv << csvSheet << 1 << u"备注"_qs << QVariant(u"两行\r\n文本"_qs) << u"两行\r\n文本"_qs;
    QTest::newRow("csv empty field") << csv << csvSheet << 1 << u"电话"_qs << QVariant() << QString();
    QTest::newRow("csv doubled quote") << csv << csvSheet << 3 << u"姓名"_qs << QVariant(u"王\"五"_qs) << u"王\"五"_qs;
    QTest::newRow("csv GBK text") << u"staff_gbk.csv"_qs << u"staff_gbk"_qs << 3 << u"姓名"_qs
        << QVariant(u"王\"五"_qs) << u"王\"五"_qs;
    QTest::newRow("csv GBK line break") << u"staff_gbk.csv"_qs << u"staff_gbk"_qs << 1 << u"备注"_qs
        << QVariant(u"两行\r\n文本"_qs) << u"两行\r\n文本"_qs;
}

// The column is found by name, and the test fails with the column name if it is missing. A null
// expected value needs a null cell; otherwise type, value and text must all match, so 8000 read as
// a double would fail even though the numbers are equal.
void TestWorkbook::cells()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    QFETCH(QString, text);

    const Workbook book = Workbook::open(fixture(file));
    const WorkbookSheet &read = book.sheet(sheet);
    const qsizetype at = read.columns.indexOf(column);
    QVERIFY2(at >= 0, qPrintable(column));
    QVERIFY(row < read.rows.size());
    const QVariant cell = read.rows[row][at];
    if (expected.isNull()) {
        QVERIFY2(cell.isNull(), qPrintable(cell.toString()));
        return;
    }
    QCOMPARE(cell.metaType(), expected.metaType());
    QCOMPARE(cell, expected);
    QCOMPARE(cell.toString(), text);
}

void TestWorkbook::blankRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QList<int>>("blank");

    QTest::newRow("xls") << u"staff.xls"_qs << u"员工名单"_qs << QList<int>{1};
    QTest::newRow("xlsx") << u"staff.xlsx"_qs << u"人员名单"_qs << QList<int>{2};
    QTest::newRow("csv") << u"staff_utf8.csv"_qs << u"staff_utf8"_qs << QList<int>{2};
}

// A row counts as blank when every one of its cells is null; exactly the listed rows may be blank,
// and every other row must hold at least one value.
void TestWorkbook::blankRows()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QList<int>, blank);

    const WorkbookSheet read = Workbook::open(fixture(file)).sheet(sheet);
    for (int r = 0; r < read.rows.size(); ++r) {
        const bool allNull = std::all_of(read.rows[r].cbegin(), read.rows[r].cend(),
                                         [](const QVariant &cell) { return cell.isNull(); });
        QVERIFY2(allNull == blank.contains(r), qPrintable(QStringLiteral("row %1").arg(r)));
    }
}

void TestWorkbook::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << u"no_such_file.xls"_qs << u"不存在"_qs;
    QTest::newRow("random bytes") << u"random.xls"_qs << u"不是 Excel 工作簿"_qs;
    QTest::newRow("truncated xlsx") << u"truncated.xlsx"_qs << u"压缩包"_qs;
    QTest::newRow("too many rows") << u"too_many_rows.xlsx"_qs << u"超过 1048576 行"_qs;
    QTest::newRow("too many columns") << u"too_many_columns.xlsx"_qs << u"超过 16384 列"_qs;
    QTest::newRow("inflates past limit") << u"inflates.xlsx"_qs << u"超过 512 MiB"_qs;
}

// Opening the file must throw EWorkbookError whose message names both the file and the reason, and
// what() must carry that same message.
void TestWorkbook::refused()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    try {
        Workbook::open(fixture(file));
        QFAIL("the file was read");
    } catch (const EWorkbookError &error) {
        QVERIFY2(error.message().contains(file), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        QCOMPARE(QString::fromStdString(error.what()), error.message());
    }
}

void TestWorkbook::unknownSheet()
{
    const Workbook book = Workbook::open(fixture(u"staff.xlsx"_qs));
    try {
        book.sheet(u"Sheet9"_qs);
        QFAIL("an unknown sheet was returned");
    } catch (const EWorkbookError &error) {
        QVERIFY2(error.message().contains(u"Sheet9"_qs), qPrintable(error.message()));
    }
}

// The .xls reader runs in its own process: whatever happens to it, the
// program gets a clear message and goes on.
void TestWorkbook::isolatedReaderFailures_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("crash") << u"kill -SEGV $$"_qs << u"文件已损坏,读取时出错"_qs;
    QTest::newRow("hang") << u"sleep 30"_qs << u"读取超时"_qs;
    QTest::newRow("garbage") << u"echo nonsense"_qs << u"回答不完整"_qs;
    QTest::newRow("runs out of memory") << u"exit 137"_qs << u"读取时出错 (137)"_qs;
    QTest::newRow("missing program") << QString() << u"无法启动读取程序"_qs;
}

// A shell script written to a temporary directory stands in for the xls reader through
// BROVAN_XLS_READER; when `script` is empty no file is written, so the path names a program that
// does not exist. A short timeout lets the "sleep 30" row end in the timeout message.
void TestWorkbook::isolatedReaderFailures()
{
    QFETCH(QString, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString program = dir.filePath(u"reader.sh"_qs);
    if (!script.isEmpty()) {
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script.toUtf8() + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The previous value is kept and put back on both paths, so later tests use the usual reader
    // again.
    const QByteArray saved = qgetenv("BROVAN_XLS_READER");
    qputenv("BROVAN_XLS_READER", program.toUtf8());
    Workbook::SetXlsTimeout(1500);
    try {
        Workbook::open(fixture(u"staff.xls"_qs));
        qputenv("BROVAN_XLS_READER", saved);
        QFAIL("the file was read");
    } catch (const EWorkbookError &error) {
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        QVERIFY2(error.message().contains(u"staff.xls"_qs), qPrintable(error.message()));
    }
    Workbook::SetXlsTimeout(0);
    qputenv("BROVAN_XLS_READER", saved);
}

// Damaged copies of a real workbook: every one is refused with a message
// (or read), none ends the program.
void TestWorkbook::damagedXlsNeverCrashes()
{
    // Makes 12 damaged copies: the first four are cut to 1/5, 2/5, 3/5 and 4/5 of the file's
    // length, and the other eight each get 40 bytes overwritten by a linear congruential sequence
    // seeded with 12345, so every run makes the same copies.
    QFile f(fixture(u"staff.xls"_qs));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    QTemporaryDir dir;
    quint32 state = 12345;
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        QByteArray bad = good;
        if (i < 4) {
            bad.truncate(good.size() * (i + 1) / 5);
        } else {
            for (int k = 0; k < 40; ++k) {
                state = state * 1103515245u + 12345u;
                // Offsets fall between 512 and the last byte, so the first 512 bytes stay intact;
                // each new byte is the top 8 bits of the state.
                const qsizetype at = 512 + qsizetype(state % quint32(good.size() - 512));
                bad[at] = char(state >> 24);
            }
        }
        const QString path = dir.filePath(QStringLiteral("bad%1.xls").arg(i));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bad);
        out.close();
        // A damaged copy may still be read without error; only refusals are counted, each must
        // carry a message, and at least one of the 12 must be refused.
        try {
            Workbook::open(path);
        } catch (const EWorkbookError &error) {
            QVERIFY(!error.message().isEmpty());
            ++refused;
        }
    }
    QVERIFY(refused > 0);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"

void TestWorkbook::xlsEdgeDates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariant>("first");
    // Only the first date differs between the two date systems; the other six values, up to
    // 9999-12-31 with a time, are the same in both files.
    QTest::newRow("1900 system") << u"dates.xls"_qs << QVariant(QDate(1900, 3, 1));
    QTest::newRow("1904 system") << u"dates1904.xls"_qs << QVariant(QDate(1904, 1, 2));
}

// Each row's first cell must equal the expected date or date and time; a failure reports the row,
// the value read and the value wanted.
void TestWorkbook::xlsEdgeDates()
{
    QFETCH(QString, file);
    QFETCH(QVariant, first);
    const QList<QVariant> expected{
        first, QDate(2099, 12, 31), QDate(2100, 3, 1), QDate(2400, 2, 29), QDate(9999, 12, 31),
        QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(9999, 12, 31), QTime(12, 30, 15))};
    const Workbook book = Workbook::open(fixture(file));
    const WorkbookSheet &read = book.sheet(u"日期"_qs);
    QCOMPARE(read.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        const QVariant cell = read.rows[r][0];
        QVERIFY2(cell == expected[r], qPrintable(QStringLiteral("row %1: %2, expected %3")
                                                  .arg(r).arg(cell.toString(), expected[r].toString())));
    }
}
