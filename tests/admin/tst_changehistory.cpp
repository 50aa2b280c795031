// The change history of operators, rights, passwords and logins, on both
// engines: which rows each change leaves, none for a change rolled back, and
// no change when its history cannot be written.

#include "AdminTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/ChangeHistory.h"
#include "admin/qxProj.h"
#include "data/Errors.h"
#include "payroll/GzPayrollRights.h"

#include <QCoreApplication>
#include <QTest>

using namespace AdminTest;

namespace {

// Every history row as "action|login|table|key|field|old|new", oldest first.
QStringList history()
{
    // Reads every changelog row ordered by Id, so rows come back in the order they were written.
    // Each row's fields are joined with '|'. A null OldValue or NewValue must appear as an empty
    // segment, as the expected strings below rely on.
    TRecordSet rs;
    rs.Open(QStringLiteral("select Action, LoginId, TableName, RecordKey, FieldName, OldValue, NewValue from changelog order by Id"));
    QStringList rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        QStringList parts;
        for (const TField *f : rs.DataSet()->Fields())
            parts << f->AsString();
        rows << parts.join(QLatin1Char('|'));
    }
    return rows;
}

// Called between steps so that each QCOMPARE on history() sees only the rows written by the step
// just before it.
void clearHistory() { exec(QStringLiteral("delete from changelog")); }

} // namespace

class TestChangeHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every slot in this class runs once for each engine row that TestDb::addEngines adds.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        // A fresh database per test keeps one test's history rows out of the next. The changes
        // made through TOperatorSet are then attributed to sa, which becomes the LoginId of their
        // rows.
        if (!TestDb::openFresh())
            return;
        gOperator.LoadOperator(QStringLiteral("sa"));
    }
    // Clears the global operator so that the login of one test does not carry over into the next.
    void cleanup() { gOperator.Clear(); }

    // Each kind of operator change leaves exactly its rows.
    void operatorChanges()
    {
        RecordingSink sink;
        TOperatorSet set;
        set.InsertOperator(QStringLiteral("li"), QStringLiteral("pw1"), QStringLiteral(",1,2,"), QString(),
                           QStringLiteral("123"), QStringLiteral("李"));
        // An insert writes one row for the key itself (empty field, login as new value) and then
        // one row per non-empty field. The note is passed as QString(), so it gets no row, which
        // leaves four rows.
        QCOMPARE(history(), QStringList({
            QStringLiteral("新增|sa|operator|li|||li"),
            QStringLiteral("新增|sa|operator|li|姓名||李"),
            QStringLiteral("新增|sa|operator|li|联系方式||123"),
            QStringLiteral("新增|sa|operator|li|权限||,1,2,"),
        }));
        clearHistory();

        // Only the fields that changed; the password as changed, never its value.
        set.UpdateOperator(QStringLiteral("li"), QStringLiteral("secret"), QStringLiteral(",1,3,"), QStringLiteral("备注"),
                           QStringLiteral("123"), QStringLiteral("李"));
        // Name and contact are passed unchanged, so they leave no rows. Only the note, the rights
        // and the password are logged, and the password only as a fixed marker, with no old or new
        // value.
        QCOMPARE(history(), QStringList({
            QStringLiteral("修改|sa|operator|li|备注||备注"),
            QStringLiteral("修改|sa|operator|li|权限|,1,2,|,1,3,"),
            QStringLiteral("修改|sa|operator|li|密码||(已更改)"),
        }));
        // Checks directly that the clear password text appears in neither value column of any row.
        QCOMPARE(scalar(QStringLiteral("select count(*) from changelog where OldValue like '%secret%' or NewValue like '%secret%'")).toInt(), 0);
        clearHistory();

        // The operator's own password change.
        TOperator li;
        li.LoadOperator(QStringLiteral("li"));
        // Making li the global operator attributes the next row to li rather than sa, as the
        // expected LoginId shows.
        gOperator = li;
        QCOMPARE(li.ChangePassword(QStringLiteral("secret"), QStringLiteral("new"), QStringLiteral("new")),
                 TOperator::TPasswordChange::Changed);
        QCOMPARE(history(), QStringList({QStringLiteral("修改|li|operator|li|密码||(已更改)")}));
        clearHistory();
        // Restores sa so that the payroll and delete rows below name sa.
        gOperator.LoadOperator(QStringLiteral("sa"));

        // Payroll rights: one row per part that changed.
        exec(QStringLiteral("insert into department(Id, Code, Name) values(1, '01', '生产部')"));
        // One department entry for li, pointing at department 1 inserted just above.
        QList<Rgz_operatordept> depts{{0, QStringLiteral("li"), 1, QStringLiteral("生产部")}};
        // li had no payroll rights before this call, so both parts (all-departments flag and
        // department list) are logged with empty old values.
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights({{QStringLiteral("li"), false}}, depts));
        QCOMPARE(history(), QStringList({
            QStringLiteral("修改|sa|gz_operatorights|li|全部部门||否"),
            QStringLiteral("修改|sa|gz_operatorights|li|工资部门||生产部"),
        }));
        clearHistory();
        // Same department list, with only the all-departments flag flipped. Exactly one row is
        // written, carrying both the old and the new flag text.
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights({{QStringLiteral("li"), true}}, depts));
        QCOMPARE(history(), QStringList({QStringLiteral("修改|sa|gz_operatorights|li|全部部门|否|是")}));
        clearHistory();

        set.DeleteOperator(QStringLiteral("li"));
        // A delete row has an empty field name, the login as old value and an empty new value.
        QCOMPARE(history(), QStringList({QStringLiteral("删除|sa|operator|li||li|")}));

        // Time, workstation and kind are filled on every row.
        QCOMPARE(scalar(QStringLiteral("select count(*) from changelog where ChangedAt is null or Workstation is null")).toInt(), 0);
        // scalar() returns the first row. Every row here was written by this process, so any row
        // must carry ChangeHistory::Workstation().
        QCOMPARE(scalar(QStringLiteral("select Workstation from changelog")).toString(), ChangeHistory::Workstation());
        // ChangedAt is read back as text and parsed with TDialect::parseDateTime. It must lie
        // within 120 seconds of now.
        QVERIFY(qAbs(TDialect::parseDateTime(scalar(QStringLiteral("select ChangedAt from changelog")).toString())
                         .secsTo(QDateTime::currentDateTime())) < 120);
    }

    void logins()
    {
        RecordingSink sink;
        TOperatorSet set;
        // The insert's own history is cleared so that only login rows remain to compare.
        set.InsertOperator(QStringLiteral("li"), QStringLiteral("pw"), QString(), QString(), QString(), QString());
        clearHistory();
        // With no operator loaded, the rows can only take their LoginId from the name being tried.
        gOperator.Clear();
        TLogin login;
        QVERIFY(!login.TryLogin(QStringLiteral("li"), QStringLiteral("wrong")));
        QVERIFY(!login.TryLogin(QStringLiteral("nobody"), QStringLiteral("x")));
        QVERIFY(login.TryLogin(QStringLiteral("li"), QStringLiteral("pw")));
        // Failed attempts are recorded too, even for an unknown name. The attempted name fills
        // both LoginId and RecordKey.
        QCOMPARE(history(), QStringList({
            QStringLiteral("登录失败|li|operator|li|||"),
            QStringLiteral("登录失败|nobody|operator|nobody|||"),
            QStringLiteral("登录|li|operator|li|||"),
        }));
    }

    // A change rolled back leaves no history; a change whose history cannot
    // be written is not made.
    void atomicWithTheChange()
    {
        RecordingSink sink;
        TOperatorSet set;
        set.InsertOperator(QStringLiteral("li"), QStringLiteral("pw"), QString(), QString(), QString(), QStringLiteral("李"));
        clearHistory();

        // The update runs inside a transaction opened by the test. Rolling it back must also
        // remove the history row the update wrote.
        gDatabase->BeginTrans();
        set.UpdateOperator(QStringLiteral("li"), QString(), QString(), QString(), QString(), QStringLiteral("王"));
        gDatabase->RollbackTrans();
        QCOMPARE(count(QStringLiteral("changelog")), 0);

        // With the table gone, writing history fails. The change must fail with it, as the
        // unchanged name and the surviving row show.
        exec(QStringLiteral("drop table changelog"));
        QVERIFY_THROWS_EXCEPTION(EError, set.UpdateOperator(QStringLiteral("li"), QString(), QString(), QString(), QString(),
                                                            QStringLiteral("赵")));
        QCOMPARE(scalar(QStringLiteral("select Name from operator where LoginId='li'")).toString(), QStringLiteral("李"));
        QVERIFY_THROWS_EXCEPTION(EError, set.DeleteOperator(QStringLiteral("li")));
        QCOMPARE(count(QStringLiteral("operator where LoginId='li'")), 1);
    }

    // On the server the program's role may add history but neither change
    // nor delete it (the grants the README gives).
    void serverRoleCannotRewriteHistory()
    {
        // The role and grant statements below, and pg_roles, are PostgreSQL. The test only makes
        // sense on the server engine.
        if (!TestDb::isServer())
            QSKIP("the server's roles only");
        RecordingSink sink;
        // The process id makes the role name distinct between concurrent test runs.
        const QString role = QStringLiteral("brovan_clerk_%1").arg(QCoreApplication::applicationPid());
        try {
            // Creating a role needs a privilege the test user may lack. In that case the test is
            // skipped rather than failed.
            exec(QStringLiteral("create role %1 nologin nosuperuser nocreatedb nocreaterole").arg(role));
        } catch (const EError &e) {
            QSKIP(qPrintable(QStringLiteral("no role can be made here: ") + e.text()));
        }
        // "reset role" must come first so the cleanup runs as the original user. "drop owned by"
        // removes the role's grants, which would otherwise block "drop role".
        auto dropRole = [&] {
            exec(QStringLiteral("reset role"));
            exec(QStringLiteral("drop owned by %1").arg(role));
            exec(QStringLiteral("drop role %1").arg(role));
        };
        try {
            exec(QStringLiteral("grant usage on schema public to %1").arg(role));
            // Full rights on every table, then update, delete and truncate taken back on changelog
            // alone. The role can still insert history.
            exec(QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1").arg(role));
            exec(QStringLiteral("grant usage on all sequences in schema public to %1").arg(role));
            exec(QStringLiteral("revoke update, delete, truncate on changelog from %1").arg(role));
            // Membership in the role is what allows "set role" to switch to it.
            exec(QStringLiteral("grant %1 to current_user").arg(role));
            exec(QStringLiteral("set role %1").arg(role));
            // A superuser would pass every permission check, so the revokes would prove nothing.
            QCOMPARE(scalar(QStringLiteral("select rolsuper from pg_roles where rolname=current_user")).toBool(), false);

            // The work goes on, with its history.
            TOperatorSet set;
            set.InsertOperator(QStringLiteral("li"), QStringLiteral("pw"), QString(), QString(), QString(), QStringLiteral("李"));
            set.UpdateOperator(QStringLiteral("li"), QString(), QString(), QString(), QString(), QStringLiteral("王"));
            // The insert sets the name and the update changes it, giving two name rows.
            QCOMPARE(count(QStringLiteral("changelog where FieldName='姓名'")), 2);
            // The history itself cannot be rewritten or removed.
            QVERIFY_THROWS_EXCEPTION(EDbError, exec(QStringLiteral("update changelog set NewValue='张'")));
            QVERIFY_THROWS_EXCEPTION(EDbError, exec(QStringLiteral("delete from changelog")));
            QVERIFY_THROWS_EXCEPTION(EDbError, exec(QStringLiteral("truncate changelog")));
            // The refused update left the row holding 王 intact.
            QCOMPARE(count(QStringLiteral("changelog where NewValue='王'")), 1);
        } catch (...) {
            // Any exception still drops the role before it is rethrown, so the role is not left
            // behind on the server.
            dropRole();
            throw;
        }
        dropRole();
    }

    // A database made before the history gets the table when it is opened.
    void olderDatabaseGetsTheTable()
    {
        exec(QStringLiteral("drop table changelog"));
        // Reopening with the same connection string makes the open-time setup run again on this
        // database.
        const QString cs = gDatabase->ConnectionString();
        gDatabase->Close();
        gDatabase->Open(cs);
        // The table exists again and is empty.
        QCOMPARE(count(QStringLiteral("changelog")), 0);
        TOperatorSet set;
        set.InsertOperator(QStringLiteral("li"), QStringLiteral("pw"), QString(), QString(), QString(), QString());
        // An insert with only a login writes the key row alone.
        QCOMPARE(count(QStringLiteral("changelog")), 1);
    }
};

// Creates a QCoreApplication and runs this one test class.
QTEST_GUILESS_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
