// The change history window driven as an administrator would, offscreen:
// filters, the employee's own history, the whole change on a double click,
// the right it needs, and pictures at two screen sizes.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "admin/Rights.h"
#include "data/Errors.h"
#include "data/RecordSetModel.h"
#include "personnel/Employees.h"
#include "toolkit/DataGrid.h"
#include "toolkit/UisLookup.h"
#include "windows/maintenance/ChangeHistoryFrm.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The texts of one column of the grid, top to bottom.
QStringList gridColumn(TDBGrid *grid, const QString &field)
{
    // Returns an empty list when the grid has no rows, and columnOf is looked up once for all
    // rows.
    QStringList out;
    const int column = grid->Model()->columnOf(field);
    for (int r = 0; r < grid->Model()->rowCount(); ++r)
        out << grid->Model()->data(grid->Model()->index(r, column)).toString();
    return out;
}

// QVERIFY2 fails when the text is not among the combo's items; in a void helper it returns from
// this helper only, so the calling test carries on.
void chooseText(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

} // namespace

class TestChangeHistoryWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        // Logs in as sa, so the changes written below are recorded under that login, which the
        // detail dialog later shows.
        gOperator.LoadOperator(QStringLiteral("sa"));
        RecordingSink sink;
        TOperatorSet operators;
        // Inserts one operator and then edits two of its fields, so the operator table holds
        // exactly two edit rows for the filter test to find.
        operators.InsertOperator(QStringLiteral("li"), QStringLiteral("pw"), QString(), QString(), QString(), QStringLiteral("李"));
        operators.UpdateOperator(QStringLiteral("li"), QString(), QString(), QStringLiteral("出纳"), QString(), QStringLiteral("李四"));
        gDatabase->Execute("insert into employee(Id, Name) values(7, '张三')");
        gDatabase->Execute("insert into employee(Id, Name) values(8, '王五')");
        // Saving extra fields for both employees gives each of them two change rows: one for S[0],
        // listed as S1, and one for the note. Employee 8 is saved last, so its rows are the
        // newest.
        for (int id : {7, 8}) {
            REmployee e;
            e.Id = id;
            e.OtherNote = QStringLiteral("备注%1").arg(id);
            // The text holds a quote, a semicolon and a comment marker; the dialog must show it
            // unchanged, proving it was stored verbatim.
            e.S[0] = QStringLiteral("A'; drop table changelog; --");
            QVERIFY(TEmployeeSet::SaveExtraFields(e));
        }
    }
    void cleanup() { gOperator.Clear(); }

    void filtersAndDetail()
    {
        RecordingSink sink;
        TChangeHistoryFrm *frm = TChangeHistoryFrm::Open(nullptr);
        QVERIFY(frm);
        TDBGrid *grid = frm->Grid();
        // With no filter set, the grid must hold every changelog row.
        const int all = gDatabase->Scalar("select count(*) from changelog").toInt();
        QCOMPARE(grid->Model()->rowCount(), all);
        // Newest first.
        QCOMPARE(gridColumn(grid, "EmpName").first(), QStringLiteral("王五"));

        chooseText(frm->cmbAction1, QStringLiteral("修改"));
        QTest::mouseClick(frm->btnQuery1, Qt::LeftButton);
        const QStringList actions = gridColumn(grid, "Action");
        QVERIFY(!actions.isEmpty());
        // Every row left must carry the chosen action; the non-empty check keeps an empty grid
        // from passing.
        QCOMPARE(actions.count(QStringLiteral("修改")), actions.size());

        // The action filter chosen above is still set, so the table filter narrows that result to
        // the two edits made in init.
        chooseText(frm->cmbTable1, QStringLiteral("操作员 (operator)"));
        QTest::mouseClick(frm->btnQuery1, Qt::LeftButton);
        QCOMPARE(gridColumn(grid, "FieldName"), QStringList({QStringLiteral("备注"), QStringLiteral("姓名")}));
        // The first edit has no old value, so the grid shows an empty string there.
        QCOMPARE(gridColumn(grid, "OldValue"), QStringList({QString(), QStringLiteral("李")}));
        QCOMPARE(gridColumn(grid, "NewValue"), QStringList({QStringLiteral("出纳"), QStringLiteral("李四")}));

        // The employee picked: his rows only.
        QTest::mouseClick(frm->btnReset1, Qt::LeftButton);
        // Reset clears the earlier filters first, so only the employee restricts the query:
        // employee 7's two rows, S1 first.
        frm->edtEmp1->SetEmployeeById(7, QStringLiteral("张三"));
        QTest::mouseClick(frm->btnQuery1, Qt::LeftButton);
        QCOMPARE(gridColumn(grid, "EmpName"), QStringList({QStringLiteral("张三"), QStringLiteral("张三")}));
        QCOMPARE(gridColumn(grid, "FieldName"), QStringList({QStringLiteral("S1"), QStringLiteral("备注")}));

        // A double click shows the whole change.
        QString shown;
        // The handler is registered before the double click, because the dialog runs modally and
        // would block the test; rejecting it returns control here.
        WhenModal<QDialog>([&shown](QDialog *d) {
            shown = d->findChild<QPlainTextEdit *>(QStringLiteral("memDetail1"))->toPlainText();
            d->reject();
        });
        QTableView *view = grid->View();
        const QModelIndex cell = grid->Model()->index(0, grid->Model()->columnOf("FieldName"));
        view->setCurrentIndex(cell);
        view->scrollTo(cell);
        // Both clicks aim at the centre of the cell's visual rectangle, which scrollTo has just
        // brought into view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QVERIFY2(shown.contains(QStringLiteral("操作员: sa")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("员工: 张三 (7)")));
        QVERIFY(shown.contains(QStringLiteral("项目: S1")));
        QVERIFY(shown.contains(QStringLiteral("新值:\nA'; drop table changelog; --")));
        // The workstation name is taken at run time from the same function the recorder uses, so
        // the test holds on any machine.
        QVERIFY(shown.contains(QStringLiteral("工作站: ") + ChangeHistory::Workstation()));

        // Scrolls back to the first row so both screenshots start from the top of the grid.
        view->scrollTo(grid->Model()->index(0, 0));
        for (const QSize size : {QSize(1280, 1024), QSize(800, 600)}) {
            frm->resize(size);
            // Processes pending events so the resize and relayout are painted before the picture
            // is taken.
            QApplication::processEvents();
            SaveScreenshot(frm, QStringLiteral("changehistory-%1x%2").arg(size.width()).arg(size.height()));
        }
        delete frm;
    }

    void employeeHistoryAndRight()
    {
        RecordingSink sink;
        // Opening for employee 8 fixes the filter to that employee: two rows, the picker disabled
        // and the label naming him.
        TChangeHistoryFrm *frm = TChangeHistoryFrm::OpenForEmployee(nullptr, 8, QStringLiteral("王五"));
        QCOMPARE(gridColumn(frm->Grid(), "EmpName"), QStringList({QStringLiteral("王五"), QStringLiteral("王五")}));
        QVERIFY(!frm->edtEmp1->isEnabled());
        QCOMPARE(frm->lblFixed1->text(), QStringLiteral("员工: 王五"));
        // Reset keeps the employee the window was opened for.
        QTest::mouseClick(frm->btnReset1, Qt::LeftButton);
        QTest::mouseClick(frm->btnQuery1, Qt::LeftButton);
        // After reset and query the count is still 2, so reset does not drop the fixed employee.
        QCOMPARE(frm->Grid()->Model()->rowCount(), 2);
        delete frm;

        // A login without rights: Open must throw EAbort and send the exact message, with its line
        // breaks and tab, to the sink.
        gOperator.Clear();
        gOperator.LoginId = QStringLiteral("li");
        QVERIFY_THROWS_EXCEPTION(EAbort, TChangeHistoryFrm::Open(nullptr));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10009).\t"));
        // Granting the single change-history right is enough for Open to succeed.
        gOperator.Rights = RightToken(rtChangeHistory);
        frm = TChangeHistoryFrm::Open(nullptr);
        QVERIFY(frm);
        delete frm;
    }
};

// QTEST_MAIN builds a QApplication here, which the widgets need.
QTEST_MAIN(TestChangeHistoryWindow)
#include "tst_changehistorywindow.moc"
