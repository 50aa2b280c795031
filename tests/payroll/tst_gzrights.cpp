// Payroll rights saved and loaded as a whole, all or nothing, on both engines.

#include "QueryTools.h"
#include "TestDb.h"

#include "payroll/GzDbs.h"

#include <QTest>

using TestQuery::column;
using TestQuery::scalar;

namespace {

// Inserts a department with a fixed Id, so the tests can refer to it by number.
void addDepartment(int id, const QString &code, const QString &name)
{
    gDatabase->Execute("insert into department(Id, Code, Name) values(:Id, :Code, :Name)",
                       {DBParam("Id", id), DBParam("Code", code), DBParam("Name", name)});
}

// Each stored department entry is read as "LoginId:DeptId:Id", in Id order. The check therefore
// covers both the content and the Ids the save assigned, e.g. "O'Brien:3:2".
QStringList stored()
{
    return column("select LoginId || ':' || cast(DeptId as varchar(10)) || ':' || cast(Id as varchar(10)) "
                  "from gz_operatordepts order by Id");
}

// Each rights row is read as "LoginId:AllDepts" in LoginId order, e.g. "zhang:1".
QStringList storedRights()
{
    return column("select LoginId || ':' || cast(AllDepts as varchar(10)) from gz_operatorights order by LoginId");
}

} // namespace

class TestGzRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test runs once per database engine.
    void initTestCase_data() { TestDb::addEngines(); }
    void init()
    {
        TestDb::openFresh();
        // Three departments exist before each test.
        addDepartment(1, "01", "生产部");
        addDepartment(2, "02", "销售部");
        addDepartment(3, "0201", "华东");
    }

    void saveAndLoad()
    {
        // A login with a quote character is stored and read back exactly.
        QList<Rgz_operatorights> rights{{"zhang", true}, {"O'Brien", false}};
        QList<Rgz_operatordept> depts{{0, "O'Brien", 1, "生产部"}, {0, "O'Brien", 3, "华东"}};
        // Entries with Id 0 are new. The save writes their assigned Ids back into the list, here 1
        // and 2.
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(rights, depts));
        QCOMPARE(depts.at(0).Id, 1);
        QCOMPARE(depts.at(1).Id, 2);
        // Sorted by LoginId, "O'Brien" comes before "zhang".
        QCOMPARE(storedRights(), (QStringList{"O'Brien:0", "zhang:1"}));
        QCOMPARE(stored(), (QStringList{"O'Brien:1:1", "O'Brien:3:2"}));

        QList<Rgz_operatorights> r2;
        QList<Rgz_operatordept> d2;
        // Load fills both lists. The rights come in LoginId order, so zhang is at index 1, and
        // each department entry carries its department's name.
        Tgz_operatordeptSet::LoadPayrollRights(r2, d2);
        QCOMPARE(r2.size(), 2);
        QCOMPARE(r2.at(1).LoginId, QStringLiteral("zhang"));
        QVERIFY(r2.at(1).AllDepts);
        QVERIFY(!r2.at(0).AllDepts);
        QCOMPARE(d2.size(), 2);
        QCOMPARE(d2.at(1).DeptName, QStringLiteral("华东"));

        // Second save: one removed, one added, a flag changed.
        r2[1].AllDepts = false;
        // Dropping the first entry and adding one for zhang: the kept entry keeps Id 2 and the new
        // one gets 3, so Ids are not reused.
        d2.removeFirst();
        d2 << Rgz_operatordept{0, "zhang", 2, "销售部"};
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(r2, d2));
        QCOMPARE(storedRights(), (QStringList{"O'Brien:0", "zhang:0"}));
        QCOMPARE(stored(), (QStringList{"O'Brien:3:2", "zhang:2:3"}));

        // No department entry left: every row goes.
        d2.clear();
        // An empty department list removes every stored entry.
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(r2, d2));
        QVERIFY(stored().isEmpty());
    }

    void failureWritesNothing()
    {
        QList<Rgz_operatorights> rights{{"zhang", false}};
        QList<Rgz_operatordept> depts{{0, "zhang", 1, "生产部"}};
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(rights, depts));

        // An entry whose row is gone fails the save: the flag and the new
        // entry before it are undone, and the lists keep their Ids.
        rights[0].AllDepts = true;
        // Id 99 has no row, so the save fails. The new entry before it and the flag change are
        // rolled back.
        QList<Rgz_operatordept> bad{{0, "zhang", 2, "销售部"}, {99, "zhang", 3, "华东"}};
        QVERIFY(!Tgz_operatordeptSet::SavePayrollRights(rights, bad));
        // The failed save leaves the new entry's Id at 0.
        QCOMPARE(bad.at(0).Id, 0);
        QCOMPARE(storedRights(), QStringList{"zhang:0"});
        QCOMPARE(stored(), QStringList{"zhang:1:1"});

        // An empty rights list saves nothing, departments included.
        QList<Rgz_operatordept> none;
        // An empty rights list makes the save return false without touching the department rows.
        QVERIFY(!Tgz_operatordeptSet::SavePayrollRights({}, none));
        QCOMPARE(stored(), QStringList{"zhang:1:1"});
    }

    void loadSkipsDeletedDepartments()
    {
        QList<Rgz_operatorights> rights{{"zhang", false}};
        QList<Rgz_operatordept> depts{{0, "zhang", 1, ""}, {0, "zhang", 2, ""}};
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(rights, depts));
        // After the department is deleted, its saved entry stays in the table, but load leaves it
        // out.
        gDatabase->Execute("delete from department where Id=2");
        QList<Rgz_operatorights> r;
        QList<Rgz_operatordept> d;
        Tgz_operatordeptSet::LoadPayrollRights(r, d);
        QCOMPARE(d.size(), 1);
        QCOMPARE(d.at(0).DeptName, QStringLiteral("生产部"));
    }

    void newEntrySeesNothing()
    {
        QList<Rgz_operatorights> rights{{"zhang", true}};
        // EntryOf returns the index of the login's entry. For "li", which has none, it appends one
        // with AllDepts false and returns its index, 1.
        QCOMPARE(Tgz_operatordeptSet::EntryOf(rights, "zhang"), 0);
        QCOMPARE(Tgz_operatordeptSet::EntryOf(rights, "li"), 1);
        QVERIFY(!rights.at(1).AllDepts);
        QList<Rgz_operatordept> none;
        QVERIFY(Tgz_operatordeptSet::SavePayrollRights(rights, none));
        // The appended entry is saved like any other, restricted.
        QCOMPARE(storedRights(), (QStringList{"li:0", "zhang:1"}));
    }
};

QTEST_GUILESS_MAIN(TestGzRights)
#include "tst_gzrights.moc"
