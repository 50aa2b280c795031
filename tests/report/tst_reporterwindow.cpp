// The report window and the preview, driven offscreen: the rights, the list
// of a group, new, rename and delete through their boxes, the messages
// without a selection, the preview of a two-page list with its navigation,
// printing and exports, and the placement at the mouse.

#include "../toolkit/UiTestTools.h"
#include "RecordingSink.h"
#include "TestDb.h"

#include "admin/Company.h"
#include "admin/Operator.h"
#include "report/qxRep.h"
#include "data/Errors.h"
#include "data/RecordSet.h"
#include "data/Workbook.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The text expected for delete, rename and preview when nothing is selected.
// commandsNeedASelection compares it three times, once for each button.
const QString kSelectFirst = QStringLiteral("请先从左框列表中选中您要操作的项目.");

// A data set of n employees with name, department and salary. Odd rows go to the first department
// and even rows to the second. Salary is 3000 + i*10, so 45 rows run from 3010 to 3450. With 45
// rows the preview test gets a two-page list.
struct Staff {
    TQxClientDataSet set;
    explicit Staff(int n)
    {
        set.AddField(TWideStringField, "Name", true, "姓名");
        set.AddField(TWideStringField, "Dept", true, "部门");
        set.AddField(TFloatField, "Salary", true, "工资");
        set.CreateDataSet();
        for (int i = 1; i <= n; ++i) {
            set.DataSet()->Append();
            set.FieldByName("Name")->SetAsString(QStringLiteral("职员%1").arg(i));
            set.FieldByName("Dept")->SetAsString(i % 2 ? QStringLiteral("财务部") : QStringLiteral("生产部"));
            set.FieldByName("Salary")->SetAsFloat(3000 + i * 10);
            set.DataSet()->Post();
        }
    }
};

// Returns the item texts of ListBox1 in display order, so a comparison checks both the names and
// their order.
QStringList listed(const TReporterFrm &frm)
{
    QStringList out;
    for (int i = 0; i < frm.ListBox1->count(); ++i)
        out << frm.ListBox1->item(i)->text();
    return out;
}

// Types the text into the next input box and presses OK, noting its texts.
void answerInput(const QString &text, QString *caption = nullptr, QString *label = nullptr, QString *prefill = nullptr)
{
    // WhenModal sets up the answer for the next QInputDialog, so answerInput must be called before
    // the click that opens the box. The lambda copies the pointers, so the caller's strings must
    // still exist when the box appears; any pointer left null is not filled.
    WhenModal<QInputDialog>([=](QInputDialog *box) {
        if (caption)
            *caption = box->windowTitle();
        if (label)
            *label = box->labelText();
        if (prefill)
            *prefill = box->textValue();
        box->setTextValue(text);
        box->accept();
    });
}

} // namespace

class TestReporterWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test starts from a fresh SQLite database whose report table is empty. The company name
    // set here is the text the spreadsheet export puts in its first column. The operator holds
    // rights 10002 and 10003; tests that need less replace Rights.
    void init()
    {
        TestDb::openFreshSqlite();
        gDatabase->Execute(QStringLiteral("delete from report"));
        gCompany = TCompany();
        gCompany.CompanyName = QStringLiteral("博凡科技有限公司");
        gOperator.Clear();
        gOperator.LoginId = QStringLiteral("zhang");
        gOperator.Rights = QStringLiteral(",10002,10003,");
    }
    // Clears the preview handler after each test so it does not carry over into the next one.
    void cleanup() { TRep::PreviewHandler = nullptr; }

    // With only 10003, PrintReport raises EAbort after a single message that names the missing
    // right 10002. No modal window is left open, so 10002 alone decides whether the window opens
    // at all.
    void withoutRightNoWindow()
    {
        gOperator.Rights = QStringLiteral(",10003,");
        RecordingSink sink;
        bool aborted = false;
        try {
            PrintReport({}, 1);
        } catch (const EAbort &) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t")});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Templates in two groups; opening group 1 must list only its own template, with the first one
    // selected. The loop runs once with the design right and once without it. Only the preview
    // button stays enabled without it.
    void printReportShowsTheGroupWithDesignRight()
    {
        TRep::NewTemplate(QStringLiteral("名单"), 1);
        TRep::NewTemplate(QStringLiteral("其他组"), 2);
        for (const QString &rights : {QStringLiteral(",10002,10003,"), QStringLiteral(",10002,")}) {
            gOperator.Rights = rights;
            // Noted in the window and compared once it is closed.
            bool seen = false;
            QString caption;
            QStringList titles;
            int selected = 0;
            QList<bool> enabled;
            WhenModal<TReporterFrm>([&](TReporterFrm *frm) {
                seen = true;
                caption = frm->windowTitle();
                titles = listed(*frm);
                selected = frm->SelectedId();
                enabled = {frm->tbNew1->isEnabled(), frm->tbDelete1->isEnabled(), frm->tbRename1->isEnabled(),
                           frm->tbDesign1->isEnabled(), frm->Button4->isEnabled()};
                // Rejecting the modal window lets PrintReport return, and the checks below then
                // run on the copied values.
                frm->reject();
            });
            PrintReport({}, 1);
            QVERIFY(seen);
            QCOMPARE(caption, QStringLiteral("打印"));
            QCOMPARE(titles, QStringList{QStringLiteral("名单")});
            QCOMPARE(selected, 1);
            const bool design = rights.contains(QLatin1String("10003"));
            // 新建, 删除, 重命名 and 设计 need the design right; 预览 does not.
            QCOMPARE(enabled, (QList<bool>{design, design, design, design, true}));
        }
    }

    // Group 7 starts empty. New adds a template and selects it, and a cancelled name box adds
    // nothing. Rename works on the selected item, so its box is prefilled with that item's current
    // name. Delete asks a warning question: Cancel keeps the item and Ok removes it.
    void newInEmptyGroupRenameDelete()
    {
        TRep rep;
        TReporterFrm frm(&rep);
        frm.SetDesignAllowed(true);
        frm.SetGroup(7);
        frm.show();
        QCOMPARE(frm.ListBox1->count(), 0);
        // The sink records the messages shown while it exists. Its answer() sets the reply that
        // the delete steps below rely on.
        RecordingSink sink;

        QString caption, label;
        answerInput(QStringLiteral("休假名单"), &caption, &label);
        frm.tbNew1->click();
        QCOMPARE(caption, QStringLiteral("添加报表"));
        QCOMPARE(label, QStringLiteral("请输入报表名称:\t\t"));
        QCOMPARE(listed(frm), QStringList{QStringLiteral("休假名单")});
        QCOMPARE(frm.SelectedId(), 1);
        QVERIFY(sink.messages().isEmpty());

        // Cancelled: nothing added.
        WhenModal<QInputDialog>([](QInputDialog *box) { box->reject(); });
        frm.tbNew1->click();
        QCOMPARE(frm.ListBox1->count(), 1);

        answerInput(QStringLiteral("休假统计"));
        frm.tbNew1->click();
        QCOMPARE(listed(frm), (QStringList{QStringLiteral("休假名单"), QStringLiteral("休假统计")}));
        // The second new template becomes the selection, which is why the rename below is
        // prefilled with 休假统计.
        QCOMPARE(frm.SelectedId(), 2);

        QString prefill;
        answerInput(QStringLiteral("休假汇总"), &caption, &label, &prefill);
        frm.tbRename1->click();
        QCOMPARE(caption, QStringLiteral("修改报表标题"));
        QCOMPARE(label, QStringLiteral("请输入新的报表名称:\t\t"));
        QCOMPARE(prefill, QStringLiteral("休假统计"));
        QCOMPARE(listed(frm), (QStringList{QStringLiteral("休假名单"), QStringLiteral("休假汇总")}));
        SaveScreenshot(&frm, QStringLiteral("report-window"));

        // The same click is made twice with different answers: the first leaves two items, the
        // second removes the selected one.
        sink.answer(MsgResult::Cancel);
        frm.tbDelete1->click();
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(sink.messages().first().kind, MsgKind::Warning);
        QCOMPARE(sink.lastText(), QStringLiteral("确定要删除休假汇总吗?"));
        QCOMPARE(frm.ListBox1->count(), 2);
        sink.answer(MsgResult::Ok);
        frm.tbDelete1->click();
        QCOMPARE(listed(frm), QStringList{QStringLiteral("休假名单")});

        // The list shows only its group.
        TRep::NewTemplate(QStringLiteral("休假名单"), 8);
        frm.Reload();
        QCOMPARE(frm.ListBox1->count(), 1);
    }

    // Group 3 is empty, so delete, rename and preview each produce the same message under the
    // system caption. The window stays open afterwards.
    void commandsNeedASelection()
    {
        TRep rep;
        TReporterFrm frm(&rep);
        frm.SetDesignAllowed(true);
        frm.SetGroup(3);
        frm.show();
        RecordingSink sink;
        frm.tbDelete1->click();
        frm.tbRename1->click();
        frm.Button4->click();
        QCOMPARE(sink.texts(), (QStringList{kSelectFirst, kSelectFirst, kSelectFirst}));
        for (const RecordingSink::Message &m : sink.messages())
            QCOMPARE(m.caption, QStringLiteral("博凡人力资源管理系统"));
        QVERIFY(frm.isVisible());
    }

    // 45 rows under template 员工名单 in group 1. Button4 opens the preview as a modal window. The
    // preview has two pages and no EditBtn1 child.
    void previewOfTwoPageList()
    {
        Staff staff(45);
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        TRep::NewTemplate(QStringLiteral("员工名单"), 1);
        TReporterFrm frm(&rep);
        frm.SetDesignAllowed(true);
        frm.SetGroup(1);
        frm.show();
        SaveScreenshot(&frm, QStringLiteral("report-window-list"));

        int pages = 0, afterNext = -1;
        QString label, title;
        // The starting values would fail every check below, so an assertion passes only if the
        // handler actually ran.
        bool noEdit = false, nextAtEnd = true;
        WhenModal<TReportPreviewFrm>([&](TReportPreviewFrm *preview) {
            pages = preview->PageCount();
            title = preview->windowTitle();
            noEdit = preview->findChildren<QToolButton *>(QStringLiteral("EditBtn1")).isEmpty();
            SaveScreenshot(preview, QStringLiteral("report-preview-page1"));
            preview->NextBtn1->click();
            // CurrentPage counts from zero: after one Next it is 1, while the label shows page 2
            // of 2. Next is disabled on the last page.
            afterNext = preview->CurrentPage();
            label = preview->PageLabel1->text();
            nextAtEnd = preview->NextBtn1->isEnabled();
            SaveScreenshot(preview, QStringLiteral("report-preview-page2"));
            // The zoom is set only for the screenshot; no check depends on it.
            preview->SetZoom(0.5);
            SaveScreenshot(preview, QStringLiteral("report-preview-50"));
            preview->CloseBtn1->click();
        });
        frm.Button4->click();
        QCOMPARE(pages, 2);
        QCOMPARE(afterNext, 1);
        QCOMPARE(label, QStringLiteral("第 2 页 共 2 页"));
        QCOMPARE(title, QStringLiteral("预览 - 员工名单"));
        QVERIFY(noEdit);
        QVERIFY(!nextAtEnd);
        QVERIFY(!frm.isVisible());   // the report window closes after the preview
    }

    // The save dialog is replaced by a lambda that records the filter and the initial name, then
    // returns out.<suffix> in a temporary folder. Initial names are the report title plus the
    // suffix. The picture export writes one file per page, named out_1.png and out_2.png.
    void previewExportsAndPrints()
    {
        Staff staff(45);
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        const int id = TRep::NewTemplate(QStringLiteral("名单"), 1);
        rep.Load(id);
        TReportPreviewFrm preview(rep.Run(), rep.Title());
        QTemporaryDir dir;
        QStringList asked, initials;
        // The stub is restored before the checks, because a failing QCOMPARE returns from the test
        // and would otherwise leave it installed.
        const auto saved = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &filter, const QString &suffix,
                                     const QString &initial) -> QString {
            asked << filter;
            initials << initial;
            return dir.filePath(QStringLiteral("out.") + suffix);
        };
        RecordingSink sink;
        preview.PdfBtn1->click();
        preview.XlsBtn1->click();
        preview.PictureBtn1->click();
        preview.RtfBtn1->click();
        Shell::AskSaveFileName = saved;
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(asked.size(), 4);
        QCOMPARE(initials, (QStringList{"名单.pdf", "名单.xlsx", "名单.png", "名单.rtf"}));
        QVERIFY(QFileInfo(dir.filePath("out.pdf")).size() > 1000);
        QVERIFY(QFileInfo::exists(dir.filePath("out_1.png")));
        QVERIFY(QFileInfo::exists(dir.filePath("out_2.png")));
        QVERIFY(QFileInfo::exists(dir.filePath("out.rtf")));
        const Workbook book = Workbook::open(dir.filePath("out.xlsx"));
        // The first spreadsheet column is the company name set in init, which shows the title band
        // came through.
        QCOMPARE(book.sheet(book.sheetNames().first()).columns.first(), QStringLiteral("博凡科技有限公司"));

        // Printing goes through the same drawing: a PDF printer gets two pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        preview.PrintTo(printer);
        QVERIFY(QFileInfo(dir.filePath("printed.pdf")).size() > 1000);
        // The page count is checked only where pdfinfo is installed; otherwise only the file size
        // is checked.
        if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
            QProcess p;
            p.start("pdfinfo", {dir.filePath("printed.pdf")});
            QVERIFY(p.waitForFinished());
            QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2")));
        }

        // A cancelled dialog writes nothing.
        Shell::AskSaveFileName = [](QWidget *, const QString &, const QString &, const QString &, const QString &) {
            return QString();
        };
        QFile::remove(dir.filePath("out.rtf"));
        preview.RtfBtn1->click();
        Shell::AskSaveFileName = saved;
        QVERIFY(!QFileInfo::exists(dir.filePath("out.rtf")));
    }

    // The save path points into a missing folder. The preview catches the failure and shows
    // exactly one message containing the path; nothing is thrown to the test.
    void exportFailureIsShown()
    {
        Staff staff(3);
        TProjRep rep;
        rep.AddDataSets({staff.set.DataSet()});
        rep.SetTemplate(AutoTemplate(rep.Data()));
        TReportPreviewFrm preview(rep.Run());
        const auto saved = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [](QWidget *, const QString &, const QString &, const QString &, const QString &) {
            return QStringLiteral("/nonexistent-folder/x.pdf");
        };
        RecordingSink sink;
        preview.PdfBtn1->click();
        Shell::AskSaveFileName = saved;
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY2(sink.lastText().contains(QStringLiteral("/nonexistent-folder/x.pdf")), qPrintable(sink.lastText()));
    }

    // Screen 1000x800, window 200x400. For the mouse at (500,300): x = 500-100 = 400 and y =
    // 300-400/4 = 200. At (500,700), y would be 600 and the bottom 1000 > 800, so the window is
    // centred: ((1000-200)/2, (800-400)/2) = (400,200). At (950,300), x would be 850 and the right
    // edge 1050 > 1000. At (50,40), x = -50 and y = -60, both clamped to 10. For the 900-high
    // window, the top is 800-900 = -100.
    void placement()
    {
        const QSize screen(1000, 800), window(200, 400);
        // A quarter of its height above the mouse, centred on it.
        QCOMPARE(TReporterFrm::Placement(QPoint(500, 300), window, screen), QPoint(400, 200));
        // Passing the bottom: centred on the screen.
        QCOMPARE(TReporterFrm::Placement(QPoint(500, 700), window, screen), QPoint(400, 200));
        // Passing the right edge: centred.
        QCOMPARE(TReporterFrm::Placement(QPoint(950, 300), window, screen), QPoint(400, 200));
        // Above the top or left of the left edge: 10.
        QCOMPARE(TReporterFrm::Placement(QPoint(50, 40), window, screen), QPoint(10, 10));
        // A window taller than the screen keeps its top at screen height minus its height.
        QCOMPARE(TReporterFrm::Placement(QPoint(500, 100), QSize(200, 900), screen).y(), -100);
    }
};

QTEST_MAIN(TestReporterWindow)
#include "tst_reporterwindow.moc"
