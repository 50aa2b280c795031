// The payroll statistics windows and the payroll rights dialog, driven
// offscreen on the demonstration company: the figures shown against sums
// the database gives directly, the enabling rules, the rights kept.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "payroll/GzDbs.h"
#include "windows/payroll/GzRightsFrm.h"
#include "windows/payroll/GzAccountableEmpFrm.h"
#include "toolkit/UisLookup.h"
#include "windows/payroll/GzTotalsFrm.h"
#include "toolkit/DataGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Runs a single-value query on the open database.
QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

double cents(const QVariant &v) { return qRound64(v.toDouble() * 100) / 100.0; }

// Clicks near the left edge at mid-height, a real click like a user's, so the window's handlers
// for the button run.
void clickRadio(QRadioButton *rb) { QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2)); }

} // namespace

class TestGzStatWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // These tests run on SQLite only, each on a newly generated demonstration company.
        TestDb::openFreshSqlite();
        // A fixed clock for the data generation and the windows. The checks below rely on salary
        // in May 2024 and none in December 2024.
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        // The data is generated as "sa". The windows are then used as "zhao" with the rights
        // string below.
        gOperator.LoginId = QStringLiteral("sa");
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 40;
        o.seed = 5;
        o.photos = false;
        DemoCompany::Generate(o);
        gOperator.LoginId = QStringLiteral("zhao");
        gOperator.Rights = QStringLiteral(",52,,54,,10002,");
    }
    void cleanup()
    {
        // Puts back the real clock and clears the operator, so later tests start plain.
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void monthlyTotals()
    {
        RecordingSink sink;
        // Open returns null when it refuses, as refusals shows, hence the QPointer and the check.
        QPointer<TgzTotalByMonthFrm> frm = TgzTotalByMonthFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("月工资统计表"));
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("请选择统计对象"));
        QCOMPARE(frm->Grid()->LayoutId(), 30);

        // The label drops down the three choices.
        QTest::mouseClick(frm->lblSubject1, Qt::LeftButton);
        QTRY_VERIFY(frm->mnuSubject1->isVisible());
        QCOMPARE(frm->mnuSubject1->actions().size(), 3);
        QCOMPARE(frm->mnuSubject1->actions().at(1)->text(), QStringLiteral("按职员统计"));
        frm->mnuSubject1->hide();

        // By department over 2024: the top department holds everything of
        // its sub-departments.
        frm->edtYearFrom1->setText(QStringLiteral("2024"));
        frm->edtYearTo1->setText(QStringLiteral("2024"));
        frm->actDept1->trigger();
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("部门工资月统计表"));
        TgzTotalByMonthSet *t = frm->Totals();
        // One row per department.
        QCOMPARE(t->DataSet()->RecordCount(), scalar("select count(*) from department").toInt());
        QVERIFY(t->DataSet()->Locate("ItemId", "01"));
        // Departments under "01" have codes starting with "01", so the like pattern gathers the
        // top department and all its sub-departments for May 2024.
        const QVariant may = scalar("select sum(e.MonthTotal) from gz_monthemp e join gz_month m on m.Id=e.MonthId "
                                    "join department d on d.Id=e.EmpDeptId where m.YearX=2024 and m.MonthX=5 and d.Code like '01%'");
        QVERIFY(may.toDouble() > 0);
        QCOMPARE(t->MonthFld(5)->AsFloat(), cents(may));
        QVERIFY(t->MonthFld(12)->IsNull());   // no salary in December: empty, not 0
        // The progress bar is hidden once the totals are in.
        QVERIFY(!frm->Progress1->isVisible());

        // By employee, then by account set, with open years.
        frm->edtYearFrom1->clear();
        frm->edtYearTo1->clear();
        frm->actEmployee1->trigger();
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("职员工资月统计表"));
        // By employee there is one row per empjoin row.
        QCOMPARE(t->DataSet()->RecordCount(), scalar("select count(*) from empjoin").toInt());
        frm->actAccount1->trigger();
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("账套工资月统计表"));
        QCOMPARE(t->DataSet()->RecordCount(), scalar("select count(*) from gz_account").toInt());
        // Each row's total is summed over all account sets and compared with every stored month
        // total, once each. Both sides go through cents.
        double all = 0;
        for (t->DataSet()->First(); !t->DataSet()->Eof(); t->DataSet()->Next())
            all += t->TotFld()->AsFloat();
        QCOMPARE(cents(all), cents(scalar("select sum(MonthTotal) from gz_monthemp")));

        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-totals-month-1280"));
        // No message was raised by any of these steps.
        QVERIFY(sink.messages().isEmpty());
        frm->close();
    }

    void itemTotals()
    {
        RecordingSink sink;
        QPointer<TgzTotalByItemFrm> frm = TgzTotalByItemFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("工资项目统计表"));
        // One tab per active account set.
        QCOMPARE(frm->TabCount(), scalar("select count(*) from gz_account where Active<>0").toInt());
        QCOMPARE(frm->Tabs1->tabText(0), QStringLiteral("生产人员"));
        QVERIFY(frm->rbDept1->isChecked());
        QCOMPARE(frm->rbEmployType1->text(), QStringLiteral("用工形式"));
        // In by-department mode the department field is disabled.
        QVERIFY(!frm->edtDept1->isEnabled());

        // The account's table name is used below to count the rows of this set.
        const RgzAccount account = frm->Totals(0)->Acount();
        const QString table = account.Acountable;
        // The range is limited to May 2024, with the upper year left empty.
        frm->edtYearFrom1->setText(QStringLiteral("2024"));
        frm->edtMonthFrom1->setText(QStringLiteral("5"));
        frm->edtMonthTo1->setText(QStringLiteral("5"));
        QTest::mouseClick(frm->btnOpen1, Qt::LeftButton);
        TgzTotalByItemSet *t = frm->Totals(0);
        // By department there is one row per department.
        QCOMPARE(t->DataSet()->RecordCount(), scalar("select count(*) from department").toInt());
        // The footer counts each employee-month once, not again for every
        // department above its own.
        const int monthsOfMay = scalar("select count(*) from gz_monthemp e join gz_month m on m.Id=e.MonthId "
                                       "where m.YearX=2024 and m.MonthX=5 and e.EmpDeptId is not null").toInt();
        // The footer of the Renchi column is compared as an integer.
        QCOMPARE(frm->Grid(0)->FooterText("Renchi").toInt(), monthsOfMay);

        // By employee: every hired employee; the head count's footer is the
        // number of this account set's employee-months in May 2024.
        clickRadio(frm->rbEmployee1);
        QVERIFY(frm->rbEmployee1->isChecked());
        QVERIFY(frm->edtDept1->isEnabled());
        QCOMPARE(t->DataSet()->RecordCount(), scalar("select count(*) from empjoin").toInt());
        // Only this account set's employee-months are counted, through its own table.
        const int may = scalar(QStringLiteral("select count(*) from gz_monthemp e join gz_month m on m.Id=e.MonthId "
                                              "join %1 t on t.MonthempId=e.Id where m.YearX=2024 and m.MonthX=5").arg(table))
                            .toInt();
        QVERIFY(may > 0);
        QCOMPARE(frm->Grid(0)->FooterText("Renchi").toInt(), may);

        // By employment form: the same people, grouped.
        clickRadio(frm->rbEmployType1);
        // Grouped by employment form, the head counts still add up to the same May figure.
        int renchi = 0;
        for (t->DataSet()->First(); !t->DataSet()->Eof(); t->DataSet()->Next())
            renchi += t->RenchiFld()->AsInteger();
        QCOMPARE(renchi, may);

        clickRadio(frm->rbDept1);
        // By department, the department picker button is disabled again.
        QVERIFY(!frm->btnDept1->isEnabled());
        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-totals-item-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-totals-item-800"));
        QVERIFY(sink.messages().isEmpty());
        frm->close();
    }

    // The salary records of one employee across the sheets the operator may
    // see, and of one department in one sheet.
    void salaryRecords()
    {
        // The oldest sheet was made for the production department; zhao sees
        // only that department's sheets.
        gDatabase->Execute("update gz_month set DeptId=(select Id from department where Code='03') "
                           "where Id=(select min(Id) from gz_month)");
        // The sheet reassigned above is made for department "03". Its Id drives the rights entry
        // and the queries below.
        const QVariant firstDept = scalar("select Id from department where Code='03'");
        QVERIFY(!firstDept.isNull());
        // zhao gets department "03" only. He has no gz_operatorights row, so he stays restricted
        // to his listed departments.
        gDatabase->Execute("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'zhao', :D)", {DBParam("D", firstDept)});
        // The window opens on the lowest employee Id with a row in that department's sheets, as
        // the title check confirms.
        const int firstVisible = scalar("select min(me.EmpId) from gz_monthemp me join gz_month m on m.Id=me.MonthId "
                                        "where m.DeptId=:D", {DBParam("D", firstDept)}).toInt();
        QVERIFY(firstVisible > 0);
        gOperator.Rights = QStringLiteral(",51,");

        RecordingSink sink;
        int pickedEmployee = 0;
        // The employee picker is replaced so that it picks pickedEmployee. The lambda reads the
        // variable by reference when it runs, so the value set further down is the one picked. It
        // is uninstalled at the end.
        LookupPickers::Install(TLookupKind::Employee, [&pickedEmployee](QWidget *, const TLookupRecord &, const TLookupPick &pick) {
            TLookupRecord r;
            r.Kind = TLookupKind::Employee;
            r.Id = pickedEmployee;
            return pick(r);
        });
        QPointer<TgzAccountableEmpFrm> frm = TgzAccountableEmpFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->TabCount(), scalar("select count(*) from gz_account where Active<>0").toInt());
        const QString name = scalar("select Name from employee where Id=:I", {DBParam("I", firstVisible)}).toString();
        QCOMPARE(frm->windowTitle(), QStringLiteral("%1的工资表").arg(name));
        QCOMPARE(frm->lblSubject1->text(), frm->windowTitle());
        // Only rows of sheets of his department, all stored values.
        auto rowsShown = [&] {
            int n = 0;
            for (int t = 0; t < frm->TabCount(); ++t)
                n += frm->Rows(t)->DataSet()->RecordCount();
            return n;
        };
        const int visibleRows = scalar("select count(*) from gz_monthemp me join gz_month m on m.Id=me.MonthId "
                                       "where me.EmpId=:E and m.DeptId=:D", {DBParam("E", firstVisible), DBParam("D", firstDept)}).toInt();
        QCOMPARE(rowsShown(), visibleRows);
        // The current tab shows the values as stored.
        QVERIFY(frm->Rows(frm->Tabs1->currentIndex())->UseStored());

        // Another employee through the picker: all his visible rows.
        pickedEmployee = scalar("select max(me.EmpId) from gz_monthemp me join gz_month m on m.Id=me.MonthId "
                                "where m.DeptId=:D", {DBParam("D", firstDept)}).toInt();
        QVERIFY(frm->actEmployee1->isEnabled());
        frm->actEmployee1->trigger();
        QCOMPARE(rowsShown(), scalar("select count(*) from gz_monthemp me join gz_month m on m.Id=me.MonthId "
                                     "where me.EmpId=:E and m.DeptId=:D", {DBParam("E", pickedEmployee), DBParam("D", firstDept)}).toInt());
        // His account set's tab is in front.
        const int account = TgzAccountempSet::AccountOfEmployee(pickedEmployee);
        if (account > 0)
            QCOMPARE(frm->Rows(frm->Tabs1->currentIndex())->Account().Id, account);

        // A department in one sheet.
        RGzMonth month;
        // The latest sheet.
        QVERIFY(TgzMonthSet::LastMonth(month));
        const QString code = scalar("select Code from department where Id=:D", {DBParam("D", firstDept)}).toString();
        // The window title is built from the sheet's year, month and the given name. The rows are
        // those of employees whose duty department code starts with the given code.
        frm->OpenDepartment(code, QStringLiteral("某部"), month);
        QCOMPARE(frm->windowTitle(), QStringLiteral("%1年%2月某部工资表").arg(month.YearX).arg(month.MonthX));
        QCOMPARE(rowsShown(), scalar(QStringLiteral("select count(*) from gz_monthemp me join empjoin ej on ej.EmpId=me.EmpId "
                                                    "join department d on d.Id=ej.DutyDeptId where me.MonthId=:M and d.Code like '%1%'").arg(code),
                                     {DBParam("M", month.Id)}).toInt());
        frm->resize(1280, 1024);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-records-1280"));
        // Any message fails the test and is printed.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
        LookupPickers::Install(TLookupKind::Employee, {});
    }

    void refusals()
    {
        RecordingSink sink;
        // With ",51," all three windows refuse, and each refusal posts one message.
        gOperator.Rights = QStringLiteral(",51,");
        QVERIFY(!TgzTotalByMonthFrm::Open(nullptr));
        QVERIFY(!TgzTotalByItemFrm::Open(nullptr));
        QVERIFY(!TgzRightsFrm::Open(nullptr));
        QCOMPARE(sink.messages().size(), 3);

        // Without an account set the item totals do not open.
        sink.clear();
        // With ",54," the item totals window passes the rights check. With every account set
        // deleted it still refuses, showing this exact message.
        gOperator.Rights = QStringLiteral(",54,");
        TgzAccountSet accounts;
        accounts.OpenAll();
        gDatabase->Execute("delete from gz_account");
        QVERIFY(!TgzTotalByItemFrm::Open(nullptr));
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n请先至少设置一个工资账套再打开.\t")});
    }

    void payrollRights()
    {
        // Three operators are added, each with their login as name.
        for (const char *login : {"wang", "li", "zhou"})
            gDatabase->Execute("insert into operator(LoginId, Name) values(:L, :L)", {DBParam("L", QString::fromLatin1(login))});
        // wang starts restricted to department "01".
        gDatabase->Execute("insert into gz_operatorights(LoginId, AllDepts) values('wang', 0)");
        const QVariant dept = scalar("select Id from department where Code='01'");
        gDatabase->Execute("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'wang', :D)", {DBParam("D", dept)});

        RecordingSink sink;
        TgzRightsFrm dlg;
        dlg.Start();
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("工资表权限"));
        QCOMPARE(dlg.lstOperators1->count(), 3);   // every operator but sa
        // li is selected when the dialog opens, and the title names him.
        QCOMPARE(dlg.lstOperators1->currentItem()->text(), QStringLiteral("li"));
        QCOMPARE(dlg.lblTitle1->text(), QStringLiteral("为操作员 li 指定工资表的查看范围"));
        // li has no entry yet: shown as he is, seeing no department's sheets.
        QVERIFY(dlg.rbListed1->isChecked());
        QCOMPARE(dlg.lstDepts1->count(), 0);
        QVERIFY(dlg.btnAdd1->isEnabled());

        // wang keeps his department; a second one added, then removed.
        dlg.lstOperators1->setCurrentRow(1);
        QCOMPARE(dlg.lstOperators1->currentItem()->text(), QStringLiteral("wang"));
        QVERIFY(dlg.rbListed1->isChecked());
        QCOMPARE(dlg.lstDepts1->count(), 1);
        QVERIFY(dlg.btnAdd1->isEnabled());
        // The department is added directly, without the lookup.
        dlg.AddDepartment(scalar("select Id from department where Code='02'").toInt(), QStringLiteral("销售部"));
        QCOMPARE(dlg.lstDepts1->count(), 2);
        QVERIFY(dlg.btnDelete1->isEnabled());
        // Delete is enabled once there is an entry, and removes one.
        QTest::mouseClick(dlg.btnDelete1, Qt::LeftButton);
        QCOMPARE(dlg.lstDepts1->count(), 1);
        // And he now sees every department.
        clickRadio(dlg.rbAll1);
        QVERIFY(!dlg.btnAdd1->isEnabled());
        SaveScreenshot(&dlg, QStringLiteral("gz-rights"));

        // 确定 saves and closes the dialog as accepted.
        QTest::mouseClick(dlg.OkBtn1, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(sink.messages().isEmpty());
        // zhou was never selected: no row, so he stays restricted.
        QCOMPARE(scalar("select count(*) from gz_operatorights where LoginId='zhou'").toInt(), 0);
        // li was only looked at: 确定 granted him nothing.
        QCOMPARE(scalar("select count(*) from gz_operatorights where LoginId='li' and AllDepts<>0").toInt(), 0);
        QCOMPARE(scalar("select count(*) from gz_operatordepts where LoginId='li'").toInt(), 0);
        // abs accepts a true flag whether the engine stores it as 1 or -1.
        QCOMPARE(scalar("select abs(AllDepts) from gz_operatorights where LoginId='wang'").toInt(), 1);
        // His single department entry stays stored alongside the all-departments flag.
        QCOMPARE(scalar("select count(*) from gz_operatordepts where LoginId='wang'").toInt(), 1);
    }
};

QTEST_MAIN(TestGzStatWindows)
#include "tst_gzstatwindows.moc"
