// Account set assignments: the list over the employees in service with the
// employee filter (every value bound), saving them, the payroll employee
// save in one transaction, prior/next, on both engines.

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

// Tests the payroll account assignment set on every engine that TestDb::addEngines registers.
// Before each test, init builds a fresh database with three departments, two account sets,
// employees with hire rows, and gz_accountemp rows. Each test then calls OpenAssignments and
// checks one area: which employees are listed and how the employee filter narrows them, saving
// changed accounts, prior/next navigation, deleting, and saving a payroll employee.
// gOperator.LoginId is set in init and cleared in cleanup, so every test runs with the same login.
void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// Walks the set from First to Eof and collects names in the set's own order, so the cursor is left
// past the last row.
QStringList names(TgzAccountempSet &set)
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.EmpNameFld()->AsString();
    return out;
}

} // namespace

class TestGzAccountemp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each engine becomes a data row, so every test below runs once per engine.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // A fresh database for each test keeps the rows inserted here, and the rows a test writes,
        // out of the next test.
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
        // Code "0101" starts with "01", so the "subtree" filter row expects employees of
        // departments 1 and 2, while "subtree below" expects only department 2.
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
        exec("insert into department(Id, Code, Name) values(2, '0101', '一车间')");
        exec("insert into department(Id, Code, Name) values(3, '02', '销售部')");
        // On a fresh database these two saves become accounts 1 and 2, which the gz_accountemp
        // rows below and the AccountOfEmployee checks rely on.
        TgzAccountSet accounts;
        for (const char *name : {"工人", "干部"}) {
            RgzAccount a;
            a.AcountName = QString::fromUtf8(name);
            QVERIFY(accounts.SaveAccount(a));
        }
        // 1: hired without assignment row; 2: account 1; 3: left; 4: not hired;
        // 5: account 2.
        const char *rows[][7] = {
            {"1", "张三", "E01", "1", "经理", "正式", "6222 100%"},
            {"2", "O'Brien", "E02", "2", "工人", "临时", "6222_200"},
            {"3", "李四", "E03", "2", "工人", "正式", ""},
            {"5", "王五", "E05", "3", "销售", "正式", "6222\\300"},
        };
        // Each row writes an employee and its empjoin row, all joining on the same date. Only
        // employee 3 gets JoutId 1. The bank values hold %, _ and a backslash so that the BankId
        // filter rows can show that these characters are matched literally.
        for (const auto &r : rows) {
            exec("insert into employee(Id, Name, Sex, JoutId) values(:Id, :N, '男', :J)",
                 {DBParam("Id", QString(r[0]).toInt()), DBParam("N", QString::fromUtf8(r[1])),
                  DBParam("J", QString(r[0]) == "3" ? QVariant(1) : QVariant())});
            exec("insert into empjoin(EmpId, Code, DutyDeptId, DutyName, EmployType, BankId, Joindate) "
                 "values(:Id, :C, :D, :Duty, :T, :B, :J)",
                 {DBParam("Id", QString(r[0]).toInt()), DBParam("C", r[2]), DBParam("D", QString(r[3]).toInt()),
                  DBParam("Duty", QString::fromUtf8(r[4])), DBParam("T", QString::fromUtf8(r[5])),
                  DBParam("B", QString::fromUtf8(r[6])), DBParam("J", QDateTime(QDate(2020, 5, 1), QTime(0, 0)))});
        }
        // Employee 4 has no empjoin row and no Sex, yet the unfiltered list includes it, while the
        // Sex and join-date filters leave it out.
        exec("insert into employee(Id, Name) values(4, '赵六')");
        // Employee 3 also holds account 1, but only employee 2 is listed under account 1.
        exec("insert into gz_accountemp(EmpId, AccountId) values(2, 1)");
        exec("insert into gz_accountemp(EmpId, AccountId) values(3, 1)");
        exec("insert into gz_accountemp(EmpId, AccountId) values(5, 2)");
    }
    void cleanup() { gOperator.LoginId.clear(); }

    void openByAccount()
    {
        TgzAccountempSet set;
        // -1 opens every listed employee and returns the count 4: employees 1, 2, 4 and 5. Opening
        // also writes the missing assignment row for employee 1 with a null account.
        QCOMPARE(set.OpenAssignments(-1), 4);
        // Hired employees get their row; the one who left is never listed.
        QCOMPARE(column("select EmpId from gz_accountemp where AccountId is null"), QStringList{"1"});
        // The expected order is fixed, so any change to how the list is sorted fails here.
        QCOMPARE(names(set), (QStringList{"赵六", "张三", "O'Brien", "王五"}));
        set.OpenAssignments(1);
        QCOMPARE(names(set), QStringList{"O'Brien"});
        QCOMPARE(set.AccountNameFld()->AsString(), QStringLiteral("工人"));
        // 0 lists the employees without an account: one has no assignment row at all, the other
        // has a null AccountId.
        set.OpenAssignments(0);
        QCOMPARE(names(set), (QStringList{"赵六", "张三"}));
        QCOMPARE(TgzAccountempSet::AccountOfEmployee(5), 2);
        // A null account and an unknown employee both read as 0.
        QCOMPARE(TgzAccountempSet::AccountOfEmployee(1), 0);
        QCOMPARE(TgzAccountempSet::AccountOfEmployee(99), 0);
    }

    // Each row binds one Where field. The quote, % and backslash values and the injection text
    // check that values are bound as parameters, not pasted into the SQL.
    void filter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("subtree") << "DeptCode" << QVariant("01") << QStringList{"张三", "O'Brien"};
        QTest::newRow("subtree below") << "DeptCode" << QVariant("0101") << QStringList{"O'Brien"};
        QTest::newRow("duty") << "Duty" << QVariant("经理") << QStringList{"张三"};
        QTest::newRow("duty injection") << "Duty" << QVariant("x' or '1'='1") << QStringList{};
        QTest::newRow("employment form") << "EmployType" << QVariant("临时") << QStringList{"O'Brien"};
        QTest::newRow("keyword quote") << "Keyword" << QVariant("O'B") << QStringList{"O'Brien"};
        QTest::newRow("keyword inside name") << "Keyword" << QVariant("Bri") << QStringList{"O'Brien"};
        QTest::newRow("keyword code") << "Keyword" << QVariant("E05") << QStringList{"王五"};
        QTest::newRow("bank percent") << "BankId" << QVariant("100%") << QStringList{"张三"};
        QTest::newRow("bank backslash") << "BankId" << QVariant("\\") << QStringList{"王五"};
        QTest::newRow("name") << "Name" << QVariant("张") << QStringList{"张三"};
        QTest::newRow("sex") << "Sex" << QVariant("男") << QStringList{"张三", "O'Brien", "王五"};
        // Joindate1 equal to the join date still matches, so that bound includes the day;
        // Joindate2 one day earlier matches nobody.
        QTest::newRow("joined after") << "Joindate1" << QVariant(QDateTime(QDate(2020, 5, 1), QTime(0, 0)))
                                      << QStringList{"张三", "O'Brien", "王五"};
        QTest::newRow("joined before") << "Joindate2" << QVariant(QDateTime(QDate(2020, 4, 30), QTime(0, 0))) << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        TgzAccountempSet set;
        // The filter is set before OpenAssignments, which is where it takes effect.
        set.Where()->FieldByName(field)->SetValue(value);
        set.OpenAssignments(-1);
        QCOMPARE(names(set), expected);
    }

    void saveAssignments()
    {
        TgzAccountempSet set;
        set.OpenAssignments(-1);
        QList<int> progress;
        // Each call is recorded as total*100+pos, so 401..404 means a total of 4 reported at
        // positions 1 through 4.
        set.OnProgress = [&](int total, int pos) { progress << total * 100 + pos; };
        QVERIFY(set.DataSet()->Locate("EmpId", 1));
        // Changing the account also refreshes the joined account name of the current row.
        set.SetAccountId(2);
        QCOMPARE(set.AccountNameFld()->AsString(), QStringLiteral("干部"));
        QVERIFY(set.DataSet()->Locate("EmpId", 2));
        set.SetAccountId(QVariant());   // cleared
        QVERIFY(set.AccountNameFld()->IsNull());
        QVERIFY(set.DataSet()->Locate("EmpId", 5));
        // The cursor is on employee 5 before saving; the check below shows it is put back there
        // after every row has been written.
        set.SaveAssignments();
        QCOMPARE(progress, (QList<int>{401, 402, 403, 404}));
        QCOMPARE(set.EmpIdFld()->AsInteger(), 5);
        // By EmpId: 1 now has account 2, 2 is null, 3 (not listed) keeps 1, and 5 keeps 2.
        // Employee 4 still has no row.
        QCOMPARE(column("select AccountId from gz_accountemp order by EmpId"), (QStringList{"2", "", "1", "2"}));
        QVERIFY(scalar("select AccountId from gz_accountemp where EmpId=2").isNull());
    }

    void priorAndNext()
    {
        TgzAccountempSet set;
        set.OpenAssignments(-1);
        REmployee r;
        // The record comes back filled with the neighbour's Id and its account.
        QVERIFY(set.NextEmployee(1, r));
        QCOMPARE(r.Id, 2);
        QCOMPARE(r.AccountId.toInt(), 1);
        QVERIFY(set.PriorEmployee(1, r));
        // The list runs 4, 1, 2, 5, so the employee before 1 is 4.
        QCOMPARE(r.Id, 4);
        QVERIFY(set.PriorEmployee(4, r));   // stays at the first
        QCOMPARE(r.Id, 4);
        QVERIFY(set.NextEmployee(5, r));    // stays at the last
        QCOMPARE(r.Id, 5);
        // An employee outside the list returns false.
        QVERIFY(!set.NextEmployee(3, r));   // left: not listed
    }

    void deletePayrollEmployee()
    {
        // The sink records the message texts the set reports, so the refusal below can be
        // compared.
        RecordingSink sink;
        TgzAccountempSet set;
        set.OpenAssignments(-1);
        // Deleting removes the employee row and the assignment row, and drops the employee from
        // the open list.
        QVERIFY(set.DeletePayrollEmployee(5));
        QCOMPARE(names(set), (QStringList{"赵六", "张三", "O'Brien"}));
        QCOMPARE(scalar("select count(*) from employee where Id=5").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_accountemp where EmpId=5").toInt(), 0);
        // Gone already: refused with the deletion's text, the rows stay.
        QVERIFY(!set.DeletePayrollEmployee(5));
        // Only the second call reported a message; the successful delete added none.
        QCOMPARE(sink.texts(), QStringList{"\r\n没有返回成功删除的标志,记录可能已被其他用户删除.\t"});
        QCOMPARE(set.RecordCount(), 3);
    }

    void savePayrollEmployee()
    {
        RecordingSink sink;
        TgzAccountempSet set;
        set.OpenAssignments(-1);
        REmployee r;
        r.Name = QStringLiteral("新人");
        r.Code = QStringLiteral("E09");
        r.DutyDeptId = 3;
        r.DutyName = QStringLiteral("销售");
        r.GangchiBZ = 12.5;
        r.AccountId = 2;
        // Id 0 takes the insert path: the employee gets a new Id, joins the open list, and becomes
        // the current row with its account name.
        QVERIFY(set.SavePayrollEmployee(r));
        QVERIFY(r.Id > 5);
        QCOMPARE(set.RecordCount(), 5);
        QCOMPARE(set.AccountNameFld()->AsString(), QStringLiteral("干部"));
        REmployee back;
        QVERIFY(TEmployeeSet::ReadEmployee(r.Id, back));
        QCOMPARE(back.Code, QStringLiteral("E09"));
        QCOMPARE(back.AccountId.toInt(), 2);
        QCOMPARE(back.GangchiBZ.toDouble(), 12.5);
        // A field that was never set is stored as null, not as 0.
        QVERIFY(back.JinengBZ.isNull());

        // An existing employee: all three rows updated, the account cleared.
        back.Name = QStringLiteral("新人二");
        back.AccountId = QVariant();
        // A nonzero Id takes the update path; a null AccountId writes a null into gz_accountemp.
        QVERIFY(set.SavePayrollEmployee(back));
        QVERIFY(scalar("select AccountId from gz_accountemp where EmpId=:E", {DBParam("E", r.Id)}).isNull());
        QCOMPARE(set.EmpNameFld()->AsString(), QStringLiteral("新人二"));
        QCOMPARE(set.RecordCount(), 5);

        // A taken code: nothing of the new employee remains.
        const int employees = scalar("select count(*) from employee").toInt();
        REmployee dup;
        dup.Name = QStringLiteral("重复");
        dup.Code = QStringLiteral("E02");
        dup.AccountId = 1;
        QVERIFY(!set.SavePayrollEmployee(dup));
        // On failure the record's Id is reset to 0.
        QCOMPARE(dup.Id, 0);
        QCOMPARE(scalar("select count(*) from employee").toInt(), employees);
        // Five assignment rows: the four from init plus the one added for the new employee.
        QCOMPARE(scalar("select count(*) from gz_accountemp").toInt(), 5);
        // A vanished employee: the first statement writes no row.
        REmployee gone;
        gone.Id = 77;
        gone.Name = QStringLiteral("无");
        // Id 77 exists nowhere, so the first update touches no row and the save reports failure.
        QVERIFY(!set.SavePayrollEmployee(gone));
        // One message from the duplicate code and one from the vanished employee, in that order.
        QCOMPARE(sink.texts(), (QStringList{"\r\n对不起, 保存不成功! 记录不存在或编号重复等原因.\t",
                                            "\r\n保存失败, 没有返回有效标志\t"}));
        QCOMPARE(scalar("select count(*) from empjoin where EmpId=77").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestGzAccountemp)
#include "tst_gzaccountemp.moc"
