/*
 * Shows one month of piece-rate amounts as a read-only grid of employees by day, bound to the
 * dataset of the owned TjjDaily. The year and month spinners and the department editor decide what
 * LoadDays fetches; the open button, a department choice, the month arrows and Open all load the
 * grid again. Double-clicking a day cell or choosing "录入" opens the modal TgzJJEditFrm on the same
 * TjjDaily; afterwards the grid is reloaded for the loaded month and the previous row is selected
 * again.
 */
#include "windows/payroll/JijianDailyFrm.h"

#include "data/Clock.h"
#include "windows/payroll/JijianEditFrm.h"
#include "windows/payroll/JijianListFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
enum : int { kDaysLayout = 41, kPrintGroup = 41 };
}

TgzJJDailyFrm::TgzJJDailyFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("gzJJDailyFrm")), m_daily(std::make_unique<TjjDaily>())
{
    setWindowTitle(QStringLiteral("计件工资"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    ToolBar1 = NewTextToolBar(this, QStringLiteral("ToolBar1"));
    box->addWidget(ToolBar1);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 2, 6, 2);
    box->addLayout(top);
    const QDate today = ClockToday();
    spnYear1 = new QSpinBox(this);
    spnYear1->setObjectName(QStringLiteral("spnYear1"));
    // QSpinBox clamps setValue to this range, so a clock year outside 1982 to 9999 is shown as the
    // nearest bound.
    spnYear1->setRange(1982, 9999);
    spnYear1->setValue(today.year());
    spnMonth1 = new QSpinBox(this);
    spnMonth1->setObjectName(QStringLiteral("spnMonth1"));
    spnMonth1->setRange(1, 12);
    spnMonth1->setValue(today.month());
    edtDept1 = new TEdit(this);
    edtDept1->setObjectName(QStringLiteral("edtDept1"));
    edtDept1->SetLookupKind(TLookupKind::Department);
    btnOpen1 = new QPushButton(QStringLiteral("打开"), this);
    btnOpen1->setObjectName(QStringLiteral("btnOpen1"));
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(spnYear1);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addWidget(spnMonth1);
    top->addWidget(new QLabel(QStringLiteral("部门"), this));
    top->addWidget(edtDept1, 1);
    top->addWidget(btnOpen1);

    grdDays1 = new TDBGrid(this);
    grdDays1->setObjectName(QStringLiteral("grdDays1"));
    grdDays1->Bind(m_daily->DataSet(), kDaysLayout);
    grdDays1->View()->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdDays1->View()->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDays1->SetReadOnly(true);
    box->addWidget(grdDays1, 1);
    lblHint1 = new QLabel(QStringLiteral("双击表格可以查看该日的明细"), this);
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    lblHint1->setContentsMargins(6, 0, 6, 2);
    box->addWidget(lblHint1);

    auto act = [this](const QString &text, const char *name, std::function<void()> run) {
        auto *a = CommandAction(this, text, QString::fromLatin1(name), run);
        ToolBar1->addAction(a);
        return a;
    };
    actInput1 = act(QStringLiteral("录入"), "actInput1", [this] { InputClick(); });
    actPriorMonth1 = act(QStringLiteral("上一月"), "actPriorMonth1", [this] { PriorMonthClick(); });
    actNextMonth1 = act(QStringLiteral("下一月"), "actNextMonth1", [this] { NextMonthClick(); });
    actQuery1 = act(QStringLiteral("查询"), "actQuery1", [this] { QueryClick(); });
    actPrint1 = act(QStringLiteral("打印"), "actPrint1", [this] { PrintClick(); });
    ToolBar1->addSeparator();
    // No command is passed here; the exit action gets its handler from the close connection below.
    actExit1 = act(QStringLiteral("退出  "), "actExit1", {});
    connect(actExit1, &QAction::triggered, this, &QWidget::close);

    connect(btnOpen1, &QPushButton::clicked, this, [this] { RunCommand([this] { OpenClick(); }); });
    // Choosing a department opens the grid at once.
    connect(edtDept1, &TEdit::recordChanged, this, [this] { RunCommand([this] { OpenClick(); }); });
    connect(grdDays1, &TqxGridcx::cellDblClicked, this,
            [this](TField *field) { RunCommand([this, field] { DayDoubleClicked(field); }); });
    SizeForScreen(this, QSize(850, 600), QSize(780, 540));
}

TgzJJDailyFrm::~TgzJJDailyFrm() { delete grdDays1; }

TgzJJDailyFrm *TgzJJDailyFrm::Open(QWidget *owner)
{
    auto *frm = new TgzJJDailyFrm(owner);
    frm->show();
    // The first load uses the current year and month and whatever department the editor holds at
    // start.
    RunCommand([frm] { frm->OpenClick(); });
    return frm;
}

void TgzJJDailyFrm::OpenClick()
{
    m_daily->LoadDays(spnYear1->value(), spnMonth1->value(), edtDept1->GetDepartment().Code);
}

void TgzJJDailyFrm::moveMonth(int step)
{
    // Within the year: no wrap into the year before or after.
    spnMonth1->setValue(qBound(1, spnMonth1->value() + step, 12));
    OpenClick();
}

void TgzJJDailyFrm::InputClick(const QDate &day)
{
    // The dialog can move the daily dataset to other employees, so the row is saved before the
    // dialog opens.
    const int row = m_daily->DataSet()->RecNo();
    {
        TgzJJEditFrm dlg(m_daily.get(), day.isValid() ? day : ClockToday(), this);
        dlg.exec();
    }
    // The amounts entered, with the grid where the dialog left it.
    const int at = m_daily->DataSet()->RecNo() >= 0 ? m_daily->DataSet()->RecNo() : row;
    // The month that was last loaded is reloaded rather than the spinner values, so spinners
    // changed but not yet opened do not switch months; the spinners are used only when Year or
    // Month is 0.
    m_daily->LoadDays(m_daily->Year() ? m_daily->Year() : spnYear1->value(),
                      m_daily->Month() ? m_daily->Month() : spnMonth1->value(), edtDept1->GetDepartment().Code);
    // After the reload there may be fewer rows, so a row past the new record count is not
    // selected.
    if (at >= 0 && at < m_daily->DataSet()->RecordCount())
        m_daily->DataSet()->SetRecNo(at);
}

void TgzJJDailyFrm::DayDoubleClicked(TField *field)
{
    // Only columns whose field name starts with 'D' are day columns; the rest, and an empty grid,
    // are ignored.
    if (!field || m_daily->DataSet()->IsEmpty() || !field->FieldName().startsWith(QLatin1Char('D')))
        return;
    bool ok = false;
    // A field named "D15" gives day 15; a name such as "Dx" fails toInt and is ignored below.
    const int day = field->FieldName().mid(1).toInt(&ok);
    const QDate first(m_daily->Year(), m_daily->Month(), 1);
    // With nothing loaded, Year or Month is 0 and the date is invalid; "D31" in a 30-day month
    // such as April is rejected by daysInMonth.
    if (!ok || !first.isValid() || day < 1 || day > first.daysInMonth())
        return;
    InputClick(QDate(first.year(), first.month(), day));
}

void TgzJJDailyFrm::QueryClick()
{
    // The list window is created under this window's parent and shown without waiting for it.
    auto *list = new TgzJJListFrm(parentWidget());
    list->show();
}

void TgzJJDailyFrm::PrintClick() { PrintGrid(grdDays1, kPrintGroup, this); }
