#pragma once
// A demonstration company: fills an empty database with a department tree,
// employees with their employment data, probations, transfers, leavings and
// returns, contracts, certificates, family, education and work history,
// photographs, rewards, vacations, assessments, positions and applications,
// training, items and their issues, plus the pick
// lists, reminder periods and company record those rows use.
//
// Everything follows from the seed and the workstation's date (ClockToday):
// the same seed on the same day gives the same rows on every engine and every
// platform.  Keys continue after the largest key already in use anywhere a
// table refers to employees, departments or leavings, so leftovers of deleted
// employees never get attached to the new ones.

#include <QtGlobal>

namespace DemoCompany {

struct Options {
    int employees = 200;        // 1 to MaxEmployees
    quint32 seed = 20130312;
    bool photos = true;         // photographs for most employees
};

// What one run wrote.
struct Summary {
    int departments = 0;
    int employees = 0;          // each with his empjoin row
    int leavings = 0;           // empjout rows, each the employee's current leaving
    int trials = 0;             // emptrials rows
    int transfers = 0;          // postmove rows
    int contracts = 0;
    int certificates = 0;
    int relations = 0;          // relationship rows
    int educations = 0;
    int workHistories = 0;      // workstory rows
    int returns = 0;            // empback rows, each ending a further empjout row
    int photos = 0;             // photo rows (small JPEG portraits)
    int rewards = 0;
    int vacations = 0;
    int assessments = 0;        // tests rows
    int positions = 0;          // Zpjobs rows
    int applications = 0;       // Zpapply rows, of employees hired through them
    int trainOrgans = 0;
    int courses = 0;
    int trainings = 0;          // Trains rows
    int items = 0;              // tools rows
    int issues = 0;             // tooluse rows
    int products = 0;           // gz_factures rows, each with its steps
    int steps = 0;              // gz_fagongxu rows
    int pieceRecords = 0;       // gz_jijians rows of this month
    int benefitBills = 0;       // benepay rows, each with its details
    int pickLists = 0;          // empty pick lists that were filled
    int settings = 0;           // reminder periods that were set
    bool companyFilled = false; // the company record had no name and got one
};

constexpr int MaxEmployees = 100000;

// Fills the open database (gDatabase).  Refuses a database that already holds
// employees ("数据库中已经有职员,不能生成演示数据.") or departments
// ("数据库中已经有部门,不能生成演示数据."), and a number of employees out of
// range.  Runs in one transaction: on any failure nothing is written and the
// error is passed on.  Pick lists, reminder periods and the company record are
// only filled where they are still empty.
Summary Generate(const Options &options);

}
