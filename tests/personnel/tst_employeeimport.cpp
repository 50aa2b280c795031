// Importing employees from .xls and .xlsx workbooks: mapping by caption,
// blank rows, departments by name, identity numbers and dates, every mapped
// field stored, and all or nothing, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/KeyValues.h"
#include "data/AppPaths.h"
#include "data/Errors.h"
#include "data/ExcelTable.h"
#include "data/Importer.h"
#include "personnel/EmployeeImporter.h"

#include <QFileInfo>
#include <QTest>

using namespace PersonnelTest;

namespace {

// Joins a fixture name to the generated-fixtures directory that the build passes in
// BROVAN_GENERATED_FIXTURES, so "employees.xls" becomes that directory plus "/employees.xls".
QString fixture(const QString &name) { return QStringLiteral(BROVAN_GENERATED_FIXTURES "/") + name; }

// What the import window does: the first sheet, columns preset by label,
// the preview filled; returns the preview row count.
int fillPreview(TEmployeeImporter &importer, TExcelTable &source, const QString &file)
{
    source.OpenFile(file);
    source.OpenSheet(source.SheetNames().first());
    QStringList columns;
    // The sheet's field names are the candidate columns. PresetColumn below picks among them by
    // each target's display label, so a caption renamed in gFieldCaptions changes which column is
    // matched.
    for (const TField *f : source.Table()->Fields())
        columns << f->FieldName();
    QList<QPair<TField *, QString>> mapping;
    for (TField *target : importer.GetFields())
        mapping << qMakePair(target, ImportMapping::PresetColumn(target->DisplayLabel(), columns));
    // Every importer field is paired with its preset column in the order GetFields gives them.
    // FillPreview's count of preview rows is returned unchanged.
    return ImportMapping::FillPreview(*source.Table(), mapping, importer);
}

QVariant empValue(const QString &column, const QString &name)
{
    // The column is pasted into the SQL text, so callers pass an expression on alias e (employee)
    // or j (empjoin), while the name goes in as the bound parameter :N. The left join keeps
    // employees without an employment row, whose j columns then read as null.
    return scalar(QStringLiteral("select %1 from employee e left join empjoin j on j.EmpId=e.Id where e.Name=:N").arg(column),
                  {DBParam("N", name)});
}

} // namespace

// Through initTestCase_data, every test below runs once per engine that TestDb::addEngines lists,
// each time on a fresh database from init.
class TestEmployeeImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        loginAs();
        // The captions are global. The copy taken here is put back in cleanup so that the renamed
        // code label does not carry into the next test.
        m_saved = gFieldCaptions;
        gFieldCaptions.Code = "工号";   // a renamed label maps by its new caption
        addDepartment(1, "02", "行政部");
        // Code 01 sorts before 02, so the department name shared by ids 1 and 2 resolves to id 2,
        // which importWorkbook expects.
        addDepartment(2, "01", "行政部");   // the same name: the first in code order wins
        addDepartment(3, "03", "生产部");
    }
    void cleanup() { gFieldCaptions = m_saved; }

    void importWorkbook_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "employees.xls";
        QTest::newRow("xlsx") << "employees.xlsx";
    }
    void importWorkbook()
    {
        QFETCH(QString, file);
        TEmployeeSet list;
        // Searching the still empty list gives a baseline of zero records for the check after the
        // import.
        QCOMPARE(list.Search(), 0);
        TEmployeeImporter importer(&list);
        TExcelTable source;
        QCOMPARE(fillPreview(importer, source, fixture(file)), 3);   // the blank row is skipped
        // From here on the sink records what would be shown to the user, so an empty record after
        // the save means the import raised no message.
        RecordingSink sink;
        QVERIFY(importer.SaveImported());
        QVERIFY(sink.messages().isEmpty());
        QCOMPARE(list.DataSet()->RecordCount(), 3);   // the list searched again

        QCOMPARE(empValue("j.Code", "张三").toString(), QString("E001"));
        QCOMPARE(empValue("j.DutyDeptId", "张三").toInt(), 2);
        QCOMPARE(empValue("e.IdCode", "张三").toString(), QString("110101199003071234"));
        QCOMPARE(empValue("e.Birthday", "张三").toDateTime().date(), QDate(1990, 3, 7));
        // The fields the profile save leaves out are stored too.
        QCOMPARE(empValue("j.BankId", "张三").toString(), QString("6222020200001234567"));
        QCOMPARE(empValue("j.YangBaoId", "张三").toString(), QString("YB001"));
        QCOMPARE(empValue("j.YiBaoId", "张三").toString(), QString("YI001"));
        QCOMPARE(empValue("j.ComeFrom", "张三").toString(), QString("校园招聘"));
        QCOMPARE(empValue("j.EmployType", "张三").toString(), QString("合同工"));
        QCOMPARE(empValue("e.Degree", "张三").toString(), QString("学士"));
        QCOMPARE(empValue("e.School", "张三").toString(), QString("北京大学"));
        QCOMPARE(empValue("e.Stature", "张三").toInt(), 175);
        QVERIFY(empValue("e.OtherNote", "张三").toString().startsWith("O'Brien \\ 备注"));
        if (file.endsWith("xlsx"))
            QCOMPARE(empValue("e.OtherNote", "张三").toString(), QString("O'Brien \\ 备注 😀"));
        // Unknown department: no department; identity number with a letter;
        // a date before 1900 typed as text.
        QVERIFY(empValue("j.DutyDeptId", "李四").isNull());
        QCOMPARE(empValue("e.IdCode", "李四").toString(), QString("11010119900307123X"));
        QCOMPARE(empValue("e.Birthday", "李四").toDateTime().date(), QDate(1850, 1, 1));
        QVERIFY(empValue("e.Stature", "李四").isNull());
        // The last day of 9999 (.xlsx), a formula cell and an empty code.
        QCOMPARE(empValue("e.Birthday", "王五").toDateTime().date(),
                 file.endsWith("xlsx") ? QDate(9999, 12, 31) : QDate(2099, 12, 31));
        if (file.endsWith("xlsx"))   // the .xls writer stores formulas without their result
            QCOMPARE(empValue("e.Stature", "王五").toInt(), 180);
        QCOMPARE(empValue("j.Code", "王五").toString(), QString());
        // Each imported employee also gets a row in emptrials, as a single
        // TEmployeeSet::SaveEmployee does.
        QCOMPARE(count("emptrials"), 3);
    }

    void failingRowImportsNothing()
    {
        TEmployeeSet list;
        list.Search();
        TEmployeeImporter importer(&list);
        TExcelTable source;
        // The fixture's third row repeats code D001, so the save has to fail for the whole
        // workbook.
        QCOMPARE(fillPreview(importer, source, fixture("duplicate_codes.xls")), 3);
        RecordingSink sink;
        QVERIFY(!importer.SaveImported());
        QCOMPARE(sink.texts(), QStringList{"\r\n第3行: 编号D001重复, 没有导入任何数据.\t"});
        // Zero rows in all three tables show that the rows before row 3 left nothing behind
        // either.
        QCOMPARE(count("employee"), 0);
        QCOMPARE(count("empjoin"), 0);
        QCOMPARE(count("emptrials"), 0);
        QCOMPARE(importer.PreviewDataSet()->RecordCount(), 3);   // the preview stays for a correction
        // Corrected in the preview, the import goes through.
        importer.PreviewDataSet()->Last();
        importer.PreviewDataSet()->Edit();
        // While the last preview row is in edit, the code is written through the staging field,
        // and the retry succeeding shows it lands in that row.
        importer.Staging()->CodeFld()->SetValue("D003");
        importer.PreviewDataSet()->Post();
        QVERIFY(importer.SaveImported());
        QCOMPARE(count("employee"), 3);
        QCOMPARE(list.DataSet()->RecordCount(), 3);
    }

    void unreadableDate()
    {
        // An importer without a list is enough when only the preview is filled and nothing is
        // saved.
        TEmployeeImporter importer;
        TExcelTable source;
        try {
            fillPreview(importer, source, fixture("bad_date.xls"));
            QFAIL("a date of \"三月\" was accepted");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QString("第1行 出生日期: 不是有效的日期 \"三月\"."));
        }
        QCOMPARE(importer.PreviewDataSet()->RecordCount(), 0);
    }

    // One cell into one field of a new preview row.
    void cellConversion_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QVariant>("stored");   // invalid: refused
        // A 64-bit integer cell keeps all eleven digits as text, with no exponent or decimal
        // point.
        QTest::newRow("phone number cell") << "Tel" << QVariant(qint64(13800138000)) << QVariant("13800138000");
        // A whole double loses its ".0" when it is stored in a text field.
        QTest::newRow("whole double as text") << "IdCode" << QVariant(330102.0) << QVariant("330102");
        QTest::newRow("text trimmed") << "Name" << QVariant("  O'Brien\\ ") << QVariant("O'Brien\\");
        QTest::newRow("date cell into text") << "OtherNote" << QVariant(QDate(2020, 1, 2)) << QVariant("2020-01-02");
        QTest::newRow("date text") << "Birthday" << QVariant("1985/3/7") << QVariant(QDateTime(QDate(1985, 3, 7), QTime(0, 0)));
        QTest::newRow("date before 1900") << "Birthday" << QVariant("1899-12-31") << QVariant(QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
        // Year 10000 is outside the accepted date range, so the text is refused.
        QTest::newRow("date after 9999") << "Birthday" << QVariant("10000-01-01") << QVariant();
        // In a date field a number is not read as a day count. It is refused.
        QTest::newRow("number as date") << "Joindate" << QVariant(42.0) << QVariant();
        QTest::newRow("height text") << "Stature" << QVariant(" 172 ") << QVariant(172);
        QTest::newRow("height letters") << "Stature" << QVariant("高") << QVariant();
        QTest::newRow("height too large") << "Stature" << QVariant(1e12) << QVariant();
        // Blank input is not refused: refusedExpected stays false, and the field reads back as an
        // empty QVariant.
        QTest::newRow("blank clears") << "Name" << QVariant("   ") << QVariant();
        QTest::newRow("NUL in a text") << "Name" << QVariant(QString(QString("张") + QChar(0) + "三")) << QVariant();
        QTest::newRow("NUL in a date text") << "Birthday" << QVariant(QString(QString("1985-03-07") + QChar(0))) << QVariant();
    }
    void cellConversion()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, cell);
        QFETCH(QVariant, stored);
        TEmployeeImporter importer;
        TField *f = importer.Staging()->FieldByName(field);
        importer.PreviewDataSet()->Append();
        // A refusal is expected only when stored is invalid and the cell is not blank after
        // trimming. "高" gives true, while "   " gives false, so that blank row must be accepted
        // and store nothing.
        const bool refusedExpected = !stored.isValid() && !cell.toString().trimmed().isEmpty();
        try {
            // Errors carry the preview row number. The appended row is the first one, hence the
            // "第1行 " prefix checked below.
            importer.SetFieldValue(f, cell);
            QVERIFY2(!refusedExpected, "the value was accepted");
            QCOMPARE(f->Value(), stored);
        } catch (const EError &e) {
            QVERIFY2(refusedExpected, qPrintable(e.text()));
            QVERIFY(e.text().startsWith(QStringLiteral("第1行 ")));
        }
        // Cancel drops the appended row whether the value was taken or refused.
        importer.PreviewDataSet()->Cancel();
    }

    void exampleWorkbookMapsEveryField()
    {
        // The template's headers follow the default captions, so the rename made in init is undone
        // first.
        gFieldCaptions = m_saved;
        // TemplateFile is expected under the program directory, which is set here to the
        // BROVAN_DIST tree and cleared again at the end.
        AppPaths::SetProgramDir(BROVAN_DIST);
        TEmployeeImporter importer;
        QVERIFY(QFileInfo(importer.TemplateFile()).isFile());
        TExcelTable source;
        source.OpenFile(importer.TemplateFile());
        source.OpenSheet(source.SheetNames().first());
        QStringList columns;
        for (const TField *f : source.Table()->Fields())
            columns << f->FieldName();
        QStringList labels;
        for (const TField *f : importer.GetFields())
            labels << f->DisplayLabel();
        // Equal lists mean the template has one column per importer field, headed by its label, in
        // the order GetFields returns them.
        QCOMPARE(columns, labels);
        QCOMPARE(fillPreview(importer, source, importer.TemplateFile()), 1);
        QVERIFY(importer.SaveImported());
        QCOMPARE(count("employee"), 1);
        AppPaths::SetProgramDir(QString());
    }

private:
    TFieldCaptions m_saved;
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestEmployeeImport)

#include "tst_employeeimport.moc"
