// The piece-rate windows driven as a clerk would, offscreen: the day grid,
// the entry dialog's Enter flow typed key by key (a unique code, several
// codes through the picker, an unknown code, refused quantities, automatic
// advance staying at the last employee), and the steps import of the
// product editor.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "windows/payroll/FactureFrm.h"
#include "windows/payroll/GongxuPickFrm.h"
#include "payroll/Jijian.h"
#include "windows/payroll/JijianDailyFrm.h"
#include "windows/payroll/JijianEditFrm.h"
#include "windows/payroll/JijianListFrm.h"
#include "data/RecordSetModel.h"
#include "toolkit/UisLookup.h"
#include "toolkit/DataGrid.h"
#include "toolkit/QxDateTimePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableView>
#include <QToolButton>
#include <QTest>

namespace {

// Runs one statement on gDatabase, with named parameters bound by name, as :Id and :N in
// company().
void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }
QVariant scalar(const QString &sql) { return gDatabase->Scalar(sql); }

// Seeds one department (Id 1, code 01), three employees 张三, 李四, 王五 with Ids 1 to 3 and codes A1 to
// A3, all in that department, and one product 衬衫 XL with three steps: 101 at 1.5, 102 at 2.25 and
// 201 at 0.5. Every check below relies on these Ids, codes and prices.
void company()
{
    exec("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    const QStringList names = {"张三", "李四", "王五"};
    for (int id = 1; id <= 3; ++id) {
        // The name is names.at(id - 1), so Id 1 is 张三 and Id 3 is 王五, the order in which the entry
        // dialog advances below.
        exec("insert into employee(Id, Name) values(:Id, :N)", {DBParam("Id", id), DBParam("N", names.at(id - 1))});
        exec("insert into empjoin(EmpId, Code, DutyDeptId) values(:Id, :C, 1)",
             {DBParam("Id", id), DBParam("C", QStringLiteral("A%1").arg(id))});
    }
    RFacture f;
    f.ProductName = "衬衫";
    f.PartNo = "XL";
    // Structured bindings unpack each tuple; the name goes through fromUtf8 because the tuple
    // holds raw UTF-8 bytes.
    for (auto [code, name, price] : QList<std::tuple<const char *, const char *, double>>{
             {"101", "裁剪", 1.5}, {"102", "缝制", 2.25}, {"201", "包装", 0.5}}) {
        RGongxu g;
        g.Code = code;
        g.Name = QString::fromUtf8(name);
        g.Price = price;
        f.Gongxus << g;
    }
    TFactureSet set;
    // On failure QVERIFY records it and returns from company() itself, not from init().
    QVERIFY(set.SaveFacture(f));
}

// Replaces a line edit's text as a clerk would: select all and Backspace empty it, then each
// character is typed and Return is pressed. An empty text therefore sends just Return on an empty
// field, which the empty-quantity check uses. processEvents runs anything the Return queued before
// the caller looks at the result.
void typeLine(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Counts every stored piece-rate row, whatever the employee or day.
int records() { return scalar("select count(*) from gz_jijians").toInt(); }

} // namespace

class TestJijianWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each slot starts on a new SQLite database with the clock fixed at 2024-03-20 09:00, so the
    // day grid opens on March 2024, as the first checks of enterFlowByKeys expect.
    void init()
    {
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        gOperator.LoginId = QStringLiteral("sa");
        company();
    }
    // The clock and login are globals; clearing them keeps one slot's settings out of the next.
    void cleanup()
    {
        SetClock({});
        gOperator.LoginId.clear();
    }

    // The dialog is built on the grid's own Daily() data with the grid as parent, so once btnOpen1
    // reloads the grid it shows what the dialog stored.
    void enterFlowByKeys()
    {
        RecordingSink sink;
        auto *grid = new TgzJJDailyFrm;
        grid->resize(1280, 1024);
        grid->show();
        QCOMPARE(grid->spnYear1->value(), 2024);
        QCOMPARE(grid->spnMonth1->value(), 3);
        grid->btnOpen1->click();
        // One row per seeded employee for the month opened.
        QCOMPARE(grid->Daily()->DataSet()->RecordCount(), 3);

        // The dialog opens on the first employee, 张三, for 5 March, with automatic advance checked.
        TgzJJEditFrm dlg(grid->Daily(), QDate(2024, 3, 5), grid);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("张三"));
        QCOMPARE(dlg.edtDate1->text(), QStringLiteral("2024-03-05"));
        QVERIFY(dlg.chkAuto1->isChecked());

        // A unique code: taken, on to the quantity; Enter there adds and
        // moves to the next employee with the code selected.
        typeLine(dlg.edtCode1, "102");
        // Code 102 matches exactly one step, so its name fills in at once and focus moves to the
        // quantity.
        QCOMPARE(dlg.edtName1->text(), QStringLiteral("缝制"));
        QCOMPARE(QApplication::focusWidget(), dlg.edtQty1);
        QTest::keyClicks(dlg.edtQty1, "4");
        QTest::keyClick(dlg.edtQty1, Qt::Key_Return);
        QCOMPARE(records(), 1);
        // The record carries the step's price, 2.25, in its own Price column.
        QCOMPARE(scalar("select Price from gz_jijians").toDouble(), 2.25);
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("李四"));
        QCOMPARE(dlg.edtQty1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), dlg.edtCode1);
        // The code is left selected, so the next code typed replaces it.
        QCOMPARE(dlg.edtCode1->selectedText(), QStringLiteral("102"));

        // Several codes: the picker by code, with the code typed.
        WhenModal<TGongxuPickFrm>([](TGongxuPickFrm *picker) {
            // "10" matches 101 and 102, so the picker opens in code mode with the typed text and
            // two rows; row 0, 101, is taken.
            QCOMPARE(picker->PickMode(), TGongxuPickFrm::Mode::Code);
            QCOMPARE(picker->edtCode1->text(), QStringLiteral("10"));
            QCOMPARE(picker->Grid()->DataSet()->RecordCount(), 2);
            picker->Grid()->DataSet()->SetRecNo(0);
            SaveScreenshot(picker, "jijian-step-picker");
            picker->OkBtn1->click();
        });
        // The handler above is registered before this Enter, which opens the picker as a modal
        // window.
        typeLine(dlg.edtCode1, "10");
        // QTRY waits until the picker has closed and the dialog is again the active modal widget.
        QTRY_COMPARE(QApplication::activeModalWidget(), &dlg);
        QCOMPARE(dlg.Step().Code, QStringLiteral("101"));
        QTRY_COMPARE(QApplication::focusWidget(), dlg.edtQty1);

        // Refused quantities: nothing stored, the message, the focus stays.
        for (const char *bad : {"abc", "-5", "0"}) {
            // Cleared on each pass so lastText() is the message for this value; records() still
            // reads 1 further down, so none of "abc", "-5" or "0" is stored.
            sink.clear();
            typeLine(dlg.edtQty1, bad);
            QCOMPARE(sink.lastText(), QStringLiteral("\r\n计件数量必须是大于0的整数.\t"));
            QCOMPARE(QApplication::focusWidget(), dlg.edtQty1);
        }
        // An empty quantity and an unknown code beep; "添加" without a step too.
        sink.clear();
        // An empty quantity beeps, counted by Beeps(), instead of showing the message.
        typeLine(dlg.edtQty1, "");
        QCOMPARE(dlg.Beeps(), 1);
        // "9" matches no step: the step is cleared to Id 0 and focus stays on the code, so the 101
        // chosen in the picker is never stored.
        typeLine(dlg.edtCode1, "9");
        QCOMPARE(dlg.Beeps(), 2);
        QCOMPARE(dlg.Step().Id, 0);
        QCOMPARE(QApplication::focusWidget(), dlg.edtCode1);
        dlg.edtQty1->setText("3");
        // Without a step 添加 beeps even with a quantity of 3; nothing is stored, no message appears
        // and the employee is still 李四.
        dlg.btnAdd1->click();
        QCOMPARE(dlg.Beeps(), 3);
        QCOMPARE(records(), 1);
        QVERIFY(sink.messages().isEmpty());
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("李四"));

        // 201 at 6 is stored for 李四 (6 × 0.5 = 3.0) and the dialog moves on to 王五.
        typeLine(dlg.edtCode1, "201");
        typeLine(dlg.edtQty1, "6");
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("王五"));
        // At the last employee the advance stays there.
        typeLine(dlg.edtCode1, "201");
        typeLine(dlg.edtQty1, "1");
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("王五"));
        // Records() lists the current employee's rows for the day only, so 王五 has one, then two
        // after the next add.
        QCOMPARE(dlg.Records()->DataSet()->RecordCount(), 1);
        typeLine(dlg.edtCode1, "201");
        typeLine(dlg.edtQty1, "2");
        QCOMPARE(dlg.Records()->DataSet()->RecordCount(), 2);
        QCOMPARE(records(), 4);
        SaveScreenshot(&dlg, "jijian-entry-dialog");

        // Back one employee, then delete one of his records.
        dlg.btnPrior1->click();
        QCOMPARE(dlg.edtEmp1->text(), QStringLiteral("李四"));
        QCOMPARE(dlg.Records()->DataSet()->RecordCount(), 1);
        // Back on 李四, whose single row is shown, the Ok answer confirms the delete question and
        // his row goes, leaving 3.
        sink.answer(MsgResult::Ok);
        dlg.btnDelete1->click();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要删除计件记录吗?\t"));
        QCOMPARE(records(), 3);
        dlg.close();

        // Reopening reads the stored rows again. Day 5 per row: 张三 4 × 2.25 = 9.0; 李四 has nothing
        // left after the delete, so null; 王五 1 × 0.5 + 2 × 0.5 = 1.5, also his month total as he
        // has nothing on other days.
        grid->btnOpen1->click();
        TjjDaily *d = grid->Daily();
        QCOMPARE(d->DataSet()->Value(0, d->DayFld(5)).toDouble(), 9.0);
        QVERIFY(d->DataSet()->Value(1, d->DayFld(5)).isNull());
        QCOMPARE(d->DataSet()->Value(2, d->DayFld(5)).toDouble(), 1.5);
        QCOMPARE(d->DataSet()->Value(2, d->TotalFld()).toDouble(), 1.5);
        SaveScreenshot(grid, "jijian-day-grid");
        grid->close();
    }

    void dayGridMonthsAndDoubleClick()
    {
        RecordingSink sink;
        auto *grid = new TgzJJDailyFrm;
        grid->show();
        // February 2024 is a leap month of 29 days.
        grid->spnMonth1->setValue(2);
        grid->btnOpen1->click();
        QCOMPARE(grid->Daily()->Month(), 2);
        // February 2024: day 30 is past the month's end, day 29 opens the dialog.
        grid->DayDoubleClicked(grid->Daily()->DayFld(30));
        // Calling the handler with the field of day 30 opens no dialog at all.
        QVERIFY(!QApplication::activeModalWidget());
        bool opened = false;
        // Registered before the real double click below; the dialog is expected on the first row's
        // employee, 张三.
        WhenModal<TgzJJEditFrm>([&opened](TgzJJEditFrm *dlg) {
            opened = true;
            QCOMPARE(dlg->edtDate1->text(), QStringLiteral("2024-02-29"));
            QCOMPARE(dlg->edtEmp1->text(), QStringLiteral("张三"));
            dlg->btnClose1->click();
        });
        // A double click on the cell of the 29th, first row.
        QTableView *view = grid->Grid()->View();
        // The cell is found by the model's column named "D29"; scrolling it into view first gives
        // visualRect its place on screen. A single click comes before the double click.
        const QModelIndex cell = grid->Grid()->Model()->index(0, grid->Grid()->Model()->columnOf("D29"));
        view->scrollTo(cell);
        QCoreApplication::processEvents();
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(opened);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Months stay within the year.
        grid->actPriorMonth1->trigger();
        // Prior stops at 1 and Next at 12 rather than crossing into another year, and Daily()
        // follows the spin box, as Month() reads 12.
        QCOMPARE(grid->spnMonth1->value(), 1);
        grid->actPriorMonth1->trigger();
        QCOMPARE(grid->spnMonth1->value(), 1);
        grid->spnMonth1->setValue(12);
        grid->actNextMonth1->trigger();
        QCOMPARE(grid->spnMonth1->value(), 12);
        QCOMPARE(grid->Daily()->Month(), 12);
        // Usable at 800×600.
        grid->resize(800, 600);
        // At 800×600 the grid must keep more than 300 pixels of height.
        QCoreApplication::processEvents();
        QVERIFY(grid->Grid()->height() > 300);
        grid->close();
    }

    void stepPickerByProduct()
    {
        RecordingSink sink;
        // A second product with one step, 301 at 0.9, saved after the seeded one, so it is the
        // last product.
        RFacture second;
        second.ProductName = "西裤";
        second.PartNo = "32";
        RGongxu g;
        g.Code = "301";
        g.Name = "合缝";
        g.Price = 0.9;
        second.Gongxus << g;
        TFactureSet products;
        QVERIFY(products.SaveFacture(second));
        // Here the dialog works on its own TjjDaily loaded for March 2024, with no grid window
        // behind it.
        TjjDaily daily;
        daily.LoadDays(2024, 3, QString());
        TgzJJEditFrm dlg(&daily, QDate(2024, 3, 1));
        dlg.show();
        // The last product is selected at start; another one shows its steps.
        WhenModal<TGongxuPickFrm>([](TGongxuPickFrm *picker) {
            // btnCode1 opens the picker in product mode on the last product (one row); index 0 is
            // 衬衫 XL, whose three steps show, and row 2 is 201 包装.
            QCOMPARE(picker->PickMode(), TGongxuPickFrm::Mode::Product);
            QCOMPARE(picker->cmbProduct1->currentText(), QStringLiteral("西裤 32"));
            QCOMPARE(picker->Grid()->DataSet()->RecordCount(), 1);
            picker->cmbProduct1->setCurrentIndex(0);
            QCOMPARE(picker->Grid()->DataSet()->RecordCount(), 3);
            picker->Grid()->DataSet()->SetRecNo(2);
            picker->OkBtn1->click();
        });
        dlg.btnCode1->click();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dlg);
        QCOMPARE(dlg.edtName1->text(), QStringLiteral("包装"));
        QCOMPARE(dlg.edtCode1->text(), QStringLiteral("201"));
        typeLine(dlg.edtQty1, "8");
        // 8 × 0.5 = 4.0, so the price is that of the step picked from the other product.
        QCOMPARE(scalar("select Price*BizQty from gz_jijians").toDouble(), 4.0);
    }

    void recordEditMode()
    {
        RecordingSink sink;
        TjjDaily daily;
        daily.LoadDays(2024, 3, QString());
        TgzJJEditFrm dlg(&daily, QDate(2024, 3, 1));
        dlg.show();
        typeLine(dlg.edtCode1, "101");
        typeLine(dlg.edtQty1, "10");
        QCOMPARE(records(), 1);
        // The add advanced to 李四; btnPrior1 returns to 张三, whose record the editor then opens.
        dlg.btnPrior1->click();
        // A price of -1 is refused with a message and the editor stays visible; price 2 and
        // quantity 12 are then saved, 2 × 12 = 24.
        WhenModal<TgzJJRecordFrm>([](TgzJJRecordFrm *edit) {
            QCOMPARE(edit->edtStep1->text(), QStringLiteral("裁剪"));
            edit->edtPrice1->setText("-1");
            edit->OkBtn1->click();
            QVERIFY(edit->isVisible());
            edit->edtPrice1->setText("2");
            edit->edtQty1->setText("12");
            edit->OkBtn1->click();
        });
        dlg.btnEdit1->click();
        QCOMPARE(sink.texts().first(), QStringLiteral("\r\n工序单价必须是不小于0的数字.\t"));
        QCOMPARE(scalar("select Price*BizQty from gz_jijians").toDouble(), 24.0);
    }

    void stepsImportAndProductEditor()
    {
        RecordingSink sink;
        TFactureSet products;
        // OpenAll loads the seeded product, which is why two products exist after the save below.
        products.OpenAll();
        TFactureEditFrm editor(&products, RFacture());
        editor.show();
        const QString dir = TestDb::tempDir();
        // Writes the bytes to a file in the temporary directory, replacing any earlier one, and
        // returns its path.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir + "/" + name);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
            return f.fileName();
        };
        QStringEncoder gbk("GBK");
        // The GBK file gives two steps around a blank line and the UTF-8 file one, 3 in all; the
        // third file decodes as neither, so it is refused whole with its line number and the count
        // stays 3.
        QVERIFY(editor.ImportFile(write("gbk.txt", gbk.encode(QStringLiteral("锁边\r\n\r\n钉扣\r\n")))));
        QVERIFY(editor.ImportFile(write("utf8.txt", QString("熨烫\n").toUtf8())));
        QVERIFY(!editor.ImportFile(write("bad.txt", QByteArray("\x81\xFF\n"))));
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n第1行无法读取(文件应为 UTF-8 或 GBK 编码的文本),没有导入任何工序.\t"));
        QCOMPARE(editor.Steps()->GetSteps().size(), 3);
        // "增加" appends a step and moves to its name; "删除" removes the current one.
        editor.btnAdd1->click();
        QCOMPARE(editor.Steps()->GetSteps().size(), 4);
        QCOMPARE(editor.Grid()->View()->currentIndex().row(), 3);
        // Row 0 is 锁边, so 钉扣 becomes first; row 2 is then the step added by 增加, which is deleted
        // too, leaving 钉扣 and 熨烫.
        editor.Steps()->DataSet()->SetRecNo(0);
        editor.btnDelete1->click();
        QCOMPARE(editor.Steps()->GetSteps().size(), 3);
        QCOMPARE(editor.Steps()->GetSteps().first().Name, QStringLiteral("钉扣"));
        editor.Steps()->DataSet()->SetRecNo(2);
        editor.btnDelete1->click();
        editor.edtName1->setText("裤子");
        editor.OkBtn1->click();
        // Step names in gz_fagongxu by Id: the three seeded steps, then the two imports kept.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(TestQueryNames(), QStringList({"裁剪", "缝制", "包装", "钉扣", "熨烫"}));
        QCOMPARE(products.RecordCount(), 2);
    }

    void recordListQuery()
    {
        RecordingSink sink;
        TjjDaily daily;
        daily.LoadDays(2024, 3, QString());
        // Two records of 3 × 1.5 = 4.5, on 2 March and 2 April.
        RJijian r;
        r.EmpId = 1;
        r.BizDate = QDate(2024, 3, 2);
        r.GongxuId = 1;
        r.BizQty = 3;
        r.Price = 1.5;
        TJijianSet set;
        QVERIFY(set.SaveJijian(r));
        // With Id back at 0 the second save stores a second row, as the count of 2 below shows.
        r.Id = 0;
        r.BizDate = QDate(2024, 4, 2);
        QVERIFY(set.SaveJijian(r));
        TgzJJListFrm list;
        list.show();
        // QueryClick returns the rows found: both with the default range, one once the end date is
        // 31 March, with Fund summed to 4.5 in the footer; btnReset1 brings back both.
        QCOMPARE(list.QueryClick(), 2);
        list.dtpDate2->SetAsDate(QDateTime(QDate(2024, 3, 31), QTime()));
        QCOMPARE(list.QueryClick(), 1);
        QCOMPARE(list.Grid()->FooterText("Fund"), QStringLiteral("4.5"));
        list.btnReset1->click();
        QCOMPARE(list.QueryClick(), 2);
    }

private:
    // Names of every product's steps ordered by Id, to check which steps the editor kept.
    static QStringList TestQueryNames()
    {
        QStringList out;
        QSqlQuery q = gDatabase->RunQuery("select Name from gz_fagongxu order by Id", {});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// QTEST_MAIN supplies main(), creating the application and running the private slots in
// declaration order; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestJijianWindows)
#include "tst_jijianwindows.moc"
