// Emptying the database: exactly the named tables are cleared (every salary
// sheet, whoever may see it), the others keep their rows, and a failure in
// the middle leaves everything as it was.

#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/Schema.h"
#include "maintenance/DataInit.h"

#include <QTest>

namespace {

int countOf(const QString &table) { return gDatabase->Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }

// One row in every fixed table that has none yet (the seed rows stay), and
// a salary table with a row.
void fillEverything()
{
    gDatabase->Execute("create table gz_accoutable5 (Id integer primary key, MonthempId integer, f1 float)");
    gDatabase->ExecSQL("insert into gz_account(Id, AcountName, Acountable) values(5, '月薪', 'gz_accoutable5')");
    gDatabase->ExecSQL("insert into gz_accoutable5 values(1, 1, 100)");
    for (const TableDef &t : FixedTables()) {
        if (countOf(t.name) > 0)
            continue;
        QStringList columns, values;
        for (const ColumnDef &c : t.columns) {
            columns << gDatabase->Dialect().quoteIdentifier(c.name);
            values << (c.type == ColType::Text || c.type == ColType::Memo ? QStringLiteral("'1'")
                       : c.type == ColType::DateTime                     ? gDatabase->DateLiteral(QDate(2013, 3, 12))
                       : c.type == ColType::Blob                         ? QStringLiteral("null")
                                                                         : QStringLiteral("1"));
        }
        gDatabase->Execute(QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(gDatabase->Dialect().quoteIdentifier(t.name), columns.join(','), values.join(',')));
    }
}

QMap<QString, int> counts()
{
    QMap<QString, int> out;
    for (const TableDef &t : FixedTables())
        out.insert(t.name.toLower(), countOf(t.name));
    out.insert("gz_accoutable5", countOf("gz_accoutable5"));
    return out;
}

} // namespace

class TestDataInit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        fillEverything();
    }

    void clearsExactlyTheNamedTables_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("details") << false;
        QTest::newRow("all data") << true;
    }
    void clearsExactlyTheNamedTables()
    {
        QFETCH(bool, all);
        gOperator.LoginId = QStringLiteral("sa");
        gDatabase->Execute("delete from changelog");   // the filled row took a key the database did not give
        ChangeHistory::Record({ChangeHistory::kEdit, QStringLiteral("employee"), QStringLiteral("1"), 1,
                               QStringLiteral("Name"), QStringLiteral("甲"), QStringLiteral("乙"), QString()});
        const QMap<QString, int> before = counts();
        DataInit::Clear(all ? DataInit::Scope::All : DataInit::Scope::Details);
        // The history keeps its rows and that it was cleared, by whom.
        QCOMPARE(countOf("changelog"), before.value("changelog") + 1);
        QCOMPARE(gDatabase->Scalar(TDialect::FirstRowOnly("select Action from changelog order by Id desc")).toString(),
                 ChangeHistory::kClear);
        QCOMPARE(gDatabase->Scalar(TDialect::FirstRowOnly("select FieldName from changelog order by Id desc")).toString(),
                 all ? QStringLiteral("全部数据") : QStringLiteral("明细数据"));
        QCOMPARE(gDatabase->Scalar(TDialect::FirstRowOnly("select LoginId from changelog order by Id desc")).toString(), QStringLiteral("sa"));
        gOperator.Clear();
        QStringList cleared = DataInit::DetailTables();
        cleared << "gz_month" << "gz_monthemp" << "gz_accoutable5";
        if (all)
            cleared += DataInit::EmployeeTables();
        for (QString &c : cleared)
            c = c.toLower();
        for (auto it = before.begin(); it != before.end(); ++it) {
            const int now = countOf(it.key());
            if (it.key() == QLatin1String("changelog"))
                continue;
            if (cleared.contains(it.key()))
                QVERIFY2(now == 0, qPrintable(it.key()));
            else
                QVERIFY2(now == it.value() && now > 0, qPrintable(it.key()));
        }
    }

    // A table missing in the middle: the error reaches the caller and no
    // row is gone.
    void failureDeletesNothing()
    {
        const QMap<QString, int> before = counts();
        gDatabase->Execute(gDatabase->Dialect().dropTableSql("rewards"));
        try {
            DataInit::Clear(DataInit::Scope::All);
            QFAIL("cleared without the table");
        } catch (const EError &e) {
            QVERIFY(!e.text().isEmpty());
        }
        QCOMPARE(gDatabase->TransactionDepth(), 0);
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() != "rewards")
                QCOMPARE(countOf(it.key()), it.value());
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestDataInit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datainit.moc"
