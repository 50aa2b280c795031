/*
 * The edit face of the employee profile window. buildEdit creates the panel and its controls and
 * must run before BeginEdit, which copies a record into them and remembers it, with its pictures,
 * as the starting point. editedRecord reads the controls back over a copy of that start, and
 * checkRecord insists on a name and a code. SaveClick writes only the fields that differ from the
 * start onto a freshly read stored record, then passes the result to LoadEmployee. The department
 * lives outside its read-only field, in m_deptId and m_deptCode, and only pickDepartment changes
 * it.
 */
#include "windows/personnel/EmponEditFrm.h"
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

// The edit face of the profile window: the form, its checks and the save.

// ============================================================================
// The edit face
// ============================================================================

void TEmponEditFrm::BeginEdit(const REmployee &employee, const REmpimgs &pictures)
{
    m_editStart = employee;
    m_editPictures = pictures;
    // A key of 1 or more means an existing employee.
    lblTitle1->setText(employee.Id >= 1 ? S("修改档案") : S("新建档案"));
    edtName1->setText(employee.Name);
    edtCode1->setText(employee.Code);
    edtSex1->ShowText(employee.Sex);
    edtFolk1->ShowText(employee.Folk);
    edtDiploma1->ShowText(employee.Diploma);
    edtNative1->setText(employee.Native);
    edtBirthday1->SetAsDate(employee.Birthday);
    edtJobTitle1->ShowText(employee.JobTitle);
    edtIsMry1->ShowText(employee.IsMry);
    edtParty1->ShowText(employee.Party);
    edtHukou1->setText(employee.Hukou);
    edtAddress1->setText(employee.Address);
    edtBirthPlace1->setText(employee.BirthPlace);
    edtNickName1->setText(employee.NickName);
    edtIdCode1->setText(employee.IdCode);
    edtTel1->setText(employee.Tel);
    // The field shows only the name, so the key and code stay in members for editedRecord.
    m_deptId = employee.DutyDeptId;
    m_deptCode = employee.DutyDeptCode;
    edtDeptName1->setText(employee.DutyDeptName);
    edtDuty1->ShowText(employee.DutyName);
    edtJoindate1->SetAsDate(employee.Joindate);
    edtTestDate1->SetAsDate(employee.TestDate);
    // Each line edit is moved to its start, so long values show their beginning.
    for (QLineEdit *e : {edtName1, edtCode1, edtNative1, edtHukou1, edtAddress1, edtBirthPlace1, edtNickName1, edtIdCode1,
                         edtTel1, edtDeptName1})
        e->setCursorPosition(0);
}

void TEmponEditFrm::pickDepartment()
{
    TLookupRecord held;
    held.Kind = TLookupKind::Department;
    held.Id = m_deptId;
    held.Code = m_deptCode;
    LookupPickers::Open(TLookupKind::Department, this, held, [this](const TLookupRecord &r) {
        // An empty pick clears the key, code and name together; returning true accepts the pick.
        m_deptId = r.IsEmpty() ? QVariant() : r.Id;
        m_deptCode = r.IsEmpty() ? QString() : r.Code;
        edtDeptName1->setText(r.IsEmpty() ? QString() : r.Text);
        return true;
    });
}

REmployee TEmponEditFrm::editedRecord() const
{
    // Everything the edit face does not show stays as it was.
    REmployee r = m_editStart;
    // Typed fields are trimmed, while combo texts and the read-only department name are taken as
    // shown.
    r.Name = edtName1->text().trimmed();
    r.NickName = edtNickName1->text().trimmed();
    r.Sex = edtSex1->Text();
    r.Folk = edtFolk1->Text();
    r.BirthPlace = edtBirthPlace1->text().trimmed();
    r.Birthday = edtBirthday1->AsDate();
    r.Native = edtNative1->text().trimmed();
    r.Hukou = edtHukou1->text().trimmed();
    r.Address = edtAddress1->text().trimmed();
    r.IsMry = edtIsMry1->Text();
    r.IdCode = edtIdCode1->text().trimmed();
    r.Diploma = edtDiploma1->Text();
    r.Party = edtParty1->Text();
    r.JobTitle = edtJobTitle1->Text();
    r.Tel = edtTel1->text().trimmed();
    r.Code = edtCode1->text().trimmed();
    r.Joindate = edtJoindate1->AsDate();
    r.DutyDeptId = m_deptId;
    r.DutyDeptCode = m_deptCode;
    r.DutyDeptName = edtDeptName1->text();
    r.DutyName = edtDuty1->Text();
    r.TestDate = edtTestDate1->AsDate();
    return r;
}

bool TEmponEditFrm::checkRecord(const REmployee &r)
{
    // The name is checked before the code, so with both empty only the name message shows and
    // focus lands on the name.
    if (r.Name.isEmpty()) {
        message(MsgKind::Information, S("\r对不起,姓名必须填写.\t"));
        edtName1->setFocus();
        return false;
    }
    if (r.Code.isEmpty()) {
        message(MsgKind::Information, S("\r对不起, %1必须填写.\t").arg(gFieldCaptions.Code));
        edtCode1->setFocus();
        return false;
    }
    return true;
}

bool TEmponEditFrm::SaveClick()
{
    if (!gOperator.CheckRight(rtEmployee, false))
        return false;
    const REmployee edited = editedRecord();
    if (!checkRecord(edited))
        return false;
    // Only what was changed here is written over what is stored now, so
    // that another window's changes to the other fields survive.
    REmployee r = edited;
    REmployee stored;
    // A new employee (key 0 or less), or one that cannot be read, is saved as edited, without
    // merging.
    if (m_editStart.Id > 0 && TEmployeeSet::ReadEmployee(m_editStart.Id, stored)) {
        r = stored;
        for (const TBinding &b : bindings()) {
            // Example: the form opened with Tel "123", another window has since changed Address,
            // and Tel is changed here to "456". Only Tel compares differently, so r keeps the
            // stored Address and takes Tel "456". Dates compare by day.
            if (comparable(b.Get(edited)) == comparable(b.Get(m_editStart)))
                continue;
            // The Dept binding's setter does nothing, so the key, code and name are copied here
            // together.
            if (qstrcmp(b.Key, "Dept") == 0) {
                r.DutyDeptId = edited.DutyDeptId;
                r.DutyDeptCode = edited.DutyDeptCode;
                r.DutyDeptName = edited.DutyDeptName;
            } else {
                b.Set(r, b.Get(edited));
            }
        }
    }
    if (!m_ops.SaveEmployee(r)) {
        message(MsgKind::Error, kEmployeeNotSavedText + QLatin1Char('\t'));
        return false;
    }
    // The key of a new employee stays with the edit face: saving again
    // updates him.
    m_editStart = r;
    REmployees reloaded;
    if (!TEmployeeSet::FetchEmployee(r.Id, 0, reloaded)) {
        // Saved, but outside the operator's view: shown as saved.
        reloaded = m_current.EmpId == r.Id ? m_current : REmployees{};
        reloaded.Employee = r;
        reloaded.EmpId = r.Id;
        reloaded.Images = m_editPictures;
    }
    LoadEmployee(reloaded);
    return true;
}

void TEmponEditFrm::CancelClick()
{
    // An existing employee goes back to the view face, with the title reset to the shown
    // employee's name.
    if (m_current.EmpId > 0) {
        setWindowTitle(m_current.Employee.Name);
        showFace(false);
        return;
    }
    m_editStart = editedRecord();   // nothing to ask about
    close();
}


QWidget *TEmponEditFrm::buildEdit()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelEdit1"));
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = NewTextToolBar(panel, QStringLiteral("ToolBar2"));
    ToolBar2->addActions({SaveAction1, CancelAction1});
    box->addWidget(ToolBar2);
    lblTitle1 = new QLabel(panel);
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont f = lblTitle1->font();
    // The title is bold and 1.4 times the panel's font size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lblTitle1->setFont(f);
    lblTitle1->setContentsMargins(12, 6, 12, 6);
    box->addWidget(lblTitle1);

    auto *scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *fields = new QWidget(scroll);
    fields->setMaximumWidth(960);   // a form, not a banner, on wide screens
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(16, 6, 16, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto text = [fields](const char *name, const char *table, const char *column) {
        auto *e = new QLineEdit(fields);
        e->setObjectName(QString::fromLatin1(name));
        // Lengths come from the schema, the code's from the "empjoin" table; a size of 0 or less
        // leaves the edit unlimited.
        if (const int size = FixedTextSize(QString::fromLatin1(table), QString::fromLatin1(column)); size > 0)
            e->setMaxLength(size);
        return e;
    };
    edtName1 = text("edtName1", "employee", "Name");
    edtCode1 = text("edtCode1", "empjoin", "Code");
    // Sex is a fixed drop-down of blank, 男 and 女; the other lists take typed text.
    edtSex1 = combo(fields, "edtSex1", false);
    edtSex1->addItems({QString(), S("男"), S("女")});
    edtFolk1 = combo(fields, "edtFolk1", true);
    edtDiploma1 = combo(fields, "edtDiploma1", true);
    edtNative1 = text("edtNative1", "employee", "Native");
    edtBirthday1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtBirthday1"));
    edtJobTitle1 = combo(fields, "edtJobTitle1", true);
    edtIsMry1 = combo(fields, "edtIsMry1", true);
    edtParty1 = combo(fields, "edtParty1", true);
    edtHukou1 = text("edtHukou1", "employee", "Hukou");
    edtAddress1 = text("edtAddress1", "employee", "Address");
    edtBirthPlace1 = text("edtBirthPlace1", "employee", "BirthPlace");
    edtNickName1 = text("edtNickName1", "employee", "NickName");
    edtIdCode1 = text("edtIdCode1", "employee", "IdCode");
    edtTel1 = text("edtTel1", "employee", "Tel");
    edtDeptName1 = new QLineEdit(fields);
    edtDeptName1->setObjectName(QStringLiteral("edtDeptName1"));
    edtDeptName1->setReadOnly(true);
    // Entered, the department field keeps the panel's colour.
    QPalette p = edtDeptName1->palette();
    p.setColor(QPalette::Base, fields->palette().color(QPalette::Window));
    edtDeptName1->setPalette(p);
    btnDept1 = new QToolButton(fields);
    btnDept1->setObjectName(QStringLiteral("btnDept1"));
    btnDept1->setText(QStringLiteral("..."));
    connect(btnDept1, &QToolButton::clicked, this, [this] { RunCommand([this] { pickDepartment(); }); });
    edtDuty1 = combo(fields, "edtDuty1", true);
    edtJoindate1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtJoindate1"));
    edtTestDate1 = TqxDateTimePicker::OptionalDate(fields, QStringLiteral("edtTestDate1"));
    // The typed lists take at most 20 characters.
    for (TqxComboBox *c : {edtFolk1, edtDiploma1, edtJobTitle1, edtIsMry1, edtParty1, edtDuty1})
        c->lineEdit()->setMaxLength(20);

    auto *dept = new QWidget(fields);
    auto *deptBox = new QHBoxLayout(dept);
    deptBox->setContentsMargins(0, 0, 0, 0);
    deptBox->setSpacing(2);
    deptBox->addWidget(edtDeptName1, 1);
    deptBox->addWidget(btnDept1);

    struct Row {
        const char *Caption;   // empty: a label setting under Key
        const char *Key;
        QWidget *Control;
    };
    const Row rows[] = {{"姓名", "", edtName1},          {"", "Code", edtCode1},
                        {"性别", "", edtSex1},           {"民族", "", edtFolk1},
                        {"文化程度", "", edtDiploma1},   {"籍贯", "", edtNative1},
                        {"出生日期", "", edtBirthday1},  {"职称", "", edtJobTitle1},
                        {"婚姻状况", "", edtIsMry1},     {"", "Party", edtParty1},
                        {"户口地址", "", edtHukou1},     {"居住地址", "", edtAddress1},
                        {"出生地", "", edtBirthPlace1},  {"曾用名", "", edtNickName1},
                        {"身份证号", "", edtIdCode1},    {"联系电话", "", edtTel1},
                        {"所在部门", "", dept},          {"", "Duty", edtDuty1},
                        {"入职日期", "", edtJoindate1},  {"转正日期", "", edtTestDate1}};
    int i = 0;
    for (const Row &r : rows) {
        auto *caption = new QLabel(S(r.Caption), fields);
        // A row without a caption keeps its blank label in m_labels under its Key.
        if (!*r.Caption)
            m_labels.insert(QString::fromLatin1(r.Key), caption);
        caption->setBuddy(r.Control);
        // There are two fields per grid row: i = 5 gives row 2, with the label in column 2 and the
        // control in column 3.
        const int row = i / 2;
        const int col = (i % 2) * 2;
        grid->addWidget(caption, row, col, Qt::AlignRight);
        grid->addWidget(r.Control, row, col + 1);
        ++i;
    }
    // Only the control columns stretch.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The 20 rows fill grid rows 0 to 9, so stretching row 10 keeps them at the top.
    grid->setRowStretch(10, 1);
    scroll->setWidget(fields);
    box->addWidget(scroll, 1);
    return panel;
}
