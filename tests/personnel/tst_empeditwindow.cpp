// The employee profile ("档案") driven offscreen on the demonstration
// company: a new employee created and filled on every page, read back after
// reopening, one field edited with every stored row compared before and
// after; the close question, navigation and delete, printing, pictures,
// rights, labels and bad input.

#include "RecordingSink.h"
#include "TestDb.h"
#include "UiTestTools.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/Clock.h"
#include "maintenance/DemoCompany.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmpPicturesFra.h"
#include "windows/personnel/EmpRecordFra.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeList.h"
#include "windows/personnel/EmponEditFrm.h"
#include "windows/personnel/RecordDialogFrm.h"
#include "windows/personnel/RecordEditFrm.h"
#include "personnel/Registers.h"
#include "personnel/ViewRights.h"
#include "report/Reports.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImageDialog.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/QxPhoto.h"
#include "toolkit/ReportPreviewFrm.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/Shell.h"
#include "windows/personnel/Broadcast.h"
#include "windows/personnel/DeptPickFrm.h"
#include "windows/personnel/ListGlueWindows.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// One value of a query on gDatabase, with optional named parameters.
QVariant scalar(const QString &sql, const TDBParameters &params = {}) { return gDatabase->Scalar(sql, params); }
// The same for queries written with :E, bound to the employee's Id.
QVariant empValue(const char *sql, int empId) { return scalar(QString::fromUtf8(sql), {DBParam("E", empId)}); }

// Every stored row of one employee, table by table, blobs by their hash.
QStringList storedRows(int empId)
{
    // One query per table holding the employee's data; "order by" keeps rows in the same order on
    // every call so two snapshots line up row by row. empback rows are reached through empjout by
    // JoutId.
    const char *const queries[] = {
        "select * from employee where Id=:E",        "select * from empjoin where EmpId=:E",
        "select * from emptrials where EmpId=:E",    "select * from photo where EmpId=:E",
        "select * from empimages where EmpId=:E order by Id", "select * from relationship where EmpId=:E order by Id",
        "select * from workstory where EmpId=:E order by Id", "select * from education where EmpId=:E order by Id",
        "select * from certificates where EmpId=:E order by Id", "select * from contracts where EmpId=:E order by ContractId",
        "select * from postmove where EmpId=:E order by Id", "select * from vacation where EmpId=:E order by Id",
        "select * from empjout where EmpId=:E order by Id",
        "select b.* from empback b join empjout j on j.Id=b.JoutId where j.EmpId=:E order by b.JoutId",
        "select * from Zpapply where EmpId=:E"};
    QStringList out;
    // Each row becomes "table: col=value|col=value…": the table is the fourth space-separated word
    // of the query (employee, or empback for the join), column names are lower-cased, and blobs
    // are written as their MD5 hex, so a changed picture shows as one changed cell.
    for (const char *sql : queries) {
        QSqlQuery q = gDatabase->RunQuery(QString::fromLatin1(sql), {DBParam("E", empId)});
        while (q.next()) {
            QStringList cells;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = q.value(i);
                const QString text = v.typeId() == QMetaType::QByteArray
                                         ? QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Md5).toHex())
                                         : v.toString();
                cells << rec.fieldName(i).toLower() + QLatin1Char('=') + text;
            }
            out << QString::fromLatin1(sql).section(QLatin1Char(' '), 3, 3) + QLatin1String(": ") + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

TRecordEditFrm *editorWindow()
{
    // Looks through the top-level windows for a visible record editor; the loop never stops early,
    // so the last one met is returned, or nullptr when there is none.
    TRecordEditFrm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TRecordEditFrm *>(w); e && e->isVisible())
            found = e;
    return found;
}

// Searches top-level windows first, then every widget, so the leaving editor is found whether it
// is its own window or placed inside another.
TDisbackEditFrm *leavingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TDisbackEditFrm *>(w); d && d->isVisible())
            return d;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<TDisbackEditFrm *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Midnight of the given day, the form in which dates are handed to the pickers here.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// A dialog of the profile answered with values, then "确定".
void answerDialog(const QString &caption, const QVariantMap &values)
{
    // Registers a handler for the next profile dialog: it checks the caption, sets each value on
    // the main fields when a control of that name exists and otherwise on the fields of the tab
    // holding it, then clicks 确定. Call it before the click that opens the dialog.
    WhenModal<TRecordDialog>([caption, values](TRecordDialog *dlg) {
        QCOMPARE(dlg->windowTitle(), caption);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (dlg->Fields()->Control(it.key()))
                dlg->Fields()->Set(it.key(), it.value());
            else
                dlg->TabFields(it.key())->Set(it.key(), it.value());
        }
        QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
    });
}

void pickDepartment(const QString &code)
{
    // Answers the next department picker by selecting the given code and clicking its select
    // button.
    WhenModal<TDeptPickFrm>([code](TDeptPickFrm *pick) {
        pick->SelectCode(code);
        QTest::mouseClick(pick->btnSelect1, Qt::LeftButton);
    });
}

// Clicks the middle of the picture area, which selects that picture in the image box.
void clickPhoto(TqxPhoto *photo) { QTest::mouseClick(photo, Qt::LeftButton, {}, photo->PictureRect().center()); }

// Saves a 60×40 image of one colour under the given name in the given format; the extension need
// not match the format, which badInput uses for a PNG named scan.txt.
QString writeImage(const QTemporaryDir &dir, const char *name, const char *format, const QColor &color)
{
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(QString::fromLatin1(name));
    img.save(path, format);
    return path;
}

} // namespace

class TestEmpEditWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The database and demo company (40 employees, seed 5, with photos) are built once for all
    // slots, so rows written by one slot are seen by later ones, and queries such as min(EmpId)
    // pick from whatever is there then. The file-open hook is saved because slots replace it.
    void initTestCase()
    {
        InstallListGlueWindows();
        TestDb::openFreshSqlite();
        SetClock([] { return QDateTime(QDate(2024, 6, 12), QTime(10, 30)); });
        gOperator.LoginId = QStringLiteral("sa");
        RecordingSink sink;
        DemoCompany::Options o;
        o.employees = 40;
        o.seed = 5;
        o.photos = true;
        DemoCompany::Generate(o);
        InstallDepartmentPicker();
        m_open = Shell::AskOpenFileName;
    }
    void cleanupTestCase()
    {
        // Puts back the file-open hook and the department picker and clears the clock, login,
        // rights and view rights, all of them globals.
        Shell::AskOpenFileName = m_open;
        LookupPickers::Install(TLookupKind::Department, {});
        SetClock({});
        gOperator.LoginId.clear();
        gOperator.Rights.clear();
        gViewRights = ROperatorRight();
    }
    // Each slot starts as "sa" with no rights text and no view restriction, undoing what rights(),
    // printProfile() and the view tests set.
    void init()
    {
        gOperator.LoginId = QStringLiteral("sa");
        gOperator.Rights.clear();
        gViewRights = ROperatorRight();
    }
    void cleanup()
    {
        // Every profile window still open is scheduled for deletion and the deferred deletes run
        // at once, so editorWindow() and leavingWindow() in the next slot cannot find a window
        // left from this one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TWinFrm *>(w))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new employee through every page, found again after reopening; then
    // one field changed and nothing else in the database.
    void newEmployeeOnEveryPage()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        // QPointer turns null when the window deletes itself, which the QTRY checks after close()
        // rely on.
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->NewClick();
        frm->show();
        frm->resize(1280, 1024);
        // NewClick puts a blank employee in the edit face: title 新职员, focus on the name, birthday
        // empty.
        QVERIFY(frm->Editing());
        QCOMPARE(frm->windowTitle(), QStringLiteral("新职员"));
        QCOMPARE(frm->lblTitle1->text(), QStringLiteral("新建档案"));
        QCOMPARE(frm->focusWidget(), frm->edtName1);
        QVERIFY(frm->edtBirthday1->AsDate().isNull());
        SaveScreenshot(frm, QStringLiteral("profile-edit-1280"));

        // Name, then code, are required.
        frm->SaveAction1->trigger();
        // With nothing typed the name is reported first; once it is given, the code; the window
        // stays in the edit face each time.
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r对不起,姓名必须填写.\t")});
        // The apostrophes in name and phone must come back unchanged, which the lookups by Name
        // and Tel after the save check.
        frm->edtName1->setText(QStringLiteral("欧阳'晓"));
        frm->SaveAction1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r对不起, 档案号必须填写.\t"));
        QVERIFY(frm->Editing());
        sink.clear();

        QTest::keyClicks(frm->edtCode1, "E-9001");
        frm->edtSex1->setCurrentIndex(frm->edtSex1->findText(QStringLiteral("女")));
        frm->edtFolk1->setEditText(QStringLiteral("回族"));
        frm->edtDiploma1->setEditText(QStringLiteral("本科"));
        frm->edtNative1->setText(QStringLiteral("浙江"));
        frm->edtBirthday1->SetAsDate(day(1990, 3, 4));
        frm->edtJobTitle1->setEditText(QStringLiteral("工程师"));
        frm->edtIsMry1->setEditText(QStringLiteral("已婚"));
        frm->edtParty1->setEditText(QStringLiteral("群众"));
        frm->edtHukou1->setText(QStringLiteral("杭州市"));
        frm->edtAddress1->setText(QStringLiteral("上海市徐汇区"));
        frm->edtBirthPlace1->setText(QStringLiteral("宁波"));
        frm->edtNickName1->setText(QStringLiteral("小欧"));
        QTest::keyClicks(frm->edtIdCode1, "330102199003040021");
        QTest::keyClicks(frm->edtTel1, "021-5555'01");
        // The picker handler is in place before btnDept1 is clicked; code 01 fills in the
        // department name.
        pickDepartment(QStringLiteral("01"));
        QTest::mouseClick(frm->btnDept1, Qt::LeftButton);
        QVERIFY(!frm->edtDeptName1->text().isEmpty());
        frm->edtDuty1->setEditText(QStringLiteral("文员"));
        frm->edtJoindate1->SetAsDate(day(2024, 5, 6));
        frm->edtTestDate1->SetAsDate(day(2024, 8, 6));
        // SaveClick returns true and leaves the edit face; the new EmpId comes from Current(), and
        // department, trial date and phone are read straight from their tables.
        QVERIFY(frm->SaveClick());
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        QVERIFY(!frm->Editing());
        const int id = frm->Current().EmpId;
        QVERIFY(id > 0);
        QCOMPARE(frm->windowTitle(), QStringLiteral("欧阳'晓"));
        QCOMPARE(scalar("select count(*) from employee where Name=:N", {DBParam("N", QStringLiteral("欧阳'晓"))}).toInt(), 1);
        QCOMPARE(empValue("select Tel from employee where Id=:E", id).toString(), QStringLiteral("021-5555'01"));
        QCOMPARE(empValue("select d.Code from empjoin j, department d where d.Id=j.DutyDeptId and j.EmpId=:E", id).toString(),
                 QStringLiteral("01"));
        QCOMPARE(empValue("select TestDate from emptrials where EmpId=:E", id).toDateTime().date(), QDate(2024, 8, 6));
        QCOMPARE(frm->ViewText("Dept"), frm->edtDeptName1->text());

        // Saving again from the edit face updates him: no second employee.
        frm->EditClick();
        // 修改 on the saved employee and a second save update him, so the count by name stays 1.
        QCOMPARE(frm->lblTitle1->text(), QStringLiteral("修改档案"));
        QVERIFY(frm->SaveClick());
        QCOMPARE(scalar("select count(*) from employee where Name=:N", {DBParam("N", QStringLiteral("欧阳'晓"))}).toInt(), 1);

        // Family, work and education.
        const struct {
            TEmponEditFrm::Tab tab;
            const char *caption;
            QVariantMap values;
            const char *table;
        } histories[] = {{TEmponEditFrm::tbRelatives, "社会关系", {{"Name", QStringLiteral("欧阳明")}, {"Relation", QStringLiteral("父亲")}}, "relationship"},
                         {TEmponEditFrm::tbWork, "工作经历", {{"Company", QStringLiteral("甲'公司")}, {"Duty", QStringLiteral("助理")}}, "workstory"},
                         {TEmponEditFrm::tbEducation, "学习简历", {{"School", QStringLiteral("浙江大学")}, {"Major", QStringLiteral("本科")}}, "education"}};
        // Each history tab gets one row through its dialog, checked in both the grid and its
        // table.
        for (const auto &h : histories) {
            frm->Tabs1->setCurrentIndex(h.tab);
            // The grids' layout ids are 38 plus the tab's distance from tbRelatives.
            QCOMPARE(frm->HistoryGrid(h.tab)->LayoutId(), 38 + (h.tab - TEmponEditFrm::tbRelatives));
            answerDialog(QString::fromUtf8(h.caption), h.values);
            QTest::mouseClick(frm->HistoryButton(h.tab, QStringLiteral("添加")), Qt::LeftButton);
            QCOMPARE(frm->HistoryGrid(h.tab)->DataSet()->RecordCount(), 1);
            QCOMPARE(scalar(QStringLiteral("select count(*) from %1 where EmpId=:E").arg(QLatin1String(h.table)), {DBParam("E", id)}).toInt(), 1);
        }

        // A certificate with its scan.
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbCertificates);
        // The certificate dialog opens the image dialog itself when PickField("CertImageShown") is
        // called, so that handler is registered inside this one, before the call; the stored scan
        // must exceed 100 bytes.
        WhenModal<TRecordDialog>([](TRecordDialog *dlg) {
            dlg->Fields()->Set("CertName", QStringLiteral("驾驶证"));
            dlg->Fields()->Set("CertCode", QStringLiteral("JZ-01"));
            WhenModal<TImageDlgFrm>([](TImageDlgFrm *img) {
                QImage scan(40, 30, QImage::Format_RGB32);
                scan.fill(Qt::darkCyan);
                img->ShowPicture(TPicture(scan, QStringLiteral("jpg")));
                img->OkClick();
            });
            QVERIFY(dlg->Fields()->PickField("CertImageShown"));
            QTest::mouseClick(dlg->btnOk1, Qt::LeftButton);
        });
        QTest::mouseClick(frm->RecordFrame(TEmponEditFrm::pgBasic)->btnAdd1, Qt::LeftButton);
        QCOMPARE(frm->RecordFrame(TEmponEditFrm::pgBasic)->Rows()->RecordCount(), 1);
        QVERIFY(empValue("select CertImage from certificates where EmpId=:E", id).toByteArray().size() > 100);

        // Photo and one picture.
        WhenModal<TImageDlgFrm>([](TImageDlgFrm *img) {
            QImage photo(90, 110, QImage::Format_RGB32);
            photo.fill(Qt::darkYellow);
            img->ShowPicture(TPicture(photo, QStringLiteral("jpg")));
            img->OkClick();
        });
        // PhotoClick opens the image dialog answered above with a 90×110 picture; the photo row
        // must then hold more than 100 bytes.
        frm->PhotoClick();
        QVERIFY(empValue("select Photo from photo where EmpId=:E", id).toByteArray().size() > 100);
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbPictures);
        const QString png = writeImage(dir, "diploma.png", "PNG", Qt::blue);
        // The hook returns the PNG's path without a file dialog; the name asked for next becomes
        // the Subject of the empimages row.
        Shell::AskOpenFileName = [png](QWidget *, const QString &, const QString &, const QString &) { return png; };
        WhenModal<QInputDialog>([](QInputDialog *box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
            QCOMPARE(box->labelText(), QStringLiteral("请输入图片名称"));
            box->setTextValue(QStringLiteral("毕业证"));
            box->accept();
        });
        frm->Pictures1->actPicAdd1->trigger();
        QCOMPARE(frm->Pictures1->ImageBox1->Count(), 1);
        QCOMPARE(empValue("select Subject from empimages where EmpId=:E", id).toString(), QStringLiteral("毕业证"));

        // Other items and the custom fields.
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbOther);
        // The other-items tab and the notes tab both use a dialog captioned 其他; ViewText keys
        // carry the tab as a prefix, Other.School and Notes.S1.
        answerDialog(QStringLiteral("其他"), {{"School", QStringLiteral("浙江大学")}, {"Specialty", QStringLiteral("机械")},
                                             {"YiBaoId", QStringLiteral("YB-1")}, {"Training", QStringLiteral("安全培训")}});
        QTest::mouseClick(frm->btnOtherEdit1, Qt::LeftButton);
        QCOMPARE(frm->ViewText("Other.School"), QStringLiteral("浙江大学"));
        QCOMPARE(frm->ViewText("Other.Training"), QStringLiteral("安全培训"));
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbNotes);
        answerDialog(QStringLiteral("其他"), {{"S1", QStringLiteral("A'栋")}, {"OtherNote", QStringLiteral("备注一")}});
        QTest::mouseClick(frm->btnNotesEdit1, Qt::LeftButton);
        QCOMPARE(frm->ViewText("Notes.S1"), QStringLiteral("A'栋"));
        QCOMPARE(frm->ViewText("Notes.OtherNote"), QStringLiteral("备注一"));

        // A contract, a transfer and a vacation from their pages.
        frm->SelectPage(TEmponEditFrm::pgContracts);
        // Contracts, transfers and vacations are added in a non-modal editor found by
        // editorWindow(); Confirm saves it and the page's grid gains a row.
        QTest::mouseClick(frm->RecordFrame(TEmponEditFrm::pgContracts)->btnAdd1, Qt::LeftButton);
        QPointer<TRecordEditFrm> ed = editorWindow();
        QVERIFY(ed);
        ed->SetEditValue("ContractType", QStringLiteral("固定期限"));
        ed->SetEditValue("ContractNo", QStringLiteral("HT-9001"));
        QVERIFY(ed->Confirm());
        ed->close();
        QCOMPARE(frm->RecordFrame(TEmponEditFrm::pgContracts)->Rows()->RecordCount(), 1);
        SaveScreenshot(frm, QStringLiteral("profile-contracts-1280"));

        frm->SelectPage(TEmponEditFrm::pgTransfers);
        QTest::mouseClick(frm->RecordFrame(TEmponEditFrm::pgTransfers)->btnAdd1, Qt::LeftButton);
        ed = editorWindow();
        QVERIFY(ed);
        ed->SetEditValue("MoveDate", day(2024, 6, 1));
        // The transfer editor's department button is found by object name; the picker answers with
        // 02.
        pickDepartment(QStringLiteral("02"));
        QTest::mouseClick(ed->findChild<QToolButton *>("btnDeptName2"), Qt::LeftButton);
        ed->SetEditValue("Duty2", QStringLiteral("主管"));
        ed->SetEditValue("MoveReason", QStringLiteral("工作需要"));
        QVERIFY(ed->Confirm());
        ed->close();
        QCOMPARE(frm->RecordFrame(TEmponEditFrm::pgTransfers)->Rows()->RecordCount(), 1);
        // The transfer's move date lands in empjoin.DutyDate, and its duty and department in the
        // basic view.
        QCOMPARE(empValue("select DutyDate from empjoin where EmpId=:E", id).toDateTime().date(), QDate(2024, 6, 1));
        // The basic data shows where the transfer put him.
        QCOMPARE(frm->ViewText("Duty"), QStringLiteral("主管"));
        QCOMPARE(frm->ViewText("Dept"), empValue("select d.Name from empjoin j, department d where d.Id=j.DutyDeptId and j.EmpId=:E", id).toString());
        SaveScreenshot(frm, QStringLiteral("profile-transfers-1280"));

        frm->SelectPage(TEmponEditFrm::pgVacations);
        QTest::mouseClick(frm->RecordFrame(TEmponEditFrm::pgVacations)->btnAdd1, Qt::LeftButton);
        ed = editorWindow();
        QVERIFY(ed);
        ed->SetEditValue("Typ", QStringLiteral("年假"));
        QVERIFY(ed->Confirm());
        ed->close();
        QCOMPARE(frm->RecordFrame(TEmponEditFrm::pgVacations)->Rows()->RecordCount(), 1);
        SaveScreenshot(frm, QStringLiteral("profile-vacations-1280"));
        // An editor opened from a page outlives a visit to the others.
        QTest::mouseClick(frm->RecordFrame(TEmponEditFrm::pgVacations)->btnAdd1, Qt::LeftButton);
        // A second vacation editor with unsaved text stays open while three other pages are shown;
        // the QPointer proves it survives, still editing, and CancelEdit then hides or deletes it.
        ed = editorWindow();
        QVERIFY(ed);
        ed->SetEditValue("Remarks", QStringLiteral("未完成的输入"));
        for (TEmponEditFrm::Page p : {TEmponEditFrm::pgTrainings, TEmponEditFrm::pgAssessments, TEmponEditFrm::pgRewards}) {
            frm->SelectPage(p);
            QVERIFY(frm->RecordFrame(p));
            SaveScreenshot(frm, QStringLiteral("profile-page%1-1280").arg(int(p)));
        }
        QVERIFY(ed);
        QVERIFY(ed->Editing());
        ed->CancelEdit();
        QTRY_VERIFY(ed.isNull() || !ed->isVisible());

        // Salary data and joining.
        frm->SelectPage(TEmponEditFrm::pgSalary);
        // The salary page's 修改 opens a dialog captioned 修改; its values are read back under Salary.
        // keys.
        answerDialog(QStringLiteral("修改"), {{"BankId", QStringLiteral("6222-01")}, {"GangchiBZ", QStringLiteral("300")}});
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgSalary, QStringLiteral("修改")), Qt::LeftButton);
        QCOMPARE(frm->PageText("Salary.BankId"), QStringLiteral("6222-01"));
        QCOMPARE(frm->PageText("Salary.GangchiBZ"), QStringLiteral("300"));
        SaveScreenshot(frm, QStringLiteral("profile-salary-1280"));
        frm->SelectPage(TEmponEditFrm::pgJoining);
        // The joining page has data because the employee has a join date, 2024-05-06, which it
        // shows.
        QVERIFY(!frm->PageEmpty(TEmponEditFrm::pgJoining));
        answerDialog(QStringLiteral("入职"), {{"ComeFrom", QStringLiteral("校园招聘")}, {"Joinmarks", QStringLiteral("首批")}});
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgJoining, QStringLiteral("修改")), Qt::LeftButton);
        QCOMPARE(frm->PageText("Joining.ComeFrom"), QStringLiteral("校园招聘"));
        QCOMPARE(frm->PageText("Joining.Joindate"), QStringLiteral("2024-05-06"));
        SaveScreenshot(frm, QStringLiteral("profile-joining-1280"));

        // Probation: empty, then one; the regular date given in the basic
        // data is kept.
        frm->SelectPage(TEmponEditFrm::pgProbation);
        // With no trial row the page shows its empty label naming him; 建立 opens an editor whose
        // TestDate is already the 2024-08-06 from the basic data. After Confirm the editor is
        // deleted, not only hidden, so QTRY waits for the QPointer to go null.
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgProbation));
        QCOMPARE(frm->EmptyLabel(TEmponEditFrm::pgProbation)->text(), QStringLiteral("没有 欧阳'晓 的相关试用信息."));
        SaveScreenshot(frm, QStringLiteral("profile-probation-empty-1280"));
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgProbation, QStringLiteral("建立")), Qt::LeftButton);
        ed = editorWindow();
        QVERIFY(ed);
        QCOMPARE(static_cast<TqxDateTimePicker *>(ed->EditControl("TestDate"))->AsDate().toDateTime().date(), QDate(2024, 8, 6));
        ed->SetEditValue("TryJob", QStringLiteral("技术员"));
        ed->SetEditValue("TryWage", 2500);
        QVERIFY(ed->Confirm());
        QTRY_VERIFY(ed.isNull());
        QVERIFY(!frm->PageEmpty(TEmponEditFrm::pgProbation));
        QCOMPARE(frm->PageText("Probation.TryJob"), QStringLiteral("技术员"));
        QCOMPARE(frm->PageText("Probation.TestDate"), QStringLiteral("2024-08-06"));
        SaveScreenshot(frm, QStringLiteral("profile-probation-1280"));

        // Leaving and return.
        frm->SelectPage(TEmponEditFrm::pgLeaving);
        // 离职 opens the leaving editor; saving sets employee.JoutId and fills the page.
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgLeaving));
        QCOMPARE(frm->EmptyLabel(TEmponEditFrm::pgLeaving)->text(), QStringLiteral("没有 欧阳'晓 的相关离职信息."));
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgLeaving, QStringLiteral("离职")), Qt::LeftButton);
        QPointer<TDisbackEditFrm> leave = leavingWindow();
        QVERIFY(leave);
        leave->dtpDisdate1->SetAsDate(day(2024, 6, 10));
        leave->cbxDistype1->setEditText(QStringLiteral("辞职"));
        QVERIFY(leave->SaveLeavingClick());
        QTRY_VERIFY(leave.isNull());
        QVERIFY(!frm->PageEmpty(TEmponEditFrm::pgLeaving));
        QCOMPARE(frm->PageText("Leaving.Distype"), QStringLiteral("辞职"));
        QVERIFY(empValue("select JoutId from employee where Id=:E", id).toInt() > 0);
        SaveScreenshot(frm, QStringLiteral("profile-leaving-1280"));
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgLeaving, QStringLiteral("修改")), Qt::LeftButton);
        leave = leavingWindow();
        QVERIFY(leave);
        QCOMPARE(leave->CurrentFace(), TDisbackEditFrm::LeavingEdit);
        leave->CancelClick();
        // After the cancel, ReturnClick switches the same window to the return face; saving the
        // return clears JoutId and stores one empback row, so the leaving page is empty again.
        leave->ReturnClick();
        QCOMPARE(leave->CurrentFace(), TDisbackEditFrm::ReturnEdit);
        pickDepartment(QStringLiteral("01"));
        QTest::mouseClick(leave->btnBackDept1, Qt::LeftButton);
        leave->cbxBackDuty1->setEditText(QStringLiteral("文员"));
        QVERIFY2(leave->SaveReturnClick(), qPrintable(sink.texts().join('|')));
        leave->close();
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgLeaving));
        QVERIFY(empValue("select JoutId from employee where Id=:E", id).isNull());
        QCOMPARE(empValue("select count(*) from empback b join empjout j on j.Id=b.JoutId where j.EmpId=:E", id).toInt(), 1);

        // The interview page of someone who never applied.
        frm->SelectPage(TEmponEditFrm::pgInterview);
        // The empty interview label ends in two tab characters, unlike the other pages' labels.
        QCOMPARE(frm->EmptyLabel(TEmponEditFrm::pgInterview)->text(), QStringLiteral("没有 欧阳'晓 的相关面试信息.\t\t"));
        SaveScreenshot(frm, QStringLiteral("profile-interview-1280"));
        frm->SelectPage(TEmponEditFrm::pgBasic);
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbRelatives);
        SaveScreenshot(frm, QStringLiteral("profile-view-1280"));
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
        QTRY_VERIFY(frm.isNull());

        // Reopened: everything is there.
        REmployees back;
        // Fetched again and loaded into a new window, so every value checked, such as Duty 主管 from
        // the transfer, comes from the database and not from the first window.
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, back));
        frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(back);
        frm->show();
        const QList<QPair<const char *, QString>> shown = {
            {"Name", QStringLiteral("欧阳'晓")}, {"Code", QStringLiteral("E-9001")},   {"Sex", QStringLiteral("女")},
            {"Folk", QStringLiteral("回族")},   {"Birthday", QStringLiteral("1990-03-04")}, {"Party", QStringLiteral("群众")},
            {"Duty", QStringLiteral("主管")},   {"Other.Tel", QStringLiteral("021-5555'01")}, {"Other.YiBaoId", QStringLiteral("YB-1")},
            {"Other.Specialty", QStringLiteral("机械")}, {"Notes.S1", QStringLiteral("A'栋")}};
        for (const auto &[key, text] : shown)
            QCOMPARE(frm->ViewText(QString::fromLatin1(key)), text);
        QVERIFY(!frm->Photo1->Picture().IsEmpty());
        QCOMPARE(frm->Pictures1->ImageBox1->Count(), 1);
        QCOMPARE(frm->Pictures1->ImageBox1->Photos().first()->Caption(), QStringLiteral("毕业证"));
        QCOMPARE(frm->RecordFrame(TEmponEditFrm::pgBasic)->Rows()->RecordCount(), 1);
        for (const auto &h : histories) {
            frm->Tabs1->setCurrentIndex(h.tab);
            QCOMPARE(frm->HistoryGrid(h.tab)->DataSet()->RecordCount(), 1);
        }
        for (TEmponEditFrm::Page p : {TEmponEditFrm::pgContracts, TEmponEditFrm::pgTransfers, TEmponEditFrm::pgVacations}) {
            frm->SelectPage(p);
            QCOMPARE(frm->RecordFrame(p)->Rows()->RecordCount(), 1);
        }
        frm->SelectPage(TEmponEditFrm::pgSalary);
        QCOMPARE(frm->PageText("Salary.BankId"), QStringLiteral("6222-01"));
        frm->SelectPage(TEmponEditFrm::pgJoining);
        QCOMPARE(frm->PageText("Joining.Joinmarks"), QStringLiteral("首批"));
        frm->SelectPage(TEmponEditFrm::pgProbation);
        QCOMPARE(frm->PageText("Probation.TryJob"), QStringLiteral("技术员"));

        // One field edited: only that column changes.
        const QStringList before = storedRows(id);
        frm->EditClick();
        QCOMPARE(frm->edtDuty1->currentText(), QStringLiteral("主管"));
        frm->edtAddress1->setText(QStringLiteral("北京市海淀区"));
        QVERIFY(frm->SaveClick());
        const QStringList after = storedRows(id);
        QCOMPARE(after.size(), before.size());
        QStringList changed;
        for (int i = 0; i < before.size(); ++i) {
            const QStringList a = before[i].split(QLatin1Char('|')), b = after[i].split(QLatin1Char('|'));
            for (int c = 0; c < a.size(); ++c)
                if (a.value(c) != b.value(c))
                    changed << b.value(c);
        }
        QCOMPARE(changed, QStringList{QStringLiteral("address=北京市海淀区")});
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        // The same view at 800×600, kept as a screenshot.
        frm->resize(800, 600);
        frm->SelectPage(TEmponEditFrm::pgBasic);
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbOther);
        SaveScreenshot(frm, QStringLiteral("profile-view-800"));
        frm->close();
    }

    // The close question in its three answers; "新建" then "取消" closes,
    // "修改" then "取消" returns to the view face.
    void closeQuestion()
    {
        RecordingSink sink;
        // The employee with the lowest EmpId in empjoin; his phone is kept to check that refused
        // saves leave it alone.
        const int id = scalar("select min(EmpId) from empjoin").toInt();
        const QString tel = empValue("select Tel from employee where Id=:E", id).toString();
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        // The whole question text, naming the employee, is compared.
        const QString question = QStringLiteral("\r职员%1信息已修改, 是否保存?\t\t").arg(e.Employee.Name);

        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->show();
        frm->EditClick();
        // Nothing typed: no question.
        frm->CancelClick();
        // 取消 with nothing typed leaves the edit face without asking and the title is his name
        // again.
        QVERIFY(!frm->Editing());
        QCOMPARE(frm->windowTitle(), e.Employee.Name);
        frm->EditClick();
        frm->edtTel1->setText(QStringLiteral("110"));
        // Answered Cancel, close() returns false and the window stays; answered No, it closes and
        // the stored phone is unchanged.
        sink.answer(MsgResult::Cancel);
        QVERIFY(!frm->close());
        QCOMPARE(sink.texts(), QStringList{question});
        QVERIFY(frm->isVisible());
        sink.answer(MsgResult::No);
        QVERIFY(frm->close());
        QTRY_VERIFY(frm.isNull());
        QCOMPARE(empValue("select Tel from employee where Id=:E", id).toString(), tel);

        frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->show();
        frm->EditClick();
        frm->edtTel1->setText(QStringLiteral("110"));
        // Answered Yes, closing saves first, so the phone becomes 110.
        sink.answer(MsgResult::Yes);
        QVERIFY(frm->close());
        QTRY_VERIFY(frm.isNull());
        QCOMPARE(empValue("select Tel from employee where Id=:E", id).toString(), QStringLiteral("110"));

        sink.clear();
        frm = new TEmponEditFrm(TEmponEditOps{});
        frm->show();
        // 新建 then 取消 with nothing typed closes the window without any message.
        frm->NewAction1->trigger();
        frm->CancelAction1->trigger();
        QTRY_VERIFY(frm.isNull());
        QVERIFY(sink.messages().isEmpty());
    }

    // A new employee saved into a department the clerk may not see: the
    // reload is refused, yet the window leaves the edit face and a second
    // save updates the same employee.
    void saveOutsideView()
    {
        RecordingSink sink;
        // The smallest and largest two-character department codes serve as the visible and the
        // hidden department; they must differ.
        const QString mine = scalar("select min(Code) from department where length(Code)=2").toString();
        const QString other = scalar("select max(Code) from department where length(Code)=2").toString();
        QVERIFY(mine != other);
        gViewRights.EmpViewAllDept = false;
        gViewRights.EmpViewDepts = {RShortDept{mine, QString()}};
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->show();
        frm->NewClick();
        frm->edtName1->setText(QStringLiteral("视外"));
        frm->edtCode1->setText(QStringLiteral("OUT-1"));
        pickDepartment(other);
        QTest::mouseClick(frm->btnDept1, Qt::LeftButton);
        // The save succeeds though FetchEmployee then refuses the hidden employee; the window
        // still leaves the edit face and keeps his Id.
        QVERIFY(frm->SaveClick());
        QVERIFY(!frm->Editing());
        const int id = frm->Current().EmpId;
        QVERIFY(id > 0);
        QCOMPARE(frm->ViewText("Name"), QStringLiteral("视外"));
        REmployees hidden;
        QVERIFY(!TEmployeeSet::FetchEmployee(id, 0, hidden));
        frm->EditClick();
        frm->edtTel1->setText(QStringLiteral("88"));
        // The second save updates the row just made: one empjoin row with code OUT-1, phone 88.
        QVERIFY(frm->SaveClick());
        QCOMPARE(scalar("select count(*) from empjoin where Code='OUT-1'").toInt(), 1);
        QCOMPARE(empValue("select Tel from employee where Id=:E", id).toString(), QStringLiteral("88"));
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        frm->close();
    }

    // Through the employee list: its rows follow the saves, next and
    // previous walk its rows, and deleting moves on, back, then closes.
    void listNavigationAndDelete()
    {
        RecordingSink sink;
        // Three employees of their own, found by their code.
        QList<int> ids;
        // SaveEmployee fills r.Id, kept in ids in the order saved.
        for (int i = 0; i < 3; ++i) {
            REmployee r;
            r.Name = QStringLiteral("删除%1").arg(i);
            r.Code = QStringLiteral("DEL-%1").arg(i);
            QVERIFY(TEmployeeSet::SaveEmployee(r));
            ids << r.Id;
        }
        TEmployeeList list;
        // The code filter DEL- finds the three; Locate puts the list on the middle one before the
        // window opens from it.
        list.Where()->CodeFld()->SetValue(QStringLiteral("DEL-"));
        QCOMPARE(list.Search(), 3);
        QVERIFY(list.DataSet()->Locate("Id", ids[1]));
        // OpenFromList opens on the list's current row, ids[1].
        QPointer<TEmponEditFrm> frm = TEmponEditFrm::OpenFromList(&list, false, nullptr);
        QVERIFY(frm);
        QCOMPARE(frm->Current().EmpId, ids[1]);
        // Next moves to ids[2], then stays there at the last row; Prev returns to ids[1].
        frm->NextAction1->trigger();
        QCOMPARE(frm->Current().EmpId, ids[2]);
        frm->NextAction1->trigger();
        QCOMPARE(frm->Current().EmpId, ids[2]);
        frm->PrevAction1->trigger();
        QCOMPARE(frm->Current().EmpId, ids[1]);

        // A save updates the list's row.
        frm->EditClick();
        // After the save the list's row for ids[1] shows the new nickname.
        frm->edtNickName1->setText(QStringLiteral("二号"));
        QVERIFY(frm->SaveClick());
        QVERIFY(list.DataSet()->Locate("Id", ids[1]));
        QCOMPARE(list.NickNameFld()->AsString(), QStringLiteral("二号"));

        // Delete the middle one: the next is shown; cancel keeps him.
        sink.answer(MsgResult::Cancel);
        // The question names 删除1; answered Cancel all three rows stay. The next trigger deletes
        // him: the following row, ids[2], is shown and the list drops to 2.
        frm->DeleteAction1->trigger();
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n您确定要删除删除1的所有信息吗?\t"));
        QCOMPARE(list.DataSet()->RecordCount(), 3);
        frm->DeleteAction1->trigger();
        QCOMPARE(frm->Current().EmpId, ids[2]);
        QCOMPARE(list.DataSet()->RecordCount(), 2);
        QCOMPARE(empValue("select count(*) from employee where Id=:E", ids[1]).toInt(), 0);
        // The last one: the one before is shown.
        frm->DeleteAction1->trigger();
        // Deleting ids[2], now the last row, shows the one before; deleting ids[0], the only row
        // left, closes the window and empties the list.
        QCOMPARE(frm->Current().EmpId, ids[0]);
        // The only one: the window closes.
        frm->DeleteAction1->trigger();
        QTRY_VERIFY(frm.isNull());
        QCOMPARE(list.DataSet()->RecordCount(), 0);
    }

    // A clerk who sees one department: through the list, next walks his
    // department's rows; without it, navigation stops at the first key
    // outside his view and never shows that employee.
    void navigationAcrossViewRestriction()
    {
        // The top department with the most employees.
        QHash<QString, int> counts;
        // Counts employees per two-character prefix of their department code and keeps the prefix
        // with most; on a tie the first met in hash order stays.
        QSqlQuery top = gDatabase->RunQuery(QStringLiteral("select d.Code from empjoin j join department d on d.Id=j.DutyDeptId"), {});
        while (top.next())
            ++counts[top.value(0).toString().left(2)];
        QString code;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (code.isEmpty() || it.value() > counts.value(code))
                code = it.key();
        QList<int> seen;
        // Employees whose department code starts with that prefix, by EmpId; at least two are
        // needed for a walk.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select j.EmpId from empjoin j join department d on d.Id=j.DutyDeptId where d.Code like :C order by j.EmpId"),
            {DBParam("C", code + QLatin1Char('%'))});
        while (q.next())
            seen << q.value(0).toInt();
        QVERIFY(seen.size() >= 2);
        // With the view restricted to that code, the list's rows must equal seen as a set.
        gViewRights.EmpViewAllDept = false;
        gViewRights.EmpViewDepts = {RShortDept{code, QString()}};

        TEmployeeList list;
        list.Search();
        QList<int> rows;
        for (list.DataSet()->First(); !list.DataSet()->Eof(); list.DataSet()->Next())
            rows << list.IdFld()->AsInteger();
        QCOMPARE(QSet<int>(rows.begin(), rows.end()), QSet<int>(seen.begin(), seen.end()));
        list.DataSet()->First();
        QPointer<TEmponEditFrm> frm = TEmponEditFrm::OpenFromList(&list, false, nullptr);
        // Walking Next from the list's first row must visit the rows in the list's own order.
        QList<int> walked{frm->Current().EmpId};
        for (int i = 1; i < rows.size(); ++i) {
            frm->NextAction1->trigger();
            walked << frm->Current().EmpId;
        }
        QCOMPARE(walked, rows);
        frm->close();

        // Finds a visible employee whose next higher Id in employee is someone outside the view;
        // next is 0 when no higher Id exists, and that case is skipped.
        int before = 0;
        for (int s : seen) {
            const int next = scalar("select min(Id) from employee where Id>:I", {DBParam("I", s)}).toInt();
            if (next > 0 && !seen.contains(next)) {
                before = s;
                break;
            }
        }
        QVERIFY(before > 0);
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(before, 0, e));
        // Loaded directly rather than from a list, NextClick stays on him and never shows the
        // hidden employee.
        frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->NextClick();
        QCOMPARE(frm->Current().EmpId, before);
        frm->close();
    }

    // "打印": report group 14 with the employee, his photo, pictures,
    // certificates, trainings, rewards and assessments, saved as PDF.
    void printProfile()
    {
        RecordingSink sink;
        // An employee with both a certificate and a photo, so those data sets are not empty.
        const int id = scalar("select min(c.EmpId) from certificates c join photo p on p.EmpId=c.EmpId").toInt();
        QVERIFY(id > 0);
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        // A template in report group 14 gives the print action one to use.
        TRep::NewTemplate(QStringLiteral("员工档案"), 14);
        QList<int> rows;
        // The handler is wrapped to record each data set's row count and then pass on to the
        // original, so the PDF is still written; it is restored after. Expected: employee 1, photo
        // 1, then counts of pictures, certificates, trainings, rewards and assessments from their
        // tables.
        const TPrintHandler real = ListPrintHandler();
        ListPrintHandler() = [&](const QList<TDataSet *> &sets, int group) {
            for (TDataSet *ds : sets)
                rows << ds->RecordCount();
            real(sets, group);
        };
        QTemporaryDir dir;
        // PrintToPdf triggers the action, writes the file and returns the report group used.
        const int group = PrintToPdf(frm->PrintAction1, dir.filePath(QStringLiteral("profile.pdf")));
        ListPrintHandler() = real;
        QCOMPARE(group, 14);
        QCOMPARE(rows, (QList<int>{1, 1, empValue("select count(*) from empimages where EmpId=:E", id).toInt(),
                                   empValue("select count(*) from certificates where EmpId=:E", id).toInt(),
                                   empValue("select count(*) from Trains where TrnEmpid=:E", id).toInt(),
                                   empValue("select count(*) from rewards where EmpId=:E", id).toInt(),
                                   empValue("select count(*) from tests where EmpId=:E", id).toInt()}));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("profile.pdf"))).size() > 1000);
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));

        // Without right 10002 nothing is printed.
        gOperator.LoginId = QStringLiteral("clerk");
        // ",9," lacks 10002: the handler is never reached and exactly one message is shown.
        gOperator.Rights = QStringLiteral(",9,");
        rows.clear();
        ListPrintHandler() = [&](const QList<TDataSet *> &, int) { rows << 0; };
        frm->PrintAction1->trigger();
        ListPrintHandler() = real;
        QVERIFY(rows.isEmpty());
        QCOMPARE(sink.messages().size(), 1);
        frm->close();
    }

    // Pictures: one that cannot be decoded shows a stand-in beside the
    // others; rename writes the subject only; delete asks with the name;
    // clearing the photo deletes it.
    void pictures()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        // The first employee with a photo; a valid picture is added through TEmpimgSet, and a row
        // with the next Id is written straight into empimages with bytes that are no image.
        const int id = scalar("select min(EmpId) from photo").toInt();
        REmpimg good;
        good.EmpId = id;
        good.Subject = QStringLiteral("好图");
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        good.Picture = TStoredPicture::FromImage(img);
        QVERIFY(TEmpimgSet::AddImage(good));
        gDatabase->ExecSQL(QStringLiteral("insert into empimages(Id, EmpId, Subject, Ext, Photo) values(:I, :E, :S, '.jpg', :P)"),
                           {DBParam("I", good.Id + 1), DBParam("E", id), DBParam("S", QStringLiteral("坏图"))},
                           {DBBlobParam("P", QByteArray("not a picture at all"))});
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->show();
        frm->resize(1280, 1024);
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbPictures);
        const int count = frm->Pictures1->ImageBox1->Count();
        QVERIFY(count >= 2);
        TqxPhoto *bad = nullptr, *fine = nullptr;
        for (TqxPhoto *p : frm->Pictures1->ImageBox1->Photos()) {
            if (p->Caption() == QStringLiteral("坏图"))
                bad = p;
            if (p->Caption() == QStringLiteral("好图"))
                fine = p;
        }
        QVERIFY(bad && fine);
        // The bad row is listed with PictureMissing() set, the good one without; rename stays
        // disabled until a picture is selected.
        QVERIFY(bad->PictureMissing());
        QVERIFY(!fine->PictureMissing());
        QVERIFY(!frm->Pictures1->actPicRename1->isEnabled());
        SaveScreenshot(frm, QStringLiteral("profile-pictures-1280"));

        // Rename: only the subject changes.
        clickPhoto(fine);
        // With the good picture selected, rename starts from the old subject; afterwards Subject
        // and caption change and the stored bytes stay equal.
        QVERIFY(frm->Pictures1->actPicRename1->isEnabled());
        const QByteArray bytes = empValue("select Photo from empimages where Id=:E", good.Id).toByteArray();
        WhenModal<QInputDialog>([](QInputDialog *box) {
            QCOMPARE(box->textValue(), QStringLiteral("好图"));
            box->setTextValue(QStringLiteral("身份证'正面"));
            box->accept();
        });
        frm->Pictures1->actPicRename1->trigger();
        QCOMPARE(empValue("select Subject from empimages where Id=:E", good.Id).toString(), QStringLiteral("身份证'正面"));
        QCOMPARE(empValue("select Photo from empimages where Id=:E", good.Id).toByteArray(), bytes);
        QCOMPARE(fine->Caption(), QStringLiteral("身份证'正面"));

        // Open: a cleared picture is refused; a new one is stored.
        WhenModal<TImageDlgFrm>([](TImageDlgFrm *dlg) {
            dlg->ClearClick();
            dlg->OkClick();
            QVERIFY(dlg->isVisible());
            QImage red(20, 20, QImage::Format_RGB32);
            red.fill(Qt::red);
            dlg->ShowPicture(TPicture(red, QStringLiteral("jpg")));
            dlg->OkClick();
        });
        // Cleared then 确定 brings the message and keeps the dialog open; the red picture then
        // replaces the stored bytes.
        frm->Pictures1->actPicOpen1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起, 必须选择一个图片文件.\t")});
        QVERIFY(empValue("select Photo from empimages where Id=:E", good.Id).toByteArray() != bytes);
        sink.clear();

        // Delete the bad one.
        for (TqxPhoto *p : frm->Pictures1->ImageBox1->Photos())
            if (p->Caption() == QStringLiteral("坏图"))
                clickPhoto(p);
        // The bad picture, selected by caption, is deleted after the Ok answer: the question names
        // it, the box loses one picture and its row is gone.
        sink.answer(MsgResult::Ok);
        frm->Pictures1->actPicDelete1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r您确定要删除 坏图 吗?\t")});
        QCOMPARE(frm->Pictures1->ImageBox1->Count(), count - 1);
        QCOMPARE(empValue("select count(*) from empimages where Id=:E", good.Id + 1).toInt(), 0);
        sink.clear();

        // Clearing the photo is a success: no message, no photo.
        QVERIFY(!frm->Photo1->Picture().IsEmpty());
        // Clearing the photo and pressing 确定 deletes the photo row without a message.
        WhenModal<TImageDlgFrm>([](TImageDlgFrm *dlg) {
            dlg->ClearClick();
            dlg->OkClick();
        });
        frm->PhotoClick();
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(frm->Photo1->Picture().IsEmpty());
        QCOMPARE(empValue("select count(*) from photo where EmpId=:E", id).toInt(), 0);
        frm->close();
    }

    // Rights: 9 for every change of the profile, pictures included; 49 to
    // delete probation, 38 to delete the interview.
    void rights()
    {
        RecordingSink sink;
        // An employee with an interview record, a trial with TryJob and a joining record, so both
        // the probation and interview pages have data to delete.
        const int id = scalar("select min(a.EmpId) from Zpapply a join emptrials t on t.EmpId=a.EmpId join empjoin j on j.EmpId=a.EmpId "
                              "where t.TryJob is not null")
                           .toInt();
        QVERIFY(id > 0);
        gOperator.LoginId = QStringLiteral("clerk");
        // ",10002," holds none of 9, 38 or 49, so each change is refused with a message naming the
        // missing right.
        gOperator.Rights = QStringLiteral(",10002,");
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->show();
        const QString noRight = QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).");
        frm->EditAction1->trigger();
        QVERIFY(!frm->Editing());
        QCOMPARE(sink.texts().size(), 1);
        QVERIFY(sink.lastText().contains(noRight.arg(9)));
        sink.clear();
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbPictures);
        frm->Pictures1->actPicAdd1->trigger();
        QVERIFY(sink.lastText().contains(noRight.arg(9)));
        sink.clear();
        // Without 9, 确定 in the photo dialog keeps it open; it is rejected and the stored photo is
        // unchanged.
        const QByteArray photo = empValue("select Photo from photo where EmpId=:E", id).toByteArray();
        WhenModal<TImageDlgFrm>([](TImageDlgFrm *dlg) {
            QImage other(20, 20, QImage::Format_RGB32);
            other.fill(Qt::magenta);
            dlg->ShowPicture(TPicture(other, QStringLiteral("jpg")));
            dlg->OkClick();
            QVERIFY(dlg->isVisible());
            dlg->reject();
        });
        frm->PhotoClick();
        QVERIFY(sink.lastText().contains(noRight.arg(9)));
        QCOMPARE(empValue("select Photo from photo where EmpId=:E", id).toByteArray(), photo);
        sink.clear();

        // Delete on the probation page needs 49 and on the interview page 38; both refused, their
        // rows remain.
        frm->SelectPage(TEmponEditFrm::pgProbation);
        QVERIFY(!frm->PageEmpty(TEmponEditFrm::pgProbation));
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgProbation, QStringLiteral("删除")), Qt::LeftButton);
        QVERIFY(sink.lastText().contains(noRight.arg(49)));
        QCOMPARE(empValue("select count(*) from emptrials where EmpId=:E", id).toInt(), 1);
        frm->SelectPage(TEmponEditFrm::pgInterview);
        QVERIFY(!frm->PageEmpty(TEmponEditFrm::pgInterview));
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgInterview, QStringLiteral("删除")), Qt::LeftButton);
        QVERIFY(sink.lastText().contains(noRight.arg(38)));
        QCOMPARE(empValue("select count(*) from Zpapply where EmpId=:E", id).toInt(), 1);
        SaveScreenshot(frm, QStringLiteral("profile-interview-data"));

        // With the rights: asked, then deleted.
        sink.clear();
        // With ",38,,49," both deletes ask first; answered Ok, the pages turn empty and the trial
        // row is gone.
        gOperator.Rights = QStringLiteral(",38,,49,");
        sink.answer(MsgResult::Ok);
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgInterview, QStringLiteral("删除")), Qt::LeftButton);
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n您确定要删除面试信息吗?\t")});
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgInterview));
        frm->SelectPage(TEmponEditFrm::pgProbation);
        sink.answer(MsgResult::Ok);
        QTest::mouseClick(frm->PageButton(TEmponEditFrm::pgProbation, QStringLiteral("删除")), Qt::LeftButton);
        QCOMPARE(sink.lastText(), QStringLiteral("\r\n确定要删除试用信息吗?\t"));
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgProbation));
        QCOMPARE(empValue("select count(*) from emptrials where EmpId=:E", id).toInt(), 0);
        frm->close();
    }

    // Family grids read again only for another employee; the joining page
    // is empty without a join date; labels follow their settings.
    void pagesAndLabels()
    {
        RecordingSink sink;
        // HistoryLoadedFor is -1 until the relatives tab is first shown; the grid then holds the
        // table's rows.
        const int id = scalar("select min(EmpId) from relationship").toInt();
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        QCOMPARE(frm->HistoryLoadedFor(TEmponEditFrm::tbRelatives), -1);
        frm->Tabs1->setCurrentIndex(TEmponEditFrm::tbRelatives);
        const int rows = frm->HistoryGrid(TEmponEditFrm::tbRelatives)->DataSet()->RecordCount();
        QCOMPARE(rows, empValue("select count(*) from relationship where EmpId=:E", id).toInt());
        // Rows deleted behind the window do not appear after switching pages and back, so the grid
        // is not read again for the same employee; NextClick to another employee reads it for him.
        gDatabase->ExecSQL(QStringLiteral("delete from relationship where EmpId=:E"), {DBParam("E", id)});
        frm->SelectPage(TEmponEditFrm::pgSalary);
        frm->SelectPage(TEmponEditFrm::pgBasic);
        QCOMPARE(frm->HistoryGrid(TEmponEditFrm::tbRelatives)->DataSet()->RecordCount(), rows);
        frm->NextClick();
        QVERIFY(frm->Current().EmpId != id);
        QCOMPARE(frm->HistoryLoadedFor(TEmponEditFrm::tbRelatives), frm->Current().EmpId);

        // A joining record but no join date: the empty state.
        REmployees j = frm->Current();
        // A copy of the current employee with Joindate null: the joining page shows its empty
        // label with his name.
        j.Employee.Joindate = QVariant();
        frm->LoadEmployee(j);
        frm->SelectPage(TEmponEditFrm::pgJoining);
        QVERIFY(frm->PageEmpty(TEmponEditFrm::pgJoining));
        QCOMPARE(frm->EmptyLabel(TEmponEditFrm::pgJoining)->text(), QStringLiteral("没有 %1 的相关入职信息.").arg(j.Employee.Name));

        // The code label: shown, and named by the required-field message.
        const QString was = gFieldCaptions.Code;
        // gFieldCaptions is global: after the broadcast the code field's buddy label and the
        // required-field message use 工号. The old caption is put back and broadcast again for later
        // slots.
        gFieldCaptions.Code = QStringLiteral("工号");
        TBroadcast::Send(TBroadcast::CaptionsChanged);
        frm->EditClick();
        // Each label whose buddy is the code field sets this, so the last one found decides.
        bool labelled = false;
        for (QLabel *l : frm->findChildren<QLabel *>())
            if (l->buddy() == frm->edtCode1)
                labelled = l->text() == QStringLiteral("工号");
        QVERIFY(labelled);
        frm->edtCode1->clear();
        QVERIFY(!frm->SaveClick());
        QCOMPARE(sink.lastText(), QStringLiteral("\r对不起, 工号必须填写.\t"));
        gFieldCaptions.Code = was;
        TBroadcast::Send(TBroadcast::CaptionsChanged);
        frm->CancelClick();
        frm->close();
    }

    // Bad input: a 50 MB photo, a picture with a wrong extension, a name of
    // 200 characters, dates typed as text, two editors on one employee.
    void badInput()
    {
        RecordingSink sink;
        QTemporaryDir dir;
        // The first employee with a photo.
        const int id = scalar("select min(EmpId) from photo").toInt();
        REmployees e;
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, e));
        QPointer<TEmponEditFrm> frm = new TEmponEditFrm(TEmponEditOps{});
        frm->LoadEmployee(e);
        frm->show();

        // 50 MB: refused before it is read, the photo kept.
        const QString huge = dir.filePath(QStringLiteral("huge.jpg"));
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // resize makes a 50 MB file without writing its content; it is refused by size with a
            // message naming 32 MB and the stored photo stays.
            QVERIFY(f.resize(50LL * 1024 * 1024));
        }
        const QByteArray photo = empValue("select Photo from photo where EmpId=:E", id).toByteArray();
        Shell::AskOpenFileName = [huge](QWidget *, const QString &, const QString &, const QString &) { return huge; };
        WhenModal<TImageDlgFrm>([](TImageDlgFrm *dlg) {
            dlg->LoadClick();
            dlg->OkClick();
        });
        frm->PhotoClick();
        QCOMPARE(sink.texts().size(), 1);
        QVERIFY(sink.lastText().contains(QStringLiteral("图片文件不能超过 32 MB")));
        QCOMPARE(empValue("select Photo from photo where EmpId=:E", id).toByteArray(), photo);
        // The same file as a picture: its reason, nothing stored.
        sink.clear();
        // The hook still returns the 50 MB file, so adding it as a picture gives the same size
        // reason.
        const int pictures = empValue("select count(*) from empimages where EmpId=:E", id).toInt();
        frm->Pictures1->actPicAdd1->trigger();
        QVERIFY(sink.lastText().contains(QStringLiteral("32 MB")));
        // A wrong extension.
        sink.clear();
        // A valid PNG named scan.txt is refused by its extension alone, and the picture count is
        // unchanged.
        const QString text = writeImage(dir, "scan.txt", "PNG", Qt::gray);
        Shell::AskOpenFileName = [text](QWidget *, const QString &, const QString &, const QString &) { return text; };
        frm->Pictures1->actPicAdd1->trigger();
        QCOMPARE(sink.texts(), QStringList{QStringLiteral("\r\n对不起, 不能添加这种文件. 图片文件的扩展名须是 jpg, jpeg, bmp, ico, png, gif 之一.\t")});
        QCOMPARE(empValue("select count(*) from empimages where EmpId=:E", id).toInt(), pictures);
        sink.clear();

        // 200 characters typed into the name: the column's 30 are kept.
        frm->EditClick();
        // The field stops at 30 characters, so the saved Name is 30 x's.
        frm->edtName1->clear();
        QTest::keyClicks(frm->edtName1, QString(200, QLatin1Char('x')));
        QCOMPARE(frm->edtName1->text().size(), 30);
        // Letters typed into a date change nothing.
        const QVariant birthday = frm->edtBirthday1->AsDate();
        // Letters typed into the birthday picker leave its date as it was.
        frm->edtBirthday1->setFocus();
        QTest::keyClicks(frm->edtBirthday1, "abc");
        QCOMPARE(frm->edtBirthday1->AsDate(), birthday);
        QVERIFY(frm->SaveClick());
        QCOMPARE(empValue("select Name from employee where Id=:E", id).toString(), QString(30, QLatin1Char('x')));

        // Two editors on one employee, each changing its own field: both
        // changes stay.
        REmployees now;
        // A second window loaded after the first save, so it already has the 30-character name;
        // each window changes its own column and both changes survive the two saves.
        QVERIFY(TEmployeeSet::FetchEmployee(id, 0, now));
        QPointer<TEmponEditFrm> other = new TEmponEditFrm(TEmponEditOps{});
        other->LoadEmployee(now);
        frm->EditClick();
        other->EditClick();
        frm->edtTel1->setText(QStringLiteral("123"));
        other->edtAddress1->setText(QStringLiteral("另一个地址"));
        QVERIFY(frm->SaveClick());
        QVERIFY(other->SaveClick());
        QCOMPARE(empValue("select Tel from employee where Id=:E", id).toString(), QStringLiteral("123"));
        QCOMPARE(empValue("select Address from employee where Id=:E", id).toString(), QStringLiteral("另一个地址"));
        QCOMPARE(other->ViewText("Name"), QString(30, QLatin1Char('x')));
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.texts().join('|')));
        other->close();
        frm->close();
    }

private:
    // The file-open hook found at start, put back in cleanupTestCase.
    decltype(Shell::AskOpenFileName) m_open;
};

// QTEST_MAIN supplies main() and runs initTestCase, each private slot in declaration order with
// init and cleanup around it, then cleanupTestCase; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestEmpEditWindow)
#include "tst_empeditwindow.moc"
