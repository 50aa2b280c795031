// The data grid driven as a person would: read the columns, click a title,
// save a layout and find it again, hide a column through the chooser, export
// and read the file back, and the rights that guard the grid's actions.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/ColumnLayout.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/GridDialogs.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Shell.h"

#include <QFile>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Five fields, four shown: code, name, join date, salary; the id is hidden.
struct Staff {
    // The rows are loaded in code order E003, E001, E002, so any sort by code gives an order
    // different from the loaded one.
    TQxClientDataSet set;
    Staff()
    {
        // The third argument is false for Id only, and Id never appears among the shown titles in
        // these tests.
        set.AddField(TIntegerField, "Id", false, "编号");
        set.AddField(TWideStringField, "EmpCode", true, "工号");
        set.AddField(TWideStringField, "EmpName", true, "姓名");
        set.AddField(TDateTimeField, "Joindate", true, "入职日期");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.AddField(TIntegerField, "Days", true, "天数");
        set.CreateDataSet();
        const QList<std::tuple<int, QString, QString, QDate, double, int>> rows = {
            {1, "E003", "王五", QDate(2012, 5, 1), 3000.5, 3},
            {2, "E001", "张三", QDate(2010, 1, 4), 4200, 5},
            {3, "E002", "李四", QDate(2011, 9, 9), 3800.25, 2},
        };
        for (const auto &[id, code, name, join, salary, days] : rows) {
            set.DataSet()->Append();
            set.FieldByName("Id")->SetAsInteger(id);
            set.FieldByName("EmpCode")->SetAsString(code);
            set.FieldByName("EmpName")->SetAsString(name);
            set.FieldByName("Joindate")->SetAsDateTime(QDateTime(join, QTime(0, 0)));
            set.FieldByName("Salary")->SetAsFloat(salary);
            set.FieldByName("Days")->SetAsInteger(days);
            set.DataSet()->Post();
        }
    }
};

// Walks the header by visual position and maps each one to its logical column, skipping hidden
// sections. The titles therefore come out in the order the user sees, including after a section is
// moved.
QStringList shownTitles(TqxGridcx *grid)
{
    QStringList out;
    const QHeaderView *h = grid->View()->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out << grid->Model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// Reads the model's display text row by row, in the order the grid currently shows. A sort is
// therefore visible as a changed list.
QStringList column(TqxGridcx *grid, const QString &field)
{
    QStringList out;
    const int c = grid->Model()->columnOf(field);
    for (int r = 0; r < grid->Model()->rowCount(); ++r)
        out << grid->Model()->data(grid->Model()->index(r, c)).toString();
    return out;
}

// Clicks the middle of the field's section in header viewport coordinates. Because the position
// comes from the logical column, the click lands correctly after columns are moved or resized.
void clickTitle(TqxGridcx *grid, const QString &field)
{
    QHeaderView *h = grid->View()->horizontalHeader();
    const int logical = grid->Model()->columnOf(field);
    const int x = h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        gOperator.Clear();
        gOperator.LoginId = "sa";
    }

    // Moving the data set's cursor while a cell editor is open commits the
    // typed value and leaves the cursor where it was sent.
    void cursorMovesWhileACellIsEdited()
    {
        // The editor on row 0's name holds typed text that has not been committed. The record is
        // then moved to 2, 1 and 2 again; each time the view's current row must follow, and row 0
        // must end up with the typed value.
        Staff staff;
        TEditGrid grid;
        grid.SetDataSet(staff.set.DataSet());
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TDataSet *ds = staff.set.DataSet();
        ds->SetRecNo(0);
        const QModelIndex name = grid.Model()->index(0, grid.Model()->columnOf("EmpName"));
        grid.View()->setCurrentIndex(name);
        grid.View()->edit(name);
        auto *editor = qobject_cast<QLineEdit *>(grid.View()->indexWidget(name));
        QVERIFY(editor);
        editor->setText(QStringLiteral("王六"));
        for (int row : {2, 1, 2}) {
            ds->SetRecNo(row);
            QCOMPARE(ds->RecNo(), row);
            QCOMPARE(grid.View()->currentIndex().row(), row);
        }
        QCOMPARE(ds->Value(0, ds->FindField("EmpName")).toString(), QStringLiteral("王六"));
    }

    void columnsFromFieldsAndTitleSort()
    {
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 13, staff.set.DataSet());
        host.resize(700, 300);
        host.show();
        QCOMPARE(shownTitles(grid), (QStringList{"工号", "姓名", "入职日期", "工资", "天数"}));
        QCOMPARE(column(grid, "Joindate"), (QStringList{"2012-05-01", "2010-01-04", "2011-09-09"}));
        // Three clicks on one title cycle the sort. The first sorts ascending by code: E001 张三,
        // E002 李四, E003 王五. The second sorts descending and is stored as "EmpCode DESC". The third
        // clears the sort and restores the loaded order.
        clickTitle(grid, "EmpCode");
        QCOMPARE(column(grid, "EmpName"), (QStringList{"张三", "李四", "王五"}));
        clickTitle(grid, "EmpCode");
        QCOMPARE(column(grid, "EmpName"), (QStringList{"王五", "李四", "张三"}));
        QCOMPARE(staff.set.DataSet()->SortString(), QStringLiteral("EmpCode DESC"));
        clickTitle(grid, "EmpCode");
        QCOMPARE(column(grid, "EmpName"), (QStringList{"王五", "张三", "李四"}));   // loaded order again
        grid->AddFooterSum("Salary");
        grid->AddFooterSum("Days");
        // Footer sums over all rows: 3000.5 + 4200 + 3800.25 = 11000.75, and 3 + 5 + 2 = 10.
        QCOMPARE(grid->FooterText("Salary"), QStringLiteral("11000.75"));
        QCOMPARE(grid->FooterText("Days"), QStringLiteral("10"));
        SaveScreenshot(&host, "grid");
    }

    void layoutSavedAndFoundAgain()
    {
        Staff staff;
        {
            // This grid lives in an inner block, so it and its host are destroyed before the
            // second grid is built. The second grid can only get the moved column, the width of
            // 133 and the hidden join date from the stored layout for 13.
            QWidget host;
            TqxGridcx *grid = TqxGridcx::CreateOn(&host, 13, staff.set.DataSet());
            grid->View()->horizontalHeader()->moveSection(3, 0);   // salary first
            grid->View()->horizontalHeader()->resizeSection(grid->Model()->columnOf("EmpName"), 133);
            grid->SetColumnVisible("Joindate", false);
            RecordingSink sink;
            grid->SaveLayoutClick();
            QCOMPARE(sink.texts(), QStringList{"\r\n列样式保存成功.\t"});
        }
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 13, staff.set.DataSet());
        QCOMPARE(shownTitles(grid), (QStringList{"工资", "工号", "姓名", "天数"}));
        QCOMPARE(grid->View()->horizontalHeader()->sectionSize(grid->Model()->columnOf("EmpName")), 133);
        QCOMPARE(grid->Layout(), ColumnLayout::Load(13));
        // A field added later is hidden by a stored layout that does not name it.
        ColumnLayout::Save(13, "EmpName=True90");
        TqxGridcx *again = TqxGridcx::CreateOn(&host, 13, staff.set.DataSet());
        QCOMPARE(shownTitles(again), QStringList{"姓名"});
    }

    void chooserHidesColumn()
    {
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 14, staff.set.DataSet());
        int rows = 0;
        // The handler must be queued before PickColumnsClick, because that call blocks while the
        // chooser is open. The chooser lists five fields. Clicking the second item and pressing OK
        // hides 姓名.
        WhenModal<TxVisibleFrm>([&](TxVisibleFrm *dlg) {
            QTreeWidget *list = dlg->List();
            rows = list->topLevelItemCount();
            SaveScreenshot(dlg, "column-chooser");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
            dlg->findChild<QPushButton *>("OkBtn1")->click();
        });
        grid->PickColumnsClick();
        QCOMPARE(rows, 5);
        QCOMPARE(shownTitles(grid), (QStringList{"工号", "入职日期", "工资", "天数"}));
    }

    void exportHtmlAndReadBack()
    {
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 15, staff.set.DataSet());
        // Salary and Days are hidden before the export. The file dialog returns the path only for
        // an html filter and suffix. OpenDocument records the path instead of opening it, and the
        // sink answers Ok to the "open now?" question.
        grid->SetColumnVisible("Salary", false);
        grid->SetColumnVisible("Days", false);
        QTemporaryDir dir;
        const QString file = dir.filePath("list.html");
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &filter, const QString &suffix,
                                     const QString &) {
            return filter.contains("*.html") && suffix == "html" ? file : QString();
        };
        QStringList opened;
        Shell::OpenDocument = [&](const QString &path) {
            opened << path;
            return true;
        };
        RecordingSink sink;
        sink.answer(MsgResult::Ok);
        grid->SaveToHtmlClick();
        QCOMPARE(sink.texts(), QStringList{"\r\n导出成功, 共 3 条记录,是否现在就打开?    "});
        QCOMPARE(opened, QStringList{file});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Only the three visible columns are written, each cell with nowrap and a trailing &nbsp;.
        // A salary value must not appear anywhere in the file.
        QVERIFY(text.contains("<tr>\r\n<td nowrap>工号&nbsp;</td>\r\n<td nowrap>姓名&nbsp;</td>\r\n<td nowrap>入职日期&nbsp;</td>\r\n</tr>"));
        QVERIFY(text.contains("<td nowrap>E003&nbsp;</td>\r\n<td nowrap>王五&nbsp;</td>\r\n<td nowrap>2012-05-01&nbsp;</td>"));
        QVERIFY(!text.contains("3000.5"));
    }

    // Each row names a grid action and the right number that its refusal message must quote.
    void actionsNeedTheirRights_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("right");
        QTest::newRow("save layout") << "save" << 10006;
        QTest::newRow("columns") << "columns" << 10008;
        QTest::newRow("excel") << "excel" << 10004;
        QTest::newRow("html") << "html" << 10004;
    }
    void actionsNeedTheirRights()
    {
        QFETCH(QString, action);
        QFETCH(int, right);
        // The clerk holds rights 9 and 10 only, so each listed action is refused. The test then
        // checks that no file dialog is asked, the layout is unchanged, and nothing is stored for
        // grid 16.
        gOperator.LoginId = "clerk";
        gOperator.Rights = ",9,,10,";
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 16, staff.set.DataSet());
        bool asked = false;
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &, const QString &) {
            asked = true;
            return QString();
        };
        const QString before = grid->Layout();
        RecordingSink sink;
        QAction *a = action == "save" ? grid->ActionTableStyleSave
            : action == "columns"     ? grid->ActionColVisible
            : action == "excel"       ? grid->ActionExport2Excel
                                      : grid->ActionExport2Html;
        a->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right)});
        QVERIFY(!asked);
        QCOMPARE(grid->Layout(), before);
        bool found = true;
        ColumnLayout::Load(16, &found);
        QVERIFY(!found);
    }

    void batchUpdateThroughTheWindowOnly()
    {
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 18, staff.set.DataSet());
        // Rows 0 and 2 are selected. BatchUpdate records the code of each record it is called
        // with, and BatchUpdateRight sets the right the window checks before opening.
        grid->SetReadOnly(false);
        grid->View()->setSelectionMode(QAbstractItemView::MultiSelection);
        grid->View()->selectRow(0);
        grid->View()->selectRow(2);
        QStringList saved;
        grid->BatchUpdate = [&](TDataSet *ds) { saved << ds->FieldByName("EmpCode")->AsString(); };
        grid->BatchUpdateRight = 9;
        // Without the window's save right nothing is asked and nothing changes.
        gOperator.LoginId = "clerk";
        gOperator.Rights = ",10,";
        RecordingSink sink;
        RunCommand([&] { grid->BatchUpdateClick(); });
        QCOMPARE(sink.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(9).\t"});
        QVERIFY(saved.isEmpty());
        gOperator.Rights = ",9,";
        // OK with no field chosen leaves the dialog open. Setting 姓名 to 赵六 then updates the two
        // selected records: BatchUpdate sees E003 and E002, and rows 0 and 2 show 赵六.
        WhenModal<TBatchUpdateFrm>([](TBatchUpdateFrm *dlg) {
            dlg->OkButton()->click();   // nothing chosen: the dialog stays
            QVERIFY(dlg->isVisible());
            dlg->ItemsBox()->setCurrentText("姓名");
            dlg->SetValue("赵六");
            dlg->OkButton()->click();
        });
        RunCommand([&] { grid->BatchUpdateClick(); });
        QCOMPARE(saved, (QStringList{"E003", "E002"}));
        QCOMPARE(column(grid, "EmpName"), (QStringList{"赵六", "张三", "赵六"}));
    }

    void quickFilterAndSortDialog()
    {
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 17, staff.set.DataSet());
        // The quick filter searches the code and name columns with like and the text wrapped in %.
        // "张" leaves one row, and an empty text removes the filter, restoring all three rows.
        grid->QuickFilter("E00");
        QCOMPARE(staff.set.DataSet()->FilterText(), QStringLiteral("EmpCode like '%E00%' or EmpName like '%E00%'"));
        grid->QuickFilter("张");
        QCOMPARE(grid->RowCount(), 1);
        grid->QuickFilter(QString());
        QCOMPARE(grid->RowCount(), 3);

        TSortFrm dlg;
        // Loading a sort string fills the dialog's list in the string's order, showing each title
        // and its direction. SortString rebuilds the same text from the list.
        dlg.LoadSortFields(staff.set.DataSet(), true);
        dlg.SetSortString("EmpName ASC,Joindate DESC");
        QCOMPARE(dlg.List()->topLevelItem(0)->text(0), QStringLiteral("姓名"));
        QCOMPARE(dlg.List()->topLevelItem(0)->text(1), QStringLiteral("升序"));
        QCOMPARE(dlg.List()->topLevelItem(1)->text(1), QStringLiteral("降序"));
        QCOMPARE(dlg.SortString(), QStringLiteral("EmpName ASC,Joindate DESC"));
        for (int i = 0; i < 3; ++i)
            dlg.CycleDirection(2);   // none, ascending, descending, none again
        QCOMPARE(dlg.SortString(), QStringLiteral("EmpName ASC,Joindate DESC"));
        // Cycling item 1, the join date, from descending to none removes it from the sort string.
        dlg.CycleDirection(1);
        QCOMPARE(dlg.SortString(), QStringLiteral("EmpName ASC"));
    }

    // The sort dialog reads what a title click writes: a bare name is
    // ascending, and OK keeps the sort.
    void sortDialogReadsTitleSort()
    {
        // Clicking the name title once and the salary title twice stores "EmpName, Salary DESC",
        // where the bare name means ascending. The dialog must show it as 升序. Accepting rewrites
        // the string with an explicit ASC but leaves the row order unchanged and shows no message.
        Staff staff;
        QWidget host;
        TqxGridcx *grid = TqxGridcx::CreateOn(&host, 13, staff.set.DataSet());
        host.show();
        clickTitle(grid, "EmpName");
        clickTitle(grid, "Salary");
        clickTitle(grid, "Salary");
        QCOMPARE(staff.set.DataSet()->SortString(), QStringLiteral("EmpName, Salary DESC"));
        const QStringList sorted = column(grid, "EmpName");
        WhenModal<TSortFrm>([](TSortFrm *dlg) {
            QCOMPARE(dlg->List()->topLevelItem(0)->text(1), QStringLiteral("升序"));
            QCOMPARE(dlg->List()->topLevelItem(1)->text(1), QStringLiteral("降序"));
            dlg->accept();
        });
        RecordingSink sink;
        grid->SortClick();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(staff.set.DataSet()->SortString(), QStringLiteral("EmpName ASC,Salary DESC"));
        QCOMPARE(column(grid, "EmpName"), sorted);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
