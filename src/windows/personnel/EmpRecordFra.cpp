/*
 * Shows one employee's records of a single kind in a grid, with add, edit, delete and list
 * buttons. Through frameKind, the kind picks the grid layout, the filter field that holds the
 * employee key and the opener of the kind's list window. Through NewKindOps, it picks the
 * operations object that owns the rows and does the adding, editing and deleting. LoadFor must run
 * before AddRecord does anything: it sets the filter, searches, and keeps the employee's key, code
 * and name for new records.
 */
#include "windows/personnel/EmpRecordFra.h"

#include "windows/personnel/RecordKindsFrm.h"
#include "toolkit/DataGrid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RecordKinds;

namespace {
struct TFrameKind {
    int LayoutId;
    const char *EmpField;   // the filter's employee key
    TRecordListFrm *(*Open)(QWidget *);
};

TFrameKind frameKind(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Contracts: return {31, "EmpId", [](QWidget *o) { return RecordWindows::OpenContracts(o); }};
    case TRecordKind::Transfers: return {32, "EmpId", [](QWidget *o) { return RecordWindows::OpenTransfers(o); }};
    case TRecordKind::Rewards: return {33, "EmpId", [](QWidget *o) { return RecordWindows::OpenRewards(o); }};
    case TRecordKind::Vacations: return {34, "EmpId", [](QWidget *o) { return RecordWindows::OpenVacations(o); }};
    // Training records filter on "TrnEmpid" instead of "EmpId".
    case TRecordKind::Trainings: return {35, "TrnEmpid", [](QWidget *o) { return RecordWindows::OpenTrainings(o); }};
    case TRecordKind::Assessments: return {36, "EmpId", [](QWidget *o) { return RecordWindows::OpenAssessments(o); }};
    case TRecordKind::Certificates: return {26, "EmpId", [](QWidget *o) { return RecordWindows::OpenCertificates(o); }};
    }
    // Kinds outside the switch fall back to layout 0 and the "EmpId" key.
    return {0, "EmpId", nullptr};
}
} // namespace

TEmpRecordFra::TEmpRecordFra(TRecordKind kind, QWidget *parent) : QWidget(parent), m_kind(kind), m_ops(NewKindOps(kind))
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    grdList1->Bind(m_ops->Rows(), LayoutId());
    box->addWidget(grdList1, 1);
    auto *buttons = new QVBoxLayout;
    // run is copied into the connected lambda, so it lives on after this helper returns.
    auto button = [this, buttons](const char *text, const char *name, std::function<void()> run) {
        auto *b = new QPushButton(S(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [run] { RunCommand(run); });
        buttons->addWidget(b);
        return b;
    };
    btnAdd1 = button("添加", "btnAdd1", [this] { AddRecord(); });
    btnEdit1 = button("修改", "btnEdit1", [this] { EditRecord(); });
    btnDelete1 = button("删除", "btnDelete1", [this] { DeleteRecord(); });
    btnList1 = button("查询", "btnList1", [this] { OpenList(); });
    buttons->addStretch(1);
    box->addLayout(buttons);

    // "添加", "修改" above the grid's own entries, "删除..." below them.
    QMenu *popup = grdList1->PopupMenuQx();
    const QList<QAction *> own = popup->actions();
    // With an empty menu, first is null and the two actions are appended at the end.
    QAction *first = own.value(0);
    auto *add = new QAction(S("添加"), popup);
    auto *edit = new QAction(S("修改"), popup);
    connect(add, &QAction::triggered, btnAdd1, &QPushButton::click);
    connect(edit, &QAction::triggered, btnEdit1, &QPushButton::click);
    // The resulting order is 添加, 修改, a separator, the grid's own entries, a separator, then 删除....
    popup->insertActions(first, {add, edit});
    popup->insertSeparator(first);
    popup->addSeparator();
    popup->addAction(S("删除..."), btnDelete1, &QPushButton::click);
    connect(grdList1, &TqxGridcx::dblClicked, btnEdit1, &QPushButton::click);
}

TEmpRecordFra::~TEmpRecordFra()
{
    // Members such as m_ops are destroyed after this body, but child widgets only later in
    // QWidget's destructor, so without this the grid would outlive its rows.
    delete grdList1;   // before the rows it shows
}

int TEmpRecordFra::LayoutId() const { return frameKind(m_kind).LayoutId; }

void TEmpRecordFra::LoadFor(const REmployee &employee)
{
    m_employee = {{QStringLiteral("EmpId"), employee.Id},
                  {QStringLiteral("EmpCode"), employee.Code},
                  {QStringLiteral("EmpName"), employee.Name}};
    // The key, code and name are refreshed on every call. m_empId starts at -1, so the first call
    // always searches, even for id 0.
    if (employee.Id == m_empId)
        return;
    m_empId = employee.Id;
    TCustomWhere *where = m_ops->Where();
    where->Clear();
    where->FieldByName(QString::fromLatin1(frameKind(m_kind).EmpField))->SetValue(employee.Id);
    m_ops->Search();
}

void TEmpRecordFra::AddRecord()
{
    // Does nothing until an employee with a key above 0 has been loaded.
    if (m_empId > 0)
        m_ops->NewFor(this, m_employee);
}

void TEmpRecordFra::EditRecord() { m_ops->Edit(this); }

void TEmpRecordFra::DeleteRecord() { m_ops->Delete(); }

void TEmpRecordFra::OpenList() { frameKind(m_kind).Open(window()); }
