/*
 * The piece-rate list window stacks a title banner, a toolbar, a filter panel and a record grid
 * with footer sums of Fund and BizQty. The filter panel holds two optional dates and four lookup
 * edits. Query copies these controls into the record set's where record and reopens the records.
 * Reset only empties the controls, so the grid keeps its rows until the next query. Both buttons
 * run their handler through RunCommand. The window owns its record set through a unique_ptr, and
 * the grid is bound to that set's data set.
 */
#include "windows/payroll/JijianListFrm.h"

#include "payroll/JijianProducts.h"
#include "toolkit/FilterPanel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
enum : int { kListLayout = 45 };
}

TgzJJListFrm::TgzJJListFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzJJListFrm")), m_records(std::make_unique<TJijianSet>())
{
    setWindowTitle(QStringLiteral("计件明细表"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(CreateTitleBanner(this, windowTitle()));
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(toolbar);

    // The panel is a local helper that places its labelled controls in rows 0 and 1 inside box;
    // the query and reset buttons are read from it only after Finish.
    TFilterPanel filters(this, box);
    dtpDate1 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate1"));
    dtpDate2 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate2"));
    auto lookup = [this](const char *name, TLookupKind kind) { return NewLookupEdit(this, QString::fromLatin1(name), kind); };
    edtEmp1 = lookup("edtEmp1", TLookupKind::Employee);
    edtDept1 = lookup("edtDept1", TLookupKind::Department);
    edtStep1 = lookup("edtStep1", TLookupKind::Gongxu);
    edtProduct1 = lookup("edtProduct1", TLookupKind::Facture);
    filters.Add(0, QStringLiteral("计件日期"), dtpDate1);
    filters.Add(0, QStringLiteral("至"), dtpDate2);
    filters.Add(0, QStringLiteral("职员"), edtEmp1);
    filters.Add(1, QStringLiteral("部门"), edtDept1);
    filters.Add(1, QStringLiteral("工序"), edtStep1);
    filters.Add(1, QStringLiteral("产品"), edtProduct1);
    filters.Finish();
    btnQuery1 = filters.QueryButton;
    btnReset1 = filters.ResetButton;

    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    // The grid shows the record set's own data set, so every OpenRecords on m_records refreshes it
    // without rebinding.
    grdList1->Bind(m_records->DataSet(), kListLayout);
    grdList1->AddFooterSum(QStringLiteral("Fund"));
    grdList1->AddFooterSum(QStringLiteral("BizQty"));
    box->addWidget(grdList1, 1);

    actExit1 = new QAction(QStringLiteral("退出"), this);
    actExit1->setObjectName(QStringLiteral("actExit1"));
    // The export action is added only when the grid provides one; the exit action follows after a
    // separator either way.
    if (grdList1->ActionExport)
        toolbar->addAction(grdList1->ActionExport);
    toolbar->addSeparator();
    toolbar->addAction(actExit1);
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { QueryClick(); }); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { RunCommand([this] { ResetClick(); }); });
    // Only the controls are emptied here; no query runs while the window is built.
    ResetClick();
    resize(900, 600);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Members are destroyed after this body, so deleting the grid here removes it while the data set
// it is bound to, owned by m_records, still exists.
TgzJJListFrm::~TgzJJListFrm() { delete grdList1; }

void TgzJJListFrm::ResetClick()
{
    // A null QVariant leaves each optional date unset, so the query has no date bound until a date
    // is picked.
    dtpDate1->SetAsDate(QVariant());
    dtpDate2->SetAsDate(QVariant());
    for (TEdit *e : {edtEmp1, edtDept1, edtStep1, edtProduct1})
        e->Clear();
}

int TgzJJListFrm::QueryClick()
{
    TJijianWhere *w = m_records->Where();
    // The where record is cleared first so that a filter set by an earlier query, such as a step,
    // does not remain once its edit is emptied.
    w->Clear();
    w->BizDate1Fld()->SetValue(dtpDate1->AsDate());
    w->BizDate2Fld()->SetValue(dtpDate2->AsDate());
    // The employee filter is set only for an id above zero; an empty edit converts to 0 and adds
    // no employee condition.
    if (edtEmp1->EmployeeId().toInt() > 0)
        w->EmpIdFld()->SetAsInteger(edtEmp1->EmployeeId().toInt());
    // Unlike the other lookups, the department code is written without a check on whether a
    // department is held.
    w->DeptCodeFld()->SetAsString(edtDept1->GetDepartment().Code);
    // Step and product ids are set only when their lookup holds a record, so typed text that
    // matched nothing adds no condition.
    if (edtStep1->HasRecord())
        w->GongxuIdFld()->SetAsInteger(edtStep1->GetGongxu().Id);
    if (edtProduct1->HasRecord())
        w->FactureIdFld()->SetAsInteger(edtProduct1->GetFacture().Id);
    // Returns whatever OpenRecords returns after the grid's data set is reopened with these
    // conditions.
    return m_records->OpenRecords();
}
