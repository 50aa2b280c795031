// Department view rights: the stored text, reading and writing it, the
// employee restriction it makes, and its reset at login, on both engines.

#include "AdminTestTools.h"
#include "TestDb.h"

#include "admin/Login.h"
#include "data/Errors.h"
#include "personnel/Objs.h"

#include <QTest>

using namespace AdminTest;

namespace {

// Joins the codes with commas, so an empty list gives an empty string.
QString codesOf(const QList<RShortDept> &depts)
{
    QStringList out;
    for (const RShortDept &d : depts)
        out << d.Code;
    return out.join(',');
}

QString namesOf(const QList<RShortDept> &depts)
{
    QStringList out;
    for (const RShortDept &d : depts)
        out << d.Name;
    return out.join(',');
}

// Inserts an operator with an empty password and the given rights text.
void addOperator(const QString &login, const QString &xrights)
{
    exec("insert into operator(LoginId, [Password], XRights) values(:L, '', :X)",
         {DBParam("L", login), DBParam("X", xrights)});
}

QString xrightsOf(const QString &login)
{
    return scalar("select XRights from operator where LoginId=:L", {DBParam("L", login)}).toString();
}

// Builds rights holding department codes only, with empty names, as the parser and the writer use
// them.
ROperatorRight right(const QString &login, bool empAll, const QStringList &emp, bool gzAll, const QStringList &gz)
{
    ROperatorRight r;
    r.LoginId = login;
    r.EmpViewAllDept = empAll;
    r.GzViewAllDept = gzAll;
    for (const QString &c : emp)
        r.EmpViewDepts << RShortDept{c, QString()};
    for (const QString &c : gz)
        r.GzViewDepts << RShortDept{c, QString()};
    return r;
}

} // namespace

// The text form, without a database.
class TestXRightsText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The flags are written as 0 or -1 and the entries are numbered from 0 per list. Lines are
    // joined with CR LF and there is no trailing break. Empty rights still write both flags.
    void writtenText()
    {
        QCOMPARE(TOperatorRightSet::XRightsText(right("li", false, {"01", "0302"}, true, {"02"})),
                 QStringLiteral("EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=0302\r\n"
                                "GzViewAllDept=-1\r\nGzViewDept0=02"));
        QCOMPARE(TOperatorRightSet::XRightsText(ROperatorRight()), QStringLiteral("EmpViewAllDept=0\r\nGzViewAllDept=0"));
    }

    // True or 1, any non-zero number and -1 all read as true, while FALSE in any case and 0.0 read
    // as false. Blanks are trimmed, unknown lines and lines without '=' are ignored, entries with
    // an empty code are skipped, and a value is never read as a name.
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empAll");
        QTest::addColumn<QString>("emp");
        QTest::addColumn<bool>("gzAll");
        QTest::addColumn<QString>("gz");
        QTest::newRow("empty") << "" << false << "" << false << "";
        QTest::newRow("written form") << "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=0302\r\nGzViewAllDept=-1\r\nGzViewDept0=02"
                                      << false << "01,0302" << true << "02";
        QTest::newRow("True and 1, LF only") << "EmpViewAllDept=True\nGzViewAllDept=1\n" << true << "" << true << "";
        QTest::newRow("false, any case") << "EmpViewAllDept=FALSE\r\nGzViewAllDept=true" << false << "" << true << "";
        QTest::newRow("non-zero number") << "EmpViewAllDept=2.5\r\nGzViewAllDept=0.0" << true << "" << false << "";
        QTest::newRow("trailing break and blanks") << "EmpViewAllDept= -1 \r\nEmpViewDept0=01 \r\n\r\n" << true << "01" << false << "";
        QTest::newRow("other lines ignored") << "Foo=1\r\nno equals sign\r\nEmpViewDept0=0302" << false << "0302" << false << "";
        QTest::newRow("entry without code") << "EmpViewDept0=\r\nEmpViewDept1=01\r\nGzViewDept0=" << false << "01" << false << "";
        QTest::newRow("value holding a name") << "EmpViewDept0=GzViewAllDept" << false << "GzViewAllDept" << false << "";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, empAll);
        QFETCH(QString, emp);
        QFETCH(bool, gzAll);
        QFETCH(QString, gz);
        // The rights start out full, so each row shows that parsing replaces both flags and both
        // lists while keeping LoginId. The empty text resets everything to false and empty.
        ROperatorRight r = right("li", true, {"99"}, true, {"98"});
        TOperatorRightSet::ParseXRights(text, r);
        QCOMPARE(r.LoginId, QStringLiteral("li"));
        QCOMPARE(r.EmpViewAllDept, empAll);
        QCOMPARE(codesOf(r.EmpViewDepts), emp);
        QCOMPARE(r.GzViewAllDept, gzAll);
        QCOMPARE(codesOf(r.GzViewDepts), gz);
    }

    // A flag line with a word, with no '=' or with an empty value is an error, unlike other lines
    // without '=', which are ignored. The message quotes the whole line.
    void malformedFlag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("word") << "EmpViewAllDept=yes" << "EmpViewAllDept=yes";
        QTest::newRow("no value") << "EmpViewDept0=01\r\nEmpViewAllDept" << "EmpViewAllDept";
        QTest::newRow("empty value") << "GzViewAllDept=" << "GzViewAllDept=";
    }
    void malformedFlag()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        ROperatorRight r;
        try {
            TOperatorRightSet::ParseXRights(text, r);
            QFAIL("a malformed flag was accepted");
        } catch (const EError &e) {
            QCOMPARE(e.text(), QStringLiteral("高级权限设置 \"%1\" 的值不是有效的逻辑值.").arg(line));
        }
    }

    // There is no restriction when all departments are allowed or none are listed. Otherwise the
    // restriction is an OR of prefix matches on a.Code, for example "01" binds "01%". The quote
    // stays inside the bound value and never enters the SQL text.
    void restriction_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("depts");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("none") << false << QStringList{} << "" << QStringList{};
        QTest::newRow("all departments") << true << QStringList{"01"} << "" << QStringList{};
        QTest::newRow("one") << false << QStringList{"01"} << " and (a.Code like :ViewDept0)" << QStringList{"01%"};
        QTest::newRow("two") << false << QStringList{"01", "0302"}
                             << " and (a.Code like :ViewDept0 or a.Code like :ViewDept1)"
                             << QStringList{"01%", "0302%"};
        QTest::newRow("quote stays a value") << false << QStringList{"0' or '1'='1"}
                                             << " and (a.Code like :ViewDept0)" << QStringList{"0' or '1'='1%"};
    }
    void restriction()
    {
        QFETCH(bool, all);
        QFETCH(QStringList, depts);
        QFETCH(QString, text);
        QFETCH(QStringList, patterns);
        // ViewRestriction takes no argument and works from gViewRights, so the global is set here
        // and reset afterwards.
        gViewRights = right("li", all, depts, false, {});
        const TViewRestriction v = TOperatorRightSet::ViewRestriction();
        QCOMPARE(v.Text, text);
        QStringList bound;
        // The parameters must be named ViewDept0, ViewDept1 and so on, in list order.
        for (int i = 0; i < v.Params.size(); ++i) {
            QCOMPARE(v.Params.at(i).Name, QStringLiteral("ViewDept%1").arg(i));
            bound << v.Params.at(i).Value.toString();
        }
        QCOMPARE(bound, patterns);
        gViewRights = ROperatorRight();
    }
};

class TestViewRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { TestDb::addEngines(); }
    // Five departments are inserted with Ids 1 to 5. Codes 01 and 0100 share a prefix, which the
    // restriction tests rely on.
    void init()
    {
        if (!TestDb::openFresh())
            return;
        gViewRights = ROperatorRight();
        int id = 0;
        for (const auto &[code, name] : QList<QPair<QString, QString>>{
                 {"01", "总部"}, {"0100", "行政部"}, {"02", "销售"}, {"0302", "车间"}, {"03", "生产"}}) {
            exec("insert into department(Id, Code, Name) values(:I, :C, :N)",
                 {DBParam("I", ++id), DBParam("C", code), DBParam("N", name)});
        }
    }

    void writeAndReadBack()
    {
        addOperator("li", "");
        addOperator("wang", "");
        // wang's list holds code 99, which no department has, to show how unknown codes are read
        // back.
        ROperatorRight li = right("li", false, {"01", "0302"}, false, {"02"});
        ROperatorRight wang = right("wang", true, {}, true, {"99"});
        QVERIFY(TOperatorRightSet::WriteViewRights({li, wang}));
        QCOMPARE(xrightsOf("li"), TOperatorRightSet::XRightsText(li));

        // Reading fills in department names from the department table.
        const QList<ROperatorRight> one = TOperatorRightSet::ReadViewRights("li");
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().LoginId, QStringLiteral("li"));
        QVERIFY(!one.first().EmpViewAllDept);
        QCOMPARE(codesOf(one.first().EmpViewDepts), QStringLiteral("01,0302"));
        QCOMPARE(namesOf(one.first().EmpViewDepts), QStringLiteral("总部,车间"));
        QVERIFY(!one.first().GzViewAllDept);
        QCOMPARE(codesOf(one.first().GzViewDepts), QStringLiteral("02"));
        QCOMPARE(namesOf(one.first().GzViewDepts), QStringLiteral("销售"));

        // Without a login every operator is read. The fresh database's sa comes first here, so
        // wang is third.
        const QList<ROperatorRight> every = TOperatorRightSet::ReadViewRights();
        QCOMPARE(every.size(), 3);   // sa, li, wang
        QCOMPARE(every.at(2).LoginId, QStringLiteral("wang"));
        QVERIFY(every.at(2).EmpViewAllDept);
        QVERIFY(every.at(2).GzViewAllDept);
        QCOMPARE(namesOf(every.at(2).GzViewDepts), QString());   // no department 99: no name, code kept
        QCOMPARE(codesOf(every.at(2).GzViewDepts), QStringLiteral("99"));
        QVERIFY(TOperatorRightSet::ReadViewRights("nobody").isEmpty());
    }

    // One right for a login with no operator row fails the whole write. li keeps its old text, an
    // empty list also returns false, and no transaction is left open.
    void writeIsAllOrNothing()
    {
        addOperator("li", "EmpViewAllDept=-1");
        QVERIFY(!TOperatorRightSet::WriteViewRights({right("li", false, {"01"}, false, {}),
                                                     right("gone", false, {"02"}, false, {})}));
        QCOMPARE(xrightsOf("li"), QStringLiteral("EmpViewAllDept=-1"));
        QVERIFY(!TOperatorRightSet::WriteViewRights({}));
        QCOMPARE(gDatabase->TransactionDepth(), 0);
    }

    void malformedStoredFlagIsAnError()
    {
        addOperator("li", "EmpViewAllDept=maybe");
        // A bad flag in the stored text makes the read throw rather than fall back to a default.
        QVERIFY_THROWS_EXCEPTION(EError, TOperatorRightSet::ReadViewRights("li"));
    }

    void restrictionSelectsEmployees_data()
    {
        QTest::addColumn<QString>("xrights");
        QTest::addColumn<QString>("employees");
        // Employees 1..4 in departments 01, 0100, 02, 0302; employee 5 has none.
        QTest::newRow("empty text: everybody") << "" << "1,2,3,4,5";
        QTest::newRow("all departments") << "EmpViewAllDept=-1\r\nEmpViewDept0=02" << "1,2,3,4,5";
        QTest::newRow("01 and below") << "EmpViewAllDept=0\r\nEmpViewDept0=01" << "1,2";
        QTest::newRow("01 and 0302") << "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=0302" << "1,2,4";
        QTest::newRow("a code of no department") << "EmpViewAllDept=0\r\nEmpViewDept0=77" << "";
    }
    // Employee 5 points at department 0, which does not exist. The left join gives a NULL code
    // that no prefix matches, so that employee appears only without a restriction.
    void restrictionSelectsEmployees()
    {
        QFETCH(QString, xrights);
        QFETCH(QString, employees);
        for (int emp = 1; emp <= 5; ++emp) {
            exec("insert into employee(Id, Name) values(:I, 'x')", {DBParam("I", emp)});
            exec("insert into empjoin(EmpId, DutyDeptId) values(:I, :D)",
                 {DBParam("I", emp), DBParam("D", emp == 1 ? 1 : emp == 2 ? 2 : emp == 3 ? 3 : emp == 4 ? 4 : 0)});
        }
        addOperator("li", xrights);
        LoadViewRights("li");
        const TViewRestriction v = TOperatorRightSet::ViewRestriction();
        // "where 1=1" lets the restriction text start with " and".
        const QStringList ids = column("select e.Id from employee e join empjoin ej on ej.EmpId=e.Id "
                                       "left join department a on a.Id=ej.DutyDeptId where 1=1"
                                           + v.Text + " order by e.Id",
                                       v.Params);
        QCOMPARE(ids.join(','), employees);
    }

    // A successful login replaces gViewRights with the rights of the new operator. A failed login,
    // or rights that cannot be parsed, leaves the current rights and operator in place.
    void loginReplacesViewRights()
    {
        addOperator("li", "EmpViewAllDept=0\r\nEmpViewDept0=0100");
        addOperator("wang", "");
        TLogin login;
        QVERIFY(login.TryLogin("li", ""));
        QCOMPARE(codesOf(gViewRights.EmpViewDepts), QStringLiteral("0100"));
        QCOMPARE(namesOf(gViewRights.EmpViewDepts), QStringLiteral("行政部"));
        QCOMPARE(gViewRights.LoginId, QStringLiteral("li"));
        QVERIFY(login.TryLogin("wang", ""));
        QCOMPARE(gViewRights.LoginId, QStringLiteral("wang"));
        QVERIFY(gViewRights.EmpViewDepts.isEmpty());
        QVERIFY(TOperatorRightSet::ViewRestriction().Text.isEmpty());
        // A failed login leaves them as they are.
        QVERIFY(!login.TryLogin("li", "wrong"));
        QCOMPARE(gViewRights.LoginId, QStringLiteral("wang"));
        // So do rights that cannot be read, and the operator stays.
        addOperator("zhao", "EmpViewAllDept=maybe");
        QVERIFY_THROWS_EXCEPTION(EError, login.TryLogin("zhao", ""));
        QCOMPARE(gViewRights.LoginId, QStringLiteral("wang"));
        QCOMPARE(gOperator.LoginId, QStringLiteral("wang"));
        // An operator without a row of his own reads as empty rights.
        gViewRights = right("li", false, {"01"}, false, {});
        // LoadViewRights for a login with no row resets the global to empty rights, LoginId
        // included.
        LoadViewRights("nobody");
        QVERIFY(gViewRights.LoginId.isEmpty());
        QVERIFY(gViewRights.EmpViewDepts.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // Both test objects run in one process. ORing the statuses makes the exit code non-zero if
    // either fails.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestXRightsText t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestViewRights t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_viewrights.moc"
