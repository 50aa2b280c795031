// The department tree: code allocation, parent positions, full names, and
// the guarded subtree delete, on both engines.

#include "AdminTestTools.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "personnel/Objs.h"

#include <QTest>

using namespace AdminTest;

namespace {

void addRow(int id, const QString &code, const QString &name)
{
    // The Id is explicit, so tests decide which id each code gets.
    exec("insert into department(Id, Code, Name) values(:Id, :Code, :Name)",
         {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name)});
}

// Rows with ids 1, 2, ... named after their codes.
void addRows(const QStringList &codes)
{
    // Ids run 1, 2, … in list order, so the new department's Id in codeAllocation is
    // existing.size() + 1.
    int id = 0;
    for (const QString &c : codes)
        addRow(++id, c, "D" + c);
}

// Ordered by Id, so the result can be compared with the list given to addRows.
QStringList codes() { return column("select Code from department order by Id"); }

} // namespace

class TestDepartments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    // A code is two digits per level. A new code is the parent code plus one more than the largest
    // two-digit suffix among the parent's direct children, or "00" when it has none. For example,
    // children 0100 and 0103 give 0104. 0109 gives 0110, so the suffix is counted as a number.
    // 010099 is a grandchild of 01 and is not counted.
    void codeAllocation_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of an empty table") << QStringList{} << "" << "00";
        QTest::newRow("second top level") << QStringList{"00"} << "" << "01";
        QTest::newRow("first child") << QStringList{"00", "01"} << "01" << "0100";
        QTest::newRow("third level") << QStringList{"01", "0100"} << "0100" << "010000";
        QTest::newRow("second child") << QStringList{"01", "0100", "010000"} << "01" << "0101";
        QTest::newRow("after a gap") << QStringList{"01", "0100", "0103"} << "01" << "0104";
        QTest::newRow("0109 then 0110") << QStringList{"01", "0109"} << "01" << "0110";
        QTest::newRow("grandchildren ignored") << QStringList{"01", "0100", "010099"} << "01" << "0101";
        QTest::newRow("after 98") << QStringList{"01", "0198"} << "01" << "0199";
    }
    void codeAllocation()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, parent);
        QFETCH(QString, expected);
        addRows(existing);
        RDepartment r;
        r.ParentCode = parent;
        r.Name = "新部门";
        // A note holding a quote must be stored unchanged.
        r.Note = "O'Brien";
        QVERIFY(gDepartments.AddDepartment(r));
        QCOMPARE(r.Code, expected);
        QCOMPARE(r.Id, int(existing.size()) + 1);
        QCOMPARE(scalar("select Code from department where Id=:Id", {DBParam("Id", r.Id)}).toString(), expected);
        QCOMPARE(scalar("select [Note] from department where Id=:Id", {DBParam("Id", r.Id)}).toString(),
                 QStringLiteral("O'Brien"));
        // The set was reloaded.
        QCOMPARE(gDepartments.DataSet()->RecordCount(), int(existing.size()) + 1);
        QVERIFY(gDepartments.DataSet()->Locate("Code", expected));
        QCOMPARE(gDepartments.AsData().ParentCode, parent);
    }

    // Each row has no valid next code. 0199 and 99 use up 00–99, a suffix "AB" is not a number,
    // "010" has odd length, and 05 does not exist. The message names the case.
    void additionRefused_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");
        QTest::newRow("101st child") << QStringList{"01", "0199"} << "01"
                                     << "部门 01 下最多只能有100个下级部门(编码00到99),不能再增加.";
        QTest::newRow("101st top level") << QStringList{"99"} << ""
                                         << "顶层最多只能有100个部门(编码00到99),不能再增加.";
        QTest::newRow("suffix not numeric") << QStringList{"01", "0100", "01AB"} << "01"
                                            << "部门编码 01AB 的末两位不是数字,无法生成新的部门编码.";
        QTest::newRow("odd parent code") << QStringList{"01"} << "010" << "上级部门的编码 010 无效.";
        QTest::newRow("missing parent") << QStringList{"01"} << "05" << "上级部门 05 不存在.";
    }
    void additionRefused()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        addRows(existing);
        RDepartment r;
        r.ParentCode = parent;
        r.Name = "多余";
        try {
            gDepartments.AddDepartment(r);
            QFAIL("the department was added");
        } catch (const EError &e) {
            QCOMPARE(e.text(), message);
        }
        // On refusal nothing is inserted and r.Code stays empty. Any transaction the call opened
        // has been closed.
        QCOMPARE(codes(), existing);
        QVERIFY(r.Code.isEmpty());
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    void parentPositionsAndPaths()
    {
        // Inserted out of order; 0301 has no parent, 010100 misses its middle level.
        addRow(1, "0201", "销售一部");
        addRow(2, "01", "总部");
        addRow(3, "010000", "人事科");
        addRow(4, "0100", "行政部");
        addRow(5, "02", "销售");
        addRow(6, "0301", "孤儿");
        addRow(7, "010100", "车间");
        gDepartments.Load();
        TDataSet *ds = gDepartments.DataSet();
        // After Load the set is positioned on its first record.
        QCOMPARE(ds->RecNo(), 0);
        // Load orders rows by code.
        QCOMPARE(ds->JoinValues(gDepartments.CodeFld(), ","), QStringLiteral("01,0100,010000,010100,02,0201,0301"));
        // The father index is the 1-based position of the parent row in that order, or 0 when the
        // parent is absent. For example, 0100's parent 01 is at position 1, and 0201's parent 02
        // is at position 5. 010100's parent 0101 does not exist, so it gets 0.
        QCOMPARE(ds->JoinValues(gDepartments.FatherIndexFld(), ","), QStringLiteral("0,1,2,0,0,5,0"));
        // A path joins the names of every existing ancestor code and then its own name. 010100
        // skips the missing 0101 and gets 总部车间. 0301 has no existing ancestor, so its path is its
        // own name.
        QCOMPARE(ds->JoinValues(gDepartments.PathFld(), ","),
                 QStringLiteral("总部,总部行政部,总部行政部人事科,总部车间,销售,销售销售一部,孤儿"));
        QCOMPARE(ds->JoinValues(gDepartments.IdFld(), ","), QStringLiteral("2,4,3,7,5,1,6"));
        QCOMPARE(gDepartments.FullName("010000"), QStringLiteral("总部行政部人事科"));

        QVERIFY(ds->Locate("Code", "0100"));
        const RDepartment r = gDepartments.AsData();
        QCOMPARE(r.ParentCode, QStringLiteral("01"));
        QCOMPARE(r.Id, 4);
        QCOMPARE(r.Name, QStringLiteral("行政部"));
        QCOMPARE(r.FatherIdx, 1);
        QCOMPARE(r.Path, QStringLiteral("总部行政部"));
        // AsData leaves ParentPath empty even for a child row, as this check holds.
        QVERIFY(r.ParentPath.isEmpty());
        QVERIFY(ds->Locate("Code", "01"));
        // A top-level code has an empty ParentCode.
        QCOMPARE(gDepartments.AsData().ParentCode, QString());
    }

    void updateByCode()
    {
        // The update finds its row by Code. The reloaded path is then rebuilt from 01's name,
        // "D01", plus the new name.
        addRows({"01", "0100"});
        RDepartment r;
        r.Code = "0100";
        r.Name = "财务部";
        r.Manager = "赵";
        r.Tel = "1";
        r.Fax = "2";
        r.Address = "楼上";
        r.Note = "n";
        QVERIFY(gDepartments.UpdateDepartment(r));
        QVERIFY(gDepartments.DataSet()->Locate("Code", "0100"));
        QCOMPARE(gDepartments.AsData().Path, QStringLiteral("D01财务部"));
        QCOMPARE(gDepartments.AsData().Address, QStringLiteral("楼上"));
        QCOMPARE(codes(), (QStringList{"01", "0100"}));
        // A code that exists nowhere updates nothing and returns false.
        r.Code = "0199";
        QVERIFY(!gDepartments.UpdateDepartment(r));
        // "01%" is taken as a plain code, not a pattern, so it matches no row.
        r.Code = "01%";
        QVERIFY(!gDepartments.UpdateDepartment(r));
        // Only the first update renamed a row.
        QCOMPARE(scalar("select count(*) from department where Name=:N", {DBParam("N", "财务部")}).toInt(), 1);
    }

    // Deleting a code also deletes every code that begins with it at a two-digit boundary. "10"
    // takes 1001 but not 010300, and "01" leaves 1001. An unknown code returns false and deletes
    // nothing.
    void deleteSubtree_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"01", "0100", "0103", "010300", "02", "0201", "1001", "10"};
        QTest::newRow("01 and below") << "01" << true << QStringList{"02", "0201", "1001", "10"};
        QTest::newRow("a leaf") << "010300" << true << QStringList{"01", "0100", "0103", "02", "0201", "1001", "10"};
        QTest::newRow("10 and below") << "10" << true << QStringList{"01", "0100", "0103", "010300", "02", "0201"};
        QTest::newRow("unknown code") << "05" << false << all;
    }
    void deleteSubtree()
    {
        QFETCH(QString, code);
        QFETCH(bool, deleted);
        QFETCH(QStringList, left);
        addRows({"01", "0100", "0103", "010300", "02", "0201", "1001", "10"});
        QCOMPARE(gDepartments.DeleteDepartment(code), deleted);
        QCOMPARE(codes(), left);
        QCOMPARE(gDepartments.DataSet()->RecordCount(), int(left.size()));
    }

    // Each code is refused with an exception before anything is deleted. An empty prefix would
    // cover every code, and odd lengths and LIKE wildcards cannot name a subtree.
    void malformedCodeDeletesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("odd length") << "0";
        QTest::newRow("odd length 3") << "010";
        QTest::newRow("wildcard %") << "0%";
        QTest::newRow("wildcard _") << "0_";
    }
    void malformedCodeDeletesNothing()
    {
        QFETCH(QString, code);
        addRows({"01", "0100", "02"});
        try {
            gDepartments.DeleteDepartment(code);
            QFAIL("a malformed code was accepted");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("部门编码 \"%1\" 无效,没有删除任何部门.").arg(code));
        }
        // All three rows remain.
        QCOMPARE(count("department"), 3);
    }

    // Every reference points at department 2, code 0100, a child of 01. Deleting 01 must therefore
    // check the whole subtree. The second column is the label the refusal message uses for that
    // table.
    void referencedDepartmentKept_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("why");
        // Department 2 is 0100, below 01.
        QTest::newRow("employee's department")
            << "insert into empjoin(EmpId, DutyDeptId) values(1, 2)" << "职员档案";
        QTest::newRow("employee's hire department")
            << "insert into empjoin(EmpId, JoinDeptId) values(1, 2)" << "职员档案";
        QTest::newRow("salary sheet") << "insert into gz_month(Id, DeptId) values(1, 2)" << "工资表";
        QTest::newRow("salary sheet row") << "insert into gz_monthemp(Id, EmpDeptId) values(1, 2)" << "工资表";
        QTest::newRow("payroll right")
            << "insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'li', 2)" << "工资表权限";
        QTest::newRow("benefit bill") << "insert into benepay(Id, DeptId) values(1, 2)" << "福利费发放单";
        QTest::newRow("benefit bill row") << "insert into benepaydl(dlId, DeptId) values(1, 2)" << "福利费发放单";
        QTest::newRow("item issue") << "insert into tooluse(Id, DeptId) values(1, 2)" << "物品领用记录";
    }
    void referencedDepartmentKept()
    {
        QFETCH(QString, reference);
        QFETCH(QString, why);
        addRows({"01", "0100", "02"});
        exec(reference);
        // Department 3 is 02, outside 01's subtree, so this row must not be named in the refusal.
        exec("insert into tooluse(Id, DeptId) values(9, 3)");   // department 02: no obstacle for 01
        try {
            gDepartments.DeleteDepartment("01");
            QFAIL("a department in use was deleted");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("部门 01 或其下级部门仍被%1使用,不能删除.").arg(why));
        }
        QCOMPARE(codes(), (QStringList{"01", "0100", "02"}));
        // The refusal leaves no transaction open.
        QCOMPARE(gDatabase->TransactionDepth(), 0);
        // Its sibling subtree is free to go.
        exec("delete from tooluse");
        // Once the unrelated reference is gone, the sibling subtree deletes.
        QVERIFY(gDepartments.DeleteDepartment("02"));
    }

    // The references were inserted in the order employees, item issue, salary sheet. The message
    // lists them in its own fixed order, joined with 、.
    void severalReasonsNamed()
    {
        addRows({"01", "0100"});
        exec("insert into empjoin(EmpId, DutyDeptId) values(1, 1)");
        exec("insert into tooluse(Id, DeptId) values(1, 2)");
        exec("insert into gz_month(Id, DeptId) values(1, 2)");
        try {
            gDepartments.DeleteDepartment("01");
            QFAIL("a department in use was deleted");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("部门 01 或其下级部门仍被职员档案、工资表、物品领用记录使用,不能删除."));
        }
        QCOMPARE(count("department"), 2);
    }
};

QTEST_GUILESS_MAIN(TestDepartments)

#include "tst_departments.moc"
