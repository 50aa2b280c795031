/*
 * A modal editor for one payroll employee record that shows an REmployee in line edits, pick-list
 * combos, date pickers and memo tabs and writes it back through the TgzAccountempSet it was given.
 * ShowEmployee fills the controls with m_loading set, so the many change signals wired in the
 * constructor reach markChanged without marking the record. The first real edit sets m_changed,
 * and updateActions then allows only Save and Cancel until the record is saved, reloaded or
 * dropped. SaveClick checks the required fields, builds the record with fromControls, saves it and
 * shows it again; closeEvent offers the same save when there are unsaved edits.
 */
#include "windows/payroll/GzEmpEditFrm.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "payroll/GzAccountemp.h"
#include "personnel/Departments.h"
#include "personnel/Employees.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The right number passed to gOperator.CheckRight at the start of every save.
enum : int { rtEmployee = 9 };

// Shared exit for the checks in SaveClick: it shows an information box with the text framed by a
// leading '\r' and a trailing '\t', moves focus to the offending control and returns false, so a
// check can end with "return refuse(...)".
bool refuse(const QString &text, QWidget *focus)
{
    MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + text + QLatin1Char('\t'), MsgButtons::Ok);
    focus->setFocus();
    return false;
}

// Builds a combo filled from a pick list, with an empty first entry so that "nothing chosen" can
// be shown and saved. When typed is true the box is not a drop-down list, so the user may also
// enter a value that is not in the list.
TqxComboBox *pickCombo(QWidget *parent, const char *name, int list, bool typed)
{
    auto *box = new TqxComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetDropDownList(!typed);
    box->addItem(QString());
    // The pick-list lines are read inside RunCommand; the empty first entry is added before that,
    // so it is present whatever the read does.
    RunCommand([&] { box->addItems(gPickLists.Lines(list)); });
    return box;
}

// An empty standard is stored as null; a typed one must be a number.
QVariant standard(const TqxComboBox *box) { return box->Text().isEmpty() ? QVariant() : QVariant(box->Text().toDouble()); }
// The inverse of standard(): null shows as empty, and a number is written with up to 15
// significant digits, so 1234.5 shows as "1234.5" and is read back as the same value.
QString standardText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }

} // namespace

// Lays out the fields as a two-column grid above a tab page of memos and extra pay-grade fields,
// with the toolbar on top, and wires every editing control to markChanged.
TgzEmpEditFrm::TgzEmpEditFrm(TgzAccountempSet *rows, QWidget *parent)
    : TaFrm(parent, QStringLiteral("gzEmpEditFrm")), m_rows(rows)
{
    setPosition(Position::CenterOwner);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 4);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(8, 4, 8, 4);
    // Helper for the plain line edits; the length passed is the most characters the field accepts.
    auto edit = [fields](const char *name, int length) {
        auto *e = new QLineEdit(fields);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        return e;
    };
    edtName1 = edit("edtName1", 30);
    edtCode1 = edit("edtCode1", 50);
    edtDept1 = edit("edtDept1", 50);
    // The department field is never typed into; only pickDepartment changes its text, and that
    // also updates the department Id and code kept in m_employee.
    edtDept1->setReadOnly(true);
    btnDept1 = new QToolButton(fields);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    edtBankId1 = edit("edtBankId1", 50);
    edtIdCode1 = edit("edtIdCode1", 50);
    edtTel1 = edit("edtTel1", 50);
    cbxDuty1 = pickCombo(fields, "cbxDuty1", plDuty, true);
    cbxSex1 = new TqxComboBox(fields);
    cbxSex1->setObjectName(QStringLiteral("cbxSex1"));
    cbxSex1->SetDropDownList(true);
    // Fixed choices with an empty first entry, so an employee with no sex recorded shows blank.
    cbxSex1->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    cbxDiploma1 = pickCombo(fields, "cbxDiploma1", plDiploma, false);
    cbxJobTitle1 = pickCombo(fields, "cbxJobTitle1", plJobTitle, true);
    cbxEmployType1 = pickCombo(fields, "cbxEmployType1", plEmployType, false);
    cbxAccount1 = new TqxComboBox(fields);
    cbxAccount1->setObjectName(QStringLiteral("cbxAccount1"));
    cbxAccount1->SetDropDownList(true);
    // Item 0 carries data 0 and means no account set; fromControls turns any account value of 0 or
    // less into a null AccountId.
    cbxAccount1->addItem(QString(), 0);
    {
        TgzAccountSet *accounts = m_rows->Accounts();
        RunCommand([accounts] {
            // The account set list is opened only when it is not already active, then each of its
            // rows becomes an entry showing the name and carrying the Id as item data.
            if (!accounts->Active())
                accounts->OpenAll();
        });
        TDataSet *ds = accounts->DataSet();
        for (int row = 0; row < ds->RecordCount(); ++row)
            cbxAccount1->addItem(ds->Value(row, accounts->NameFld()).toString(), ds->Value(row, accounts->IdFld()).toInt());
    }
    dtpJoindate1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("dtpJoindate1"));
    dtpBirthday1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("dtpBirthday1"));

    auto *dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(edtDept1, 1);
    dept->addWidget(btnDept1);
    // Each pair is a caption and its control. A null control marks the department row, which gets
    // the edit-plus-button layout instead of a single widget.
    const QList<QPair<QString, QWidget *>> left = {
        {QStringLiteral("姓名"), edtName1}, {QStringLiteral("所在部门"), nullptr}, {gFieldCaptions.Duty, cbxDuty1},
        {QStringLiteral("入职日期"), dtpJoindate1}, {QStringLiteral("工资帐号"), edtBankId1},
        {QStringLiteral("聘用方式"), cbxEmployType1}, {QStringLiteral("工资账套"), cbxAccount1}};
    const QList<QPair<QString, QWidget *>> right = {
        {gFieldCaptions.Code, edtCode1}, {QStringLiteral("性别"), cbxSex1}, {QStringLiteral("文化程序"), cbxDiploma1},
        {QStringLiteral("出生日期"), dtpBirthday1}, {QStringLiteral("职称"), cbxJobTitle1},
        {QStringLiteral("身份证号"), edtIdCode1}, {QStringLiteral("联系电话"), edtTel1}};
    // Row i takes left[i] in columns 0 and 1 and right[i] in columns 2 and 3, so both lists must
    // keep the same length (seven entries each).
    for (int i = 0; i < left.size(); ++i) {
        grid->addWidget(new QLabel(left.at(i).first, fields), i, 0);
        if (left.at(i).second)
            grid->addWidget(left.at(i).second, i, 1);
        else
            grid->addLayout(dept, i, 1);
        grid->addWidget(new QLabel(right.at(i).first, fields), i, 2);
        grid->addWidget(right.at(i).second, i, 3);
    }
    // Only the two control columns grow when the window widens; the caption columns stay at their
    // natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    box->addWidget(fields);

    Pages1 = new QTabWidget(this);
    Pages1->setObjectName(QStringLiteral("Pages1"));
    memBiography1 = new QPlainTextEdit(Pages1);
    memBiography1->setObjectName(QStringLiteral("memBiography1"));
    memOtherNote1 = new QPlainTextEdit(Pages1);
    memOtherNote1->setObjectName(QStringLiteral("memOtherNote1"));
    auto *other = new QWidget(Pages1);
    auto *otherForm = new QFormLayout(other);
    cbxGangchi1 = pickCombo(other, "cbxGangchi1", plGangchi, true);
    cbxGangchiBZ1 = pickCombo(other, "cbxGangchiBZ1", plGangchiBZ, true);
    cbxJineng1 = pickCombo(other, "cbxJineng1", plJineng, true);
    cbxJinengBZ1 = pickCombo(other, "cbxJinengBZ1", plJinengBZ, true);
    otherForm->addRow(QStringLiteral("岗次"), cbxGangchi1);
    otherForm->addRow(QStringLiteral("岗次标准"), cbxGangchiBZ1);
    otherForm->addRow(QStringLiteral("技能"), cbxJineng1);
    otherForm->addRow(QStringLiteral("技能标准"), cbxJinengBZ1);
    chkLowIncome1 = new QCheckBox(QStringLiteral("上年度在本单位全年收入不超过6万元 (累计减除费用从1月起按6万元计算)"), other);
    chkLowIncome1->setObjectName(QStringLiteral("chkLowIncome1"));
    otherForm->addRow(QString(), chkLowIncome1);
    // The check box is not in the widget loops further down, so it is wired to markChanged here.
    connect(chkLowIncome1, &QCheckBox::toggled, this, [this] { markChanged(); });
    Pages1->addTab(memBiography1, QStringLiteral("个人简介"));
    Pages1->addTab(memOtherNote1, QStringLiteral("备注"));
    Pages1->addTab(other, QStringLiteral("其他"));
    box->addWidget(Pages1, 1);

    // Creates a command action and appends it to the toolbar in call order, so the order of the
    // calls below is the order of the buttons.
    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        ToolBar1->addAction(a);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { NewEmployee(); });
    actSave1 = act(QStringLiteral("保存"), "actSave1", [this] { SaveClick(); });
    actCancel1 = act(QStringLiteral("取消"), "actCancel1", [this] { CancelClick(); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { DeleteClick(); });
    ToolBar1->addSeparator();
    actPrior1 = act(QStringLiteral("前一个"), "actPrior1", [this] { PriorClick(); });
    actNext1 = act(QStringLiteral("后一个"), "actNext1", [this] { NextClick(); });
    actFind1 = act(QStringLiteral("查找"), "actFind1", {});   // does nothing here
    actRefresh1 = act(QStringLiteral("刷新"), "actRefresh1", [this] { RefreshClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", {});
    // The profile report belongs to the profile editor, not built yet.
    actPrint1->setToolTip(QStringLiteral("(此功能尚未提供)"));
    ToolBar1->addSeparator();
    // Exit has no command of its own; it closes the window, so closeEvent still asks about unsaved
    // edits.
    actExit1 = act(QStringLiteral("退出"), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);

    for (QLineEdit *e : {edtName1, edtCode1, edtDept1, edtBankId1, edtIdCode1, edtTel1})
        connect(e, &QLineEdit::textChanged, this, [this] { markChanged(); });
    // Combos report edits through both their own changed signal and text changes; markChanged
    // ignores repeats, so a double signal does no harm.
    for (TqxComboBox *c : {cbxDuty1, cbxSex1, cbxDiploma1, cbxJobTitle1, cbxEmployType1, cbxAccount1, cbxGangchi1,
                           cbxGangchiBZ1, cbxJineng1, cbxJinengBZ1}) {
        connect(c, &TqxComboBox::changed, this, [this] { markChanged(); });
        connect(c, &QComboBox::currentTextChanged, this, [this] { markChanged(); });
    }
    for (TqxDateTimePicker *d : {dtpJoindate1, dtpBirthday1}) {
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { markChanged(); });
        connect(d, &TqxDateTimePicker::checkedChanged, this, [this] { markChanged(); });
    }
    for (QPlainTextEdit *m : {memBiography1, memOtherNote1})
        connect(m, &QPlainTextEdit::textChanged, this, [this] { markChanged(); });
    // The department picker runs inside RunCommand, as the other commands of this window do.
    connect(btnDept1, &QToolButton::clicked, this, [this] { RunCommand([this] { pickDepartment(); }); });
    resize(640, 520);
}

// Loads r into every control and sets it as the record being edited. Afterwards the form counts as
// unchanged and the caption is the employee's name, or "新建" for an employee with no Id.
void TgzEmpEditFrm::ShowEmployee(const REmployee &r)
{
    // While m_loading is set, markChanged returns at once, so filling the controls does not mark
    // the record as edited.
    m_loading = true;
    m_employee = r;
    edtName1->setText(r.Name);
    edtCode1->setText(r.Code);
    edtDept1->setText(r.DutyDeptName);
    edtBankId1->setText(r.BankId);
    edtIdCode1->setText(r.IdCode);
    edtTel1->setText(r.Tel);
    cbxDuty1->ShowText(r.DutyName);
    cbxSex1->ShowText(r.Sex);
    cbxDiploma1->ShowText(r.Diploma);
    cbxJobTitle1->ShowText(r.JobTitle);
    cbxEmployType1->ShowText(r.EmployType);
    // findData gives -1 when the stored account set is not in the list; qMax falls back to entry
    // 0, the empty one.
    cbxAccount1->setCurrentIndex(qMax(0, cbxAccount1->findData(r.AccountId.toInt())));
    // The low-income flag is stored per employee Id, so an employee not yet saved (Id 0 or less)
    // always shows it unchecked.
    chkLowIncome1->setChecked(r.Id > 0 && TgzAccountempSet::LowIncomeLastYear(r.Id));
    dtpJoindate1->SetAsDate(r.Joindate);
    dtpBirthday1->SetAsDate(r.Birthday);
    memBiography1->setPlainText(r.Biography);
    memOtherNote1->setPlainText(r.OtherNote);
    cbxGangchi1->ShowText(r.Gangchi);
    cbxGangchiBZ1->ShowText(standardText(r.GangchiBZ));
    cbxJineng1->ShowText(r.Jineng);
    cbxJinengBZ1->ShowText(standardText(r.JinengBZ));
    // Both flags are set only after the last control is filled, so no change signal from the
    // loading can set m_changed.
    m_loading = false;
    m_changed = false;
    setWindowTitle(r.Id > 0 ? r.Name : QStringLiteral("新建"));
    updateActions();
}

// ShowEmployee clears m_changed, so it is set again afterwards. With m_changed set, Save and
// Cancel are enabled and navigation is locked before anything is typed.
void TgzEmpEditFrm::NewEmployee()
{
    ShowEmployee(REmployee());
    m_changed = true;
    setWindowTitle(QStringLiteral("新建"));
    updateActions();
    edtName1->setFocus();
}

// Only the first edit after a load does any work, and updateActions runs only when the state
// really flips.
void TgzEmpEditFrm::markChanged()
{
    if (m_loading || m_changed)
        return;
    m_changed = true;
    updateActions();
}

// While the record is changed, only Save and Cancel are enabled. Delete needs an unchanged
// employee that is already stored. Find and Print stay disabled in every state.
void TgzEmpEditFrm::updateActions()
{
    actSave1->setEnabled(m_changed);
    actCancel1->setEnabled(m_changed);
    actDelete1->setEnabled(!m_changed && m_employee.Id > 0);
    for (QAction *a : {actPrior1, actNext1, actNew1, actRefresh1, actExit1})
        a->setEnabled(!m_changed);
    actFind1->setEnabled(false);
    actPrint1->setEnabled(false);
}

// Starts from m_employee, so fields that have no control here (the Id and the department Id and
// code set by pickDepartment) carry over unchanged. Text fields are trimmed; the memo texts are
// taken as typed.
REmployee TgzEmpEditFrm::fromControls() const
{
    REmployee r = m_employee;
    r.Name = edtName1->text().trimmed();
    r.Code = edtCode1->text().trimmed();
    r.BankId = edtBankId1->text().trimmed();
    r.IdCode = edtIdCode1->text().trimmed();
    r.Tel = edtTel1->text().trimmed();
    r.DutyName = cbxDuty1->Text();
    r.Sex = cbxSex1->Text();
    r.Diploma = cbxDiploma1->Text();
    r.JobTitle = cbxJobTitle1->Text();
    r.EmployType = cbxEmployType1->Text();
    const int account = cbxAccount1->currentData().toInt();
    // Account 0 is the empty entry; it is stored as a null Id with an empty account name.
    r.AccountId = account > 0 ? QVariant(account) : QVariant();
    r.AcountName = account > 0 ? cbxAccount1->currentText() : QString();
    r.Joindate = dtpJoindate1->AsDate();
    r.Birthday = dtpBirthday1->AsDate();
    r.Biography = memBiography1->toPlainText();
    r.OtherNote = memOtherNote1->toPlainText();
    r.Gangchi = cbxGangchi1->Text();
    r.GangchiBZ = standard(cbxGangchiBZ1);
    r.Jineng = cbxJineng1->Text();
    r.JinengBZ = standard(cbxJinengBZ1);
    return r;
}

// Starts the picker at the employee's current department code. A result with Id 0 or less clears
// all three department fields, and setting the read-only field's text goes through textChanged to
// markChanged.
void TgzEmpEditFrm::pickDepartment()
{
    SelectDepartment(m_employee.DutyDeptCode, [this](const RDepartment &d) {
        m_employee.DutyDeptId = d.Id > 0 ? QVariant(d.Id) : QVariant();
        m_employee.DutyDeptCode = d.Id > 0 ? d.Code : QString();
        m_employee.DutyDeptName = d.Id > 0 ? d.Name : QString();
        edtDept1->setText(m_employee.DutyDeptName);
        return true;
    }, this);
}

// Returns true only when the record was written and shown again. closeEvent relies on this value
// to decide whether the window may close.
bool TgzEmpEditFrm::SaveClick()
{
    // The right is checked before any field is looked at.
    gOperator.CheckRight(rtEmployee);
    if (edtName1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("姓名必须填写"), edtName1);
    if (edtCode1->text().trimmed().isEmpty())
        return refuse(QStringLiteral("%1必须填写").arg(gFieldCaptions.Code), edtCode1);
    // The department is checked on the Id held in m_employee rather than the displayed name, so it
    // passes only after a department has been picked. Focus goes to the picker button because the
    // field itself is read-only.
    if (m_employee.DutyDeptId.isNull() || m_employee.DutyDeptId.toInt() <= 0)
        return refuse(QStringLiteral("所在部门必须填写"), btnDept1);
    // The two standard fields may be empty (stored as null); any other text must parse as a
    // number, otherwise the text is quoted in the message. This keeps standard() in fromControls
    // from turning bad text into 0.
    for (TqxComboBox *standardBox : {cbxGangchiBZ1, cbxJinengBZ1}) {
        bool ok = true;
        const QString text = standardBox->Text();
        if (!text.isEmpty())
            text.toDouble(&ok);
        if (!ok)
            return refuse(QStringLiteral("\"%1\" 不是有效的数字.").arg(text), standardBox);
    }
    REmployee r = fromControls();
    // When the save fails, the form keeps its edits and stays marked as changed.
    if (!m_rows->SavePayrollEmployee(r))
        return false;
    // On the assignment row the save has just written.
    TgzAccountempSet::SetLowIncomeLastYear(r.Id, chkLowIncome1->isChecked());
    // Showing the saved record clears m_changed and resets the caption and actions.
    ShowEmployee(r);
    return true;
}

// After confirmation, a record that is not yet stored is dropped by closing the window; a stored
// one is read again from the database.
void TgzEmpEditFrm::CancelClick()
{
    if (MessageSink().show(MsgKind::Question, kInfoCaption, QStringLiteral("\r确定要放弃所做的修改吗?\t"), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    // m_changed is cleared before close() so closeEvent does not ask to save what the user has
    // just given up.
    if (m_employee.Id <= 0) {
        m_changed = false;
        close();
        return;
    }
    RefreshClick();
}

// Reads the employee again by Id through TEmployeeSet; nothing happens for an unsaved employee or
// when the read fails.
void TgzEmpEditFrm::RefreshClick()
{
    REmployee r;
    if (m_employee.Id > 0 && TEmployeeSet::ReadEmployee(m_employee.Id, r))
        ShowEmployee(r);
}

// Deletes the shown employee after a warning prompt, then moves to the next employee, else the
// previous one, else closes the window.
void TgzEmpEditFrm::DeleteClick()
{
    // Only a stored, unchanged record can be deleted, which matches the Delete action's enabled
    // state.
    if (m_employee.Id <= 0 || m_changed)
        return;
    if (MessageSink().show(MsgKind::Warning, kWarningCaption,
                           QStringLiteral("\r\n您确定要删除%1的所有信息吗?\t").arg(m_employee.Name), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    const int id = m_employee.Id;
    // The neighbours before the row goes.
    REmployee next, prior;
    // A neighbour with the same Id as the current employee does not count, so with a single
    // employee both flags are false and the window closes after the delete.
    const bool hasNext = m_rows->NextEmployee(id, next) && next.Id != id;
    const bool hasPrior = m_rows->PriorEmployee(id, prior) && prior.Id != id;
    if (!m_rows->DeletePayrollEmployee(id))
        return;
    // The next employee is preferred; the previous one is used only when there is no next.
    if (hasNext)
        ShowEmployee(next);
    else if (hasPrior)
        ShowEmployee(prior);
    else {
        // With no neighbour left, the record and the changed flag are cleared so closeEvent closes
        // without a prompt.
        m_employee = REmployee();
        m_changed = false;
        close();
    }
}

// Steps to the previous employee in m_rows; an unsaved record has no place in the list, so it
// cannot move.
void TgzEmpEditFrm::PriorClick()
{
    REmployee r;
    if (m_employee.Id > 0 && m_rows->PriorEmployee(m_employee.Id, r))
        ShowEmployee(r);
}

// Same as PriorClick, towards the next employee.
void TgzEmpEditFrm::NextClick()
{
    REmployee r;
    if (m_employee.Id > 0 && m_rows->NextEmployee(m_employee.Id, r))
        ShowEmployee(r);
}

// Unsaved edits give a Yes/No/Cancel prompt. Cancel keeps the window open, Yes saves and closes
// only if the save succeeds, and No closes without saving.
void TgzEmpEditFrm::closeEvent(QCloseEvent *event)
{
    if (m_changed) {
        const MsgResult answer = MessageSink().show(MsgKind::Question, kInfoCaption,
                                                    QStringLiteral("\r职员%1信息已修改, 是否保存?\t\t").arg(edtName1->text()),
                                                    MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) {
            event->ignore();
            return;
        }
        if (answer == MsgResult::Yes) {
            // saved stays false when SaveClick returns false or does not finish inside RunCommand,
            // and the window then stays open.
            bool saved = false;
            RunCommand([&] { saved = SaveClick(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    // Reached with no edits, after "No", or after a save that succeeded.
    TaFrm::closeEvent(event);
}
