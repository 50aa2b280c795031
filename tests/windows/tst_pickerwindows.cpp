// The employee picker and the general picker driven as a clerk would: the
// row of the given id current, keyword and advanced search (nothing found
// keeps the search open), the callback deciding, a lookup field filled
// through the picker; the general picker narrowing rows by "field contains
// text" with quotes and percent signs taken as they are.

#include "RecordingSink.h"
#include "TestDb.h"
#include "WindowTestTools.h"

#include "admin/KeyValues.h"
#include "admin/Login.h"
#include "admin/Operator.h"
#include "maintenance/DemoCompany.h"
#include "personnel/Departments.h"
#include "personnel/EmployeeList.h"
#include "personnel/Items.h"
#include "personnel/RecordLists.h"
#include "personnel/ViewRights.h"
#include "data/RecordSetModel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/EmpFindFrm.h"
#include "windows/personnel/EmpPickFrm.h"
#include "toolkit/PickerFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace WinTest;

namespace {
// The text the advanced search shows when it finds no employee, in the form the sink records it;
// searchesInThePicker compares it whole.
const QString kNothingFound = QStringLiteral("\r\n没有找到相关记录.\t\t");

// Reads Name from every row the data set holds at the moment, so while the picker's filter is on
// it gives only the matching rows, in data-set order.
QStringList toolNames(TDataSet *ds)
{
    QStringList out;
    for (int row = 0; row < ds->RecordCount(); ++row)
        out << ds->Value(row, ds->FieldByName("Name")).toString();
    return out;
}
} // namespace

class TestPickerWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallToolkit();
        SetMessageSink(nullptr);
    }

    // Before each test: a fresh database, a cleared operator and view rights, a login, and a demo
    // company of 30 employees from the fixed seed 3 without photos, so every run sees the same
    // rows; the sink catches messages shown during generation.
    void init()
    {
        TestDb::openFreshSqlite();
        gKeyValues.Close();
        gOperator.Clear();
        gViewRights = ROperatorRight();
        QVERIFY(TLogin().TryLogin("sa", ""));
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 30;
        o.seed = 3;
        o.photos = false;
        DemoCompany::Generate(o);
        gDepartments.Load();
    }

    // SelectEmployee: the given row current, OK copies it out; an id that
    // no longer exists leaves the first row current.
    void selectEmployee()
    {
        RecordingSink sink;
        // Ids are collected in ascending order; taking the eighth means the wanted row is not the
        // first, so a matching current row is a real result.
        const QList<int> ids = [] {
            QList<int> out;
            for (const QString &s : column("select Id from employee order by Id"))
                out << s.toInt();
            return out;
        }();
        const int wanted = ids.at(7);
        int current = 0;
        QString title;
        bool okEnabled = false;
        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            title = frm->windowTitle();
            // While the picker is shown, IdFld gives the current row's id, which must equal the id
            // handed to SelectEmployee.
            current = frm->List()->IdFld()->AsInteger();
            okEnabled = frm->OkBtn1->isEnabled();
            SaveScreenshot(frm, "emppick");
            click(frm->OkBtn1);
        });
        REmployee out;
        QVERIFY(SelectEmployee(wanted, out));
        QCOMPARE(title, QStringLiteral("职员查找"));
        QCOMPARE(current, wanted);
        QVERIFY(okEnabled);
        QCOMPARE(out.Id, wanted);

        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            // 99999 matches no employee, so the first row (RecNo 0) stays current; Cancel makes
            // SelectEmployee return false.
            current = frm->List()->DataSet()->RecNo();
            click(frm->CancelBtn1);
        });
        QVERIFY(!SelectEmployee(99999, out));
        QCOMPARE(current, 0);
    }

    // SelectEmployeeFor: "确定" hands the current employee to the callback;
    // a refusal keeps the picker open.  Without a callback "确定" is off.
    void selectEmployeeFor()
    {
        RecordingSink sink;
        QList<int> offered;
        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            // On its first call the callback returns false (offered holds one id), so this OK is
            // refused and the picker stays visible; after moving to row 2 the second call returns
            // true, the picker closes and SelectEmployeeFor returns true.
            click(frm->OkBtn1);   // refused
            QVERIFY(frm->isVisible());
            frm->List()->DataSet()->SetRecNo(2);
            click(frm->OkBtn1);
        });
        const bool accepted = SelectEmployeeFor(0, [&](const REmployee &r) {
            offered << r.Id;
            return offered.size() > 1;
        });
        QVERIFY(accepted);
        QCOMPARE(offered.size(), 2);
        bool okEnabled = true;
        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            okEnabled = frm->OkBtn1->isEnabled();
            click(frm->CancelBtn1);
        });
        // With an empty callback the OK button is disabled, so only Cancel can close the picker
        // and the call returns false.
        QVERIFY(!SelectEmployeeFor(0, {}));
        QVERIFY(!okEnabled);
    }

    // "查找" with a quote, "高级" that finds nothing (message, stays open),
    // then finds one.
    void searchesInThePicker()
    {
        // The last employee is renamed D'Arcy and made 199 tall while every other employee is 170,
        // so a lower height bound of 300 finds nobody and 190 finds exactly that one.
        const int id = scalar("select max(Id) from employee").toInt();
        gDatabase->Execute("update employee set Name=:N, Stature=199 where Id=:I",
                           {DBParam("N", QStringLiteral("D'Arcy")), DBParam("I", id)});
        gDatabase->Execute("update employee set Stature=170 where Id<>:I", {DBParam("I", id)});
        RecordingSink sink;
        QStringList seen;
        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            // The keyword search containing an apostrophe leaves exactly one row, recorded as "1".
            type(frm->Edit1, "D'Arcy\n");
            seen << QString::number(frm->List()->DataSet()->RecordCount());
            // The handler for the find window is registered before btnAdvanced1 is clicked,
            // because that click opens TEmpFindFrm modally and does not return until the window
            // closes.
            WhenModal<TEmpFindFrm>([&](TEmpFindFrm *find) {
                find->chkDisyes1->setChecked(true);
                auto *from = qobject_cast<QLineEdit *>(find->ControlOf("Stature1"));
                from->setText("300");
                click(find->OkBtn1);
                // After the search with 300 the sink's last text is the not-found message and the
                // find window is still open; the search with 190 then succeeds and closes it.
                seen << sink.lastText() << (find->isVisible() ? "open" : "closed");
                from->setText("190");
                click(find->OkBtn1);
            });
            click(frm->btnAdvanced1);
            // Back in the picker, one row remains, and its name field reads D'Arcy.
            seen << QString::number(frm->List()->DataSet()->RecordCount()) << frm->List()->CompellationFld()->AsString();
            click(frm->CancelBtn1);
        });
        REmployee out;
        // The result is not checked here; Cancel closes the picker, and the checks are made on
        // `seen`.
        SelectEmployee(0, out);
        QCOMPARE(seen, (QStringList{"1", kNothingFound, "open", "1", "D'Arcy"}));
    }

    // An employee lookup field picks through the installed picker.
    void lookupFieldPicks()
    {
        // Installing the employee picker enables the field's pick action; the last line of this
        // test installs an empty handler so that later tests start without one.
        InstallEmployeePicker();
        TEdit field;
        field.SetLookupKind(TLookupKind::Employee);
        QVERIFY(field.PickAction()->isEnabled());
        const int id = scalar("select min(Id) from employee").toInt();
        const QString name = scalar("select Name from employee where Id=:I", {DBParam("I", id)}).toString();
        WhenModal<TEmpPickFrm>([&](TEmpPickFrm *frm) {
            const auto guard = takeOver(frm);
            QVERIFY(frm->List()->DataSet()->Locate("Id", id));
            // Locate moves the data set to the employee; setting the grid's current index to the
            // same row keeps the view and the data set on one record before OK.
            frm->Grid1->View()->setCurrentIndex(frm->Grid1->Model()->index(frm->List()->DataSet()->RecNo(), 0));
            click(frm->OkBtn1);
        });
        // Pick returns true and fills both the shown text (the name) and EmployeeId.
        QVERIFY(field.Pick());
        QCOMPARE(field.text(), name);
        QCOMPARE(field.EmployeeId().toInt(), id);
        LookupPickers::Install(TLookupKind::Employee, {});
    }

    // The general picker: search fields are the text fields; typing narrows
    // the rows to those containing the text anywhere, whatever it holds.
    void generalPicker_data()
    {
        // The rows cover a partial match, a match in any letter case, an apostrophe, a text shaped
        // like a SQL condition that no name contains, a literal percent sign that matches only the
        // 100% row, and empty text that shows all five rows in the order they were inserted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("part") << "扳" << QStringList{"扳手", "活动扳手"};
        QTest::newRow("any case") << "abc" << QStringList{"ABC 螺丝"};
        QTest::newRow("quote") << "O'" << QStringList{"O'Neil 钳"};
        QTest::newRow("injection") << "' or '1'='1" << QStringList{};
        QTest::newRow("percent") << "%" << QStringList{"100% 棉手套"};
        QTest::newRow("empty") << "" << QStringList{"扳手", "活动扳手", "ABC 螺丝", "O'Neil 钳", "100% 棉手套"};
    }
    void generalPicker()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // The tools table is emptied and refilled with five rows, ids 1 to 5 and codes T1 to T5,
        // in the order the expected lists use.
        gDatabase->Execute("delete from tools");
        int id = 0;
        for (const char *name : {"扳手", "活动扳手", "ABC 螺丝", "O'Neil 钳", "100% 棉手套"})
            gDatabase->Execute("insert into tools(Id, Name, Code) values(:I, :N, :C)",
                               {DBParam("I", ++id), DBParam("N", QString::fromUtf8(name)), DBParam("C", QStringLiteral("T%1").arg(id))});
        TToolList list;
        list.Search();
        QString picked;
        list.OnPick = [&](const RTool &r) { picked = r.Name; };
        QStringList shown;
        QStringList fields;
        // Inside the picker: the search fields are recorded, Name is chosen by its display label
        // and the text typed, and the visible names are captured; switching to field 0 must then
        // clear the text and show all five rows before Name and the text are set again for the
        // pick.
        WhenModal<TPickerFrm>([&](TPickerFrm *frm) {
            const auto guard = takeOver(frm);
            for (int i = 0; i < frm->SrchCombo1->count(); ++i)
                fields << frm->SrchCombo1->itemText(i);
            frm->SrchCombo1->setCurrentIndex(frm->SrchCombo1->findText(list.DataSet()->FieldByName("Name")->DisplayLabel()));
            frm->edtValue1->setText(text);
            shown = toolNames(list.DataSet());
            // Another search field clears the text and shows every row.
            frm->SrchCombo1->setCurrentIndex(0);
            // Appending "not cleared" to `shown` makes the later comparison with `expected` fail.
            if (!frm->edtValue1->text().isEmpty() || list.DataSet()->RecordCount() != 5)
                shown << "not cleared";
            frm->SrchCombo1->setCurrentIndex(frm->SrchCombo1->findText(list.DataSet()->FieldByName("Name")->DisplayLabel()));
            frm->edtValue1->setText(text);
            // With matches, the first row is made current and OK accepts it, so OnPick receives
            // its name; with no match, OK leaves the picker open and Cancel closes it.
            if (!expected.isEmpty()) {
                frm->Grid1->View()->setCurrentIndex(frm->Grid1->Model()->index(0, 0));
                click(frm->OkBtn1);
            } else {
                click(frm->OkBtn1);   // nothing to pick: stays open
                if (frm->isVisible())
                    click(frm->CancelBtn1);
            }
        });
        // SelectFromList returns true only when the picker was closed by an accepted OK.
        const bool accepted = SelectFromList(&list, list.DataSet(), 55);
        QCOMPARE(shown, expected);
        QVERIFY(fields.contains(list.DataSet()->FieldByName("Name")->DisplayLabel()));
        QCOMPARE(accepted, !expected.isEmpty());
        // For an empty expected list, value(0) is an empty string, which matches `picked` when
        // OnPick never ran.
        QCOMPARE(picked, expected.value(0));
        // Five rows after the picker closes shows that the filter typed in it was removed along
        // with the window.
        QCOMPARE(list.DataSet()->RecordCount(), 5);   // the filter goes with the picker
    }
};

QTEST_MAIN(TestPickerWindows)
#include "tst_pickerwindows.moc"
