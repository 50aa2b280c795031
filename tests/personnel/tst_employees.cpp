// Employees: every search condition on a small fixture, the calculated
// ages, the saves and the delete of one employee, key allocation and
// navigation, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "admin/KeyValues.h"
#include "data/DataClass.h"
#include "personnel/EmployeeList.h"
#include "personnel/Employees.h"
#include "personnel/Hires.h"

#include <QTest>

using namespace PersonnelTest;

namespace {

using Row = QList<QPair<QString, QVariant>>;

// The fixture's dates are built from the current year, so the ages and work ages they give stay
// the same in whatever year the tests run.
int Y() { return today().year(); }

// Five employees and three departments:
//   1 张伟      dept 0101, in service, many attributes set
//   2 O'Brien   dept 02, left yesterday
//   3 李娜      dept 01, leaves in ten days (still in service)
//   4 王五      no employment row, on probation
//   5 %' or '1'='1  dept 02, leaves today
void addFixture()
{
    // Department 0101 lies under 01, which the DeptCode and view rows below rely on: searching 01
    // finds employees of both.
    addDepartment(1, "01", "行政部");
    addDepartment(2, "0101", "人事科");
    addDepartment(3, "02", "生产部");
    // Employee 1 carries one value for most attribute conditions, so many text rows below match id
    // 1 alone.
    insertRow("employee", {{"Id", 1}, {"Name", "张伟"}, {"NickName", "张小伟"}, {"Sex", "男"},
                           {"Birthday", QDate(Y() - 30, 6, 15)}, {"Native", "浙江杭州"}, {"School", "浙江大学"},
                           {"IdCode", "330102199001011234"}, {"Tel", "13800000001"}, {"Diploma", "本科"},
                           {"Folk", "汉"}, {"IsMry", "已婚"}, {"Party", "党员"}, {"Degree", "学士"},
                           {"JobTitle", "工程师"}, {"Milivice", "未服役"}, {"Stature", 175}, {"Bloodtype", "A"},
                           {"Religion", "无"}, {"GraduateDate", QDate(2012, 7, 1)}});
    insertRow("empjoin", {{"EmpId", 1}, {"Code", "A001"}, {"DutyDeptId", 2}, {"DutyName", "经理"},
                          {"ComeFrom", "招聘"}, {"EmployType", "合同工"}, {"Joindate", QDate(Y() - 5, 3, 1)},
                          {"BankId", "6222001"}, {"YangBaoId", "YB001"}, {"YiBaoId", "YI001"}});
    // JoutId points from the employee to its leaving row in empjout. Id 1 is the leaving dated
    // yesterday.
    insertRow("employee", {{"Id", 2}, {"Name", "O'Brien"}, {"Sex", "女"}, {"Birthday", QDate(Y() - 25, 2, 3)},
                           {"Stature", 160}, {"Bloodtype", "AB"}, {"JoutId", 1}});
    insertRow("empjoin", {{"EmpId", 2}, {"Code", "B002"}, {"DutyDeptId", 3}, {"Joindate", QDate(Y() - 2, 3, 1)}});
    insertRow("empjout", {{"Id", 1}, {"EmpId", 2}, {"Disdate", today().addDays(-1)}, {"Distype", "辞职"},
                          {"Dismarks", "个人原因"}, {"Disman", "李总"}});
    insertRow("employee", {{"Id", 3}, {"Name", "李娜"}, {"Sex", "男"}, {"Birthday", QDate(Y() - 40, 1, 1)},
                           {"Folk", "回"}, {"Milivice", "退伍"}, {"Religion", "佛教"}, {"Stature", 180},
                           {"GraduateDate", QDate(2015, 7, 1)}, {"JoutId", 2}});
    insertRow("empjoin", {{"EmpId", 3}, {"Code", "C003"}, {"DutyDeptId", 1}, {"Joindate", QDate(Y() - 10, 3, 1)}});
    insertRow("empjout", {{"Id", 2}, {"EmpId", 3}, {"Disdate", today().addDays(10)}, {"Distype", "调出"}});
    // Without an empjoin row, employee 4 has no code, department or join date, and falls out of
    // every view-restricted search.
    insertRow("employee", {{"Id", 4}, {"Name", "王五"}, {"Sex", "男"}});
    insertRow("emptrials", {{"EmpId", 4}, {"TryDate1", QDate(Y(), 1, 1)}, {"TryDate2", QDate(Y(), 3, 15)}});
    // The name equals the clause-shaped text used by the rows at the end of search_data. Only the
    // Name and Keyword conditions may find it, and then only id 5.
    insertRow("employee", {{"Id", 5}, {"Name", "%' or '1'='1"}, {"Sex", "男"}, {"Birthday", QDate(Y() - 20, 12, 31)},
                           {"JoutId", 3}});
    insertRow("empjoin", {{"EmpId", 5}, {"Code", "E005"}, {"DutyDeptId", 3}, {"Joindate", QDate(Y(), 1, 1)}});
    insertRow("empjout", {{"Id", 3}, {"EmpId", 5}, {"Disdate", today()}, {"Distype", "辞退"}});
}

// The ids of the result, ascending.
QString ids(TEmployeeSet &set)
{
    // Walks the result from First to Eof. Sorting makes the string independent of the search's row
    // order, and an empty result gives "".
    QList<int> out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.IdFld()->AsInteger();
    std::sort(out.begin(), out.end());
    QStringList s;
    for (int i : out)
        s << QString::number(i);
    return s.join(',');
}

QString monthMatches(int month)
{
    // Leavings of the fixture in that month of this year (yesterday, in ten
    // days, today), in id order.
    QStringList out;
    const QList<QPair<int, QDate>> leave = {{2, today().addDays(-1)}, {3, today().addDays(10)}, {5, today()}};
    // On the 25th of a month, the leaving in ten days falls into the next month, so id 3 drops
    // out. On 1 January, yesterday belongs to last year, and the year check drops id 2.
    for (const auto &[id, d] : leave)
        if (d.year() == Y() && d.month() == month)
            out << QString::number(id);
    return out.join(',');
}

REmployee newcomer(const QString &name, const QString &code)
{
    // A small new employee record; callers add a department, post or extra fields themselves.
    REmployee r;
    r.Name = name;
    r.Sex = "男";
    r.Code = code;
    r.Birthday = QDate(1990, 5, 6);
    r.Joindate = QDate(2020, 1, 2);
    return r;
}

} // namespace

// Every test runs once per engine from TestDb::addEngines, on a fresh database.
class TestEmployees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        loginAs();
    }
    // Logging in again with the default user undoes a clerk login made by a test.
    void cleanup() { loginAs(); }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("view");   // view right codes, comma separated
        QTest::addColumn<QString>("expected");
        const QVariant none;
        QTest::newRow("no condition") << "" << none << "" << "1,2,3,4,5";
        // View 01 covers 01 and its child 0101, so ids 3 and 1. Employee 4, who has no department,
        // is outside every view.
        QTest::newRow("view 01: no department-less employee") << "" << none << "01" << "1,3";
        QTest::newRow("view 02") << "" << none << "02" << "2,5";
        // Ages count calendar years: born in Y-30 gives 30 and in Y-40 gives 40, so Age1 is an
        // inclusive lower bound. Age2 25 takes the 25- and 20-year-olds.
        QTest::newRow("Age1") << "Age1" << QVariant(30) << "" << "1,3";
        QTest::newRow("Age2") << "Age2" << QVariant(25) << "" << "2,5";
        // Zero means no condition, so employee 4, who has no birthday, is listed too.
        QTest::newRow("Age1 0 is no condition") << "Age1" << QVariant(0) << "" << "1,2,3,4,5";
        QTest::newRow("BirthMonth") << "BirthMonth" << QVariant(6) << "" << "1";
        QTest::newRow("BirthDay") << "BirthDay" << QVariant(31) << "" << "5";
        QTest::newRow("DeptCode subtree") << "DeptCode" << QVariant("01") << "" << "1,3";
        QTest::newRow("DeptCode leaf") << "DeptCode" << QVariant("0101") << "" << "1";
        // A department condition inside a view still keeps the view: 02 and view 01 share no
        // employee.
        QTest::newRow("DeptCode within view") << "DeptCode" << QVariant("02") << "01" << "";
        QTest::newRow("EmpId") << "EmpId" << QVariant(1) << "" << "1";
        // Unlike zero for Age1, an id of 0 or -1 is a real condition that matches nothing.
        QTest::newRow("EmpId -1") << "EmpId" << QVariant(-1) << "" << "";
        QTest::newRow("EmpId 0") << "EmpId" << QVariant(0) << "" << "";
        QTest::newRow("EmpId outside view") << "EmpId" << QVariant(4) << "01" << "";
        // Contains, not prefix: "00" occurs in A001, B002, C003 and E005.
        QTest::newRow("Code contains") << "Code" << QVariant("00") << "" << "1,2,3,5";
        QTest::newRow("Code any case") << "Code" << QVariant("a0") << "" << "1";
        QTest::newRow("Name") << "Name" << QVariant("张") << "" << "1";
        // The name condition also searches NickName, where 小伟 is found.
        QTest::newRow("Name via former name") << "Name" << QVariant("小伟") << "" << "1";
        // Joins in Y-5 and Y-10 pass a lower bound of 5. Joins in Y-2 and this year pass an upper
        // bound of 2. Employee 4, who has no join date, passes neither.
        QTest::newRow("WorkAge1") << "WorkAge1" << QVariant(5) << "" << "1,3";
        QTest::newRow("WorkAge2") << "WorkAge2" << QVariant(2) << "" << "2,5";
        QTest::newRow("Duty") << "Duty" << QVariant("经理") << "" << "1";
        QTest::newRow("Diploma") << "Diploma" << QVariant("本科") << "" << "1";
        QTest::newRow("Sex") << "Sex" << QVariant("女") << "" << "2";
        QTest::newRow("Folk") << "Folk" << QVariant("回") << "" << "3";
        QTest::newRow("Tel") << "Tel" << QVariant("0001") << "" << "1";
        QTest::newRow("School") << "School" << QVariant("浙江") << "" << "1";
        QTest::newRow("Marry") << "Marry" << QVariant("已婚") << "" << "1";
        QTest::newRow("Native") << "Native" << QVariant("杭州") << "" << "1";
        QTest::newRow("IdCode") << "IdCode" << QVariant("1990") << "" << "1";
        QTest::newRow("ComeFrom") << "ComeFrom" << QVariant("招聘") << "" << "1";
        QTest::newRow("EmployType") << "EmployType" << QVariant("合同工") << "" << "1";
        QTest::newRow("Party") << "Party" << QVariant("党员") << "" << "1";
        // Keyword looks at both the name and the code, as these two rows show.
        QTest::newRow("Keyword: surname") << "Keyword" << QVariant("张") << "" << "1";
        QTest::newRow("Keyword: code") << "Keyword" << QVariant("B002") << "" << "2";
        QTest::newRow("Milivice") << "Milivice" << QVariant("退伍") << "" << "3";
        // Height bounds are inclusive: 175 keeps the 175 and 180 employees, and 170 keeps only the
        // 160 one.
        QTest::newRow("Stature1") << "Stature1" << QVariant(175) << "" << "1,3";
        QTest::newRow("Stature2") << "Stature2" << QVariant(170) << "" << "2";
        QTest::newRow("Bloodtype") << "Bloodtype" << QVariant("AB") << "" << "2";
        QTest::newRow("Religion") << "Religion" << QVariant("佛教") << "" << "3";
        // Date bounds include their own day: from 2012-07-01 gives the 2012 and 2015 graduates,
        // and up to it gives only the 2012 one.
        QTest::newRow("GraduateDate1") << "GraduateDate1" << QVariant(QDateTime(QDate(2012, 7, 1), QTime(0, 0))) << "" << "1,3";
        QTest::newRow("GraduateDate2") << "GraduateDate2" << QVariant(QDateTime(QDate(2012, 7, 1), QTime(0, 0))) << "" << "1";
        QTest::newRow("Degree") << "Degree" << QVariant("学士") << "" << "1";
        QTest::newRow("JobTitle") << "JobTitle" << QVariant("工程师") << "" << "1";
        // From 1 March of Y-2 takes that join and the one on 1 January this year. Up to 1 March of
        // Y-5 takes that join and the one in Y-10.
        QTest::newRow("Joindate1") << "Joindate1" << QVariant(QDateTime(QDate(Y() - 2, 3, 1), QTime(0, 0))) << "" << "2,5";
        QTest::newRow("Joindate2") << "Joindate2" << QVariant(QDateTime(QDate(Y() - 5, 3, 1), QTime(0, 0))) << "" << "1,3";
        // Matches inside the stored bank number 6222001.
        QTest::newRow("BankId") << "BankId" << QVariant("2200") << "" << "1";
        QTest::newRow("YangBaoId") << "YangBaoId" << QVariant("YB") << "" << "1";
        QTest::newRow("YiBaoId any case") << "YiBaoId" << QVariant("yi0") << "" << "1";
        // Left means a leaving date of today or earlier. Employee 3, leaving in ten days, counts
        // as in service, like 1 and 4, who have no leaving row.
        QTest::newRow("Disyes: past and today") << "Disyes" << QVariant(true) << "" << "2,5";
        QTest::newRow("Disyes false: future leave in service") << "Disyes" << QVariant(false) << "" << "1,3,4";
        // View 02 holds only employees 2 and 5, who have both left.
        QTest::newRow("Disyes false within view") << "Disyes" << QVariant(false) << "02" << "";
        QTest::newRow("DisMonth") << "DisMonth" << QVariant(today().month()) << "" << monthMatches(today().month());
        // From today takes today's leaving and the one in ten days. Up to yesterday takes only
        // yesterday's.
        QTest::newRow("DisDate1") << "DisDate1" << QVariant(QDateTime(today(), QTime(0, 0))) << "" << "3,5";
        QTest::newRow("DisDate2") << "DisDate2" << QVariant(QDateTime(today().addDays(-1), QTime(0, 0))) << "" << "2";
        QTest::newRow("DisType") << "DisType" << QVariant("辞职") << "" << "2";
        QTest::newRow("Dismarks") << "Dismarks" << QVariant("原因") << "" << "2";
        QTest::newRow("Disman") << "Disman" << QVariant("李总") << "" << "2";
        // Only employee 4 has a trial row in the fixture. False, like 0 for the ages, imposes
        // nothing.
        QTest::newRow("Trying") << "Trying" << QVariant(true) << "" << "4";
        QTest::newRow("Trying false is no condition") << "Trying" << QVariant(false) << "" << "1,2,3,4,5";
        // Employee 4's TryDate2 lies in March and TryDate1 in January.
        QTest::newRow("TryMonth") << "TryMonth" << QVariant(3) << "" << "4";
        // Quotes and injection attempts are plain values in every text condition.
        const QStringList textFields = {"Code", "Name", "Duty", "Diploma", "Sex", "Folk", "Tel", "School",
                                        "Marry", "Native", "IdCode", "ComeFrom", "EmployType", "Party",
                                        "Keyword", "Milivice", "Bloodtype", "Religion", "Degree", "JobTitle",
                                        "BankId", "YangBaoId", "YiBaoId", "DisType", "Dismarks", "Disman"};
        // Each text field gets a value with a quote and a value shaped like an SQL clause. Only
        // Name and Keyword can match, and only the employee whose name is exactly that text.
        for (const QString &f : textFields) {
            const bool byName = f == "Name" || f == "Keyword";
            QTest::newRow(qPrintable(f + " O'Brien")) << f << QVariant("O'Brien") << "" << (byName ? "2" : "");
            QTest::newRow(qPrintable(f + " injection")) << f << QVariant("%' or '1'='1") << "" << (byName ? "5" : "");
        }
        QTest::newRow("DeptCode injection") << "DeptCode" << QVariant("%' or '1'='1") << "" << "";
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, view);
        QFETCH(QString, expected);
        addFixture();
        // The view is restricted before the set is built and searched.
        if (!view.isEmpty())
            restrictView(view.split(','));
        TEmployeeSet set;
        if (!field.isEmpty())
            set.Where()->DataSet()->FieldByName(field)->SetValue(value);
        set.Search();
        QCOMPARE(ids(set), expected);
        // Counting alone gives the same number with the same conditions.
        QCOMPARE(set.Count(), expected.isEmpty() ? 0 : int(expected.split(',').size()));
    }

    // The reminder conditions count from now: strictly after now and at
    // most N days ahead (N from settings 122 and 123).
    void hints_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("offset");   // days from today, 999 for none
        QTest::addColumn<bool>("listed");
        for (const char *table : {"contracts", "certificates"}) {
            const QString t = table;
            QTest::newRow(qPrintable(t + " yesterday")) << t << -1 << false;
            QTest::newRow(qPrintable(t + " today (already past now)")) << t << 0 << false;
            QTest::newRow(qPrintable(t + " tomorrow")) << t << 1 << true;
            QTest::newRow(qPrintable(t + " last day")) << t << 30 << true;
            QTest::newRow(qPrintable(t + " one day too far")) << t << 31 << false;
            QTest::newRow(qPrintable(t + " no end date")) << t << 999 << false;
        }
    }
    void hints()
    {
        QFETCH(QString, table);
        QFETCH(int, offset);
        QFETCH(bool, listed);
        // Near midnight, today() and the current time used by the search could fall on different
        // days and shift the edges by one.
        if (QTime::currentTime() < QTime(0, 10) || QTime::currentTime() > QTime(23, 50))
            QSKIP("too close to midnight for the day edges");
        addFixture();
        // Both reminder windows are set to 30 days, so 30 days ahead is the last day listed.
        insertRow("keyvalue", {{"KeyId", 122}, {"Vint", 30}});
        insertRow("keyvalue", {{"KeyId", 123}, {"Vint", 30}});
        const QVariant end = offset == 999 ? QVariant() : QVariant(today().addDays(offset));
        if (table == "contracts")
            insertRow("contracts", {{"ContractId", 1}, {"EmpId", 1}, {"Invalidate", end}});
        else
            insertRow("certificates", {{"Id", 1}, {"EmpId", 1}, {"ValidateTo", end}});
        TEmployeeSet set;
        // Only the reminder flag for the table written above is set.
        set.Where()->DataSet()->FieldByName(table == "contracts" ? "ContractHint" : "CertHint")->SetValue(true);
        set.Search();
        QCOMPARE(ids(set), listed ? QString("1") : QString());
        QCOMPARE(set.Count(), listed ? 1 : 0);
    }

    // A transfer saved from the list shows the new department and post in
    // the employee's row; saving that row afterwards keeps him there.
    void transferFromTheList()
    {
        addFixture();
        TEmployeeList list;
        list.Search();
        // Employee 1 starts in department 2 (0101) as 经理. The transfer moves him to department 3
        // with the post 主管.
        QVERIFY(list.DataSet()->Locate("Id", 1));
        RPostmove r;
        r.EmpId = 1;
        r.MoveDate = QDateTime(today(), QTime(0, 0));
        r.DeptId1 = 2;
        r.DeptId2 = 3;
        r.Duty1 = QStringLiteral("经理");
        r.Duty2 = QStringLiteral("主管");
        // The callback stores the transfer, writes its new key into r.Id and, as the checks below
        // show, updates the list's row.
        QVERIFY(list.SaveTransferCallback(r));
        QVERIFY(r.Id > 0);
        // Locating again reads the row as it stands after the callback.
        QVERIFY(list.DataSet()->Locate("Id", 1));
        // Department 3 has code 02 and name 生产部, so all four shown fields follow the transfer.
        QCOMPARE(list.DutyDeptCodeFld()->AsString(), QStringLiteral("02"));
        QCOMPARE(list.DutyDeptNameFld()->AsString(), QStringLiteral("生产部"));
        QCOMPARE(list.DeptIdFld()->AsInteger(), 3);
        QCOMPARE(list.DutyNameFld()->AsString(), QStringLiteral("主管"));
        // The record is read from the list row. Had the row kept the old department, this save
        // would write it back to empjoin.
        REmployee row = list.AsEmployee();
        QVERIFY(list.SaveEmployeeCallback(row));
        QCOMPARE(scalar("select DutyDeptId from empjoin where EmpId=1").toInt(), 3);
        QCOMPARE(scalar("select DutyName from empjoin where EmpId=1").toString(), QStringLiteral("主管"));
    }

    void rowsAndAges()
    {
        addFixture();
        TEmployeeSet set;
        // Search returns the number of rows found.
        QCOMPARE(set.Search(), 5);
        QVERIFY(set.DataSet()->Locate("Id", 1));
        QCOMPARE(set.AgeFld()->AsInteger(), 30);
        QCOMPARE(set.AgeOfWorkFld()->AsInteger(), 6);   // the joining year counts
        QCOMPARE(set.DutyDeptNameFld()->AsString(), QString("人事科"));
        QCOMPARE(set.DutyDeptCodeFld()->AsString(), QString("0101"));
        const REmployee e = set.AsEmployee();
        QCOMPARE(e.Code, QString("A001"));
        QCOMPARE(e.DutyDeptId.toInt(), 2);
        QCOMPARE(e.AgeOfWork, 6);
        // The fixture sets no post date.
        QVERIFY(e.DutyDate.isNull());
        // Born on 31 December of some year: calendar years only.
        QVERIFY(set.DataSet()->Locate("Id", 5));
        QCOMPARE(set.AgeFld()->AsInteger(), 20);
        // No employment row: empty code, department and join date; no work age.
        QVERIFY(set.DataSet()->Locate("Id", 4));
        QCOMPARE(set.CodeFld()->AsString(), QString());
        QVERIFY(set.DutyDeptNameFld()->AsString().isEmpty());
        QVERIFY(set.AgeOfWorkFld()->IsNull());
        // Without a birthday the age is null, not zero.
        QVERIFY(set.AgeFld()->IsNull());
        QCOMPARE(set.TryIdFld()->AsInteger(), 4);
        const REmployees all = set.AsEmployees();
        // AsEmployees bundles the trial, photo and leaving parts with the employee record.
        QCOMPARE(all.Trial.TryId, 4);
        QCOMPARE(all.Trial.TryDate2.toDateTime().date(), QDate(Y(), 3, 15));
        QVERIFY(all.Photo.IsEmpty());
        // The leaving part of a left employee.
        QVERIFY(set.DataSet()->Locate("Id", 2));
        const REmployees left = set.AsEmployees();
        // Employee 2's JoutId 1 brings in the empjout row dated yesterday.
        QCOMPARE(left.Empback.JoutId, 1);
        QCOMPARE(left.Empback.Distype, QString("辞职"));
        QCOMPARE(left.Empback.Disdate.toDateTime().date(), today().addDays(-1));
    }

    void captionsFollowLabels()
    {
        const TFieldCaptions saved = gFieldCaptions;
        gFieldCaptions.Code = "工号";
        gFieldCaptions.S[0] = "爱好";
        // The set takes the captions current when it is built. Restoring them before the checks
        // does not change its labels.
        TEmployeeSet set;
        gFieldCaptions = saved;
        QCOMPARE(set.CodeFld()->DisplayLabel(), QString("工号"));
        // SFld counts from 1 while S counts from 0, so SFld(1) shows the caption of S[0].
        QCOMPARE(set.SFld(1)->DisplayLabel(), QString("爱好"));
        QCOMPARE(set.PartyFld()->DisplayLabel(), saved.Party);
    }

    void copyWhere()
    {
        TEmployeeSet a, b;
        a.Where()->NameFld()->SetValue("张");
        a.Where()->DisyesFld()->SetValue(false);
        // CopyFrom keeps a false value as false, not null, and leaves unset conditions null.
        b.Where()->CopyFrom(*a.Where());
        QCOMPARE(b.Where()->NameFld()->AsString(), QString("张"));
        QVERIFY(!b.Where()->DisyesFld()->IsNull());
        QVERIFY(b.Where()->Age1Fld()->IsNull());
    }

    void saveNewAndUpdate()
    {
        addDepartment(1, "01", "行政部");
        RecordingSink sink;
        // A quote, a backslash and an emoji outside the Basic Multilingual Plane have to come back
        // unchanged.
        REmployee r = newcomer("O'Brien \\ 😀", "X1");
        r.DutyDeptId = 1;
        r.DutyName = "文员";
        r.DutyDate = QDate(2020, 1, 2);
        // The new record is inserted, and its key is written back into r.Id.
        QVERIFY(TEmployeeSet::SaveEmployee(r));
        QVERIFY(r.Id > 0);
        QCOMPARE(count("employee"), 1);
        // One new employee writes one empjoin row and one emptrials row.
        QCOMPARE(count("empjoin", "EmpId=:Id", {DBParam("Id", r.Id)}), 1);
        QCOMPARE(count("emptrials", "EmpId=:Id", {DBParam("Id", r.Id)}), 1);
        REmployee back;
        QVERIFY(TEmployeeSet::ReadEmployee(r.Id, back));
        QCOMPARE(back.Name, QString("O'Brien \\ 😀"));
        QCOMPARE(back.DutyDeptName, QString("行政部"));
        QCOMPARE(back.Birthday.toDateTime().date(), QDate(1990, 5, 6));
        // An employee without a leaving reads JoutId 0.
        QCOMPARE(back.JoutId, 0);

        // A profile save carries no post date: the stored one stays.
        back.Name = "新名";
        back.DutyDate = QVariant();
        QVERIFY(TEmployeeSet::SaveEmployee(back));
        QCOMPARE(scalar("select DutyDate from empjoin where EmpId=:Id", {DBParam("Id", r.Id)}).toDateTime().date(),
                 QDate(2020, 1, 2));
        QCOMPARE(scalar("select Name from employee where Id=:Id", {DBParam("Id", r.Id)}).toString(), QString("新名"));
        QVERIFY(sink.messages().isEmpty());

        // An update of an employee deleted meanwhile.
        REmployee gone = back;
        // No employee has id 999, so the update fails with the message below, the only one since
        // the sink started.
        gone.Id = 999;
        QVERIFY(!TEmployeeSet::SaveEmployee(gone));
        QCOMPARE(sink.texts(), QStringList{"\r\n保存失败, 没有返回有效标志\t"});
    }

    void duplicateCodeStoresNothing()
    {
        RecordingSink sink;
        REmployee a = newcomer("甲", "D1");
        QVERIFY(TEmployeeSet::SaveEmployee(a));
        REmployee b = newcomer("乙", "D1");
        // Code D1 is already taken, so the second save fails.
        QVERIFY(!TEmployeeSet::SaveEmployee(b));
        QCOMPARE(b.Id, 0);   // no key of a row that was never stored
        QCOMPARE(count("employee"), 1);
        // The trial row of the refused save is not kept either: there is still just one.
        QCOMPARE(count("emptrials"), 1);
        QVERIFY(sink.messages().isEmpty());   // the editor reports kEmployeeNotSavedText
        // StoreEmployee throws EDuplicateCode, while SaveEmployee above returned false for the
        // same record.
        QVERIFY_THROWS_EXCEPTION(EDuplicateCode, TEmployeeSet::StoreEmployee(b));
        // Empty codes as often as wanted.
        REmployee c = newcomer("丙", ""), d = newcomer("丁", "");
        // Empty codes are not checked against each other.
        QVERIFY(TEmployeeSet::SaveEmployee(c));
        QVERIFY(TEmployeeSet::SaveEmployee(d));
        QCOMPARE(count("empjoin"), 3);
        // Retrying with a free code works and gets a key.
        b.Code = "D2";
        QVERIFY(TEmployeeSet::SaveEmployee(b));
        // The retry gets a key above those of c and d, which were saved after the refusal.
        QVERIFY(b.Id > d.Id);
    }

    void keysNeverReused()
    {
        REmployee a = newcomer("甲", "K1"), b = newcomer("乙", "K2");
        QVERIFY(TEmployeeSet::SaveEmployee(a));
        QVERIFY(TEmployeeSet::SaveEmployee(b));
        // A dependent relationship row, so the delete has to remove more than the employee row.
        insertRow("relationship", {{"Id", 1}, {"EmpId", b.Id}, {"Name", "母亲"}});
        QVERIFY(TEmployeeSet::DeleteEmployee(b.Id));
        REmployee c = newcomer("丙", "K3");
        QVERIFY(TEmployeeSet::SaveEmployee(c));
        // After b is deleted, its key is not handed out again: c lands above it.
        QVERIFY(c.Id > b.Id);
        // Also above keys written by other means.
        insertRow("employee", {{"Id", 500}, {"Name", "外来"}});
        REmployee d = newcomer("丁", "K4");
        QVERIFY(TEmployeeSet::SaveEmployee(d));
        // The highest key is now 500, written directly into the table, so the next key is 501.
        QCOMPARE(d.Id, 501);
    }

    void extraOtherAndSalaryInfo()
    {
        REmployee r = newcomer("甲", "S1");
        QVERIFY(TEmployeeSet::SaveEmployee(r));
        // S, F and D are indexed extra text, number and date fields. SaveExtraFields stores them
        // together with OtherNote.
        r.S[11] = "十二";
        r.F[2] = 2.5;
        r.D[0] = QDate(2001, 2, 3);
        r.OtherNote = "备注";
        QVERIFY(TEmployeeSet::SaveExtraFields(r));
        r.Milivice = "退伍";
        r.Stature = 170;
        r.GraduateDate = QDate(2010, 7, 1);
        r.YangBaoId = "Y1";
        r.YiBaoId = "Y2";
        // SaveOtherInfo stores Milivice, Stature, GraduateDate, YangBaoId and YiBaoId.
        QVERIFY(TEmployeeSet::SaveOtherInfo(r));
        REmpjoin j;
        j.EmpId = r.Id;
        j.BankId = "B1";
        j.GangchiBZ = 100.5;
        // Salary data goes through an REmpjoin that carries only EmpId and the values to store.
        QVERIFY(TEmployeeSet::SaveSalaryInfo(j));
        REmployee back;
        QVERIFY(TEmployeeSet::ReadEmployee(r.Id, back));
        QCOMPARE(back.S[11], QString("十二"));
        QCOMPARE(back.F[2].toDouble(), 2.5);
        QCOMPARE(back.D[0].toDateTime().date(), QDate(2001, 2, 3));
        QCOMPARE(back.Stature, 170);
        QCOMPARE(back.YiBaoId, QString("Y2"));
        QCOMPARE(back.BankId, QString("B1"));
        QCOMPARE(back.GangchiBZ.toDouble(), 100.5);
        // F[0] was never set, so only F[2] was written.
        QVERIFY(back.F[0].isNull());
        // No employment row yet: the salary data creates it.
        insertRow("employee", {{"Id", 77}, {"Name", "乙"}});
        j.EmpId = 77;
        QVERIFY(TEmployeeSet::SaveSalaryInfo(j));
        QCOMPARE(count("empjoin", "EmpId=77"), 1);
        // A default-constructed record, with no stored employee behind it, is refused.
        QVERIFY(!TEmployeeSet::SaveExtraFields(REmployee()));
    }

    void deleteEverything()
    {
        REmployee r = newcomer("甲", "DEL");
        QVERIFY(TEmployeeSet::SaveEmployee(r));
        const QVariant id = r.Id;
        insertRow("relationship", {{"Id", 1}, {"EmpId", id}});
        insertRow("workstory", {{"Id", 1}, {"EmpId", id}});
        insertRow("education", {{"Id", 1}, {"EmpId", id}});
        insertRow("certificates", {{"Id", 1}, {"EmpId", id}});
        // Each table gets a row that refers to the employee, either directly or, for empback,
        // through the empjout row's JoutId 1.
        insertRow("photo", {{"EmpId", id}, {"Ext", ".jpg"}});
        insertRow("empjout", {{"Id", 1}, {"EmpId", id}});
        insertRow("empback", {{"JoutId", 1}});
        insertRow("tooluse", {{"Id", 1}, {"EmpId", id}, {"ToolId", 1}});
        insertRow("gz_accountemp", {{"EmpId", id}, {"AccountId", 1}});
        RecordingSink sink;
        QVERIFY(TEmployeeSet::DeleteEmployee(r.Id));
        for (const char *t : {"employee", "empjoin", "emptrials", "relationship", "workstory", "education",
                              "certificates", "photo", "empjout", "empback", "gz_accountemp"})
            QCOMPARE(count(t), 0);
        // tooluse keeps its row with EmpId cleared to null, whereas the rows of the tables above
        // are removed.
        QCOMPARE(count("tooluse"), 1);
        QVERIFY(scalar("select EmpId from tooluse").isNull());
        // Deleted meanwhile on another workstation.
        QVERIFY(!TEmployeeSet::DeleteEmployee(r.Id));
        QCOMPARE(sink.texts(), QStringList{"\r\n没有返回成功删除的标志,记录可能已被其他用户删除.\t"});
    }

    void deleteNeedsRight()
    {
        REmployee r = newcomer("甲", "R");
        QVERIFY(TEmployeeSet::SaveEmployee(r));
        // The clerk holds right 9 only, and the refusal reports right 10.
        loginAs("clerk", ",9,");
        RecordingSink sink;
        // The refusal throws EAbort after posting its message, and nothing is deleted.
        QVERIFY_THROWS_EXCEPTION(EAbort, TEmployeeSet::DeleteEmployee(r.Id));
        QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10).\t"});
        QCOMPARE(count("employee"), 1);
    }

    void fetch()
    {
        addFixture();
        REmployees out;
        // FetchThis reads the given id. FetchNext and FetchPrior move to the next higher or lower
        // id: 1 goes to 2, and 3 goes back to 2.
        QVERIFY(TEmployeeSet::FetchEmployee(1, FetchThis, out));
        QCOMPARE(out.Employee.Name, QString("张伟"));
        QVERIFY(TEmployeeSet::FetchEmployee(1, FetchNext, out));
        QCOMPARE(out.EmpId, 2);
        QVERIFY(TEmployeeSet::FetchEmployee(3, FetchPrior, out));
        QCOMPARE(out.EmpId, 2);
        // Id 5 is the last one, so there is no next.
        QVERIFY(!TEmployeeSet::FetchEmployee(5, FetchNext, out));
        // The next employee lies outside the view: navigation stops there.
        restrictView({"01"});
        // View 01 holds ids 1 and 3. The next id after 1 is 2, which is outside the view, so the
        // fetch fails rather than skipping to 3.
        QVERIFY(!TEmployeeSet::FetchEmployee(1, FetchNext, out));
        QVERIFY(TEmployeeSet::FetchEmployee(1, FetchThis, out));
    }

    void readWithAccount()
    {
        addFixture();
        insertRow("gz_account", {{"Id", 7}, {"AcountName", "管理人员"}});
        // Employee 1 is linked to account 7, whose id and name ReadEmployee returns.
        insertRow("gz_accountemp", {{"EmpId", 1}, {"AccountId", 7}});
        REmployee r;
        QVERIFY(TEmployeeSet::ReadEmployee(1, r));
        QCOMPARE(r.AccountId.toInt(), 7);
        QCOMPARE(r.AcountName, QString("管理人员"));
        QCOMPARE(r.DutyDeptCode, QString("0101"));
        restrictView({"02"});   // no view restriction here
        QVERIFY(TEmployeeSet::ReadEmployee(1, r));
        // An unknown id reads as false.
        QVERIFY(!TEmployeeSet::ReadEmployee(99, r));

        // The post date and the regular-employee date come along, so that
        // a record read here and saved again keeps them.
        gDatabase->ExecSQL("update empjoin set DutyDate=:D, JoinDeptId=3, Joinmarks='内推', Gangchi='三岗', GangchiBZ=300 "
                           "where EmpId=1",
                           {DBParam("D", QDateTime(QDate(2020, 5, 6), QTime(0, 0)))});
        insertRow("emptrials", {{"EmpId", 1}, {"TestDate", QDate(2021, 1, 2)}});
        QVERIFY(TEmployeeSet::ReadEmployee(1, r));
        QCOMPARE(r.DutyDate.toDate(), QDate(2020, 5, 6));
        QCOMPARE(r.TestDate.toDate(), QDate(2021, 1, 2));
        // Saving the record just read writes back the TestDate it carried, so reading again still
        // shows 2021-01-02.
        QVERIFY(TEmployeeSet::SaveEmployee(r));
        QVERIFY(TEmployeeSet::ReadEmployee(1, r));
        QCOMPARE(r.TestDate.toDate(), QDate(2021, 1, 2));

        // The employment row, with or without an application.
        REmpjoin j;
        QVERIFY(TEmpjoinSet::ReadJoining(1, j));
        QCOMPARE(j.EmpId, 1);
        QCOMPARE(j.Code, QString("A001"));
        QCOMPARE(j.JoinDeptName, QString("生产部"));
        QCOMPARE(j.Joinmarks, QString("内推"));
        QCOMPARE(j.BankId, QString("6222001"));
        QCOMPARE(j.Gangchi, QString("三岗"));
        QCOMPARE(j.GangchiBZ.toDouble(), 300.0);
        QCOMPARE(j.Dutydate.toDate(), QDate(2020, 5, 6));
        QVERIFY(!TEmpjoinSet::ReadJoining(4, j));   // no employment row
        // An unknown id reads as false as well.
        QVERIFY(!TEmpjoinSet::ReadJoining(99, j));
    }
};

QTEST_GUILESS_MAIN(TestEmployees)

#include "tst_employees.moc"
