/*
 * Query window over benefit bill details. The date range, item, department and employee filters
 * are written into the TBenepayWhere of its own TBenepayDetails set, and the matching rows fill a
 * grid whose footer sums Fund. Reset clears the filters without querying again.
 */
#include "windows/payroll/BenepayDetailsFrm.h"

#include "admin/Operator.h"
#include "toolkit/FilterPanel.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/UisLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
enum : int { rtView = 57, kDetailsLayout = 53 };

} // namespace

TBenepayDetailsFrm::TBenepayDetailsFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("BenepayDetailsFrm")), m_rows(std::make_unique<TBenepayDetails>())
{
    setWindowTitle(QStringLiteral("福费查询"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(CreateTitleBanner(this, QStringLiteral("福利明细查询表")));
    // The panel object lives only in the constructor; the Query and Reset buttons it creates are
    // kept as btnQuery1 and btnReset1 after Finish.
    TFilterPanel filters(this, box);
    dtpDate1 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate1"));
    dtpDate2 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate2"));
    auto lookup = [this](const char *name, TLookupKind kind) { return NewLookupEdit(this, QString::fromLatin1(name), kind); };
    edtItem1 = lookup("edtItem1", TLookupKind::BeneItem);
    edtDept1 = lookup("edtDept1", TLookupKind::Department);
    edtEmp1 = lookup("edtEmp1", TLookupKind::Employee);
    filters.Add(0, QStringLiteral("开始日期"), dtpDate1);
    filters.Add(0, QStringLiteral("截止日期"), dtpDate2);
    filters.Add(0, QStringLiteral("项目"), edtItem1);
    filters.Add(1, QStringLiteral("部门"), edtDept1);
    filters.Add(1, QStringLiteral("职员"), edtEmp1);
    filters.Finish();
    btnQuery1 = filters.QueryButton;
    btnReset1 = filters.ResetButton;
    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    grdList1->Bind(m_rows->DataSet(), kDetailsLayout);
    grdList1->AddFooterSum(QStringLiteral("Fund"));
    box->addWidget(grdList1, 1);
    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { QueryClick(); }); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { RunCommand([this] { ResetClick(); }); });
    ResetClick();
    SizeForScreen(this, QSize(850, 600), QSize(780, 540));
}

// The grid is bound to m_rows' data set, so it is deleted here, before the member m_rows is
// destroyed.
TBenepayDetailsFrm::~TBenepayDetailsFrm() { delete grdList1; }

TBenepayDetailsFrm *TBenepayDetailsFrm::Open(QWidget *owner)
{
    gOperator.CheckRight(rtView);
    auto *frm = new TBenepayDetailsFrm(owner);
    frm->show();
    return frm;
}

void TBenepayDetailsFrm::ResetClick()
{
    dtpDate1->SetAsDate(QVariant());
    dtpDate2->SetAsDate(QVariant());
    for (TEdit *e : {edtItem1, edtDept1, edtEmp1})
        e->Clear();
}

// The filter is cleared first so no earlier condition lingers. Item and employee are set only for
// an id above 0, while both dates and the department code are always passed as they stand; the
// result is whatever OpenDetails returns.
int TBenepayDetailsFrm::QueryClick()
{
    TBenepayWhere *w = m_rows->Where();
    w->Clear();
    w->Paydate1Fld()->SetValue(dtpDate1->AsDate());
    w->Paydate2Fld()->SetValue(dtpDate2->AsDate());
    if (edtItem1->BeneItemId().toInt() > 0)
        w->ItemIdFld()->SetAsInteger(edtItem1->BeneItemId().toInt());
    w->DeptCodeFld()->SetAsString(edtDept1->GetDepartment().Code);
    if (edtEmp1->EmployeeId().toInt() > 0)
        w->EmpIdFld()->SetAsInteger(edtEmp1->EmployeeId().toInt());
    return m_rows->OpenDetails();
}
