/*
 * Lists benefit bills between two pay dates and opens bill windows on them. The TBenepayList is
 * shared: the new and open commands and grid double-clicks go through it. Its OnOpen callback
 * creates a TBenepayBillFrm bound to the same list, so the bill windows' prior, next and saves
 * work on these rows. The bill windows are children of this window, which closes them first and
 * deletes them before the list goes.
 */
#include "windows/payroll/BenepayListFrm.h"

#include "admin/Operator.h"
#include "windows/payroll/BeneItemEditFrm.h"
#include "windows/payroll/BenepayBillFrm.h"
#include "windows/payroll/BenepayDetailsFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
enum : int { rtView = 57, kBillsLayout = 51, kPrintGroup = 40 };

} // namespace

TBenepayListFrm::TBenepayListFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("BenepayListFrm")), m_bills(std::make_unique<TBenepayList>())
{
    setWindowTitle(QStringLiteral("福利费发放"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(toolbar);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 2, 6, 2);
    box->addLayout(top);
    dtpDate1 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate1"));
    dtpDate2 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate2"));
    btnQuery1 = new QPushButton(QStringLiteral("查询"), this);
    btnQuery1->setObjectName(QStringLiteral("btnQuery1"));
    top->addWidget(new QLabel(QStringLiteral("发放日期"), this));
    top->addWidget(dtpDate1);
    top->addWidget(new QLabel(QStringLiteral("截止日期"), this));
    top->addWidget(dtpDate2);
    top->addWidget(btnQuery1);
    top->addStretch(1);
    grdBills1 = new TDBGrid(this);
    grdBills1->setObjectName(QStringLiteral("grdBills1"));
    grdBills1->Bind(m_bills->DataSet(), kBillsLayout);
    box->addWidget(grdBills1, 1);

    auto act = [this, toolbar](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        toolbar->addAction(a);
        return a;
    };
    actNew1 = act(QStringLiteral("新建"), "actNew1", [this] { m_bills->New(); });
    actOpen1 = act(QStringLiteral("打开"), "actOpen1", [this] { m_bills->Open(); });
    actDetails1 = act(QStringLiteral("查询"), "actDetails1", [this] { TBenepayDetailsFrm::Open(this); });
    actItems1 = act(QStringLiteral("项目"), "actItems1", [this] { OpenBeneItems(this); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintGrid(grdBills1, kPrintGroup, this); });
    toolbar->addSeparator();
    actExit1 = act(QStringLiteral("  退出  "), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // Bill windows belong to this window: they close with it.
    m_bills->OnOpen = [this](int id) {
        auto *bill = TBenepayBillFrm::Open(m_bills.get(), id, this);
        // A null window means the view right was missing; id 0 is a new bill, started with
        // NewClick so it opens in state New.
        if (bill && id == 0)
            RunCommand([bill] { bill->NewClick(); });
    };
    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { QueryClick(); }); });
    // Double-click opens the current row just like 打开.
    connect(grdBills1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { m_bills->Open(); }); });
    SizeForScreen(this, QSize(850, 600), QSize(780, 540));
}

TBenepayListFrm::~TBenepayListFrm()
{
    // The bill windows use the list.
    for (TBenepayBillFrm *bill : findChildren<TBenepayBillFrm *>())
        delete bill;
    // The grid is bound to m_bills, so it goes before that member is destroyed.
    delete grdBills1;
}

void TBenepayListFrm::closeEvent(QCloseEvent *event)
{
    // Only visible direct children are asked; each one's closeEvent may prompt to save, and the
    // first that refuses stops the whole close.
    for (TBenepayBillFrm *bill : findChildren<TBenepayBillFrm *>(Qt::FindDirectChildrenOnly)) {
        if (bill->isVisible() && !bill->close()) {
            event->ignore();
            return;
        }
    }
    TWinFrm::closeEvent(event);
}

// The first query runs right after show, with both date pickers as the constructor left them.
TBenepayListFrm *TBenepayListFrm::Open(QWidget *owner)
{
    gOperator.CheckRight(rtView);
    auto *frm = new TBenepayListFrm(owner);
    frm->show();
    RunCommand([frm] { frm->QueryClick(); });
    return frm;
}

// The filter is cleared first so only the two dates apply; returns whatever OpenBills returns.
int TBenepayListFrm::QueryClick()
{
    TBenepayWhere *w = m_bills->Where();
    w->Clear();
    w->Paydate1Fld()->SetValue(dtpDate1->AsDate());
    w->Paydate2Fld()->SetValue(dtpDate2->AsDate());
    return m_bills->OpenBills();
}
