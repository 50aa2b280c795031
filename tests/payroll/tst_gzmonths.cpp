// Salary sheets: visibility by payroll rights, navigation, header, lock,
// check with its refusal, deletion across account sets, on both engines.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "payroll/GzDbs.h"

#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// Inserts an unlocked sheet titled "<year>年<month>月". A null dept variant stores a sheet with no
// department.
void addMonth(int id, int year, int month, const QVariant &dept)
{
    exec("insert into gz_month(Id, YearX, MonthX, DeptId, Title, Locked) values(:Id, :Y, :M, :D, :T, 0)",
         {DBParam("Id", id), DBParam("Y", year), DBParam("M", month), DBParam("D", dept),
          DBParam("T", QStringLiteral("%1年%2月").arg(year).arg(month))});
}

// Collects ids in the order OpenVisible returns them for the current gOperator login.
QList<int> visibleIds()
{
    TgzMonthSet set;
    set.OpenVisible();
    QList<int> ids;
    for (set.First(); !set.Eof(); set.Next())
        ids << set.GetRecord().Id;
    return ids;
}

} // namespace

class TestGzMonths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
        exec("insert into department(Id, Code, Name) values(2, '02', '销售部')");
        // Sheets are: 1 is 2024-01 dept 1; 2 is 2024-02 dept 2; 3 is 2024-02 with no dept; 4 is
        // 2023-12 dept 1.
        addMonth(1, 2024, 1, 1);
        addMonth(2, 2024, 2, 2);
        addMonth(3, 2024, 2, QVariant());
        addMonth(4, 2023, 12, 1);
        gOperator.LoginId = QStringLiteral("sa");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void visibility()
    {
        // sa sees all four, newest month first, with sheet 3 ahead of sheet 2 within 2024-02. The
        // department-less sheet is included here.
        QCOMPARE(visibleIds(), (QList<int>{3, 2, 1, 4}));
        TgzMonthSet set;
        // OpenVisible(2) narrows the list to department 2, and the record carries the joined
        // department name.
        set.OpenVisible(2);
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(set.GetRecord().DeptName, QStringLiteral("销售部"));

        // Without a rights row: his departments only, never a sheet without one.
        gOperator.LoginId = QStringLiteral("zhang");
        // zhang has no rights row, so HasAllDepts is false, and with no department rows nothing is
        // visible.
        QVERIFY(!TgzMonthSet::HasAllDepts());
        QVERIFY(visibleIds().isEmpty());
        exec("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhang', 1)");
        // A row for department 1 shows sheets 1 and 4. Sheet 3, which has no department, stays
        // hidden, and filtering by department 2 finds nothing.
        QCOMPARE(visibleIds(), (QList<int>{1, 4}));
        set.OpenVisible(2);
        QCOMPARE(set.RecordCount(), 0);

        // All departments, stored true as 1 or as -1.
        exec("insert into gz_operatorights(LoginId, AllDepts) values('zhang', 1)");
        // AllDepts stored as 1 counts as all departments, so zhang sees all four again. li's -1
        // counts too.
        QCOMPARE(visibleIds(), (QList<int>{3, 2, 1, 4}));
        exec("insert into gz_operatorights(LoginId, AllDepts) values('li', -1)");
        gOperator.LoginId = QStringLiteral("li");
        QVERIFY(TgzMonthSet::HasAllDepts());

        // A login is a value, whatever it holds.
        gOperator.LoginId = QStringLiteral("x' or '1'='1");
        // This login matches no rights or department row, so the list is empty and LastMonth
        // returns false.
        QVERIFY(visibleIds().isEmpty());
        RGzMonth r;
        QVERIFY(!TgzMonthSet::LastMonth(r));
    }

    void navigation()
    {
        RGzMonth r;
        // LastMonth returns the last sheet of the visible order, which is sheet 4 (2023-12).
        QVERIFY(TgzMonthSet::LastMonth(r));
        QCOMPARE(r.Id, 4);
        // NextMonth follows the visible order: 1 goes to 2, which has a department, then 2 goes to
        // 3. Sheet 3 is the same month without one, so the loaded DeptId is a null variant.
        QVERIFY(TgzMonthSet::NextMonth(1, r));
        QCOMPARE(r.Id, 2);
        QVERIFY(r.DeptId.isValid());
        QVERIFY(TgzMonthSet::NextMonth(2, r));
        QCOMPARE(r.Id, 3);
        QVERIFY(r.DeptId.isNull());

        gOperator.LoginId = QStringLiteral("zhang");
        exec("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhang', 1)");
        // For zhang only sheets 1 and 4 are visible. LastMonth is still 4, and PriorMonth(4) lands
        // on 1 with its stored title.
        QVERIFY(TgzMonthSet::LastMonth(r));
        QCOMPARE(r.Id, 4);
        QVERIFY(TgzMonthSet::PriorMonth(4, r));
        QCOMPARE(r.Id, 1);
        QCOMPARE(r.Title, QStringLiteral("2024年1月"));
        // Nothing before the oldest visible sheet: the shown one stays.
        QVERIFY(!TgzMonthSet::PriorMonth(1, r));
        QCOMPARE(r.Id, 1);
        // NextMonth(1) skips sheets 2 and 3, which zhang cannot see.
        QVERIFY(TgzMonthSet::NextMonth(1, r));
        QCOMPARE(r.Id, 4);

        RGzMonth jan;
        jan.YearX = 2024;
        jan.MonthX = 1;
        // PreviousYearMonth steps back one month across the year boundary: 2024-01 becomes
        // 2023-12, then 2023-11.
        const RGzMonth dec = TgzMonthSet::PreviousYearMonth(jan);
        QCOMPARE(dec.YearX, 2023);
        QCOMPARE(dec.MonthX, 12);
        QCOMPARE(TgzMonthSet::PreviousYearMonth(dec).MonthX, 11);
        // Sheet 4 exists for 2023-12, and no sheet is stored for 2023-11.
        QVERIFY(TgzMonthSet::MonthExists(dec));
        QVERIFY(!TgzMonthSet::MonthExists(TgzMonthSet::PreviousYearMonth(dec)));
    }

    void headerLockAndCheck()
    {
        RecordingSink sink;
        RGzMonth r;
        QVERIFY(TgzMonthSet::LoadMonth(1, r));
        // The apostrophe must be stored as typed, and a null DeptId clears the sheet's department.
        r.Title = QStringLiteral("一月'工资");
        r.DeptId = QVariant();
        QVERIFY(TgzMonthSet::UpdateHeader(r));
        QVERIFY(r.BillTime.isValid());
        QCOMPARE(scalar("select Title from gz_month where Id=1").toString(), QStringLiteral("一月'工资"));
        QVERIFY(scalar("select DeptId from gz_month where Id=1").isNull());

        // The copy keeps Locked false. IsLocked still answers true because it reads the flag saved
        // by SetLocked.
        RGzMonth stale = r;
        QVERIFY(TgzMonthSet::SetLocked(r, true));
        QVERIFY(r.Locked);
        QVERIFY(TgzMonthSet::IsLocked(stale));   // the stored flag

        gOperator.LoginId = QStringLiteral("zhang");
        // With no checker yet, the toggle checks the sheet as zhang and stores Checkman and
        // CheckTime.
        QVERIFY(TgzMonthSet::ToggleCheck(r));
        QCOMPARE(r.Checkman, QStringLiteral("zhang"));
        QVERIFY(r.CheckTime.isValid());
        QCOMPARE(scalar("select Checkman from gz_month where Id=1").toString(), QStringLiteral("zhang"));

        gOperator.LoginId = QStringLiteral("li");
        // Only the checker may uncheck. li gets one refusal message, and both the record and the
        // stored row keep zhang.
        QVERIFY(!TgzMonthSet::ToggleCheck(r));
        QCOMPARE(sink.texts(), QStringList{"\r\n您不是表格审核人,不能取消审核该表格\t"});
        QCOMPARE(r.Checkman, QStringLiteral("zhang"));
        QCOMPARE(scalar("select Checkman from gz_month where Id=1").toString(), QStringLiteral("zhang"));

        gOperator.LoginId = QStringLiteral("zhang");
        // zhang's second toggle unchecks: Checkman becomes empty and CheckTime null.
        QVERIFY(TgzMonthSet::ToggleCheck(r));
        QVERIFY(r.Checkman.isEmpty());
        QVERIFY(scalar("select CheckTime from gz_month where Id=1").isNull());
        QVERIFY(scalar("select Checkman from gz_month where Id=1").toString().isEmpty());
    }

    void copyIntoOneSheetOnly()
    {
        TgzAccountSet accounts;
        RgzAccount a;
        a.AcountName = "甲";
        QVERIFY(accounts.SaveAccount(a));
        TgzAccountfieldsSet fields;
        RgzAccountfield x, y;
        x.AcountId = y.AcountId = a.Id;
        x.FieldLabel = "基本";
        y.FieldLabel = "说明";
        y.FieldType = 1;
        QVERIFY(fields.SaveField(x));
        QVERIFY(fields.SaveField(y));
        // Sheet 4 (2023-12) holds employees 1 and 2; sheets 2 and 3 are both
        // 2024-02, each with employees 1 and 3.
        int id = 0;
        // Each call adds an employee-month with Jijian 5, plus a gz_accoutable1 row with the same
        // id holding both item values.
        auto row = [&](int month, int emp, const QVariant &basic, const QVariant &note) {
            ++id;
            exec("insert into gz_monthemp(Id, MonthId, EmpId, Jijian) values(:Id, :M, :E, 5)",
                 {DBParam("Id", id), DBParam("M", month), DBParam("E", emp)});
            exec(QStringLiteral("insert into gz_accoutable1(Id, MonthempId, f%1, f%2) values(:Id, :Id, :B, :N)").arg(x.Id).arg(y.Id),
                 {DBParam("Id", id), DBParam("B", basic), DBParam("N", note)});
        };
        row(4, 1, 1000.0, QStringLiteral("旧"));
        row(4, 2, 2000.0, QVariant());
        row(2, 1, QVariant(), QVariant());
        row(2, 3, 7.0, QVariant());
        row(3, 1, 9.0, QStringLiteral("另一张表"));
        RGzMonth source, target;
        QVERIFY(TgzMonthSet::LoadMonth(4, source));
        QVERIFY(TgzMonthSet::LoadMonth(2, target));
        // Rows are matched by employee. Only employee 1 is in both sheets, so one row is copied
        // and row 3 receives 1000 and 旧.
        QCOMPARE(TgzMonthSet::CopyMonthValues(source, target), 1);
        auto value = [&](int rowId, int item) {
            return scalar(QStringLiteral("select f%1 from gz_accoutable1 where Id=:Id").arg(item), {DBParam("Id", rowId)});
        };
        QCOMPARE(value(3, x.Id).toDouble(), 1000.0);
        QCOMPARE(value(3, y.Id).toString(), QStringLiteral("旧"));
        QCOMPARE(value(4, x.Id).toDouble(), 7.0);          // no source row: unchanged
        QCOMPARE(value(5, x.Id).toDouble(), 9.0);          // the other sheet of the month: untouched
        QCOMPARE(value(5, y.Id).toString(), QStringLiteral("另一张表"));
        // Jijian on the employee-month stays 5; the copy changes item columns only.
        QCOMPARE(scalar("select Jijian from gz_monthemp where Id=3").toDouble(), 5.0);
        // From a month without rows nothing changes.
        RGzMonth empty = source;
        empty.YearX = 2000;
        // No sheet rows exist for 2000-12, so the copy returns 0 and row 3 keeps its values.
        QCOMPARE(TgzMonthSet::CopyMonthValues(empty, target), 0);
        QCOMPARE(value(3, x.Id).toDouble(), 1000.0);
    }

    void deletion()
    {
        TgzAccountSet accounts;
        RgzAccount a, b;
        a.AcountName = "甲";
        b.AcountName = "乙";
        QVERIFY(accounts.SaveAccount(a));
        QVERIFY(accounts.SaveAccount(b));
        // Employee-months 1, 2 of sheet 1 and 3 of sheet 4; rows in both tables.
        exec("insert into gz_monthemp(Id, MonthId, EmpId) values(1, 1, 1)");
        exec("insert into gz_monthemp(Id, MonthId, EmpId) values(2, 1, 2)");
        exec("insert into gz_monthemp(Id, MonthId, EmpId) values(3, 4, 1)");
        exec("insert into gz_accoutable1(Id, MonthempId) values(1, 1)");
        exec("insert into gz_accoutable1(Id, MonthempId) values(2, 3)");
        exec("insert into gz_accoutable2(Id, MonthempId) values(1, 2)");
        RGzMonth r;
        QVERIFY(TgzMonthSet::LoadMonth(1, r));
        // Deleting sheet 1 removes employee-months 1 and 2 and their rows in both account tables.
        // Only employee-month 3, which belongs to sheet 4, remains.
        TgzMonthSet::DeleteMonth(r);
        QCOMPARE(column("select MonthempId from gz_accoutable1"), QStringList{"3"});
        QCOMPARE(scalar("select count(*) from gz_accoutable2").toInt(), 0);
        QCOMPARE(column("select Id from gz_monthemp"), QStringList{"3"});
        QCOMPARE(column("select Id from gz_month order by Id"), (QStringList{"2", "3", "4"}));

        // Everything the operator sees, nothing else.
        gOperator.LoginId = QStringLiteral("zhang");
        exec("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhang', 1)");
        // zhang sees only department 1, so sheet 4 and its employee-month and row go. Sheets 2 and
        // 3 stay.
        TgzMonthSet::DeleteAllMonths();
        QCOMPARE(column("select Id from gz_month order by Id"), (QStringList{"2", "3"}));
        QCOMPARE(scalar("select count(*) from gz_monthemp").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_accoutable1").toInt(), 0);
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestGzMonths)
#include "tst_gzmonths.moc"
