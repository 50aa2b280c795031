// Column layouts (text form and storage) and the table export formats.

#include "TestDb.h"

#include "data/ColumnLayout.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/TableExport.h"
#include "data/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
// The four columns every layoutText row starts from, each hidden with width 75. Apply reorders and
// edits this list in place, so each expected string in layoutText_data is read against it.
QList<TColumnState> built()
{
    return {{"EmpCode", false, 75}, {"EmpName", false, 75}, {"Joindate", false, 75}, {"NewField", false, 75}};
}

// Flattens a layout into "field:visible:width" tokens joined by single spaces, with visible
// written as 1 or 0, so two layouts compare as one string; {"EmpCode", true, 120} becomes
// "EmpCode:1:120".
QString describe(const QList<TColumnState> &cols)
{
    QStringList out;
    for (const TColumnState &c : cols)
        out << QStringLiteral("%1:%2:%3").arg(c.field).arg(c.visible ? 1 : 0).arg(c.width);
    return out.join(' ');
}

// Three rows of three typed columns, one text value with a comma.
struct Sample {
    TQxClientDataSet set;
    TField *name;
    TField *amount;
    TField *when;
    // Declares three visible fields and a fourth, "Hidden", whose visible flag is false and whose
    // pointer is not kept; exportTexts relies on it to show that VisibleColumns leaves such a
    // field out. CreateDataSet comes after every AddField.
    Sample()
    {
        name = set.AddField(TWideStringField, "Name", true, "姓名");
        amount = set.AddField(TFloatField, "Amount", true, "金额");
        when = set.AddField(TDateTimeField, "When", true, "日期");
        set.AddField(TWideStringField, "Hidden", false, "隐藏");
        set.CreateDataSet();
    }
    // Appends and posts one row. An invalid date such as the default {} leaves the date cell null,
    // which gives the empty last value of the CSV line "\"a,b\",0,".
    void add(const QString &n, double a, QDate d)
    {
        set.DataSet()->Append();
        name->SetAsString(n);
        amount->SetAsFloat(a);
        if (d.isValid())
            when->SetAsDateTime(QDateTime(d, QTime(0, 0)));
        set.DataSet()->Post();
    }
};
} // namespace

class TestLayoutExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each line of a text is "Field=TrueN" or "Field=FalseN", with CRLF between lines. In the
    // second row's expected order, the listed fields sit at their line's position, and the slot of
    // the unknown "Gone" line goes to the unlisted NewField. In the third row, the width-less
    // EmpName line still makes that column visible, but parsing ends there, so Joindate keeps its
    // defaults.
    void layoutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "EmpCode:0:75 EmpName:0:75 Joindate:0:75 NewField:0:75";
        QTest::newRow("order, widths, unknown field skipped")
            << "Joindate=True80\r\nGone=True10\r\nEmpName=False95\r\nEmpCode=True120"
            << "Joindate:1:80 NewField:0:75 EmpName:0:95 EmpCode:1:120";
        QTest::newRow("bad width stops there") << "EmpCode=True50\r\nEmpName=True\r\nJoindate=True60"
                                               << "EmpCode:1:50 EmpName:1:75 Joindate:0:75 NewField:0:75";
        // Text with no usable Field=... line leaves every column at its defaults, as the empty row
        // does.
        QTest::newRow("garbage") << "\x01\x02 ===\n[x]" << "EmpCode:0:75 EmpName:0:75 Joindate:0:75 NewField:0:75";
    }
    // Applies the text, then writes the result out with ToText and applies that to a fresh list.
    // The second layout must equal the first, except for the row whose text holds a width-less
    // True line, which skips the round-trip check.
    void layoutText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QList<TColumnState> cols = built();
        ColumnLayout::Apply(cols, text);
        QCOMPARE(describe(cols), expected);
        QList<TColumnState> again = built();
        ColumnLayout::Apply(again, ColumnLayout::ToText(cols));
        if (!text.contains("True\r\n"))
            QCOMPARE(describe(again), describe(cols));   // round trip
    }

    void exportTexts()
    {
        Sample s;
        s.add("张三", 1234.5, QDate(2013, 3, 12));
        s.add("a,b", 0, {});
        // There are three columns because "Hidden" is left out; the header below shows them in
        // declaration order.
        const QList<TExportColumn> cols = TableExport::VisibleColumns(*s.set.DataSet());
        QCOMPARE(cols.size(), 3);
        // CSV: a byte-order mark (spreadsheet programs read UTF-8 by it) and
        // no separator after the last value of a line.
        QCOMPARE(TableExport::Render(*s.set.DataSet(), cols, TExportFormat::Csv),
                 "\xEF\xBB\xBF" + QStringLiteral("姓名,金额,日期\r\n张三,1234.5,2013-03-12\r\n\"a,b\",0,\r\n").toUtf8());
        // Only the first column is passed. The Text format ends every value with a tab, the last
        // one too, and every line with CRLF; the comma in "a,b" is written unquoted here.
        QCOMPARE(TableExport::Render(*s.set.DataSet(), {cols.first()}, TExportFormat::Text),
                 QStringLiteral("姓名\t\r\n张三\t\r\na,b\t\r\n").toUtf8());
        // A data set with no rows still gets its header row. Each HTML cell is a nowrap td whose
        // text ends in &nbsp;, and the title stays empty.
        TQxClientDataSet empty;
        TField *f = empty.AddField(TWideStringField, "Name", true, "姓名");
        empty.CreateDataSet();
        QCOMPARE(TableExport::Render(*empty.DataSet(), {{f, "姓名"}}, TExportFormat::Html),
                 QStringLiteral("<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n<tr>\r\n"
                                "<td nowrap>姓名&nbsp;</td>\r\n</tr>\r\n</table>\r\n</body>\r\n</html>\r\n")
                     .toUtf8());
    }

    // Values holding separators, quotes, line breaks and markup keep their
    // rows and columns: read back by our reader and by Python's csv and html
    // parsers (another program's reading).
    void exportCsvAndHtmlKeepValues()
    {
        Sample s;
        // Each name carries one hazard: a separator, doubled quotes, an embedded CRLF, or markup
        // with an entity and quotes. The last is a plain value for comparison.
        const QStringList names{"a,b", "say \"hi\"", "line1\r\nline2", "<b>&amp;</b> \"x\"", "plain"};
        for (const QString &n : names)
            s.add(n, 1, {});
        // The header label itself holds a comma and a '<', so headers go through the same quoting
        // and escaping as values.
        const QList<TExportColumn> cols{{s.name, "姓名,<名>"}, {s.amount, "金额"}};
        QTemporaryDir dir;
        const QString csv = dir.filePath("out.csv");
        const QString html = dir.filePath("out.html");
        // Write returns the number of data rows written, five here, without counting the header.
        QCOMPARE(TableExport::Write(*s.set.DataSet(), cols, TExportFormat::Csv, csv), names.size());
        QCOMPARE(TableExport::Write(*s.set.DataSet(), cols, TExportFormat::Html, html), names.size());

        const Workbook book = Workbook::open(csv);
        const WorkbookSheet &sheet = book.sheet(book.sheetNames().first());
        QCOMPARE(sheet.columns.mid(0, 2), (QStringList{"姓名,<名>", "金额"}));
        QCOMPARE(sheet.rows.size(), names.size());
        for (int r = 0; r < names.size(); ++r) {
            QCOMPARE(sheet.rows.at(r).at(0).toString(), names.at(r));
            QCOMPARE(sheet.rows.at(r).at(1).toString(), QStringLiteral("1"));
        }

        const QString python = QStandardPaths::findExecutable("python3");
        // QSKIP ends this function as skipped, so the checks made by our own reader above still
        // count when python3 is absent.
        if (python.isEmpty())
            QSKIP("python3 not installed: the other program's reading is not checked");
        // The script reads the CSV with utf-8-sig, which drops the byte-order mark, and with
        // newline='' so that a CRLF inside a quoted value survives; it keeps two cells per row.
        // The HTML parser gathers the text of each td per tr and removes the \xa0 that &nbsp;
        // turns into. The script prints [csvRows, htmlRows] as JSON.
        const QString script = QStringLiteral(
            "import csv, json, sys, html.parser\n"
            "rows = [r[:2] for r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''))]\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(s):\n"
            "        super().__init__(); s.rows = []; s.cell = None\n"
            "    def handle_starttag(s, t, a):\n"
            "        if t == 'tr': s.rows.append([])\n"
            "        if t == 'td': s.cell = ''\n"
            "    def handle_endtag(s, t):\n"
            "        if t == 'td': s.rows[-1].append(s.cell.replace('\\xa0', '')); s.cell = None\n"
            "    def handle_data(s, d):\n"
            "        if s.cell is not None: s.cell += d\n"
            "p = P(); p.feed(open(sys.argv[2], encoding='utf-8').read())\n"
            "print(json.dumps([rows, p.rows]))\n");
        QProcess py;
        // With -c the script text comes first, so sys.argv[1] is the CSV path and sys.argv[2] the
        // HTML path.
        py.start(python, {"-c", script, csv, html});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonArray both = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        // One string per row, with cells joined by '|': the header first, then every name with the
        // amount "1".
        QStringList expected{"姓名,<名>|金额"};
        for (const QString &n : names)
            expected << n + "|1";
        QCOMPARE(both.size(), 2);
        // Index 0 holds the CSV result and index 1 the HTML one. The CRLF replacement changes
        // expected for good, which works only because the HTML pass comes last.
        for (int t = 0; t < both.size(); ++t) {
            // An HTML reader folds the line break "\r\n" of a value into "\n".
            if (t == 1)
                expected.replaceInStrings("\r\n", "\n");
            QStringList got;
            for (const QJsonValue &row : both.at(t).toArray()) {
                QStringList cells;
                for (const QJsonValue &c : row.toArray())
                    cells << c.toString();
                got << cells.join('|');
            }
            QCOMPARE(got, expected);
        }
    }

    // An XLSX file keeps cell types: the amount reads back as a double, the date as a date, and
    // the digit string "13800138000" as a QString rather than a number.
    void exportXlsxReadsBack()
    {
        Sample s;
        s.add("张三", 1234.5, QDate(2013, 3, 12));
        s.add("13800138000", 7, {});
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xlsx");
        QCOMPARE(TableExport::Write(*s.set.DataSet(), TableExport::VisibleColumns(*s.set.DataSet()),
                                    TExportFormat::Xlsx, path),
                 2);
        const Workbook book = Workbook::open(path);
        const WorkbookSheet &sheet = book.sheet(book.sheetNames().first());
        QCOMPARE(sheet.columns, (QStringList{"姓名", "金额", "日期"}));
        QCOMPARE(sheet.rows.at(0).at(1).toDouble(), 1234.5);
        QCOMPARE(sheet.rows.at(0).at(2).toDate(), QDate(2013, 3, 12));
        QCOMPARE(sheet.rows.at(1).at(0).toString(), QStringLiteral("13800138000"));   // text stays text
        QCOMPARE(sheet.rows.at(1).at(0).metaType().id(), QMetaType::QString);
    }

    void unwritableTargetFailsAndKeepsOldFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(TExportFormat::Csv);
        QTest::newRow("xlsx") << int(TExportFormat::Xlsx);
    }
    void unwritableTargetFailsAndKeepsOldFile()
    {
        // A target that is a directory cannot be written, not even by root.
        QFETCH(int, format);
        Sample s;
        s.add("x", 1, {});
        QTemporaryDir dir;
        // The target path is made a directory holding a file, so Write must fail for both formats.
        // Afterwards the directory and its file are unchanged, and nothing else is left beside
        // them.
        const QString path = dir.filePath("taken");
        QVERIFY(QDir().mkdir(path));
        QFile keep(path + "/inside.txt");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("old");
        keep.close();
        QVERIFY_THROWS_EXCEPTION(EError, TableExport::Write(*s.set.DataSet(), TableExport::VisibleColumns(*s.set.DataSet()),
                                                            TExportFormat(format), path));
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFile::exists(path + "/inside.txt"));
        // QDir::Hidden makes dot-files count too, so a hidden partial file would show up in this
        // listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"taken"});
    }

    void missingDirectoryFails()
    {
        // The set has no rows. Write must throw EError for a path whose parent directory does not
        // exist, for CSV and XLSX alike.
        Sample s;
        QVERIFY_THROWS_EXCEPTION(EError, TableExport::Write(*s.set.DataSet(), TableExport::VisibleColumns(*s.set.DataSet()),
                                                            TExportFormat::Csv, "/nonexistent-dir/x.csv"));
        QVERIFY_THROWS_EXCEPTION(EError, TableExport::Write(*s.set.DataSet(), TableExport::VisibleColumns(*s.set.DataSet()),
                                                            TExportFormat::Xlsx, "/nonexistent-dir/x.xlsx"));
    }
};

// Storing layouts, on both engines.
class TestLayoutStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global data from TestDb::addEngines runs every function of this class once per engine,
    // and init gives each function a freshly opened database.
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    // Load on an id never saved returns an empty string and sets found to false. Saving twice
    // under id 13 must leave one row in syscols holding the second text, so the second Save
    // updates rather than inserts.
    void saveInsertsThenUpdates()
    {
        bool found = true;
        QCOMPARE(ColumnLayout::Load(13, &found), QString());
        QVERIFY(!found);
        QVERIFY(ColumnLayout::Save(13, "EmpName=True120"));
        QVERIFY(ColumnLayout::Save(13, "EmpName=False95\r\nEmpCode=True60"));
        QCOMPARE(ColumnLayout::Load(13, &found), QStringLiteral("EmpName=False95\r\nEmpCode=True60"));
        QVERIFY(found);
        TRecordSet rs;
        rs.Open("select count(*) as n from syscols");
        QCOMPARE(rs.FieldByName("n")->AsInteger(), 1);
    }
};

int main(int argc, char *argv[])
{
    // QCoreApplication must exist before qExec. Each test object lives in its own scope, so it is
    // gone before the next class runs, and the statuses are ORed so that any failing class makes
    // the exit status nonzero.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestLayoutExport t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestLayoutStorage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_layout_export.moc"
