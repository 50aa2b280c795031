// Account sets and salary items: run-time salary tables and columns, the
// total mark, the calculation order, guarded deletion and the checks made
// before an item is saved, on both engines.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "data/Errors.h"
#include "payroll/GzDbs.h"

#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

// Tests the account sets and their salary items on every engine that TestDb::addEngines registers.
// Saving an account creates its run-time salary table gz_accoutable<Id>; saving an item adds a
// column f<Id> to that table, a number for type 0 and a text of 50 for type 1. Refusals arrive as
// thrown EError, which errorOf turns into text so that messages can be compared. Other tests cover
// deleting only when no salary data exists, the single total mark, and item order by FieldIndex
// and then Id.
RgzAccount newAccount(const QString &name)
{
    RgzAccount r;
    r.AcountName = name;
    r.AcountNotes = QStringLiteral("说明");
    r.Active = true;
    r.Architect = QStringLiteral("sa");
    r.Architime = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
    return r;
}

// Every helper item asks for 2 decimals; type 0 gives a number column and type 1 a text column.
RgzAccountfield item(int account, const QString &label, const QString &formula = QString(), int type = 0)
{
    RgzAccountfield f;
    f.AcountId = account;
    f.FieldLabel = label;
    f.FieldFormula = formula;
    f.FieldType = type;
    f.Xiaoshu = 2;
    return f;
}

// Lower-cases the name before the lookup, so the check relies on TableNames listing names in lower
// case.
bool hasTable(const QString &name) { return gDatabase->TableNames().contains(name.toLower()); }

// Returns an empty string when fn throws nothing, and the EError text when it does; any other
// exception still propagates.
QString errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const EError &e) {
        return e.text();
    }
    return QString();
}

// A new set opened from the database, so the order shown is the stored one, not the one cached in
// the caller's set.
QStringList labelsInOrder(int account)
{
    TgzAccountfieldsSet set;
    set.OpenByAccount(account);
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.LabelFld()->AsString();
    return out;
}

} // namespace

class TestGzAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init() { TestDb::openFresh(); }

    void accountLifecycle()
    {
        TgzAccountSet set;
        set.OpenAll();
        RgzAccount a = newAccount("工人");
        // The first account gets Id 1, and its table name is built from that Id.
        QVERIFY(set.SaveAccount(a));
        QCOMPARE(a.Id, 1);
        QCOMPARE(a.Acountable, QStringLiteral("gz_accoutable1"));
        QVERIFY(hasTable("gz_accoutable1"));
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(set.GetRecord().AcountName, QStringLiteral("工人"));
        QCOMPARE(scalar("select Architect from gz_account where Id=1").toString(), QStringLiteral("sa"));

        RgzAccount b = newAccount("干部");
        QVERIFY(set.SaveAccount(b));
        QCOMPARE(b.Acountable, QStringLiteral("gz_accoutable2"));

        // Update: name and activity; the cached row follows.
        b.AcountName = "管理人员";
        b.Active = false;
        // Saving an existing Id updates the row; Active false is stored as 0, and the cached row
        // in the set changes with it.
        QVERIFY(set.SaveAccount(b));
        QCOMPARE(scalar("select AcountName from gz_account where Id=2").toString(), QStringLiteral("管理人员"));
        QCOMPARE(scalar("select Active from gz_account where Id=2").toInt(), 0);
        QVERIFY(set.DataSet()->Locate("Id", 2));
        QCOMPARE(set.GetRecord().Active, false);

        // Deleting the newest frees its Id and table name for the next one.
        set.DeleteAccount(b);
        QVERIFY(!hasTable("gz_accoutable2"));
        QCOMPARE(set.RecordCount(), 1);
        RgzAccount c = newAccount("临时工");
        QVERIFY(set.SaveAccount(c));
        QCOMPARE(c.Acountable, QStringLiteral("gz_accoutable2"));
        QVERIFY(hasTable("gz_accoutable2"));
    }

    void accountRefusals()
    {
        RecordingSink sink;
        TgzAccountSet set;
        set.OpenAll();
        RgzAccount a = newAccount("工人");
        QVERIFY(set.SaveAccount(a));

        RgzAccount missing = a;
        missing.Id = 99;
        // An Id that is not in the set is refused, and the message names that Id.
        QVERIFY(!set.SaveAccount(missing));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n没有定位到99\t"));

        // A table name that is not a salary table reaches no statement.
        for (const QString &bad : {QStringLiteral("gz_account"), QStringLiteral("gz_accoutable1; drop table gz_month"),
                                   QStringLiteral("gz_accoutable"), QStringLiteral("GZ_ACCOUTABLE1")}) {
            RgzAccount t = a;
            t.Acountable = bad;
            const qint64 before = gDatabase->StatementCount();
            QVERIFY(!errorOf([&] { set.SaveAccount(t); }).isEmpty());
            QVERIFY(!errorOf([&] { set.HasNoSalaryData(t); }).isEmpty());
            QVERIFY(!errorOf([&] { set.DeleteAccount(t); }).isEmpty());
            QCOMPARE(gDatabase->StatementCount(), before);
        }
        QVERIFY(hasTable("gz_month"));
        QCOMPARE(scalar("select Acountable from gz_account where Id=1").toString(), QStringLiteral("gz_accoutable1"));
    }

    void deleteOnlyWhenEmpty()
    {
        TgzAccountSet set;
        set.OpenAll();
        RgzAccount a = newAccount("工人");
        QVERIFY(set.SaveAccount(a));
        TgzAccountfieldsSet fields;
        RgzAccountfield f = item(a.Id, "基本工资");
        QVERIFY(fields.SaveField(f));
        // An assignment, a month-employee row and a salary row are made so that the account has
        // salary data.
        gDatabase->Execute("insert into gz_accountemp(EmpId, AccountId) values(7, 1)");
        gDatabase->Execute("insert into gz_monthemp(Id, MonthId, EmpId) values(1, 1, 7)");
        gDatabase->Execute("insert into gz_accoutable1(Id, MonthempId) values(1, 1)");
        QVERIFY(!set.HasNoSalaryData(a));

        // Refused while salary rows exist: the table, the assignment, the item and the cached row
        // all stay.
        const QString why = errorOf([&] { set.DeleteAccount(a); });
        QCOMPARE(why, QStringLiteral("系统不允许删除\"工人\", 因为此账套存在工资数据, 除非先删除工资数据."));
        QVERIFY(hasTable("gz_accoutable1"));
        QCOMPARE(scalar("select AccountId from gz_accountemp where EmpId=7").toInt(), 1);
        QCOMPARE(scalar("select count(*) from gz_accountfields").toInt(), 1);
        QCOMPARE(set.RecordCount(), 1);

        gDatabase->Execute("delete from gz_accoutable1");
        QVERIFY(set.HasNoSalaryData(a));
        // Once the salary table is empty, deleting drops the table, sets the account's assignments
        // to null, and deletes its items and its gz_account row.
        set.DeleteAccount(a);
        QVERIFY(!hasTable("gz_accoutable1"));
        QVERIFY(scalar("select AccountId from gz_accountemp where EmpId=7").isNull());
        QCOMPARE(scalar("select count(*) from gz_accountfields").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_account").toInt(), 0);
        QCOMPARE(set.RecordCount(), 0);
    }

    void itemsAndColumns()
    {
        TgzAccountSet set;
        set.OpenAll();
        RgzAccount a = newAccount("工人");
        QVERIFY(set.SaveAccount(a));
        TgzAccountfieldsSet fields;
        fields.OpenByAccount(a.Id);

        RgzAccountfield basic = item(a.Id, "基本工资");
        RgzAccountfield bank = item(a.Id, "开户行", QString(), 1);
        RgzAccountfield gross = item(a.Id, "应发", "基本工资*1.1");
        gross.IsTotal = true;
        QVERIFY(fields.SaveField(basic));
        QVERIFY(fields.SaveField(bank));
        QVERIFY(fields.SaveField(gross));
        // FieldIndex counts from 1 in save order, the column name is f<Id>, and TableName comes
        // from the account.
        QCOMPARE(basic.FieldIndex, 1);
        QCOMPARE(gross.FieldIndex, 3);
        QCOMPARE(gross.FieldName, QStringLiteral("f%1").arg(gross.Id));
        QCOMPARE(gross.TableName, QStringLiteral("gz_accoutable1"));
        QCOMPARE(fields.RecordCount(), 3);

        // The columns exist with their kinds: a number and a text of 50.
        gDatabase->Execute(QStringLiteral("insert into gz_monthemp(Id) values(1)"));
        // Writing and reading a value in each new column shows both columns exist and hold their
        // kinds.
        gDatabase->Execute(QStringLiteral("insert into gz_accoutable1(Id, MonthempId, f%1, f%2) values(1, 1, :n, :t)")
                               .arg(basic.Id).arg(bank.Id),
                           {DBParam("n", 1234.56), DBParam("t", QStringLiteral("工商银行"))});
        QCOMPARE(scalar(QStringLiteral("select f%1 from gz_accoutable1").arg(basic.Id)).toDouble(), 1234.56);
        QCOMPARE(scalar(QStringLiteral("select f%1 from gz_accoutable1").arg(bank.Id)).toString(), QStringLiteral("工商银行"));
        // Column types are read from information_schema, so this check runs only on the server
        // engine.
        if (TestDb::isServer()) {
            QCOMPARE(scalar("select data_type from information_schema.columns where table_name='gz_accoutable1' and column_name=:c",
                            {DBParam("c", QStringLiteral("f%1").arg(basic.Id))}).toString(), QStringLiteral("double precision"));
            QCOMPARE(scalar("select character_maximum_length from information_schema.columns where table_name='gz_accoutable1' and column_name=:c",
                            {DBParam("c", QStringLiteral("f%1").arg(bank.Id))}).toInt(), 50);
        }

        // Total mark: one per set; saving without the mark leaves the others.
        RgzAccountfield net = item(a.Id, "实发", "应发-10");
        net.IsTotal = true;
        // Saving a new item with the mark takes the mark from the item that held it.
        QVERIFY(fields.SaveField(net));
        QCOMPARE(column("select FieldLabel from gz_accountfields where IsTotal<>0"), QStringList{"实发"});
        basic.FieldNote = "备注";
        // Positions the cached set on basic before saving it again.
        QVERIFY(fields.DataSet()->Locate("Id", basic.Id));
        QVERIFY(fields.SaveField(basic));
        QCOMPARE(column("select FieldLabel from gz_accountfields where IsTotal<>0"), QStringList{"实发"});
        // The cached rows also show a single mark, so the set stays in step with the table.
        int marked = 0;
        for (fields.First(); !fields.Eof(); fields.Next())
            marked += fields.GetRecord().IsTotal ? 1 : 0;
        QCOMPARE(marked, 1);

        // Editing keeps the column; the kind cannot change.
        const int columnsBefore = gDatabase->Dialect().isServer()
            ? scalar("select count(*) from information_schema.columns where table_name='gz_accoutable1'").toInt() : 0;
        basic.FieldLabel = "岗位工资";
        QVERIFY(fields.SaveField(basic));
        if (gDatabase->Dialect().isServer())
            QCOMPARE(scalar("select count(*) from information_schema.columns where table_name='gz_accoutable1'").toInt(), columnsBefore);
        // Changing FieldType on a saved item throws, because its column already exists with the
        // old kind.
        basic.FieldType = 1;
        QCOMPARE(errorOf([&] { fields.SaveField(basic); }), QStringLiteral("项目\"岗位工资\"的类型不能修改"));
    }

    void itemRefusals_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        // Each row gives a label, a formula, a type and the expected start of the error; an empty
        // message means the save must succeed.
        QTest::newRow("empty label") << "  " << "" << 0 << "项目名称必须填写";
        QTest::newRow("digits") << "123" << "" << 0 << "项目名称\"123\"不能只由数字或运算符组成";
        QTest::newRow("operators") << "+-*/" << "" << 0 << "项目名称\"+-*/\"不能只由数字或运算符组成";
        QTest::newRow("number with per cent") << "1.5%" << "" << 0 << "项目名称\"1.5%\"不能只由数字或运算符组成";
        QTest::newRow("duplicate") << "基本工资" << "" << 0 << "项目名称\"基本工资\"已经存在";
        // Basic is the only saved item, and a name not yet saved is refused with the rule about
        // earlier items.
        QTest::newRow("later or unknown item") << "奖金" << "基本工资+绩效" << 0 << "项目\"奖金\"的公式错误: 不认识 \"绩效\" (只能引用排在本项目之前的项目)";
        QTest::newRow("statement in formula") << "奖金" << "1); drop table gz_account; --" << 0 << "项目\"奖金\"的公式错误: 不允许使用分号";
        QTest::newRow("text result in number item") << "奖金" << "'a' & 'b'" << 0 << "项目\"奖金\"的数字型项目的公式结果必须是数字";
        // Worked out in the program, deep nesting is taken on either engine.
        QTest::newRow("deep nesting is taken") << "奖金" << QString(QString("abs(").repeated(60) + "1" + QString(")").repeated(60)) << 0 << "";
        // A NUL character is refused whether it sits in a formula literal or in the label.
        QTest::newRow("NUL in a formula literal") << "奖金" << QString(QString("iif([Duty]='a") + QChar(0) + "b', 1, 2)") << 0
                                                  << "项目\"奖金\"中含有无效的字符(NUL),请重新输入.";
        QTest::newRow("NUL in a label") << QString(QString("奖") + QChar(0) + "金") << "" << 0 << "项目\"奖金\"中含有无效的字符(NUL),请重新输入.";
    }
    void itemRefusals()
    {
        QFETCH(QString, label);
        QFETCH(QString, formula);
        QFETCH(int, type);
        QFETCH(QString, message);
        TgzAccountSet set;
        RgzAccount a = newAccount("工人");
        QVERIFY(set.SaveAccount(a));
        TgzAccountfieldsSet fields;
        fields.OpenByAccount(a.Id);
        RgzAccountfield basic = item(a.Id, "基本工资");
        QVERIFY(fields.SaveField(basic));
        RgzAccountfield f = item(a.Id, label, formula, type);
        const QString why = errorOf([&] { fields.SaveField(f); });
        // The message is compared by its start, so any text after it is allowed.
        if (message.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.startsWith(message), qPrintable(why));
        // After a refusal, only basic remains, both in the table and in the open set.
        if (!why.isEmpty()) {
            QCOMPARE(scalar("select count(*) from gz_accountfields").toInt(), 1);
            QCOMPARE(fields.RecordCount(), 1);
        }
    }

    void calculationOrder()
    {
        TgzAccountSet set;
        RgzAccount a = newAccount("工人");
        QVERIFY(set.SaveAccount(a));
        TgzAccountfieldsSet fields;
        RgzAccountfield x = item(a.Id, "甲"), y = item(a.Id, "乙"), z = item(a.Id, "丙");
        QVERIFY(fields.SaveField(x));
        QVERIFY(fields.SaveField(y));
        QVERIFY(fields.SaveField(z));
        // MoveUp swaps y with the item before it, and MoveDown moves it back one step at a time.
        QVERIFY(fields.MoveUp(y));
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"乙", "甲", "丙"}));
        QVERIFY(fields.MoveDown(y));
        QVERIFY(fields.MoveDown(y));
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"甲", "丙", "乙"}));
        // The first moved up keeps its place with index 0.
        QVERIFY(fields.MoveUp(x));
        QCOMPARE(scalar("select FieldIndex from gz_accountfields where Id=:Id", {DBParam("Id", x.Id)}).toInt(), 0);
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"甲", "丙", "乙"}));
        // Equal indexes are ordered by Id, and a move between them shows.
        gDatabase->Execute("update gz_accountfields set FieldIndex=5");
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"甲", "乙", "丙"}));
        QVERIFY(fields.MoveUp(z));
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"甲", "丙", "乙"}));
        QVERIFY(fields.MoveDown(x));
        QCOMPARE(labelsInOrder(a.Id), (QStringList{"丙", "甲", "乙"}));
        RgzAccountfield gone = x;
        gone.Id = 99;
        // An item with an unknown Id cannot be moved, and MoveUp returns false.
        QVERIFY(!fields.MoveUp(gone));
    }
};

QTEST_GUILESS_MAIN(TestGzAccounts)
#include "tst_gzaccounts.moc"
