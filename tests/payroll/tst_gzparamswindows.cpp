// The payroll parameter window driven offscreen as a clerk would: the
// right it needs, parameters added, refused, changed and deleted through
// the editor, each account set with its own list, and pictures of it on a
// large and a small screen.

#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/RecordSetModel.h"
#include "data/Workbook.h"
#include "payroll/GzDbs.h"
#include "toolkit/DataGrid.h"
#include "windows/payroll/GzParamsFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using TestQuery::scalar;

namespace {

// Throws EError rather than returning a failure, so a setup that cannot save stops the test at
// once.
int addAccount(const QString &name)
{
    TgzAccountSet accounts;
    RgzAccount a;
    a.AcountName = name;
    if (!accounts.SaveAccount(a))
        throw EError("account not saved");
    return a.Id;
}

// Answers the next editor: types the fields and presses OK (then, when it
// stays open because of a refusal, "取消").
void fillParam(const QString &name, const QString &value, int year, int month, bool *stayed = nullptr)
{
    // Queued before the button click that opens the editor, as every caller does.
    WhenModal<TgzParamEditFrm>([=](TgzParamEditFrm *dlg) {
        // Chinese text arrives through the input method: set as a whole.
        dlg->cmbName1->setEditText(name);
        dlg->edtValue1->clear();
        // The two encodings match only for plain ASCII text. "36549" is therefore typed key by
        // key, while "七千" is set whole.
        if (value.toLatin1() == value.toUtf8())
            QTest::keyClicks(dlg->edtValue1, value);
        else
            dlg->edtValue1->setText(value);
        dlg->spnYear1->setValue(year);
        dlg->spnMonth1->setValue(month);
        QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        // The editor is still visible after OK only when it refused the input. Cancel then closes
        // it so the next step is not blocked.
        if (dlg->isVisible()) {
            if (stayed)
                *stayed = true;
            QTest::mouseClick(dlg->CancelBtn1, Qt::LeftButton);
        }
    });
}

// The grid's rows as "name value year-month".
QStringList gridRows(TgzParamsFrm *frm)
{
    QStringList rows;
    QAbstractItemModel *m = frm->Grid()->View()->model();
    // Columns are found by field name in the grid's model, and each row is formatted as, for
    // example, "减除费用 5000 2019-1".
    auto column = [&](const char *field) { return frm->Grid()->Model()->columnOf(QString::fromLatin1(field)); };
    for (int r = 0; r < m->rowCount(); ++r) {
        rows << QStringLiteral("%1 %2 %3-%4")
                    .arg(m->index(r, column("ParamName")).data().toString(), m->index(r, column("ParamValue")).data().toString(),
                         m->index(r, column("ValidYear")).data().toString(), m->index(r, column("ValidMonth")).data().toString());
    }
    return rows;
}

} // namespace

class TestGzParamsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // SQLite only. The clock is fixed at 2024-06-15 10:30, and both account sets are created
        // as sa before the test acts as wang with rights ",44,".
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        addAccount(QStringLiteral("月薪"));
        addAccount(QStringLiteral("计件"));
        gOperator.LoginId = QStringLiteral("wang");
        gOperator.Rights = QStringLiteral(",44,");
    }
    void cleanup()
    {
        // Resetting the clock and operator keeps the fixed time and rights from reaching later
        // tests.
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void needsTheAccountSetRight()
    {
        RecordingSink sink;
        // With 44 missing from the rights, Open returns null after showing one message.
        gOperator.Rights = QStringLiteral(",45,");
        QVERIFY(!TgzParamsFrm::Open(nullptr));
        QCOMPARE(sink.messages().size(), 1);
    }

    void clerkMaintainsParameters()
    {
        RecordingSink sink;
        QPointer<TgzParamsFrm> frm = TgzParamsFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("工资参数"));
        // The first account set, 月薪, is selected. Edit stays disabled while the list is empty.
        QCOMPARE(frm->cmbAccount1->count(), 2);
        QCOMPARE(frm->cmbAccount1->currentText(), QStringLiteral("月薪"));
        QVERIFY(frm->btnAdd1->isEnabled());
        QVERIFY(!frm->btnEdit1->isEnabled());

        fillParam(QStringLiteral("社保基数上限"), QStringLiteral("36549"), 2024, 1);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        fillParam(QStringLiteral("减除费用"), QStringLiteral("5000"), 2019, 1);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        // The parameter added second is listed first, and no message was raised by either save.
        QCOMPARE(gridRows(frm), (QStringList{"减除费用 5000 2019-1", "社保基数上限 36549 2024-1"}));
        QVERIFY(frm->btnEdit1->isEnabled());
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        // Refusals keep the editor open and save nothing.
        bool stayed = false;
        // A non-numeric value is refused with 数值必须是数字.
        fillParam(QStringLiteral("社保基数下限"), QStringLiteral("七千"), 2024, 1, &stayed);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        QVERIFY(stayed);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n数值必须是数字\t")});
        sink.clear();
        stayed = false;
        // A name that already has a row starting in the same month is refused with one message.
        fillParam(QStringLiteral("社保基数上限"), QStringLiteral("40000"), 2024, 1, &stayed);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        QVERIFY(stayed);
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY2(sink.lastText().contains(QStringLiteral("参数\"社保基数上限\"从2024年1月起的值已经存在")), qPrintable(sink.lastText()));
        sink.clear();
        stayed = false;
        // Only the unchanged row count is checked for this name; its message is not.
        fillParam(QStringLiteral("a]b"), QStringLiteral("1"), 2024, 1, &stayed);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        QVERIFY(stayed);
        QCOMPARE(scalar("select count(*) from gz_params").toInt(), 2);
        sink.clear();

        // A change from July on is a row of its own; the row itself changes
        // through "修改".
        fillParam(QStringLiteral("社保基数上限"), QStringLiteral("37000"), 2024, 7);
        QTest::mouseClick(frm->btnAdd1, Qt::LeftButton);
        QCOMPARE(gridRows(frm).size(), 3);
        // Row 0 is 减除费用, so the editor opened by 修改 changes that row in place.
        frm->Params()->DataSet()->SetRecNo(0);
        fillParam(QStringLiteral("减除费用"), QStringLiteral("5000.5"), 2019, 1);
        QTest::mouseClick(frm->btnEdit1, Qt::LeftButton);
        QCOMPARE(scalar("select ParamValue from gz_params where ParamName='减除费用'").toDouble(), 5000.5);
        // ValuesFor takes, for each name, the row in force in that month: June 2024 gets 36549
        // from 2024-1, and July gets 37000.
        QCOMPARE(TgzParamSet::ValuesFor(frm->AccountId(), 2024, 6).value(QStringLiteral("社保基数上限")), 36549.0);
        QCOMPARE(TgzParamSet::ValuesFor(frm->AccountId(), 2024, 7).value(QStringLiteral("社保基数上限")), 37000.0);

        frm->resize(1280, 1024);
        QVERIFY(!SaveScreenshot(frm, QStringLiteral("gzparams-1280x1024")).isEmpty());
        frm->resize(800, 600);
        QVERIFY(!SaveScreenshot(frm, QStringLiteral("gzparams-800x600")).isEmpty());

        // Printed (the grid's columns) and exported like every list.
        gOperator.Rights = QStringLiteral(",44,10002,10004,");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("params.pdf"));
        // The returned 61 matches the GrpId under which a report titled 工资参数 is stored.
        QCOMPARE(PrintToPdf([frm] { QTest::mouseClick(frm->btnPrint1, Qt::LeftButton); }, pdf), 61);
        QCOMPARE(scalar("select Title from report where GrpId=61").toString(), QStringLiteral("工资参数"));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // The PDF's text is checked only where pdftotext is installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(p.waitForFinished(60000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("工资参数 - 月薪")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("社保基数上限")) && text.contains(QStringLiteral("37000")), qPrintable(text));
        }
        const QString xlsx = dir.filePath(QStringLiteral("params.xlsx"));
        // The save-file prompt is replaced with one returning the temporary path, so the export
        // writes without a dialog. The original is restored afterwards.
        const auto savedSave = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [xlsx](QWidget *, const QString &, const QString &, const QString &, const QString &) { return xlsx; };
        QVERIFY(frm->btnExport1->menu());
        frm->btnExport1->menu()->actions().first()->trigger();
        Shell::AskSaveFileName = savedSave;
        QVERIFY2(QFileInfo::exists(xlsx), qPrintable(sink.texts().join('|')));
        const Workbook book = Workbook::open(xlsx);
        const WorkbookSheet &sheet = book.sheet(book.sheetNames().first());
        QVERIFY2(sheet.columns.contains(QStringLiteral("参数名称")), qPrintable(sheet.columns.join('|')));
        // All three parameter rows are exported under a 参数名称 column.
        QCOMPARE(sheet.rows.size(), 3);
        gOperator.Rights = QStringLiteral(",44,");

        // Deleting asks first; "取消" keeps the row.
        frm->Params()->DataSet()->SetRecNo(0);
        // Answering Cancel keeps all three rows. The second click goes ahead and deletes the
        // selected row.
        sink.answer(MsgResult::Cancel);
        QTest::mouseClick(frm->btnDelete1, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from gz_params").toInt(), 3);
        QTest::mouseClick(frm->btnDelete1, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from gz_params").toInt(), 2);
        // Row 0 was 减除费用, so only the two 社保基数上限 rows remain.
        QCOMPARE(gridRows(frm), (QStringList{"社保基数上限 36549 2024-1", "社保基数上限 37000 2024-7"}));

        // The other account set has its own list.
        frm->cmbAccount1->setCurrentIndex(1);
        QCOMPARE(gridRows(frm), QStringList());
        QVERIFY(!frm->btnEdit1->isEnabled());
        frm->close();
    }
};

// Needs a full application because the window and dialogs are real widgets.
QTEST_MAIN(TestGzParamsWindows)
#include "tst_gzparamswindows.moc"
