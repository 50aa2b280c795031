// The options editor and its pages driven as a person would: pick lists,
// field captions, reminder periods and assessment lists are saved, and open
// windows follow the two notices at once; the employee tree options.

#include "RecordingSink.h"
#include "TestDb.h"
#include "WindowTestTools.h"

#include "admin/qxProj.h"
#include "data/Errors.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/OptionFrame.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxMemo.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/Broadcast.h"
#include "windows/personnel/EmpListOptionFrm.h"
#include "windows/admin/EmpOptionLabelFra.h"
#include "windows/admin/EmpOptionPickItemsFra.h"
#include "windows/admin/OptionEditorFrm.h"
#include "windows/admin/RemindOptionFra.h"
#include "windows/admin/TestOptionFra.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace WinTest;

namespace {

// A window as the personnel windows will be: a caption and a drop-down that
// follow the notices.
class TProbeWindow : public QWidget {
public:
    // Builds a label holding the current code caption and a drop-down loaded with the folk pick
    // list, then subscribes to both TBroadcast notices; each notice refreshes its widget and bumps
    // a counter, so a test can check both that the window followed and how many notices arrived.
    TProbeWindow()
    {
        auto *layout = new QVBoxLayout(this);
        codeLabel = new QLabel(gFieldCaptions.Code, this);
        folk = new TComboBox(this);
        folk->LoadPickList(plFolk);
        layout->addWidget(codeLabel);
        layout->addWidget(folk);
        // Giving `this` as the connection context ends the connection when the probe is destroyed,
        // so the singleton broadcast never calls into a probe from an earlier test function.
        connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, [this] {
            codeLabel->setText(gFieldCaptions.Code);
            ++captionNotices;
        });
        // The drop-down reloads from whatever the pick list holds now; pickListNotices lets
        // cancelChangesNothing prove that no notice was sent at all.
        connect(&TBroadcast::Instance(), &TBroadcast::pickListsChanged, this, [this] {
            folk->ReloadPickList();
            ++pickListNotices;
        });
    }
    // Reads the drop-down row by row, so comparisons see exactly the entries a user would see, in
    // their order.
    QStringList folkItems() const
    {
        QStringList out;
        for (int i = 0; i < folk->count(); ++i)
            out << folk->itemText(i);
        return out;
    }
    QLabel *codeLabel;
    TComboBox *folk;
    int captionNotices = 0;
    int pickListNotices = 0;
};

// A page that cannot save.
class TFailingFra : public TOptionFrame {
public:
    void LoadOptions() override {}
    // Always throws; failingPageKeepsEditorOpen relies on this to check that the editor shows the
    // text, stays open and saves no page placed after this one.
    void SaveOptions() override { throw EError(QStringLiteral("选项无法保存.")); }
};

// Clicks the centre of the tab's rectangle rather than setting the index, so the page change goes
// through the same mouse path a person uses.
void showTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Reads the stored List column for a pick-list key straight from the database, so the check does
// not depend on gPickLists's copy.
QString listText(int key) { return scalar("select List from options where [Key]=:K", {DBParam("K", key)}).toString(); }

// Finds the options row by its Label instead of its key; used for the assessment lists, e.g. the
// row labelled 考核等级.
QString labelledList(const QString &label)
{
    return scalar("select List from options where [Label]=:L", {DBParam("L", label)}).toString();
}

} // namespace

// QtTest runs each private slot as a test function; initTestCase runs once, and init runs again
// before every test function.
class TestOptionsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallToolkit();
        SetMessageSink(nullptr);
    }

    // Each test starts on a fresh SQLite database with the global caches closed, the captions
    // rebuilt and the operator cleared; the login as sa with an empty password must succeed, and
    // the folk list is then seeded with the single entry 汉族.
    void init()
    {
        TestDb::openFreshSqlite();
        gKeyValues.Close();
        gPickLists.Close();
        // Captions are rebuilt from a default-constructed set before loading, so they come only
        // from the new database's key values.
        gFieldCaptions = TFieldCaptions();
        gFieldCaptions.Load(gKeyValues);
        gOperator.Clear();
        QVERIFY(TLogin().TryLogin("sa", ""));
        gPickLists.SetList(plFolk, QStringLiteral("汉族"), true);
    }

    // The WhenModal lambda runs while the editor is shown modally: it appends tab titles, page
    // contents and focus results to `seen` and clicks OK. After Open returns, the test checks that
    // one list, the stored rows and the windows that were already open.
    void optionsSavedAndOpenWindowsFollow()
    {
        RecordingSink sink;
        TProbeWindow probe;
        probe.show();
        // Opened before the editor so that the check further down can see it relabel its third
        // entry once the duty caption changes.
        TEmpListOptionFrm treeOptions;   // an open window showing the duty caption
        treeOptions.show();
        QCOMPARE(probe.folkItems(), QStringList{"汉族"});

        QStringList seen;
        WhenModal<TOptionEditorFrm>([&](TOptionEditorFrm *frm) {
            const auto guard = takeOver(frm);
            for (int i = 0; i < frm->PageControl1->count(); ++i)
                seen << frm->PageControl1->tabText(i);
            const QList<TOptionFrame *> pages = frm->Pages();

            // "下拉选项": the ethnicities, typed with an empty line in between.
            auto *pick = qobject_cast<TEmpOptionPickItemsFra *>(pages.at(0));
            // The first page's tree lists every pick list in a fixed order; joined with commas,
            // they form the single long entry in the expected list.
            seen << topTexts(pick->TreeView1).join(',');
            clickItem(pick->TreeView1, pick->NodeOf(plFolk));
            seen << pick->Memo1->Text();
            pick->Memo1->setFocus();
            pick->Memo1->selectAll();
            // The memo reports its lines joined with "\r\n", so it reads back 汉族\r\n\r\n回族\r\n满族
            // with the empty line still present, while the stored folk list checked later holds
            // only the three names.
            type(pick->Memo1, QStringLiteral("汉族\n\n回族\n满族"));
            // Switching to the diploma list and back to the folk list shows that each node keeps
            // its unsaved text and is not reloaded from the database.
            clickItem(pick->TreeView1, pick->NodeOf(plDiploma));
            type(pick->Memo1, QStringLiteral("本科\n硕士"));
            clickItem(pick->TreeView1, pick->NodeOf(plFolk));
            seen << pick->Memo1->Text();   // the edit is kept while moving about
            SaveScreenshot(frm, "options-pick-lists");

            // "标签定义": the file number becomes 工号, the post 职务名.
            showTab(frm->PageControl1, 1);
            auto *labels = qobject_cast<TEmpOptionLabelFra *>(pages.at(1));
            // Before any edit the two captions show their defaults, 档案号 and 岗位.
            seen << labels->EditOf(skCodeCaption)->text() << labels->EditOf(skDutyCaption)->text();
            // The trailing "\n" is Enter, which moves focus to the duty caption's edit; the next
            // line records this as "enter moves on".
            retype(labels->EditOf(skCodeCaption), QStringLiteral("工号\n"));
            seen << (QApplication::focusWidget() == labels->EditOf(skDutyCaption) ? "enter moves on" : "stays");
            retype(labels->EditOf(skDutyCaption), QStringLiteral("职务名"));
            retype(labels->EditOf(skTextCaptionFirst), QStringLiteral("爱好"));
            // Thirty x's are typed but the edit holds only 20 (recorded as "20"); the edit is then
            // cleared so that nothing is stored for that caption.
            type(labels->EditOf(skTextCaptionFirst + 1), QString(30, QLatin1Char('x')));
            seen << QString::number(labels->EditOf(skTextCaptionFirst + 1)->text().size());
            labels->EditOf(skTextCaptionFirst + 1)->clear();
            SaveScreenshot(frm, "options-labels");

            // The reminder periods.
            showTab(frm->PageControl1, 2);
            auto *contract = qobject_cast<TRemindOptionFra *>(pages.at(2));
            retype(contract->SpinEdit1, "30");
            SaveScreenshot(frm, "options-contract");
            showTab(frm->PageControl1, 3);
            auto *cert = qobject_cast<TRemindOptionFra *>(pages.at(3));
            // The spin box stops at 100, so typing "150" leaves 15; 30 and 15 are recorded here,
            // and 15 is what the key values hold afterwards.
            retype(cert->SpinEdit1, "150");   // at most 100: the last 0 is refused
            seen << QString::number(contract->SpinEdit1->value()) << QString::number(cert->SpinEdit1->value());

            // "考核选项": the grades.
            showTab(frm->PageControl1, 4);
            auto *test = qobject_cast<TTestOptionFra *>(pages.at(4));
            // The assessment page lists three kinds. Text typed while row 1 is current belongs to
            // that row only: row 0's memo then reads empty and row 1's shows the three grades,
            // which are stored under the label 考核等级.
            seen << texts(test->ListBox1).join(',');
            test->ListBox1->setCurrentRow(1);
            test->Memo1->setFocus();
            type(test->Memo1, QStringLiteral("优秀\n良好\n合格"));
            test->ListBox1->setCurrentRow(0);
            seen << test->Memo1->Text();
            test->ListBox1->setCurrentRow(1);
            seen << test->Memo1->Text();
            SaveScreenshot(frm, "options-tests");
            click(frm->OkBtn1);
        });
        // Open returns true when the editor is closed with OK and false when it is cancelled.
        QVERIFY(TOptionEditorFrm::Open(31, nullptr));
        QCOMPARE(seen, (QStringList{"下拉选项", "标签定义", "合同选项", "证照选项", "考核选项",
                                    "民族,学历,岗位,职称,婚姻,来源,政貌,学位,用工形式,批准人,调职原因,离职类型,"
                                    "休假类型,岗次,岗次标准,技能,技能标准",
                                    "汉族", "汉族\r\n\r\n回族\r\n满族", "档案号", "岗位", "enter moves on", "20",
                                    "30", "15", "考核类别,考核等级,考核期间", "", "优秀\r\n良好\r\n合格"}));
        // An empty sink shows that no message box came up at any point in the run.
        QVERIFY(sink.texts().isEmpty());

        // Stored...
        QCOMPARE(listText(plFolk), QStringLiteral("汉族\r\n回族\r\n满族"));
        QCOMPARE(listText(plDiploma), QStringLiteral("本科\r\n硕士"));
        QCOMPARE(labelledList(QStringLiteral("考核等级")), QStringLiteral("优秀\r\n良好\r\n合格"));
        QCOMPARE(gKeyValues.GetInt(skContractRemindDays), 30);
        QCOMPARE(gKeyValues.GetInt(skCertRemindDays), 15);
        // Reads the raw key-value rows to prove that the captions reached the database and not
        // just gFieldCaptions.
        QCOMPARE(scalar("select Vstr from keyvalue where KeyId=125").toString(), QStringLiteral("工号"));
        QCOMPARE(scalar("select Vstr from keyvalue where KeyId=126").toString(), QStringLiteral("职务名"));
        QCOMPARE(scalar("select Vstr from keyvalue where KeyId=101").toString(), QStringLiteral("爱好"));
        QCOMPARE(gFieldCaptions.Code, QStringLiteral("工号"));
        // ...and the open windows followed at once.
        QCOMPARE(probe.codeLabel->text(), QStringLiteral("工号"));
        QCOMPARE(probe.folkItems(), (QStringList{"汉族", "回族", "满族"}));
        // Three captions changed but only one notice arrived, so the editor sends one captions
        // notice per save rather than one per field.
        QCOMPARE(probe.captionNotices, 1);
        QCOMPARE(treeOptions.CheckListBox1->item(2)->text(), QStringLiteral("职务名"));
        SaveScreenshot(&probe, "options-probe-window");
    }

    // Edits on two pages are followed by Cancel: Open returns false, the stored list, the
    // pick-list cache and the captions keep their starting values, and the probe receives no
    // notice of either kind.
    void cancelChangesNothing()
    {
        TProbeWindow probe;
        WhenModal<TOptionEditorFrm>([&](TOptionEditorFrm *frm) {
            const auto guard = takeOver(frm);
            auto *pick = qobject_cast<TEmpOptionPickItemsFra *>(frm->Pages().at(0));
            clickItem(pick->TreeView1, pick->NodeOf(plFolk));
            pick->Memo1->setFocus();
            type(pick->Memo1, QStringLiteral("\n苗族"));
            showTab(frm->PageControl1, 1);
            auto *labels = qobject_cast<TEmpOptionLabelFra *>(frm->Pages().at(1));
            retype(labels->EditOf(skCodeCaption), QStringLiteral("编号"));
            click(frm->CancelBtn1);
        });
        // OR-ing the two flags builds an editor with only those two pages, so Pages().at(1) is the
        // labels page here.
        QVERIFY(!TOptionEditorFrm::Open(TOptionEditorFrm::opPickItems | TOptionEditorFrm::opLabels, nullptr));
        QCOMPARE(listText(plFolk), QStringLiteral("汉族"));
        QCOMPARE(gPickLists.GetList(plFolk), QStringLiteral("汉族"));
        QCOMPARE(gFieldCaptions.Code, QStringLiteral("档案号"));
        QCOMPARE(probe.captionNotices + probe.pickListNotices, 0);
    }

    // The editor is built directly, with the failing page first and the contract page second. OK
    // saves the pages in order: the throw stops the save before the contract page, the text is
    // shown through the sink, and the editor stays visible.
    void failingPageKeepsEditorOpen()
    {
        RecordingSink sink;
        TOptionEditorFrm frm;
        frm.AddPage(new TFailingFra, QStringLiteral("坏的"));
        frm.AddPages(TOptionEditorFrm::opContract);
        auto *contract = qobject_cast<TRemindOptionFra *>(frm.Pages().at(1));
        contract->SpinEdit1->setValue(44);
        frm.show();
        click(frm.OkBtn1);
        // The sink records the exception's text with "\r\n" before it and a tab after it.
        QCOMPARE(sink.texts(), QStringList{"\r\n选项无法保存.\t"});
        QVERIFY(frm.isVisible());
        QCOMPARE(gKeyValues.GetInt(skContractRemindDays), 0);   // the page after it was not saved
    }

    // Switch 0 is set before the dialog opens. The dialog shows eight captions with the first
    // checked; a box click on item 1 and a double-click on item 2 both set their switches, so
    // after OK switches 0 to 2 are true and the rest false.
    void employeeTreeOptions()
    {
        gKeyValues.SetEmpTreeSwitch(0, true);
        QStringList captions;
        bool firstChecked = false;
        WhenModal<TEmpListOptionFrm>([&](TEmpListOptionFrm *dlg) {
            const auto guard = takeOver(dlg);
            captions = texts(dlg->CheckListBox1);
            firstChecked = dlg->Switch(0);
            // The job title and the post.
            clickCheckBox(dlg->CheckListBox1, dlg->CheckListBox1->item(1));
            // A double-click on the row toggles its check in the same way as a click on the box.
            doubleClickItem(dlg->CheckListBox1, dlg->CheckListBox1->item(2));
            SaveScreenshot(dlg, "employee-tree-options");
            click(dlg->OkBtn1);
        });
        QVERIFY(TEmpListOptionFrm::Edit(nullptr));
        QCOMPARE(captions, (QStringList{"所在部门", "职称", "岗位", "学历", "婚姻", "政貌", "聘用来源", "用工形式"}));
        QVERIFY(firstChecked);
        QList<bool> stored;
        for (int i = 0; i < 8; ++i)
            stored << gKeyValues.EmpTreeSwitch(i);
        QCOMPARE(stored, (QList<bool>{true, true, true, false, false, false, false, false}));
        QCOMPARE(scalar("select Vbool from keyvalue where KeyId=18").toBool(), true);   // job titles
        QCOMPARE(scalar("select Vbool from keyvalue where KeyId=19").toBool(), true);   // posts

        // Cancel stores nothing.
        WhenModal<TEmpListOptionFrm>([&](TEmpListOptionFrm *dlg) {
            const auto guard = takeOver(dlg);
            // This double-click would clear switch 0, but Cancel stores nothing, so Edit returns
            // false and the switch stays true.
            doubleClickItem(dlg->CheckListBox1, dlg->CheckListBox1->item(0));
            click(dlg->CancelBtn1);
        });
        QVERIFY(!TEmpListOptionFrm::Edit(nullptr));
        QVERIFY(gKeyValues.EmpTreeSwitch(0));
    }
};

QTEST_MAIN(TestOptionsWindows)
#include "tst_optionswindows.moc"
