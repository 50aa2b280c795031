/*
 * Edits one benefit pay bill: a header of title, item, pay date and department, a grid of
 * per-employee amounts with a footer sum, and read-only maker and checker fields. The window moves
 * through TBillState: Empty after start or delete, New after 新建, Unchecked or Checked after a
 * stored bill is read, and Changed once anything is edited. setState derives the enabled state of
 * the commands, buttons and editors from that one value. Stored data flows LoadBill → m_bill →
 * showBill into the widgets, then back through Collect to the list's or TBenepaySet's save, after
 * which the bill is read again. TBenepayAddFrm fills the same detail set from an employee query or
 * the employee picker.
 */
#include "windows/payroll/BenepayBillFrm.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
enum : int { rtView = 57, rtCheck = 56, rtSave = 58, kDetailsLayout = 50, kPrintGroup = 39 };

QString timeText(const QVariant &v)
{
    // An absent or invalid value gives an empty text, so an unsaved or unchecked bill shows blank
    // time fields; otherwise the time is shown as year-month-day hours:minutes:seconds.
    return v.isNull() || !v.isValid() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool ask(const QString &text)
{
    // True only when the user picks OK; any other answer makes the caller drop its action.
    return MessageSink().show(MsgKind::Warning, kWarningCaption, text, MsgButtons::OkCancel) == MsgResult::Ok;
}
} // namespace

// m_details is created in the initializer list, so the grid's Bind below already gets a live data
// set.
TBenepayBillFrm::TBenepayBillFrm(TBenepayList *list, QWidget *parent)
    : TWinFrm(parent, QStringLiteral("BenepayBillFrm")), m_list(list), m_details(std::make_unique<TBenepaydlSet>())
{
    setWindowTitle(QStringLiteral("福利费发放单"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *head = new QGridLayout;
    head->setContentsMargins(8, 4, 8, 4);
    box->addLayout(head);
    edtTitle1 = new QLineEdit(this);
    edtTitle1->setObjectName(QStringLiteral("edtTitle1"));
    edtTitle1->setMaxLength(50);
    edtItem1 = new TEdit(this);
    edtItem1->setObjectName(QStringLiteral("edtItem1"));
    edtItem1->SetLookupKind(TLookupKind::BeneItem);
    dtpPaydate1 = new TqxDateTimePicker(this);
    dtpPaydate1->setObjectName(QStringLiteral("dtpPaydate1"));
    dtpPaydate1->SetKind(dtkDate);
    edtDept1 = new TEdit(this);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->SetLookupKind(TLookupKind::Department);
    lblState1 = new QLabel(this);
    lblState1->setObjectName(QStringLiteral("lblState1"));
    QFont bold = lblState1->font();
    bold.setBold(true);
    lblState1->setFont(bold);
    head->addWidget(new QLabel(QStringLiteral("名称"), this), 0, 0);
    head->addWidget(edtTitle1, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("项目"), this), 0, 2);
    head->addWidget(edtItem1, 0, 3);
    head->addWidget(lblState1, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("日期"), this), 1, 0);
    head->addWidget(dtpPaydate1, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("部门"), this), 1, 2);
    head->addWidget(edtDept1, 1, 3);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(4, 0, 4, 0);
    box->addLayout(middle, 1);
    grdDetails1 = new TEditGrid(this);
    grdDetails1->setObjectName(QStringLiteral("grdDetails1"));
    grdDetails1->Bind(m_details->DataSet(), kDetailsLayout);
    // Summing Fund in the footer makes the grid show the bill total as rows change.
    grdDetails1->AddFooterSum(QStringLiteral("Fund"));
    middle->addWidget(grdDetails1, 1);
    auto *side = new QVBoxLayout;
    middle->addLayout(side);
    btnAddDetail1 = new QPushButton(QStringLiteral("添加"), this);
    btnAddDetail1->setObjectName(QStringLiteral("btnAddDetail1"));
    btnDeleteDetail1 = new QPushButton(QStringLiteral("删除"), this);
    btnDeleteDetail1->setObjectName(QStringLiteral("btnDeleteDetail1"));
    side->addWidget(btnAddDetail1);
    side->addWidget(btnDeleteDetail1);
    side->addStretch(1);

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(8, 2, 8, 4);
    box->addLayout(foot);
    auto readOnly = [this, foot](const QString &label, const char *name) {
        foot->addWidget(new QLabel(label, this));
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        foot->addWidget(e, 1);
        return e;
    };
    edtBillman1 = readOnly(QStringLiteral("制表人"), "edtBillman1");
    edtBillTime1 = readOnly(QStringLiteral("制表时间"), "edtBillTime1");
    edtCheckman1 = readOnly(QStringLiteral("审核人"), "edtCheckman1");
    edtCheckTime1 = readOnly(QStringLiteral("审核时间"), "edtCheckTime1");

    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        ToolBar1->addAction(a);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { NewClick(); });
    actDelete1 = act(QStringLiteral("删除"), "actDelete1", [this] { DeleteClick(); });
    actCheck1 = act(QStringLiteral("审核"), "actCheck1", [this] { CheckClick(); });
    actSave1 = act(QStringLiteral("保存"), "actSave1", [this] { SaveClick(); });
    actCancel1 = act(QStringLiteral("取消"), "actCancel1", [this] { CancelClick(); });
    ToolBar1->addSeparator();
    actPrior1 = act(QStringLiteral("上一张"), "actPrior1", [this] { PriorClick(); });
    actNext1 = act(QStringLiteral("下一张"), "actNext1", [this] { NextClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintClick(); });
    ToolBar1->addSeparator();
    // Exit gets no run function; it closes through QWidget::close instead, so closeEvent still
    // gets to ask about unsaved changes.
    actExit1 = act(QStringLiteral("  退出  "), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);

    // The grid's menu offers the detail commands too.
    auto *addAction = m_menuAdd = new QAction(QStringLiteral("添加"), this);
    auto *deleteAction = m_menuDelete = new QAction(QStringLiteral("删除"), this);
    QMenu *menu = grdDetails1->PopupMenuQx();
    // value(0) yields nullptr on an empty menu, and insertAction with nullptr appends, so the two
    // commands go first in a filled menu and at the end of an empty one.
    QAction *firstAction = menu->actions().value(0);
    menu->insertAction(firstAction, addAction);
    menu->insertAction(firstAction, deleteAction);
    menu->insertSeparator(firstAction);
    // The menu entries click the buttons, so both paths run the same RunCommand-wrapped handler.
    connect(addAction, &QAction::triggered, btnAddDetail1, &QPushButton::click);
    connect(deleteAction, &QAction::triggered, btnDeleteDetail1, &QPushButton::click);
    connect(btnAddDetail1, &QPushButton::clicked, this, [this] { RunCommand([this] { AddDetailClick(); }); });
    connect(btnDeleteDetail1, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteDetailClick(); }); });

    // Any change of the header or the details.
    connect(edtTitle1, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(edtItem1, &TEdit::recordChanged, this, [this] { changed(); });
    connect(edtDept1, &TEdit::recordChanged, this, [this] { changed(); });
    connect(dtpPaydate1, &QDateTimeEdit::dateTimeChanged, this, [this] { changed(); });
    TDataSet *ds = m_details->DataSet();
    // A cell editor posts its row when the cursor leaves it, changed or not:
    // only a value that differs from the bill as shown counts.
    connect(ds, &TDataSet::rowChanged, this, [this](int row) {
        TDataSet *d = m_details->DataSet();
        // A row index outside the set gives dlId 0, which never matches a stored detail and so
        // always counts as a change.
        const int dlId = row >= 0 && row < d->RecordCount() ? d->Value(row, d->FieldByName(QStringLiteral("dlId"))).toInt() : 0;
        for (const RBenepaydl &was : std::as_const(m_bill.Details)) {
            // Example: stored detail dlId 7 with Fund 100 and note "x"; leaving that row as it is
            // returns here, while Fund 120, another note, or an added or removed row (the counts
            // differ) falls through to changed().
            if (dlId > 0 && was.dlId == dlId && d->RecordCount() == m_bill.Details.size()
                && d->Value(row, d->FieldByName(QStringLiteral("Fund"))).toDouble() == was.Fund
                && d->Value(row, d->FieldByName(QStringLiteral("dlNote"))).toString() == was.dlNote)
                return;
        }
        changed();
    });
    connect(ds, &TDataSet::rowsInserted, this, [this] { changed(); });
    connect(ds, &TDataSet::rowsRemoved, this, [this] { changed(); });

    SizeForScreen(this, QSize(900, 650), QSize(780, 540));
    // Empty() also calls setState, so every command's enabled state is set before the window is
    // first shown.
    Empty();
}

// The grid is bound to m_details' data set; deleting it in the body removes it before the member
// m_details is destroyed and before the base class deletes the remaining children.
TBenepayBillFrm::~TBenepayBillFrm() { delete grdDetails1; }

// Without the view right no window is made and nullptr is returned. A billId of 0 or less leaves
// the new window Empty, and so does a failed load, since LoadBill changes nothing on failure.
TBenepayBillFrm *TBenepayBillFrm::Open(TBenepayList *list, int billId, QWidget *owner)
{
    if (!gOperator.CheckRight(rtView, false))
        return nullptr;
    auto *frm = new TBenepayBillFrm(list, owner);
    if (billId > 0)
        RunCommand([frm, billId] { frm->LoadBill(billId); });
    frm->show();
    return frm;
}

// Changed, Unchecked and Checked all fall to the default and show 浏览; only New and Empty have
// their own caption.
QString TBenepayBillFrm::StateCaption() const
{
    switch (m_state) {
    case TBillState::New: return QStringLiteral("新建");
    case TBillState::Empty: return QStringLiteral("关闭");
    default: return QStringLiteral("浏览");
    }
}

// editing (New, Changed) enables Save and Cancel and locks New, Prior and Next; editable adds
// Unchecked, so a stored unchecked bill can be typed into at once and its first edit moves it to
// Changed; stored (Unchecked, Checked) enables Print and Check. Checked leaves every editor
// locked, Delete is offered only for Unchecked, and Prior and Next also need a list.
void TBenepayBillFrm::setState(TBillState s)
{
    m_state = s;
    lblState1->setText(StateCaption());
    const bool editing = s == TBillState::New || s == TBillState::Changed;
    const bool editable = editing || s == TBillState::Unchecked;
    const bool stored = s == TBillState::Unchecked || s == TBillState::Checked;
    actSave1->setEnabled(editing);
    actCancel1->setEnabled(editing);
    actNew1->setEnabled(!editing);
    actPrior1->setEnabled(!editing && m_list);
    actNext1->setEnabled(!editing && m_list);
    actDelete1->setEnabled(s == TBillState::Unchecked);
    actPrint1->setEnabled(stored);
    actCheck1->setEnabled(stored);
    // The same action serves to un-check a checked bill; CheckClick toggles in both cases.
    actCheck1->setText(s == TBillState::Checked ? QStringLiteral("反审") : QStringLiteral("审核"));
    btnAddDetail1->setEnabled(editable);
    btnDeleteDetail1->setEnabled(editable);
    m_menuAdd->setEnabled(editable);
    m_menuDelete->setEnabled(editable);
    edtTitle1->setReadOnly(!editable);
    dtpPaydate1->setEnabled(editable);
    edtItem1->PickAction()->setVisible(editable);
    edtDept1->PickAction()->setVisible(editable);
    grdDetails1->SetReadOnly(!editable);
    // The employee-derived columns stay locked even while the rest of the grid is open for edits.
    if (editable)
        for (const char *f : {"EmpName", "DeptName", "EmpSex", "Joindate", "Passdate"})
            grdDetails1->SetColumnEditable(QString::fromLatin1(f), false);
}

// Ignored while showBill fills the widgets, so loading never marks a bill as changed. Only New and
// Unchecked move to Changed; Changed stays Changed, and Empty and Checked are left as they are.
void TBenepayBillFrm::changed()
{
    if (m_loading)
        return;
    if (m_state == TBillState::Unchecked || m_state == TBillState::New)
        setState(TBillState::Changed);
}

// m_loading brackets the whole fill, including LoadDetails, whose row signals would otherwise
// reach changed().
void TBenepayBillFrm::showBill(const RBenepayBill &b)
{
    m_loading = true;
    edtTitle1->setText(b.Title);
    if (b.ItemId > 0) {
        RBeneItem item;
        item.Id = b.ItemId;
        item.Name = b.ItemName;
        edtItem1->SetBeneItem(item);
    } else {
        edtItem1->Clear();
    }
    // A department id that is null, invalid or not above 0 clears the field.
    if (b.DeptId.isValid() && !b.DeptId.isNull() && b.DeptId.toInt() > 0)
        edtDept1->SetDepartmentById(b.DeptId, QString(), b.DeptName);
    else
        edtDept1->Clear();
    // An invalid pay date clears the picker; a valid one is shown at midnight.
    dtpPaydate1->SetAsDate(b.Paydate.isValid() ? QVariant(QDateTime(b.Paydate, QTime(0, 0))) : QVariant());
    edtBillman1->setText(b.Billman);
    edtBillTime1->setText(timeText(b.BillTime));
    edtCheckman1->setText(b.Checkman);
    edtCheckTime1->setText(timeText(b.CheckTime));
    m_details->LoadDetails(b.Details);
    m_loading = false;
}

void TBenepayBillFrm::Empty()
{
    // m_bill becomes a blank bill with Id 0, so Cancel, Delete, Check and Print all treat the
    // window as holding no stored bill.
    m_bill = RBenepayBill();
    m_bill.Paydate = ClockToday();
    showBill(m_bill);
    setState(TBillState::Empty);
}

bool TBenepayBillFrm::LoadBill(int id)
{
    RBenepayBill b;
    // On failure m_bill, the widgets and the state are left untouched and false is returned.
    if (!TBenepaySet::LoadBill(id, b))
        return false;
    m_bill = b;
    showBill(b);
    setState(b.Checked() ? TBillState::Checked : TBillState::Unchecked);
    return true;
}

// Starts an unsaved bill (Id 0) stamped with the operator's login and the current time as maker;
// in state New, Save is already enabled and the first edit turns it into Changed.
void TBenepayBillFrm::NewClick()
{
    gOperator.CheckRight(rtSave);
    m_bill = RBenepayBill();
    m_bill.Paydate = ClockToday();
    m_bill.Billman = gOperator.LoginId;
    m_bill.BillTime = ClockNow();
    showBill(m_bill);
    setState(TBillState::New);
    edtTitle1->setFocus();
}

// Starts from m_bill so Id, maker and checker fields carry over unchanged; only the header widgets
// and the detail grid are read back.
RBenepayBill TBenepayBillFrm::Collect()
{
    RBenepayBill b = m_bill;
    b.Title = edtTitle1->text();
    b.ItemId = edtItem1->BeneItemId().toInt();
    b.ItemName = edtItem1->text();
    const QVariant dept = edtDept1->DepartmentId();
    // A department id of 0 or less becomes a null QVariant and its name is emptied, so no
    // department is kept as null rather than 0.
    b.DeptId = dept.toInt() > 0 ? dept : QVariant();
    b.DeptName = b.DeptId.isNull() ? QString() : edtDept1->text();
    // A cleared picker gives a null variant and so an invalid QDate.
    b.Paydate = dtpPaydate1->AsDate().toDateTime().date();
    b.Details = m_details->GetDetails();
    return b;
}

// The stored version goes along as the previous state only for a bill that already has an Id; a
// new bill passes nullptr. With a list the save goes through it, so its rows follow the save;
// without one TBenepaySet saves directly.
bool TBenepayBillFrm::SaveClick()
{
    gOperator.CheckRight(rtSave);
    RBenepayBill b = Collect();
    const RBenepayBill *read = m_bill.Id > 0 ? &m_bill : nullptr;
    const bool saved = m_list ? m_list->Save(b, read) : TBenepaySet::SaveBill(b, read);
    if (!saved)
        return false;
    // The bill is read back by b.Id so the window shows the stored values in state Unchecked or
    // Checked; if it cannot be read, the window falls back to Empty, yet the save still reports
    // success.
    if (!LoadBill(b.Id))
        Empty();
    return true;
}

void TBenepayBillFrm::CancelClick()
{
    if (!ask(QStringLiteral("\r\n确定要放弃所做的修改吗?\t")))
        return;
    // A never-saved bill has nothing to return to, so the window is emptied; otherwise m_bill,
    // which edits never touch, is shown again with its stored state.
    if (m_bill.Id == 0) {
        Empty();
        return;
    }
    showBill(m_bill);
    setState(m_bill.Checked() ? TBillState::Checked : TBillState::Unchecked);
}

void TBenepayBillFrm::DeleteClick()
{
    gOperator.CheckRight(rtSave);
    // Nothing happens for an unsaved bill or when the user does not confirm; on a successful
    // delete the window empties.
    if (m_bill.Id <= 0 || !ask(QStringLiteral("\r\n确定要删除当前整张表格的数据吗?\t")))
        return;
    const bool deleted = m_list ? m_list->Delete(m_bill) : TBenepaySet::DeleteBill(m_bill);
    if (deleted)
        Empty();
}

// Works on a copy of m_bill, toggled through the list when there is one. The bill is then read
// back so checker, check time and state show the result, or the window empties if it cannot be
// read.
void TBenepayBillFrm::CheckClick()
{
    gOperator.CheckRight(rtCheck);
    if (m_bill.Id <= 0)
        return;
    RBenepayBill b = m_bill;
    if (m_list)
        m_list->Check(b);
    else
        TBenepaySet::ToggleCheck(b);
    if (!LoadBill(b.Id))
        Empty();
}

// The list returns the neighbour of the current Id; 0 or less means none and leaves the window as
// it is. Prior and Next are disabled while editing, so stepping never drops unsaved edits.
void TBenepayBillFrm::PriorClick()
{
    if (m_list)
        if (const int id = m_list->Prior(m_bill.Id); id > 0)
            LoadBill(id);
}

void TBenepayBillFrm::NextClick()
{
    if (m_list)
        if (const int id = m_list->Next(m_bill.Id); id > 0)
            LoadBill(id);
}

// The header rows come from a fresh TBenepaySet opened on this bill's Id, the detail rows from the
// window's own set; both feed one report.
void TBenepayBillFrm::PrintClick()
{
    if (m_bill.Id <= 0)
        return;
    TBenepaySet bill;
    bill.Where()->IdFld()->SetAsInteger(m_bill.Id);
    bill.OpenBills();
    PrintReport({bill.DataSet(), m_details->DataSet()}, kPrintGroup, this);
}

// The dialog writes into m_details directly; nothing is copied back after exec.
void TBenepayBillFrm::AddDetailClick()
{
    TBenepayAddFrm dlg(m_details.get(), this);
    dlg.exec();
}

// A pending edit or insert is discarded first; then, if rows remain, the current one is deleted.
void TBenepayBillFrm::DeleteDetailClick()
{
    TDataSet *ds = m_details->DataSet();
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)
        ds->Cancel();
    if (!ds->IsEmpty())
        ds->Delete();
}

// Save is enabled only in New and Changed, so only unsaved edits prompt. Cancel keeps the window
// open, Yes closes only after SaveClick reports success, and No closes and drops the edits.
void TBenepayBillFrm::closeEvent(QCloseEvent *event)
{
    if (actSave1->isEnabled()) {
        const MsgResult answer = MessageSink().show(MsgKind::Question, kInfoCaption,
                                                    QStringLiteral("\r\n表格已修改,是否保存?\t\t"), MsgButtons::YesNoCancel);
        if (answer == MsgResult::Cancel) {
            event->ignore();
            return;
        }
        if (answer == MsgResult::Yes) {
            bool saved = false;
            RunCommand([&] { saved = SaveClick(); });
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    TWinFrm::closeEvent(event);
}

// ---- Selection mode -------------------------------------------------------------------------

TBenepayAddFrm::TBenepayAddFrm(TBenepaydlSet *details, QWidget *parent)
    : TADlgFrm(parent, QStringLiteral("BenepayAddFrm")), m_details(details)
{
    // The dialog's help button is reused as 选择: it is disconnected from showHelp, enabled only
    // when an employee picker is installed, and runs SelectClick.
    setWindowTitle(QStringLiteral("导入..."));
    auto *form = new QFormLayout(clientArea());
    cmbSex1 = new QComboBox(clientArea());
    cmbSex1->setObjectName(QStringLiteral("cmbSex1"));
    cmbSex1->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    edtDept1 = new TEdit(clientArea());
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->SetLookupKind(TLookupKind::Department);
    form->addRow(QStringLiteral("性别"), cmbSex1);
    form->addRow(QStringLiteral("部门"), edtDept1);
    OkBtn1->setText(QStringLiteral("确定"));
    HelpBtn1->setText(QStringLiteral("选择"));
    btnSelect1 = HelpBtn1;
    btnSelect1->setObjectName(QStringLiteral("btnSelect1"));
    disconnect(btnSelect1, &QPushButton::clicked, this, &TaFrm::showHelp);
    btnSelect1->setEnabled(LookupPickers::Installed(TLookupKind::Employee));
    connect(btnSelect1, &QPushButton::clicked, this, [this] { RunCommand([this] { SelectClick(); }); });
    resize(500, 280);
}

// Skips an employee already in the details or one for whom BenepayDetailFor finds no detail;
// m_added counts only rows that AddDetail actually took.
bool TBenepayAddFrm::add(int empId)
{
    RBenepaydl d;
    if (m_details->HasEmployee(empId) || !BenepayDetailFor(empId, d))
        return false;
    if (!m_details->AddDetail(d))
        return false;
    ++m_added;
    return true;
}

// Queries employees by the chosen sex text and the department code, then asks before importing the
// count found; an empty result or a declined question returns false without adding anything.
bool TBenepayAddFrm::confirm()
{
    const QList<int> ids = BenepayEmployees(cmbSex1->currentText(), edtDept1->GetDepartment().Code);
    if (ids.isEmpty()) {
        ShowInfo(QStringLiteral("找不到符合条件的任何记录, 请重新查询"));
        return false;
    }
    if (MessageSink().show(MsgKind::Question, kInfoCaption,
                           QStringLiteral("\r\n共查询到 %1 条职员记录, 确定要导入吗?\t").arg(ids.size()), MsgButtons::OkCancel)
        != MsgResult::Ok)
        return false;
    m_details->DataSet()->DisableControls();
    // Each id is tried in turn; duplicates and failures are skipped without stopping the batch.
    for (int id : ids)
        add(id);
    m_details->DataSet()->EnableControls();
    return true;
}

// Each picked record with an Id above 0 is added, and the callback always returns true; the dialog
// is accepted afterwards whatever was picked.
void TBenepayAddFrm::SelectClick()
{
    LookupPickers::Open(TLookupKind::Employee, this, TLookupRecord(), [this](const TLookupRecord &picked) {
        if (picked.Id.toInt() > 0)
            add(picked.Id.toInt());
        return true;
    });
    accept();
}
