// A payroll clerk's month on the demonstration company, offscreen, as he
// does it: a new sheet with last month's values, values typed with Enter,
// Up and Down into both tabs, 锁定 refused while a tab is unsaved, 保存 and
// 锁定; the monthly totals against the database's own sums over both
// account sets; the sheet printed to PDF with every amount of the first
// employee whole; the grid exported to .xlsx and .csv and read back.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/ExcelTable.h"
#include "data/RecordSetModel.h"
#include "maintenance/DemoCompany.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzTotals.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzMonthNewFrm.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a query that yields one value on the shared database connection and returns that value, so
// the checks below can compare the form's results with what is stored.
QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

// The cells of a row that take input, in the order the grid shows them.
QList<int> inputColumns(TGzGrid *grid)
{
    // Walks the header's visual positions and maps each one to its logical column, so the result
    // follows the on-screen order after any column moves. A column counts only when it is not
    // hidden and row 0 reports it editable.
    QList<int> out;
    TRecordSetModel *m = grid->Model();
    for (int v = 0; v < m->columnCount(); ++v) {
        const int logical = grid->View()->horizontalHeader()->logicalIndex(v);
        if (!grid->View()->isColumnHidden(logical) && (m->flags(m->index(0, logical)) & Qt::ItemIsEditable))
            out << logical;
    }
    return out;
}

// Returns the widget the view holds at the current cell, or null when there is none there.
QWidget *editorOf(TGzGrid *grid) { return grid->View()->indexWidget(grid->View()->currentIndex()); }

// Types a value into the open cell editor and presses a key.
void typeAndPress(TGzGrid *grid, const QString &text, Qt::Key key)
{
    // A failed QVERIFY2 returns from this helper only. The calling test then fails at its next
    // QCOMPARE on the current index.
    QWidget *editor = editorOf(grid);
    QVERIFY2(editor, "a cell editor is open");
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    // Lets the grid act on the key, committing the value and moving the cell, before the caller
    // checks the current index and the data set.
    QCoreApplication::processEvents();
}

// A value as the grid shows a number of its column.
QString shown(const TField *f, const QVariant &v)
{
    // This text has to match the words pdftotext reads out of the PDF. With 2 decimals, 350
    // becomes "350.00". With negative decimals, 'g' with 15 digits turns 120.5 into "120.5".
    if (f->Kind() == TFieldKind::Integer)
        return QString::number(v.toLongLong());
    return f->Decimals() >= 0 ? QString::number(v.toDouble(), 'f', f->Decimals()) : QString::number(v.toDouble(), 'g', 15);
}

QString pdfText(const QString &pdf)
{
    // Writes the PDF's text to standard output ("-") in raw order. A run that does not finish
    // within 60 seconds gives an empty string.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// init and cleanup run around each test slot, so every run starts from a fresh SQLite database and
// a regenerated demonstration company.
class TestClerkMonth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        // The clock is fixed at 15 June 2024, so the new sheet is June, which is what month()
        // checks against MonthX 6 and the lock message.
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        gOperator.Rights.clear();
        RecordingSink sink;
        // A fixed seed and employee count make the generated company the same on every run. Photos
        // are left out.
        DemoCompany::Options o;
        o.employees = 60;
        o.seed = 11;
        o.photos = false;
        DemoCompany::Generate(o);
        // The company is generated as "sa" with no rights. The test then switches to "wang", who
        // has an operator-rights row with AllDepts set and exactly the rights string on the next
        // lines.
        gDatabase->Execute("insert into gz_operatorights(LoginId, AllDepts) values('wang', 1)");
        gOperator.LoginId = QStringLiteral("wang");
        gOperator.Rights = QStringLiteral(",46,,47,,48,,51,,10002,,10004,");
    }
    void cleanup()
    {
        // An empty function restores the clock, so the fixed date does not leak into other tests.
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void month()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        // QPointer lets the last check see the form delete itself after close().
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->resize(1280, 1024);
        frm->show();
        QVERIFY(frm->Start());
        // One tab per account set. The totals loop later expects exactly two sets.
        QCOMPARE(frm->TabCount(), 2);

        // 新建: June with May's values, stored whole at once.
        WhenModal<TgzMonthNewFrm>([](TgzMonthNewFrm *dlg) {
            dlg->chkCopy1->setChecked(true);
            dlg->OkBtn1->click();
        });
        // The handler is registered before the action that opens the modal dialog.
        frm->actNew1->trigger();
        // Waits until the dialog has closed before the month and state are read.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(frm->Month().MonthX, 6);
        QCOMPARE(frm->State(), 1);
        const int monthId = frm->Month().Id;

        // The first tab: two values with Enter, a third with Down, a fourth
        // with Up; the arrows keep the value typed.
        TGzGrid *grid = frm->Grid(0);
        TDataSet *ds = frm->Sheet(0)->DataSet();
        // At least two rows are needed, because Down has to move from row 0 to row 1.
        QVERIFY(ds->RecordCount() >= 2);
        const QList<int> inputs = inputColumns(grid);
        QVERIFY(inputs.size() >= 2);
        TRecordSetModel *m = grid->Model();
        grid->View()->setFocus();
        grid->View()->setCurrentIndex(m->index(0, inputs.at(0)));
        typeAndPress(grid, QStringLiteral("350"), Qt::Key_Return);
        // Enter moves along the same row to the next input column. Down then moves to row 1 in the
        // same column, and Up returns to row 0. Each arrow still commits the value just typed.
        QCOMPARE(grid->View()->currentIndex(), m->index(0, inputs.at(1)));
        typeAndPress(grid, QStringLiteral("120.5"), Qt::Key_Down);
        QCOMPARE(grid->View()->currentIndex(), m->index(1, inputs.at(1)));
        typeAndPress(grid, QStringLiteral("88"), Qt::Key_Up);
        QCOMPARE(grid->View()->currentIndex(), m->index(0, inputs.at(1)));
        // Fields are looked up through the logical columns, so each typed value can be read from
        // the data set.
        const TField *first = m->fieldAt(inputs.at(0));
        const TField *second = m->fieldAt(inputs.at(1));
        QCOMPARE(ds->Value(0, first).toDouble(), 350.0);
        QCOMPARE(ds->Value(0, second).toDouble(), 120.5);
        QCOMPARE(ds->Value(1, second).toDouble(), 88.0);

        // The second tab: one value with Enter.
        frm->Tabs1->setCurrentIndex(1);
        TGzGrid *grid2 = frm->Grid(1);
        TDataSet *ds2 = frm->Sheet(1)->DataSet();
        const QList<int> inputs2 = inputColumns(grid2);
        QVERIFY(!inputs2.isEmpty() && ds2->RecordCount() > 0);
        grid2->View()->setFocus();
        grid2->View()->setCurrentIndex(grid2->Model()->index(0, inputs2.at(0)));
        typeAndPress(grid2, QStringLiteral("6666"), Qt::Key_Return);
        const TField *third = grid2->Model()->fieldAt(inputs2.at(0));
        QCOMPARE(ds2->Value(0, third).toDouble(), 6666.0);
        // Back on the first tab before locking, so the refusal is raised while the other tab holds
        // the unsaved value.
        frm->Tabs1->setCurrentIndex(0);

        // 锁定 with unsaved values: refused, naming the tab; nothing locked.
        sink.clear();
        // Compared exactly, including the leading CRLF and the trailing tab. The month row must
        // still read Locked = 0.
        frm->LockClick();
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("\r\n\"生产人员\"的工资数据已修改但尚未保存, 不能锁定.\r\n请先保存.\t")});
        QCOMPARE(scalar("select Locked from gz_month where Id=:I", {DBParam("I", monthId)}).toInt(), 0);

        // 保存 stores both tabs; 锁定.
        sink.clear();
        frm->actSave1->trigger();
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!frm->TabChanged(0) && !frm->TabChanged(1));
        // Each sheet stores its values in the table named by its account's Acountable. Each row is
        // matched by its Id.
        const QString table1 = frm->Sheet(0)->Account().Acountable, table2 = frm->Sheet(1)->Account().Acountable;
        QCOMPARE(scalar(QStringLiteral("select %1 from %2 where Id=:I").arg(first->FieldName(), table1),
                        {DBParam("I", ds->Value(0, ds->FieldByName("Id")))}).toDouble(), 350.0);
        QCOMPARE(scalar(QStringLiteral("select %1 from %2 where Id=:I").arg(third->FieldName(), table2),
                        {DBParam("I", ds2->Value(0, ds2->FieldByName("Id")))}).toDouble(), 6666.0);
        frm->actLock1->trigger();
        // State 4 follows a successful lock, against state 1 after the new sheet.
        QCOMPARE(frm->State(), 4);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n2024年6月工资表已锁定,数据将不允许再修改.\t")});
        sink.clear();

        // The monthly totals: each account set's June equals the sum of its
        // gross item over the sheet's rows, as the database adds it up.
        TgzTotalByMonthSet totals;
        // One row per account set for the year range 2024 to 2024. Inside the loop, ItemIdFld is
        // used as the account's Id.
        totals.ByAccount(2024, 2024);
        int accounts = 0;
        TDataSet *rows = totals.DataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int account = totals.ItemIdFld()->AsInteger();
            const QString table = scalar("select Acountable from gz_account where Id=:A", {DBParam("A", account)}).toString();
            // The gross item is the account field flagged IsTotal. Its column in the sheet table
            // is "f" followed by its Id.
            const int grossItem = scalar("select Id from gz_accountfields where AcountId=:A and IsTotal=1", {DBParam("A", account)}).toInt();
            QVERIFY(grossItem > 0);
            const double direct = scalar(QStringLiteral("select sum(t.f%1) from %2 t join gz_monthemp me on me.Id=t.MonthempId "
                                                        "where me.MonthId=:M").arg(grossItem).arg(table),
                                         {DBParam("M", monthId)}).toDouble();
            QVERIFY(direct > 0);
            // The database sum is rounded to cents before the comparison. For example, 12345.678 ×
            // 100 rounds to 1234568, which gives 12345.68.
            QCOMPARE(totals.MonthFld(6)->AsFloat(), std::round(direct * 100) / 100);
            ++accounts;
        }
        QCOMPARE(accounts, 2);

        // 打印: the sheet's own template, to PDF; every amount of the first
        // employee reads back whole.
        frm->Tabs1->setCurrentIndex(0);
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QString previewShot;
        // AskSaveFileName is a replaceable function. The stub saves every requested file under the
        // temporary directory with the suffix the caller asks for, so the PDF lands at sheet.pdf.
        const auto saved = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &suffix, const QString &) -> QString {
            return dir.filePath(QStringLiteral("sheet.") + suffix);
        };
        QString templateTitle;
        // The preview opens from inside the reporter dialog, so its handler is registered within
        // the reporter's handler before Button4 is clicked.
        WhenModal<TReporterFrm>([&](TReporterFrm *rep) {
            templateTitle = rep->ListBox1->currentItem() ? rep->ListBox1->currentItem()->text() : QString();
            WhenModal<TReportPreviewFrm>([&](TReportPreviewFrm *preview) {
                preview->resize(1280, 1024);
                previewShot = SaveScreenshot(preview, QStringLiteral("salary-print-preview-1280"));
                preview->PdfBtn1->click();
                preview->CloseBtn1->click();
            });
            rep->Button4->click();
        });
        frm->actPrint1->trigger();
        // The real file dialog is restored right away, before any check can return early.
        Shell::AskSaveFileName = saved;
        QCOMPARE(templateTitle, QStringLiteral("工资表"));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // pdftotext is optional. Without it, only the file size and the template title are
        // checked.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            qInfo("pdftotext is not installed: the PDF's text is not read back");
        } else {
            const QString text = pdfText(pdf);
            // Splitting on whitespace means each amount has to appear as a whole word, so an
            // amount that is cut short or run into its neighbour fails.
            const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            QVERIFY(text.contains(frm->Month().Title));
            int amounts = 0;
            // Only visible numeric columns with a value in row 0 are checked, and at least five of
            // them must be found.
            for (const TColumnState &c : grid->Columns()) {
                const TField *f = ds->FindField(c.field);
                if (!c.visible || !f || !f->IsNumeric() || ds->Value(0, f).isNull())
                    continue;
                const QString value = shown(f, ds->Value(0, f));
                QVERIFY2(words.contains(value), qPrintable(f->DisplayLabel() + QStringLiteral(": ") + value));
                ++amounts;
            }
            QVERIFY(amounts >= 5);
        }

        // The grid to .xlsx and .csv, read back with the grid's captions.
        for (const QString &suffix : {QStringLiteral("xlsx"), QStringLiteral("csv")}) {
            const QString file = dir.filePath(QStringLiteral("export.") + suffix);
            const auto savedSave = Shell::AskSaveFileName;
            const auto savedOpen = Shell::OpenDocument;
            Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &filter, const QString &, const QString &) {
                return filter.contains(QStringLiteral("*.") + suffix) ? file : QString();
            };
            // OpenDocument is stubbed to return true, so the exported file is not opened after the
            // export.
            Shell::OpenDocument = [](const QString &) { return true; };
            grid->ActionExport2Excel->trigger();
            Shell::AskSaveFileName = savedSave;
            Shell::OpenDocument = savedOpen;
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            if (suffix == QStringLiteral("csv")) {
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                // The file must begin with the UTF-8 byte-order mark, which mid(3) skips. The
                // header line must not end in a comma, meaning there is no empty trailing column.
                QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
                const QList<QByteArray> lines = bytes.mid(3).split('\n');
                QVERIFY(!lines.first().trimmed().endsWith(','));
            }
            // The same reader loads both .xlsx and .csv. Row count, column captions in the grid's
            // visible order, the name and the first typed value are all compared with the sheet.
            TExcelTable table;
            table.OpenFile(file);
            table.OpenSheet(table.SheetNames().first());
            TDataSet *t = table.Table();
            QCOMPARE(t->RecordCount(), ds->RecordCount());
            QStringList captions, expected;
            for (const TField *f : t->Fields())
                captions << f->DisplayLabel();
            for (const TColumnState &c : grid->Columns())
                if (c.visible)
                    expected << ds->FindField(c.field)->DisplayLabel();
            QCOMPARE(captions, expected);
            QVERIFY(!captions.contains(QStringLiteral("Id")));
            QCOMPARE(t->Value(0, t->FieldByName(QStringLiteral("姓名"))).toString(),
                     ds->Value(0, ds->FieldByName("EmpName")).toString());
            QCOMPARE(t->Value(0, t->FieldByName(first->DisplayLabel())).toDouble(), 350.0);
        }
        // Printing and both exports must show no message to the clerk.
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        frm->resize(1280, 1024);
        SaveScreenshot(frm, QStringLiteral("clerk-month-salary-1280"));
        // Closing must delete the form, which the QPointer shows by turning null.
        frm->close();
        QTRY_VERIFY(frm.isNull());
    }
};

// A full application object is needed, because the test shows widgets and modal dialogs.
QTEST_MAIN(TestClerkMonth)
#include "tst_clerkmonth.moc"
