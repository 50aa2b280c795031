// Several workstations paying the same employees in the same month: four
// processes create sheets of one month at once and add every employee to
// sheets of the same months while saving values.  No employee may end with
// two employee-months in one year and month, every refusal is the system's
// message, and every value saved stays.  Also: a database that already
// holds such rows names them when it is opened, and deletes nothing.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "payroll/GzDbs.h"
#include "personnel/Employees.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

// Four worker processes, thirty employees, and three months 6 to 8 with two sheets each, six
// sheets in all.
constexpr int kWorkers = 4;
constexpr int kEmployees = 30;
constexpr int kMonths = 3;   // 2024-6 .. 2024-8, two sheets each

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

// A sheet that cannot be loaded throws EError, so the worker counts it as an error instead of
// crashing.
RGzMonth loadMonth(int id)
{
    RGzMonth m;
    if (!TgzMonthSet::LoadMonth(id, m))
        throw EError(QStringLiteral("sheet %1 not found").arg(id));
    return m;
}

// One workstation: a sheet of 2024-5 for the whole company (all four at
// once), then every employee added to its sheet of each later month, in
// the same order on every workstation, a value saved for each one added.
// Prints its counts and one "saved=<sheet>:<employee>:<value>" line per value.
int runWorker(const QString &connection, int worker, const QString &fieldName)
{
    RecordingSink sink;
    int ops = 0, added = 0, refused = 0, badMessages = 0, errors = 0, created = 0;
    QString first;
    QStringList saved;
    try {
        gDatabase->Open(connection);
        gOperator.LoginId = QStringLiteral("sa");
        RgzAccount account;
        account.Id = 1;
        account.Acountable = QStringLiteral("gz_accoutable1");
        QList<int> sheets;
        // The sheet ids come in Id order, so even indexes hold the first sheet of each month and
        // odd indexes the second.
        for (const QString &id : column("select Id from gz_month where YearX=2024 and MonthX>5 order by Id"))
            sheets << id.toInt();
        try {
            ++ops;
            RGzMonth whole;
            whole.YearX = 2024;
            whole.MonthX = 5;
            whole.Title = QStringLiteral("全公司%1").arg(worker);
            // All four workers create a 2024-5 sheet for the whole company at once. Rows counts
            // the employees this one actually got, and over all four workers they must add up to
            // thirty.
            created = TgzMonthSet::CreateMonth(whole).Rows;
        } catch (const EError &e) {
            if (errors++ == 0)
                first = e.text();
        }
        sink.clear();
        // Workers 0 and 2 take the first sheet of each month, and 1 and 3 the second. So two
        // workers race on each sheet and all four race on each month.
        for (int s = worker % 2; s < sheets.size(); s += 2) {
            const RGzMonth m = loadMonth(sheets.at(s));
            for (int emp = 1; emp <= kEmployees; ++emp) {
                ++ops;
                try {
                    REmployee e;
                    TEmployeeSet::ReadEmployee(emp, e);
                    TgzAccountableSet set(account);
                    set.OpenRows(m, QString(), false, emp);
                    // The message count before the call lets a refusal be checked for exactly one
                    // new message.
                    const int before = sink.messages().size();
                    if (set.AddEmployee(m, e)) {
                        ++added;
                        // The value encodes worker, sheet and employee. For example, worker 2,
                        // sheet 5, employee 7 gives 200507. The parent can then tell every saved
                        // value apart.
                        const int value = worker * 100000 + m.Id * 100 + emp;
                        // The added employee's row is the last row of the set.
                        set.SetValue(set.RecordCount() - 1, fieldName, value);
                        set.SaveValues();
                        saved << QStringLiteral("saved=%1:%2:%3").arg(m.Id).arg(emp).arg(value);
                    } else {
                        ++refused;
                        const QString expected = QStringLiteral("\r\n%1在2024年%2月份的工资记录已存在,不允许重复添加\t")
                                                     .arg(e.Name).arg(m.MonthX);
                        // A refusal must add exactly one message, the system's duplicate text for
                        // this employee and month. Anything else counts as a bad message, and the
                        // first one is kept for the report.
                        if (sink.messages().size() != before + 1 || sink.lastText() != expected) {
                            if (badMessages++ == 0 && first.isEmpty())
                                first = sink.messages().size() > before ? sink.lastText() : QStringLiteral("no message");
                        }
                    }
                } catch (const EError &e) {
                    if (errors++ == 0)
                        first = e.text();
                }
            }
        }
    } catch (const EError &e) {
        ++errors;
        first = e.text();
    }
    // Line breaks in the first text become spaces. The parent reads the counts from the first
    // output line only.
    printf("ops=%d created=%d added=%d refused=%d bad=%d errors=%d first=%s\n", ops, created, added, refused, badMessages,
           errors, qPrintable(QString(first).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    for (const QString &line : std::as_const(saved))
        printf("%s\n", qPrintable(line));
    gDatabase->Close();
    // The exit code is always 0. Failures reach the parent only through the printed counts.
    return 0;
}

int count(const QString &sql, const TDBParameters &params = {}) { return scalar(sql, params).toInt(); }

// Employees with more than one employee-month in one year and month.
int duplicates()
{
    return count("select count(*) from (select m.YearX, m.MonthX, me.EmpId from gz_monthemp me, gz_month m "
                 "where me.MonthId=m.Id group by m.YearX, m.MonthX, me.EmpId having count(*)>1) d");
}

int valueOf(const QString &out, const QString &key)
{
    // Returns -1 when the key is missing, which makes the parent's sums and comparisons fail.
    const QRegularExpressionMatch m = QRegularExpression(key + QStringLiteral("=(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestGzConcurrency : public QObject {
    Q_OBJECT
private:
    // The generated column name of the 基本 item. It is passed to every worker and used in the
    // parent's value checks.
    QString m_field;

private Q_SLOTS:
    // Every test runs once for each database engine TestDb adds.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        if (!TestDb::openFresh())
            return;
        gOperator.LoginId = QStringLiteral("sa");
        exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
        TgzAccountSet accounts;
        RgzAccount a;
        a.AcountName = QStringLiteral("工人");
        QVERIFY(accounts.SaveAccount(a));
        // The first account set gets table gz_accoutable1, the name the workers and checks
        // hard-code.
        QCOMPARE(a.Acountable, QStringLiteral("gz_accoutable1"));
        TgzAccountfieldsSet fields;
        RgzAccountfield basic;
        basic.AcountId = a.Id;
        basic.FieldLabel = QStringLiteral("基本");
        QVERIFY(fields.SaveField(basic));
        m_field = basic.FieldName;
        for (int id = 1; id <= kEmployees; ++id) {
            exec("insert into employee(Id, Name) values(:Id, :N)", {DBParam("Id", id), DBParam("N", QStringLiteral("员工%1").arg(id))});
            exec("insert into empjoin(EmpId, Code, DutyDeptId, DutyName) values(:Id, :C, 1, '工人')",
                 {DBParam("Id", id), DBParam("C", QStringLiteral("E%1").arg(id))});
            exec("insert into gz_accountemp(EmpId, AccountId) values(:E, 1)", {DBParam("E", id)});
        }
        // Sheet ids are given explicitly: 1 and 2 for June, 3 and 4 for July, 5 and 6 for August.
        int id = 0;
        for (int m = 6; m < 6 + kMonths; ++m) {
            for (int sheet = 0; sheet < 2; ++sheet)
                exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(:Id, 2024, :M, :T, 0)",
                     {DBParam("Id", ++id), DBParam("M", m), DBParam("T", QStringLiteral("第%1张").arg(sheet + 1))});
        }
    }

    void fourWorkstationsPayOnce()
    {
        const QString connection = TestDb::connectionString();
        // The parent's connection is closed while the workers run. It opens again only for the
        // checks.
        gDatabase->Close();
        QList<QProcess *> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto *p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The same executable restarts in worker mode with the connection, the worker number
            // and the field name.
            p->start(QCoreApplication::applicationFilePath(), {"--worker", connection, QString::number(w), m_field});
            workers << p;
        }
        int ops = 0, added = 0, refused = 0, bad = 0, errors = 0, created = 0;
        QStringList reports, saved;
        for (QProcess *p : workers) {
            QVERIFY(p->waitForFinished(300000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
            const QString head = out.section('\n', 0, 0);
            reports << head;
            QVERIFY2(head.startsWith("ops=") && p->exitCode() == 0, qPrintable(out));
            ops += valueOf(head, "ops");
            created += valueOf(head, "created");
            added += valueOf(head, "added");
            refused += valueOf(head, "refused");
            bad += valueOf(head, "bad");
            errors += valueOf(head, "errors");
            for (const QString &line : out.split('\n')) {
                if (line.startsWith("saved="))
                    saved << line.mid(6);
            }
        }
        qDeleteAll(workers);

        gDatabase->Open(connection);
        int lost = 0;
        for (const QString &s : std::as_const(saved)) {
            const QStringList parts = s.split(':');
            // Each reported value must be found exactly once, on its sheet and employee.
            if (count(QStringLiteral("select count(*) from gz_accoutable1 t, gz_monthemp me where t.MonthempId=me.Id "
                                     "and me.MonthId=:M and me.EmpId=:E and t.%1=:V").arg(m_field),
                      {DBParam("M", parts[0].toInt()), DBParam("E", parts[1].toInt()), DBParam("V", parts[2].toInt())})
                != 1)
                ++lost;
        }
        const int dup = duplicates();
        qInfo("%s: %d operations, %d added, %d refused, %d other messages, %d errors, %d duplicates, %d values lost",
              qPrintable(TestDb::engine()), ops, added, refused, bad, errors, dup, lost);
        QVERIFY2(errors == 0 && bad == 0, qPrintable(reports.join(" | ")));
        QCOMPARE(dup, 0);
        QCOMPARE(lost, 0);
        // Each employee once in 2024-5 (one of the four sheets) and once in
        // each later month; every employee-month has its salary row.
        QCOMPARE(created, kEmployees);
        QCOMPARE(count("select count(*) from gz_monthemp me, gz_month m where me.MonthId=m.Id and m.MonthX=5"), kEmployees);
        QCOMPARE(added, kEmployees * kMonths);
        QCOMPARE(saved.size(), added);
        QCOMPARE(count("select count(*) from gz_monthemp"), kEmployees * (kMonths + 1));
        QCOMPARE(count("select count(*) from gz_monthemp me where not exists (select 1 from gz_accoutable1 t where t.MonthempId=me.Id)"), 0);
        QCOMPARE(refused, ops - kWorkers - added);
    }

    void duplicatesAreNamedAtOpening()
    {
        RecordingSink sink;
        // A database from before the index: the same employee twice in one
        // sheet, and once more in another sheet of the same month.
        exec("drop index ix_gz_monthemp_4");
        exec("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(7, 2024, 6, '补发', 0)");
        const char *rows[][2] = {{"1", "3"}, {"1", "3"}, {"7", "3"}, {"2", "4"}, {"3", "4"}, {"1", "5"}};
        int id = 0;
        for (const auto &r : rows)
            exec("insert into gz_monthemp(Id, MonthId, EmpId) values(:Id, :M, :E)",
                 {DBParam("Id", ++id), DBParam("M", QString(r[0]).toInt()), DBParam("E", QString(r[1]).toInt())});
        // The check names the duplicates and shows them once in a message, but deletes no rows.
        const QStringList lines = TgzMonthSet::CheckDuplicatePayments();
        QCOMPARE(lines, (QStringList{"员工3(3) 2024年6月: 3 条, 工资表 1, 1, 7"}));
        QCOMPARE(sink.texts(), (QStringList{"\r\n以下员工在同一月份有多条工资记录(重复发放), 请核对后删除多余的记录:\r\n"
                                            "员工3(3) 2024年6月: 3 条, 工资表 1, 1, 7\t"}));
        QCOMPARE(count("select count(*) from gz_monthemp"), 6);   // nothing deleted
        // Employee 4 in two sheets of different months is no duplicate.

        // Once they are cleared up the index is made, and holds.
        sink.clear();
        // After employee 3 is left on one sheet, the check finds nothing. The insert that follows
        // fails, so the index is in place again, and a second check still finds nothing.
        exec("delete from gz_monthemp where Id in (2, 3)");
        QCOMPARE(TgzMonthSet::CheckDuplicatePayments(), QStringList{});
        QVERIFY(sink.texts().isEmpty());
        QVERIFY_THROWS_EXCEPTION(EError, exec("insert into gz_monthemp(Id, MonthId, EmpId) values(9, 1, 3)"));
        QCOMPARE(TgzMonthSet::CheckDuplicatePayments(), QStringList{});   // a second start changes nothing
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Five arguments starting with --worker run one workstation. Any other call runs the tests.
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0)
        return runWorker(QString::fromUtf8(argv[2]), atoi(argv[3]), QString::fromUtf8(argv[4]));
    TestGzConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_gzconcurrency.moc"
