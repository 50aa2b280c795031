/*
 * Modal employee picker: the constructor builds a keyword bar, a grid bound to an employee list's
 * dataset and OK/Cancel, routing each button through RunCommand. Start fills the list and makes a
 * given id current, while Find and the advanced window narrow it. Choose hands the current row to
 * the callback stored by SetPick and accepts only when there is no callback or it returns true.
 * SelectEmployee and SelectEmployeeFor run the picker modally, and InstallEmployeePicker registers
 * the latter for employee lookups.
 */
#include "windows/personnel/EmpPickFrm.h"

#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/EmployeeList.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/UisLookup.h"
#include "windows/personnel/EmpFindFrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

// Read when a picker is built, to enable "新建", and again at each click.
std::function<void(TEmpPickFrm *)> TEmpPickFrm::NewEmployee;

TEmpPickFrm::TEmpPickFrm(QWidget *parent) : TaFrm(parent, QStringLiteral("EmpPickFrm"))
{
    setWindowTitle(S("职员查找"));
    setPosition(Position::CenterOwner);
    m_list = new TEmployeeList;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(S("输入关键字"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    top->addWidget(Edit1, 1);
    btnFind1 = new QPushButton(S("查找"), this);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnAdvanced1 = new QPushButton(S("高级"), this);
    btnAdvanced1->setObjectName(QStringLiteral("btnAdvanced1"));
    btnNew1 = new QPushButton(S("新建"), this);
    btnNew1->setObjectName(QStringLiteral("btnNew1"));
    for (QPushButton *b : {btnFind1, btnAdvanced1, btnNew1}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    box->addLayout(top);
    Grid1 = new TDBGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->Bind(m_list->DataSet(), 2);
    box->addWidget(Grid1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    OkBtn1 = new QPushButton(S("确定"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn1 = new QPushButton(S("取消"), this);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    for (QPushButton *b : {OkBtn1, CancelBtn1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    box->addLayout(bottom);

    btnNew1->setEnabled(bool(NewEmployee));
    if (!NewEmployee)
        btnNew1->setToolTip(S("新建(此功能尚未提供)"));
    connect(btnFind1, &QPushButton::clicked, this, [this] { RunCommand([this] { Find(); }); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { RunCommand([this] { Find(); }); });
    connect(btnAdvanced1, &QPushButton::clicked, this, [this] { RunCommand([this] { advanced(); }); });
    connect(btnNew1, &QPushButton::clicked, this, [this] {
        if (NewEmployee)
            RunCommand([this] { NewEmployee(this); });
    });
    connect(OkBtn1, &QPushButton::clicked, this, [this] { RunCommand([this] { Choose(); }); });
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Double-click obeys OK's enabled state, so a picker whose OK needs a callback cannot be
    // accepted this way without one.
    connect(Grid1, &TqxGridcx::dblClicked, this, [this] {
        if (OkBtn1->isEnabled())
            RunCommand([this] { Choose(); });
    });
    resize(640, 440);
}

TEmpPickFrm::~TEmpPickFrm()
{
    // Grid1 goes before m_list because it is bound to the list's dataset; as a Qt child it would
    // otherwise be deleted only after this body, when m_list is already gone.
    delete Grid1;
    delete m_list;
}

void TEmpPickFrm::SetPick(const TEmployeePick &pick, bool okNeedsPick)
{
    m_pick = pick;
    // With okNeedsPick false, OK is always enabled; with true, it needs a non-empty pick.
    OkBtn1->setEnabled(!okNeedsPick || bool(pick));
}

void TEmpPickFrm::Start(int empId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of Start, an exception from Search included.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_list->Where()->Clear();
    m_list->Search();
    TDataSet *ds = m_list->DataSet();
    // An id of 0 or less skips the lookup, and an id not in the list also leaves the first row
    // current.
    if (empId <= 0 || !ds->Locate(QStringLiteral("Id"), empId))
        ds->First();
}

void TEmpPickFrm::Find()
{
    // Cleared first, so criteria from an earlier advanced search are not combined with the
    // keyword.
    m_list->Where()->Clear();
    m_list->Where()->KeywordFld()->SetValue(Edit1->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->Search();
    QApplication::restoreOverrideCursor();
}

void TEmpPickFrm::advanced()
{
    auto *find = new TEmpFindFrm(this);
    // Called for each search in the find window: true when the list now holds rows, false after
    // the message.
    find->OnSearch = [this](const TEmployeeWhere &w) {
        m_list->Where()->CopyFrom(w);
        if (m_list->Search() > 0)
            return true;
        MessageSink().show(MsgKind::Information, kInfoCaption, S("\r\n没有找到相关记录.\t\t"), MsgButtons::Ok);
        return false;
    };
    find->exec();
}

void TEmpPickFrm::Choose()
{
    TDataSet *ds = m_list->DataSet();
    if (!ds->Active() || ds->IsEmpty())
        return;
    if (!m_pick) {
        accept();
        return;
    }
    // A false answer keeps the picker open for another choice; an inactive or empty list never
    // reaches the callback.
    if (m_pick(m_list->AsEmployee()))
        accept();
}

bool SelectEmployee(int id, REmployee &out, QWidget *owner)
{
    TEmpPickFrm frm(owner);
    frm.Start(id);
    if (frm.exec() != QDialog::Accepted)
        return false;
    out = frm.List()->AsEmployee();
    return true;
}

bool SelectEmployeeFor(int id, const TEmployeePick &pick, QWidget *owner)
{
    TEmpPickFrm frm(owner);
    frm.SetPick(pick, true);
    frm.Start(id);
    return frm.exec() == QDialog::Accepted;
}

void InstallEmployeePicker()
{
    LookupPickers::Install(TLookupKind::Employee, [](QWidget *owner, const TLookupRecord &held, const TLookupPick &pick) {
        // A null held id becomes 0, so Start shows the first row.
        const int id = held.Id.isNull() ? 0 : held.Id.toInt();
        // pick is held by reference, which holds because SelectEmployeeFor runs the dialog to its
        // end before this opener returns.
        return SelectEmployeeFor(id, [&pick](const REmployee &r) { return pick(Lookup::Employee(r)); }, owner);
    });
}
