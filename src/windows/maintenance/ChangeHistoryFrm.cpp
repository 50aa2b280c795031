/*
 * Shows the change history as a filtered, read-only grid. The constructor builds the filter panel,
 * the grid bound to the history set's data set and the toolbar; each of the three Open methods
 * checks the right, creates the window, shows it and runs the first query. QueryClick starts from
 * m_fixed, the part of the filter an opener set, and adds whatever the filter widgets hold, so a
 * window opened for a month or an employee never widens past it. The detail box shows DetailText,
 * the current row written out line by line.
 */
#include "windows/maintenance/ChangeHistoryFrm.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "admin/Rights.h"
#include "toolkit/DataGrid.h"
#include "toolkit/FilterPanel.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/QxDateTimePicker.h"
#include "toolkit/ReporterFrm.h"
#include "toolkit/UisLookup.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The grid's saved layout and the print group, passed to Bind and PrintGrid; both use the same
// value.
enum : int { kListLayout = 60, kPrintGroup = 60 };
}

TChangeHistoryFrm::TChangeHistoryFrm(QWidget *parent)
    : TWinFrm(parent, QStringLiteral("ChangeHistoryFrm")), m_rows(std::make_unique<TChangeHistorySet>())
{
    setWindowTitle(QStringLiteral("变更记录"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(CreateTitleBanner(this, windowTitle()));
    QToolBar *toolbar = NewTextToolBar(this, QStringLiteral("tlbMain1"));
    box->addWidget(toolbar);

    // Filters sit in two rows (0 and 1); Finish adds the query and reset buttons that are taken
    // over below.
    TFilterPanel filters(this, box);
    dtpDate1 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate1"));
    dtpDate2 = TqxDateTimePicker::OptionalDate(this, QStringLiteral("dtpDate2"));
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(8);
        return c;
    };
    cmbOperator1 = combo("cmbOperator1");
    cmbAction1 = combo("cmbAction1");
    cmbTable1 = combo("cmbTable1");
    edtEmp1 = NewLookupEdit(this, QStringLiteral("edtEmp1"), TLookupKind::Employee);
    filters.Add(0, QStringLiteral("时间"), dtpDate1);
    filters.Add(0, QStringLiteral("至"), dtpDate2);
    filters.Add(0, QStringLiteral("操作员"), cmbOperator1);
    filters.Add(1, QStringLiteral("员工"), edtEmp1);
    filters.Add(1, QStringLiteral("操作"), cmbAction1);
    filters.Add(1, QStringLiteral("数据表"), cmbTable1);
    filters.Finish();
    btnQuery1 = filters.QueryButton;
    btnReset1 = filters.ResetButton;

    // Hidden until OpenForMonth or OpenForEmployee puts the fixed part of the filter into it.
    lblFixed1 = new QLabel(this);
    lblFixed1->setObjectName(QStringLiteral("lblFixed1"));
    lblFixed1->setContentsMargins(6, 0, 6, 0);
    lblFixed1->hide();
    box->addWidget(lblFixed1);

    grdList1 = new TDBGrid(this);
    grdList1->setObjectName(QStringLiteral("grdList1"));
    grdList1->Bind(m_rows->DataSet(), kListLayout);
    box->addWidget(grdList1, 1);

    actDetail1 = CommandAction(this, QStringLiteral("详细"), QStringLiteral("actDetail1"), [this] { DetailClick(); });
    actPrint1 = CommandAction(this, QStringLiteral("打印"), QStringLiteral("actPrint1"),
                              [this] { PrintGrid(grdList1, kPrintGroup, this, windowTitle()); });
    actExit1 = new QAction(QStringLiteral("退出"), this);
    actExit1->setObjectName(QStringLiteral("actExit1"));
    toolbar->addAction(actDetail1);
    if (grdList1->ActionExport)
        toolbar->addAction(grdList1->ActionExport);
    toolbar->addAction(actPrint1);
    toolbar->addSeparator();
    toolbar->addAction(actExit1);
    connect(actExit1, &QAction::triggered, this, &QWidget::close);
    // Query, reset and the double click all run through RunCommand, like the first query in the
    // Open methods.
    connect(btnQuery1, &QPushButton::clicked, this, [this] { RunCommand([this] { QueryClick(); }); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { RunCommand([this] { ResetClick(); }); });
    connect(grdList1, &TqxGridcx::dblClicked, this, [this] { RunCommand([this] { DetailClick(); }); });
    // The combos are filled before ResetClick, which selects their blank first entry.
    fillChoices();
    ResetClick();
    SizeForScreen(this, QSize(1000, 640), QSize(780, 540));
}

// Without this the grid, a child widget, would be deleted by the QWidget base only after m_rows
// and the data set it is bound to were already destroyed; deleting it here makes it go first.
TChangeHistoryFrm::~TChangeHistoryFrm() { delete grdList1; }

// Each combo starts with an empty entry meaning "any". A table is shown as "caption (name)", e.g.
// table Emp with caption 员工 gives "员工 (Emp)", or as the bare name when the caption equals it; the
// item data always holds the bare name, which is what the query uses.
void TChangeHistoryFrm::fillChoices()
{
    cmbOperator1->clear();
    cmbOperator1->addItem(QString());
    cmbOperator1->addItems(TChangeHistorySet::Operators());
    cmbAction1->clear();
    cmbAction1->addItem(QString());
    cmbAction1->addItems(ChangeHistory::Kinds());
    cmbTable1->clear();
    cmbTable1->addItem(QString());
    for (const QString &table : TChangeHistorySet::Tables())
        cmbTable1->addItem(TChangeHistorySet::TableCaption(table) == table
                               ? table
                               : QStringLiteral("%1 (%2)").arg(TChangeHistorySet::TableCaption(table), table),
                           table);
}

void TChangeHistoryFrm::ResetClick()
{
    // An empty QVariant clears the optional dates, which QueryClick then reads as invalid dates.
    dtpDate1->SetAsDate(QVariant());
    dtpDate2->SetAsDate(QVariant());
    cmbOperator1->setCurrentIndex(0);
    cmbAction1->setCurrentIndex(0);
    cmbTable1->setCurrentIndex(0);
    // When the window was opened for one employee (EmpId set), the employee edit keeps that
    // employee.
    if (m_fixed.EmpId == 0)
        edtEmp1->Clear();
}

int TChangeHistoryFrm::QueryClick()
{
    // Copies the fixed part first so Month or EmpId set by an opener survive every query.
    RChangeFilter f = m_fixed;
    f.From = dtpDate1->AsDate().toDateTime().date();
    f.To = dtpDate2->AsDate().toDateTime().date();
    f.LoginId = cmbOperator1->currentText().trimmed();
    f.Action = cmbAction1->currentText();
    // Index 0 is the blank entry; otherwise the item data gives the table name, not the displayed
    // caption.
    if (cmbTable1->currentIndex() > 0)
        f.Table = cmbTable1->currentData().toString();
    const int emp = edtEmp1->EmployeeId().toInt();
    // An id of 0 or less leaves EmpId as the fixed part has it.
    if (emp > 0)
        f.EmpId = emp;
    return m_rows->OpenFiltered(f);
}

QString TChangeHistoryFrm::DetailText() const
{
    // An inactive or empty data set gives an empty text, which DetailClick takes as nothing to
    // show.
    if (!m_rows->DataSet()->Active() || m_rows->DataSet()->IsEmpty())
        return QString();
    const RChangeRow r = m_rows->CurrentRow();
    QStringList lines;
    lines << QStringLiteral("时间: %1").arg(r.ChangedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
          << QStringLiteral("操作员: %1").arg(r.LoginId) << QStringLiteral("工作站: %1").arg(r.Workstation)
          << QStringLiteral("操作: %1").arg(r.Action)
          << QStringLiteral("数据表: %1").arg(r.Table.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(TChangeHistorySet::TableCaption(r.Table), r.Table))
          << QStringLiteral("记录: %1").arg(r.RecordKey)
          << QStringLiteral("员工: %1").arg(r.EmpId > 0 ? QStringLiteral("%1 (%2)").arg(r.EmpName).arg(r.EmpId) : QString())
          << QStringLiteral("工资月份: %1").arg(r.Month) << QStringLiteral("项目: %1").arg(r.Field)
          << QStringLiteral("原值:") << r.OldValue << QStringLiteral("新值:") << r.NewValue;
    return lines.join(QLatin1Char('\n'));
}

void TChangeHistoryFrm::DetailClick()
{
    const QString text = DetailText();
    if (text.isEmpty())
        return;
    // A modal box on the stack; its widgets are its children and go with it when the method
    // returns.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChangeDetailDlg"));
    dialog.setWindowTitle(QStringLiteral("变更内容"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(text, &dialog);
    view->setObjectName(QStringLiteral("memDetail1"));
    view->setReadOnly(true);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, 420);
    dialog.exec();
}

TChangeHistoryFrm *TChangeHistoryFrm::Open(QWidget *owner)
{
    // The right is checked before any window is created.
    gOperator.CheckRight(rtChangeHistory);
    auto *frm = new TChangeHistoryFrm(owner);
    frm->show();
    RunCommand([frm] { frm->QueryClick(); });
    return frm;
}

TChangeHistoryFrm *TChangeHistoryFrm::OpenForMonth(QWidget *owner, int year, int month, const QString &title)
{
    gOperator.CheckRight(rtChangeHistory);
    auto *frm = new TChangeHistoryFrm(owner);
    // The month goes into the fixed filter as ChangeHistory::MonthText gives it, so every later
    // query is limited to that month.
    frm->m_fixed.Month = ChangeHistory::MonthText(year, month);
    frm->lblFixed1->setText(QStringLiteral("工资表: %1年%2月 %3").arg(year).arg(month).arg(title));
    frm->lblFixed1->show();
    frm->show();
    RunCommand([frm] { frm->QueryClick(); });
    return frm;
}

TChangeHistoryFrm *TChangeHistoryFrm::OpenForEmployee(QWidget *owner, int empId, const QString &name)
{
    gOperator.CheckRight(rtChangeHistory);
    auto *frm = new TChangeHistoryFrm(owner);
    // The fixed EmpId also makes ResetClick keep the employee; the edit is disabled so the
    // operator cannot change it.
    frm->m_fixed.EmpId = empId;
    frm->edtEmp1->SetEmployeeById(empId, name);
    frm->edtEmp1->setEnabled(false);
    frm->lblFixed1->setText(QStringLiteral("员工: %1").arg(name));
    frm->lblFixed1->show();
    frm->show();
    RunCommand([frm] { frm->QueryClick(); });
    return frm;
}
