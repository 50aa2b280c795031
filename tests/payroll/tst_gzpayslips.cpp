// Payslips: the items marked for the slip in calculation order with the
// shown values, whole blocks to a page, the PDF read back, one file per
// employee named after code and name and never overwritten unasked, and the
// window driven from the salary window.

#include "GzSheetFixture.h"
#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzPayslips.h"
#include "report/ReportExport.h"
#include "toolkit/DataGrid.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzPayslipFrm.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs pdftotext with -layout and "-" as the output, so the page text arrives on stdout with its
// line layout kept. The wait is capped at 60 seconds. If the wait fails (a hang, or a process that
// never started), the process is killed and an empty string comes back, so the caller's text
// checks fail instead of blocking the run.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits again after kill so the process has ended before p goes out of scope.
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks up pdftotext on the executable search path. Tests that need the PDF text skip or leave out
// those checks when it is absent.
bool havePdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The fixture's items with two left off the slip.
GzFixture::Built buildSheet(int rows)
{
    // Each call builds a fresh sheet with `rows` employees. The fields of its account are then
    // walked, and the two labelled items are switched off the slip and saved one by one. qFatal
    // stops the whole run on a failed save, because later counts assume exactly two hidden items.
    GzFixture::Built b = GzFixture::Build(rows, 7);
    TgzAccountfieldsSet fields;
    fields.OpenByAccount(b.account.Id);
    for (fields.First(); !fields.Eof(); fields.Next()) {
        RgzAccountfield f = fields.GetRecord();
        if (f.FieldLabel == QStringLiteral("罚款") || f.FieldLabel == QStringLiteral("标记")) {
            f.OnPayslip = false;
            if (!fields.SaveField(f))
                qFatal("item not saved");
        }
    }
    return b;
}

// Returns the position just past the first match of what at or after from, or -1 when there is
// none. Example: in "ab员工1x", searching "员工1" from 0 finds index 2 and returns 5. Callers chain
// these so that each later match must come after the earlier one.
int indexAfter(const QString &text, const QString &what, int from)
{
    const int at = int(text.indexOf(what, from));
    return at < 0 ? -1 : at + int(what.size());
}

} // namespace

class TestGzPayslips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine rows become global test data, so each test function below runs once per database
    // engine.
    void initTestCase_data() { TestDb::addEngines(); }
    // Runs before every test and engine row: a fresh database, login "sa" and no rights string, so
    // no state leaks between tests.
    void init()
    {
        TestDb::openFresh();
        gOperator.LoginId = QStringLiteral("sa");
        gOperator.Rights.clear();
    }

    // Only the two items switched off in buildSheet should be missing, so every other item must
    // reach the slip.
    void slipsShowTheMarkedItemsAsTheSheetShowsThem()
    {
        RecordingSink sink;
        const GzFixture::Built b = buildSheet(3);
        TgzAccountableSet sheet(b.account);
        sheet.OpenRows(b.month, QString(), false);
        // The switch is stored: a second reading of the items has it.
        QCOMPARE(gDatabase->Scalar(QStringLiteral("select count(*) from gz_accountfields where OnPayslip=:No"),
                                   {DBParam(QStringLiteral("No"), false)}).toInt(), 2);

        // {2, 0} makes two slips, for sheet rows 2 and 0 in that order. That is why Values(0) is
        // checked below against row 2 of the data set.
        TgzPayslips slips(sheet, QStringLiteral("2024年6月工资表"), {2, 0});
        QCOMPARE(slips.Count(), 2);
        // The expected captions are the fixture's item labels in definition order, minus the two
        // that buildSheet switched off.
        QStringList expected;
        for (const GzFixture::ItemDef &d : GzFixture::Items()) {
            const QString label = QString::fromUtf8(d.label);
            if (label != QStringLiteral("罚款") && label != QStringLiteral("标记"))
                expected << label;
        }
        QCOMPARE(slips.Captions(), expected);
        // Values as the sheet shows them: the item's decimals, thousands
        // grouped, text as it is.
        TDataSet *ds = sheet.DataSet();
        // QLocale::c() omits group separators by default. Resetting the number options turns them
        // on, so 12345.5 with 2 decimals becomes "12,345.50", the form the sheet shows.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        // Items not in expected (the two hidden ones) are skipped. at is the item's index among
        // the captions, and so among the slip's values.
        for (const TgzAccountableSet::RShownItem &item : sheet.ShownItems()) {
            const int at = int(expected.indexOf(item.Label));
            if (at < 0)
                continue;
            const QVariant v = ds->Value(2, item.Field);
            QString want;
            // Type 1 items are compared as their raw text. A null numeric value must give an empty
            // string, not "0".
            if (item.Type == 1)
                want = v.toString();
            else if (!v.isNull())
                want = grouped.toString(v.toDouble(), 'f', item.Decimals);
            QCOMPARE(slips.Values(0).at(at), want);
        }
        // This guards the loop above against passing with ungrouped numbers on both sides. It
        // needs the fixture's 社保基数 value in row 2 to have at least four integer digits.
        QVERIFY(slips.Values(0).at(expected.indexOf(QStringLiteral("社保基数"))).contains(QLatin1Char(',')));

        // Whole blocks to a page, the cutting line under each; portrait
        // paper takes more lines per block than landscape.
        TgzPayslips all(sheet, QStringLiteral("2024年6月工资表"));
        QCOMPARE(all.Count(), 3);
        for (TgzPayslips::Paper paper : {TgzPayslips::Paper::Portrait, TgzPayslips::Paper::Landscape}) {
            const TReportTemplate t = all.Template(paper);
            // One band is one slip block.
            QCOMPARE(t.bands.size(), 1);
            const TLaidOutReport out = all.Run(paper);
            QVERIFY(out.problems.isEmpty());
            int blocks = 0;
            for (const TReportPageOut &page : out.pages) {
                // A page's items must be a whole multiple of the band's object count, so no block
                // is split across pages. For example, 3 blocks of 40 objects on a page give 120
                // items.
                QCOMPARE(page.items.size() % t.bands.first().objects.size(), 0);
                blocks += int(page.items.size() / t.bands.first().objects.size());
                for (const TReportItem &item : page.items)
                    QVERIFY(item.rect.bottom() <= page.size.height());
            }
            QCOMPARE(blocks, 3);
        }
        // A taller band on portrait paper is what puts more lines into each portrait block.
        QVERIFY(all.Template(TgzPayslips::Paper::Portrait).bands.first().height
                > all.Template(TgzPayslips::Paper::Landscape).bands.first().height);
    }

    // Items of a database made before the switch existed are printed.
    void olderDatabaseGainsTheSwitch()
    {
        RecordingSink sink;
        const GzFixture::Built b = GzFixture::Build(1, 3);
        // Drops the column to imitate an older database. Reopening the connection must then
        // restore it with every existing item switched on, which the count below requires.
        gDatabase->Execute(QStringLiteral("alter table gz_accountfields drop column OnPayslip"));
        gDatabase->Open(TestDb::connectionString());
        QCOMPARE(gDatabase->Scalar(QStringLiteral("select count(*) from gz_accountfields where OnPayslip=:Yes"),
                                   {DBParam(QStringLiteral("Yes"), true)}).toInt(), int(GzFixture::Items().size()));
        TgzAccountableSet sheet(b.account);
        sheet.OpenRows(b.month, QString(), false);
        // An empty title still yields a slip, with every fixture item as a caption.
        QCOMPARE(TgzPayslips(sheet, QString()).Captions().size(), GzFixture::Items().size());
    }

    void pdfReadsBackInOrder()
    {
        if (!havePdftotext())
            QSKIP("pdftotext is not installed");
        RecordingSink sink;
        const GzFixture::Built b = buildSheet(2);
        TgzAccountableSet sheet(b.account);
        sheet.OpenRows(b.month, QString(), false);
        TgzPayslips slips(sheet, QStringLiteral("2024年6月工资表"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("slips.pdf"));
        ReportExport::WritePdf(slips.Run(TgzPayslips::Paper::Landscape), pdf);
        const QString text = pdfText(pdf);
        // Each slip: its head, then each caption line over its value line,
        // captions and values in the items' order.
        int at = 0;
        // The fixture names employees 员工1, 员工2 and so on. at moves past each slip's head, so slip
        // 2 must follow slip 1.
        for (int s = 0; s < 2; ++s) {
            at = indexAfter(text, QStringLiteral("员工%1").arg(s + 1), at);
            // A match gives a positive end position and a miss gives -1, so > 0 is the success
            // test. The whole text is printed on failure.
            QVERIFY2(at > 0, qPrintable(text));
            for (int i = 0; i < slips.Captions().size(); ++i) {
                const int caption = indexAfter(text, slips.Captions().at(i), at);
                QVERIFY2(caption > 0, qPrintable(slips.Captions().at(i)));
                // Empty values are not searched, because an empty string matches at any position.
                if (!slips.Values(s).at(i).isEmpty()) {
                    const int value = indexAfter(text, slips.Values(s).at(i), caption);
                    QVERIFY2(value > 0, qPrintable(slips.Captions().at(i) + QLatin1Char('=') + slips.Values(s).at(i)));
                }
                // at moves only past the caption, not past its value. With -layout the next
                // caption sits on the same caption line, before this value's line.
                at = caption;
            }
        }
        // A switched-off item must not appear anywhere in the PDF.
        QVERIFY(!text.contains(QStringLiteral("罚款")));
    }

    void onePdfPerEmployeeNeverOverwritesUnasked()
    {
        RecordingSink sink;
        const GzFixture::Built b = buildSheet(4);
        // Names a file system cannot hold as they are, and a name twice.
        gDatabase->Execute(QStringLiteral("update employee set Name=:N where Id=3"), {DBParam(QStringLiteral("N"), QStringLiteral("王/五:")) });
        // Employees 1 and 2 lose their codes and share a name, so their file names drop the code
        // prefix and the second one gets "_2". The "/" and ":" in employee 3's name come out as
        // "_".
        gDatabase->Execute(QStringLiteral("update empjoin set Code='' where EmpId in (1, 2)"));
        gDatabase->Execute(QStringLiteral("update employee set Name=:N where Id in (1, 2)"), {DBParam(QStringLiteral("N"), QStringLiteral("李四"))});
        TgzAccountableSet sheet(b.account);
        sheet.OpenRows(b.month, QString(), false);
        TgzPayslips slips(sheet, QStringLiteral("六月"));
        QStringList names = slips.FileNames();
        QCOMPARE(names, (QStringList{QStringLiteral("李四.pdf"), QStringLiteral("李四_2.pdf"), QStringLiteral("E00003_王_五_.pdf"),
                                     QStringLiteral("E00004_员工4.pdf")}));

        QTemporaryDir dir;
        // Existing lists which of the slips' file names are already in the folder, so an empty
        // folder gives none.
        QCOMPARE(slips.Existing(dir.path()), QStringList());
        // WriteEach returns how many files it wrote.
        QCOMPARE(slips.WriteEach(dir.path(), TgzPayslips::Paper::Portrait, false), 4);
        for (const QString &n : names)
            QVERIFY(QFileInfo(dir.filePath(n)).size() > 1000);
        if (havePdftotext()) {
            // The fourth file holds only its own employee's slip.
            const QString one = pdfText(dir.filePath(names.at(3)));
            QVERIFY(one.contains(QStringLiteral("员工4")));
            QVERIFY(!one.contains(QStringLiteral("李四")));
        }
        // Kept unless overwriting is chosen.
        QFile marker(dir.filePath(names.at(0)));
        // Replaces the first PDF with 4 bytes, so a later overwrite can be told from a skip.
        QVERIFY(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marker.write("mine");
        marker.close();
        // All four names are reported, including the replaced one.
        QCOMPARE(slips.Existing(dir.path()), names);
        // With overwrite off, each existing file is skipped, so nothing is written and the 4-byte
        // file is untouched.
        QCOMPARE(slips.WriteEach(dir.path(), TgzPayslips::Paper::Portrait, false), 0);
        QCOMPARE(QFileInfo(dir.filePath(names.at(0))).size(), 4);
        QCOMPARE(slips.WriteEach(dir.path(), TgzPayslips::Paper::Portrait, true), 4);
        QVERIFY(QFileInfo(dir.filePath(names.at(0))).size() > 1000);
        // A folder that is gone is named.
        try {
            // A folder that does not exist must throw EError. Returning normally reaches QFAIL.
            slips.WriteEach(dir.filePath(QStringLiteral("无此文件夹")), TgzPayslips::Paper::Portrait, false);
            QFAIL("no error");
        } catch (const EError &e) {
            QVERIFY(e.text().startsWith(QStringLiteral("文件夹")));
        }
    }

    void clerkPrintsSlipsFromTheSalaryWindow()
    {
        RecordingSink sink;
        const GzFixture::Built b = buildSheet(5);
        QTemporaryDir dir;
        // The folder question is replaced so the dialog writes into the temporary folder without
        // asking. The original is put back at the end.
        const auto savedFolder = Shell::AskFolder;
        Shell::AskFolder = [&dir](QWidget *, const QString &, const QString &) { return dir.path(); };

        TgzAccountableFrm frm;
        frm.resize(1280, 1024);
        frm.show();
        QVERIFY(frm.Start());
        frm.OpenMonth(b.month);
        QVERIFY(frm.actPayslip1->isEnabled());
        // Two rows selected: the slips of those two.
        QTableView *view = frm.Grid(0)->View();
        view->selectionModel()->select(view->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(3, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        int pages = -1;
        bool landscape = false;
        QString shot;
        // The handler is registered before trigger, which only returns once the modal dialog has
        // closed. The checks after trigger see the finished result.
        WhenModal<TgzPayslipFrm>([&](TgzPayslipFrm *dlg) {
            // With rows selected, the dialog starts on "selected" and its label shows the count.
            QVERIFY(dlg->rbSelected1->isChecked());
            QCOMPARE(dlg->rbSelected1->text(), QStringLiteral("选中的人员(2人)"));
            SaveScreenshot(dlg, QStringLiteral("payslip-dialog"));
            dlg->PdfBtn1->click();   // writes the two files, then closes
        });
        frm.actPayslip1->trigger();
        // Exactly one file per selected employee.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(sink.lastText(), QStringLiteral("已生成2个工资条文件."));

        // Again: the files are there; "否" keeps them.
        sink.clear();
        // The next question the sink receives is answered No, which keeps the existing files.
        sink.answer(MsgResult::No);
        WhenModal<TgzPayslipFrm>([&](TgzPayslipFrm *dlg) { dlg->PdfBtn1->click(); });
        frm.actPayslip1->trigger();
        // Two messages: the question naming the files already present, then the count of files
        // written.
        QCOMPARE(sink.texts().size(), 2);
        // The question lists the files one per line, each line ending in \r\n.
        QVERIFY(sink.texts().first().startsWith(QStringLiteral("文件夹中已有以下文件:\r\nE00002_员工2.pdf\r\nE00004_员工4.pdf\r\n")));
        QCOMPARE(sink.lastText(), QStringLiteral("已生成0个工资条文件."));

        // 预览 on landscape paper: the preview holds every slip of the tab.
        for (const QSize &size : {QSize(1280, 1024), QSize(800, 600)}) {
            WhenModal<TgzPayslipFrm>([&](TgzPayslipFrm *dlg) {
                dlg->rbAll1->setChecked(true);
                // A real click is used so the dialog reacts as it would to the user. The assertion
                // confirms that the click took.
                QTest::mouseClick(dlg->rbLandscape1, Qt::LeftButton, {}, QPoint(8, dlg->rbLandscape1->height() / 2));
                QVERIFY(dlg->rbLandscape1->isChecked());
                // The inner handler is set before OkBtn1 is clicked, since that click opens the
                // preview modally.
                WhenModal<TReportPreviewFrm>([&](TReportPreviewFrm *preview) {
                    pages = preview->PageCount();
                    // The first page counts as landscape when it is wider than it is tall.
                    landscape = preview->Report().pages.first().size.width() > preview->Report().pages.first().size.height();
                    preview->resize(size);
                    // Lets the resize take effect before the screenshot.
                    QCoreApplication::processEvents();
                    shot = SaveScreenshot(preview, QStringLiteral("payslip-preview-%1").arg(size.width()));
                    preview->CloseBtn1->click();
                });
                dlg->OkBtn1->click();
            });
            frm.actPayslip1->trigger();
            QCOMPARE(pages, 2);   // four slips to a landscape page
            QVERIFY(landscape);
            QVERIFY(QFileInfo(shot).size() > 0);
        }
        Shell::AskFolder = savedFolder;
        // Clears the window before frm goes out of scope.
        frm.ClearWindow();
    }
};

QTEST_MAIN(TestGzPayslips)
#include "tst_gzpayslips.moc"
