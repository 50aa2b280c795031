/*
 * Lists the salary sheets in a grid and hands the chosen row to the Accept callback. The
 * constructor opens the visible sheets and binds the grid. ShowMonths reopens them and positions
 * the current row, so it is called before the dialog is shown. The 打开 button and a grid
 * double-click both go through confirm, which reads the current record.
 */
#include "windows/payroll/GzMonthOpenFrm.h"

#include "toolkit/DataGrid.h"
#include "toolkit/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TgzMonthOpenFrm::TgzMonthOpenFrm(QWidget *parent) : TADlgFrm(parent, QStringLiteral("gzMonthOpenFrm"))
{
    setWindowTitle(QStringLiteral("打开"));
    setModal(true);
    OkBtn1->setText(QStringLiteral("打开"));
    auto *box = new QVBoxLayout(clientArea());
    box->addWidget(new QLabel(QStringLiteral("请选择打开的年月"), clientArea()));
    m_grid = new TDBGrid(clientArea());
    m_grid->setObjectName(QStringLiteral("grdMonths1"));
    box->addWidget(m_grid, 1);
    m_months.OpenVisible();
    m_grid->Bind(m_months.DataSet(), 29);
    connect(m_grid, &TqxGridcx::dblClicked, this, [this] {
        bool ok = false;
        RunCommand([&] { ok = confirm(); });
        if (ok)
            accept();
    });
    resize(520, 360);
}

void TgzMonthOpenFrm::ShowMonths(const RGzMonth &current)
{
    m_months.OpenVisible();
    if (current.Id <= 0 || !m_months.LocateMonth(current))
        m_months.First();
}

bool TgzMonthOpenFrm::confirm()
{
    // With nothing listed or no current row, confirm returns false and the dialog stays open.
    if (m_months.RecordCount() == 0 || m_months.DataSet()->RecNo() < 0)
        return false;
    const RGzMonth r = m_months.GetRecord();
    return Accept ? Accept(r) : true;
}
