// The department window driven as a person would: departments added at two
// levels, renamed, a department in use refused, a leaf and a subtree
// deleted; picking with "选定", "不选" and a double click, through a lookup
// field too; and the right 11 that guards the changes.

#include "RecordingSink.h"
#include "TestDb.h"
#include "WindowTestTools.h"

#include "admin/qxProj.h"
#include "personnel/Objs.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxEdit.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

using namespace WinTest;

namespace {

// The fixed part of the refusal shown when a department cannot be deleted. The expected message
// below is "\r\n", then this text, then the reason naming the department, then "\t", so this
// wording must match the window's text character for character.
const QString kDeleteFailed = QStringLiteral(
    "删除类别失败，可能的原因是该类别下已有资料，这种情况是不能被删除的.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");

// Opens the tree's context menu over the current item's rectangle, or over an empty rectangle when
// no item is current, and picks the entry whose text is `entry`. The result is true only when the
// entry was chosen and the window is active again. A QVERIFY around it therefore fails both when
// the entry is not taken and when later keys would go to an inactive window.
bool menu(TDeptPickFrm *frm, const QString &entry)
{
    QTreeWidgetItem *current = frm->TreeView1->currentItem();
    const QRect r = current ? frm->TreeView1->visualItemRect(current) : QRect();
    const bool chosen = chooseFromContextMenu(frm->TreeView1, r, frm->PopupMenu1, entry);
    // The closed menu hands the activation back to the window.
    frm->activateWindow();
    // qWaitForWindowActive is evaluated first, so the wait for activation happens even when the
    // entry was not chosen.
    return QTest::qWaitForWindowActive(frm) && chosen;
}

// The edit face filled through the keyboard: Enter moves from field to field.
void fillAndConfirm(TDeptPickFrm *frm, const QString &name, const QString &manager = QString())
{
    // The trailing newline is the Enter that moves the focus from the name to the manager field.
    // The manager field is only typed into when a manager is given, and OK is clicked either way.
    retype(frm->edtName1, name + QLatin1Char('\n'));
    if (!manager.isEmpty())
        type(frm->edtManager1, manager);
    click(frm->btnOk1);
}

// The department table as "code name" lines sorted by code. It checks what was written to the
// database independently of what the tree shows.
QStringList tableRows()
{
    return column("select Code || ' ' || Name from department order by Code");
}

// Looks up the row Id of a department code. It is used to make employee join rows refer to a
// department by its Id.
int deptId(const QString &code)
{
    return scalar("select Id from department where Code=:C", {DBParam("C", code)}).toInt();
}

// The tree as "code name" lines, indented by level.
QStringList treeLines(TDeptPickFrm *frm)
{
    QStringList out;
    // A std::function is used so that the lambda can call itself. Each level adds two spaces, so a
    // child of a top department prints as "  0000 市场部". The code comes from NodeDepartment and the
    // name from the item's text, so a rename that updated only one of them would show as a
    // mismatch.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int level) {
        out << QString(level * 2, QLatin1Char(' ')) + frm->NodeDepartment(node).Code + QLatin1Char(' ') + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), level + 1);
    };
    // Each top-level department starts a walk at level 0, in the tree's own order.
    for (int i = 0; i < frm->TreeView1->topLevelItemCount(); ++i)
        walk(frm->TreeView1->topLevelItem(i), 0);
    return out;
}

} // namespace

// Each slot starts from a fresh SQLite database logged in as sa. It registers a WhenModal callback
// before the call that shows the department window modally, and records what it sees in `seen`.
// That list is compared once the window has closed and the opening call has returned.
class TestDepartmentWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The test messages are caught by a RecordingSink made inside each test, not by a sink
    // installed here.
    void initTestCase()
    {
        InstallToolkit();
        SetMessageSink(nullptr);
    }

    // The order matters: the database is replaced first, then the cached key values and operator
    // from the previous test are dropped. The login as sa with an empty password must succeed
    // before the departments are loaded from the new tables.
    void init()
    {
        TestDb::openFreshSqlite();
        gKeyValues.Close();
        gOperator.Clear();
        QVERIFY(TLogin().TryLogin("sa", ""));
        gDepartments.Load();
    }

    void buildRenameAndDelete()
    {
        RecordingSink sink;
        QStringList seen;
        // QVERIFY inside the callback only returns from the lambda. The final QCOMPARE of `seen`
        // is therefore what catches a step that did not happen or happened differently.
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            // Opened from the menu command, the window shows no pick button, has editing off and
            // shows page 1 of pnlFields1, as the first four expected entries record.
            seen << frm->windowTitle() << (frm->btnSelect1->isVisible() ? "pick" : "no pick")
                 << (frm->btnEdit1->isEnabled() ? "edit on" : "edit off")
                 << (frm->pnlFields1->currentIndex() == 1 ? "no fields" : "fields");

            // A top-level department; a name of blanks is refused first.
            QVERIFY(menu(frm, "添加同级项目"));
            // With no department yet, adding a sibling puts the window straight into editing.
            QVERIFY(frm->Editing());
            type(frm->edtName1, "   ");
            click(frm->btnOk1);
            // A name of blanks is refused with a message, and the window stays in editing with the
            // focus back on the name field.
            seen << sink.lastText() << (frm->Editing() ? "editing" : "view");
            seen << (QApplication::focusWidget() == frm->edtName1 ? "focus on name" : "focus elsewhere");
            // Forty characters are typed but only 30 are kept, so the name field has a maximum
            // length of 30 (expected "30").
            retype(frm->edtName1, QString(40, QLatin1Char('x')));
            seen << QString::number(frm->edtName1->text().size());
            retype(frm->edtName1, QStringLiteral("总公司\n"));
            seen << (QApplication::focusWidget() == frm->edtManager1 ? "enter moves on" : "stays");
            type(frm->edtManager1, QStringLiteral("王经理\n"));
            type(frm->edtTel1, QStringLiteral("010-8888\n"));
            type(frm->edtFax1, QStringLiteral("010-8889\n"));
            type(frm->edtAddress1, QStringLiteral("北京\n"));
            type(frm->edtNote1, QStringLiteral("总部"));
            SaveScreenshot(frm, "departments-edit");
            // After OK the window is back in view. The first top-level department gets code "00",
            // and the manager appears in the view field.
            click(frm->btnOk1);
            seen << (frm->Editing() ? "editing" : "view") << frm->edtCode1->text() << frm->edtViewManager1->text();

            // Two children, then a sibling of a child.
            seen << frm->actAddChild1->text() << frm->actAddSibling1->text();
            // Children get the parent's code plus two digits, numbered from 00. Under "00" they
            // are 0000, 0001 and 0002, as the tree lines later show.
            QVERIFY(menu(frm, QStringLiteral("添加 \"总公司\" 的子项...")));
            seen << frm->edtParent1->text();
            fillAndConfirm(frm, QStringLiteral("销售部"), QStringLiteral("李"));
            // Saving selects the new department, as the next menu text ("添加 \"财务部\" ...") shows.
            // 总公司 is therefore clicked again before its second child is added.
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("总公司")));
            QVERIFY(menu(frm, QStringLiteral("添加 \"总公司\" 的子项...")));
            retype(frm->edtName1, QStringLiteral("财务部"));
            SaveScreenshot(frm, "departments-edit-child");
            click(frm->btnOk1);
            // A sibling of 财务部 is another child of 总公司. It takes the next free code, 0002, and its
            // Path joins the parent's name and its own: "总公司人事部".
            QVERIFY(menu(frm, QStringLiteral("添加 \"财务部\" 的同级项目...")));
            fillAndConfirm(frm, QStringLiteral("人事部"));
            seen << frm->SelectedDepartment().Code << frm->SelectedDepartment().Path;

            // Rename: the place in the tree stays.
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("销售部")));
            // The edit face of an existing department is filled with its parent, name and manager
            // (expected "总公司", "销售部", "李").
            click(frm->btnEdit1);
            seen << frm->edtParent1->text() << frm->edtName1->text() << frm->edtManager1->text();
            retype(frm->edtName1, QStringLiteral("市场部"));
            click(frm->btnOk1);
            // After the rename the same item is still current and keeps code 0000, as the tree
            // line "  0000 市场部" shows.
            seen << frm->TreeView1->currentItem()->text(0) << frm->edtViewName1->text();

            // Escape leaves the edit face, not the window.
            click(frm->btnEdit1);
            QTest::keyClick(frm->edtName1, Qt::Key_Escape);
            seen << (frm->isVisible() && !frm->Editing() ? "back to view" : "closed");
            seen << treeLines(frm);
            SaveScreenshot(frm, "departments");

            // A department in use is refused with the database's reason.
            gDatabase->Execute("insert into employee(Id, Name) values (1, '张三')");
            gDatabase->Execute("insert into empjoin(EmpId, Code, DutyDeptId, JoinDeptId) values (1, 'E001', :D, :D)",
                               {DBParam("D", deptId("0001"))});
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("财务部")));
            // The sink is cleared so that texts() holds only this deletion's messages: the
            // confirmation, then the refusal. The line count stays at 4.
            sink.clear();
            sink.answer(MsgResult::Ok);
            click(frm->btnDelete1);
            seen << sink.texts();
            seen << QString::number(treeLines(frm).size());

            // A leaf: asked, then gone; the one above it is selected.
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("人事部")));
            // The first delete is answered Cancel and changes nothing. The second is answered Ok
            // and deletes. Both confirmations are recorded, and the selection moves to 财务部, the
            // item above.
            sink.clear();
            sink.answer(MsgResult::Cancel);
            click(frm->btnDelete1);
            sink.answer(MsgResult::Ok);
            click(frm->btnDelete1);
            seen << sink.texts() << frm->SelectedDepartment().Name << treeLines(frm);
            click(frm->btnClose1);
        });
        // OpenDepartments runs the modal window and returns only after btnClose1 has closed it.
        // The callback registered above must already be waiting by then.
        OpenDepartments(nullptr);
        QCOMPARE(seen, (QStringList{
            "部门机构", "no pick", "edit off", "no fields",
            "\r对不起, 名称必须填写.\t", "editing", "focus on name", "30", "enter moves on",
            "view", "00", "王经理",
            "添加 \"总公司\" 的子项...", "添加 \"总公司\" 的同级项目...", "总公司",
            "0002", "总公司人事部",
            "总公司", "销售部", "李", "市场部", "市场部", "back to view",
            "00 总公司", "  0000 市场部", "  0001 财务部", "  0002 人事部",
            "\r您确定要删除 财务部 吗?\t",
            "\r\n" + kDeleteFailed + "部门 0001 或其下级部门仍被职员档案使用,不能删除.\t", "4",
            "\r您确定要删除 人事部 吗?\t", "\r您确定要删除 人事部 吗?\t", "财务部",
            "00 总公司", "  0000 市场部", "  0001 财务部"}));
        // The table agrees with the tree: the renamed 0000 keeps its code and 0002 is gone.
        QCOMPARE(tableRows(), (QStringList{"00 总公司", "0000 市场部", "0001 财务部"}));
        // The note typed into edtNote1 never appears in `seen`, so it is checked in the table.
        QCOMPARE(scalar("select Note from department where Code='00'").toString(), QStringLiteral("总部"));

        // Deleting the top removes the whole subtree once nothing uses it.
        gDatabase->Execute("delete from empjoin");
        // Nothing uses 0001 any more, so deleting 00 takes its two children with it. With no
        // department left, edit is off and pnlFields1 is back on page 1.
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("总公司")));
            // The sink made earlier in this test still answers the confirmation.
            sink.answer(MsgResult::Ok);
            click(frm->btnDelete1);
            seen = QStringList{QString::number(frm->TreeView1->topLevelItemCount()),
                               frm->btnEdit1->isEnabled() ? "edit on" : "edit off",
                               frm->pnlFields1->currentIndex() == 1 ? "no fields" : "fields"};
            click(frm->btnClose1);
        });
        OpenDepartments(nullptr);
        QCOMPARE(seen, (QStringList{"0", "edit off", "no fields"}));
        QCOMPARE(tableRows(), QStringList());
    }

    void picking()
    {
        for (const char *name : {"总公司", "分公司"}) {
            // Departments are added directly through gDepartments. 总公司 is added first and is the
            // "00" that the children name as ParentCode, so 销售部 and 财务部 become 0000 and 0001.
            RDepartment top;
            top.Name = QString::fromUtf8(name);
            QVERIFY(gDepartments.AddDepartment(top));
        }
        for (const char *name : {"销售部", "财务部"}) {
            RDepartment child;
            child.ParentCode = "00";
            child.Name = QString::fromUtf8(name);
            QVERIFY(gDepartments.AddDepartment(child));
        }
        QList<RDepartment> picked;
        // Records every department handed to it and returns true to accept the pick.
        auto keep = [&](const RDepartment &r) {
            picked << r;
            return true;
        };

        // Opened on 0001; a double click on a department with children does
        // not pick, one on a leaf does.
        QString selected;
        bool stillOpen = false;
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            selected = frm->SelectedDepartment().Name;
            doubleClickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("总公司")));
            // This is read between the two double clicks, so it shows that the window survived the
            // double click on a department with children.
            stillOpen = frm->isVisible();
            SaveScreenshot(frm, "departments-pick");
            doubleClickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("销售部")));
        });
        // SelectDepartment opens on code 0001 (财务部) and passes each pick to `keep`. Only the
        // double click on the leaf 销售部 reaches it, so `picked` holds one department.
        QVERIFY(SelectDepartment("0001", keep));
        QCOMPARE(selected, QStringLiteral("财务部"));
        QVERIFY(stillOpen);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().Code, QStringLiteral("0000"));
        QCOMPARE(picked.first().ParentCode, QStringLiteral("00"));
        QCOMPARE(picked.first().ParentPath, QStringLiteral("总公司"));
        QCOMPARE(picked.first().Path, QStringLiteral("总公司销售部"));

        // "选定" picks a department with children too; a code nobody has
        // leaves the first department selected.
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            selected = frm->SelectedDepartment().Name;
            click(frm->btnSelect1);
        });
        // No department has code 9999, so the first one, 总公司, is selected. "选定" picks it even
        // though it has children.
        QVERIFY(SelectDepartment("9999", keep));
        QCOMPARE(selected, QStringLiteral("总公司"));
        QCOMPARE(picked.last().Code, QStringLiteral("00"));

        // Through a department lookup field: "选定", then "不选" clears it.
        InstallDepartmentPicker();
        QWidget host;
        auto *field = new TEdit(&host);
        field->SetLookupKind(TLookupKind::Department);
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            clickItem(frm->TreeView1, findItem(frm->TreeView1, QStringLiteral("财务部")));
            click(frm->btnSelect1);
        });
        // A pick through the field puts the name in its text and the code in its Hint.
        QVERIFY(field->PickDepartment());
        QCOMPARE(field->text(), QStringLiteral("财务部"));
        QCOMPARE(field->Hint(), QStringLiteral("0001"));
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            selected = frm->SelectedDepartment().Name;   // the held one
            click(frm->btnNoSelect1);
        });
        // "不选" still returns true but empties the field and leaves it without a record.
        QVERIFY(field->PickDepartment());
        QCOMPARE(selected, QStringLiteral("财务部"));
        QVERIFY(field->text().isEmpty());
        QVERIFY(!field->HasRecord());
        // Installs an empty Department picker, so the one installed above is no longer used.
        LookupPickers::Install(TLookupKind::Department, {});
    }

    void changesNeedRight11()
    {
        RDepartment top;
        top.Name = QStringLiteral("总公司");
        QVERIFY(gDepartments.AddDepartment(top));
        TOperatorSet set;
        // The rights string lists codes between commas: 9 and 10 are granted and 11 is not.
        set.InsertOperator("clerk", "c", ",9,,10,", "", "", QStringLiteral("职员"));
        QVERIFY(TLogin().TryLogin("clerk", "c"));
        RecordingSink sink;
        const QString refused = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(11).\t");

        // The menu command is refused at once.
        {
            // The catcher records any modal window shown while it lives. An empty list means the
            // command was refused before the window appeared.
            ModalCatcher catcher;
            OpenDepartments(nullptr);
            QCOMPARE(catcher.Opened(), QStringList());
            QCOMPARE(sink.texts(), QStringList{refused});
        }

        // Picking (from a lookup field) is allowed; changing is not.
        sink.clear();
        QStringList seen;
        // Opening the window for picking needs no right 11. Inside it, edit, delete and adding a
        // child are each refused with the same message. The tree keeps its one top department and
        // the window never enters editing.
        WhenModal<TDeptPickFrm>([&](TDeptPickFrm *frm) {
            const auto guard = takeOver(frm);
            click(frm->btnEdit1);
            seen << (frm->Editing() ? "editing" : "view");
            sink.answer(MsgResult::Ok);
            click(frm->btnDelete1);
            seen << QString::number(frm->TreeView1->topLevelItemCount());
            QVERIFY(menu(frm, QStringLiteral("添加 \"总公司\" 的子项...")));
            seen << (frm->Editing() ? "editing" : "view");
            click(frm->btnSelect1);
        });
        // An empty code opens the window without asking for a particular department. The pick made
        // by "选定" is accepted.
        QVERIFY(SelectDepartment(QString(), [](const RDepartment &) { return true; }));
        QCOMPARE(seen, (QStringList{"view", "1", "view"}));
        QCOMPARE(sink.texts(), (QStringList{refused, refused, refused}));
        // Only the department added before the clerk logged in is in the table.
        QCOMPARE(tableRows(), QStringList{"00 总公司"});
    }
};

QTEST_MAIN(TestDepartmentWindow)
#include "tst_departmentwindow.moc"
