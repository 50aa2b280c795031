// Stored report templates and the report wrapper, on both engines: new Ids,
// saving twice, renaming, deleting, the groups' lists, the variables of "u",
// unreadable templates and the automatic layout of a template never designed.

#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Company.h"
#include "admin/Operator.h"
#include "report/qxRep.h"
#include "data/RecordSet.h"

#include <QMap>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// Returns an invalid QVariant when Open returns 0, otherwise the first field's value of the
// current row; renameAndDelete reads an invalid result as the row being gone.
QVariant scalar(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet rs;
    if (rs.Open(sql, params) == 0)
        return {};
    return rs.DataSet()->Fields().first()->Value();
}

int rowCount() { return scalar(QStringLiteral("select count(*) from report")).toInt(); }

// Walks the set from First until Eof, so the cursor is left past the last record.
QStringList titles(TRepSet &set)
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.TitleField()->AsString();
    return out;
}

// Secret is the only field added with the flag false and is filled with "x"; the automatic list
// test expects neither its caption 隐藏 nor that value to be printed. Salaries are 1000 plus the row
// number, so People(60) ends with 1060.
struct People {
    TQxClientDataSet set;
    explicit People(int n)
    {
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.AddField(TWideStringField, "Secret", false, "隐藏");
        set.CreateDataSet();
        for (int i = 1; i <= n; ++i) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(QStringLiteral("职员%1").arg(i));
            set.FieldByName("Salary")->SetAsFloat(1000 + i);
            set.FieldByName("Secret")->SetAsString(QStringLiteral("x"));
            set.DataSet()->Post();
        }
    }
};

// Collects the Text items of every page in page order, giving one flat list for a whole report.
QStringList texts(const TLaidOutReport &r)
{
    QStringList out;
    for (const TReportPageOut &p : r.pages)
        for (const TReportItem &i : p.items)
            if (i.kind == TReportItem::Text)
                out << i.text;
    return out;
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs every test once for each global data row, so each test here runs once per engine
    // that TestDb::addEngines adds.
    void initTestCase_data() { TestDb::addEngines(); }
    // Runs before each test: a fresh database, and company and operator globals reset so variables
    // set by one test do not show up in the next.
    void init()
    {
        if (!TestDb::openFresh())
            return;
        gCompany = TCompany();
        gOperator.Clear();
    }

    void newTemplateInEmptyTableGetsIdOne()
    {
        // With the table emptied the first new template gets Id 1 and the next Id 2; a new
        // template has no stored bytes yet.
        gDatabase->Execute(QStringLiteral("delete from report"));
        QCOMPARE(TRep::NewTemplate(QStringLiteral("员工名单"), 1), 1);
        QCOMPARE(TRep::NewTemplate(QStringLiteral("员工卡片"), 1), 2);
        QCOMPARE(scalar("select GrpId from report where Id=2").toInt(), 1);
        QCOMPARE(scalar("select Title from report where Id=2").toString(), QStringLiteral("员工卡片"));
        QVERIFY(TRep::TemplateBytes(1).isEmpty());
    }

    void newTemplateTakesLargestPlusOne()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        gDatabase->Execute(QStringLiteral("insert into report(Id,GrpId,Title)values(41,3,'x')"));
        // The new Id is the largest existing Id plus one, 41 + 1 = 42, whatever group that row
        // belongs to.
        QCOMPARE(TRep::NewTemplate(QStringLiteral("调动"), 3), 42);
    }

    void saveTwiceUpdates()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 5);
        TReportTemplate t;
        t.page.width = 120;
        TRep::SaveTemplate(id, ReportXml::Save(t));
        t.page.width = 150;
        // Saving the same Id twice updates the one row: the count stays 1 and the second width,
        // 150, is what loads back.
        TRep::SaveTemplate(id, ReportXml::Save(t));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(ReportXml::Load(TRep::TemplateBytes(id)).page.width, 150.0);
        // The row keeps its group and title.
        QCOMPARE(scalar("select Title from report where Id=:Id", {DBParam("Id", id)}).toString(), QStringLiteral("名单"));
        QCOMPARE(scalar("select GrpId from report where Id=:Id", {DBParam("Id", id)}).toInt(), 5);
    }

    void saveWithoutRowInserts()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        // Saving under an Id that has no row inserts one, so saving does not need NewTemplate
        // first.
        TRep::SaveTemplate(7, ReportXml::Save(TReportTemplate()));
        QCOMPARE(rowCount(), 1);
        QVERIFY(!TRep::TemplateBytes(7).isEmpty());
    }

    void renameAndDelete()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        const int a = TRep::NewTemplate(QStringLiteral("甲"), 1);
        const int b = TRep::NewTemplate(QStringLiteral("乙"), 1);
        // The title holds a quote and SQL text; it must be stored verbatim and the table must
        // still be there for rowCount below.
        TRep::RenameTemplate(a, QStringLiteral("丙'; drop table report; --"));
        QCOMPARE(scalar("select Title from report where Id=:Id", {DBParam("Id", a)}).toString(),
                 QStringLiteral("丙'; drop table report; --"));
        TRep::DeleteTemplate(b);
        QCOMPARE(rowCount(), 1);
        // After DeleteTemplate the query for b finds nothing, so scalar gives an invalid value.
        QVERIFY(!scalar("select Id from report where Id=:Id", {DBParam("Id", b)}).isValid());
    }

    void groupsListOnlyTheirTemplates()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        TRep::NewTemplate(QStringLiteral("名单"), 1);
        TRep::NewTemplate(QStringLiteral("名单"), 3);
        TRep::NewTemplate(QStringLiteral("A卡片"), 1);
        TRepSet set;
        set.OpenGroup(1);
        // Ids run 1 名单 (group 1), 2 名单 (group 3), 3 A卡片 (group 1), yet group 1 lists A卡片 first, so
        // the set is ordered by title rather than by Id.
        QCOMPARE(titles(set), (QStringList{QStringLiteral("A卡片"), QStringLiteral("名单")}));
        QCOMPARE(set.IdField()->DisplayLabel(), QStringLiteral("Id"));
        QCOMPARE(set.TitleField()->DisplayLabel(), QStringLiteral("标题"));
        // Reopening the same set switches it to another group; a group with no templates gives
        // zero records.
        set.OpenGroup(3);
        QCOMPARE(set.RecordCount(), 1);
        set.OpenGroup(99);
        QCOMPARE(set.RecordCount(), 0);
    }

    void projectVariables()
    {
        gCompany.CompanyName = QStringLiteral("博凡科技有限公司");
        gCompany.Tel = QStringLiteral("010-12345678");
        gCompany.Fax.clear();
        gCompany.Address = QStringLiteral("北京");
        gCompany.Zip = QStringLiteral("100000");
        gOperator.LoginId = QStringLiteral("zhang");
        TProjRep rep;
        // The six variables come in a fixed order; an empty company field is stored as one blank,
        // and asking for a name that is no variable returns the name itself.
        QCOMPARE(rep.Variables().size(), 6);
        const QStringList names{"u_Company", "u_Tel", "u_Fax", "u_Address", "u_Zip", "u_Operator"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(rep.Variables().at(i).first, names.at(i));
        QCOMPARE(rep.Variable("u_Company"), QStringLiteral("博凡科技有限公司"));
        QCOMPARE(rep.Variable("u_Fax"), QStringLiteral(" "));   // empty stored as one blank
        QCOMPARE(rep.Variable("u_Operator"), QStringLiteral("zhang"));
        QCOMPARE(rep.Variable("u_Nothing"), QStringLiteral("u_Nothing"));

        // Printed through a template: "u" fields and the names of no variable.
        TReportTemplate t;
        TReportBand b;
        b.kind = TBandKind::ReportTitle;
        TReportObject o;
        o.text = QStringLiteral("[u.u_Operator]|[u_Tel]|[u.Unknown]");
        o.geometry = QRectF(0, 0, 100, 6);
        b.objects << o;
        t.bands << b;
        rep.SetTemplate(t);
        // Through a template the same rules hold: both forms of u_Operator give "zhang" and an
        // unknown "u" field prints as "Unknown".
        QCOMPARE(texts(rep.Run()), QStringList{QStringLiteral("zhang|010-12345678|Unknown")});
    }

    void dataSetsAreNamedInOrder()
    {
        People a(1), b(2);
        TRep rep;
        // Data sets are named d0, d1 and so on in the order they are passed.
        rep.AddDataSets({a.set.DataSet(), b.set.DataSet()});
        QCOMPARE(rep.Data().dataSets.value("d0"), a.set.DataSet());
        QCOMPARE(rep.Data().dataSets.value("d1"), b.set.DataSet());
        QCOMPARE(rep.Data().dataSets.size(), 2);
    }

    void neverDesignedPrintsAutomaticList()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        gCompany.CompanyName = QStringLiteral("博凡科技有限公司");
        People people(60);
        TProjRep rep;
        rep.AddDataSets({people.set.DataSet()});
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 1);
        // Load of a template that was never designed still returns true and takes the automatic
        // layout, built from the data sets already added.
        QVERIFY(rep.Load(id));
        QCOMPARE(rep.TemplateId(), id);
        const TLaidOutReport out = rep.Run();
        QVERIFY(out.problems.isEmpty());
        QVERIFY2(out.pages.size() >= 2, qPrintable(QString::number(out.pages.size())));
        const QStringList all = texts(out);
        // The company name appears exactly once, as the report title, while the captions repeat on
        // every page; the caption count equal to the page count shows one caption row per page.
        QCOMPARE(all.count(QStringLiteral("博凡科技有限公司")), 1);
        QVERIFY(all.contains(QStringLiteral("职员1")));
        QVERIFY(all.contains(QStringLiteral("职员60")));
        QVERIFY(all.contains(QStringLiteral("1060")));
        QVERIFY(!all.contains(QStringLiteral("隐藏")));   // hidden fields are left out
        QVERIFY(!all.contains(QStringLiteral("x")));
        // The captions head every page, the page numbers foot it.
        const int n = int(out.pages.size());
        for (int p = 0; p < n; ++p) {
            QStringList onPage;
            for (const TReportItem &i : out.pages.at(p).items)
                onPage << i.text;
            QVERIFY(onPage.contains(QStringLiteral("姓名")));
            QVERIFY(onPage.contains(QStringLiteral("工资")));
            QVERIFY(onPage.contains(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(n)));
        }
        QCOMPARE(all.count(QStringLiteral("姓名")), n);
    }

    // A list printed from a grid: the grid's columns in its order and
    // widths; fifty amounts are far too wide for A4, so the page turns, the
    // font shrinks to 7 points and the rest goes on in further sections,
    // each repeating the name column; no amount is ever cut, each prints
    // with its decimals, the totals close every section and the pages are
    // numbered through.
    void automaticLayoutOfAWideGrid()
    {
        TQxClientDataSet set;
        set.AddField(TIntegerField, "Id", true, "Id");
        set.AddField(TWideStringField, "Name", true, "姓名");
        constexpr int items = 50;
        // Fifty amount fields, each set to two decimals after CreateDataSet; record r holds 2308.4
        // + i + r in field fi, so record 0 has 2309.40 in f1.
        for (int i = 1; i <= items; ++i)
            set.AddField(TFloatField, QStringLiteral("f%1").arg(i), true, QStringLiteral("项目%1").arg(i));
        set.CreateDataSet();
        for (int i = 1; i <= items; ++i)
            set.FieldByName(QStringLiteral("f%1").arg(i))->SetDecimals(2);
        constexpr int rows = 30;
        for (int r = 0; r < rows; ++r) {
            set.DataSet()->Append();
            set.FieldByName("Id")->SetAsInteger(r + 1);
            set.FieldByName("Name")->SetAsString(QStringLiteral("职员%1").arg(r + 1));
            for (int i = 1; i <= items; ++i)
                set.FieldByName(QStringLiteral("f%1").arg(i))->SetAsFloat(2308.4 + i + r);
            set.DataSet()->Post();
        }
        TReportData data;
        data.dataSets.insert("d0", set.DataSet());
        // Id is not among the columns, so the automatic layout must leave it out; the items are
        // added from f50 down to f1.
        QList<TReportColumn> columns{{"Name", 60, false}};
        // The grid shows the items in reverse order and hides the key.
        for (int i = items; i >= 1; --i)
            columns << TReportColumn{QStringLiteral("f%1").arg(i), 60, true};
        data.columns.insert("d0", columns);
        data.AddVariable("u_Title", QStringLiteral("2024年6月工资表"));

        // AutoTemplates splits the columns over several templates when they do not fit one page;
        // each must be landscape, with 7 point captions in its Header1 band starting with 姓名.
        const QList<TReportTemplate> sections = AutoTemplates(data);
        QVERIFY(sections.size() > 1);
        QStringList order;
        for (const TReportTemplate &t : sections) {
            QVERIFY(t.page.landscape);
            for (const TReportBand &b : t.bands) {
                if (b.name != QStringLiteral("Header1"))
                    continue;
                QCOMPARE(b.objects.first().text, QStringLiteral("姓名"));
                for (const TReportObject &o : b.objects) {
                    QCOMPARE(o.font.size, 7.0);
                    // 姓名 is recorded only from the first section, so order lists every item
                    // caption once across all sections; comparing it with 姓名, 项目50 ... 项目1 shows
                    // no column is lost, repeated or reordered.
                    if (o.text != QStringLiteral("姓名") || order.isEmpty())
                        order << o.text;
                }
            }
        }
        QStringList expected{"姓名"};
        for (int i = items; i >= 1; --i)
            expected << QStringLiteral("项目%1").arg(i);
        QCOMPARE(order, expected);

        // Running the sections as one report numbers the pages through: each page must carry its
        // own number out of the total of all sections.
        const TLaidOutReport out = ReportLayout::Run(sections, data);
        const int pages = int(out.pages.size());
        QVERIFY(pages >= int(sections.size()));
        QSet<QString> printed;
        for (int p = 0; p < pages; ++p) {
            bool numbered = false;
            for (const TReportItem &i : out.pages.at(p).items) {
                if (i.kind != TReportItem::Text || i.text.isEmpty())
                    continue;
                if (i.text == QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages))
                    numbered = true;
                // A text that does not wrap must fit its box less 2, with 0.01 for rounding, so no
                // amount is cut.
                if (!i.wordWrap)
                    QVERIFY2(ReportLayout::TextWidth(i.font, i.text) <= i.rect.width() - 2 + 0.01, qPrintable(i.text));
                printed << i.text;
            }
            QVERIFY2(numbered, qPrintable(QString::number(p + 1)));
        }
        for (int r = 0; r < rows; ++r) {
            QVERIFY(printed.contains(QStringLiteral("职员%1").arg(r + 1)));
            for (int i = 1; i <= items; ++i)
                QVERIFY2(printed.contains(QString::number(2308.4 + i + r, 'f', 2)), qPrintable(QString::number(i)));
        }
        // Every section ends with the totals of its columns.
        const QStringList all = texts(out);
        // Each section ends with one 合计 line.
        QCOMPARE(all.count(QStringLiteral("合计")), qsizetype(sections.size()));
        double total = 0;
        for (int r = 0; r < rows; ++r)
            total += 2308.4 + 1 + r;
        // The total of f1 over the 30 records is 30 x 2309.4 + (0 + 1 + ... + 29) = 69282 + 435 =
        // 69717.00.
        QVERIFY(printed.contains(QString::number(total, 'f', 2)));
        QVERIFY(printed.contains(QStringLiteral("2024年6月工资表")));
        QVERIFY(!printed.contains(QStringLiteral("Id")));
    }

    void automaticLayoutOfSeveralDataSets()
    {
        People first(2);
        TQxClientDataSet second;
        second.AddField(TWideStringField, "Course", true, "课程");
        second.AddField(TDateTimeField, "Day", true, "日期");
        second.CreateDataSet();
        second.DataSet()->Append();
        second.FieldByName("Course")->SetAsString(QStringLiteral("安全培训"));
        second.FieldByName("Day")->SetAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        second.DataSet()->Post();
        TReportData data;
        data.dataSets.insert("d0", first.set.DataSet());
        data.dataSets.insert("d1", second.DataSet());
        // The data holds no variables and init cleared the company, so there is nothing to put in
        // a title.
        const TReportTemplate t = AutoTemplate(data);
        // No company variable: no title.
        for (const TReportBand &b : t.bands)
            QVERIFY(b.kind != TBandKind::ReportTitle);
        const QStringList all = texts(ReportLayout::Run(t, data));
        // Each data set gets its captions and rows in turn, d0 before d1; the salary prints
        // without decimals and the date as year-month-day.
        QCOMPARE(all, (QStringList{"姓名", "工资", "职员1", "1001", "职员2", "1002", "课程", "日期", "安全培训",
                                   "2026-03-01", "第 1 页 共 1 页"}));
        // Round trip through the stored form.
        QCOMPARE(ReportXml::Load(ReportXml::Save(t)), t);
    }

    // Columns take their widths from their texts: ID card and account
    // numbers print whole; a text wider than the page wraps inside its row
    // and the row's cells grow together.
    void automaticLayoutFitsEveryText()
    {
        TQxClientDataSet set;
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TWideStringField, "IdCard", true, "身份证号");
        set.AddField(TWideStringField, "Account", true, "银行帐号");
        set.AddField(TWideStringField, "Sex", true, "性别");
        set.AddField(TWideStringField, "Note", true, "备注");
        set.CreateDataSet();
        const QString longNote = QStringLiteral("很长的备注").repeated(30);
        for (int i = 0; i < 3; ++i) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(QStringLiteral("欧阳%1").arg(i));
            set.FieldByName("IdCard")->SetAsString(QStringLiteral("33011019870602492X"));
            set.FieldByName("Account")->SetAsString(QStringLiteral("6222021001123456789"));
            set.FieldByName("Sex")->SetAsString(QStringLiteral("男"));
            set.FieldByName("Note")->SetAsString(i == 1 ? longNote : QStringLiteral("无"));
            set.DataSet()->Post();
        }
        TReportData data;
        data.dataSets.insert("d0", set.DataSet());
        // The whole table, including the wrapped note, must fit on one page.
        const TLaidOutReport out = ReportLayout::Run(AutoTemplate(data), data);
        QCOMPARE(out.pages.size(), 1);
        double sexWidth = 0, idWidth = 0;
        // Cells are grouped by their top edge; every cell of a row must end at the same bottom, so
        // when the note wraps the other cells of its row grow with it.
        QMap<double, QList<double>> rowBottoms;   // top of a row -> bottoms of its cells
        for (const TReportItem &i : out.pages.first().items) {
            // The page number footer is left out, so only captions and data rows are checked.
            if (i.kind != TReportItem::Text || i.text.isEmpty() || i.text.startsWith(QStringLiteral("第 ")))
                continue;
            if (i.wordWrap) {
                QVERIFY2(ReportLayout::TextHeight(i.font, i.rect.width(), i.text, true) <= i.rect.height() + 0.01,
                         qPrintable(i.text));
            } else {
                QVERIFY2(ReportLayout::TextWidth(i.font, i.text) <= i.rect.width() - 2 + 0.01, qPrintable(i.text));
            }
            if (i.text == QStringLiteral("男"))
                sexWidth = i.rect.width();
            if (i.text == QStringLiteral("33011019870602492X"))
                idWidth = i.rect.width();
            rowBottoms[i.rect.top()] << i.rect.bottom();
        }
        // The ID card column must be more than twice as wide as the sex column, so widths follow
        // the texts.
        QVERIFY(sexWidth > 0 && idWidth > 2 * sexWidth);   // not every column alike
        for (const QList<double> &bottoms : rowBottoms)
            QCOMPARE(*std::min_element(bottoms.begin(), bottoms.end()), *std::max_element(bottoms.begin(), bottoms.end()));
        // Four distinct tops, the caption row and three records, show the long note wrapped inside
        // its row instead of adding rows.
        QCOMPARE(rowBottoms.size(), 4);   // the captions and three rows
    }

    void unreadableTemplateShowsWhereAndGivesEmptyReport()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        const int id = TRep::NewTemplate(QStringLiteral("坏的"), 1);
        // The stored bytes are malformed XML, broken on the third line.
        TRep::SaveTemplate(id, QByteArray("<?xml version=\"1.0\"?>\n<report version=\"1\">\n  <page <oops/>\n"));
        RecordingSink sink;
        TRep rep;
        // Load reports failure and sends one message through the sink; the message starts with a
        // line break and gives the line of the XML error, 3, before the column.
        QVERIFY(!rep.Load(id));
        QCOMPARE(sink.messages().size(), 1);
        const QString text = sink.lastText();
        QVERIFY2(text.startsWith(QStringLiteral("\r\n报表模板无法读取(第 3 行, 第 ")), qPrintable(text));
        // After a failed load the template has no bands, and running it gives one empty page.
        QVERIFY(rep.Template().bands.isEmpty());
        const TLaidOutReport out = rep.Run();
        QCOMPARE(out.pages.size(), 1);
        QVERIFY(out.pages.first().items.isEmpty());
    }

    void loadOfStoredTemplate()
    {
        gDatabase->Execute(QStringLiteral("delete from report"));
        const int id = TRep::NewTemplate(QStringLiteral("卡片"), 14);
        TReportTemplate t;
        t.page.landscape = true;
        TReportBand b;
        b.kind = TBandKind::ReportTitle;
        t.bands << b;
        TRep writer;
        writer.SetTemplate(t);
        // Loading a template never designed succeeds and replaces the template set just before
        // with the automatic layout, so the template is set again before Save.
        QVERIFY(writer.Load(id));   // never designed: the automatic layout
        writer.SetTemplate(t);
        writer.Save();
        TRep reader;
        QVERIFY(reader.Load(id));
        // A fresh reader loads exactly the saved template, landscape page and title band included.
        QCOMPARE(reader.Template(), t);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
