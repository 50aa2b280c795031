// The export profile editor driven offscreen as a clerk would: the right
// it needs, the shipped profiles, a GBK fixed-width bank profile built
// column by column and saved, refusals, unsaved changes, deleting, and
// pictures on a large and a small screen; then the profile run from the
// salary window's export menu on a sheet.

#include "GzExportFixture.h"
#include "QueryTools.h"
#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "payroll/GzExportProfiles.h"
#include "payroll/GzExportWriter.h"
#include "data/RecordSetModel.h"
#include "payroll/GzAccountable.h"
#include "toolkit/DataGrid.h"
#include "toolkit/Shell.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzExportProfilesFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

using TestQuery::scalar;

namespace {

// Chinese text arrives through the input method: committed as a whole.
void typeChinese(QWidget *w, const QString &text)
{
    // An input method event carrying only a commit string inserts the whole text at once, the way
    // a committed input method result reaches the editor.
    w->setFocus();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

using Frm = TgzExportProfilesFrm;

// Null when the cell holds no widget or a widget that is not a combo box.
QComboBox *combo(Frm *frm, int row, int column) { return qobject_cast<QComboBox *>(frm->grdColumns1->cellWidget(row, column)); }

// A column as a clerk sets it up: caption, source kind, source, width.
void setColumn(Frm *frm, int row, const QString &caption, int kind, const QString &source, int width,
               const QString &fixedText = QString())
{
    frm->grdColumns1->item(row, Frm::colCaption)->setText(caption);
    combo(frm, row, Frm::colKind)->setCurrentIndex(kind);
    QComboBox *src = combo(frm, row, Frm::colSource);
    // Kind 0 is a salary item typed as text, kind 1 an employee field picked from the list, kind 2
    // fixed text, as the stored profile checked below confirms.
    if (kind == 0)
        src->setEditText(source);
    else if (kind == 1)
        src->setCurrentIndex(src->findText(source));
    if (kind == 2)
        frm->grdColumns1->item(row, Frm::colFixed)->setText(fixedText);
    // The width is set even when the width column is hidden, as it is for formats other than fixed
    // text.
    qobject_cast<QSpinBox *>(frm->grdColumns1->cellWidget(row, Frm::colWidth))->setValue(width);
}

QStringList captions(Frm *frm)
{
    QStringList out;
    for (int r = 0; r < frm->grdColumns1->rowCount(); ++r)
        out << frm->grdColumns1->item(r, Frm::colCaption)->text();
    return out;
}

QStringList listed(Frm *frm)
{
    QStringList out;
    for (int i = 0; i < frm->lstProfiles1->count(); ++i)
        out << frm->lstProfiles1->item(i)->text();
    return out;
}

// Clicking at the item's centre goes through the same path as a clerk's click, so the
// unsaved-change question is asked. A failed QVERIFY here only returns from pick; the test carries
// on.
void pick(Frm *frm, const QString &name)
{
    const QList<QListWidgetItem *> found = frm->lstProfiles1->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    const QRect r = frm->lstProfiles1->visualItemRect(found.first());
    QTest::mouseClick(frm->lstProfiles1->viewport(), Qt::LeftButton, {}, r.center());
}

// The pointer points into all and is valid only as long as that list lives.
const RGzExportProfile *stored(const QList<RGzExportProfile> &all, const QString &name)
{
    for (const RGzExportProfile &p : all)
        if (p.ProfileName == name)
            return &p;
    return nullptr;
}

} // namespace

class TestGzExportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh sqlite database with "wang" logged in and rights 44 and 51.
        TestDb::openFreshSqlite();
        gOperator.LoginId = QStringLiteral("wang");
        gOperator.Rights = QStringLiteral(",44,51,");
    }
    void cleanup()
    {
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void needsTheAccountSetRight()
    {
        RecordingSink sink;
        // With only 51 left, Open refuses with a single message and returns null.
        gOperator.Rights = QStringLiteral(",51,");
        QVERIFY(!TgzExportProfilesFrm::Open(nullptr));
        QCOMPARE(sink.messages().size(), 1);
        // No profiles were shipped, so the refusal comes before anything is written to the
        // database.
        QCOMPARE(scalar("select count(*) from gz_exportprofiles").toInt(), 0);
    }

    void clerkBuildsABankProfile()
    {
        RecordingSink sink;
        GzExportFixture::makeSheet(QStringLiteral("管理人员"), GzExportFixture::kStaffLabels);
        // Kept in a QPointer so the checks after closing see a window that has been deleted.
        QPointer<Frm> frm = Frm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("导出方案"));
        // Opening the editor ships the two profiles into the empty database.
        QCOMPARE(listed(frm).size(), 2);
        pick(frm, QStringLiteral("银行代发工资"));
        QCOMPARE(frm->edtName1->text(), QStringLiteral("银行代发工资"));
        QCOMPARE(captions(frm), (QStringList{"帐号", "姓名", "金额"}));
        // A field source is shown by its label "工资帐号" and stored as BankId, as the saved profile
        // below shows.
        QCOMPARE(combo(frm, 0, Frm::colSource)->currentText(), QStringLiteral("工资帐号"));
        QCOMPARE(combo(frm, 2, Frm::colSource)->currentText(), QStringLiteral("实发工资|实发薪资"));
        // The shipped bank profile writes a workbook, so encoding and width do not apply and are
        // disabled or hidden.
        QVERIFY(!frm->cmbEncoding1->isEnabled());
        QVERIFY(frm->grdColumns1->isColumnHidden(Frm::colWidth));
        // Save stays disabled until something is changed.
        QVERIFY(!frm->btnSave1->isEnabled());
        pick(frm, QStringLiteral("正常工资薪金所得申报"));
        QCOMPARE(frm->grdColumns1->rowCount(), 24);
        frm->resize(1280, 1024);
        QVERIFY(!SaveScreenshot(frm, QStringLiteral("gzexportprofiles-declaration-1280x1024")).isEmpty());

        // A new profile: fixed-width GBK text for a bank that reads it.
        QTest::mouseClick(frm->btnNew1, Qt::LeftButton);
        QCOMPARE(listed(frm).size(), 3);
        QCOMPARE(captions(frm), QStringList{"姓名"});
        frm->edtName1->clear();
        typeChinese(frm->edtName1, QStringLiteral("农行代发"));
        // The list entry follows the name as it is typed.
        QCOMPARE(frm->lstProfiles1->currentItem()->text(), QStringLiteral("农行代发"));
        // Format index 3 is fixed text and encoding index 1 is GBK, the values stored after
        // saving.
        frm->cmbFormat1->setCurrentIndex(3);
        QVERIFY(!frm->grdColumns1->isColumnHidden(Frm::colWidth));
        QVERIFY(frm->cmbEncoding1->isEnabled());
        frm->cmbEncoding1->setCurrentIndex(1);
        frm->chkHeader1->setChecked(false);
        QTest::mouseClick(frm->chkTotal1, Qt::LeftButton);
        QVERIFY(frm->chkTotal1->isChecked());
        frm->grdColumns1->setCurrentCell(0, Frm::colCaption);
        // A new column is inserted after the current row 0, then Up moves it to the top.
        QTest::mouseClick(frm->btnAddColumn1, Qt::LeftButton);
        setColumn(frm, 1, QStringLiteral("帐号"), 1, QStringLiteral("工资帐号"), 19);
        QTest::mouseClick(frm->btnUp1, Qt::LeftButton);
        QCOMPARE(captions(frm), (QStringList{"帐号", "姓名"}));
        // A column comes after the one chosen.
        frm->grdColumns1->setCurrentCell(1, Frm::colCaption);
        // With row 1 current, two clicks add rows 2 and 3 below it.
        QTest::mouseClick(frm->btnAddColumn1, Qt::LeftButton);
        QTest::mouseClick(frm->btnAddColumn1, Qt::LeftButton);
        setColumn(frm, 2, QStringLiteral("金额"), 0, QStringLiteral("实发工资|实发薪资"), 14);
        setColumn(frm, 3, QStringLiteral("摘要"), 2, QString(), 8, QStringLiteral("工资"));
        QCOMPARE(captions(frm), (QStringList{"帐号", "姓名", "金额", "摘要"}));
        QVERIFY(frm->btnSave1->isEnabled());

        frm->resize(800, 600);
        QVERIFY(!SaveScreenshot(frm, QStringLiteral("gzexportprofiles-800x600")).isEmpty());
        frm->resize(1280, 1024);
        QVERIFY(!SaveScreenshot(frm, QStringLiteral("gzexportprofiles-1280x1024")).isEmpty());

        QTest::mouseClick(frm->btnSave1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!frm->btnSave1->isEnabled());
        const QList<RGzExportProfile> all = GzExportProfiles::LoadAll();
        const RGzExportProfile *p = stored(all, QStringLiteral("农行代发"));
        QVERIFY(p);
        QCOMPARE(p->Format, TGzExportFormat::FixedText);
        QCOMPARE(p->Encoding, TGzExportEncoding::Gbk);
        QVERIFY(!p->HeaderLine);
        QVERIFY(p->TotalLine);
        // "姓名" was never given a width here and was stored with 20.
        QCOMPARE(p->Columns,
                 (QList<RGzExportColumn>{{"帐号", TGzExportSource::Field, "BankId", "", 19},
                                         {"姓名", TGzExportSource::Field, "EmpName", "", 20},
                                         {"金额", TGzExportSource::Item, "实发工资|实发薪资", "", 14},
                                         {"摘要", TGzExportSource::Fixed, "", "工资", 8}}));
        QCOMPARE(frm->edtName1->text(), QStringLiteral("农行代发"));

        // A name refused: the editor keeps the change, nothing is stored.
        frm->edtName1->clear();
        QTest::keyClicks(frm->edtName1, QStringLiteral("  "));
        QTest::mouseClick(frm->btnSave1, Qt::LeftButton);
        // The sink records each message as CR LF, the text and a tab.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n方案名称必须填写\t")});
        sink.clear();
        QVERIFY(stored(GzExportProfiles::LoadAll(), QStringLiteral("农行代发")));

        // Leaving a changed profile asks: "取消" stays, "否" drops the change.
        const int changedRow = frm->lstProfiles1->currentRow();
        sink.answer(MsgResult::Cancel);
        pick(frm, QStringLiteral("银行代发工资"));
        QCOMPARE(sink.messages().size(), 1);
        QVERIFY(sink.lastText().contains(QStringLiteral("已修改,是否保存?")));
        QCOMPARE(frm->lstProfiles1->currentRow(), changedRow);
        QCOMPARE(frm->edtName1->text(), QStringLiteral("  "));
        sink.answer(MsgResult::No);
        pick(frm, QStringLiteral("银行代发工资"));
        QCOMPARE(frm->edtName1->text(), QStringLiteral("银行代发工资"));
        pick(frm, QStringLiteral("农行代发"));
        QCOMPARE(frm->edtName1->text(), QStringLiteral("农行代发"));
        sink.clear();

        // A copy is a profile of its own once saved; deleting asks first.
        QTest::mouseClick(frm->btnCopy1, Qt::LeftButton);
        QCOMPARE(frm->edtName1->text(), QStringLiteral("农行代发 副本"));
        QTest::mouseClick(frm->btnSave1, Qt::LeftButton);
        QCOMPARE(listed(frm).size(), 4);
        sink.answer(MsgResult::Cancel);
        // Cancel answers only the first confirmation; the second click goes through and deletes
        // the copy.
        QTest::mouseClick(frm->btnDelete1, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from gz_exportprofiles").toInt(), 4);
        QTest::mouseClick(frm->btnDelete1, Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from gz_exportprofiles").toInt(), 3);
        QVERIFY(!listed(frm).contains(QStringLiteral("农行代发 副本")));

        // Closing with a change asks too: "取消" keeps the window open.
        QTest::mouseClick(frm->chkHeader1, Qt::LeftButton);
        sink.clear();
        sink.answer(MsgResult::Cancel);
        frm->close();
        QVERIFY(frm && frm->isVisible());
        QCOMPARE(sink.messages().size(), 1);
        sink.answer(MsgResult::No);
        frm->close();
        // After No the window closes; the QPointer may already be null if it was deleted.
        QVERIFY(!frm || !frm->isVisible());
        QCOMPARE(sink.messages().size(), 2);
    }

    void salaryWindowRunsAProfile()
    {
        RecordingSink sink;
        gOperator.LoginId = QStringLiteral("sa");
        const GzExportFixture::Sheet s = GzExportFixture::makeSheet(QStringLiteral("管理人员"), GzExportFixture::kStaffLabels);
        QPointer<TgzAccountableFrm> frm = new TgzAccountableFrm;
        frm->resize(1280, 1024);
        frm->show();
        // Start opens the sheet on the month made by makeSheet.
        QVERIFY(frm->Start());
        QCOMPARE(frm->Month().Id, s.month.Id);
        auto *menu = frm->mnuExport1->findChild<QMenu *>(QStringLiteral("mnuProfiles1"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("按方案导出"));
        QVERIFY(frm->mnuExport1->actions().contains(menu->menuAction()));
        // The submenu fills itself on aboutToShow, so the signal is emitted before its actions are
        // read.
        auto shownNames = [menu] {
            Q_EMIT menu->aboutToShow();
            QStringList names;
            for (QAction *a : menu->actions())
                names << a->text();
            return names;
        };
        // The database had no profile: the shipped ones come with the menu.
        QCOMPARE(shownNames(), (QStringList{"正常工资薪金所得申报", "银行代发工资", "", "导出方案..."}));

        RGzExportProfile fixedGbk = GzExportProfiles::ShippedProfiles().at(0);
        fixedGbk.ProfileName = QStringLiteral("定长");
        fixedGbk.Format = TGzExportFormat::FixedText;
        fixedGbk.Encoding = TGzExportEncoding::Gbk;
        fixedGbk.HeaderLine = false;
        QVERIFY(GzExportProfiles::Save(fixedGbk));
        QCOMPARE(shownNames(), (QStringList{"定长", "正常工资薪金所得申报", "银行代发工资", "", "导出方案..."}));
        // "定长" is listed first, so it is the first action.
        QAction *run = menu->actions().first();
        QVERIFY(run->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("bank.txt");
        QString askedSuffix, askedName;
        // AskSaveFileName is replaced so no dialog opens, and restored right after the export.
        const auto saved = Shell::AskSaveFileName;
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &suffix,
                                     const QString &initial) -> QString {
            askedSuffix = suffix;
            askedName = initial;
            return path;
        };
        run->trigger();
        Shell::AskSaveFileName = saved;
        QCOMPARE(askedSuffix, QStringLiteral("txt"));
        // The suggested name is built from the profile, the account set and the month, with "txt"
        // for fixed text.
        QCOMPARE(askedName, QStringLiteral("定长-管理人员-2024年3月.txt"));
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n已按\"定长\"导出 3 人到文件 %1\t").arg(path)});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The first line is the fixed-width line of the first employee in GBK, 55 bytes.
        QCOMPARE(bytes.left(55), GzExportWriter::Encode(QStringLiteral("6222021234567890123张三") + QString(16 + 7, QLatin1Char(' '))
                                                            + QStringLiteral("6279.50\r\n"),
                                                        TGzExportEncoding::Gbk));
        // No header and no total line: three employee lines of 55 bytes each.
        QCOMPARE(bytes.size(), 3 * 55);

        // A value typed and not saved: the tab is not exported, the file
        // stays as it was.
        TgzAccountableSet *sheet = frm->Sheet(0);
        QString income;
        // The column is found by its display label, because its field name depends on the account
        // set.
        for (const TField *field : sheet->DataSet()->Fields())
            if (field->Visible() && field->DisplayLabel() == QStringLiteral("本期收入"))
                income = field->FieldName();
        TGzGrid *grid = frm->Grid(0);
        QTableView *view = grid->View();
        const QModelIndex index = grid->Model()->index(0, grid->Model()->columnOf(income));
        QVERIFY(index.isValid());
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget *editor = view->indexWidget(index);
        QVERIFY(editor);
        // Ctrl+A selects the old value so "9000" replaces it; Tab ends the edit and leaves the tab
        // changed but not saved.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("9000"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(frm->TabChanged(0));
        sink.clear();
        Shell::AskSaveFileName = [&](QWidget *, const QString &, const QString &, const QString &, const QString &) -> QString {
            return path;
        };
        Q_EMIT menu->aboutToShow();
        menu->actions().first()->trigger();
        Shell::AskSaveFileName = saved;
        // The export is refused because the sheet has unsaved changes, and the file keeps the
        // bytes written before.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n\"管理人员\"的工资数据已修改但尚未保存, 不能导出.\r\n请先保存.\t")});
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
        // No lets the close discard the unsaved edit without saving it.
        sink.answer(MsgResult::No);
        frm->close();
    }
};

QTEST_MAIN(TestGzExportWindows)
#include "tst_gzexportwindows.moc"
