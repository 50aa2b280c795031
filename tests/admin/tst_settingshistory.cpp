// The change history of the departments, the pick lists, the company and
// the numbered settings, on both engines: the rows each change leaves, none
// for a change refused, and no change when its history cannot be written.

#include "AdminTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/Errors.h"
#include "personnel/Departments.h"

#include <QTest>

using namespace AdminTest;

namespace {

// History rows of one table as "action|login|key|field|old|new", oldest first.
QStringList history(const QString &table)
{
    // The columns are selected in the order of the row text, and ordering by Id gives the order in
    // which the rows were written.
    TRecordSet rs;
    rs.Open(QStringLiteral("select Action, LoginId, RecordKey, FieldName, OldValue, NewValue from changelog "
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

// Called between steps so that each check sees only the rows of the step under test.
void clearHistory() { exec(QStringLiteral("delete from changelog")); }

// Only the parent code, name and manager are set. An empty parent makes a top-level department,
// and the rows below show codes growing by two digits per level (00, then 0000).
RDepartment department(const QString &parent, const QString &name, const QString &manager = QString())
{
    RDepartment r;
    r.ParentCode = parent;
    r.Name = name;
    r.Manager = manager;
    return r;
}

} // namespace

class TestSettingsHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // Logging in as sa makes every history row carry that login.
    void init()
    {
        if (!TestDb::openFresh())
            return;
        gOperator.LoadOperator(QStringLiteral("sa"));
        gPickLists.OpenLists(true);
    }
    // Clears the operator so the next test starts without a login.
    void cleanup() { gOperator.Clear(); }

    // Added, edited and deleted departments, named by the tree window's
    // captions; a subtree deleted leaves the rows of each department.
    void departments()
    {
        RecordingSink sink;
        TDepartmentSet set;
        RDepartment top = department(QString(), QStringLiteral("生产部"), QStringLiteral("王"));
        QVERIFY(set.AddDepartment(top));
        const QString topKey = QString::number(top.Id);
        QCOMPARE(history("department"), QStringList({
            QStringLiteral("新增|sa|%1|编码||00").arg(topKey),
            QStringLiteral("新增|sa|%1|类别名称||生产部").arg(topKey),
            QStringLiteral("新增|sa|%1|联系人||王").arg(topKey),
        }));
        RDepartment child = department(top.Code, QStringLiteral("一车间"));
        QVERIFY(set.AddDepartment(child));
        const QString childKey = QString::number(child.Id);
        clearHistory();

        // Renamed, with another telephone: the two fields, old to new.
        top.Name = QStringLiteral("制造部");
        top.Tel = QStringLiteral("6688");
        QVERIFY(set.UpdateDepartment(top));
        QCOMPARE(history("department"), QStringList({
            QStringLiteral("修改|sa|%1|类别名称|生产部|制造部").arg(topKey),
            QStringLiteral("修改|sa|%1|电话||6688").arg(topKey),
        }));
        clearHistory();
        // Saved unchanged: nothing.
        QVERIFY(set.UpdateDepartment(top));
        QCOMPARE(history("department"), QStringList());

        // A delete refused while the subtree is in use leaves nothing.
        exec("insert into gz_month(Id, YearX, MonthX, Title, Locked, DeptId) values(1, 2024, 1, 'x', 0, :D)",
             {DBParam("D", child.Id)});
        QVERIFY_THROWS_EXCEPTION(EError, set.DeleteDepartment(top.Code));
        QCOMPARE(history("department"), QStringList());
        exec("delete from gz_month");

        // The delete writes rows for the parent first and then the child. The child has no
        // manager, so it gets only two rows.
        QVERIFY(set.DeleteDepartment(top.Code));
        QCOMPARE(history("department"), QStringList({
            QStringLiteral("删除|sa|%1|编码|00|").arg(topKey),
            QStringLiteral("删除|sa|%1|类别名称|制造部|").arg(topKey),
            QStringLiteral("删除|sa|%1|联系人|王|").arg(topKey),
            QStringLiteral("删除|sa|%1|电话|6688|").arg(topKey),
            QStringLiteral("删除|sa|%1|编码|0000|").arg(childKey),
            QStringLiteral("删除|sa|%1|类别名称|一车间|").arg(childKey),
        }));
    }

    // A department change whose history cannot be written is not made.
    void departmentsWithoutHistory()
    {
        RecordingSink sink;
        TDepartmentSet set;
        RDepartment top = department(QString(), QStringLiteral("生产部"));
        QVERIFY(set.AddDepartment(top));
        exec("drop table changelog");
        RDepartment other = department(QString(), QStringLiteral("销售部"));
        QVERIFY_THROWS_EXCEPTION(EError, set.AddDepartment(other));
        top.Name = QStringLiteral("制造部");
        QVERIFY_THROWS_EXCEPTION(EError, set.UpdateDepartment(top));
        QVERIFY_THROWS_EXCEPTION(EError, set.DeleteDepartment(top.Code));
        QCOMPARE(column("select Name from department order by Code"), QStringList({QStringLiteral("生产部")}));
    }

    // The entries of a list: one row per entry added, changed or removed,
    // under the list's name.
    void pickListEntries_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("first entries") << "" << "汉族\r\n回族" << QStringList{"新增|民族||汉族", "新增|民族||回族"};
        QTest::newRow("one added at the end") << "汉族\r\n回族" << "汉族\r\n回族\r\n满族" << QStringList{"新增|民族||满族"};
        QTest::newRow("one added in front") << "汉族\r\n回族" << "满族\r\n汉族\r\n回族" << QStringList{"新增|民族||满族"};
        QTest::newRow("one removed") << "汉族\r\n回族\r\n满族" << "汉族\r\n满族" << QStringList{"删除|民族|回族|"};
        QTest::newRow("one changed") << "汉族\r\n回族\r\n满族" << "汉族\r\n壮族\r\n满族" << QStringList{"修改|民族|回族|壮族"};
        QTest::newRow("two replaced by one") << "甲\r\n乙\r\n丙\r\n丁" << "甲\r\n戊\r\n丁"
                                             << QStringList{"修改|民族|乙|戊", "删除|民族|丙|"};
        QTest::newRow("all removed") << "汉族\r\n回族" << "" << QStringList{"删除|民族|汉族|", "删除|民族|回族|"};
        QTest::newRow("unchanged") << "汉族\r\n回族" << "汉族\r\n回族" << QStringList{};
    }
    // Each history row must carry sa and the key read from the set's key field. Only action,
    // field, old value and new value are compared with the expected rows.
    void pickListEntries()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, rows);
        RecordingSink sink;
        // SetCount makes sure the list at plFolk exists before it is written.
        gPickLists.SetCount(plFolk + 1);
        gPickLists.SetList(plFolk, before, true);
        clearHistory();
        gPickLists.SetList(plFolk, after, true);
        QStringList shown;
        const QString key = QString::number(gPickLists.KeyField()->AsInteger());
        for (const QString &row : history("options")) {
            const QStringList parts = row.split(QLatin1Char('|'));
            QCOMPARE(parts.at(1), QStringLiteral("sa"));
            QCOMPARE(parts.at(2), key);
            shown << QStringList{parts.at(0), parts.at(3), parts.at(4), parts.at(5)}.join(QLatin1Char('|'));
        }
        QCOMPARE(shown, rows);
    }

    // Every list saved at once, and a labelled list new in the database.
    void pickListsSavedTogether()
    {
        RecordingSink sink;
        gPickLists.SetCount(plDuty + 1);
        gPickLists.SetList(plDiploma, QStringLiteral("大专\r\n本科"), true);
        clearHistory();
        gPickLists.SetList(plDiploma, QStringLiteral("大专\r\n本科\r\n硕士"), false);
        gPickLists.SetList(plDuty, QStringLiteral("经理"), false);
        QCOMPARE(history("options"), QStringList());   // the cache only
        gPickLists.SaveAll();
        QStringList fields;
        for (const QString &row : history("options"))
            fields << row.section(QLatin1Char('|'), 3);
        QCOMPARE(fields, QStringList({QStringLiteral("学历||硕士"), gFieldCaptions.Duty + QStringLiteral("||经理")}));
        clearHistory();

        gPickLists.SetListByLabel(QStringLiteral("奖励级别"), QStringLiteral("优\r\n良"));
        fields.clear();
        for (const QString &row : history("options"))
            fields << row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + row.section(QLatin1Char('|'), 3);
        QCOMPARE(fields, QStringList({QStringLiteral("新增|奖励级别||优"), QStringLiteral("新增|奖励级别||良")}));

        // Not written without its history.
        exec("drop table changelog");
        QVERIFY_THROWS_EXCEPTION(EError, gPickLists.SetList(plDiploma, QStringLiteral("博士"), true));
        QCOMPARE(scalar("select List from options where [Key]=:K",
                        {DBParam("K", gPickLists.DataSet()->Value(plDiploma, gPickLists.KeyField()))})
                     .toString(),
                 QStringLiteral("大专\r\n本科\r\n硕士"));
    }

    // The company and the numbered settings: field, old value, new value.
    void companyAndOptions()
    {
        RecordingSink sink;
        TCompany company;
        company.CompanyName = QStringLiteral("博凡科技有限公司");
        company.Tel = QStringLiteral("010-1234");
        QVERIFY(company.SaveCompany());
        const QString key = QString::number(company.Id);
        QVERIFY(history("Company").contains(QStringLiteral("新增|sa|%1|CompanyName||博凡科技有限公司").arg(key)));
        QVERIFY(history("Company").contains(QStringLiteral("新增|sa|%1|Tel||010-1234").arg(key)));
        clearHistory();
        company.Tel = QStringLiteral("010-5678");
        company.Zip = QStringLiteral("100000");
        QVERIFY(company.SaveCompany());
        // The update logs only Tel and Zip, the two fields that changed.
        QCOMPARE(history("Company"), QStringList({QStringLiteral("修改|sa|%1|Tel|010-1234|010-5678").arg(key),
                                                  QStringLiteral("修改|sa|%1|Zip||100000").arg(key)}));
        clearHistory();

        // The first set is cleared away so that the next check sees one change from 30 to 45 on
        // key 122. Storing the same value again logs nothing.
        gKeyValues.SetContractRemindDays(30);
        clearHistory();
        gKeyValues.SetContractRemindDays(45);
        QCOMPARE(history("keyvalue"), QStringList({QStringLiteral("修改|sa|122|Vint|30|45")}));
        clearHistory();
        gKeyValues.SetContractRemindDays(45);
        QCOMPARE(history("keyvalue"), QStringList());

        // Without the changelog table both saves throw, and the stored Tel and Vint keep their
        // previous values.
        exec("drop table changelog");
        company.Tel = QStringLiteral("999");
        QVERIFY_THROWS_EXCEPTION(EError, company.SaveCompany());
        QCOMPARE(scalar("select Tel from Company where Id=:Id", {DBParam("Id", company.Id)}).toString(), QStringLiteral("010-5678"));
        QVERIFY_THROWS_EXCEPTION(EError, gKeyValues.SetContractRemindDays(60));
        QCOMPARE(scalar("select Vint from keyvalue where KeyId=122").toInt(), 45);
    }
};

QTEST_GUILESS_MAIN(TestSettingsHistory)
#include "tst_settingshistory.moc"
