// Creating salary sheets over a department subtree with frozen employee
// data, the employees left out, adding one employee with its refusal, and
// the sheets' visibility, on both engines.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "payroll/GzDbs.h"
#include "personnel/Employees.h"

#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

// Tests salary-sheet creation through TgzMonthSet::CreateMonth on each engine, over a fixture that
// init rebuilds before every test: five departments whose codes nest by prefix, two account sets
// and eight employees in varied states. The helpers insert employee, hire and assignment rows,
// save account sets with a calculated item, build unsaved RGzMonth values and query the resulting
// employee-months. Each test checks what CreateMonth returns, the report text caught by
// RecordingSink, and the rows it leaves. The tests cover copied hire data, rollback on failure,
// adding one employee to an open sheet, and which sheets each login may list. Every test relies on
// the sheet 1 that init seeds for March 2024, which already pays employee 6.
void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// An employee with his hire row; account 0: an assignment row without
// account set, -1: no assignment row at all.
void addEmployee(int id, const QString &name, int dept, const QString &duty, int account, bool left = false)
{
    // JoutId is set to the employee's own Id for a left employee and to null otherwise; the tests
    // treat a non-null value as having left.
    exec("insert into employee(Id, Name, JoutId) values(:Id, :N, :J)",
         {DBParam("Id", id), DBParam("N", name), DBParam("J", left ? QVariant(id) : QVariant())});
    // Every hire value derives from id so that copies can be checked later. For id 2: code E2,
    // type 临时 (even id), join date 2012-03-01, Gangchi G2, GangchiBZ 201, Jineng K2, JinengBZ
    // 20.5.
    exec("insert into empjoin(EmpId, Code, DutyDeptId, DutyName, EmployType, Joindate, Gangchi, GangchiBZ, Jineng, JinengBZ) "
         "values(:Id, :C, :D, :Duty, :T, :J, :G, :GB, :K, :KB)",
         {DBParam("Id", id), DBParam("C", QStringLiteral("E%1").arg(id)), DBParam("D", dept), DBParam("Duty", duty),
          DBParam("T", id % 2 ? QStringLiteral("正式") : QStringLiteral("临时")),
          DBParam("J", QDateTime(QDate(2010 + id, 3, 1), QTime(0, 0))), DBParam("G", QStringLiteral("G%1").arg(id)),
          DBParam("GB", 100.5 * id), DBParam("K", QStringLiteral("K%1").arg(id)), DBParam("KB", 10.25 * id)});
    // An account of -1 writes no gz_accountemp row. An account of 0 writes the row with a null
    // AccountId, and a positive account sets it.
    if (account >= 0)
        exec("insert into gz_accountemp(EmpId, AccountId) values(:E, :A)",
             {DBParam("E", id), DBParam("A", account > 0 ? QVariant(account) : QVariant())});
}

// Saves an account set with two items: a plain 基本, and 双倍, whose default formula doubles 基本 (null
// taken as 0) and adds the AgeOfWork variable. The tests refer to the two sets saved in init as
// accounts 1 and 2, with tables gz_accoutable1 and gz_accoutable2.
RgzAccount addAccount(const QString &name, const QString &formula = QString())
{
    TgzAccountSet accounts;
    RgzAccount a;
    a.AcountName = name;
    if (!accounts.SaveAccount(a))
        throw EError("account not saved");
    TgzAccountfieldsSet fields;
    RgzAccountfield basic, doubled;
    // Both items are tied to the Id the account holds after SaveAccount has run.
    basic.AcountId = doubled.AcountId = a.Id;
    basic.FieldLabel = QStringLiteral("基本");
    doubled.FieldLabel = QStringLiteral("双倍");
    doubled.FieldFormula = formula.isEmpty() ? QStringLiteral("nz(基本,0)*2+[AgeOfWork]") : formula;
    if (!fields.SaveField(basic) || !fields.SaveField(doubled))
        throw EError("item not saved");
    return a;
}

// A null DeptId with an empty code asks for the whole company, as the April and July sheets below
// show. The title, e.g. 2024年3月, reappears in the report texts.
RGzMonth month(int year, int monthX, const QVariant &deptId = QVariant(), const QString &code = QString())
{
    RGzMonth r;
    r.YearX = year;
    r.MonthX = monthX;
    r.DeptId = deptId;
    r.DeptCode = code;
    r.Title = QStringLiteral("%1年%2月").arg(year).arg(monthX);
    return r;
}

// Employee Ids of a sheet's employee-months, in key order.
QStringList sheetEmployees(int monthId)
{
    // Ordering by Id follows insertion order, so comparisons check the order CreateMonth writes
    // employees in.
    return column("select EmpId from gz_monthemp where MonthId=:M order by Id", {DBParam("M", monthId)});
}

// Employee-months without exactly one salary row among all account sets.
int orphans(int accounts)
{
    // For accounts=2 the sum reads "(select count(*) from gz_accoutable1 t where …)+(select
    // count(*) from gz_accoutable2 t where …)". An employee-month with no salary row, or with rows
    // in both tables, makes the sum differ from 1 and is counted.
    QStringList tables;
    for (int i = 1; i <= accounts; ++i)
        tables << QStringLiteral("(select count(*) from gz_accoutable%1 t where t.MonthempId=me.Id)").arg(i);
    return scalar(QStringLiteral("select count(*) from gz_monthemp me where %1<>1").arg(tables.join('+'))).toInt();
}

} // namespace

class TestGzCreate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // Code 01 contains 0101, 0102 and 010101; 02 stands apart. Employees 1, 2, 3, 5, 6, 7 and 8
    // lie under 01, and employee 4 lies under 02.
    void init()
    {
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
        exec("insert into department(Id, Code, Name) values(2, '0101', '一车间')");
        exec("insert into department(Id, Code, Name) values(3, '0102', '二车间')");
        exec("insert into department(Id, Code, Name) values(4, '02', '销售部')");
        exec("insert into department(Id, Code, Name) values(5, '010101', '一班')");
        addAccount(QStringLiteral("工人"));
        addAccount(QStringLiteral("干部"));
        addEmployee(1, "甲", 1, "经理", 2);
        addEmployee(2, "乙", 2, "组长", 1);
        addEmployee(3, "丙", 3, "工人", 0);        // no account set
        addEmployee(4, "丁", 4, "销售", 1);        // another department
        addEmployee(5, "戊", 2, "工人", 1, true);  // left
        addEmployee(6, "己", 5, "工人", 1);        // paid in another sheet of the month
        addEmployee(7, "庚", 5, "O'Brien", -1);    // no assignment row yet
        addEmployee(8, "辛", 5, "工人", 1);
        // Sheet 1 pays employee 6 in March 2024 through account table 1, so any new March sheet
        // has to skip employee 6.
        exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(1, 2024, 3, '另一张', 0)");
        exec("insert into gz_monthemp(Id, MonthId, EmpId) values(1, 1, 6)");
        exec("insert into gz_accoutable1(Id, MonthempId) values(1, 1)");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void subtreeWithFrozenValues()
    {
        RecordingSink sink;
        RGzMonth m = month(2024, 3, 1, QStringLiteral("01"));
        // Code 01 covers departments 1, 2, 3 and 5. Of their employees, 5 has left, 6 is paid in
        // sheet 1, and 3 and 7 lack an account set, which leaves 1, 2 and 8. Sheet 1 already
        // exists, so the new sheet gets Id 2.
        const RGzCreateResult res = TgzMonthSet::CreateMonth(m);
        QCOMPARE(m.Id, 2);
        QCOMPARE(res.Rows, 3);
        QCOMPARE(res.SkippedExisting, 1);
        QCOMPARE(res.SkippedNoAccount, 2);
        QCOMPARE(sink.texts(), QStringList{"\r\n有 3 名员工没有加入2024年3月的工资表:\r\n1 名在该月已有工资记录, 2 名没有设置工资账套.\t"});
        // Department order, then code: 01, 0101, 010101.
        QCOMPARE(sheetEmployees(2), (QStringList{"1", "2", "8"}));
        // Employee 7 had no assignment row before, and now has one with a null account, so
        // creating the sheet adds the missing assignment rows.
        QCOMPARE(column("select EmpId from gz_accountemp where AccountId is null order by EmpId"), (QStringList{"3", "7"}));
        QCOMPARE(orphans(2), 0);
        // Employee 1 is assigned to account 2, so his salary row lands in gz_accoutable2, while
        // employees 2 and 8 go to gz_accoutable1.
        QCOMPARE(column("select me.EmpId from gz_accoutable2 t, gz_monthemp me where t.MonthempId=me.Id"), QStringList{"1"});
        QCOMPARE(scalar("select Billman from gz_month where Id=2").toString(), QStringLiteral("sa"));
        QCOMPARE(scalar("select DeptId from gz_month where Id=2").toInt(), 1);
        QCOMPARE(scalar("select Locked from gz_month where Id=2").toInt(), 0);
        QVERIFY(scalar("select CheckTime from gz_month where Id=2").isNull());
        QVERIFY(m.BillTime.isValid());

        // The employee's data as it was, whatever changes later.
        exec("update empjoin set DutyDeptId=4, DutyName='销售', EmployType='外包', Gangchi='X', GangchiBZ=1, Jineng='Y', "
             "JinengBZ=2, Joindate=null where EmpId=2");
        // After employee 2's hire row changed, the sheet's copy still holds the values from
        // creation time: department 2, 组长, 临时, 2012-03-01, G2, 201, K2 and 20.5.
        TRecordSet rs;
        QCOMPARE(rs.Open("select * from gz_monthemp where MonthId=2 and EmpId=2"), 1);
        QCOMPARE(rs.FieldByName("EmpDeptId")->AsInteger(), 2);
        QCOMPARE(rs.FieldByName("EmpDuty")->AsString(), QStringLiteral("组长"));
        QCOMPARE(rs.FieldByName("EmployType")->AsString(), QStringLiteral("临时"));
        QCOMPARE(rs.FieldByName("Joindate")->AsDateTime().date(), QDate(2012, 3, 1));
        QCOMPARE(rs.FieldByName("Gangchi")->AsString(), QStringLiteral("G2"));
        QCOMPARE(rs.FieldByName("GangchiBZ")->AsFloat(), 201.0);
        QCOMPARE(rs.FieldByName("Jineng")->AsString(), QStringLiteral("K2"));
        QCOMPARE(rs.FieldByName("JinengBZ")->AsFloat(), 20.5);

        // The same month again, this time by the department's key alone:
        // everybody is paid already.
        sink.clear();
        RGzMonth again = month(2024, 3, 2);
        const RGzCreateResult none = TgzMonthSet::CreateMonth(again);
        QCOMPARE(none.Rows, 0);
        // 0101 and below now hold 6 (paid in sheet 1), 8 (paid above) and 7
        // (no account set); 2 has moved to 02, 5 has left.
        QCOMPARE(none.SkippedExisting, 2);
        QCOMPARE(none.SkippedNoAccount, 1);
        QCOMPARE(sheetEmployees(again.Id), QStringList{});

        // The whole company in another month; the left employee never.
        sink.clear();
        // Employee 2 now sits in department 4. In code order this gives 01 (employee 1), 010101
        // (employees 6 and 8) and 02 (employees 2 and 4). April has no earlier sheet, so employee
        // 6 is taken this time.
        RGzMonth all = month(2024, 4);
        const RGzCreateResult r4 = TgzMonthSet::CreateMonth(all);
        QCOMPARE(r4.Rows, 5);
        QCOMPARE(sheetEmployees(all.Id), (QStringList{"1", "6", "8", "2", "4"}));
        QCOMPARE(orphans(2), 0);
    }

    void departmentCodeIsAValue()
    {
        RecordingSink sink;
        // Read as LIKE patterns or as SQL text, these codes would match departments 01 and 02, or
        // every department. Matched as plain values they match none, so nothing is created and
        // nothing is reported.
        for (const char *code : {"0_", "01' or '1'='1", "%"}) {
            RGzMonth m = month(2024, 8, QVariant(), QString::fromUtf8(code));
            const RGzCreateResult r = TgzMonthSet::CreateMonth(m);
            QCOMPARE(r.Rows, 0);
            QCOMPARE(r.Skipped(), 0);
        }
        QVERIFY(sink.texts().isEmpty());
        // Only sheet 1's employee-month remains.
        QCOMPARE(scalar("select count(*) from gz_monthemp").toInt(), 1);
    }

    void failureUndoesEverything()
    {
        // With the second salary table gone, CreateMonth fails while writing. The counts below
        // show the sheet, its employee-months, its salary rows and the assignment row for employee
        // 7 were all undone.
        exec("drop table gz_accoutable2");
        RGzMonth m = month(2024, 5);
        QVERIFY_THROWS_EXCEPTION(EError, TgzMonthSet::CreateMonth(m));
        QCOMPARE(scalar("select count(*) from gz_month").toInt(), 1);
        QCOMPARE(scalar("select count(*) from gz_monthemp").toInt(), 1);
        QCOMPARE(scalar("select count(*) from gz_accoutable1").toInt(), 1);
        QCOMPARE(scalar("select count(*) from gz_accountemp where EmpId=7").toInt(), 0);
    }

    void addEmployeeAndRefusal()
    {
        RecordingSink sink;
        RGzMonth m = month(2024, 3, QVariant(), QStringLiteral("02"));
        // Code 02 covers only department 4, and employee 4 is the only one there.
        QCOMPARE(TgzMonthSet::CreateMonth(m).Rows, 1);   // employee 4
        RgzAccount workers;
        workers.Id = 1;
        workers.Acountable = QStringLiteral("gz_accoutable1");
        // The account set is filled in by hand with the Id and table of 工人, rather than read back
        // from the database.
        TgzAccountableSet set(workers);
        // OpenRows loads this sheet's rows from gz_accoutable1; there is one, for employee 4.
        set.OpenRows(m, QString(), false);
        QCOMPARE(set.RecordCount(), 1);

        REmployee e;
        QVERIFY(TEmployeeSet::ReadEmployee(8, e));
        // Employee 8 has no March row yet on this fresh database, because sheet 1 holds only
        // employee 6.
        QVERIFY(set.AddEmployee(m, e));
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(sheetEmployees(m.Id), (QStringList{"4", "8"}));
        QCOMPARE(orphans(2), 0);
        // The new row is worked out at once: 0*2 + seniority (2024-2018+1).
        QCOMPARE(set.FieldByName("EmpName")->AsString(), QStringLiteral("辛"));
        QCOMPARE(set.FieldByName("EmpDuty")->AsString(), QStringLiteral("工人"));
        QCOMPARE(set.FieldByName("AgeOfWork")->AsInteger(), 7);
        // f2c is the calculated column of item 2, which is 双倍 of the first account set.
        QCOMPARE(set.FieldByName("f2c")->AsFloat(), 7.0);
        QVERIFY(sink.texts().isEmpty());

        // Paid already in this sheet, and (employee 6) in another sheet.
        QVERIFY(!set.AddEmployee(m, e));
        QVERIFY(TEmployeeSet::ReadEmployee(6, e));
        QVERIFY(!set.AddEmployee(m, e));
        QCOMPARE(sink.texts(), (QStringList{"\r\n辛在2024年3月份的工资记录已存在,不允许重复添加\t",
                                            "\r\n己在2024年3月份的工资记录已存在,不允许重复添加\t"}));
        // Refusals leave both the open set and the database unchanged: three employee-months
        // remain, sheet 1's one and this sheet's two.
        QCOMPARE(set.RecordCount(), 2);
        QCOMPARE(scalar("select count(*) from gz_monthemp").toInt(), 3);
    }

    void visibility_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("titles");
        // The expected order runs July first, then the two June sheets with the later-created one
        // first, then sheet 1 of March.
        QTest::newRow("sa") << "sa" << "" << QStringList{"全公司", "销售部", "生产部", "另一张"};
        // AllDepts in gz_operatorights gives an ordinary login the same list as sa.
        QTest::newRow("all departments") << "zhang" << "insert into gz_operatorights(LoginId, AllDepts) values('zhang', 1)"
                                         << QStringList{"全公司", "销售部", "生产部", "另一张"};
        // A listed department 4 shows only the sheet for department 4. The company sheet and sheet
        // 1, which have no department, stay hidden.
        QTest::newRow("listed") << "zhang" << "insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhang', 4)"
                                << QStringList{"销售部"};
        // A login with no rights rows sees no sheets.
        QTest::newRow("none") << "zhang" << "" << QStringList{};
    }
    void visibility()
    {
        QFETCH(QString, login);
        QFETCH(QString, setup);
        QFETCH(QStringList, titles);
        RecordingSink sink;
        RGzMonth production = month(2024, 6, 1);
        production.Title = QStringLiteral("生产部");
        RGzMonth sales = month(2024, 6, 4);
        sales.Title = QStringLiteral("销售部");
        RGzMonth company = month(2024, 7);
        company.Title = QStringLiteral("全公司");
        TgzMonthSet::CreateMonth(production);
        TgzMonthSet::CreateMonth(sales);
        TgzMonthSet::CreateMonth(company);
        // In June nobody is paid yet, so employee 6 joins the production sheet. Employees 3, 5 and
        // 7 are left out as before.
        QCOMPARE(sheetEmployees(production.Id), (QStringList{"1", "2", "6", "8"}));
        QCOMPARE(sheetEmployees(sales.Id), QStringList{"4"});
        // The rights are inserted after the sheets exist, so creation still runs as sa, the login
        // set in init.
        if (!setup.isEmpty())
            exec(setup);
        gOperator.LoginId = login;
        TgzMonthSet set;
        set.OpenVisible();
        QStringList seen;
        for (set.First(); !set.Eof(); set.Next())
            seen << set.GetRecord().Title;
        QCOMPARE(seen, titles);
    }
};

QTEST_GUILESS_MAIN(TestGzCreate)
#include "tst_gzcreate.moc"
