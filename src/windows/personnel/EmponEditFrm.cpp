/*
 * Builds and runs the employee profile window. The constructor lays the opener's operations over
 * the data-class defaults, then creates the actions, stacks the view face over the edit face, and
 * applies captions and pick lists; it applies them again whenever the broadcast reports a change.
 * LoadEmployee is the path that puts an employee on screen, and navigation, delete and refresh all
 * end in it. NewClick and EditClick go through BeginEdit to the edit face instead. Saves, deletes
 * and neighbour lookups mostly go through m_ops, so the window works the same whether the list or
 * the data classes back it. closeEvent guards unsaved edits.
 */
#include "windows/personnel/EmponEditFrm.h"
#include "windows/maintenance/ChangeHistoryFrm.h"
#include "windows/personnel/EmponEditCommon.h"

#include "admin/Operator.h"
#include "data/Schema.h"
#include "windows/payroll/GzAccountableEmpFrm.h"
#include "personnel/Assessments.h"
#include "personnel/Certificates.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmpEditOtherFrm.h"
#include "windows/personnel/EmpInfoPageFra.h"
#include "windows/personnel/EmpPicturesFra.h"
#include "windows/personnel/EmpRecordFra.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeList.h"
#include "personnel/FamilyHistory.h"
#include "personnel/Hires.h"
#include "personnel/Leavings.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "personnel/Recruitment.h"
#include "personnel/Rewards.h"
#include "personnel/Training.h"
#include "personnel/Trials.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImageDialog.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/QxEdit.h"
#include "toolkit/QxPhoto.h"
#include "toolkit/Shell.h"
#include "windows/personnel/Broadcast.h"
#include "windows/admin/OptionEditorFrm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace RecordKinds;
using namespace EmponEdit;

// The profile window: its construction, toolbar, faces and closing.

// ============================================================================
// The opener's operations
// ============================================================================

TEmponEditOps TEmponEditOps::FromDataClasses()
{
    // Each lambda forwards straight to a static of the data classes and captures nothing. Prior
    // passes 2 and Next passes 1 as FetchEmployee's second argument. RefreshClick and OpenFromList
    // pass 0 to read the employee himself by key.
    TEmponEditOps o;
    o.SaveEmployee = [](REmployee &r) { return TEmployeeSet::SaveEmployee(r); };
    o.Prior = [](int id, REmployees &out) { return TEmployeeSet::FetchEmployee(id, 2, out); };
    o.Next = [](int id, REmployees &out) { return TEmployeeSet::FetchEmployee(id, 1, out); };
    o.DeleteEmployee = [](int id) { return TEmployeeSet::DeleteEmployee(id); };
    o.SaveOtherItems = [](const REmployee &r) { return TEmployeeSet::SaveOtherInfo(r); };
    o.SaveCustomFields = [](const REmployee &r) { return TEmployeeSet::SaveExtraFields(r); };
    o.SaveSalaryData = [](REmpjoin &r, const REmpjoin *read) { return TEmployeeSet::SaveSalaryInfo(r, read); };
    o.SaveJoining = [](REmpjoin &r, const REmpjoin *read) { return TEmployeeSet::SaveHireInfo(r, read); };
    o.SaveLeaving = [](REmpback &r, const REmpback *read) { return TEmployeeSet::SaveLeaving(r, read); };
    o.CancelLeaving = [](const REmpback &r) { return TEmployeeSet::CancelLeaving(r); };
    o.SaveTrial = [](REmpTrial &r, const REmpTrial *read) { return TTrialSet::SaveTrial(r, read); };
    // Only the record's EmpId reaches RemoveTrial, so every other field of the trial is ignored on
    // this path.
    o.DeleteTrial = [](const REmpTrial &r) { return TTrialSet::RemoveTrial(r.EmpId); };
    return o;
}

TEmponEditOps TEmponEditOps::FromList(TEmployeeList *list)
{
    // Every lambda captures the raw list pointer, so the list must outlive any window that holds
    // these operations.
    TEmponEditOps o;
    o.SaveEmployee = [list](REmployee &r) { return list->SaveEmployeeCallback(r); };
    o.Prior = [list](int id, REmployees &out) { return list->PriorCallback(id, out); };
    o.Next = [list](int id, REmployees &out) { return list->NextCallback(id, out); };
    o.DeleteEmployee = [list](int id) { return list->RemoveEmployeeCallback(id); };
    o.SaveOtherItems = [list](const REmployee &r) { return list->SaveOtherInfoCallback(r); };
    o.SaveCustomFields = [list](const REmployee &r) { return list->SaveExtraFieldsCallback(r); };
    o.SaveSalaryData = [list](REmpjoin &r, const REmpjoin *read) { return list->SaveSalaryInfoCallback(r, read); };
    o.SaveJoining = [list](REmpjoin &r, const REmpjoin *read) { return list->SaveHireInfoCallback(r, read); };
    o.SaveLeaving = [list](REmpback &r, const REmpback *read) { return list->SaveLeavingCallback(r, read); };
    o.CancelLeaving = [list](const REmpback &r) { return list->CancelLeavingCallback(r); };
    o.SaveTrial = [list](REmpTrial &r, const REmpTrial *read) { return list->SaveTrialCallback(r, read); };
    o.DeleteTrial = [list](const REmpTrial &r) { return list->RemoveTrialCallback(r); };
    return o;
}

// ============================================================================
// Construction
// ============================================================================

TEmponEditFrm::TEmponEditFrm(const TEmponEditOps &ops, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("EmponEditFrm")), m_ops(TEmponEditOps::FromDataClasses())
{
    BusyCursor busy;
    // With WA_DeleteOnClose, Qt deletes the window once a close goes through, so OpenFromList can
    // hand out a raw pointer that nobody owns; closeEvent ignoring the event is what keeps the
    // window alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(S("档案"));
    setPosition(Position::CenterMainWindow);
    // What the opener supplies replaces the data classes' operations.
    auto take = [](auto &mine, const auto &given) {
        // An empty std::function tests false, so only the operations the opener filled replace a
        // default. A default-constructed TEmponEditOps therefore leaves every operation on the
        // data classes.
        if (given)
            mine = given;
    };
    take(m_ops.SaveEmployee, ops.SaveEmployee);
    take(m_ops.Prior, ops.Prior);
    take(m_ops.Next, ops.Next);
    take(m_ops.DeleteEmployee, ops.DeleteEmployee);
    take(m_ops.SaveOtherItems, ops.SaveOtherItems);
    take(m_ops.SaveCustomFields, ops.SaveCustomFields);
    take(m_ops.SaveSalaryData, ops.SaveSalaryData);
    take(m_ops.SaveJoining, ops.SaveJoining);
    take(m_ops.SaveLeaving, ops.SaveLeaving);
    take(m_ops.CancelLeaving, ops.CancelLeaving);
    take(m_ops.SaveTrial, ops.SaveTrial);
    take(m_ops.DeleteTrial, ops.DeleteTrial);

    buildActions();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Faces1 = new QStackedWidget(this);
    Faces1->setObjectName(QStringLiteral("Faces1"));
    // PanelView1 is added first, so the stack shows the view face until showFace(true). Editing()
    // tells the faces apart by comparing the current widget with PanelEdit1.
    PanelView1 = buildView();
    PanelEdit1 = buildEdit();
    Faces1->addWidget(PanelView1);
    Faces1->addWidget(PanelEdit1);
    outer->addWidget(Faces1);

    // Labels and pick lists are applied once here and again on each broadcast signal; the
    // connections use this window as context, so they end when it is deleted.
    applyLabels();
    applyPickLists();
    connect(&TBroadcast::Instance(), &TBroadcast::captionsChanged, this, [this] { RunCommand([this] { applyLabels(); }); });
    connect(&TBroadcast::Instance(), &TBroadcast::pickListsChanged, this, [this] { RunCommand([this] { applyPickLists(); }); });
    // The first top-level tree item is the basic page, which is the one shown at start.
    PageTree1->setCurrentItem(PageTree1->topLevelItem(0));
    resize(980, 720);
    setMinimumSize(760, 540);
}

TEmponEditFrm *TEmponEditFrm::OpenFromList(TEmployeeList *list, bool isNew, QWidget *owner)
{
    REmployees employee;
    // An existing employee needs an active, non-empty list data set, or no window opens and
    // nullptr comes back. If the read by key fails, the list's current row is used instead.
    if (!isNew) {
        TDataSet *ds = list->DataSet();
        if (!ds->Active() || ds->IsEmpty())
            return nullptr;
        // Read again by key: the row lacks the post date and the pay data.
        if (!TEmployeeSet::FetchEmployee(list->IdFld()->AsInteger(), 0, employee))
            employee = list->AsEmployees();
    }
    // The window gets the list's operations, so its saves and navigation also go through the list.
    // owner becomes the Qt parent.
    auto *frm = new TEmponEditFrm(TEmponEditOps::FromList(list), owner);
    // A new employee starts straight in the edit face from an empty record; an existing one starts
    // in the view face through LoadEmployee.
    if (isNew) {
        frm->NewClick();
    } else {
        frm->LoadEmployee(employee);
    }
    frm->show();
    return frm;
}

void TEmponEditFrm::buildActions()
{
    // Each action gets its caption through S and an object name equal to its member's name.
    auto act = [this](const char *caption, const char *name, std::function<void()> run) {
        return CommandAction(this, S(caption), QString::fromLatin1(name), std::move(run));
    };
    NewAction1 = act("新建", "NewAction1", [this] { NewClick(); });
    EditAction1 = act("修改", "EditAction1", [this] { EditClick(); });
    DeleteAction1 = act("删除", "DeleteAction1", [this] { DeleteClick(); });
    PrevAction1 = act("前一个", "PrevAction1", [this] { PriorClick(); });
    NextAction1 = act("后一个", "NextAction1", [this] { NextClick(); });
    RefreshAction1 = act("刷新", "RefreshAction1", [this] { RefreshClick(); });
    PrintAction1 = act("打印", "PrintAction1", [this] { PrintClick(); });
    VacationAction1 = act("休假", "VacationAction1", [this] {
        // Vacation and history need a stored employee; while EmpId is 0 or less, as for one not
        // yet saved, these actions do nothing.
        if (m_current.EmpId > 0)
            RecordWindows::NewVacation(this, m_current.EmpId);
    });
    HistoryAction1 = act("变更记录", "HistoryAction1", [this] {
        if (m_current.EmpId > 0)
            TChangeHistoryFrm::OpenForEmployee(this, m_current.EmpId, m_current.Employee.Name);
    });
    OptionAction1 = act("选项", "OptionAction1", [this] {
        TOptionEditorFrm::Open(TOptionEditorFrm::opPickItems | TOptionEditorFrm::opLabels, this);
    });
    ExitAction1 = act("退出", "ExitAction1", [this] { close(); });
    SaveAction1 = act("保存", "SaveAction1", [this] { SaveClick(); });
    CancelAction1 = act("取消", "CancelAction1", [this] { CancelClick(); });
    FindAction1 = act("查找", "FindAction1", {});
    JoutAction1 = act("离职", "JoutAction1", {});
    MoveAction1 = act("调职", "MoveAction1", {});
}

// ============================================================================
// Labels and pick lists
// ============================================================================

void TEmponEditFrm::applyLabels()
{
    const TFieldCaptions &c = gFieldCaptions;
    // Named keys take their text from gFieldCaptions; any other key that is not of the
    // letter-plus-digits form gets an empty string.
    const QHash<QString, QString> captions = {{QStringLiteral("Code"), c.Code},
                                              {QStringLiteral("Duty"), c.Duty},
                                              {QStringLiteral("Party"), c.Party},
                                              {QStringLiteral("EmployType"), c.EmployType}};
    // m_labels is a multi-hash, so one key can drive several labels, and each of them gets the
    // same text.
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        const QString &key = it.key();
        QString text = captions.value(key);
        // Keys like S1..S12, F1..F3 and D1..D3 index the caption arrays. "S12" has size 3 and a
        // digit at [1], so n = 12 - 1 = 11 picks c.S[11], while "F2" picks c.F[1]. Any first
        // letter other than S or F uses c.D. An empty configured caption falls back to the key, so
        // the label reads "S12".
        if (key.size() >= 2 && key.size() <= 3 && key[1].isDigit()) {
            const int n = key.mid(1).toInt() - 1;
            const QString *labels = key[0] == QLatin1Char('S') ? c.S : key[0] == QLatin1Char('F') ? c.F : c.D;
            text = labels[n].isEmpty() ? key : labels[n];
        }
        it.value()->setText(text);
    }
}

// Refills the combos from the shared pick lists. It runs at construction and on every
// pickListsChanged.
void TEmponEditFrm::applyPickLists()
{
    fillCombo(edtFolk1, gPickLists.Lines(plFolk));
    fillCombo(edtDiploma1, gPickLists.Lines(plDiploma));
    fillCombo(edtDuty1, gPickLists.Lines(plDuty));
    fillCombo(edtJobTitle1, gPickLists.Lines(plJobTitle));
    fillCombo(edtIsMry1, gPickLists.Lines(plMarriage));
    fillCombo(edtParty1, gPickLists.Lines(plParty));
}

// ============================================================================
// Showing an employee
// ============================================================================

bool TEmponEditFrm::Editing() const { return Faces1->currentWidget() == PanelEdit1; }

void TEmponEditFrm::showFace(bool edit)
{
    Faces1->setCurrentWidget(edit ? PanelEdit1 : PanelView1);
    // Focus moves to the name edit whenever the edit face comes to the front.
    if (edit)
        edtName1->setFocus();
}

void TEmponEditFrm::LoadEmployee(const REmployees &employee)
{
    BusyCursor busy;
    // Every later step reads m_current, so it is assigned first.
    m_current = employee;
    // A missing EmpId is taken from the record's own Id. For example, EmpId 0 with Employee.Id 57
    // becomes 57, which navigation and the page loads then use.
    if (m_current.EmpId <= 0)
        m_current.EmpId = m_current.Employee.Id;
    setWindowTitle(m_current.Employee.Name);
    fillView();
    showPhoto();
    Pictures1->Load(m_current.EmpId, m_current.Images);
    m_certificates->LoadFor(m_current.Employee);
    // Reloads whichever page is selected in the tree; runPage skips all page work while EmpId is 0
    // or less.
    runPage(CurrentPage());
    // Loading always ends on the view face, even if the edit face was in front.
    showFace(false);
}

void TEmponEditFrm::NewClick()
{
    // Starts the edit face from a default-constructed record with no pictures.
    BeginEdit(REmployee{}, {});
    setWindowTitle(S("新职员"));
    showFace(true);
}

void TEmponEditFrm::EditClick()
{
    gOperator.CheckRight(rtEmployee);
    // The right is checked first. An employee that was never stored (EmpId <= 0) has nothing to
    // edit.
    if (m_current.EmpId <= 0)
        return;
    BeginEdit(m_current.Employee, m_current.Images);
    showFace(true);
}

void TEmponEditFrm::DeleteClick()
{
    // The id is copied because LoadEmployee below replaces m_current.
    const int id = m_current.EmpId;
    if (id <= 0)
        return;
    if (!askOk(S("\r\n您确定要删除%1的所有信息吗?\t").arg(m_current.Employee.Name)))
        return;
    // The neighbours are found while the employee is still there.
    REmployees next, prior;
    // Prior is asked only when there is no next. Take an employee with neighbours 5 and 20:
    // deleting him shows 20, or shows 5 when he had no next. With neither neighbour the window
    // closes.
    const bool hasNext = m_ops.Next(id, next);
    const bool hasPrior = !hasNext && m_ops.Prior(id, prior);
    // A failed delete leaves the same employee on screen and drops the neighbour reads.
    if (!m_ops.DeleteEmployee(id))
        return;
    if (hasNext)
        LoadEmployee(next);
    else if (hasPrior)
        LoadEmployee(prior);
    else
        close();
}

void TEmponEditFrm::PriorClick()
{
    REmployees e;
    // With no neighbour in that direction, the window stays on the current employee.
    if (m_current.EmpId > 0 && m_ops.Prior(m_current.EmpId, e))
        LoadEmployee(e);
}

void TEmponEditFrm::NextClick()
{
    REmployees e;
    if (m_current.EmpId > 0 && m_ops.Next(m_current.EmpId, e))
        LoadEmployee(e);
}

void TEmponEditFrm::RefreshClick()
{
    REmployees e;
    // Re-reads through the data classes with 0, not through m_ops, so it behaves the same
    // whichever opener supplied the operations.
    if (m_current.EmpId > 0 && TEmployeeSet::FetchEmployee(m_current.EmpId, 0, e))
        LoadEmployee(e);
}

void TEmponEditFrm::PrintClick()
{
    gOperator.CheckRight(rtPrint);
    const int id = m_current.EmpId;
    if (id <= 0)
        return;
    // Each related set is searched by the employee's id, and all seven are passed together to the
    // report group. They live on this stack frame, so PrintDataSets must be done with them before
    // it returns.
    BusyCursor busy;
    TEmployeeSet employee;
    employee.Where()->EmpIdFld()->SetValue(id);
    employee.Search();
    TPhotoSet photo;
    photo.OpenFor(id);
    TEmpimgSet pictures;
    pictures.OpenFor(id);
    TCertificateSet certificates;
    certificates.Where()->EmpIdFld()->SetValue(id);
    certificates.Search();
    TTrainSet trainings;
    trainings.Where()->TrnEmpidFld()->SetValue(id);
    trainings.Search();
    TRewardSet rewards;
    rewards.Where()->EmpIdFld()->SetValue(id);
    rewards.Search();
    TTestSet assessments;
    assessments.Where()->EmpIdFld()->SetValue(id);
    assessments.Search();
    PrintDataSets({employee.DataSet(), photo.DataSet(), pictures.DataSet(), certificates.DataSet(),
                   trainings.DataSet(), rewards.DataSet(), assessments.DataSet()},
                  kProfileReportGroup);
}

// ============================================================================
// Photo and pictures
// ============================================================================

bool TEmponEditFrm::mayChangePhoto() const { return m_current.EmpId > 0 && gOperator.CheckRight(rtEmployee, false); }

void TEmponEditFrm::PhotoClick()
{
    if (m_current.EmpId <= 0)
        return;
    TImageDlgFrm dlg(this);
    // shown is the picture as displayed. SaveStep compares against it, so accepting an untouched
    // dialog stores nothing and leaves saved false.
    const TPicture shown = PictureForms::Shown(m_current.Photo);
    dlg.ShowPicture(shown);
    bool saved = false;
    TStoredPicture stored;
    // SaveStep runs inside dlg.exec() and captures locals by reference, which holds only because
    // exec blocks until the dialog ends. Returning false makes the step fail.
    dlg.SaveStep = [this, &stored, &saved, &shown](const TPicture &picture) {
        if (PictureForms::Same(picture, shown))
            return true;   // nothing changed
        if (!mayChangePhoto())
            return false;
        stored = PictureForms::Stored(picture);
        // Clearing the photo deletes it, which is a success too.
        if (!TPhotoSet::SavePhoto(m_current.EmpId, stored)) {
            message(MsgKind::Error, S("\r\n没有成功保存图片信息.\t"));
            return false;
        }
        saved = true;
        return true;
    };
    // m_current.Photo changes only after an accepted dialog whose step really stored a picture.
    if (dlg.exec() != QDialog::Accepted || !saved)
        return;
    m_current.Photo = stored;
    showPhoto();
}

// ============================================================================
// Reading and closing
// ============================================================================

QString TEmponEditFrm::ViewText(const QString &key) const
{
    // Single-line views are tried first, then memo views. A key in neither gives an empty string;
    // this includes page keys such as "Salary.BankId", which PageText serves.
    if (QLineEdit *e = m_views.value(key))
        return e->text();
    if (QPlainTextEdit *m = m_otherViews.value(key))
        return m->toPlainText();
    return QString();
}

QString TEmponEditFrm::PageText(const QString &key) const
{
    // The first page that has the key answers; the null slots of record pages are skipped.
    for (const TEmpInfoPageFra *p : m_pages)
        if (p && p->Has(key))
            return p->Text(key);
    return QString();
}

bool TEmponEditFrm::PageEmpty(Page page) const
{
    // value() gives null for an out-of-range page, and record pages keep a null slot, so both
    // report not empty.
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p && p->IsEmpty();
}

QLabel *TEmponEditFrm::EmptyLabel(Page page) const
{
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p ? p->EmptyText() : nullptr;
}

QPushButton *TEmponEditFrm::PageButton(Page page, const QString &caption) const
{
    const TEmpInfoPageFra *p = m_pages.value(page);
    return p ? p->Button(caption) : nullptr;
}

void TEmponEditFrm::closeEvent(QCloseEvent *event)
{
    // Asked while the edit face is in front with changes not saved.
    bool changed = false;
    // Each binding of the record as edited now is compared with m_editStart, after comparable
    // normalises both sides, so only a real difference counts. The view face never asks.
    if (Editing()) {
        const REmployee now = editedRecord();
        for (const TBinding &b : bindings())
            if (comparable(b.Get(now)) != comparable(b.Get(m_editStart)))
                changed = true;
    }
    if (changed) {
        const MsgResult answer =
            MessageSink().show(MsgKind::Question, kInfoCaption, S("\r职员%1信息已修改, 是否保存?\t\t").arg(edtName1->text().trimmed()),
                               MsgButtons::YesNoCancel);
        // Cancel keeps the window open, and so does Yes when SaveClick fails, so nothing typed is
        // lost. No closes without saving.
        if (answer == MsgResult::Cancel || (answer == MsgResult::Yes && !SaveClick())) {
            event->ignore();
            return;
        }
    }
    // Only when the event reaches TWinFrm does the close go ahead.
    TWinFrm::closeEvent(event);
}
