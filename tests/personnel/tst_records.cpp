// Contracts, rewards, vacations and assessments: validity categories on a
// fixed clock, day counts, saves with key write-back, neighbours, bad input
// and the department view restriction, on both engines.

#include "PersonnelTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/KeyValues.h"
#include "data/Clock.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "personnel/Certificates.h"
#include "personnel/Leavings.h"
#include "personnel/RsDbs.h"

#include <QTest>
#include <functional>

using namespace PersonnelTest;

namespace {

// Adds an employee and its employment row, which carries the code and duty department (department
// 1 unless given). The registers take the employee's code and department from the employment row.
// An assessment without such a row is not listed (see assessmentScores), but a contract is (see
// distinctNamesAndTypes).
void addEmployee(int id, const QString &name, const QString &code, int deptId = 1)
{
    insertRow("employee", {{"Id", id}, {"Name", name}});
    insertRow("empjoin", {{"EmpId", id}, {"Code", code}, {"DutyDeptId", deptId}});
}

// Stores dates as midnight date-times. Against the fixed 10:30 clock, an end date of today has
// therefore already passed, which is why row 2 counts as expired in the validity tests.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Walks the set from First to Eof and joins the key field's text with commas. An empty set gives
// an empty string, which the expected lists use for "no rows". The order is the set's own order,
// so the expected lists are written in ascending key order.
template <class Set>
QString ids(Set &set, const QString &key = QStringLiteral("Id"))
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next())
        out << set.FieldByName(key)->AsString();
    return out.join(',');
}

// Saturday 12 and Sunday 13 December 2026, in the middle of the morning.
QDateTime fixedNow(const QString &weekday)
{
    // Any text other than "Saturday" gives Sunday the 13th.
    return QDateTime(QDate(2026, 12, weekday == "Saturday" ? 12 : 13), QTime(10, 30));
}

// The end dates of the validity fixture, by row key: none, today, tomorrow,
// the reminder period's last day and the day after, yesterday, this week's
// Sunday and Saturday, next week's Sunday and Saturday, the Sunday after,
// the Saturday before this week.
QList<QVariant> validityEnds(const QDate &today)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so % 7 gives 0 on a Sunday and 6 on a
    // Saturday. Weeks here therefore start on Sunday. On Saturday the 12th this gives Sunday the
    // 6th, so rows 7 to 12 end on the 6th, 12th, 13th, 19th, 20th and 5th. On Sunday the 13th the
    // week's Sunday is the 13th itself.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    return {QVariant(), day(today), day(today.addDays(1)), day(today.addDays(30)), day(today.addDays(31)),
            day(today.addDays(-1)), day(sunday), day(sunday.addDays(6)), day(sunday.addDays(7)),
            day(sunday.addDays(13)), day(sunday.addDays(14)), day(sunday.addDays(-1))};
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds one global data row per engine, so QTest runs every test below once for each engine.
    void initTestCase_data() { TestDb::addEngines(); }
    // Each test starts on an empty database with the default login. It has two departments whose
    // codes "01" and "02" are the patterns that viewRestriction restricts by.
    void init()
    {
        TestDb::openFresh();
        loginAs();
        addDepartment(1, "01", "生产部");
        addDepartment(2, "02", "销售部");
    }
    // Clears the fixed clock set by the validity tests and logs in again, as init does, after
    // tests that change the view rights or the clock.
    void cleanup()
    {
        SetClock({});
        loginAs();
    }

    // Each of the six categories gets a Saturday row and a Sunday row. The category is an index
    // into contractTexts and certTexts, which name the same six categories in the same order.
    // Traced on Saturday: "this week" is the 6th to the 12th, including ends already past
    // (2,6,7,8). "Next week" is the 13th to the 19th (3,9,10). The reminder takes still-valid ends
    // up to now plus 30 days, that is 11 January at 10:30. That takes in row 4 (11 January,
    // midnight) but not row 5 (12 January).
    void validityCategories_data()
    {
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("expected");
        // Categories: expired, valid, open-ended, this week, next week,
        // reminder (30 days).
        const QStringList saturday = {"2,6,7,8,12", "1,3,4,5,9,10,11", "1", "2,6,7,8", "3,9,10", "3,4,9,10,11"};
        const QStringList sunday = {"2,6,7,12", "1,3,4,5,8,9,10,11", "1", "2,3,7,8", "9,10", "3,4,8,9,10,11"};
        for (int i = 0; i < 6; ++i) {
            QTest::addRow("Saturday %d", i) << "Saturday" << i << saturday.at(i);
            QTest::addRow("Sunday %d", i) << "Sunday" << i << sunday.at(i);
        }
    }
    void validityCategories()
    {
        QFETCH(QString, weekday);
        QFETCH(int, category);
        QFETCH(QString, expected);
        const QDateTime now = fixedNow(weekday);
        // The lambda captures the fixed time by value, so every read of the clock during this test
        // gives the same instant.
        SetClock([now] { return now; });
        // These two rows hold the 30-day period that the reminder category relies on. Without
        // them, as in validaysAndOtherHints, the reminder finds nothing.
        insertRow("keyvalue", {{"KeyId", 122}, {"Vint", 30}});
        insertRow("keyvalue", {{"KeyId", 123}, {"Vint", 30}});
        addEmployee(1, "张三", "A1");
        const QList<QVariant> ends = validityEnds(now.date());
        // Each end date goes into both a contract and a certificate under the same key i+1. Both
        // registers must therefore return the same list for a category.
        for (int i = 0; i < ends.size(); ++i) {
            insertRow("contracts", {{"ContractId", i + 1}, {"EmpId", 1}, {"Invalidate", ends.at(i)}});
            insertRow("certificates", {{"Id", i + 1}, {"EmpId", 1}, {"ValidateTo", ends.at(i)}});
        }
        const QStringList contractTexts = {"失效", "有效", "无固定期限", "本周到期", "下周到期", "提醒"};
        const QStringList certTexts = {"失效", "有效", "永久有效", "本周", "下周", "提醒"};
        TContractSet contracts;
        // The two registers use different filter fields and their own wording for the same
        // category, hence the two text lists.
        contracts.Where()->InvalidHintFld()->SetValue(contractTexts.at(category));
        contracts.Search();
        QCOMPARE(ids(contracts, "ContractId"), expected);
        TCertificateSet certificates;
        certificates.Where()->ValidHintFld()->SetValue(certTexts.at(category));
        certificates.Search();
        QCOMPARE(certIds(certificates), expected);
    }

    void validaysAndOtherHints()
    {
        const QDateTime now = fixedNow("Sunday");
        SetClock([now] { return now; });
        addEmployee(1, "张三", "A1");
        insertRow("contracts", {{"ContractId", 1}, {"EmpId", 1}, {"Invalidate", day(now.date().addDays(10))}});
        insertRow("contracts", {{"ContractId", 2}, {"EmpId", 1}, {"Invalidate", day(now.date().addDays(11))}});
        insertRow("contracts", {{"ContractId", 3}, {"EmpId", 1}});
        TContractSet set;
        // Valid for more than ten days from now: the 13th 10:30 plus ten
        // days is later than the 23rd at midnight.
        set.Where()->ValidaysFld()->SetValue(10);
        set.Search();
        // Contract 3 has no end date and is not found by the day filter. Contract 1 ends on the
        // 23rd at midnight, which is not later than the 23rd at 10:30.
        QCOMPARE(ids(set, "ContractId"), QString("2"));
        // An unknown category is no condition; no reminder period, no reminder.
        set.Where()->Clear();
        set.Where()->InvalidHintFld()->SetValue("全部");
        set.Search();
        QCOMPARE(ids(set, "ContractId"), QString("1,2,3"));
        // The hint field is replaced, not cleared first. No reminder-period rows exist in this
        // test, so even valid contracts give no reminder.
        set.Where()->InvalidHintFld()->SetValue("提醒");
        set.Search();
        QCOMPARE(ids(set, "ContractId"), QString());
    }

    // Validays counts both the first and the last day: 1 March to 1 March is 1, and 2024 gives 366
    // because of 29 February. The order of the two dates does not matter, as the reversed row
    // gives 31. A missing end gives a null field, while a row without a start still has a number.
    void validays_data()
    {
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("common year") << QVariant(QDate(2026, 1, 1)) << QVariant(QDate(2026, 12, 31)) << QVariant(365);
        QTest::newRow("leap year") << QVariant(QDate(2024, 1, 1)) << QVariant(QDate(2024, 12, 31)) << QVariant(366);
        QTest::newRow("March") << QVariant(QDate(2026, 3, 1)) << QVariant(QDate(2026, 3, 31)) << QVariant(31);
        QTest::newRow("one day") << QVariant(QDate(2026, 3, 1)) << QVariant(QDate(2026, 3, 1)) << QVariant(1);
        QTest::newRow("reversed") << QVariant(QDate(2026, 3, 31)) << QVariant(QDate(2026, 3, 1)) << QVariant(31);
        QTest::newRow("no end") << QVariant(QDate(2026, 3, 1)) << QVariant() << QVariant();
        QTest::newRow("no start") << QVariant() << QVariant(QDate(1900, 1, 1)) << QVariant(3);
    }
    void validays()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(QVariant, expected);
        addEmployee(1, "张三", "A1");
        // Keeps a null date as null, so the column is stored empty instead of at a converted
        // default date.
        const auto asDay = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(day(v.toDate())); };
        insertRow("contracts", {{"ContractId", 1}, {"EmpId", 1}, {"Validate", asDay(from)}, {"Invalidate", asDay(to)}});
        TContractSet set;
        QCOMPARE(set.Search(), 1);
        const TField *f = set.FieldByName("Validays");
        // The null state is checked before the value, because AsInteger on a null field would hide
        // the difference between null and zero.
        QCOMPARE(f->IsNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(f->AsInteger(), expected.toInt());
        QCOMPARE(f->Caption(), QString("有效期"));
    }

    // Vadays counts the difference without the first day, unlike Validays: 1 to 3 May is 2 and a
    // single day is 0. The leap-year row crosses 29 February, so 28 February to 1 March is 2.
    void vadays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 to 3 May") << QDate(2026, 5, 1) << QDate(2026, 5, 3) << 2;
        QTest::newRow("one day") << QDate(2026, 5, 1) << QDate(2026, 5, 1) << 0;
        QTest::newRow("new year") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << 1;
        QTest::newRow("February of a leap year") << QDate(2024, 2, 28) << QDate(2024, 3, 1) << 2;
    }
    void vadays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, expected);
        addEmployee(1, "张三", "A1");
        RVacation v;
        v.EmpId = 1;
        v.Typ = "年假";
        v.Bgndate = day(from);
        v.Endate = day(to);
        // The vacation goes in through Save rather than insertRow, so the count read back also
        // covers the saving path.
        QVERIFY(TVacationSet::Save(v));
        TVacationSet set;
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.FieldByName("Vadays")->AsInteger(), expected);
    }

    // Save with key write-back, update, neighbours and remove, the same for
    // every register built on the shared helper.
    void saveFetchRemove()
    {
        addEmployee(1, "张三", "A1");
        addEmployee(2, "李四", "A2");
        RReward r;
        r.EmpId = 1;
        r.Title = "嘉奖";
        r.GrantDate = day(QDate(2026, 3, 1));
        // A record whose Id is 0 is inserted, and the new key is written back into r.Id. The first
        // reward gets 1.
        QVERIFY(TRewardSet::Save(r));
        QCOMPARE(r.Id, 1);
        RReward second = r;
        // The copy's Id is reset so Save inserts a second row instead of updating reward 1.
        second.Id = 0;
        second.EmpId = 2;
        QVERIFY(TRewardSet::Save(second));
        QCOMPARE(second.Id, 2);
        r.Contents = "全年无差错";
        // Saving r again with Id 1 updates in place. The row count stays at 2 and only Contents
        // changes.
        QVERIFY(TRewardSet::Save(r));
        QCOMPARE(count("rewards"), 2);
        QCOMPARE(scalar("select Contents from rewards where Id=1").toString(), QString("全年无差错"));
        // No CancelDate: stored as null, not as an empty text.
        QCOMPARE(count("rewards", "CancelDate is null"), 2);

        RReward out;
        // Fetch loads the record after the given key into out, filled in with the employee's name
        // and code. Past the last key, or before the first, it returns false.
        QVERIFY(TRewardSet::Fetch(1, FetchNext, out));
        QCOMPARE(out.Id, 2);
        QCOMPARE(out.EmpName, QString("李四"));
        QCOMPARE(out.EmpCode, QString("A2"));
        QVERIFY(!TRewardSet::Fetch(2, FetchNext, out));
        QVERIFY(TRewardSet::Fetch(2, FetchPrior, out));
        QCOMPARE(out.Id, 1);
        QCOMPARE(out.GrantDate.toDate(), QDate(2026, 3, 1));
        QVERIFY(!TRewardSet::Fetch(1, FetchPrior, out));

        // The other registers fetch through the same helper.
        insertRow("contracts", {{"ContractId", 4}, {"EmpId", 2}, {"ContractNo", "HT4"}});
        insertRow("vacation", {{"Id", 6}, {"EmpId", 2}, {"Typ", "病假"}});
        insertRow("tests", {{"Id", 8}, {"EmpId", 2}, {"Tesmark", 75.5}});
        RContract contract;
        // Key 0 with FetchNext and key 99 with FetchPrior each reach the only row of their
        // register. This shows that the given key need not exist. FetchThis loads exactly key 8.
        QVERIFY(TContractSet::Fetch(0, FetchNext, contract));
        QCOMPARE(contract.ContractNo, QString("HT4"));
        QCOMPARE(contract.EmpName, QString("李四"));
        RVacation vacation;
        QVERIFY(TVacationSet::Fetch(99, FetchPrior, vacation));
        QCOMPARE(vacation.Typ, QString("病假"));
        RTest test;
        QVERIFY(TTestSet::Fetch(8, FetchThis, test));
        QCOMPARE(test.Tesmark, 75.5);
        QCOMPARE(test.EmpCode, QString("A2"));

        // An update of a key that is gone stores nothing.
        RReward gone = r;
        gone.Id = 99;
        // Saving with a non-zero key that has no row returns false and inserts nothing. After
        // reward 1 is removed, only reward 2 remains. A second Remove of the same key returns
        // false.
        QVERIFY(!TRewardSet::Save(gone));
        QVERIFY(TRewardSet::Remove(1));
        QVERIFY(!TRewardSet::Remove(1));
        QCOMPARE(count("rewards"), 1);
    }

    void badInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The messages must match exactly, including the leading CR LF and the trailing tab.
        QTest::newRow("contract ends before it starts") << 0 << "\r\n失效日期不能早于生效日期,请重新输入.\t";
        QTest::newRow("vacation ends before it starts") << 1 << "\r\n截止日期不能早于开始日期,请重新输入.\t";
        QTest::newRow("reward revoked before granted") << 2 << "\r\n撤消日期不能早于奖惩日期,请重新输入.\t";
    }
    void badInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        addEmployee(1, "张三", "A1");
        // Records every message shown during the save. Exactly one message is expected, and no row
        // may be written to any of the three tables.
        RecordingSink sink;
        const QDateTime later = day(QDate(2026, 5, 3)), earlier = day(QDate(2026, 5, 1));
        bool saved = true;
        if (kind == 0) {
            RContract c;
            c.EmpId = 1;
            c.Validate = later;
            c.Invalidate = earlier;
            saved = TContractSet::Save(c);
        } else if (kind == 1) {
            RVacation v;
            v.EmpId = 1;
            v.Bgndate = later;
            v.Endate = earlier;
            saved = TVacationSet::Save(v);
        } else {
            RReward r;
            r.EmpId = 1;
            r.GrantDate = later;
            r.CancelDate = earlier;
            saved = TRewardSet::Save(r);
        }
        QVERIFY(!saved);
        QCOMPARE(sink.texts(), QStringList{message});
        QCOMPARE(count("contracts") + count("vacation") + count("rewards"), 0);
    }

    // Typed texts reach the database as bound parameters: quotes, percent
    // signs and backslashes are searched for as they are.
    void typedTextsAreBound()
    {
        addEmployee(1, "O'Brien", "A'1");
        addEmployee(2, "100%张", "A2");
        addEmployee(3, "C:\\李", "A3");
        for (int i = 1; i <= 3; ++i) {
            insertRow("contracts", {{"ContractId", i}, {"EmpId", i}, {"ContractNo", QString("No'%1").arg(i)},
                                    {"ContractType", "固定'期限"}});
            insertRow("rewards", {{"Id", i}, {"EmpId", i}, {"Title", i == 1 ? "嘉'奖" : "嘉奖"},
                                  {"Contents", "说明' or 1=1"}});
        }
        TContractSet contracts;
        // The keyword matches the employee's name here. In distinctNamesAndTypes it matches the
        // contract number.
        contracts.Where()->KeywordFld()->SetValue("O'B");
        QCOMPARE(contracts.Search(), 1);
        contracts.Where()->Clear();
        contracts.Where()->EmpNameFld()->SetValue("%张");
        QCOMPARE(contracts.Search(), 1);
        QCOMPARE(contracts.FieldByName("EmpName")->AsString(), QString("100%张"));
        contracts.Where()->Clear();
        contracts.Where()->EmpNameFld()->SetValue("C:\\");
        QCOMPARE(contracts.Search(), 1);
        contracts.Where()->Clear();
        contracts.Where()->ContractTypeFld()->SetValue("固定'期限");
        // The contract type is compared as a whole value, so all three rows match the full text
        // with its quote, while the shorter "固定" matches none.
        QCOMPARE(contracts.Search(), 3);
        contracts.Where()->ContractTypeFld()->SetValue("固定");   // compared exactly
        QCOMPARE(contracts.Search(), 0);

        TRewardSet rewards;
        rewards.Where()->TitleFld()->SetValue("嘉'奖");
        QCOMPARE(rewards.Search(), 1);
        rewards.Where()->Clear();
        rewards.Where()->ContentsFld()->SetValue("' or 1=1");
        // Contents is matched as part of the text, so all three rows contain the typed value. A
        // quote-balanced text that would match every row if spliced into SQL matches none.
        QCOMPARE(rewards.Search(), 3);
        rewards.Where()->ContentsFld()->SetValue("x' or '1'='1");
        QCOMPARE(rewards.Search(), 0);
    }

    void assessmentScores_data()
    {
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<QString>("expected");
        // Marks are -5, 0, 60 and 95.5 for ids 1 to 4. Both bounds include their value, and 0 is a
        // real bound rather than "no bound". An inverted range gives nothing instead of being
        // swapped.
        QTest::newRow("at least 60") << QVariant(60) << QVariant() << "3,4";
        QTest::newRow("zero is a bound") << QVariant(0) << QVariant() << "2,3,4";
        QTest::newRow("at most zero") << QVariant() << QVariant(0) << "1,2";
        QTest::newRow("range") << QVariant(1) << QVariant(60) << "3";
        QTest::newRow("inverted range") << QVariant(90) << QVariant(10) << "";
        QTest::newRow("no bounds") << QVariant() << QVariant() << "1,2,3,4";
    }
    void assessmentScores()
    {
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(QString, expected);
        addEmployee(1, "张三", "A1");
        insertRow("employee", {{"Id", 9}, {"Name", "无档案"}});
        const QList<double> marks = {-5, 0, 60, 95.5};
        for (int i = 0; i < marks.size(); ++i)
            insertRow("tests", {{"Id", i + 1}, {"EmpId", 1}, {"TesType", "年度"}, {"Tesmark", marks.at(i)}});
        // Without an employment row an assessment is not listed.
        insertRow("tests", {{"Id", 5}, {"EmpId", 9}, {"Tesmark", 70}});
        TTestSet set;
        set.Where()->Tesmark1Fld()->SetValue(low);
        set.Where()->Tesmark2Fld()->SetValue(high);
        set.Where()->TesTypeFld()->SetValue("不用的类别");   // builds no condition
        set.Search();
        QCOMPARE(ids(set), expected);
    }

    // The department view restriction on every register of personal data.
    void viewRestriction_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("contracts") << "contracts";
        QTest::newRow("certificates") << "certificates";
        QTest::newRow("rewards") << "rewards";
        QTest::newRow("vacation") << "vacation";
        QTest::newRow("tests") << "tests";
        QTest::newRow("postmove") << "postmove";
        QTest::newRow("emptrials") << "emptrials";
        QTest::newRow("empjout") << "empjout";
    }
    void viewRestriction()
    {
        QFETCH(QString, table);
        addEmployee(1, "张三", "A1", 1);
        addEmployee(2, "李四", "A2", 2);
        // Employee 3 has an employment row but no duty department. No department restriction lists
        // it, and only the unrestricted searches count it.
        insertRow("employee", {{"Id", 3}, {"Name", "无部门"}});
        insertRow("empjoin", {{"EmpId", 3}, {"Code", "A3"}});
        for (int emp = 1; emp <= 3; ++emp) {
            if (table == "contracts")
                insertRow(table, {{"ContractId", emp}, {"EmpId", emp}});
            else if (table == "emptrials")
                insertRow(table, {{"EmpId", emp}, {"TryDate1", day(QDate(2026, 1, 1))}});
            else
                insertRow(table, {{"Id", emp}, {"EmpId", emp}});
        }
        // A new set is built on each call, so each count comes from a set made after the latest
        // change of rights. Any table not named above, here only empjout, is searched through
        // TEmpbackSet.
        const std::function<int()> search = [&table]() -> int {
            if (table == "contracts") { TContractSet s; return s.Search(); }
            if (table == "certificates") { TCertificateSet s; return s.Search(); }
            if (table == "rewards") { TRewardSet s; return s.Search(); }
            if (table == "vacation") { TVacationSet s; return s.Search(); }
            if (table == "tests") { TTestSet s; return s.Search(); }
            if (table == "postmove") { TPostmoveSet s; return s.Search(); }
            if (table == "emptrials") { TTrialSet s; return s.Search(); }
            TEmpbackSet s;
            return s.Search();
        };
        QCOMPARE(search(), 3);
        restrictView({"01"});
        QCOMPARE(search(), 1);
        restrictView({"01", "02"});
        QCOMPARE(search(), 2);
        // A code pattern typed with a quote stays a value.
        restrictView({"0'1"});
        QCOMPARE(search(), 0);
        // Replacing the rights with defaults plus EmpViewAllDept lists all three employees,
        // although the department list names only "02". The view-all flag wins over the list.
        gViewRights = ROperatorRight();
        gViewRights.EmpViewAllDept = true;
        gViewRights.EmpViewDepts << RShortDept{"02", QString()};
        QCOMPARE(search(), 3);
    }

    // The code column carries the label configured when the list is made.
    void renamedCodeLabel()
    {
        // The caption is read when a set is constructed. Restoring gFieldCaptions straight after
        // the two sets are made leaves their labels unchanged, and it keeps the renamed label out
        // of later tests.
        gFieldCaptions.Code = "工号";
        TRewardSet rewards;
        TContractSet contracts;
        gFieldCaptions = TFieldCaptions();
        QCOMPARE(rewards.FieldByName("EmpCode")->Caption(), QString("工号"));
        QCOMPARE(contracts.FieldByName("EmpCode")->Caption(), QString("工号"));
        TRewardSet later;
        QCOMPARE(later.FieldByName("EmpCode")->Caption(), QString("档案号"));
    }

    void distinctNamesAndTypes()
    {
        addEmployee(1, "张三", "A1");
        insertRow("contracts", {{"ContractId", 1}, {"EmpId", 1}, {"ContractName", "劳动合同"}, {"ContractType", "固定期限"}});
        insertRow("contracts", {{"ContractId", 2}, {"EmpId", 1}, {"ContractName", "保密协议"}, {"ContractType", "固定期限"}});
        insertRow("contracts", {{"ContractId", 3}, {"EmpId", 1}, {"ContractName", "劳动合同"}, {"ContractType", "无固定期限"}});
        // Three contracts hold two distinct names and two distinct types. Each list comes back
        // joined by CR LF, so splitting gives exactly two entries.
        QCOMPARE(TContractSet::ContractNames().split("\r\n").size(), 2);
        QCOMPARE(TContractSet::ContractTypes().split("\r\n").size(), 2);
        // A contract of an employee without employment row is listed (left
        // joins) and found by its number.
        insertRow("employee", {{"Id", 5}, {"Name", "外聘"}});
        insertRow("contracts", {{"ContractId", 4}, {"EmpId", 5}, {"ContractNo", "HT-2026-04"}});
        TContractSet set;
        // The keyword matches part of the contract number. Employee 5 has no employment row but is
        // still listed, with its name taken from the employee table.
        set.Where()->KeywordFld()->SetValue("2026-04");
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.FieldByName("EmpName")->AsString(), QString("外聘"));
    }

private:
    // Reads certificate keys from the default "Id" column.
    static QString certIds(TCertificateSet &set) { return ids(set); }
};

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
