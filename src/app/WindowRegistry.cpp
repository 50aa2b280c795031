// The windows of this build, registered with the facade's commands.  A
// command without an entry here stays disabled in the menus and panels.

#include "app/Facade.h"
#include "app/MainFrm.h"
#include "windows/maintenance/AboutFrm.h"
#include "windows/maintenance/BackupFrm.h"
#include "windows/maintenance/ChangeHistoryFrm.h"
#include "windows/maintenance/ClearDataFrm.h"
#include "windows/maintenance/ToolsFrm.h"
#include "windows/payroll/BeneItemEditFrm.h"
#include "windows/payroll/BenepayListFrm.h"
#include "windows/payroll/FactureFrm.h"
#include "windows/payroll/GongxuPickFrm.h"
#include "windows/payroll/GzAccountListFrm.h"
#include "windows/payroll/JijianDailyFrm.h"
#include "windows/personnel/ItemsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"
#include "windows/payroll/GzAccountableEmpFrm.h"
#include "windows/payroll/GzAccountableFrm.h"
#include "windows/payroll/GzAccountempFrm.h"
#include "windows/payroll/GzEmplistFrm.h"
#include "windows/payroll/GzParamsFrm.h"
#include "windows/payroll/GzExportProfilesFrm.h"
#include "windows/payroll/GzRightsFrm.h"
#include "windows/payroll/GzTotalsFrm.h"
#include "windows/admin/CompanyInfoFrm.h"
#include "windows/personnel/DeptPickFrm.h"
#include "windows/personnel/EmpPickFrm.h"
#include "windows/personnel/EmponListFrm.h"
#include "windows/personnel/StatisticianFrm.h"
#include "personnel/EmployeeList.h"
#include "windows/personnel/DisbackEditFrm.h"
#include "windows/personnel/EmponEditFrm.h"
#include "data/MessageSink.h"
#include "windows/personnel/HintFra.h"
#include <QPointer>
#include "windows/admin/LoginFrm.h"
#include "windows/admin/OperatorsFrm.h"
#include "windows/admin/OptionEditorFrm.h"
#include "windows/admin/PasswordChangerFrm.h"
#include "windows/admin/UserRightsFrm.h"

#include <QApplication>
#include <QProcess>

// Fills each named command with the function that opens its window for an owner widget. It then
// installs the hooks through which the tools window, the clear-data window, the employee list and
// the pickers call back into the main window and into each other.
void RegisterWindows(QHash<QString, TCommand> &commands)
{
    auto set = [&commands](const QString &name, std::function<void(QWidget *)> open) {
        // operator[] inserts a default entry when the name is new; for an existing entry only the
        // name and the opener are overwritten, and its other fields are kept.
        commands[name].name = name;
        commands[name].open = std::move(open);
    };
    set(QStringLiteral("EditCompany"), [](QWidget *owner) { TCompanyInfoFrm::EditCompany(owner, false); });
    set(QStringLiteral("Operators"), [](QWidget *owner) { TOperatorsFrm::Open(owner); });
    set(QStringLiteral("AdvancedRights"), [](QWidget *owner) { TUserRightsFrm::Open(owner); });
    set(QStringLiteral("Departments"), [](QWidget *owner) { OpenDepartments(owner); });
    set(QStringLiteral("Options"), [](QWidget *owner) {
        // The option editor receives its pages as one bit mask: these five flags are set and any
        // other flag stays off.
        TOptionEditorFrm::Open(TOptionEditorFrm::opPickItems | TOptionEditorFrm::opLabels | TOptionEditorFrm::opContract
                                   | TOptionEditorFrm::opCertificate | TOptionEditorFrm::opTest,
                               owner);
    });
    set(QStringLiteral("ChangePassword"), [](QWidget *owner) { TPasswordChangerFrm::ChangePassword(owner); });
    set(QStringLiteral("BackupSettings"), [](QWidget *owner) { TFrmBackup::Open(owner); });
    set(QStringLiteral("ClearData"), [](QWidget *owner) { TClearDataFrm::Open(owner); });
    set(QStringLiteral("ChangeHistory"), [](QWidget *owner) { TChangeHistoryFrm::Open(owner); });
    set(QStringLiteral("ExternalTools"), [](QWidget *owner) { TToolsFrm::Open(owner); });
    set(QStringLiteral("SalaryTable"), [](QWidget *owner) { TgzAccountableFrm::Open(owner); });
    set(QStringLiteral("EmployeeList"), [](QWidget *owner) { TEmponListFrm::Open(owner); });
    set(QStringLiteral("Contracts"), [](QWidget *owner) { RecordWindows::OpenContracts(owner); });
    set(QStringLiteral("Rewards"), [](QWidget *owner) { RecordWindows::OpenRewards(owner); });
    set(QStringLiteral("Vacations"), [](QWidget *owner) { RecordWindows::OpenVacations(owner); });
    set(QStringLiteral("Assessments"), [](QWidget *owner) { RecordWindows::OpenAssessments(owner); });
    set(QStringLiteral("Leavings"), [](QWidget *owner) { RecordWindows::OpenLeavings(owner); });
    set(QStringLiteral("ItemsWindow"), [](QWidget *owner) { TTooluseListFrm::OpenItems(owner); });
    set(QStringLiteral("Certificates"), [](QWidget *owner) { RecordWindows::OpenCertificates(owner); });
    set(QStringLiteral("Transfers"), [](QWidget *owner) { RecordWindows::OpenTransfers(owner); });
    set(QStringLiteral("Trials"), [](QWidget *owner) { RecordWindows::OpenTrials(owner); });
    set(QStringLiteral("RecruitJobs"), [](QWidget *owner) { RecordWindows::OpenZpjobs(owner); });
    set(QStringLiteral("Applicants"), [](QWidget *owner) { RecordWindows::OpenApplications(owner); });
    set(QStringLiteral("Trains"), [](QWidget *owner) { RecordWindows::OpenTrainings(owner); });
    set(QStringLiteral("TrainCourses"), [](QWidget *owner) { RecordWindows::OpenTrainCourses(owner); });
    set(QStringLiteral("TrainOrgans"), [](QWidget *owner) { RecordWindows::OpenTrainOrgans(owner); });
    set(QStringLiteral("SalaryAccounts"), [](QWidget *owner) { TgzAccountListFrm::Open(owner); });
    set(QStringLiteral("EmployeeAccounts"), [](QWidget *owner) { TgzAccountempFrm::Open(owner); });
    set(QStringLiteral("SalaryDetails"), [](QWidget *owner) { TgzAccountableEmpFrm::Open(owner); });
    set(QStringLiteral("EmployeeSalarySettings"), [](QWidget *owner) { TgzEmplistFrm::Open(owner); });
    set(QStringLiteral("PayrollRights"), [](QWidget *owner) { TgzRightsFrm::Open(owner); });
    set(QStringLiteral("PayrollParams"), [](QWidget *owner) { TgzParamsFrm::Open(owner); });
    set(QStringLiteral("ExportProfiles"), [](QWidget *owner) { TgzExportProfilesFrm::Open(owner); });
    set(QStringLiteral("TotalsByMonth"), [](QWidget *owner) { TgzTotalByMonthFrm::Open(owner); });
    set(QStringLiteral("TotalsByItem"), [](QWidget *owner) { TgzTotalByItemFrm::Open(owner); });
    set(QStringLiteral("PieceRateDaily"), [](QWidget *owner) { TgzJJDailyFrm::Open(owner); });
    set(QStringLiteral("BenefitList"), [](QWidget *owner) { TBenepayListFrm::Open(owner); });
    set(QStringLiteral("About"), [](QWidget *owner) { TaboutFrm::ShowAbout(owner); });
    set(QStringLiteral("TipOfTheDay"), [](QWidget *owner) { TTipsFrm::ShowTips(owner); });
    set(QStringLiteral("Feedback"), [](QWidget *owner) { TFeedbackFrm::ShowFeedback(owner); });
    // Scans all top-level widgets and rebuilds the tools menu of each main window found, so a
    // change made in the tools window shows in the menu at once.
    TToolsFrm::MenuChanged = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *main = qobject_cast<TmainFrm *>(w))
                main->RebuildToolsMenu();
        }
    };
    // After the data was cleared: the normal exit, then the program again.
    TClearDataFrm::Restart = [] {
        // Only the first main window found is closed, and then a new process is started from the
        // same executable. If no main window exists, nothing is closed and nothing is started.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *main = qobject_cast<TmainFrm *>(w)) {
                main->close();
                // mid(1) drops the program path from the argument list, so the new process gets
                // the same arguments as this one. Because it is started detached, it outlives this
                // process as this one shuts down.
                QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
                return;
            }
        }
    };

    // The windows the employee list opens for its current employee.
    TEmponListFrm::TOpeners &list = TEmponListFrm::Openers();
    // "新建" / "打开": the profile, saving through the list's rows.
    list.Profile = [](TEmponListFrm *frm, bool isNew) { TEmponEditFrm::OpenFromList(frm->List(), isNew, frm); };
    // Each of these new-record openers passes the list window as owner, together with the id of
    // the employee that is current in the list at the moment of the call.
    list.Vacation = [](TEmponListFrm *frm) { RecordWindows::NewVacation(frm, frm->CurrentEmployeeId()); };
    list.Reward = [](TEmponListFrm *frm) { RecordWindows::NewReward(frm, frm->CurrentEmployeeId()); };
    list.Assessment = [](TEmponListFrm *frm) { RecordWindows::NewAssessment(frm, frm->CurrentEmployeeId()); };
    list.Training = [](TEmponListFrm *frm) { RecordWindows::NewTraining(frm, frm->CurrentEmployeeId()); };
    // After "调职" the row shows where the employee is now.
    list.Transfer = [](TEmponListFrm *frm) {
        // The id is captured before the editor opens, so the row refreshed after saving is that
        // employee's row even if the selection moves meanwhile.
        const int empId = frm->CurrentEmployeeId();
        // The QPointer becomes null if the list window is destroyed before the save finishes; in
        // that case only the message is shown. The callback ignores its int argument.
        RecordWindows::NewTransfer(frm, empId, [list = QPointer<TEmponListFrm>(frm), empId](int) {
            if (list)
                list->List()->ShowPlacement(empId);
            MessageSink().show(MsgKind::Information, QStringLiteral("信息"), QStringLiteral("\r\n数据已成功保存.\t\t"),
                               MsgButtons::Ok);
        });
    };
    // "离职": saved through the list, which updates the row.
    list.Leaving = [](TEmponListFrm *frm) {
        // Both callbacks capture the rows pointer of the list that was current when the command
        // ran, so saving or cancelling a leaving goes back to that list.
        TEmployeeList *rows = frm->List();
        TDisbackOps ops;
        ops.SaveLeaving = [rows](REmpback &r) { return rows->SaveLeavingCallback(r); };
        ops.CancelLeaving = [rows](const REmpback &r) { return rows->CancelLeavingCallback(r); };
        // The editor is parented to the list window and set to close itself after saving.
        auto *editor = new TDisbackEditFrm(ops, frm);
        editor->SetCloseAfterSave(true);
        // When NewLeaving returns false, the editor is closed without ever having been shown.
        if (editor->NewLeaving(rows->AsEmployee()))
            editor->show();
        else
            editor->close();
    };
    // The statistics window is parented to the list window. It is shown first and only then given
    // the list's rows as its source.
    list.Statistics = [](TEmponListFrm *frm) {
        auto *stat = new TStatisticianFrm(frm);
        stat->show();
        stat->SetSource(frm->List());
    };
    // Owned by the application, not by the list.
    list.VacationList = [](TEmponListFrm *frm) { RecordWindows::OpenVacations(frm->parentWidget(), frm->CurrentEmployeeId()); };
    // Like the vacation list above, this one also passes the current employee id along with the
    // list's parent as owner.
    list.TransferList = [](TEmponListFrm *frm) { RecordWindows::OpenTransfers(frm->parentWidget(), frm->CurrentEmployeeId()); };
    // The reminder opens the certificates window with a second argument of true, unlike the
    // "Certificates" command, which passes only the owner.
    TCertificateHint::OpenReminder = [](QWidget *owner) { RecordWindows::OpenCertificates(owner, true); };

    // Department fields pick through the department window, employee
    // fields through the employee picker.
    InstallDepartmentPicker();
    // Steps, products and benefit items pick through the piece-rate and benefit windows.
    InstallGongxuPicker();
    InstallFacturePicker();
    InstallBeneItemPicker();
    InstallEmployeePicker();
    // The picker's 新建: the profile of a new employee, saved through the
    // picker's list, which then shows him.
    TEmpPickFrm::NewEmployee = [](TEmpPickFrm *picker) { TEmponEditFrm::OpenFromList(picker->List(), true, picker); };
    InstallToolPicker();
    // The login function is installed only when nothing was assigned before, so any earlier
    // assignment is kept. If it remains empty, RunDesktop closes the database and returns without
    // running the event loop.
    if (!TmainFrm::LoginDialog)
        TmainFrm::LoginDialog = [](QWidget *parent) { return ShowLogin(parent); };
}
