// The change history of salary sheets on both engines: one row per input
// cell a save changed (calculated results are not history), items, sheets
// checked, unchecked, locked and deleted, each with its operator.

#include "GzSheetFixture.h"
#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "data/Errors.h"
#include "payroll/GzDbs.h"

#include <QTest>

using TestQuery::scalar;

namespace {

// History rows as "action|login|table|key|emp|field|old|new|month", oldest first.
QStringList history(const QString &where = QStringLiteral("1=1"))
{
    // Selects the nine changelog columns in the order shown in the header comment, so every row
    // joins into one pipe-separated string. The where text is spliced into the SQL, and its
    // default 1=1 keeps every row. Ordering by Id returns rows in insertion order, which the tests
    // treat as oldest first.
    TRecordSet rs;
    rs.Open(QStringLiteral("select Action, LoginId, TableName, RecordKey, EmpId, FieldName, OldValue, NewValue, MonthText "
                           "from changelog where %1 order by Id").arg(where));
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList parts;
        // Null columns come out as empty text between pipes, as the expected rows show. For
        // example, "…|1||审核人|…" is a sheet row with no employee.
        for (const TField *f : rs.DataSet()->Fields())
            parts << f->AsString();
        rows << parts.join(QLatin1Char('|'));
    }
    return rows;
}

// Resets the global operator before setting only its login. The LoginId in each later history row
// is then exactly the one given here, never one left over from an earlier call.
void actAs(const QString &login)
{
    gOperator.Clear();
    gOperator.LoginId = login;
}

// Reads the raw column f<item id> of row id from the account's sheet table and formats it with
// ChangeHistory::ValueText. A value read before a save can then be compared directly with the
// OldValue text of the row that save writes.
QString stored(const GzFixture::Built &b, int id, int item)
{
    return ChangeHistory::ValueText(scalar(QStringLiteral("select f%1 from %2 where Id=:Id").arg(b.itemIds.at(item)).arg(b.account.Acountable),
                                           {DBParam("Id", id)}));
}

} // namespace

class TestGzHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test slot runs once for each engine row that TestDb::addEngines adds.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // Every test starts on a fresh database as sa, so rows written while building fixtures
        // carry that login.
        if (!TestDb::openFresh())
            return;
        actAs(QStringLiteral("sa"));
    }
    // Clearing the global operator after each test keeps one test's login out of the next test's
    // history rows.
    void cleanup() { gOperator.Clear(); }

    // Creating an item writes one 新增 row for each of its six fields, with no employee and no
    // month. A later formula-only edit writes a single 修改 row whose old value is the fixture's
    // formula.
    void items()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(100, 3);
        const QString first = QString::number(b.itemIds.first());
        QCOMPARE(history(QStringLiteral("TableName='gz_accountfields' and RecordKey='%1'").arg(first)), QStringList({
            QStringLiteral("新增|sa|gz_accountfields|%1||项目名称||基本|").arg(first),
            QStringLiteral("新增|sa|gz_accountfields|%1||类型||0|").arg(first),
            QStringLiteral("新增|sa|gz_accountfields|%1||合计项||否|").arg(first),
            QStringLiteral("新增|sa|gz_accountfields|%1||小数位||2|").arg(first),
            QStringLiteral("新增|sa|gz_accountfields|%1||帐套||%2|").arg(first).arg(b.account.Id),
            QStringLiteral("新增|sa|gz_accountfields|%1||印工资条||是|").arg(first),
        }));
        // Removes the creation rows, so the next comparison sees only the formula edit.
        gDatabase->Execute("delete from changelog");
        TgzAccountfieldsSet fields;
        fields.OpenByAccount(b.account.Id);
        // Item 13 is chosen because its formula in GzFixture::Items is what the expected OldValue
        // quotes.
        QVERIFY(fields.DataSet()->Locate("Id", b.itemIds.at(13)));
        RgzAccountfield f = fields.GetRecord();
        f.FieldFormula = QStringLiteral("[AgeOfWork]*20");
        QVERIFY(fields.SaveField(f));
        QCOMPARE(history(), QStringList({QStringLiteral("修改|sa|gz_accountfields|%1||公式|%2|[AgeOfWork]*20|")
                                             .arg(b.itemIds.at(13))
                                             .arg(QString::fromUtf8(GzFixture::Items().at(13).formula))}));
    }

    // A value changed after the sheet was checked and unchecked shows every
    // step with its operator; only the input cells changed are recorded.
    void valuesAcrossCheckAndUncheck()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(100, 7);
        gDatabase->Execute("delete from changelog");
        // Acountable is the account's sheet table name, and history rows carry it as TableName.
        const QString table = b.account.Acountable;
        // Sheet columns are named f plus the item id. Item 0 is therefore column f<id>, and its
        // label 基本 appears as FieldName.
        const QString basic = QStringLiteral("f%1").arg(b.itemIds.at(0));
        const QString note = QStringLiteral("f%1").arg(b.itemIds.at(11));

        actAs(QStringLiteral("li"));
        // Read before the save because the fixture has already filled these cells. The expected
        // OldValue must equal whatever ValueText gives for them.
        const QString basicWas = stored(b, 1, 0);
        const QString noteWas = stored(b, 2, 11);
        {
            TgzAccountableSet set(b.account);
            set.OpenRows(b.month, QString(), false);
            set.SetValue(0, basic, 1234.5);
            // Double quotes, a backslash and an apostrophe must reach NewValue unchanged, which
            // the second expected row checks.
            set.SetValue(1, note, QStringLiteral("改过 \"引号\" \\ 'x'"));
            // Writing a cell's own stored value back is not a change, so row 3 adds no history
            // row.
            set.SetValue(2, basic, scalar(QStringLiteral("select %1 from %2 where Id=3").arg(basic, table)));   // unchanged
            set.SaveValues();
        }
        // The save records exactly the two changed input cells, operator li and month 2024-06.
        // RecordKey and EmpId read 1 and 2 for these fixture rows.
        QCOMPARE(history(), QStringList({
            QStringLiteral("修改|li|%1|1|1|基本|%2|1234.5|2024-06").arg(table, basicWas),
            QStringLiteral("修改|li|%1|2|2|备注|%2|改过 \"引号\" \\ 'x'|2024-06").arg(table, noteWas),
        }));

        // Checking and unchecking happen as sa, so those rows name sa, while the edit between them
        // names wang.
        actAs(QStringLiteral("sa"));
        RGzMonth m;
        QVERIFY(TgzMonthSet::LoadMonth(1, m));
        // The first toggle records 审核人 going from empty to sa, and the second records it going
        // back. Both rows appear in that order below.
        QVERIFY(TgzMonthSet::ToggleCheck(m));
        QVERIFY(TgzMonthSet::ToggleCheck(m));
        actAs(QStringLiteral("wang"));
        {
            TgzAccountableSet set(b.account);
            set.OpenRows(b.month, QString(), false);
            set.SetValue(0, basic, 2000.0);
            set.SaveValues();
        }
        actAs(QStringLiteral("sa"));
        QVERIFY(TgzMonthSet::SetLocked(m, true));
        QVERIFY(TgzMonthSet::SetLocked(m, false));
        // mid(2) skips li's two rows already compared. The edit's old value 1234.5 is li's value,
        // and 2000 is written without decimals.
        QCOMPARE(history().mid(2), QStringList({
            QStringLiteral("审核|sa|gz_month|1||审核人||sa|2024-06"),
            QStringLiteral("反审|sa|gz_month|1||审核人|sa||2024-06"),
            QStringLiteral("修改|wang|%1|1|1|基本|1234.5|2000|2024-06").arg(table),
            QStringLiteral("锁定|sa|gz_month|1||锁定|否|是|2024-06"),
            QStringLiteral("解锁|sa|gz_month|1||锁定|是|否|2024-06"),
        }));

        // A save whose history cannot be written is not made.
        gDatabase->Execute("drop table changelog");
        {
            TgzAccountableSet set(b.account);
            set.OpenRows(b.month, QString(), false);
            set.SetValue(0, basic, 3000.0);
            // With changelog dropped, writing history fails and SaveValues throws EError.
            QVERIFY_THROWS_EXCEPTION(EError, set.SaveValues());
        }
        // The cell still holds wang's 2000, so the value and its history row fail together.
        QCOMPARE(stored(b, 1, 0), QStringLiteral("2000"));
    }

    // A save of many cells writes their rows in several statements, each
    // row with its own record and time, in the rows' order.
    void manyCells()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(1100, 5);
        gDatabase->Execute("delete from changelog");
        const QString basic = QStringLiteral("f%1").arg(b.itemIds.at(0));
        TgzAccountableSet set(b.account);
        set.OpenRows(b.month, QString(), false);
        // Row r gets 90000 + r, so new values are distinct and rising: row 0 gets 90000 and row
        // 1099 gets 91099.
        for (int r = 0; r < 1100; ++r)
            set.SetValue(r, basic, 90000.0 + r);
        set.SaveValues();
        // One history row per changed cell, none lost or merged across the several statements.
        QCOMPARE(scalar("select count(*) from changelog").toInt(), 1100);
        // Every row carries its own time and employee, whichever statement wrote it.
        QCOMPARE(scalar("select count(*) from changelog where ChangedAt is null or EmpId is null").toInt(), 0);
        const QStringList rows = history();
        // Section 7 of a history() string is NewValue, counting action as 0, login 1, table 2, key
        // 3, employee 4, field 5 and old value 6.
        QCOMPARE(rows.first().section(QLatin1Char('|'), 7, 7), QStringLiteral("90000"));
        QCOMPARE(rows.last().section(QLatin1Char('|'), 7, 7), QStringLiteral("91099"));
        // Strictly rising new values in Id order prove the rows were stored in the sheet's row
        // order.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows.at(i - 1).section(QLatin1Char('|'), 7, 7).toInt() < rows.at(i).section(QLatin1Char('|'), 7, 7).toInt());
    }

    void deletedSheet()
    {
        RecordingSink sink;
        GzFixture::Build(100, 5);
        gDatabase->Execute("delete from changelog");
        RGzMonth m;
        QVERIFY(TgzMonthSet::LoadMonth(1, m));
        // Deleting sheet 1 writes a single 删除 row, not one per value. Its OldValue is the title 六月
        // and its month is 2024-06.
        TgzMonthSet::DeleteMonth(m);
        QCOMPARE(history(), QStringList({QStringLiteral("删除|sa|gz_month|1|||六月||2024-06")}));
    }

    // Items moved in the calculation order: the places that changed.
    void itemOrder()
    {
        RecordingSink sink;
        TgzAccountSet accounts;
        RgzAccount a;
        a.AcountName = QStringLiteral("甲");
        QVERIFY(accounts.SaveAccount(a));
        TgzAccountfieldsSet fields;
        QList<RgzAccountfield> items;
        for (const char *label : {"基本", "岗位", "补贴"}) {
            RgzAccountfield f;
            f.AcountId = a.Id;
            f.FieldLabel = QString::fromUtf8(label);
            // SaveField fills f.Id before the copy is appended. items therefore holds the stored
            // ids in creation order, at calculation places 1, 2 and 3.
            QVERIFY(fields.SaveField(f));
            items << f;
        }
        gDatabase->Execute("delete from changelog");
        const QString first = QString::number(items.at(0).Id);
        const QString second = QString::number(items.at(1).Id);
        const QString third = QString::number(items.at(2).Id);
        // Moving the first item down swaps it with the second. The second's row (2 to 1) is
        // written before the first's (1 to 2).
        QVERIFY(fields.MoveDown(items.at(0)));
        QCOMPARE(history(), QStringList({QStringLiteral("修改|sa|gz_accountfields|%1||计算顺序|2|1|").arg(second),
                                         QStringLiteral("修改|sa|gz_accountfields|%1||计算顺序|1|2|").arg(first)}));
        gDatabase->Execute("delete from changelog");
        // After that swap the first item sits at place 2. Moving the third up therefore swaps it
        // with the first: third 3 to 2, then first 2 to 3.
        QVERIFY(fields.MoveUp(items.at(2)));
        QCOMPARE(history(), QStringList({QStringLiteral("修改|sa|gz_accountfields|%1||计算顺序|3|2|").arg(third),
                                         QStringLiteral("修改|sa|gz_accountfields|%1||计算顺序|2|3|").arg(first)}));
        // Not moved without its history.
        gDatabase->Execute("drop table changelog");
        // With changelog gone the move throws, and the third item keeps place 2 from the move that
        // succeeded.
        QVERIFY_THROWS_EXCEPTION(EError, fields.MoveUp(items.at(2)));
        QCOMPARE(scalar("select FieldIndex from gz_accountfields where Id=:Id", {DBParam("Id", items.at(2).Id)}).toInt(), 2);
    }

    // A new sheet is one row; values copied into it from an earlier month
    // are one more row naming that month, not a row per value.
    void sheetCreatedAndCopied()
    {
        RecordingSink sink;
        TgzAccountSet accounts;
        RgzAccount a;
        a.AcountName = QStringLiteral("甲");
        QVERIFY(accounts.SaveAccount(a));
        TgzAccountfieldsSet fields;
        RgzAccountfield basic;
        basic.AcountId = a.Id;
        basic.FieldLabel = QStringLiteral("基本");
        QVERIFY(fields.SaveField(basic));
        for (int id = 1; id <= 3; ++id) {
            // Three employees, each with a join code and membership in account a, give the new
            // sheet three rows.
            gDatabase->Execute("insert into employee(Id, Name) values(:Id, :N)", {DBParam("Id", id), DBParam("N", QStringLiteral("员工%1").arg(id))});
            gDatabase->Execute("insert into empjoin(EmpId, Code) values(:Id, :C)", {DBParam("Id", id), DBParam("C", QStringLiteral("E%1").arg(id))});
            gDatabase->Execute("insert into gz_accountemp(EmpId, AccountId) values(:Id, :A)", {DBParam("Id", id), DBParam("A", a.Id)});
        }
        gDatabase->Execute("delete from changelog");

        RGzMonth march;
        march.YearX = 2024;
        march.MonthX = 3;
        march.Title = QStringLiteral("三月");
        // Rows is the count of employee rows created. The single history row holds the title and
        // that count as 三月 (3 名员工).
        QCOMPARE(TgzMonthSet::CreateMonth(march).Rows, 3);
        QCOMPARE(history(), QStringList({QStringLiteral("新增|sa|gz_month|%1||||三月 (3 名员工)|2024-03").arg(march.Id)}));
        // A direct update writes no history and gives march values to copy.
        gDatabase->Execute(QStringLiteral("update %1 set f%2=1000").arg(a.Acountable).arg(basic.Id));

        RGzMonth april = march;
        april.MonthX = 4;
        april.Title = QStringLiteral("四月");
        TgzMonthSet::CreateMonth(april);
        // Drops the row written by april's creation, leaving only the copy's row to compare.
        gDatabase->Execute("delete from changelog");
        // Three rows are copied, and one 复制数据 row is written on april naming the source month
        // 2024-03 and the count.
        QCOMPARE(TgzMonthSet::CopyMonthValues(march, april), 3);
        QCOMPARE(history(), QStringList({QStringLiteral("修改|sa|gz_month|%1||复制数据||从 2024-03 复制 3 条工资记录|2024-04").arg(april.Id)}));

        // A copy whose history cannot be written is not made.
        RGzMonth may = march;
        may.MonthX = 5;
        may.Title = QStringLiteral("五月");
        TgzMonthSet::CreateMonth(may);
        gDatabase->Execute("drop table changelog");
        // The copy throws without changelog. Afterwards no row of may's sheet holds a basic value,
        // so no value was copied either.
        QVERIFY_THROWS_EXCEPTION(EError, TgzMonthSet::CopyMonthValues(march, may));
        QCOMPARE(scalar(QStringLiteral("select count(*) from %1 t, gz_monthemp me where t.MonthempId=me.Id and me.MonthId=:M "
                                       "and t.f%2 is not null").arg(a.Acountable).arg(basic.Id),
                        {DBParam("M", may.Id)}).toInt(), 0);
    }
};

// Runs the test without a GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestGzHistory)
#include "tst_gzhistory.moc"
