// The benefit windows driven as clerks would, offscreen: a new bill with
// employees added by sex (duplicates skipped) and amounts typed, saved,
// checked by another clerk and refused to the maker, the state table, the
// close question, the items window and the details query.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/RecordSetModel.h"
#include "windows/payroll/BeneItemEditFrm.h"
#include "windows/payroll/BenepayBillFrm.h"
#include "windows/payroll/BenepayDetailsFrm.h"
#include "windows/payroll/BenepayListFrm.h"
#include "windows/personnel/InfoListFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"
#include "toolkit/PickerFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }
QVariant scalar(const QString &sql) { return gDatabase->Scalar(sql); }

// Rights are passed as comma-wrapped right numbers, e.g. ",57," holds only 57.
void login(const QString &id, const QString &rights)
{
    gOperator.LoginId = id;
    gOperator.Rights = rights;
}

// Each department holds one man and one woman.
void company()
{
    exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    exec("insert into department(Id, Code, Name) values(2, '02', '销售部')");
    const QList<std::tuple<int, const char *, const char *, int>> emps = {
        {1, "张三", "男", 1}, {2, "李四", "女", 1}, {3, "王五", "男", 2}, {4, "赵六", "女", 2}};
    for (const auto &[id, name, sex, dept] : emps) {
        exec("insert into employee(Id, Name, Sex) values(:Id, :N, :S)",
             {DBParam("Id", id), DBParam("N", QString::fromUtf8(name)), DBParam("S", QString::fromUtf8(sex))});
        exec("insert into empjoin(EmpId, Code, DutyDeptId, Joindate) values(:Id, :C, :D, :J)",
             {DBParam("Id", id), DBParam("C", QStringLiteral("A%1").arg(id)), DBParam("D", dept),
              DBParam("J", QDateTime(QDate(2021, 3, id), QTime()))});
    }
    exec("insert into beneitems(Id, Name) values(1, '中秋福利')");
}

// Types a value into a cell: the cell's editor, the text, then Tab.
void typeInto(TqxGridcx *grid, int row, const QString &field, const QString &text)
{
    QTableView *view = grid->View();
    const QModelIndex index = grid->Model()->index(row, grid->Model()->columnOf(field));
    QVERIFY(index.isValid());
    view->setCurrentIndex(index);   // opens the cell's editor (every edit trigger is on)
    // When setting the current index opens no editor, edit() opens one; without it the keys below
    // would reach nothing.
    if (!view->indexWidget(index))
        view->edit(index);
    QWidget *editor = view->indexWidget(index);
    QVERIFY(editor);
    // Ctrl+A selects the old text, so the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    // Tab leaves the editor, and processEvents lets the value reach the model before the caller
    // reads it.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void addBySex(TBenepayBillFrm *bill, const QString &sex, RecordingSink &sink)
{
    // Registered before the click, because the dialog is modal and the click does not return until
    // it closes. An empty sex selects everyone.
    WhenModal<TBenepayAddFrm>([sex](TBenepayAddFrm *dlg) {
        dlg->cmbSex1->setCurrentText(sex);
        dlg->OkBtn1->click();
    });
    // Answers the import question that follows the dialog.
    sink.answer(MsgResult::Ok);
    bill->btnAddDetail1->click();
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

struct Expect {
    const char *action;
    // Indexed by int(State()): 0 right after New, 1 after an edit, 2 for an empty window, 3 saved
    // and unchecked, 4 checked.
    QList<bool> byState;   // states 0 to 4
};

} // namespace

class TestBeneWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        // A fixed clock, so dates and times written by the windows repeat from run to run.
        SetClock([] { return QDateTime(QDate(2024, 9, 10), QTime(9, 0)); });
        // wang holds rights 55 to 58, enough to make, save, check and delete bills.
        login("wang", ",55,,56,,57,,58,");
        company();
        InstallBeneItemPicker();
    }
    void cleanup()
    {
        SetClock({});
        login(QString(), QString());
    }

    void billMadeCheckedAndRefused()
    {
        RecordingSink sink;
        QPointer<TBenepayListFrm> list = TBenepayListFrm::Open(nullptr);
        QCOMPARE(list->Bills()->RecordCount(), 0);
        list->actNew1->trigger();
        TBenepayBillFrm *bill = list->findChild<TBenepayBillFrm *>();
        QVERIFY(bill);
        bill->resize(1280, 1024);
        QCOMPARE(bill->State(), TBillState::New);
        QCOMPARE(bill->lblState1->text(), QStringLiteral("新建"));
        QCOMPARE(bill->edtBillman1->text(), QStringLiteral("wang"));

        bill->edtTitle1->setText("中秋发放");
        RBeneItem item;
        item.Id = 1;
        item.Name = "中秋福利";
        bill->edtItem1->SetBeneItem(item);
        // Setting the item marks the bill changed.
        QCOMPARE(bill->State(), TBillState::Changed);
        addBySex(bill, "女", sink);
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n共查询到 2 条职员记录, 确定要导入吗?\t"));
        QCOMPARE(bill->Details()->DataSet()->RecordCount(), 2);
        // Everyone: the two already there are skipped.
        addBySex(bill, "", sink);
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n共查询到 4 条职员记录, 确定要导入吗?\t"));
        QCOMPARE(bill->Details()->DataSet()->RecordCount(), 4);
        bill->Details()->DataSet()->SetRecNo(3);
        bill->btnDeleteDetail1->click();
        QCOMPARE(bill->Details()->DataSet()->RecordCount(), 3);
        for (int row = 0; row < 3; ++row)
            typeInto(bill->Grid(), row, "Fund", QString::number(100 * (row + 1)));
        // The footer sums the typed amounts: 100 + 200 + 300.
        QCOMPARE(bill->Grid()->FooterText("Fund"), QStringLiteral("600"));
        bill->actSave1->trigger();
        QCOMPARE(bill->State(), TBillState::Unchecked);
        QCOMPARE(scalar("select sum(Fund) from benepaydl").toDouble(), 600.0);
        // Moving between the cells changes nothing.
        for (int row : {2, 0, 1}) {
            bill->Grid()->View()->setCurrentIndex(bill->Grid()->Model()->index(row, bill->Grid()->Model()->columnOf("Fund")));
            QCoreApplication::processEvents();
        }
        bill->edtTitle1->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(bill->State(), TBillState::Unchecked);
        // An amount typed is a change.
        typeInto(bill->Grid(), 0, "Fund", "150");
        QCOMPARE(bill->State(), TBillState::Changed);
        bill->actSave1->trigger();
        QCOMPARE(bill->State(), TBillState::Unchecked);
        // 650 = 600 - 100 + 150, the first row retyped.
        QCOMPARE(scalar("select sum(Fund) from benepaydl").toDouble(), 650.0);
        QCOMPARE(bill->edtBillman1->text(), QStringLiteral("wang"));
        QCOMPARE(list->Bills()->RecordCount(), 1);
        QCOMPARE(list->Bills()->FieldByName("Title")->AsString(), QStringLiteral("中秋发放"));
        SaveScreenshot(bill, "bene-bill-window");

        // Checked by another clerk; the maker can no longer save or uncheck.
        login("li", ",56,,57,,58,");
        bill->actCheck1->trigger();
        QCOMPARE(bill->State(), TBillState::Checked);
        QCOMPARE(bill->actCheck1->text(), QStringLiteral("反审"));
        QCOMPARE(list->Bills()->FieldByName("Checkman")->AsString(), QStringLiteral("li"));
        login("wang", ",55,,56,,57,,58,");
        sink.clear();
        bill->actCheck1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n您不是单据审核人,不能取消审核该单据\t"));
        QCOMPARE(bill->State(), TBillState::Checked);
        // A checked bill disables delete and adding details.
        QVERIFY(!bill->actDelete1->isEnabled());
        QVERIFY(!bill->btnAddDetail1->isEnabled());

        // A new bill with changes keeps the list open when its question is cancelled.
        list->actNew1->trigger();
        QPointer<TBenepayBillFrm> second;
        for (TBenepayBillFrm *b : list->findChildren<TBenepayBillFrm *>())
            if (b != bill)
                second = b;
        QVERIFY(second);
        QTest::keyClicks(second->edtTitle1, "x");
        QCOMPARE(second->State(), TBillState::Changed);
        sink.answer(MsgResult::Cancel);
        // Closing the list asks about each changed bill; Cancel keeps the list open.
        QVERIFY(!list->close());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n表格已修改,是否保存?\t\t"));
        sink.answer(MsgResult::No);
        // No discards the second bill, so only the first stays stored.
        QVERIFY(list->close());
        QTRY_VERIFY(!list);
        QCOMPARE(scalar("select count(*) from benepay").toInt(), 1);
    }

    void stateTable()
    {
        RecordingSink sink;
        TBenepayList bills;
        bills.OpenBills();
        // A bill window on a list that has no rows, starting empty in state 2.
        TBenepayBillFrm bill(&bills);
        const QList<Expect> table = {
            {"actSave1", {true, true, false, false, false}},   {"actCancel1", {true, true, false, false, false}},
            {"actNew1", {false, false, true, true, true}},     {"actPrior1", {false, false, true, true, true}},
            {"actDelete1", {false, false, false, true, false}}, {"actPrint1", {false, false, false, true, true}},
            {"actCheck1", {false, false, false, true, true}},  {"btnAddDetail1", {true, true, false, true, false}},
        };
        auto check = [&](int state, const QString &caption) {
            QCOMPARE(int(bill.State()), state);
            QCOMPARE(bill.lblState1->text(), caption);
            for (const Expect &e : table) {
                QObject *o = bill.findChild<QObject *>(QString::fromLatin1(e.action));
                const bool enabled = o->property("enabled").toBool();
                QVERIFY2(enabled == e.byState.at(state), qPrintable(QStringLiteral("%1 in %2").arg(e.action).arg(state)));
            }
        };
        check(2, "关闭");
        // Usable at 800×600.
        bill.resize(800, 600);
        bill.show();
        QCoreApplication::processEvents();
        // At 800×600 the grid must keep over 250 pixels, and the check time field must stay
        // visible.
        QVERIFY(bill.Grid()->height() > 250);
        QVERIFY(bill.edtCheckTime1->isVisible() && bill.edtCheckTime1->width() > 60);
        SaveScreenshot(&bill, "bene-bill-800x600");
        bill.NewClick();
        check(0, "新建");
        bill.edtTitle1->setText("x");
        QTest::keyClicks(bill.edtTitle1, "y");
        check(1, "浏览");
        QVERIFY(bill.SaveClick());
        check(3, "浏览");
        QCOMPARE(bill.actCheck1->text(), QStringLiteral("审核"));
        bill.CheckClick();
        check(4, "浏览");
        // Cancel on a changed stored bill shows it again as saved.
        bill.CheckClick();
        check(3, "浏览");
        QTest::keyClicks(bill.edtTitle1, "z");
        check(1, "浏览");
        sink.answer(MsgResult::Ok);
        // With OK the edits are discarded and the stored title "xy" is shown again.
        bill.CancelClick();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要放弃所做的修改吗?\t"));
        QCOMPARE(bill.edtTitle1->text(), QStringLiteral("xy"));
        check(3, "浏览");
        // The close question: Cancel stays, No closes.
        QTest::keyClicks(bill.edtTitle1, "z");
        bill.show();
        sink.answer(MsgResult::Cancel);
        QVERIFY(!bill.close());
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n表格已修改,是否保存?\t\t"));
        // Delete: the question, then the window is emptied.
        sink.answer(MsgResult::Ok);
        // The edits are dropped first, so the delete below works on the saved bill.
        bill.CancelClick();
        sink.answer(MsgResult::Ok);
        bill.DeleteClick();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要删除当前整张表格的数据吗?\t"));
        check(2, "关闭");
        QCOMPARE(scalar("select count(*) from benepay").toInt(), 0);
        // A refused delete shows its reason and keeps the bill.
        bill.NewClick();
        QVERIFY(bill.SaveClick());
        // Making li the maker means wang's delete is refused.
        exec("update benepay set Billman='li'");
        sink.answer(MsgResult::Ok);
        bill.DeleteClick();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n操作员wang不是单据的编制人li,不允许删除.\t"));
        check(3, "浏览");
        // Without right 58 nothing is made.
        login("zhao", ",57,");
        sink.clear();
        bill.actNew1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(58).\t"));
        check(3, "浏览");
    }

    void itemsWindowAndPicker()
    {
        RecordingSink sink;
        QPointer<TInfoListFrm> frm = OpenBeneItems(nullptr);
        QCOMPARE(frm->windowTitle(), QStringLiteral("福利项目"));
        QCOMPARE(frm->Grid()->DataSet()->RecordCount(), 1);
        // Set before the trigger, because the edit dialog is modal.
        WhenModal<TBeneItemEditFrm>([](TBeneItemEditFrm *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("福利费"));
            // With an empty name the refusal is shown and the dialog stays open.
            dlg->OkBtn1->click();   // empty name refused
            QVERIFY(dlg->isVisible());
            dlg->edtName1->setText("高温补贴");
            dlg->OkBtn1->click();
        });
        frm->actNew1->trigger();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(sink.texts().first(), QStringLiteral("\r\n名称不能为空\t"));
        QCOMPARE(frm->Grid()->DataSet()->RecordCount(), 2);
        // Deleting needs right 55.
        login("zhao", ",57,");
        sink.clear();
        frm->actDelete1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(55).\t"));
        QCOMPARE(scalar("select count(*) from beneitems").toInt(), 2);
        frm->close();

        // The general picker hands the item to a lookup field.
        TEdit field;
        // The lookup kind makes PickBeneItem open the general picker on the benefit items.
        field.SetLookupKind(TLookupKind::BeneItem);
        WhenModal<TPickerFrm>([](TPickerFrm *dlg) {
            dlg->Grid1->DataSet()->SetRecNo(1);
            dlg->OkBtn1->click();
        });
        QVERIFY(field.PickBeneItem());
        QCOMPARE(field.text(), QStringLiteral("高温补贴"));
        QCOMPARE(field.BeneItemId().toInt(), 2);
    }

    void detailsQueryWindow()
    {
        RecordingSink sink;
        RBenepayBill b;
        b.Title = "中秋";
        b.ItemId = 1;
        b.Paydate = QDate(2024, 9, 15);
        for (int e : {1, 3}) {
            RBenepaydl d;
            QVERIFY(BenepayDetailFor(e, d));
            d.Fund = 50 * e;
            b.Details << d;
        }
        QVERIFY(TBenepaySet::SaveBill(b));
        QPointer<TBenepayDetailsFrm> frm = TBenepayDetailsFrm::Open(nullptr);
        QCOMPARE(frm->QueryClick(), 2);
        // Amounts are 50 times the employee id: 50 + 150 = 200.
        QCOMPARE(frm->Grid()->FooterText("Fund"), QStringLiteral("200"));
        // 09-16 lies after the 09-15 pay date, so nothing matches.
        frm->dtpDate1->SetAsDate(QDateTime(QDate(2024, 9, 16), QTime()));
        QCOMPARE(frm->QueryClick(), 0);
        // Reset clears the date, and both rows return.
        frm->btnReset1->click();
        QCOMPARE(frm->QueryClick(), 2);
        frm->close();
    }
};

QTEST_MAIN(TestBeneWindows)
#include "tst_benewindows.moc"
