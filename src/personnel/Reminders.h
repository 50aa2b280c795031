#pragma once
// The reminder counts: employees who joined, left or end their probation
// this month, birthdays of this month, contracts and certificates expiring
// within the periods of settings 122 and 123.  Each is counted at the
// moment it is asked, inside the operator's view rights; nothing is stored.

#include <functional>

class TEmployeeWhere;

namespace Reminders {

// The employees whose filter fn sets, counted by the database.
int CountEmployees(const std::function<void(TEmployeeWhere &)> &fn);

int JoinedThisMonth();
int LeftThisMonth();
int TrialEndsThisMonth();
int BirthdaysThisMonth();
// Contracts expiring after today and within the contract period.
int ContractsDue();
// Certificates expiring after today and within the certificate period.
int CertificatesDue();
// The employees having such a certificate.
int EmployeesWithCertificatesDue();
int ContractDays();
int CertificateDays();

} // namespace Reminders
