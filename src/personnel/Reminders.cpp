/*
 * Each reminder count builds a fresh employee, contract or certificate set, clears its filter,
 * sets one or two filter fields and lets the set count or search. Nothing is kept between calls,
 * and the month-based counts take the month from ClockToday at each call.
 */
#include "personnel/Reminders.h"

#include "admin/KeyValues.h"
#include "data/Clock.h"
#include "data/qxLib.h"
#include "personnel/Certificates.h"
#include "personnel/Contracts.h"
#include "personnel/Employees.h"

namespace Reminders {

int CountEmployees(const std::function<void(TEmployeeWhere &)> &fn)
{
    TEmployeeSet set;
    // Clearing first means only the fields fn sets take part in the count.
    set.Where()->Clear();
    fn(*set.Where());
    return set.Count();
}

int JoinedThisMonth()
{
    return CountEmployees([](TEmployeeWhere &w) {
        w.Joindate1Fld()->SetValue(MonthStart());
        w.Joindate2Fld()->SetValue(MonthEnd());
    });
}

int LeftThisMonth()
{
    return CountEmployees([](TEmployeeWhere &w) { w.DisMonthFld()->SetValue(ClockToday().month()); });
}

int TrialEndsThisMonth()
{
    return CountEmployees([](TEmployeeWhere &w) { w.TryMonthFld()->SetValue(ClockToday().month()); });
}

int BirthdaysThisMonth()
{
    return CountEmployees([](TEmployeeWhere &w) { w.BirthMonthFld()->SetValue(ClockToday().month()); });
}

int ContractsDue()
{
    TContractSet set;
    set.Where()->Clear();
    set.Where()->InvalidHintFld()->SetValue(QStringLiteral("提醒"));
    // The number Search returns is taken as the count of matching contracts.
    return set.Search();
}

int CertificatesDue()
{
    TCertificateSet set;
    set.Where()->Clear();
    set.Where()->ValidHintFld()->SetValue(QStringLiteral("提醒"));
    return set.Search();
}

int EmployeesWithCertificatesDue()
{
    return CountEmployees([](TEmployeeWhere &w) { w.CertHintFld()->SetValue(true); });
}

int ContractDays() { return RemindDays(skContractRemindDays); }
int CertificateDays() { return RemindDays(skCertRemindDays); }

} // namespace Reminders
