/*
 * Holds the table of named commands behind the facade, each with the operator right it needs and
 * an opener. The table is built once as a function-local static. The first Command lookup calls
 * RegisterWindows to fill in openers, and both Available and Run go through Command, so
 * registration always comes before any use. Run checks the right before opening. The start and
 * exit hooks open optional windows only when their command has an opener.
 */
#include "app/Facade.h"

#include "maintenance/Backup.h"
#include "maintenance/Http.h"

#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "admin/PickLists.h"
#include "data/Errors.h"
#include "payroll/GzMonths.h"
#include "personnel/Departments.h"
#include "toolkit/MessageBoxes.h"

namespace {
// Returned for any unknown name: it has no opener, so callers treat it as unavailable.
const TCommand kNone;

// Every command of the system with its right.  Openers are filled in for the
// windows this build contains.
QHash<QString, TCommand> buildCommands()
{
    // Right numbers are passed to gOperator.CheckRight unchanged, and -1 means no check. Every
    // opener starts empty here.
    const QList<QPair<QString, int>> table = {
        // File menu and facade
        {"EditCompany", 10000}, {"Operators", 100001}, {"AdvancedRights", 53}, {"Departments", 11},
        {"Options", 6}, {"ClearData", 0}, {"BackupSettings", 10005}, {"ChangeHistory", 10009},
        {"ChangePassword", -1},
        // Personnel
        {"EmployeeList", -1}, {"RecruitJobs", -1}, {"Applicants", -1}, {"Trials", -1}, {"Transfers", -1},
        {"Leavings", -1}, {"Certificates", -1}, {"Contracts", -1}, {"Rewards", -1}, {"Vacations", -1},
        {"Assessments", -1}, {"ItemsWindow", -1}, {"TrainCourses", -1}, {"TrainOrgans", -1}, {"Trains", -1},
        // Payroll
        {"SalaryAccounts", 44}, {"PayrollParams", 44}, {"ExportProfiles", 44}, {"EmployeeAccounts", 45}, {"PayrollRights", 52}, {"PieceRateDaily", -1},
        {"SalaryTable", 51}, {"SalaryDetails", 51}, {"TotalsByItem", 54}, {"TotalsByMonth", 54},
        {"BenefitList", 57}, {"EmployeeSalarySettings", 9},
        // Tools and help
        {"ExternalTools", 10007}, {"TipOfTheDay", -1}, {"Feedback", -1}, {"About", -1},
    };
    QHash<QString, TCommand> out;
    for (const auto &[name, right] : table)
        out.insert(name, TCommand{name, right, {}});
    return out;
}
} // namespace

QHash<QString, TCommand> &Tmall::commands()
{
    static QHash<QString, TCommand> all = buildCommands();
    return all;
}

void RegisterWindows(QHash<QString, TCommand> &commands);

const TCommand &Tmall::Command(const QString &name)
{
    // The flag is set before RegisterWindows runs, so a Command call made during registration does
    // not register a second time.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterWindows(commands());
    }
    auto it = commands().constFind(name);
    // Returns a reference into the static table, or to kNone, so the result stays valid after the
    // call.
    return it == commands().constEnd() ? kNone : it.value();
}

bool Tmall::Available(const QString &name) { return bool(Command(name).open); }

void Tmall::Run(const QString &name, QWidget *owner)
{
    const TCommand &c = Command(name);
    if (!c.open)
        return;
    // Only negative rights skip the check. A right of 0, as used by ClearData, is still checked.
    if (c.right >= 0)
        gOperator.CheckRight(c.right);
    c.open(owner);
}

void Tmall::OnStart(QWidget *owner)
{
    // The company prompt comes before the tip of the day. Each needs both its setting and a
    // registered opener.
    if (CompanyPromptDue() && Available(QStringLiteral("EditCompany")))
        RunCommand([&] { Command(QStringLiteral("EditCompany")).open(owner); });
    if (gKeyValues.DailyTipPrompt() && Available(QStringLiteral("TipOfTheDay")))
        RunCommand([&] { Command(QStringLiteral("TipOfTheDay")).open(owner); });
}

void Tmall::LoadSettings()
{
    // Order: field captions, then company, then departments, then the duplicate payment check over
    // the payroll months.
    gFieldCaptions.Load(gKeyValues);
    gCompany.LoadCompany();
    gDepartments.Load();
    TgzMonthSet::CheckDuplicatePayments();
}

void Tmall::OnExit(QWidget *owner)
{
    // The form is offered only where feedback is set up.
    if (gKeyValues.FeedbackPrompt() && Available(QStringLiteral("Feedback")) && !THttper::FeedbackAddress().isEmpty())
        RunCommand([&] { Command(QStringLiteral("Feedback")).open(owner); });
    // The automatic backup runs whether or not the feedback form was offered.
    Backup::AutoBackup();
}
