// Laying out reports: pages, page breaks, groups, totals, stretched texts
// and "page N of M", compared as text dumps of the laid-out primitives.

#include "report/ReportLayout.h"
#include "data/RecordSet.h"

#include <QTest>

namespace {

// Rows of (dept, name, salary).
struct Staff {
    TQxClientDataSet set;
    explicit Staff(const QList<std::tuple<QString, QString, double>> &rows)
    {
        // Fields are added before CreateDataSet, each with its name, a flag and the caption that
        // automatic layouts print; every value the tests write goes through these three fields.
        set.AddField(TWideStringField, "Dept", true, "部门");
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.CreateDataSet();
        // Rows are appended and posted in list order, so the data set keeps the order people()
        // builds: all 财务部 rows come before the 生产部 rows, which the group test relies on.
        for (const auto &[d, n, s] : rows) {
            set.DataSet()->Append();
            set.FieldByName("Dept")->SetAsString(d);
            set.FieldByName("Name")->SetAsString(n);
            set.FieldByName("Salary")->SetAsFloat(s);
            set.DataSet()->Post();
        }
    }
};

// Geometry is in millimetres, with its top at 0 inside its band; the layout turns it into points,
// so 80 mm wide and 6 mm high come out as 226.8x17.0 in the dump.
TReportObject text(const QString &content, double x, double w, double h = 6)
{
    TReportObject o;
    o.text = content;
    o.geometry = QRectF(x, 0, w, h);
    return o;
}

// An empty dataSet leaves the band unbound; only the MasterData bands here name "d0", so only they
// repeat once per record.
TReportBand band(TBandKind kind, double height, const QList<TReportObject> &objects, const QString &dataSet = {})
{
    TReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = objects;
    b.dataSet = dataSet;
    return b;
}

// A page of 100 mm with 10 mm margins: a 10 mm page header, 10 mm footer and
// 10 mm rows leave room for exactly 6 rows.
TReportTemplate list()
{
    TReportTemplate t;
    t.page.height = 100;
    t.page.width = 100;
    // "[u_Company]" is filled from a report variable, "[Line]" from the running record number and
    // "[d0.Name]" from a field; "[TotalPages]" in the footer can only be filled once every page
    // has been laid out.
    t.bands << band(TBandKind::PageHeader, 10, {text("[u_Company] 名单", 0, 80)})
            << band(TBandKind::MasterData, 10, {text("[Line]. [d0.Name]", 0, 40), text("[d0.Salary]", 40, 30)}, "d0")
            << band(TBandKind::PageFooter, 10, {text("第 [Page] 页 共 [TotalPages] 页", 0, 80)});
    return t;
}

int pagesOf(const TLaidOutReport &r) { return int(r.pages.size()); }

// Only Text items are kept, in the order the layout emitted them, so the header comes first and
// the footer last on each page.
QStringList textsOn(const TLaidOutReport &r, int page)
{
    QStringList out;
    for (const TReportItem &i : r.pages.at(page).items) {
        if (i.kind == TReportItem::Text)
            out << i.text;
    }
    return out;
}

// The first three rows are in 财务部, the rest in 生产部, with salary 1000 times the row number:
// people(5) gives 财务部 1000+2000+3000 = 6000 and 生产部 4000+5000 = 9000.
QList<std::tuple<QString, QString, double>> people(int n)
{
    QList<std::tuple<QString, QString, double>> rows;
    for (int i = 1; i <= n; ++i)
        rows << std::make_tuple(i <= 3 ? QStringLiteral("财务部") : QStringLiteral("生产部"), QStringLiteral("职员%1").arg(i),
                                1000.0 * i);
    return rows;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // With no records the header and footer still make one page; six rows fill it exactly and
        // the seventh starts page 2.
        QTest::newRow("empty data set") << 0 << 1;
        QTest::newRow("exactly one page") << 6 << 1;
        QTest::newRow("one row more") << 7 << 2;
        QTest::newRow("two full pages") << 12 << 2;
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        Staff staff(people(rows));
        TReportData data;
        data.dataSets.insert("d0", staff.set.DataSet());
        data.AddVariable("u_Company", "博凡公司");
        const TLaidOutReport r = ReportLayout::Run(list(), data);
        QCOMPARE(pagesOf(r), pages);
        // No field name in the template is unknown, so the run reports no problems.
        QVERIFY(r.problems.isEmpty());
        // Header and footer on every page, with "page N of M".
        for (int p = 0; p < pages; ++p) {
            const QStringList texts = textsOn(r, p);
            QCOMPARE(texts.first(), QStringLiteral("博凡公司 名单"));
            QCOMPARE(texts.last(), QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages));
        }
        // The seventh record is the first row on page 2; mid(1, 2) skips the page header, and the
        // salary prints as 7000 without decimals because that object has no format.
        if (rows == 7)
            QCOMPARE(textsOn(r, 1).mid(1, 2), (QStringList{"7. 职员7", "7000"}));
    }

    void dumpIsStable()
    {
        Staff staff(people(2));
        TReportData data;
        data.dataSets.insert("d0", staff.set.DataSet());
        data.AddVariable("u_Company", "");   // an empty variable is one blank
        // The dump gives the page and each text in points with one decimal: the header sits at the
        // 10 mm margin (28.3), the rows at 20 mm and 30 mm (56.7, 85.0), the salary column at
        // 10+40 = 50 mm (141.7) and the footer at 100-10-10 = 80 mm (226.8), above the bottom
        // margin.
        const QString dump = ReportLayout::Dump(ReportLayout::Run(list(), data));
        QCOMPARE(dump, QStringLiteral("page 1 283.5x283.5\n"
                                      "  text 28.3,28.3 226.8x17.0 \"  名单\"\n"
                                      "  text 28.3,56.7 113.4x17.0 \"1. 职员1\"\n"
                                      "  text 141.7,56.7 85.0x17.0 \"1000\"\n"
                                      "  text 28.3,85.0 113.4x17.0 \"2. 职员2\"\n"
                                      "  text 141.7,85.0 85.0x17.0 \"2000\"\n"
                                      "  text 28.3,226.8 226.8x17.0 \"第 1 页 共 1 页\"\n"));
        // A second run over the same template and data must dump identically, so a run carries no
        // state into the next.
        QCOMPARE(ReportLayout::Dump(ReportLayout::Run(list(), data)), dump);
    }

    void groupsAndTotals()
    {
        Staff staff(people(5));   // 3 in 财务部, then 2 in 生产部
        TReportData data;
        data.dataSets.insert("d0", staff.set.DataSet());
        TReportTemplate t;
        TReportBand header = band(TBandKind::GroupHeader, 8, {text("部门: [d0.Dept]", 0, 60)});
        // The group header repeats whenever d0.Dept changes from one record to the next, so this
        // grouping depends on the rows already being ordered by department.
        header.groupCondition = "d0.Dept";
        t.bands << header << band(TBandKind::MasterData, 6, {text("[d0.Name]", 0, 40)}, "d0")
                << band(TBandKind::GroupFooter, 6, {text("小计 [COUNT(d0.Salary)] 人 [SUM(d0.Salary)]", 0, 80)})
                << band(TBandKind::ReportSummary, 6, {text("合计 [SUM(d0.Salary)] 平均 [AVG(d0.Salary)]", 0, 80)});
        // bands[2] is the group footer; its format applies to every value in the text, which is
        // why the count prints as 3.00 while the unformatted summary shows 15000 and 3000.
        t.bands[2].objects[0].format = "#,##0.00";
        const TLaidOutReport r = ReportLayout::Run(t, data);
        QCOMPARE(textsOn(r, 0), (QStringList{"部门: 财务部", "职员1", "职员2", "职员3", "小计 3.00 人 6,000.00",
                                            "部门: 生产部", "职员4", "职员5", "小计 2.00 人 9,000.00",
                                            "合计 15000 平均 3000"}));
    }

    void stretchedMemoAndMissingField()
    {
        // One record whose name is 140 characters long, far more than one line of a 40 mm box.
        Staff staff({{"部门", QString("很长的备注文字").repeated(20), 1}});
        TReportData data;
        data.dataSets.insert("d0", staff.set.DataSet());
        TReportTemplate t;
        TReportObject memo = text("[d0.Name]", 0, 40);
        memo.wordWrap = true;
        memo.stretch = true;
        // "[d0.Deleted]" names a field the data set does not have.
        t.bands << band(TBandKind::MasterData, 6, {memo, text("[d0.Deleted]", 50, 20)}, "d0")
                << band(TBandKind::ReportSummary, 6, {text("end", 0, 20)});
        const TLaidOutReport r = ReportLayout::Run(t, data);
        const QList<TReportItem> &items = r.pages.at(0).items;
        // Items come in band order: the memo, the missing field, then the summary text; the memo
        // must be more than three times its 6 mm design height.
        QVERIFY(items.at(0).rect.height() > ReportLayout::MmToPt(6) * 3);   // grown with its text
        QCOMPARE(items.at(1).text, QString());                               // a deleted field prints empty
        // The summary band starts below the grown memo, within 0.01 for rounding, so the detail
        // band grew with its tallest object.
        QVERIFY(items.at(2).rect.top() >= items.at(0).rect.bottom() - 0.01);  // the band grew too
        // The unknown field is reported by its qualified name, once.
        QCOMPARE(r.problems, QStringList{"d0.Deleted"});
    }

    // A stretched text is as high as its lines, whatever it is made of:
    // Chinese with digits and Latin letters, slanted glyphs reaching past a
    // narrow box, line breaks, combining marks, scripts that need shaping,
    // characters outside the basic plane.
    void stretchedTextsAreAsHighAsTheirLines()
    {
        const QStringList texts{"数据123-4", "E000001", "张三 E000002 工资", "6部", "F部", "ñt", "あ据", "U八", "`)李",
                                "很长的备注文字很长的备注文字很长的备注文字", "第一行\n第二行", "e\u0301e\u0301", "مرحبا بالعالم",
                                "สวัสดีครับ", "a\tb", "   ", "😀 ok", "ＡＢＣ１２３，。", "アイウあいう", "Wolf AVA fi fl",
                                "ffi office", "x"};
        // Each text becomes the Name of one record, so every record exercises every font and width
        // below.
        QList<std::tuple<QString, QString, double>> rows;
        for (const QString &t : texts)
            rows << std::make_tuple(QStringLiteral("d"), t, 0.0);
        Staff staff(rows);
        TReportData data;
        data.dataSets.insert("d0", staff.set.DataSet());
        // fonts[0] keeps the default font; the others mix italic, bold and sizes of 11, 7.5 and 6
        // points.
        QList<TReportFont> fonts(4);
        fonts[1].italic = true;
        fonts[1].size = 11;
        fonts[2].bold = true;
        fonts[2].italic = true;
        fonts[2].size = 7.5;
        fonts[3].size = 6;
        fonts[3].italic = true;
        QList<TReportObject> objects;
        const QList<double> widths{9, 16, 20, 24, 31, 45, 80};   // points
        for (const TReportFont &f : fonts) {
            for (double w : widths) {
                // Widths are given in points and turned into millimetres, e.g. 72 pt would be 25.4
                // mm; the 1 mm height means almost every box has to stretch, and the 4 x 7 = 28
                // objects per record give 22 x 28 = 616 items.
                TReportObject o = text("[d0.Name]", 0, w * 25.4 / 72, 1);
                o.font = f;
                o.wordWrap = o.stretch = true;
                objects << o;
            }
        }
        TReportTemplate t;
        // A 2000 mm page keeps all 22 stretched rows on one page, so the item count is not split
        // across pages.
        t.page.height = 2000;
        t.bands << band(TBandKind::MasterData, 1, objects, "d0");
        const TLaidOutReport r = ReportLayout::Run(t, data);
        QCOMPARE(pagesOf(r), 1);
        const QList<TReportItem> &items = r.pages.at(0).items;
        QCOMPARE(items.size(), texts.size() * objects.size());
        for (const TReportItem &i : items) {
            // The expected height is the wrapped text height at the item's own width plus 2, but
            // never less than the 1 mm design height; the check is exact, so the layout has to
            // size boxes with this same TextHeight.
            const double need = ReportLayout::TextHeight(i.font, i.rect.width(), i.text, true) + 2;
            QVERIFY2(i.rect.height() == qMax(ReportLayout::MmToPt(1), need),
                     qPrintable(QStringLiteral("%1 in %2 pt, size %3%4: %5 instead of %6")
                                    .arg(i.text).arg(i.rect.width()).arg(i.font.size)
                                    .arg(i.font.italic ? QStringLiteral(" italic") : QString())
                                    .arg(i.rect.height()).arg(need)));
        }
    }

    void variablesOfU()
    {
        TReportData data;
        data.AddVariable("u_Operator", "clerk");
        TReportScope scope;
        scope.data = &data;
        // A variable can be named bare or as a field of "u"; a "u" name that is no variable prints
        // as the name itself.
        QCOMPARE(ReportExpr::Fill("[u_Operator]/[u.u_Operator]/[u.Unknown]", QString(), scope),
                 QStringLiteral("clerk/clerk/Unknown"));
        // FormatValue rounds to the pattern's two decimals and groups thousands; in the date
        // pattern "mm" stands for the month.
        QCOMPARE(ReportExpr::FormatValue(1234567.891, "#,##0.00"), QStringLiteral("1,234,567.89"));
        QCOMPARE(ReportExpr::FormatValue(QDate(2013, 3, 12), "yyyy-mm-dd"), QStringLiteral("2013-03-12"));
        // Evaluate keeps operator precedence, 2 + 3 * 4 giving 14, and + on two strings joins
        // them.
        QCOMPARE(ReportExpr::Evaluate("2 + 3 * 4", scope).toDouble(), 14.0);
        QCOMPARE(ReportExpr::Evaluate("'a' + 'b'", scope).toString(), QStringLiteral("ab"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
