#pragma once
// The payroll of the demonstration company: two salary account sets with
// their items, formulas and payroll parameters, every employee's account
// set, and the salary sheets of the months before the current one,
// calculated and saved (the income tax withheld by the cumulative method).

#include <QDate>
#include <QtGlobal>

namespace DemoCompany::detail {

struct PayrollSummary {
    int accountSets = 0;
    int items = 0;
    int assignments = 0;     // gz_accountemp rows with an account set
    int months = 0;          // salary sheets
    int salaryRows = 0;      // employee-months, each with its salary row
};

// At most this many employee-months are drawn: a large company gets fewer
// months of history (none beyond it), so that generating it stays quick.
constexpr int kMaxEmployeeMonths = 8000;
constexpr int kPayrollMonths = 24;

// Works on the employees already written; joins the open transaction.
PayrollSummary WritePayroll(quint32 seed, const QDate &today);

struct PieceRateSummary {
    int products = 0;
    int steps = 0;
    int records = 0;     // piece-rate records of this month
    int items = 0;       // benefit items
    int bills = 0;       // benefit bills
    int details = 0;
};
// Products with their steps and production orders, the shop floor's
// piece-rate records of this month up to today, and benefit bills (one
// checked); after WritePayroll, in the open transaction.
PieceRateSummary WritePieceRate(quint32 seed, const QDate &today);

}
