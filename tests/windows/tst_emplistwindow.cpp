// The employee list driven as a personnel clerk would, offscreen, on the
// demonstration company: the tree with its categories and summary counts
// checked against the tables, quick search with a quote, the enabling rule,
// the colours of people who left, printing, the import's right, and a
// clerk who may see one department only.

#include "RecordingSink.h"
#include "TestDb.h"
#include "WindowTestTools.h"

#include "admin/KeyValues.h"
#include "admin/Login.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "app/Facade.h"
#include "app/MainFrm.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeList.h"
#include "personnel/ViewRights.h"
#include "report/Reports.h"
#include "data/RecordSetModel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImportWindow.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"
#include "toolkit/TreeViews.h"
#include "windows/personnel/Broadcast.h"
#include "windows/personnel/DeptPickFrm.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmponEditFrm.h"
#include "windows/personnel/RecordEditFrm.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "windows/personnel/RecordListFrm.h"
#include "windows/personnel/EmpFindFrm.h"
#include "windows/personnel/ListGlueWindows.h"
#include "windows/personnel/EmponListFrm.h"
#include "windows/personnel/HintFra.h"
#include "windows/personnel/StatisticianFrm.h"
#include "personnel/AgeBands.h"
#include "personnel/EmployeeCount.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QHeaderView>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace WinTest;

namespace {

// The exact text shown when a search finds nothing, with two tabs at its end.
const QString kNothingFound = QStringLiteral("\r\n没有找到相关记录.\t\t");

// Every employee as (id, department code, birthday, leave date).
struct Person {
    int id;
    // The code of the employee's duty department, taken through the join row.
    QString dept;
    QDate birthday;
    // The leave date, which is an invalid QDate when there is no leave record.
    QDate left;
};

// Left joins keep employees without a join row, department or leave record, and null dates become
// invalid QDates. An employee appears once for each join row that matches.
QList<Person> people()
{
    TRecordSet rs;
    rs.Open("select e.Id, a.Code, e.Birthday, d.Disdate from employee e left join empjoin j on e.Id=j.EmpId "
            "left join department a on a.Id=j.DutyDeptId left join empjout d on e.JoutId=d.Id");
    QList<Person> out;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const QList<TField *> &f = rs.DataSet()->Fields();
        out << Person{f.at(0)->AsInteger(), f.at(1)->AsString(), f.at(2)->IsNull() ? QDate() : f.at(2)->AsDateTime().date(),
                      f.at(3)->IsNull() ? QDate() : f.at(3)->AsDateTime().date()};
    }
    return out;
}

// A leave date after today still counts as in service. For example, the employee given a leave
// date ten days ahead stays in the in-service list. A leave date of today counts as left.
bool inService(const Person &p) { return !p.left.isValid() || p.left > QDate::currentDate(); }

// An empty list of codes means no restriction. Otherwise a code admits every department whose code
// begins with it, so "00" admits 0000 and 0001 but not 01.
bool visibleTo(const Person &p, const QStringList &codes)
{
    if (codes.isEmpty())
        return true;
    for (const QString &c : codes)
        if (p.dept.startsWith(c))
            return true;
    return false;
}

// Reads the Id of every row of the list's dataset by row index and sorts the Ids. The comparison
// then ignores the grid's order.
QList<int> listedIds(TEmponListFrm *frm)
{
    TDataSet *ds = frm->List()->DataSet();
    QList<int> out;
    for (int row = 0; row < ds->RecordCount(); ++row)
        out << ds->Value(row, frm->List()->IdFld()).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// Sorted in the same way as listedIds, so that the two can be compared with QCOMPARE.
QList<int> idsWhere(const QList<Person> &all, const std::function<bool(const Person &)> &keep)
{
    QList<int> out;
    for (const Person &p : all)
        if (keep(p))
            out << p.id;
    std::sort(out.begin(), out.end());
    return out;
}

// The six summary captions, counted from the tables as the clerk may see them.
QStringList expectedSummaries(const QStringList &codes)
{
    const QList<Person> all = people();
    const QDate today = QDate::currentDate();
    int joined = 0, left = 0, birthdays = 0;
    TRecordSet joins;
    joins.Open("select j.Joindate, a.Code from empjoin j left join department a on a.Id=j.DutyDeptId");
    // Each join row dated in the current year and month counts once if its duty department is
    // visible.
    for (joins.First(); !joins.Eof(); joins.Next()) {
        const QDate d = joins.DataSet()->Fields().at(0)->AsDateTime().date();
        if (d.year() == today.year() && d.month() == today.month()
            && visibleTo(Person{0, joins.DataSet()->Fields().at(1)->AsString(), {}, {}}, codes))
            ++joined;
    }
    for (const Person &p : all) {
        if (!visibleTo(p, codes))
            continue;
        // A leave date anywhere in this month counts, including days still to come. A birthday
        // counts by month alone, whatever the year.
        left += p.left.isValid() && p.left.year() == today.year() && p.left.month() == today.month();
        birthdays += p.birthday.isValid() && p.birthday.month() == today.month();
    }
    int trials = 0;
    TRecordSet t;
    t.Open("select t.TryDate2, a.Code from emptrials t left join empjoin j on t.EmpId=j.EmpId "
           "left join department a on a.Id=j.DutyDeptId");
    for (t.First(); !t.Eof(); t.Next()) {
        const QDate d = t.DataSet()->Fields().at(0)->AsDateTime().date();
        // A trial counts when TryDate2 falls in the current month, and is filtered through the
        // duty department of the trainee's join row.
        trials += d.year() == today.year() && d.month() == today.month()
            && visibleTo(Person{0, t.DataSet()->Fields().at(1)->AsString(), {}, {}}, codes);
    }
    // Due: after now and at most 30 days ahead.
    const QDateTime now = QDateTime::currentDateTime();
    // Returns the number of due rows and the number of distinct employees among them. Rows with a
    // null end date or an invisible department are skipped.
    auto due = [&](const QString &sql) {
        TRecordSet rs;
        rs.Open(sql);
        QSet<int> employees;
        int n = 0;
        for (rs.First(); !rs.Eof(); rs.Next()) {
            const QList<TField *> &f = rs.DataSet()->Fields();
            if (f.at(0)->IsNull() || !visibleTo(Person{0, f.at(1)->AsString(), {}, {}}, codes))
                continue;
            const QDateTime end = f.at(0)->AsDateTime();
            // The end must be after now and no more than 30 days ahead, matching the remind days
            // set in init. A contract ten days ahead counts and one from yesterday does not.
            if (end > now && end <= now.addDays(30)) {
                ++n;
                employees << f.at(2)->AsInteger();
            }
        }
        return qMakePair(n, int(employees.size()));
    };
    const auto contracts = due("select c.Invalidate, a.Code, c.EmpId from contracts c left join empjoin j on c.EmpId=j.EmpId "
                               "left join department a on a.Id=j.DutyDeptId");
    const auto certificates = due("select c.ValidateTo, a.Code, c.EmpId from certificates c left join empjoin j on "
                                  "c.EmpId=j.EmpId left join department a on a.Id=j.DutyDeptId");
    // Contracts are counted by rows and certificates by employees. Two due certificates of one
    // person count once, while two due contracts count twice. The order is the order of the tree's
    // six summary nodes after the three roots.
    return {QStringLiteral("本月入职 %1 人").arg(joined), QStringLiteral("本月离职 %1 人").arg(left),
            QStringLiteral("本月试用到期 %1 人").arg(trials), QStringLiteral("本月生日 %1 人").arg(birthdays),
            QStringLiteral("30日内到期合同 %1 份").arg(contracts.first),
            QStringLiteral("30日内到期证照 %1 人").arg(certificates.second)};
}

void clickItem(QListWidget *list, QListWidgetItem *item)
{
    // Scrolls first so the item's rectangle lies inside the viewport, then clicks its centre. This
    // is the QListWidget counterpart of the WinTest tree helper.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QStringList childTexts(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

} // namespace

// Each test starts from a fresh SQLite database filled with a demonstration company of 60
// employees made from seed 7. The original Leaving opener is kept in m_leaving because
// enablingAndColours replaces it and cleanup puts it back.
class TestEmpListWindow : public QObject {
    Q_OBJECT
    std::function<void(TEmponListFrm *)> m_leaving;
private Q_SLOTS:
    void initTestCase()
    {
        InstallToolkit();
        InstallListGlueWindows();
        SetMessageSink(nullptr);
        // The windows of this build, as the program registers them.
        QVERIFY(Tmall::Available(QStringLiteral("EmployeeList")));
        m_leaving = TEmponListFrm::Openers().Leaving;
    }

    void init()
    {
        TestDb::openFreshSqlite();
        gKeyValues.Close();
        gOperator.Clear();
        gViewRights = ROperatorRight();
        QVERIFY(TLogin().TryLogin("sa", ""));
        // The sink lives only during the generation and catches any message it raises.
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 60;
        o.seed = 7;
        o.photos = false;
        DemoCompany::Generate(o);
        gDepartments.Load();
        // Drops the cached pick lists so they are read again from the new database.
        gPickLists.Close();
        gKeyValues.SetContractRemindDays(30);
        gKeyValues.SetCertRemindDays(30);
        // Turns on all eight category switches, so the in-service node has the eight children
        // checked in openAndWalkTheTree.
        for (int i = 0; i < 8; ++i)
            gKeyValues.SetEmpTreeSwitch(i, true);
    }
    void cleanup()
    {
        // cleanup runs after each test, failed ones included, so the next test always gets the
        // original opener and unrestricted view rights.
        TEmponListFrm::Openers().Leaving = m_leaving;
        gViewRights = ROperatorRight();
    }

    // Opening: "在职人员" selected with the people in service; the roots,
    // the categories in the tree's order and the summary counts.
    void openAndWalkTheTree()
    {
        RecordingSink sink;
        // The QPointer turns null when the closed window is deleted, which the QTRY_VERIFY at the
        // end waits for.
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        frm->resize(1280, 1024);
        QCOMPARE(frm->windowTitle(), QStringLiteral("职员列表"));
        QCOMPARE(frm->TreeView1->currentItem(), frm->InServiceNode());
        const QList<Person> all = people();
        QCOMPARE(listedIds(frm), idsWhere(all, inService));
        QStringList roots = {"在职人员", "离职人员", "试用人员"};
        // The three fixed roots come first, then the six summary captions counted with no
        // restriction.
        roots << expectedSummaries({});
        QCOMPARE(topTexts(frm->TreeView1), roots);
        QCOMPARE(childTexts(frm->InServiceNode()),
                 (QStringList{"所在部门", gFieldCaptions.Duty, "职称", "学历", "婚姻", gFieldCaptions.Party, "聘用来源",
                              gFieldCaptions.EmployType}));
        // The label is the 1-based current row over the row count.
        QCOMPARE(frm->lblRec1->text(), QStringLiteral("1 / %1").arg(listedIds(frm).size()));
        SaveScreenshot(frm, "emplist-1280");

        // Every department below its parent, in code order.
        QTreeWidgetItem *depts = frm->CategoryNode(TEmpCategory::Dept);
        QStringList lines;
        // Every child's code minus its last two characters must equal its parent's code. For
        // example, "0001" yields "00", and a top department yields an empty string. Comparing the
        // collected lines with the table checks both completeness and order.
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *node, const QString &parent) {
            for (int i = 0; i < node->childCount(); ++i) {
                const QString code = frm->TreeView1->NodeValue1(node->child(i)).toString();
                QCOMPARE(code.left(code.size() - 2), parent);
                lines << code;
                walk(node->child(i), code);
            }
        };
        walk(depts, QString());
        QCOMPARE(lines, column("select Code from department order by Code"));

        // A department lists its people in service, sub-departments included.
        QTreeWidgetItem *first = depts->child(0);
        // The department's code is read from the node's first value. startsWith takes in its
        // sub-departments too.
        const QString code = frm->TreeView1->NodeValue1(first).toString();
        clickItem(frm->TreeView1, first);
        QCOMPARE(listedIds(frm), idsWhere(all, [&](const Person &p) { return inService(p) && p.dept.startsWith(code); }));
        // The people who left; the category node itself changes nothing.
        clickItem(frm->TreeView1, findItem(frm->TreeView1, "离职人员"));
        const QList<int> leftIds = idsWhere(all, [](const Person &p) { return !inService(p); });
        QVERIFY(!leftIds.isEmpty());
        QCOMPARE(listedIds(frm), leftIds);
        // Clicking the "所在部门" category node itself leaves the list of people who left in place.
        clickItem(frm->TreeView1, depts);
        QCOMPARE(listedIds(frm), leftIds);
        QVERIFY(sink.messages().isEmpty());
        frm->close();
        // QTRY_VERIFY waits for the deletion that follows the close.
        QTRY_VERIFY(frm.isNull());
    }

    // A category value nobody has (with a quote in it) shows an empty list
    // and keeps its node, without a message; the summary node of birthdays
    // lists exactly this month's birthdays.
    void emptyCategoryAndSummaryNodes()
    {
        // Adds one job title that contains quotes and one line of blanks. The line of blanks must
        // not become a node.
        gPickLists.SetList(plJobTitle, gPickLists.GetList(plJobTitle) + QStringLiteral("\r\nO'Neil's 职称\r\n  \r\n"), true);
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        QTreeWidgetItem *titles = frm->CategoryNode(TEmpCategory::Jobtitle);
        QVERIFY(!childTexts(titles).contains(QStringLiteral("  ")));
        QTreeWidgetItem *odd = findItem(frm->TreeView1, QStringLiteral("O'Neil's 职称"));
        QVERIFY(odd);
        clickItem(frm->TreeView1, odd);
        QCOMPARE(frm->TreeView1->currentItem(), odd);
        // An empty list shows "0 / 0", and with no current row both "打开" and "删除" are disabled.
        QCOMPARE(frm->List()->DataSet()->RecordCount(), 0);
        QCOMPARE(frm->lblRec1->text(), QStringLiteral("0 / 0"));
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!frm->OpenAction1->isEnabled() && !frm->DeleteAction1->isEnabled());

        // The fourth summary node is the birthday count, in the order of expectedSummaries.
        clickItem(frm->TreeView1, frm->SummaryNodes().at(3));
        const QList<Person> all = people();
        QCOMPARE(listedIds(frm), idsWhere(all, [](const Person &p) {
                     return p.birthday.isValid() && p.birthday.month() == QDate::currentDate().month();
                 }));
        frm->close();
    }

    // "查找" with a quote in the keyword: a plain value; nothing found is
    // said and the tree's node deselected.
    void quickSearch()
    {
        // The employee with the lowest Id gets a name and a code that contain a quote.
        const int id = scalar("select min(Id) from employee").toInt();
        gDatabase->Execute("update employee set Name=:N where Id=:I", {DBParam("N", QStringLiteral("O'Brien")), DBParam("I", id)});
        gDatabase->Execute("update empjoin set Code=:C where EmpId=:I", {DBParam("C", QStringLiteral("Q'1")), DBParam("I", id)});
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        // The keyword with a quote finds exactly that employee, and no tree node stays current.
        type(frm->Edit1, "O'Brien");
        click(frm->btnFind1);
        QCOMPARE(listedIds(frm), QList<int>{id});
        QCOMPARE(frm->TreeView1->currentItem(), nullptr);
        // The Enter at the end runs the search like btnFind1. The text is matched as plain text,
        // so nobody is listed and the message appears.
        retype(frm->Edit1, "' or '1'='1\n");
        QCOMPARE(frm->List()->DataSet()->RecordCount(), 0);
        QCOMPARE(sink.texts(), QStringList{kNothingFound});
        // An empty keyword: everybody the filter allows.
        sink.clear();
        retype(frm->Edit1, "");
        click(frm->btnFind1);
        // An empty keyword here lists every row of employee, those who left included.
        QCOMPARE(frm->List()->DataSet()->RecordCount(), scalar("select count(*) from employee").toInt());
        QVERIFY(sink.messages().isEmpty());
        frm->close();
    }

    // The enabling rule, "离职" only for a person without leave date, and
    // the colours: blue for one who left, red for a leave date to come.
    void enablingAndColours()
    {
        QList<QString> opened;
        // Replaces the leaving dialog with a lambda that records the current row's compellation,
        // so triggering "离职" opens no window.
        TEmponListFrm::Openers().Leaving = [&](TEmponListFrm *f) { opened << f->List()->CompellationFld()->AsString(); };
        // One in service gets a leave date in ten days.
        const int future = scalar("select min(e.Id) from employee e where e.JoutId is null or e.JoutId=0").toInt();
        const int joutId = scalar("select max(Id) from empjout").toInt() + 1;
        gDatabase->Execute("insert into empjout(Id, EmpId, Disdate, Distype) values(:J, :E, :D, '调出')",
                           {DBParam("J", joutId), DBParam("E", future), DBParam("D", QDateTime(QDate::currentDate().addDays(10), QTime(0, 0)))});
        gDatabase->Execute("update employee set JoutId=:J where Id=:E", {DBParam("J", joutId), DBParam("E", future)});
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        frm->resize(1280, 1024);
        TDataSet *ds = frm->List()->DataSet();
        QVERIFY(ds->Locate("Id", future));
        const int futureRow = ds->RecNo();
        QVERIFY(frm->DeleteAction1->isEnabled());
        QVERIFY2(!frm->JoutAction1->isEnabled(), "a leave date is already set");
        // He is still listed as in service, but his text is red and his selected row has the
        // background (192, 220, 192).
        QCOMPARE(frm->RowColorsOf(futureRow).Text, QColor(Qt::red));
        QCOMPARE(frm->RowColorsOf(futureRow).SelectedBackground, QColor(192, 220, 192));
        ds->First();
        // Moves to the first row without a leave date. Such a row has no text colour (an invalid
        // QColor) and is offered "离职".
        while (!ds->Eof() && !frm->List()->DisDateFld()->IsNull())
            ds->Next();
        QVERIFY(frm->JoutAction1->isEnabled());
        QVERIFY(!frm->RowColorsOf(ds->RecNo()).Text.isValid());
        // The label follows the dataset's 0-based RecNo, shown plus one.
        QCOMPARE(frm->lblRec1->text(), QStringLiteral("%1 / %2").arg(ds->RecNo() + 1).arg(ds->RecordCount()));
        frm->JoutAction1->trigger();
        QCOMPARE(opened, QStringList{frm->List()->CompellationFld()->AsString()});

        clickItem(frm->TreeView1, findItem(frm->TreeView1, "离职人员"));
        QVERIFY(ds->RecordCount() > 0);
        ds->First();
        QVERIFY(!frm->JoutAction1->isEnabled());
        QVERIFY(frm->DeleteAction1->isEnabled());
        // Among people who left, the first row is blue. "删除" stays enabled and "离职" is not
        // offered.
        QCOMPARE(frm->RowColorsOf(0).Text, QColor(Qt::blue));
        frm->Grid1->View()->selectRow(0);
        SaveScreenshot(frm, "emplist-left");
        // Every editor the list opens is part of the program.
        QVERIFY(frm->OpenAction1->isEnabled());
        // The editors reachable from the list are enabled and their tooltips lack the "(此功能尚未提供)"
        // marker.
        QVERIFY(!frm->OpenAction1->toolTip().endsWith(QStringLiteral("(此功能尚未提供)")));
        QVERIFY(frm->TrainAction1->isEnabled());
        QVERIFY(frm->PostmoveAction1->isEnabled());
        frm->close();
    }

    // "删除" asks with the name and removes the row; "刷新" counts the
    // summary nodes again.
    void deleteAndRefresh()
    {
        RecordingSink sink;
        // The answer is set before anything runs, so the delete confirmation is accepted.
        sink.answer(MsgResult::Ok);
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        TDataSet *ds = frm->List()->DataSet();
        const int before = ds->RecordCount();
        // The Id and name are read before the delete, because the current row changes afterwards.
        const int id = frm->CurrentEmployeeId();
        const QString name = frm->List()->CompellationFld()->AsString();
        frm->DeleteAction1->trigger();
        QCOMPARE(sink.texts().value(0), QStringLiteral("\r\n您确定要删除%1的所有信息吗?").arg(name));
        QCOMPARE(ds->RecordCount(), before - 1);
        QCOMPARE(scalar("select count(*) from employee where Id=:I", {DBParam("I", id)}).toInt(), 0);

        // A birthday this month for somebody; the node follows on "刷新".
        gDatabase->Execute("update employee set Birthday=:B where Id=(select max(Id) from employee)",
                           {DBParam("B", QDateTime(QDate(1990, QDate::currentDate().month(), 1), QTime(0, 0)))});
        frm->RefreshAction1->trigger();
        // mid(3) skips the three roots, leaving the six summary captions.
        QCOMPARE(topTexts(frm->TreeView1).mid(3), expectedSummaries({}));
        frm->close();
    }

    // "打印": report group 1 with the list and the filter, saved as PDF.
    void printToPdf()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        // Creates a report template named "职员名单" in group 1, which "打印" uses.
        TRep::NewTemplate(QStringLiteral("职员名单"), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QCOMPARE(PrintToPdf(frm->PrintAction1, pdf), 1);
        // A PDF larger than 1000 bytes is taken as one with content.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        // Without right 10002 nothing is printed.
        gOperator.LoginId = QStringLiteral("clerk");
        gOperator.Rights = QStringLiteral(",9,");
        frm->PrintAction1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t"));
        frm->close();
    }

    // "从Excel导入...": right 9, then the import window.
    void importNeedsRight()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        gOperator.LoginId = QStringLiteral("clerk");
        // The clerk has right 10002 but not 9, so the import is refused before any window opens.
        gOperator.Rights = QStringLiteral(",10002,");
        {
            ModalCatcher catcher;
            frm->LoadAction1->trigger();
            QVERIFY(catcher.Opened().isEmpty());
        }
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(9).\t"));
        gOperator.Rights = QStringLiteral(",9,");
        QString seen;
        // With right 9 the import window opens modally. The callback records its title and rejects
        // it.
        WhenModal<TDataImportFrm>([&](TDataImportFrm *w) {
            seen = w->windowTitle();
            w->reject();
        });
        frm->LoadAction1->trigger();
        QVERIFY(!seen.isEmpty());
        frm->close();
    }

    // The advanced search: several fields on the pages go into one filter.
    void advancedSearch()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        const int id = scalar("select min(Id) from employee").toInt();
        gDatabase->Execute("update employee set Sex=:S, Bloodtype='AB', Religion=:R where Id=:I",
                           {DBParam("S", QStringLiteral("女")), DBParam("R", QStringLiteral("佛教")), DBParam("I", id)});
        // Every other employee gets blood type O, so AB alone makes the first employee the only
        // match. The list then holds just him only if the chosen fields are combined in one
        // filter.
        gDatabase->Execute("update employee set Bloodtype='O' where Id<>:I", {DBParam("I", id)});
        QStringList pages;
        WhenModal<TEmpFindFrm>([&](TEmpFindFrm *find) {
            const auto guard = takeOver(find);
            // Records the page titles before switching to page 2 for the second screenshot.
            for (int i = 0; i < find->PageControl1->count(); ++i)
                pages << find->PageControl1->tabText(i);
            SaveScreenshot(find, "empfind-common");
            find->PageControl1->setCurrentIndex(2);
            SaveScreenshot(find, "empfind-more");
            // ControlOf finds each page's control by field name. The three values set there match
            // what was written to the first employee.
            auto *sex = qobject_cast<QComboBox *>(find->ControlOf("Sex"));
            sex->setCurrentText(QStringLiteral("女"));
            auto *blood = qobject_cast<QComboBox *>(find->ControlOf("Bloodtype"));
            blood->setCurrentText(QStringLiteral("AB"));
            auto *religion = qobject_cast<QComboBox *>(find->ControlOf("Religion"));
            religion->setCurrentText(QStringLiteral("佛教"));
            find->chkDisyes1->setChecked(true);
            click(find->OkBtn1);
        });
        click(frm->btnAdvanced1);
        QCOMPARE(pages, (QStringList{"常见项目", "离职人员", "更多"}));
        QCOMPARE(listedIds(frm), QList<int>{id});
        QVERIFY(sink.messages().isEmpty());
        frm->close();
    }

    // "打开" (and a double click) opens the profile of the current employee;
    // its saves show in the list's row; "新建" opens an empty profile.
    void profileFromList()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        QVERIFY(frm->OpenAction1->isEnabled());
        QVERIFY(frm->NewAction1->isEnabled());
        QTableView *view = frm->Grid1->View();
        // Uses column 1 of the current row, or of row 0 when there is none. The processEvents call
        // lets the layout settle before visualRect is read.
        const QModelIndex cell = view->model()->index(view->currentIndex().isValid() ? view->currentIndex().row() : 0, 1);
        QCoreApplication::processEvents();
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        // The profile opens as a child of the list window, so it is found with findChild.
        QTRY_VERIFY(frm->findChild<TEmponEditFrm *>());
        const int id = frm->CurrentEmployeeId();
        TEmponEditFrm *ed = frm->findChild<TEmponEditFrm *>();
        QVERIFY(ed && ed->isVisible());
        QCOMPARE(ed->Current().EmpId, id);
        ed->EditClick();
        // A nickname with a quote is saved, and the list's row shows it after Locate.
        ed->edtNickName1->setText(QStringLiteral("小'名"));
        QVERIFY(ed->SaveClick());
        QVERIFY(frm->List()->DataSet()->Locate("Id", id));
        QCOMPARE(frm->List()->NickNameFld()->AsString(), QStringLiteral("小'名"));
        ed->close();
        frm->NewAction1->trigger();
        // "新建" opens a profile that is already in editing.
        QTRY_VERIFY(frm->findChild<TEmponEditFrm *>() && frm->findChild<TEmponEditFrm *>()->Editing());
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
    }

    // A clerk who may see one department, after "重新登陆": the list and
    // every count show only his department.
    void reloginWithViewRestriction()
    {
        // The first two-character code is a top-level department, which is the one the clerk may
        // see.
        const QString code = column("select Code from department where length(Code)=2 order by Code").value(0);
        QVERIFY(!code.isEmpty());
        // Rights 9 and 10002. The XRights lines restrict the employee view to that one department.
        gDatabase->Execute("insert into operator(LoginId, Password, Name, Rights, XRights) values('clerk', '', '', :R, :X)",
                           {DBParam("R", QStringLiteral(",9,,10002,")),
                            DBParam("X", QStringLiteral("EmpViewAllDept=0\r\nEmpViewDept0=%1\r\nGzViewAllDept=-1").arg(code))});
        // Relogin calls this instead of showing a dialog and logs the clerk in.
        TmainFrm::LoginDialog = [](QWidget *) { return TLogin().TryLogin("clerk", ""); };
        TmainFrm main;
        main.show();
        QPointer<TEmponListFrm> before = TEmponListFrm::Open(&main);
        QVERIFY(main.Relogin());
        // Relogin closes the list opened before it.
        QTRY_VERIFY(before.isNull());
        // Button "100" opens the employee list for the new login.
        TImageButton *button = main.Button("100");
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        TEmponListFrm *frm = main.findChild<TEmponListFrm *>();
        QVERIFY(frm);
        const QList<Person> all = people();
        QCOMPARE(listedIds(frm), idsWhere(all, [&](const Person &p) { return inService(p) && p.dept.startsWith(code); }));
        // The summaries are recounted under the same restriction as the list.
        QCOMPARE(topTexts(frm->TreeView1).mid(3), expectedSummaries({code}));
        clickItem(frm->TreeView1, findItem(frm->TreeView1, "离职人员"));
        QCOMPARE(listedIds(frm), idsWhere(all, [&](const Person &p) { return !inService(p) && p.dept.startsWith(code); }));
        TmainFrm::LoginDialog = {};
        main.close();
    }

    // The reminder strip: hidden when nothing is due, shown after a write
    // that makes a contract due, its birthday line opening exactly this
    // month's birthdays.
    void reminderStrip()
    {
        const int month = QDate::currentDate().month();
        gDatabase->Execute("delete from contracts");
        gDatabase->Execute("delete from certificates");
        // Every birthday moves to next month: month % 12 + 1 turns 6 into 7 and 12 into 1. Day 2
        // exists in every month. With no contracts or certificates either, nothing is due and the
        // strip is hidden.
        gDatabase->Execute("update employee set Birthday=:B", {DBParam("B", QDateTime(QDate(1990, month % 12 + 1, 2), QTime(0, 0)))});
        RecordingSink sink;
        TmainFrm::LoginDialog = [](QWidget *) { return TLogin().TryLogin("sa", ""); };
        TmainFrm main;
        main.resize(1024, 700);
        main.show();
        QVERIFY(main.Relogin());
        QVERIFY(!main.HintStrip()->isVisible());

        const int who = scalar("select min(Id) from employee").toInt();
        // The contract ten days ahead is due and the one from yesterday is not, so the strip says
        // one contract. Day 28 exists in every month, which makes exactly one birthday this month.
        gDatabase->Execute("insert into contracts(ContractId, EmpId, Invalidate) values(1, :E, :D)",
                           {DBParam("E", who), DBParam("D", QDateTime(QDate::currentDate().addDays(10), QTime(12, 0)))});
        gDatabase->Execute("insert into contracts(ContractId, EmpId, Invalidate) values(2, :E, :D)",
                           {DBParam("E", who), DBParam("D", QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)))});
        gDatabase->Execute("update employee set Birthday=:B where Id=:E",
                           {DBParam("B", QDateTime(QDate(1985, month, 28), QTime(0, 0))), DBParam("E", who)});
        // No refresh is called. QTRY_VERIFY waits for the strip to notice the writes.
        QTRY_VERIFY(main.HintStrip()->isVisible());
        QCOMPARE(main.HintStrip()->Lines(), (QStringList{"★ 本月生日 1 人", "★ 合同到期 1 份"}));
        QCOMPARE(main.HintStrip()->height(), 60);
        SaveScreenshot(&main, "main-reminders");

        // The birthday line opens the list with just that employee, and no tree node is current.
        main.HintStrip()->OpenLine(0);
        TEmponListFrm *frm = main.findChild<TEmponListFrm *>();
        QVERIFY(frm);
        QCOMPARE(listedIds(frm), QList<int>{who});
        QCOMPARE(frm->TreeView1->currentItem(), nullptr);
        QCOMPARE(frm->SummaryNodes().at(3)->text(0), QStringLiteral("本月生日 1 人"));
        QVERIFY(sink.messages().isEmpty());
        frm->close();

        gDatabase->Execute("delete from contracts");
        gDatabase->Execute("update employee set Birthday=null where Id=:E", {DBParam("E", who)});
        // Once the contracts are gone and the birthday is cleared, the strip hides again.
        QTRY_VERIFY(!main.HintStrip()->isVisible());
        TmainFrm::LoginDialog = {};
        main.close();
    }

    // "统计" over the list's rows: the breakdown with its rates and footer,
    // one pie slice per row, age bands; an empty list gives nothing.
    void statistics()
    {
        // Join, leave and the other dependent rows are removed before the employees.
        for (const char *table : {"empjout", "emptrials", "contracts", "certificates", "empjoin", "employee"})
            gDatabase->Execute(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
        const int year = QDate::currentDate().year();
        // Employees 1 to 5 are men and 6 to 8 are women. Employees 1 to 6 are born on 1 January 25
        // years ago and 7 and 8 on 1 January 35 years ago. Their join codes point at no
        // department.
        for (int i = 1; i <= 8; ++i) {
            gDatabase->Execute("insert into employee(Id, Name, Sex, Birthday) values(:I, :N, :S, :B)",
                               {DBParam("I", i), DBParam("N", QStringLiteral("职员%1").arg(i)),
                                DBParam("S", i <= 5 ? QStringLiteral("男") : QStringLiteral("女")),
                                DBParam("B", QDateTime(QDate(year - (i <= 6 ? 25 : 35), 1, 1), QTime(0, 0)))});
            gDatabase->Execute("insert into empjoin(EmpId, Code) values(:I, :C)", {DBParam("I", i), DBParam("C", QStringLiteral("S%1").arg(i))});
        }
        gDatabase->Execute("delete from agecount");
        gDatabase->Execute("insert into agecount(Id, ItemName, Agemin, Agemax) values(1, '20-30', 20, 30)");
        gDatabase->Execute("insert into agecount(Id, ItemName, Agemin, Agemax) values(2, '30-40', 30, 40)");
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        QCOMPARE(frm->List()->DataSet()->RecordCount(), 8);
        QVERIFY(frm->CountAction1->isEnabled());
        frm->CountAction1->trigger();
        TStatisticianFrm *stat = frm->findChild<TStatisticianFrm *>();
        QVERIFY(stat);
        stat->resize(800, 560);
        QCOMPARE(stat->windowTitle(), QStringLiteral("统计"));
        QCOMPARE(stat->ListBox1->item(0)->text(), QStringLiteral("性别"));
        // Reads the item, count and rate of each breakdown row.
        auto rows = [stat] {
            TEmployeeCount *c = stat->Breakdown();
            QStringList out;
            for (int r = 0; r < c->DataSet()->RecordCount(); ++r)
                out << QStringLiteral("%1 %2 %3").arg(c->DataSet()->Value(r, c->ItemField()).toString(),
                                                      c->DataSet()->Value(r, c->CountField()).toString(),
                                                      c->DataSet()->Value(r, c->RateField()).toString());
            return out;
        };
        auto slices = [stat] {
            QStringList out;
            for (QPieSlice *s : stat->Series()->slices())
                out << QStringLiteral("%1 %2").arg(s->label()).arg(s->value());
            return out;
        };
        // 5 of 8 is 62.50% and 3 of 8 is 37.50%. The footer sums the counts to 8.
        QCOMPARE(rows(), (QStringList{"男 5 62.50%", "女 3 37.50%"}));
        QCOMPARE(slices(), (QStringList{"男 5", "女 3"}));
        QCOMPARE(stat->Grid1->FooterText("Itm"), QStringLiteral("合计:"));
        QCOMPARE(stat->Grid1->FooterText("Cnt"), QStringLiteral("8"));
        QCOMPARE(stat->PageControl1->tabText(0), QStringLiteral("性别"));
        QCOMPARE(stat->PageControl1->tabText(1), QStringLiteral("图示"));
        SaveScreenshot(stat, "statistics-grid");
        stat->PageControl1->setCurrentIndex(1);
        SaveScreenshot(stat, "statistics-chart");

        // The same attribute twice gives the same rows; then the age bands.
        clickItem(stat->ListBox1, stat->ListBox1->item(0));
        QCOMPARE(rows(), (QStringList{"男 5 62.50%", "女 3 37.50%"}));
        const QList<QListWidgetItem *> age = stat->ListBox1->findItems(QStringLiteral("年龄"), Qt::MatchExactly);
        QCOMPARE(age.size(), 1);
        clickItem(stat->ListBox1, age.first());
        // Six aged 25 fall in 20-30 and two aged 35 fall in 30-40: 6 of 8 is 75.00% and 2 of 8 is
        // 25.00%.
        QCOMPARE(rows(), (QStringList{"20-30 6 75.00%", "30-40 2 25.00%"}));
        QCOMPARE(slices(), (QStringList{"20-30 6", "30-40 2"}));
        QCOMPARE(stat->PageControl1->tabText(0), QStringLiteral("年龄"));

        // The chart printed as a picture.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("chart.pdf"));
        stat->PrintChart(printer);
        QVERIFY(QFileInfo(dir.filePath("chart.pdf")).size() > 1000);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        // Over an empty list: no rows, a sum of 0, no slices.
        retype(frm->Edit1, "nobody\n");
        clickItem(stat->ListBox1, stat->ListBox1->item(0));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(stat->Grid1->FooterText("Cnt"), QStringLiteral("0"));
        QCOMPARE(slices(), QStringList());
        frm->close();
        QTRY_VERIFY(frm.isNull());
    }

    // "年龄段设置": a new band is "新的年龄段" from 20 to 30 and is saved on
    // closing; a band whose limits are wrong keeps the window open; with no
    // bands it closes.
    void ageBands()
    {
        gDatabase->Execute("delete from agecount");
        RecordingSink sink;
        {
            TAgecountFrm frm;
            frm.show();
            // With no bands the window closes.
            QVERIFY(frm.close());   // no bands
        }
        TAgecountFrm frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("年龄段设置"));
        frm.show();
        // A new band is named "新的年龄段" and runs from 20 to 30.
        click(frm.tbAdd1);
        TAgecountSet *bands = frm.Bands();
        QCOMPARE(bands->ItemNameField()->AsString(), QStringLiteral("新的年龄段"));
        QCOMPARE(bands->AgeminField()->AsInteger(), 20);
        QCOMPARE(bands->AgemaxField()->AsInteger(), 30);
        click(frm.tbAdd1);
        bands->DataSet()->Edit();
        // The second band's upper limit of 10 is below its lower limit of 20. The close is
        // therefore refused with a message naming the band.
        bands->AgemaxField()->SetValue(10);
        bands->DataSet()->Post();
        QVERIFY(!frm.close());
        QVERIFY(frm.isVisible());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n年龄段\"新的年龄段\"的年龄下限必须小于年龄上限.\t"));
        // Deleting the current band, the one just changed, lets the exit save the remaining band.
        click(frm.tbDelete1);
        click(frm.tbExit1);
        QVERIFY(!frm.isVisible());
        QCOMPARE(column("select ItemName || ' ' || Agemin || ' ' || Agemax from agecount"), QStringList{"新的年龄段 20 30"});
    }

    // 添加 puts the cursor and the cell editor on the new band's name: what
    // is typed next names it, and the first band keeps its name.
    void ageBandAddedIsTheOneEdited()
    {
        gDatabase->Execute("delete from agecount");
        RecordingSink sink;
        TAgecountFrm frm;
        frm.show();
        click(frm.tbAdd1);
        click(frm.tbAdd1);
        QTableView *view = frm.Grid1->View();
        // After the second add the current row is row 1, and it has an open line editor.
        QCOMPARE(view->currentIndex().row(), 1);
        QWidget *editor = view->indexWidget(view->currentIndex());
        QVERIFY(editor);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), QStringLiteral("新的年龄段"));   // typing replaces it
        // insert replaces the selected default text. Return commits it to row 1 and leaves row 0's
        // name untouched.
        edit->insert(QStringLiteral("青年"));
        QTest::keyClick(editor, Qt::Key_Return);
        TDataSet *ds = frm.Bands()->DataSet();
        QCOMPARE(ds->Value(0, frm.Bands()->ItemNameField()).toString(), QStringLiteral("新的年龄段"));
        QCOMPARE(ds->Value(1, frm.Bands()->ItemNameField()).toString(), QStringLiteral("青年"));
    }

    // The label broadcast (0xA001) relabels the columns and the categories
    // named after the changed captions.
    void labelBroadcast()
    {
        // gFieldCaptions is global, so a copy is kept and restored before the window closes.
        const TFieldCaptions saved = gFieldCaptions;
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        gFieldCaptions.Code = QStringLiteral("工号");
        gFieldCaptions.Duty = QStringLiteral("职位");
        gFieldCaptions.S[0] = QStringLiteral("爱好");
        TBroadcast::Send(TBroadcast::CaptionsChanged);
        const int column = frm->Grid1->Model()->columnOf("Code");
        QCOMPARE(frm->Grid1->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("工号"));
        // Caption S[0] labels the list's field SFld(1).
        QCOMPARE(frm->List()->SFld(1)->DisplayLabel(), QStringLiteral("爱好"));
        QCOMPARE(frm->CategoryNode(TEmpCategory::Duty)->text(0), QStringLiteral("职位"));
        gFieldCaptions = saved;
        frm->close();
    }

    // "调职" from the list: the transfer editor for the current employee;
    // after the save the row shows his new department and post.  "休假记录"
    // lists his vacations by his key.
    void transferAndVacationsFromTheList()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        TEmployeeList *rows = frm->List();
        // The target is the first department code in code order.
        const QString target = column("select Code from department order by Code").value(0);
        rows->DataSet()->First();
        // Moves to the first employee whose duty department is not under the target, so the
        // transfer changes his department.
        while (!rows->DataSet()->Eof() && rows->DutyDeptCodeFld()->AsString().startsWith(target))
            rows->DataSet()->Next();
        const int empId = frm->CurrentEmployeeId();
        QVERIFY(empId > 0);
        frm->PostmoveAction1->trigger();
        QPointer<TRecordEditFrm> ed = frm->findChild<TRecordEditFrm *>();
        QVERIFY(ed);
        // Registered before the department button is clicked. That button opens the picker
        // modally, and the callback selects the target and confirms it.
        WhenModal<TDeptPickFrm>([target](TDeptPickFrm *pick) {
            pick->SelectCode(target);
            QTest::mouseClick(pick->btnSelect1, Qt::LeftButton);
        });
        QTest::mouseClick(ed->findChild<QToolButton *>("btnDeptName2"), Qt::LeftButton);
        ed->SetEditValue("Duty2", QStringLiteral("主管"));
        ed->SetEditValue("MoveReason", QStringLiteral("工作需要"));
        // OK saves, shows one success message and closes the editor.
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QTRY_VERIFY(ed.isNull());
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n数据已成功保存.\t\t")});
        QVERIFY(rows->DataSet()->Locate("Id", empId));
        QCOMPARE(rows->DutyDeptCodeFld()->AsString(), target);
        QCOMPARE(rows->DutyDeptNameFld()->AsString(), gDepartments.NameOf(target));
        QCOMPARE(rows->DutyNameFld()->AsString(), QStringLiteral("主管"));
        // The row's department Id is the target's row Id in the table.
        QCOMPARE(rows->DeptIdFld()->AsInteger(), scalar("select Id from department where Code=:C", {DBParam("C", target)}).toInt());

        // His vacations, by key: another employee whose code contains his
        // is not listed.
        const int other = scalar("select min(EmpId) from empjoin where EmpId<>:E", {DBParam("E", empId)}).toInt();
        // The other employee's code becomes his code plus "9", so it begins with his. Vacations
        // must therefore be matched by key, not by code text.
        gDatabase->Execute("update empjoin set Code=:C where EmpId=:O",
                           {DBParam("C", rows->CodeFld()->AsString() + QStringLiteral("9")), DBParam("O", other)});
        gDatabase->Execute("delete from vacation");
        gDatabase->Execute("insert into vacation(Id, EmpId, Typ) values(1, :E, 'A')", {DBParam("E", empId)});
        gDatabase->Execute("insert into vacation(Id, EmpId, Typ) values(2, :O, 'B')", {DBParam("O", other)});
        frm->VacationFindAction1->trigger();
        TRecordListFrm *vacations = nullptr;
        // The vacation list is the visible top-level TRecordListFrm.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<TRecordListFrm *>(w); l && l->isVisible())
                vacations = l;
        QVERIFY(vacations);
        QCOMPARE(vacations->Rows()->RecordCount(), 1);
        for (int r = 0; r < vacations->Rows()->RecordCount(); ++r)
            QCOMPARE(vacations->Rows()->Value(r, vacations->Rows()->FieldByName("EmpId")).toInt(), empId);
        vacations->close();
        frm->close();
    }

    // "离职" from the list: the leaving dialog for the current employee; the
    // save updates his row (a leave date to come: red, still listed) and
    // "离职" is no longer offered for him.
    void leavingFromTheList()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        TEmployeeList *rows = frm->List();
        rows->DataSet()->First();
        // Moves to the first row without a leave date, the only kind offered "离职".
        while (!rows->DataSet()->Eof() && !rows->DisDateFld()->IsNull())
            rows->DataSet()->Next();
        const int empId = frm->CurrentEmployeeId();
        QVERIFY(frm->JoutAction1->isEnabled());
        frm->JoutAction1->trigger();
        QPointer<TDisbackEditFrm> w = frm->findChild<TDisbackEditFrm *>();
        QVERIFY(w);
        // The window opens on its leaving face for this employee.
        QCOMPARE(w->CurrentFace(), TDisbackEditFrm::LeavingEdit);
        w->dtpDisdate1->SetAsDate(QDateTime(QDate::currentDate().addDays(5), QTime(0, 0)));
        w->cbxDistype1->setEditText(QStringLiteral("辞职"));
        QTest::mouseClick(w->btnLeaveOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QTRY_VERIFY(w.isNull() || !w->isVisible());
        QVERIFY(rows->DataSet()->Locate("Id", empId));
        // The row shows the new date and type. A date five days ahead keeps him listed and colours
        // him red.
        QCOMPARE(rows->DisDateFld()->AsDateTime().date(), QDate::currentDate().addDays(5));
        QCOMPARE(rows->DisTypeFld()->AsString(), QStringLiteral("辞职"));
        QVERIFY(!frm->JoutAction1->isEnabled());
        QCOMPARE(frm->RowColorsOf(rows->DataSet()->RecNo()).Text, QColor(Qt::red));
        // The employee now refers to a leave record.
        QVERIFY(scalar("select JoutId from employee where Id=:I", {DBParam("I", empId)}).toInt() > 0);
        frm->close();
    }

    // The window at 800 by 600 and an empty company.
    void smallScreenAndEmptyCompany()
    {
        // Join rows are removed before employees, which leaves the company empty.
        gDatabase->Execute("delete from empjoin");
        gDatabase->Execute("delete from employee");
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        frm->resize(800, 600);
        QCOMPARE(frm->List()->DataSet()->RecordCount(), 0);
        QCOMPARE(frm->lblRec1->text(), QStringLiteral("0 / 0"));
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(frm->tbNew1->isVisible() && frm->ToolButton4->isVisible());
        // The last tool button still fits inside the 800-pixel width.
        QVERIFY(frm->ToolButton4->geometry().right() <= frm->width());
        SaveScreenshot(frm, "emplist-800");
        frm->close();
    }

    // Categories switched from the "视图" menu by identity; all off leaves
    // "在职人员" without children.
    void viewSwitches()
    {
        RecordingSink sink;
        QPointer<TEmponListFrm> frm = TEmponListFrm::Open(nullptr);
        QCOMPARE(frm->ViewSwitch(TEmpCategory::Duty)->text(), QStringLiteral("职务"));
        QCOMPARE(frm->ViewSwitch(TEmpCategory::Jobtitle)->text(), QStringLiteral("职称"));
        frm->ViewSwitch(TEmpCategory::Jobtitle)->trigger();
        QVERIFY(!childTexts(frm->InServiceNode()).contains(QStringLiteral("职称")));
        // Turning a category off changes the window only, not the stored switch.
        QVERIFY(gKeyValues.EmpTreeSwitch(int(TEmpCategory::Jobtitle)));   // not stored
        frm->ViewSwitch(TEmpCategory::Jobtitle)->trigger();
        // Turned back on, 职称 returns to its place, third among the categories.
        QCOMPARE(childTexts(frm->InServiceNode()).at(2), QStringLiteral("职称"));
        // Changed pick lists reach the categories.
        gPickLists.SetList(plMarriage, QStringLiteral("未婚\r\n已婚\r\n再婚"), true);
        // The broadcast rebuilds the marriage category from the new pick list, and 婚姻 keeps its
        // place at index 4.
        TBroadcast::Send(TBroadcast::PickListsChanged);
        QCOMPARE(childTexts(frm->CategoryNode(TEmpCategory::Marry)), (QStringList{"未婚", "已婚", "再婚"}));
        QCOMPARE(childTexts(frm->InServiceNode()).at(4), QStringLiteral("婚姻"));
        // All eight categories are hidden through the window, leaving "在职人员" with no children.
        for (int i = 0; i < 8; ++i)
            frm->SetCategoryVisible(TEmpCategory(i), false);
        QCOMPARE(frm->InServiceNode()->childCount(), 0);
        frm->close();
    }
};

QTEST_MAIN(TestEmpListWindow)
#include "tst_emplistwindow.moc"
