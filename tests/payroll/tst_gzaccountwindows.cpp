// The account set window driven offscreen on the demonstration company: a
// new account set and its items through the dialogs (with their refusals),
// the calculation order, the total mark, the two groups, deletion refused
// while salary data exists, and the account set remembered on closing.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "payroll/GzAccountEditFrm.h"
#include "payroll/GzAccountListFrm.h"
#include "payroll/GzDbs.h"
#include "toolkit/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

// The labels of the open account set's items, in the grid's order.
QStringList itemLabels(TgzAccountListFrm *frm)
{
    QStringList labels;
    TDataSet *ds = frm->Items()->DataSet();
    for (int row = 0; row < ds->RecordCount(); ++row)
        labels << ds->Value(row, frm->Items()->LabelFld()).toString();
    return labels;
}

// Answers the next item dialog: label, kind (-1 leaves it unchosen), total.
void fillItem(const QString &label, int kind, bool total, const QString &formula = QString())
{
    WhenModal<TgzAccountFieldEditFrm>([=](TgzAccountFieldEditFrm *dlg) {
        dlg->edtLabel1->setText(label);
        if (kind >= 0)
            dlg->cbxType1->setCurrentIndex(kind);
        dlg->chkTotal1->setChecked(total);
        dlg->memFormula1->setPlainText(formula);
        dlg->spnDecimals1->setValue(2);
        QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        if (dlg->isVisible())
            QTest::mouseClick(dlg->CancelBtn1, Qt::LeftButton);
    });
}

} // namespace

class TestGzAccountWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 20;
        o.seed = 3;
        o.photos = false;
        DemoCompany::Generate(o);
        gOperator.LoginId = QStringLiteral("wang");
        gOperator.Rights = QStringLiteral(",44,,10002,");
    }
    void cleanup()
    {
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }

    void clerkBuildsAnAccountSet()
    {
        RecordingSink sink;
        QPointer<TgzAccountListFrm> frm = TgzAccountListFrm::Open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("工资帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(0)->text(0), QStringLiteral("在用帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(1)->text(0), QStringLiteral("历史帐套"));
        QCOMPARE(frm->tvAccounts1->topLevelItem(0)->childCount(), 2);
        // Nothing remembered yet: nothing open, the account actions disabled.
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("没有打开的账套"));
        QVERIFY(!frm->actDelete1->isEnabled());
        QVERIFY(!frm->btnAddItem1->isEnabled());
        frm->actEdit1->setEnabled(true);   // also reachable from "账套  ▼"
        frm->EditAccountClick();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n没有打开的账套"));

        // A new account set: the empty name refused first.
        sink.clear();
        WhenModal<TgzAccountEditFrm>([](TgzAccountEditFrm *dlg) {
            QVERIFY(dlg->chkActive1->isChecked());
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
            QVERIFY(dlg->isVisible());
            dlg->edtName1->setText(QStringLiteral("临时工"));
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        frm->actNew1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r账套名称必须填写\t")});
        const RgzAccount made = frm->Current();
        QVERIFY(made.Id > 0);
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("临时工"));
        QCOMPARE(frm->PathText(), QStringLiteral("  \\\\在用帐套\\临时工"));
        QCOMPARE(frm->MakerText(), QStringLiteral("创建人: wang  创建时间: 2024年06月15日  "));
        QVERIFY(frm->btnAddItem1->isEnabled());

        // Items: a missing kind refused, then three items, the last the total.
        sink.clear();
        fillItem(QStringLiteral("日薪"), -1, false);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r项目类型必须填写\t")});
        QCOMPARE(frm->Items()->DataSet()->RecordCount(), 0);
        sink.clear();
        fillItem(QStringLiteral("日薪"), 0, false);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        fillItem(QStringLiteral("天数"), 0, true);
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        fillItem(QStringLiteral("应发"), 0, true, QStringLiteral("日薪*天数"));
        QTest::mouseClick(frm->btnAddItem1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QCOMPARE(itemLabels(frm), (QStringList{"日薪", "天数", "应发"}));
        // The mark moved to the newest total item, in the grid too.
        QCOMPARE(scalar("select count(*) from gz_accountfields where AcountId=:A and IsTotal<>0", {DBParam("A", made.Id)}).toInt(), 1);
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("天数")));
        QVERIFY(!frm->Items()->DataSet()->FieldByName("IsTotal")->AsBoolean());

        // 上移 keeps the moved item current.
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("天数")));
        QTest::mouseClick(frm->btnUp1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"天数", "日薪", "应发"}));
        QCOMPARE(frm->Items()->LabelFld()->AsString(), QStringLiteral("天数"));
        QTest::mouseClick(frm->btnDown1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"日薪", "天数", "应发"}));

        // An existing item keeps its kind.
        QVERIFY(frm->Items()->DataSet()->Locate("FieldLabel", QStringLiteral("日薪")));
        WhenModal<TgzAccountFieldEditFrm>([](TgzAccountFieldEditFrm *dlg) {
            QVERIFY(!dlg->cbxType1->isEnabled());
            QCOMPARE(dlg->HelpBtn1->text(), QStringLiteral("帮助 ▼"));
            QTest::mouseClick(dlg->HelpBtn1, Qt::LeftButton);
            QVERIFY(dlg->HelpShown());
            QCOMPARE(dlg->HelpBtn1->text(), QStringLiteral("帮助 ▲"));
            SaveScreenshot(dlg, QStringLiteral("gz-item-dialog"));
            dlg->edtLabel1->setText(QStringLiteral("日工资"));
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(frm->btnEditItem1, Qt::LeftButton);
        QCOMPARE(itemLabels(frm), (QStringList{"日工资", "天数", "应发"}));

        // Made inactive: it moves to 历史帐套.
        WhenModal<TgzAccountEditFrm>([](TgzAccountEditFrm *dlg) {
            dlg->chkActive1->setChecked(false);
            QTest::mouseClick(dlg->OkBtn1, Qt::LeftButton);
        });
        frm->actEdit1->trigger();
        QCOMPARE(frm->NodeOf(made.Id)->parent()->text(0), QStringLiteral("历史帐套"));
        QCOMPARE(frm->PathText(), QStringLiteral("  \\\\历史帐套\\临时工"));

        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-accounts-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("gz-accounts-800"));

        // Closing remembers it; the next window opens on it.
        frm->close();
        QTRY_VERIFY(!frm);
        QCOMPARE(gKeyValues.LastAccountId(), made.Id);
        frm = TgzAccountListFrm::Open(nullptr);
        QCOMPARE(frm->Current().Id, made.Id);
        frm->close();
    }

    void deletion()
    {
        RecordingSink sink;
        QPointer<TgzAccountListFrm> frm = TgzAccountListFrm::Open(nullptr);
        // An account set with salary rows is kept.
        QTreeWidgetItem *used = frm->tvAccounts1->topLevelItem(0)->child(0);
        frm->tvAccounts1->setCurrentItem(used);
        const RgzAccount withData = frm->Current();
        QVERIFY(!frm->Items()->DataSet()->IsEmpty());
        frm->actDelete1->trigger();
        QCOMPARE(sink.texts(),
                 QStringList{QStringLiteral("\r\n系统不允许删除\"%1\", 因为此账套存在工资数据, 除非先删除工资数据.").arg(withData.AcountName)});
        QVERIFY(frm->NodeOf(withData.Id));

        // An empty one asks, and goes on OK.
        sink.clear();
        RgzAccount empty;
        empty.AcountName = QStringLiteral("备用");
        TgzAccountSet accounts;
        accounts.SaveAccount(empty);
        frm->actRefresh1->setEnabled(true);
        frm->RefreshClick();
        frm->tvAccounts1->setCurrentItem(frm->NodeOf(empty.Id));
        QCOMPARE(frm->Current().Id, empty.Id);
        sink.answer(MsgResult::Ok);
        frm->actDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n确定要删除\"备用\"吗?")});
        QVERIFY(!frm->NodeOf(empty.Id));
        QCOMPARE(frm->lblSubject1->text(), QStringLiteral("没有打开的账套"));
        QCOMPARE(scalar("select count(*) from gz_account where Id=:I", {DBParam("I", empty.Id)}).toInt(), 0);
        frm->close();

        // Without right 44 the window does not open.
        sink.clear();
        gOperator.Rights = QStringLiteral(",51,");
        QVERIFY(!TgzAccountListFrm::Open(nullptr));
        QCOMPARE(sink.messages().size(), 1);
    }
};

QTEST_MAIN(TestGzAccountWindows)
#include "tst_gzaccountwindows.moc"
