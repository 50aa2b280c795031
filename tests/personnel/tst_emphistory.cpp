// The change history of employees on both engines: the master record field
// by field, a leaving, a register record with its captions, and nothing
// changed when the history cannot be written.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "data/Errors.h"
#include "personnel/Contracts.h"
#include "personnel/Employees.h"

#include <QTest>

using namespace PersonnelTest;

namespace {

// Rows of one table as "action|login|key|emp|field|old|new", oldest first.
QStringList history(const QString &table)
{
    TRecordSet rs;
    rs.Open(QStringLiteral("select Action, LoginId, RecordKey, EmpId, FieldName, OldValue, NewValue from changelog "
                           "where TableName=:T order by Id"),
            {DBParam("T", table)});
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList parts;
        for (const TField *f : rs.DataSet()->Fields())
            parts << f->AsString();
        rows << parts.join(QLatin1Char('|'));
    }
    return rows;
}

REmployee person()
{
    REmployee r;
    r.Name = QStringLiteral("张三");
    r.Sex = QStringLiteral("男");
    r.Code = QStringLiteral("A001");
    r.Birthday = QDate(1990, 5, 6);
    r.Joindate = QDate(2020, 1, 2);
    return r;
}

} // namespace

class TestEmpHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        loginAs(QStringLiteral("li"), QStringLiteral(",22,23,"));
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    }
    void cleanup() { gOperator.Clear(); }

    void masterRecordFieldByField()
    {
        RecordingSink sink;
        REmployee r = person();
        TEmployeeSet::StoreEmployee(r);
        const QString id = QString::number(r.Id);
        QVERIFY(history("employee").contains(QStringLiteral("新增|li|%1|%1|Name||张三").arg(id)));
        QVERIFY(history("employee").contains(QStringLiteral("新增|li|%1|%1|Birthday||1990-05-06").arg(id)));
        QVERIFY(history("empjoin").contains(QStringLiteral("新增|li|%1|%1|Code||A001").arg(id)));
        exec("delete from changelog");

        // Only what changed, old to new.
        r.Name = QStringLiteral("张三丰");
        r.Tel = QStringLiteral("13800000000");
        r.Code = QStringLiteral("A002");
        TEmployeeSet::StoreEmployee(r);
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|Name|张三|张三丰").arg(id),
                                                   QStringLiteral("修改|li|%1|%1|Tel||13800000000").arg(id)}));
        QCOMPARE(history("empjoin"), QStringList({QStringLiteral("修改|li|%1|%1|Code|A001|A002").arg(id)}));
        QCOMPARE(history("emptrials"), QStringList());
        exec("delete from changelog");

        // Saved again unchanged: nothing.
        TEmployeeSet::StoreEmployee(r);
        QCOMPARE(count("changelog"), 0);

        // A save whose history cannot be written is not made.
        exec("drop table changelog");
        r.Name = QStringLiteral("李四");
        QVERIFY_THROWS_EXCEPTION(EError, TEmployeeSet::StoreEmployee(r));
        QCOMPARE(scalar("select Name from employee where Id=:Id", {DBParam("Id", r.Id)}).toString(), QStringLiteral("张三丰"));
    }

    void leavingAndRegister()
    {
        RecordingSink sink;
        REmployee r = person();
        TEmployeeSet::StoreEmployee(r);
        exec("delete from changelog");
        const QString id = QString::number(r.Id);

        REmpback leave;
        leave.EmpId = r.Id;
        leave.OutDutyDate = QDate(2024, 3, 31);
        leave.Distype = QStringLiteral("辞职");
        QVERIFY(TEmployeeSet::SaveLeaving(leave));
        const QString jout = QString::number(leave.JoutId);
        QCOMPARE(history("employee"), QStringList({QStringLiteral("修改|li|%1|%1|JoutId||%2").arg(id, jout)}));
        QVERIFY(history("empjout").contains(QStringLiteral("新增|li|%1|%2|Distype||辞职").arg(jout, id)));
        QVERIFY(history("empjout").contains(QStringLiteral("新增|li|%1|%2|OutDutyDate||2024-03-31").arg(jout, id)));
        exec("delete from changelog");

        // A register: its captions name the fields.
        RContract c;
        c.EmpId = r.Id;
        c.ContractNo = QStringLiteral("HT-01");
        c.Signdate = QDate(2024, 1, 1);
        QVERIFY(TContractSet::Save(c));
        const QString key = QString::number(c.ContractId);
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("新增|li|%1|%2|合同编号||HT-01").arg(key, id),
                                                    QStringLiteral("新增|li|%1|%2|签订日期||2024-01-01").arg(key, id)}));
        exec("delete from changelog");
        c.ContractNo = QStringLiteral("HT-02");
        QVERIFY(TContractSet::Save(c));
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("修改|li|%1|%2|合同编号|HT-01|HT-02").arg(key, id)}));
        exec("delete from changelog");
        QVERIFY(TContractSet::Remove(c.ContractId));
        QCOMPARE(history("contracts"), QStringList({QStringLiteral("删除|li|%1|%2|合同编号|HT-02|").arg(key, id),
                                                    QStringLiteral("删除|li|%1|%2|签订日期|2024-01-01|").arg(key, id)}));
    }
};

QTEST_GUILESS_MAIN(TestEmpHistory)
#include "tst_emphistory.moc"
