// The record list windows and their editors, driven offscreen on the
// demonstration company: one table over the kinds (caption, layout, links
// and their counts against SQL, delete right and confirmation), the
// contract editor through a whole life (required field, defaults, save,
// edit, cancel, delete), quick links replacing the filter, quotes typed
// into filters.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "personnel/RecordEditFrm.h"
#include "personnel/RecordKindsFrm.h"
#include "personnel/RecordListFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }

using Opener = TRecordListFrm *(*)(QWidget *);
TRecordListFrm *contracts(QWidget *o) { return RecordWindows::OpenContracts(o); }
TRecordListFrm *rewards(QWidget *o) { return RecordWindows::OpenRewards(o); }
TRecordListFrm *vacations(QWidget *o) { return RecordWindows::OpenVacations(o); }
TRecordListFrm *assessments(QWidget *o) { return RecordWindows::OpenAssessments(o); }

// The newest editor window.
TRecordEditFrm *editorWindow()
{
    TRecordEditFrm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TRecordEditFrm *>(w); e && e->isVisible())
            found = e;
    return found;
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestRecordWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 12), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 60;
        o.seed = 11;
        o.photos = false;
        DemoCompany::Generate(o);
        gOperator.LoginId = QStringLiteral("chen");
        // The employee picker hands the employee of the lowest key.
        LookupPickers::Install(TLookupKind::Employee, [](QWidget *, const TLookupRecord &, const TLookupPick &pick) {
            TLookupRecord r;
            r.Kind = TLookupKind::Employee;
            r.Id = scalar("select min(EmpId) from empjoin");
            return pick(r);
        });
    }
    void cleanupTestCase()
    {
        LookupPickers::Install(TLookupKind::Employee, {});
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
    }
    void init() { gOperator.Rights = QStringLiteral(",10002,"); }

    void kinds_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("linkSql");   // the count of each link
        QTest::addColumn<int>("deleteRight");
        QTest::addColumn<QString>("confirm");       // "%1": the first row's name
        QTest::newRow("contracts") << Opener(contracts) << "合同库" << 15 << "contracts"
                                   << QStringList{"失效(%1)", "有效(%1)", "无固定期限(%1)", "本周到期(%1)", "下周到期(%1)"}
                                   << QStringList{"Invalidate < '2024-06-12'",
                                                  "(Invalidate >= '2024-06-12' or Invalidate is null)",
                                                  "Invalidate is null",
                                                  "Invalidate between '2024-06-10' and '2024-06-16 23:59:59'",
                                                  "Invalidate between '2024-06-17' and '2024-06-23 23:59:59'"}
                                   << 28 << "\r您确定要删除 %1 吗?\t";
        QTest::newRow("rewards") << Opener(rewards) << "奖惩记录" << 3 << "rewards"
                                 << QStringList{"本月奖惩(%1)"}
                                 << QStringList{"GrantDate between '2024-06-01' and '2024-06-30 23:59:59'"} << 17
                                 << "\r\n确定要删除%1的奖惩信息吗?\t";
        QTest::newRow("vacations") << Opener(vacations) << "休假记录" << 6 << "vacation" << QStringList{} << QStringList{}
                                   << 26 << "\r您确定要删除 %1 吗?\t";
        QTest::newRow("assessments") << Opener(assessments) << "考核记录" << 24 << "tests" << QStringList{} << QStringList{}
                                     << 40 << "\r\n确定要删除%1的信息吗?\t";
    }
    void kinds()
    {
        QFETCH(Opener, open);
        QFETCH(QString, caption);
        QFETCH(int, layout);
        QFETCH(QString, table);
        QFETCH(QStringList, links);
        QFETCH(QStringList, linkSql);
        QFETCH(int, deleteRight);
        QFETCH(QString, confirm);
        RecordingSink sink;
        QPointer<TRecordListFrm> frm = open(nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), caption);
        QCOMPARE(frm->Grid()->LayoutId(), layout);
        const int all = scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        QVERIFY2(all > 0, qPrintable(table));
        QCOMPARE(frm->Rows()->RecordCount(), all);
        QCOMPARE(frm->Links.size(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            const int expected = scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, linkSql.at(i))).toInt();
            QCOMPARE(frm->LinkText(i), links.at(i).arg(expected));
            // A link shows exactly what it counts.
            frm->Links.at(i)->click();
            QCOMPARE(frm->Rows()->RecordCount(), expected);
        }
        // "更多条件" shows the rest of the filter.
        QVERIFY(!frm->chkMore1->isChecked());
        frm->chkMore1->setChecked(true);
        // "重置" then "查询" lists every record again.
        frm->btnReset1->click();
        frm->btnQuery1->click();
        QCOMPARE(frm->Rows()->RecordCount(), all);

        // Delete: the right first, then the kind's own question.
        frm->Rows()->First();
        const QString name = frm->Rows()->FieldByName("EmpName")->AsString();
        frm->actDelete1->trigger();
        QCOMPARE(sink.messages().size(), 1);
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(deleteRight));
        gOperator.Rights = QStringLiteral(",%1,").arg(deleteRight);
        sink.clear();
        sink.answer(MsgResult::Cancel);
        frm->actDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{confirm.contains("%1") ? confirm.arg(name) : confirm});
        QCOMPARE(frm->Rows()->RecordCount(), all);
        frm->close();
    }

    void contractEditorLife()
    {
        RecordingSink sink;
        gOperator.Rights = QStringLiteral(",27,,28,,10002,");
        QPointer<TRecordListFrm> list = RecordWindows::OpenContracts(nullptr);
        const int before = list->Rows()->RecordCount();
        const int openEnded = list->LinkCount(2);
        list->actNew1->trigger();
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(ed->windowTitle(), QStringLiteral("合同"));
        QVERIFY(ed->Editing());
        // A new contract has no end date.
        QVERIFY(static_cast<TqxDateTimePicker *>(ed->EditControl("Invalidate"))->AsDate().isNull());
        QVERIFY(!static_cast<TqxDateTimePicker *>(ed->EditControl("Signdate"))->AsDate().isNull());
        QCOMPARE(static_cast<QLineEdit *>(ed->EditControl("EmpName"))->text(),
                 scalar("select Name from employee where Id=(select min(EmpId) from empjoin)").toString());

        // The type is required.
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r类别必须填写\t")});
        QVERIFY(ed->Editing());
        // An end before the start is refused by the contract itself.
        sink.clear();
        ed->SetEditValue("ContractType", QStringLiteral("固定期限"));
        ed->SetEditValue("ContractNo", QStringLiteral("HT-2024-'01"));
        ed->SetEditValue("Invalidate", QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY(sink.messages().size() >= 1);
        QVERIFY(ed->Editing());
        QCOMPARE(list->Rows()->RecordCount(), before);
        // Without an end it is saved, shown, listed and counted open-ended.
        sink.clear();
        ed->SetEditValue("Invalidate", QVariant());
        QTest::mouseClick(ed->btnOk1, Qt::LeftButton);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!ed->Editing());
        const int id = ed->Values().value("ContractId").toInt();
        QVERIFY(id > 0);
        QCOMPARE(ed->ViewLabel("ContractNo")->text(), QStringLiteral("HT-2024-'01"));
        QCOMPARE(list->Rows()->RecordCount(), before + 1);
        list->Query();
        QCOMPARE(list->LinkCount(2), openEnded + 1);
        ed->resize(1280, 1024);
        SaveScreenshot(ed, QStringLiteral("contract-editor-view-1280"));

        // 修改 then 取消: back to the stored record.
        ed->actEdit1->trigger();
        QVERIFY(ed->Editing());
        ed->resize(800, 600);
        SaveScreenshot(ed, QStringLiteral("contract-editor-edit-800"));
        ed->SetEditValue("ContractNo", QStringLiteral("changed"));
        QTest::mouseClick(ed->btnCancel1, Qt::LeftButton);
        QVERIFY(!ed->Editing());
        QCOMPARE(ed->ViewLabel("ContractNo")->text(), QStringLiteral("HT-2024-'01"));

        // 删除 with its question; the row leaves the list.
        sink.clear();
        sink.answer(MsgResult::Ok);
        ed->actDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r确定要撤消该记录吗?\t")});
        QTRY_VERIFY(ed.isNull());
        QCOMPARE(scalar("select count(*) from contracts where ContractId=:I", {DBParam("I", id)}).toInt(), 0);
        QVERIFY(!list->Rows()->Locate("ContractId", id));
        list->close();
    }

    void filtersAndLinks()
    {
        RecordingSink sink;
        QPointer<TRecordListFrm> frm = RecordWindows::OpenContracts(nullptr);
        // Quotes typed are plain text.
        for (const QString &typed : {QStringLiteral("O'Brien"), QStringLiteral("_'--"), QStringLiteral("x' or '1'='1")}) {
            frm->SetFilter("EmpName", typed);
            QCOMPARE(frm->Query(), 0);
        }
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        // A link replaces every condition typed before.
        frm->SetFilter("EmpName", QStringLiteral("O'Brien"));
        frm->ClickLink(1);
        QCOMPARE(frm->Rows()->RecordCount(), frm->LinkCount(1));
        QVERIFY(frm->Rows()->RecordCount() > 0);
        frm->chkMore1->setChecked(true);
        frm->resize(1280, 1024);
        frm->show();
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("contract-list-1280"));
        frm->resize(800, 600);
        QTest::qWait(50);
        SaveScreenshot(frm, QStringLiteral("contract-list-800"));
        frm->close();
    }
};

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
