/*
 * The salary sheet window's command handlers, each run from a toolbar action or button through
 * RunCommand. Most check an operator right first and return at once when no sheet is open
 * (m_month.Id <= 0). Handlers that leave the open sheet (open, new, prior, next) first go through
 * askSaveAll, whose Cancel stops them. Handlers that write rows set m_busy for their duration, so
 * the model signals those writes raise are ignored by cellEdited. Locking and checking are refused
 * while any tab holds unsaved values.
 */
#include "windows/payroll/GzAccountableFrm.h"

#include "windows/payroll/GzAccountableCommon.h"

#include "admin/Operator.h"
#include "data/Clock.h"
#include "data/Errors.h"
#include "data/MessageSink.h"
#include "data/RecordSetModel.h"
#include "data/qxLib.h"
#include "windows/payroll/GzAddEmployeesFrm.h"
#include "payroll/GzDbs.h"
#include "windows/payroll/GzMonthNewFrm.h"
#include "windows/payroll/GzMonthOpenFrm.h"
#include "toolkit/DataGrid.h"
#include "toolkit/HintRow.h"
#include "toolkit/MessageBoxes.h"
#include "report/Reports.h"
#include "toolkit/ReporterFrm.h"
#include "windows/payroll/GzPayslipFrm.h"
#include "toolkit/Shell.h"
#include "windows/personnel/DeptPickFrm.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace GzAccountable;

// The salary table window's commands: its toolbar and buttons.

void TgzAccountableFrm::OpenClick()
{
    if (!askSaveAll())
        return;
    // The dialog starts on the sheet open now; its Accept callback replaces the window's sheet
    // with the one picked.
    TgzMonthOpenFrm dlg(this);
    dlg.ShowMonths(m_month);
    dlg.Accept = [this](const RGzMonth &r) {
        OpenMonth(r);
        return true;
    };
    dlg.exec();
}

void TgzAccountableFrm::NewClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    if (!askSaveAll())
        return;
    TgzMonthNewFrm dlg(this);
    const QDate today = ClockToday();
    dlg.SetYearMonth(today.year(), today.month());
    // CreateMonth stores the new header; with copyPrevious the values of the month before it are
    // copied in first, so the rows opened below already hold them.
    dlg.Accept = [this](RGzMonth &r, bool copyPrevious) {
        TgzMonthSet::CreateMonth(r);
        if (copyPrevious)
            TgzMonthSet::CopyMonthValues(TgzMonthSet::PreviousYearMonth(r), r);
        RGzMonth stored;
        // The stored record is reopened so the header shows what the store holds; if it cannot be
        // loaded, the header as typed in the dialog is used.
        OpenMonth(TgzMonthSet::LoadMonth(r.Id, stored) ? stored : r);
        // The new sheet is stored whole, its worked-out values and totals
        // with it, before the clerk types anything.
        saveAll();
        showHeader();
        return true;
    };
    dlg.exec();
}

void TgzAccountableFrm::DeleteClick()
{
    gOperator.CheckRight(rtSalaryDelete);
    if (m_month.Id <= 0)
        return;
    // Deletion is refused for a locked sheet before the operator is even asked.
    if (TgzMonthSet::IsLocked(m_month)) {
        warn(QStringLiteral("\r\n对不起, %1年%2月工资数据已锁定.\t\t").arg(m_month.YearX).arg(m_month.MonthX));
        return;
    }
    if (!askOk(MsgKind::Warning, QStringLiteral("\r\n确定要删除%1年%2月工资数据吗?\t\t").arg(m_month.YearX).arg(m_month.MonthX)))
        return;
    TgzMonthSet::DeleteMonth(m_month, true);
    // The window falls back to "no sheet open" (state 0), and every tab's rows are closed.
    ClearWindow();
}

void TgzAccountableFrm::SaveClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    // With no tabs there is nothing but the header, and nothing is saved.
    if (m_month.Id <= 0 || m_tabs.isEmpty())
        return;
    // Every changed tab; a tab that fails keeps its edits and its flag.
    saveAll();
    showHeader();
}

void TgzAccountableFrm::CancelClick()
{
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    if (!askOk(MsgKind::Question, QStringLiteral("\r\n确定要取消所做的修改吗?\t\t")))
        return;
    BusyCursor wait;
    RGzMonth stored;
    // If the header cannot be reloaded, the in-memory header is kept as it is.
    if (TgzMonthSet::LoadMonth(m_month.Id, stored))
        m_month = stored;
    // The current tab is always reread, even if it is unchanged; other tabs are reread only when
    // they hold edits.
    for (Tab *t : std::as_const(m_tabs))
        if (t == tab || t->changed)
            reopenTab(*t);
    m_headerChanged = false;
    showHeader();
}

void TgzAccountableFrm::LockClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    if (m_month.Id <= 0)
        return;
    const bool locked = TgzMonthSet::IsLocked(m_month);
    // Only locking checks for unsaved values. Unlocking a sheet has nothing to lose.
    if (!locked && refuseUnsaved(QStringLiteral("锁定")))
        return;
    // Only the operator recorded as Billman may lock or unlock. The message names that operator.
    if (!isMaker()) {
        warn(locked ? QStringLiteral("\r\n您不是制表人%1, 不能解锁\t").arg(m_month.Billman)
                    : QStringLiteral("\r\n您不是制表人%1, 不能锁定该工资表\t").arg(m_month.Billman));
        return;
    }
    // If the store refuses the change, the header and messages stay as they were.
    if (!TgzMonthSet::SetLocked(m_month, !locked))
        return;
    showHeader();
    if (!locked)
        ShowInfo(QStringLiteral("%1年%2月工资表已锁定,数据将不允许再修改.").arg(m_month.YearX).arg(m_month.MonthX));
    else
        warn(QStringLiteral("\r\n警告: %1年%2月工资表已解锁,数据以当前公式计算.\t").arg(m_month.YearX).arg(m_month.MonthX));
}

void TgzAccountableFrm::CheckClick()
{
    gOperator.CheckRight(rtSalaryCheck);
    if (m_month.Id <= 0)
        return;
    // An empty Checkman means the sheet is not checked yet, so this press checks it and unsaved
    // values block it. Unchecking is not blocked.
    if (m_month.Checkman.isEmpty() && refuseUnsaved(QStringLiteral("审核")))
        return;
    TgzMonthSet::ToggleCheck(m_month);
    showHeader();
}

void TgzAccountableFrm::PriorClick()
{
    if (m_month.Id <= 0 || !askSaveAll())
        return;
    RGzMonth r;
    // When there is no sheet before this one, the window stays on the current sheet.
    if (TgzMonthSet::PriorMonth(m_month.Id, r))
        OpenMonth(r);
}

void TgzAccountableFrm::NextClick()
{
    if (m_month.Id <= 0 || !askSaveAll())
        return;
    RGzMonth r;
    if (TgzMonthSet::NextMonth(m_month.Id, r))
        OpenMonth(r);
}

void TgzAccountableFrm::RefreshClick()
{
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    BusyCursor wait;
    // Only the current tab is reread. Edits typed in it are replaced by the stored rows, and its
    // changed flag is cleared.
    reopenTab(*tab);
    updateState();
}

void TgzAccountableFrm::AddClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    TgzAddEmployeesFrm dlg(tab->set.get(), m_month, this);
    // The rows added are written at once: they leave the tab unchanged.
    m_busy = true;
    // The guard's destructor clears m_busy when the dialog returns or throws, so later typed edits
    // are noticed again.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_busy};
    dlg.exec();
}

void TgzAccountableFrm::RemoveClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    TDataSet *ds = tab->set->DataSet();
    const int row = ds->RecNo();
    // RecNo is negative when the grid has no current row, so there is nothing to remove.
    if (row < 0)
        return;
    const QString name = ds->Value(row, ds->FieldByName(QStringLiteral("EmpName"))).toString();
    const int id = ds->Value(row, ds->FieldByName(QStringLiteral("Id"))).toInt();
    if (!askOk(MsgKind::Warning, QStringLiteral("\r\n您确定要将%1在%2年%3月%4中的记录移除吗?\t\t")
                                     .arg(name)
                                     .arg(m_month.YearX)
                                     .arg(m_month.MonthX)
                                     .arg(tab->set->Account().AcountName)))
        return;
    m_busy = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_busy};
    // Removal runs under m_busy, so the rows it takes away do not mark the tab as changed.
    tab->set->RemoveRow(id);
}

void TgzAccountableFrm::JijianClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    BusyCursor wait;
    m_busy = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_busy};
    // Rows filled by the import do not pass through cellEdited, so no per-row recalculation is
    // queued for them.
    tab->set->ImportJijian();
}

void TgzAccountableFrm::ExcelClick()
{
    gOperator.CheckRight(rtSalaryEdit);
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    const QString file = Shell::AskOpenFileName(this, QStringLiteral("从Excel导入工资"),
                                                QStringLiteral("Excel 文件|*.xls;*.xlsx;*.csv"), QString());
    if (file.isEmpty())
        return;
    TgzAccountableSet::RImportResult result;
    {
        BusyCursor wait;
        m_busy = true;
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{m_busy};
        // A file name that comes back empty has already returned above.
        result = tab->set->ImportExcel(file);
    }
    // The values are in the rows only: the tab holds them until it is saved.
    if (result.Rows > 0)
        tab->changed = true;
    updateState();
}

void TgzAccountableFrm::PrintClick()
{
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    TgzMonthSet sheet;
    sheet.OpenVisible(m_month.Id);
    // The account set's sheet comes with a template of its own: the grid's
    // columns (name, department, the items shown) with the totals.
    const int group = 20000 + tab->set->Account().Id;
    // Only an operator holding right 10002 makes sure the template exists before printing.
    if (gOperator.HasRight(10002))
        TRep::EnsureTemplate(group, QStringLiteral("工资表"));
    // The sheet's header data set is passed along with the grid to the report.
    PrintGrid(tab->grid, group, this, m_month.Title, {sheet.DataSet()});
}

void TgzAccountableFrm::PayslipClick()
{
    Tab *tab = current();
    if (m_month.Id <= 0 || !tab)
        return;
    QList<int> rows = tab->grid->SelectedRows();
    // Selected rows are sorted, so the payslips follow grid order rather than the order of
    // selection.
    std::sort(rows.begin(), rows.end());
    TgzPayslipFrm frm(*tab->set, m_month.Title, rows, this);
    frm.exec();
}

void TgzAccountableFrm::DeptClick()
{
    if (m_month.Id <= 0)
        return;
    SelectDepartment(QString(), [this](const RDepartment &d) {
        // A department with Id 0 or less clears DeptId to a null value, which leaves the sheet
        // without a department.
        if (d.Id > 0)
            m_month.DeptId = d.Id;
        else
            m_month.DeptId = QVariant();
        m_month.DeptName = d.Name;
        edtDept1->setText(d.Name);
        // Marking the header changed puts the maker's sheet into state 2, which enables Save and
        // Cancel.
        m_headerChanged = true;
        updateState();
        return true;
    }, this);
}
