/*
 * Keeps one leaving record and its return in four stacked faces: leaving edit, leaving view,
 * return edit and return view. The faces are added in the order of the Face enum, so the faces and
 * the enum convert by index. Each face registers its widgets in hash maps under a prefix ("le.",
 * "re.", "lv.", "rv.") plus a field key from the Shown lists, and the fill methods walk the same
 * lists to find them again. m_record holds the record on show: NewLeaving, EditLeaving and
 * ShowRecord set it and choose the face, and the saves check a copy, pass it to the opener's
 * operation and copy it back only on success.
 */
#include "windows/personnel/DisbackEditFrm.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/Departments.h"
#include "personnel/Employees.h"
#include "personnel/Leavings.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxComboBox.h"
#include "toolkit/QxDateTimePicker.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The saves check right 22 first and the undo checks right 23 first.
enum : int { rtLeavingEdit = 22, rtLeavingDelete = 23 };

const QString kSaveFailed = QStringLiteral("保存失败, 记录不存在或被删除");
// This text already carries the leading '\r' and trailing '\t' that say() adds, because it goes
// straight to MessageSink.
const QString kUndoFailed = QStringLiteral("\r操作失败, 数据不完整或其它未知原因.\t");

void say(const QString &text, QWidget *focus = nullptr)
{
    // After the box is confirmed, focus moves to the field that failed the check, so the user
    // lands on it.
    MessageSink().show(MsgKind::Information, kInfoCaption, QLatin1Char('\r') + text + QLatin1Char('\t'), MsgButtons::Ok);
    if (focus)
        focus->setFocus();
}

QString dateText(const QVariant &v)
{
    // A null or invalid value gives an empty text instead of a date. Any time part is dropped, so
    // only yyyy-MM-dd is shown.
    return v.isNull() || !v.isValid() ? QString() : v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

TqxComboBox *pickCombo(QWidget *parent, const char *name, const QStringList &lines)
{
    auto *c = new TqxComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetDropDownList(false);
    c->addItems(lines);
    return c;
}

QStringList pickLines(int list)
{
    QStringList lines;
    // The lookup runs through RunCommand like the button handlers. If the lambda never assigns,
    // lines stays empty and the combo gets no entries.
    RunCommand([&] { lines = gPickLists.Lines(list); });
    return lines;
}

// The leaving's fields as (key, caption, value) in the order shown.
struct Shown {
    const char *key;
    QString caption;
    QString value;
};

// The key names the widget in the prefixed hashes, the caption labels its row and the value is the
// record's text. The builders call these lists with an empty REmpback and the fillers call them
// with m_record, so builders and fillers always agree on the keys.
QList<Shown> leavingFields(const REmpback &r)
{
    return {{"EmpCode", gFieldCaptions.Code, r.EmpCode},
            {"EmpName", QStringLiteral("姓名"), r.EmpName},
            {"OutDutyDate", QStringLiteral("入职日期"), dateText(r.OutDutyDate)},
            {"OutDeptName", QStringLiteral("部门"), r.OutDeptName},
            {"OutDuty", QStringLiteral("职务"), r.OutDuty}};
}

QList<Shown> leavingDetails(const REmpback &r)
{
    return {{"Disdate", QStringLiteral("离职日期"), dateText(r.Disdate)},
            {"Distype", QStringLiteral("离职原因"), r.Distype},
            {"Disman", QStringLiteral("批准人"), r.Disman},
            {"Dismarks", QStringLiteral("离职描述"), r.Dismarks}};
}

QList<Shown> returnDetails(const REmpback &r)
{
    return {{"Backdate", QStringLiteral("复职日期"), dateText(r.Backdate)},
            {"BackDeptName", QStringLiteral("复职部门"), r.BackDeptName},
            {"BackDuty", QStringLiteral("复职职务"), r.BackDuty},
            {"Backman", QStringLiteral("复职批准"), r.Backman},
            {"Backmarks", QStringLiteral("复职描述"), r.Backmarks}};
}

} // namespace

TDisbackEditFrm::TDisbackEditFrm(const TDisbackOps &ops, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("DisbackEditFrm")), m_ops(ops)
{
    // The window deletes itself when closed, so every path that ends in close() also ends the
    // object.
    setAttribute(Qt::WA_DeleteOnClose);
    // Each operation the opener left empty falls back to the data classes. Prior and Next fetch
    // relative to the leaving's JoutId with -1 and 1; RefreshClick uses 0 for the same record.
    if (!m_ops.DeleteReturn)
        m_ops.DeleteReturn = [](const REmpback &r) { return TEmpbackSet::CancelReturn(r); };
    if (!m_ops.CancelLeaving)
        m_ops.CancelLeaving = [](const REmpback &r) { return TEmployeeSet::CancelLeaving(r); };
    if (!m_ops.Prior)
        m_ops.Prior = [](const REmpback &from, REmpback &out) { return TEmpbackSet::Fetch(from.JoutId, -1, out); };
    if (!m_ops.Next)
        m_ops.Next = [](const REmpback &from, REmpback &out) { return TEmpbackSet::Fetch(from.JoutId, 1, out); };

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 4);
    Faces1 = new QStackedWidget(this);
    Faces1->setObjectName(QStringLiteral("Faces1"));
    // The insertion order must match the Face enum, because showFace and CurrentFace convert
    // between index and face.
    Faces1->addWidget(buildLeavingEdit());
    Faces1->addWidget(buildView(false));
    Faces1->addWidget(buildReturnEdit());
    Faces1->addWidget(buildView(true));
    box->addWidget(Faces1);
    resize(480, 460);
}

QWidget *TDisbackEditFrm::buildLeavingEdit()
{
    auto *face = new QWidget(this);
    auto *form = new QFormLayout(face);
    // The employee's five leaving fields are shown read only under "le."; only the date, reason,
    // approver and description can be edited.
    for (const Shown &s : leavingFields(REmpback())) {
        auto *e = new QLineEdit(face);
        e->setReadOnly(true);
        m_readOnly.insert(QStringLiteral("le.") + QLatin1String(s.key), e);
        form->addRow(s.caption, e);
    }
    dtpDisdate1 = TqxDateTimePicker::OptionalDate(face, QStringLiteral("dtpDisdate1"));
    cbxDistype1 = pickCombo(face, "cbxDistype1", pickLines(plLeaveType));
    cbxDisman1 = pickCombo(face, "cbxDisman1", pickLines(plApprover));
    memDismarks1 = new QPlainTextEdit(face);
    memDismarks1->setObjectName(QStringLiteral("memDismarks1"));
    form->addRow(QStringLiteral("离职日期"), dtpDisdate1);
    form->addRow(QStringLiteral("离职原因"), cbxDistype1);
    form->addRow(QStringLiteral("批准人"), cbxDisman1);
    form->addRow(QStringLiteral("离职描述"), memDismarks1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnLeaveOk1 = new QPushButton(QStringLiteral("确定"), face);
    btnLeaveOk1->setObjectName(QStringLiteral("btnLeaveOk1"));
    btnLeaveCancel1 = new QPushButton(QStringLiteral("取消"), face);
    btnLeaveCancel1->setObjectName(QStringLiteral("btnLeaveCancel1"));
    buttons->addWidget(btnLeaveOk1);
    buttons->addWidget(btnLeaveCancel1);
    form->addRow(buttons);
    connect(btnLeaveOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { SaveLeavingClick(); }); });
    connect(btnLeaveCancel1, &QPushButton::clicked, this, [this] { CancelClick(); });
    return face;
}

QWidget *TDisbackEditFrm::buildReturnEdit()
{
    auto *face = new QWidget(this);
    auto *form = new QFormLayout(face);
    const REmpback none;
    // Only code and name keep their leaving captions. The other keys are captioned again as the
    // leaving's data, and they are registered under "re." so that fillReturnEdit finds them
    // through leavingFields and leavingDetails.
    QList<Shown> shown = leavingFields(none).mid(0, 2);
    shown << Shown{"OutDeptName", QStringLiteral("离职部门"), QString()} << Shown{"OutDuty", QStringLiteral("离职职务"), QString()}
          << Shown{"OutDutyDate", QStringLiteral("入职日期"), QString()} << Shown{"Disdate", QStringLiteral("离职日期"), QString()}
          << Shown{"Distype", QStringLiteral("离职原因"), QString()} << Shown{"Dismarks", QStringLiteral("离职描述"), QString()}
          << Shown{"Disman", QStringLiteral("离职批准人"), QString()};
    for (const Shown &s : shown) {
        auto *e = new QLineEdit(face);
        e->setReadOnly(true);
        m_readOnly.insert(QStringLiteral("re.") + QLatin1String(s.key), e);
        form->addRow(s.caption, e);
    }
    // Unlike the leaving date, this is a plain picker. fillReturnEdit always gives it a date.
    dtpBackdate1 = new TqxDateTimePicker(face);
    dtpBackdate1->setObjectName(QStringLiteral("dtpBackdate1"));
    edtBackDept1 = new QLineEdit(face);
    edtBackDept1->setObjectName(QStringLiteral("edtBackDept1"));
    edtBackDept1->setReadOnly(true);
    btnBackDept1 = new QToolButton(face);
    btnBackDept1->setObjectName(QStringLiteral("btnBackDept1"));
    btnBackDept1->setText(QStringLiteral("..."));
    // The post list is the pick list named after the duty label.
    QStringList duties;
    RunCommand([&] { duties = gPickLists.LinesByLabel(gFieldCaptions.Duty); });
    // When no list carries the duty label, the general duty pick list is used.
    if (duties.isEmpty())
        duties = pickLines(plDuty);
    cbxBackDuty1 = pickCombo(face, "cbxBackDuty1", duties);
    cbxBackman1 = pickCombo(face, "cbxBackman1", pickLines(plApprover));
    memBackmarks1 = new QPlainTextEdit(face);
    memBackmarks1->setObjectName(QStringLiteral("memBackmarks1"));
    auto *dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(edtBackDept1, 1);
    dept->addWidget(btnBackDept1);
    form->addRow(QStringLiteral("复职日期"), dtpBackdate1);
    form->addRow(QStringLiteral("复职部门"), dept);
    form->addRow(QStringLiteral("复职职务"), cbxBackDuty1);
    form->addRow(QStringLiteral("复职批准"), cbxBackman1);
    form->addRow(QStringLiteral("复职描述"), memBackmarks1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBackOk1 = new QPushButton(QStringLiteral("确定"), face);
    btnBackOk1->setObjectName(QStringLiteral("btnBackOk1"));
    btnBackCancel1 = new QPushButton(QStringLiteral("取消"), face);
    btnBackCancel1->setObjectName(QStringLiteral("btnBackCancel1"));
    buttons->addWidget(btnBackOk1);
    buttons->addWidget(btnBackCancel1);
    form->addRow(buttons);
    // The department pick and OK run through RunCommand, but Cancel runs directly.
    connect(btnBackDept1, &QToolButton::clicked, this, [this] { RunCommand([this] { pickBackDepartment(); }); });
    connect(btnBackOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { SaveReturnClick(); }); });
    connect(btnBackCancel1, &QPushButton::clicked, this, [this] { CancelClick(); });
    return face;
}

QWidget *TDisbackEditFrm::buildView(bool withReturn)
{
    auto *face = new QWidget(this);
    auto *box = new QVBoxLayout(face);
    box->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(face);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(bar);
    auto act = [this, bar](const QString &text, const QString &name, std::function<void()> run) {
        auto *a = CommandAction(this, text, name, run);
        bar->addAction(a);
        return a;
    };
    // The suffix "1" marks the leaving view and "2" the return view, so the two toolbars' actions
    // get distinct object names. Only the leaving view gets "复职".
    const QString n = withReturn ? QStringLiteral("2") : QStringLiteral("1");
    QAction *create = act(QStringLiteral(" 新建 "), QStringLiteral("actNew") + n, [this] { NewClick(); });
    QAction *edit = act(QStringLiteral("修改"), QStringLiteral("actEdit") + n, [this] { EditClick(); });
    QAction *back = withReturn ? nullptr : act(QStringLiteral("复职"), QStringLiteral("actReturn1"), [this] { ReturnClick(); });
    QAction *undo = act(QStringLiteral("撤消"), QStringLiteral("actUndo") + n, [this] { UndoClick(); });
    bar->addSeparator();
    QAction *prior = act(QStringLiteral("前一个"), QStringLiteral("actPrior") + n, [this] { PriorClick(); });
    QAction *next = act(QStringLiteral("后一个"), QStringLiteral("actNext") + n, [this] { NextClick(); });
    QAction *refresh = act(QStringLiteral("刷新"), QStringLiteral("actRefresh") + n, [this] { RefreshClick(); });
    QAction *print = act(QStringLiteral("打印"), QStringLiteral("actPrint") + n, [this] {
        if (m_ops.Print)
            m_ops.Print(m_record);
    });
    // Print and New are disabled when the opener gave no Print or PickEmployee operation. The
    // print handler still checks m_ops.Print itself.
    print->setEnabled(bool(m_ops.Print));
    create->setEnabled(bool(m_ops.PickEmployee));
    bar->addSeparator();
    // Exit carries no command of its own; it is connected to close below.
    QAction *exit = act(QStringLiteral("退出"), QStringLiteral("actExit") + n, {});
    connect(exit, &QAction::triggered, this, &QWidget::close);
    if (withReturn) {
        actNew2 = create, actEdit2 = edit, actUndo2 = undo, actPrior2 = prior, actNext2 = next, actRefresh2 = refresh;
        actPrint2 = print, actExit2 = exit;
    } else {
        actNew1 = create, actEdit1 = edit, actReturn1 = back, actUndo1 = undo, actPrior1 = prior, actNext1 = next;
        actRefresh1 = refresh, actPrint1 = print, actExit1 = exit;
    }

    auto *inner = new QWidget(face);
    auto *form = new QFormLayout(inner);
    // Both views show the leaving's fields and details, and the return view adds the return
    // details. The "lv." and "rv." prefixes keep a separate label for each key in each view.
    QList<Shown> shown = leavingFields(REmpback());
    shown << leavingDetails(REmpback());
    if (withReturn)
        shown << returnDetails(REmpback());
    const QString prefix = withReturn ? QStringLiteral("rv.") : QStringLiteral("lv.");
    for (const Shown &s : shown) {
        auto *l = new QLabel(inner);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Base);
        l->setMargin(2);
        l->setWordWrap(true);
        m_views.insert(prefix + QLatin1String(s.key), l);
        form->addRow(s.caption, l);
    }
    box->addWidget(inner, 1);
    return face;
}

TDisbackEditFrm::Face TDisbackEditFrm::CurrentFace() const { return Face(Faces1->currentIndex()); }

void TDisbackEditFrm::showFace(Face face)
{
    Faces1->setCurrentIndex(face);
    setWindowTitle(face == ReturnEdit || face == ReturnView ? QStringLiteral("复职") : QStringLiteral("离职"));
}

void TDisbackEditFrm::fillViews()
{
    // Both views are filled in one pass: each key is looked up under both prefixes, and keys a
    // view lacks are skipped (the return details under "lv."). Switching between the views
    // afterwards therefore needs no refill.
    QList<Shown> all = leavingFields(m_record);
    all << leavingDetails(m_record) << returnDetails(m_record);
    for (const Shown &s : all)
        for (const QString &prefix : {QStringLiteral("lv."), QStringLiteral("rv.")})
            if (QLabel *l = m_views.value(prefix + QLatin1String(s.key)))
                l->setText(s.value);
}

void TDisbackEditFrm::fillLeavingEdit()
{
    for (const Shown &s : leavingFields(m_record))
        m_readOnly.value(QStringLiteral("le.") + QLatin1String(s.key))->setText(s.value);
    dtpDisdate1->SetAsDate(m_record.Disdate);
    cbxDistype1->setEditText(m_record.Distype);
    cbxDisman1->setEditText(m_record.Disman);
    memDismarks1->setPlainText(m_record.Dismarks);
}

void TDisbackEditFrm::fillReturnEdit()
{
    QList<Shown> all = leavingFields(m_record);
    all << leavingDetails(m_record);
    // The return edit face shows the leaving it returns from, read only.
    for (const Shown &s : all)
        if (QLineEdit *e = m_readOnly.value(QStringLiteral("re.") + QLatin1String(s.key)))
            e->setText(s.value);
    // A return that has not been saved yet (BackId 0) starts on today at midnight. A saved return
    // shows its own date.
    dtpBackdate1->SetAsDate(m_record.BackId > 0 ? m_record.Backdate : QVariant(QDateTime(ClockToday(), QTime(0, 0))));
    edtBackDept1->setText(m_record.BackDeptName);
    cbxBackDuty1->setEditText(m_record.BackDuty);
    cbxBackman1->setEditText(m_record.Backman);
    memBackmarks1->setPlainText(m_record.Backmarks);
}

bool TDisbackEditFrm::NewLeaving(const REmployee &e)
{
    // An employee whose JoutId is positive is refused as having left already.
    if (e.JoutId > 0) {
        say(QStringLiteral("%1已经离职, 不能再办理离职.").arg(e.Name));
        return false;
    }
    REmpback r;
    r.EmpId = e.Id;
    r.EmpCode = e.Code;
    r.EmpName = e.Name;
    // The leaving starts from the employee's current department, duty and join date.
    r.OutDeptId = e.DutyDeptId;
    r.OutDeptName = e.DutyDeptName;
    r.OutDuty = e.DutyName;
    r.OutDutyDate = e.Joindate;
    m_record = r;
    fillLeavingEdit();
    // The date is cleared after the fill, so a new leaving starts without one, and
    // SaveLeavingClick then insists on it.
    dtpDisdate1->SetAsDate(QVariant());
    showFace(LeavingEdit);
    return true;
}

void TDisbackEditFrm::EditLeaving(const REmpback &r)
{
    m_record = r;
    fillViews();
    fillLeavingEdit();
    showFace(LeavingEdit);
}

void TDisbackEditFrm::ShowRecord(const REmpback &r)
{
    m_record = r;
    fillViews();
    // A record with a return (BackId > 0) opens in the return view; any other record opens in the
    // leaving view.
    showFace(r.BackId > 0 ? ReturnView : LeavingView);
}

void TDisbackEditFrm::afterSave()
{
    // When opened to close after saving, the window switches to the leaving view and closes
    // instead of showing the saved record.
    if (m_closeAfterSave) {
        Faces1->setCurrentIndex(LeavingView);
        close();
        return;
    }
    ShowRecord(m_record);
}

bool TDisbackEditFrm::SaveLeavingClick()
{
    gOperator.CheckRight(rtLeavingEdit);
    // The fields are checked and saved on a copy, so a failed check or save leaves m_record as it
    // was. The save takes the copy by reference, and whatever it changes becomes m_record.
    REmpback r = m_record;
    r.Disdate = dtpDisdate1->AsDate();
    r.Distype = cbxDistype1->currentText().trimmed();
    r.Disman = cbxDisman1->currentText().trimmed();
    r.Dismarks = memDismarks1->toPlainText();
    if (r.Disdate.isNull()) {
        say(QStringLiteral("离职日期必须填写"), dtpDisdate1);
        return false;
    }
    if (r.Distype.isEmpty()) {
        say(QStringLiteral("离职原因必须填写"), cbxDistype1);
        return false;
    }
    // A missing SaveLeaving operation counts as a failed save and gives the same message.
    if (!m_ops.SaveLeaving || !m_ops.SaveLeaving(r)) {
        say(kSaveFailed);
        return false;
    }
    m_record = r;
    afterSave();
    return true;
}

bool TDisbackEditFrm::SaveReturnClick()
{
    gOperator.CheckRight(rtLeavingEdit);
    REmpback r = m_record;
    r.Backdate = dtpBackdate1->AsDate();
    r.BackDuty = cbxBackDuty1->currentText().trimmed();
    r.Backman = cbxBackman1->currentText().trimmed();
    r.Backmarks = memBackmarks1->toPlainText();
    // BackDeptId is set only by pickBackDepartment. A null or non-positive value means no
    // department was picked, for example after "不选".
    if (r.BackDeptId.isNull() || r.BackDeptId.toInt() <= 0) {
        say(QStringLiteral("复职部门必须填写"), btnBackDept1);
        return false;
    }
    if (r.BackDuty.isEmpty()) {
        say(QStringLiteral("复职%1必须填写").arg(gFieldCaptions.Duty), cbxBackDuty1);
        return false;
    }
    if (!m_ops.SaveReturn || !m_ops.SaveReturn(r)) {
        say(kSaveFailed);
        return false;
    }
    // Giving BackId a positive value makes afterSave's ShowRecord open the return view.
    if (r.BackId <= 0)
        r.BackId = r.JoutId;   // a return is kept under its leaving's key
    m_record = r;
    afterSave();
    return true;
}

void TDisbackEditFrm::pickBackDepartment()
{
    // The callback always returns true, so the department window closes. An empty department (Id
    // 0, from "不选") clears both the id and the name.
    SelectDepartment(QString(), [this](const RDepartment &d) {
        m_record.BackDeptId = d.Id > 0 ? QVariant(d.Id) : QVariant();
        m_record.BackDeptName = d.Id > 0 ? d.Name : QString();
        edtBackDept1->setText(m_record.BackDeptName);
        return true;
    }, this);
}

void TDisbackEditFrm::CancelClick()
{
    // From the return edit face, Cancel goes to the return view only for a saved return outside
    // close-after-save mode, and otherwise to the leaving view.
    if (CurrentFace() == ReturnEdit) {
        showFace(m_record.BackId > 0 && !m_closeAfterSave ? ReturnView : LeavingView);
        return;
    }
    // An existing leaving is shown again from m_record, which drops the unsaved edits in the
    // widgets. A new leaving, or close-after-save mode, closes the window.
    if (m_record.JoutId > 0 && !m_closeAfterSave) {
        ShowRecord(m_record);
        return;
    }
    close();
}

void TDisbackEditFrm::ReturnClick()
{
    // Without a saved leaving there is nothing to return from.
    if (m_record.JoutId <= 0)
        return;
    fillReturnEdit();
    showFace(ReturnEdit);
}

void TDisbackEditFrm::EditClick()
{
    // From the return view this edits the return. From the leaving view it edits only a saved
    // leaving.
    if (CurrentFace() == ReturnView) {
        fillReturnEdit();
        showFace(ReturnEdit);
    } else if (m_record.JoutId > 0) {
        fillLeavingEdit();
        showFace(LeavingEdit);
    }
}

void TDisbackEditFrm::UndoClick()
{
    gOperator.CheckRight(rtLeavingDelete);
    // The visible face decides what is removed: in the return view only the return, in the leaving
    // view the whole leaving.
    const bool returned = CurrentFace() == ReturnView;
    const QString question = returned ? QStringLiteral("\r确定要删除吗? 这将使%1恢复离职状态.").arg(m_record.EmpName)
                                      : QStringLiteral("\r确定要删除吗? 这将使%1恢复在职状态.").arg(m_record.EmpName);
    if (MessageSink().show(MsgKind::Question, kInfoCaption, question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (returned) {
        if (!m_ops.DeleteReturn(m_record)) {
            MessageSink().show(MsgKind::Information, kInfoCaption, kUndoFailed, MsgButtons::Ok);
            return;
        }
        // The leaving is kept, but BackId and every return field are cleared, so ShowRecord falls
        // back to the leaving view.
        REmpback r = m_record;
        r.BackId = 0;
        r.Backdate = r.BackDeptId = QVariant();
        r.BackDeptName = r.BackDuty = r.Backman = r.Backmarks = QString();
        ShowRecord(r);
        return;
    }
    const REmpback gone = m_record;
    REmpback prior, next;
    // The neighbours are found before the cancel, starting from the leaving as it stands. Next is
    // fetched only when there is no prior.
    const bool hasPrior = m_ops.Prior(gone, prior);
    const bool hasNext = !hasPrior && m_ops.Next(gone, next);
    if (!m_ops.CancelLeaving(gone)) {
        MessageSink().show(MsgKind::Information, kInfoCaption, kUndoFailed, MsgButtons::Ok);
        return;
    }
    if (hasPrior)
        ShowRecord(prior);
    else if (hasNext)
        ShowRecord(next);
    else {
        // With no neighbour left, the record is cleared and the window closes.
        m_record = REmpback();
        close();
    }
}

void TDisbackEditFrm::NewClick()
{
    REmployee e;
    // Without a PickEmployee operation nothing happens. NewLeaving may still refuse the picked
    // employee.
    if (m_ops.PickEmployee && m_ops.PickEmployee(e))
        NewLeaving(e);
}

void TDisbackEditFrm::PriorClick()
{
    REmpback r;
    // Stepping needs a saved leaving to step from.
    if (m_record.JoutId > 0 && m_ops.Prior(m_record, r))
        ShowRecord(r);
}

void TDisbackEditFrm::NextClick()
{
    REmpback r;
    if (m_record.JoutId > 0 && m_ops.Next(m_record, r))
        ShowRecord(r);
}

void TDisbackEditFrm::RefreshClick()
{
    REmpback r;
    // Refresh fetches the same leaving (offset 0) directly from TEmpbackSet, not through m_ops.
    if (m_record.JoutId > 0 && TEmpbackSet::Fetch(m_record.JoutId, 0, r))
        ShowRecord(r);
}
